// The main dialog's pictures: the background with its labels and wells, the
// picture buttons, and the result pane's hover cursor. Every position comes
// from the dialog's control table.
#include <cmath>

#include "art.h"
#include "cursor_art.h"
#include "dialog/main_layout.h"
#include "dialog_parts.h"
#include "palette.h"
#include "resources/resource_ids.h"

namespace artgen {
namespace {

using quiltora::ControlPlace;

// Label sizes, pixels per em: capitals 8 pixels high, small letters 6.
constexpr double kLabelSize = 11;
constexpr double kTitleSize = 27;

void Label(Canvas* canvas, const ArtFonts& fonts, double x, double baseline, const std::string& text, bool centred) {
  // When centred, x is the middle of the text at label size.
  const double left = centred ? x - fonts.sansBold.Width(text, kLabelSize) / 2 : x;
  EngravedText(canvas, fonts.sansBold, left, baseline, text, kLabelSize, palette::kInk);
}

// Right-aligned to x.
void LabelBefore(Canvas* canvas, const ArtFonts& fonts, double x, double baseline, const std::string& text) {
  // Taking off the width makes the text end at x.
  Label(canvas, fonts, x - fonts.sansBold.Width(text, kLabelSize), baseline, text, false);
}

void Title(Canvas* canvas, const ArtFonts& fonts, bool lettered) {
  // The title and stars are centred over the middle column's symmetry button.
  const double centre = quiltora::kSymmetryButton.left + quiltora::kSymmetryButton.width / 2.0;
  const std::string title = "Quiltora";
  const double width = fonts.serifBold.Width(title, kTitleSize);
  if (lettered)
    EngravedText(canvas, fonts.serifBold, std::round(centre - width / 2), 33, title, kTitleSize, palette::kInk);
  // Quilt-block stars either side.
  QuiltStar(canvas, centre - width / 2 - 24, 23, 8);
  QuiltStar(canvas, centre + width / 2 + 24, 23, 8);
}

}  // namespace

Canvas MainBackground(const ArtFonts& fonts, bool lettered, double scale) {
  using namespace quiltora;
  // Ground spans the whole client area from its origin, so later drawing uses client coordinates
  // as design coordinates.
  Canvas canvas = Ground(0, 0, kMainClientWidth, kMainClientHeight, scale);
  Title(&canvas, fonts, lettered);
  // Unlettered art keeps every well and pennant in place and leaves only the words out.
  auto label = [lettered](const char* text) { return std::string(lettered ? text : ""); };

  // The two panes sit in sunken wells.
  Well(&canvas, kSourcePane, 4);
  Well(&canvas, kResultPane, 4);

  // Middle column: the symmetry button, then the tile size and preview.
  Well(&canvas, kSymmetryButton, 4);
  const double middle = kSymmetryButton.left + kSymmetryButton.width / 2.0;
  Label(&canvas, fonts, middle, 141, label("Symmetry"), true);
  Label(&canvas, fonts, middle, 156, label("Tile"), true);
  // One well takes in both the tile size label and the preview: from the label's top-left to the
  // preview's bottom, at the preview's width. Its id is 0.
  const ControlPlace tileBlock{0, kTileSizeLabel.left, kTileSizeLabel.top, kTilePreview.width,
                               kTilePreview.top + kTilePreview.height - kTileSizeLabel.top};
  Well(&canvas, tileBlock, 3);

  // Sliders on a panel with their labels before them.
  Panel(&canvas, 4, 292, 213, 358);
  Groove(&canvas, kOpacitySlider);
  Groove(&canvas, kFeatherSlider);
  // Labels end 5 pixels before the slider, with the baseline 13 below the slider's top.
  LabelBefore(&canvas, fonts, kOpacitySlider.left - 5, kOpacitySlider.top + 13, label("Opacity"));
  LabelBefore(&canvas, fonts, kFeatherSlider.left - 5, kFeatherSlider.top + 13, label("Feather"));

  // The drop lists' arrows sit in the pockets of their pennants.
  Pennant(&canvas, fonts,
          ControlPlace{kSourceList.id, kSourceList.left, kSourceList.top, kSourceList.width, kComboClosedHeight},
          label("Source"), palette::kIndigo);
  Pennant(&canvas, fonts,
          ControlPlace{kModeList.id, kModeList.left, kModeList.top, kModeList.width, kComboClosedHeight}, label("Mode"),
          palette::kBrick);
  return canvas;
}

namespace {

// The Apply tick, the Cancel cross and the Save Tile block, centred on (cx, cy).
void TickGlyph(Canvas* canvas, double cx, double cy) {
  const Colour green = Hex(0x3C7A4A);
  // The two strokes share an end point, so the joint is rounded.
  canvas->Fill(LineShape({cx - 9, cy + 0.5}, {cx - 3, cy + 6.5}, 4.2), green);
  canvas->Fill(LineShape({cx - 3, cy + 6.5}, {cx + 9.5, cy - 7}, 4.2), green);
}

void CrossGlyph(Canvas* canvas, double cx, double cy) {
  canvas->Fill(LineShape({cx - 7, cy - 7}, {cx + 7, cy + 7}, 4.2), palette::kBrick);
  canvas->Fill(LineShape({cx + 7, cy - 7}, {cx - 7, cy + 7}, 4.2), palette::kBrick);
}

void SaveTileGlyph(Canvas* canvas, double cx, double cy) {
  const double s = 8;  // one patch
  const Colour patches[4] = {palette::kIndigo, palette::kMustard, palette::kMustard, palette::kIndigo};
  for (int i = 0; i < 4; ++i) {
    // Four 8-pixel patches make a 16 x 16 checker, indigo on the diagonal.
    const double x = cx - 11 + (i % 2) * s, y = cy - 9 + (i / 2) * s;
    canvas->Fill(RectShape(x, y, x + s, y + s), patches[i]);
  }
  // The difference of the two rectangles is a one-pixel frame round the patches.
  canvas->Fill(Minus(RectShape(cx - 12, cy - 10, cx + 6, cy + 8), RectShape(cx - 11, cy - 9, cx + 5, cy + 7)),
               palette::kShadow);
  // A down arrow into a tray: saved to a file.
  const Colour arrow = palette::kInk;
  canvas->Fill(RectShape(cx + 6.5, cy - 4, cx + 10.5, cy + 3), arrow);
  canvas->Fill(PolygonShape({{cx + 3.5, cy + 2}, {cx + 13.5, cy + 2}, {cx + 8.5, cy + 8}}), arrow);
  canvas->Fill(RectShape(cx + 2, cy + 10, cx + 15, cy + 12), arrow);
}

}  // namespace

void DialogArt(const ArtFonts& fonts, std::vector<ArtPiece>* pieces) {
  // All three scales are drawn first, then the cursor. MakeArt sorts the pieces afterwards.
  for (const int32_t percent : kArtPercents) ScaledDialogArt(fonts, percent, pieces);
  pieces->push_back(ResultHoverCursor());
}

void ScaledDialogArt(const ArtFonts& fonts, int32_t percent, std::vector<ArtPiece>* pieces) {
  using namespace quiltora;
  const double scale = percent / 100.0;
  // Every picture goes through ScaledPiece, so its file name and id follow the scale.
  auto piece = [&](int32_t id, const std::string& name, const std::string& title, Canvas picture) {
    pieces->push_back(ScaledPiece(id, percent, name, title, std::move(picture)));
  };
  piece(IDB_BACKGROUND, "background", "background", MainBackground(fonts, true, scale));

  struct Face {
    // A reference into the layout's control table.
    const ControlPlace& place;
    int32_t normalId;
    const char* name;
    const char* label;
    void (*glyph)(Canvas*, double, double);
  };
  const Face faces[] = {{kOkButton, IDB_OK, "apply", "Apply", TickGlyph},
                        {kSaveTileButton, IDB_SAVE_TILE, "save-tile", "Save Tile", SaveTileGlyph},
                        {kCancelButton, IDB_CANCEL, "cancel", "Cancel", CrossGlyph}};
  for (const Face& face : faces) {
    for (const bool pressed : {false, true}) {
      // The ground is drawn for the button's own rectangle, so the weave matches the background
      // behind it.
      Canvas button = Ground(face.place.left, face.place.top, face.place.width, face.place.height, scale);
      const Point shift = ButtonBody(&button, pressed);
      // The glyph centre (36, 23) and label baseline 51 move by ButtonBody's offset, which is (1,
      // 1) when pressed.
      face.glyph(&button, 36 + shift.x, 23 + shift.y);
      fonts.sansBold.DrawCentred(&button, 36 + shift.x, 51 + shift.y, face.label, kLabelSize, palette::kInk);
      const std::string state = pressed ? "pressed" : "normal";
      // The pressed picture takes the id after the normal one and adds "-pressed" to its name.
      piece(face.normalId + (pressed ? 1 : 0), std::string(face.name) + (pressed ? "-pressed" : ""),
            std::string(face.label) + " " + state, std::move(button));
    }
  }
  for (const bool pressed : {false, true}) {
    Canvas badge = Ground(kBadgeButton.left, kBadgeButton.top, kBadgeButton.width, kBadgeButton.height, scale);
    CrossStitchBadge(&badge, pressed);
    // The badge's pressed id is its own constant rather than normal + 1.
    piece(pressed ? IDB_BADGE_PRESSED : IDB_BADGE, pressed ? "badge-pressed" : "badge",
          pressed ? "badge pressed" : "badge normal", std::move(badge));
  }
}

ArtPiece ResultHoverCursor() {
  // A four-way arrow: the pattern under the pointer can be dragged.
  return CursorPiece(IDCUR_RESULT_HOVER, "drag-3000.cur", "3000 result hover", [](double scale) {
    Canvas glyph = Canvas::Scaled(kCursorSize, kCursorSize, scale);
    const Colour ink = Hex(0x000000);
    const double c = 16;
    // The two shafts are 2 pixels wide and run 6..26 across the centre. The four heads put their
    // tips at 2 and 30.
    glyph.Fill(RectShape(c - 1, 6, c + 1, 26), ink);
    glyph.Fill(RectShape(6, c - 1, 26, c + 1), ink);
    glyph.Fill(PolygonShape({{c, 2}, {c + 5, 8}, {c - 5, 8}}), ink);
    glyph.Fill(PolygonShape({{c, 30}, {c - 5, 24}, {c + 5, 24}}), ink);
    glyph.Fill(PolygonShape({{2, c}, {8, c - 5}, {8, c + 5}}), ink);
    glyph.Fill(PolygonShape({{30, c}, {24, c + 5}, {24, c - 5}}), ink);
    return glyph;
  });
}

}  // namespace artgen
