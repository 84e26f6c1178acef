// Pixel sizes at a display's scale: s = dpi / 96. Everything the dialogs and
// the controls lay out in pixels at 100 % goes through here, so that one rule
// (round half away from zero) decides every size at 125, 150 or 200 %.
#pragma once

#include <cstdint>

namespace quiltora {

constexpr int32_t kBaseDpi = 96;

// value * dpi / 96, rounded half away from zero; a dpi below 1 counts as 96.
int32_t ScalePixels(int32_t value, int32_t dpi);

// A rectangle of the 100 % layout at the scale: its left and top edges are
// scaled, and its right and bottom edges, so that controls that touch at
// 100 % still touch and their sizes stay within one pixel of size * s.
struct PixelBox {
  int32_t left, top, width, height;
};
PixelBox ScaleBox(const PixelBox& box, int32_t dpi);

// The height to ask of the system for a font of that many points at the
// dpi: negative, a character height in pixels.
int32_t FontHeightForPoints(int32_t points, int32_t dpi);

// Which of the art's drawn sizes to show at the dpi: 100, 150 or 200
// (percent), the largest that is not larger than the display's scale, so that
// art is only ever shown at its size or reduced.
int32_t ArtScalePercent(int32_t dpi);

}  // namespace quiltora
