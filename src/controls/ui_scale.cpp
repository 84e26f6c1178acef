/*
 * Turns sizes laid out at 100 % into pixels at a display's dpi with one rounding rule; boxes, font
 * heights and the art size choice all derive from it.
 */
#include "controls/ui_scale.h"

#include <cstdlib>

namespace quiltora {

int32_t ScalePixels(int32_t value, int32_t dpi) {
  if (dpi < 1) dpi = kBaseDpi;
  const int64_t product = int64_t(value) * dpi;
  // Rounds the magnitude, so halves go away from zero: 3 at 144 dpi gives 432, (432 + 48) / 96 =
  // 5, and -3 gives -5.
  const int64_t rounded = (std::llabs(product) + kBaseDpi / 2) / kBaseDpi;
  return int32_t(product < 0 ? -rounded : rounded);
}

PixelBox ScaleBox(const PixelBox& box, int32_t dpi) {
  const int32_t left = ScalePixels(box.left, dpi), top = ScalePixels(box.top, dpi);
  return PixelBox{left, top, ScalePixels(box.left + box.width, dpi) - left,
                  ScalePixels(box.top + box.height, dpi) - top};
}

int32_t FontHeightForPoints(int32_t points, int32_t dpi) {
  if (dpi < 1) dpi = kBaseDpi;
  return -int32_t((int64_t(points) * dpi + 36) / 72);
}

int32_t ArtScalePercent(int32_t dpi) {
  if (dpi >= 2 * kBaseDpi) return 200;
  if (2 * dpi >= 3 * kBaseDpi) return 150;
  return 100;
}

}  // namespace quiltora
