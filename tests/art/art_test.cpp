// The art the Windows builds compile in is what the generator draws today.
#include "art.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <utility>
#include <fstream>
#include <iterator>
#include <set>

#include "dialog/main_layout.h"
#include "resources/resource_ids.h"
#include "dialog_parts.h"
#include "filterhost.h"
#include "palette.h"

namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

const std::vector<artgen::ArtPiece>& Pieces() {
  static const std::vector<artgen::ArtPiece> pieces = [] {
    artgen::ArtSources sources;
    sources.modulePath = filterhost::ModuleBesideExecutable();
    std::vector<artgen::ArtPiece> made;
    std::string error;
    EXPECT_TRUE(artgen::MakeArt(sources, &made, &error)) << error;
    return made;
  }();
  return pieces;
}

TEST(Art, CommittedFilesAreWhatTheGeneratorDraws) {
  ASSERT_FALSE(Pieces().empty());
  const std::filesystem::path folder = QUILTORA_ART_DIR;
  std::set<std::string> names;
  for (const artgen::ArtFile& file : artgen::ArtFiles(Pieces())) {
    names.insert(file.name);
    EXPECT_TRUE(ReadFile(folder / file.name) == file.bytes)
        << file.name << " is not what the generator draws; `cmake --build --preset debug --target art` rewrites it";
  }
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    EXPECT_EQ(names.count(entry.path().filename().string()), 1u) << entry.path() << " is drawn by nobody";
}

const artgen::ArtFonts& Fonts() {
  static const artgen::ArtFonts* fonts = [] {
    auto* loaded = new artgen::ArtFonts;
    std::string error;
    EXPECT_TRUE(loaded->Load(artgen::ArtSources{}.fontDir, &error)) << error;
    return loaded;
  }();
  return *fonts;
}

bool Inside(const quiltora::ControlPlace& c, int32_t x, int32_t y) {
  return x >= c.left && y >= c.top && x < c.left + c.width && y < c.top + c.height;
}

bool SameColour(artgen::Colour a, artgen::Colour b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// A dark line runs right around every control that sits in a well, so the
// well neither leaves a gap of ground nor slips under the control: at every
// scale the art comes in, around the control's place in the scaled table.
TEST(Art, WellsOpenExactlyOnTheirControls) {
  using namespace quiltora;
  for (const int32_t percent : artgen::kArtPercents) {
  const artgen::Canvas background = artgen::MainBackground(Fonts(), true, percent / 100.0);
  const MainLayout layout = LayOutMainDialog(96 * percent / 100);
  ASSERT_EQ(background.width(), layout.clientWidth);
  ASSERT_EQ(background.height(), layout.clientHeight);
  const ControlPlace label = layout.Place(IDC_TILE_SIZE_LABEL), preview = layout.Place(IDC_TILE_PREVIEW);
  const ControlPlace tileBlock{0, label.left, label.top, preview.width, preview.top + preview.height - label.top};
  for (const ControlPlace& c : {layout.Place(IDC_SOURCE_PANE), layout.Place(IDC_RESULT_PANE),
                                layout.Place(IDC_SYMMETRY_BUTTON), layout.Place(IDC_OPACITY_SLIDER),
                                layout.Place(IDC_FEATHER_SLIDER), tileBlock}) {
    const int32_t left = c.left - 1, top = c.top - 1, right = c.left + c.width, bottom = c.top + c.height;
    int32_t wrong = 0;
    for (int32_t x = left; x <= right; ++x)
      wrong += !SameColour(background.At(x, top), artgen::palette::kWellEdge) +
               !SameColour(background.At(x, bottom), artgen::palette::kWellEdge);
    for (int32_t y = top; y <= bottom; ++y)
      wrong += !SameColour(background.At(left, y), artgen::palette::kWellEdge) +
               !SameColour(background.At(right, y), artgen::palette::kWellEdge);
    EXPECT_EQ(wrong, 0) << "well around control " << c.id << " at " << c.left << "," << c.top << ", " << percent << " %";
    // Just outside the line the bevel is lighter than the line.
    const int32_t outside = left - background.Px(1);
    EXPECT_FALSE(SameColour(background.At(outside, top + c.height / 2), artgen::palette::kWellEdge)) << c.id;
  }
  }
}

// The 1.5x and 2x pictures are the 1x design drawn again at their size, not
// the 1x pixels enlarged: reduced to 1x they look like the 1x picture, and a
// 2x picture is not made of 2 x 2 blocks of one colour.
TEST(Art, LargerPiecesAreDrawnAtTheirSize) {
  std::map<int32_t, const artgen::ArtPiece*> byId;
  for (const artgen::ArtPiece& piece : Pieces()) byId[piece.id] = &piece;
  int32_t checked = 0;
  for (const artgen::ArtPiece& piece : Pieces()) {
    for (const int32_t percent : {150, 200}) {
      if (piece.kind != artgen::ArtKind::kBitmap || piece.id >= IDB_ART_150_OFFSET) continue;
      const auto scaled = byId.find(quiltora::ArtBitmapId(piece.id, percent));
      if (piece.id == IDB_PATTERN) continue;  // a halftone brush: one size
      ASSERT_NE(scaled, byId.end()) << piece.title << " at " << percent << " %";
      const artgen::Canvas& small = piece.picture;
      const artgen::Canvas& large = scaled->second->picture;
      EXPECT_LE(std::abs(large.width() - small.width() * percent / 100.0), 1.0) << piece.title;
      EXPECT_LE(std::abs(large.height() - small.height() * percent / 100.0), 1.0) << piece.title;
      if (percent != 200) continue;
      const artgen::Canvas reduced = large.Reduced(2);
      int64_t difference = 0, uniform = 0, blocks = 0;
      for (int32_t y = 0; y < small.height(); ++y)
        for (int32_t x = 0; x < small.width(); ++x) {
          const artgen::Colour a = small.At(x, y), b = reduced.At(x, y);
          difference += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
          const artgen::Colour c = large.At(2 * x, 2 * y);
          bool same = true;
          for (const auto& [i, j] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}})
            same = same && SameColour(c, large.At(2 * x + i, 2 * y + j));
          uniform += same;
          ++blocks;
        }
      // The hexagonal patterns fall a little differently at the larger render.
      EXPECT_LT(double(difference) / (3.0 * blocks), 16.0) << piece.title << ": not the same design";
      EXPECT_LT(double(uniform) / blocks, 0.95) << piece.title << ": 2 x 2 blocks of one colour";
      ++checked;
    }
  }
  EXPECT_EQ(checked, 1 + 8 + 17);  // the background, the buttons, the icons
}

// The labels and the title are drawn where no control covers them.
TEST(Art, NoLetteringLiesUnderAControl) {
  const artgen::Canvas lettered = artgen::MainBackground(Fonts(), true);
  const artgen::Canvas plain = artgen::MainBackground(Fonts(), false);
  int32_t letterPixels = 0;
  for (int32_t y = 0; y < lettered.height(); ++y) {
    for (int32_t x = 0; x < lettered.width(); ++x) {
      if (SameColour(lettered.At(x, y), plain.At(x, y))) continue;
      ++letterPixels;
      for (quiltora::ControlPlace c : quiltora::kMainControls) {
        if (c.id == quiltora::kSourceList.id || c.id == quiltora::kModeList.id) c.height = artgen::kComboClosedHeight;
        EXPECT_FALSE(Inside(c, x, y)) << "lettering at " << x << "," << y << " lies under control " << c.id;
      }
    }
  }
  EXPECT_GT(letterPixels, 500) << "the background carries its labels";
}

}  // namespace
