// Sizes at a display's scale: the rounding rule, boxes that keep touching,
// font heights and the art size chosen for a dpi.
#include <gtest/gtest.h>

#include <cmath>

#include "controls/ui_scale.h"

namespace quiltora {
namespace {

TEST(UiScale, PixelsRoundHalfAwayFromZero) {
  struct Case {
    int32_t value, dpi, scaled;
  };
  const Case cases[] = {
      {515, 96, 515}, {515, 144, 773}, {363, 144, 545}, {515, 192, 1030}, {363, 120, 454},
      {515, 120, 644}, {1, 144, 2},     {-3, 144, -5},    {-1, 120, -1},    {7, 0, 7},  // no dpi: 100 %
  };
  for (const Case& c : cases) EXPECT_EQ(ScalePixels(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi;
}

TEST(UiScale, BoxesThatTouchKeepTouchingAndStayWithinAPixel) {
  // Cancel ends where Apply begins; the sliders sit one above the other.
  const PixelBox cancel{372, 299, 72, 63}, apply{444, 299, 72, 63};
  for (int32_t dpi = 96; dpi <= 288; ++dpi) {
    const PixelBox a = ScaleBox(cancel, dpi), b = ScaleBox(apply, dpi);
    ASSERT_EQ(a.left + a.width, b.left) << dpi;
    for (const PixelBox& box : {a, b}) {
      EXPECT_LE(std::abs(box.width - 72.0 * dpi / 96), 1.0) << dpi;
      EXPECT_LE(std::abs(box.height - 63.0 * dpi / 96), 1.0) << dpi;
    }
  }
}

TEST(UiScale, FontHeightsAndArtSizes) {
  EXPECT_EQ(FontHeightForPoints(8, 96), -11);
  EXPECT_EQ(FontHeightForPoints(8, 144), -16);
  EXPECT_EQ(FontHeightForPoints(8, 192), -21);
  struct Case {
    int32_t dpi, percent;
  };
  // Art is never shown larger than it was drawn: 125 % takes the 1x pictures.
  for (const Case& c : {Case{96, 100}, Case{120, 100}, Case{143, 100}, Case{144, 150}, Case{168, 150},
                        Case{191, 150}, Case{192, 200}, Case{288, 200}, Case{0, 100}})
    EXPECT_EQ(ArtScalePercent(c.dpi), c.percent) << c.dpi;
}

}  // namespace
}  // namespace quiltora
