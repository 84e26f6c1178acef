/*
 * Builds cursor pictures from a glyph's alpha alone. Grown dilates the glyph into a rim, and
 * FinishCursor stacks a blurred shadow of that rim, then the rim, then the ink. CursorPiece draws
 * the glyph at 1x, 1.5x and 2x and puts the hotspot on the centre pixel of each.
 */
#include "cursor_art.h"

#include <algorithm>

namespace artgen {
namespace {

// Alpha of the glyph grown by one pixel in each of the eight directions.
Canvas Grown(const Canvas& glyph, Colour c) {
  Canvas out = glyph.Blank();
  // One design pixel in physical pixels: 1 at 1x, and 2 at both 1.5x (lround(1.5)) and 2x.
  const int32_t reach = glyph.Px(1);
  for (int32_t y = 0; y < glyph.height(); ++y) {
    for (int32_t x = 0; x < glyph.width(); ++x) {
      int32_t most = 0;
      for (int32_t dy = -reach; dy <= reach; ++dy)
        for (int32_t dx = -reach; dx <= reach; ++dx)
          if (x + dx >= 0 && y + dy >= 0 && x + dx < glyph.width() && y + dy < glyph.height())
            most = std::max<int32_t>(most, glyph.At(x + dx, y + dy).a);
      out.Set(x, y, WithAlpha(c, uint8_t(most)));
    }
  }
  return out;
}

}  // namespace

Canvas FinishCursor(const Canvas& glyph, Colour ink, Colour rim) {
  const Canvas outline = Grown(glyph, rim);
  Canvas out = glyph.Blank();
  // The shadow goes down first so that the rim and ink cover it.
  out.Draw(outline.Shadow(1, Colour{0, 0, 0, 90}), 1, 1);
  out.Draw(outline, 0, 0);
  Canvas inked = glyph.Blank();
  for (int32_t y = 0; y < glyph.height(); ++y)
    for (int32_t x = 0; x < glyph.width(); ++x) inked.Set(x, y, WithAlpha(ink, glyph.At(x, y).a));
  out.Draw(inked, 0, 0);
  return out;
}

ArtPiece CursorPiece(int32_t id, const std::string& file, const std::string& title,
                     const std::function<Canvas(double scale)>& glyph) {
  ArtPiece piece;
  piece.id = id;
  piece.kind = ArtKind::kCursor;
  piece.file = file;
  piece.title = title;
  piece.picture = FinishCursor(glyph(1.0), Hex(0x101010), Hex(0xFFFFFF));
  // On 32 pixels the hotspot is (15, 15).
  piece.hotspotX = kCursorSize / 2 - 1;
  piece.hotspotY = kCursorSize / 2 - 1;
  for (const double scale : {1.5, 2.0}) {
    Canvas picture = FinishCursor(glyph(scale), Hex(0x101010), Hex(0xFFFFFF));
    // Px(16) is 24 at 1.5x and 32 at 2x, so the hotspots are 23 and 31.
    const int32_t hotspot = picture.Px(kCursorSize / 2) - 1;
    piece.largerCursors.push_back(ArtPiece::CursorSize{std::move(picture), hotspot, hotspot});
  }
  return piece;
}

}  // namespace artgen
