// The tooltips name each control and its current value.
#include "dialog/control_tips.h"

#include <gtest/gtest.h>

#include <cstring>

#include "resources/resource_ids.h"

namespace quiltora {
namespace {

TEST(ControlTips, EachControlSaysItsNameAndCurrentValue) {
  ParameterBlock block{};
  block.feather = 40;
  block.opacity = 0x100 | 75;  // only the low byte is the opacity
  block.blendMode = 8;
  block.symmetry = 8;
  block.sourceKind = kSourceImage;
  const TipValues values{IntRect{117, 67, 183, 133}, IntPoint{5, 0}, 132, 132};
  struct Case {
    int32_t id;
    const char* tip;
  };
  const Case cases[] = {
      {IDC_FEATHER_SLIDER, "Feather: 40 %"},
      {IDC_OPACITY_SLIDER, "Opacity: 75 %"},
      {IDC_MODE_LIST, "Mode: Multiply"},
      {IDC_SOURCE_LIST, "Source: Original Image"},
      {IDC_SYMMETRY_BUTTON, "Symmetry: Pinwheel (p4)"},
      {IDC_SOURCE_PANE, "Selection: 66 x 66 at 117, 67 (arrow keys: 1 pixel, with Shift 10)"},
      {IDC_RESULT_PANE, "Pattern offset: 5, 0"},
      {IDC_TILE_PREVIEW, "Tile: 132 x 132"},
      {1, "Apply"},
      {9999, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MainControlTip(c.id, block, values), c.tip) << c.id;
  // A loaded picture is named by its file, without the folders.
  block.sourceKind = kSourceLoadedFile;
  std::strcpy(block.sourcePath, "C:\\Tiles\\brick wall.bmp");
  EXPECT_EQ(MainControlTip(IDC_SOURCE_LIST, block, values), "Source: brick wall.bmp");
  EXPECT_EQ(SymmetryTip(1), "Gold Brick (p1)");
  EXPECT_EQ(SymmetryTip(18), "");
  EXPECT_EQ(AreaTip(IntRect{100, 60, 400, 260}), "Source area: 300 x 200 at 100, 60");
}

}  // namespace
}  // namespace quiltora
