// The colour model of the Hue, Saturation, Color and Luminosity blend modes
// for 16-bit samples (0..32768, white = 32768): the 8-bit model with each
// proportion between channels taken in 32768ths instead of 256ths, so that a
// middle channel keeps the full precision of the samples. Luminosity uses the
// same weights and forms as at 8 bits (colour_model.h).
#pragma once

#include <cstdint>

#include "composite/colour_model.h"

namespace quiltora {

constexpr int32_t kSample16White = 32768;

namespace colour16_detail {

// ((mid - lo) × 32768) / (hi - lo), truncating, for lo <= mid <= hi, lo < hi
// and a spread of at most 32768: 0..32768.
inline int32_t Proportion(int32_t lo, int32_t mid, int32_t hi) { return ((mid - lo) << 15) / (hi - lo); }

inline int32_t ToSample(int64_t v) {
  return v < 0 ? 0 : v > kSample16White ? kSample16White : static_cast<int32_t>(v);
}

}  // namespace colour16_detail

// Keeps the largest channel hi, moves the smallest to hi - s and the middle
// one to (hi - s) + ((s × q + 16384) >> 15) with q its proportion; a gray
// colour is returned unchanged. Channels and s in 0..32768.
QUILTORA_ALWAYS_INLINE inline Rgb SetSat16(const Rgb& c, int32_t s) {
  int32_t v[3] = {c.r, c.g, c.b};
  const colour_detail::Order o = colour_detail::OrderOf(v);
  if (o.gray) return c;
  const int32_t hi = v[o.hi];
  const int32_t q = colour16_detail::Proportion(v[o.lo], v[o.mid], hi);
  v[o.lo] = hi - s;
  v[o.mid] = (hi - s) + ((s * q + 16384) >> 15);
  return Rgb{v[0], v[1], v[2]};
}

// Brings channels outside 0..32768 back while keeping luminosity target and
// the proportion q (32768ths) between the channels; weights as at 8 bits
// (w8 of the middle channel, W16 of the largest), all in 2^23ths, divisions
// truncating. Channels within range come back as they are; the result of a
// clip is limited to 0..32768.
QUILTORA_ALWAYS_INLINE inline Rgb Clip16(const Rgb& c, int32_t target) {
  constexpr int32_t kWhite = kSample16White;
  if (static_cast<uint32_t>(c.r) <= kWhite && static_cast<uint32_t>(c.g) <= kWhite &&
      static_cast<uint32_t>(c.b) <= kWhite)
    return c;
  int32_t v[3] = {c.r, c.g, c.b};
  const colour_detail::Order o = colour_detail::OrderOf(v);
  if (o.gray) {
    const int32_t level = c.r < 0 ? 0 : kWhite;
    return Rgb{level, level, level};
  }
  const int32_t hi = v[o.hi], lo = v[o.lo];
  const int64_t q = colour16_detail::Proportion(lo, v[o.mid], hi);
  const int64_t midWeight = q * colour_detail::kWeight8[o.mid];          // 2^23ths
  const int64_t hiWeight = int64_t{colour_detail::kWeight16[o.hi]} << 7;  // 2^23ths
  const int64_t one = int64_t{1} << 23;
  if (lo < 0) {
    const int64_t x = (int64_t{target} << 23) / (midWeight + hiWeight);
    v[o.hi] = colour16_detail::ToSample(x);
    v[o.mid] = colour16_detail::ToSample((q * x) >> 15);
    v[o.lo] = 0;
  } else {
    const int64_t y = ((int64_t{target} << 23) - midWeight * kWhite - hiWeight * kWhite) / (one - hiWeight - midWeight);
    v[o.lo] = colour16_detail::ToSample(y);
    v[o.mid] = colour16_detail::ToSample((((kWhite - y) * q) >> 15) + y);
    v[o.hi] = kWhite;
  }
  return Rgb{v[0], v[1], v[2]};
}

// Moves the colour to luminosity target (measured in the form given), then clips.
template <bool kRounded>
QUILTORA_ALWAYS_INLINE inline Rgb SetLum16(Rgb c, int32_t target) {
  const int32_t d = target - (kRounded ? LumRounded(c) : Lum(c));
  return Clip16(Rgb{c.r + d, c.g + d, c.b + d}, target);
}

// The four modes' full-strength result X for image colour I and tile colour T.
QUILTORA_ALWAYS_INLINE inline Rgb HueResult16(const Rgb& image, const Rgb& tile) {
  return SetLum16<true>(SetSat16(tile, Sat(image)), LumRounded(image));
}
QUILTORA_ALWAYS_INLINE inline Rgb SaturationResult16(const Rgb& image, const Rgb& tile) {
  return SetLum16<true>(SetSat16(image, Sat(tile)), LumRounded(image));
}
QUILTORA_ALWAYS_INLINE inline Rgb ColorResult16(const Rgb& image, const Rgb& tile) {
  return SetLum16<false>(tile, Lum(image));
}
QUILTORA_ALWAYS_INLINE inline Rgb LuminosityResult16(const Rgb& image, const Rgb& tile) {
  return SetLum16<false>(image, Lum(tile));
}

}  // namespace quiltora
