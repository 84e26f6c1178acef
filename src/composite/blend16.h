// Laying the pattern over a row of 16-bit samples: the nine blend modes with
// opacity for pictures whose samples run 0..32768 (white, or no ink in CMYK,
// is 32768).
//
// Each formula is the 8-bit one with every proportion kept: what the 8-bit
// arithmetic takes in 256ths of a unit is taken here in 32768ths, so a
// picture whose samples are 8-bit values scaled by 32768/255 blends, reduced
// back with rounding, within 1 of the 8-bit result at 100 % and 50 % opacity
// in the separable modes and in gray (the 8-bit colour model's truncations
// move its own results by several units, which 16 bits do not copy).
// Per channel (I input, T tile, O output, t = Transparency16OfOpacity,
// a = 32640 - t; shifts floor, all intermediate values exact):
//   Mix(X)          X + (((I - X) × t) >> 15)
//   Normal          T                         | Mix(T)
//   Darken          min(I, T)                 | I >= T ? Mix(T) : I
//   Lighten         max(I, T)                 | T >= I ? Mix(T) : I
//   Multiply        P = (T × I × 255) >> 23   | (a × P + (32640 - a) × I) >> 15
//   Screen          S + I, S = ((32768 - I) × T × 255) >> 23
//                                             | ((a × S) >> 15) + I
//   Hue, Saturation, Color, Luminosity: X from colour_model16.h, then Mix(X)
//   per channel when t > 0.
// The 255/256 of Multiply and Screen is the 8-bit scale: there the product
// of two bytes is divided by 256, not 255, and white over white gives 254.
// Samples above 32768 are taken as 32768, except that Normal at full strength
// copies the tile as it is.
#pragma once

#include <cstdint>

namespace quiltora {

// 128 × TransparencyOfOpacity(opacity), in 32768ths: 0 at 100 %, 16256 at
// 50 %, 32256 at 1 %. Opacities above 100 count as 100, below 0 as 0.
int32_t Transparency16OfOpacity(int32_t opacity);

// One tile row of 16-bit pixels, channels samples each, repeated along the
// output row.
struct TileRow16 {
  const uint16_t* samples = nullptr;
  int32_t width = 0;  // pixels
};

// How a row is blended: blend mode 1..9, opacity 1..100, and the channels of
// a pixel: 1 (gray), 3 (red, green, blue) or 4 (CMYK). The colour modes take
// the first three channels as red, green, blue and leave the fourth as the
// output row holds it; on gray they act as on three equal channels.
struct Blend16 {
  int32_t blendMode = 1;
  int32_t opacity = 100;
  int32_t channels = 1;
};

// Composites pixelCount pixels: tile pixels from tileColumn on, wrapping at the
// tile row's end, over inputRow into outputRow (which may be the same row).
// An unknown mode or channel count, a null row or an empty tile leaves the
// output untouched.
void BlendRow16(const Blend16& blend, const TileRow16& tile, int32_t tileColumn, const uint16_t* inputRow,
                uint16_t* outputRow, int32_t pixelCount);

}  // namespace quiltora
