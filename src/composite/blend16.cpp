/*
 * Blends 16-bit tile samples onto an output row in one of nine blend modes, at full strength or
 * with an opacity. BlendRow16 turns the opacity into a transparency, KernelOf picks a run kernel
 * by mode, strength and channel count, and the row is walked in runs that end at the tile's right
 * edge and start again at column 0. Separable modes apply one Channel function to each sample,
 * through an AVX2 build of the same loop when the processor has it. The colour modes work on whole
 * pixels through the 16-bit colour model and write only the first three channels.
 */
#include "composite/blend16.h"

#include <cstring>

#include "common/processor.h"
#include "composite/colour_model16.h"
#include "composite/tile_image.h"

namespace quiltora {
namespace {

constexpr uint32_t kWhite = kSample16White;
// 255 × 128, the top of the scaled transparency, so Multiply and Screen can turn t into an opacity
// factor as 32640 - t.
constexpr uint32_t kScaleOf255 = 32640;  // 255/256 in 32768ths

// Every separable and colour kernel reads its samples through this limit; only CopyRun does not.
inline uint32_t ToRange(uint32_t v) { return v < kWhite ? v : kWhite; }

// floor(p × 255 / 2^23) for p < 2^31 in 32-bit arithmetic: p is split at
// 2^15, and floor(floor(x) / n) = floor(x / n) keeps it exact.
inline uint32_t Times255Over2e23(uint32_t p) { return ((p >> 15) * 255 + (((p & 32767) * 255) >> 15)) >> 8; }

// X + (((I - X) × t) >> 15) as (X × (32768 - t) + I × t) >> 15: equal for t
// in 0..32768, and unsigned 32-bit throughout.
inline uint32_t Mix(uint32_t input, uint32_t result, uint32_t t) {
  return (result * (kWhite - t) + input * t) >> 15;
}

// Separable operations on one channel: input I, tile T and the factor (t, or
// a for Multiply and Screen), I and T in 0..32768.
struct NormalFull {
  static uint32_t Channel(uint32_t, uint32_t t, uint32_t) { return t; }
};
struct NormalMix {
  static uint32_t Channel(uint32_t i, uint32_t t, uint32_t f) { return Mix(i, t, f); }
};
struct DarkenFull {
  static uint32_t Channel(uint32_t i, uint32_t t, uint32_t) { return i < t ? i : t; }
};
struct DarkenMix {
  // Mixes only where the tile is darker or equal to the input; elsewhere the input stays.
  static uint32_t Channel(uint32_t i, uint32_t t, uint32_t f) { return i >= t ? Mix(i, t, f) : i; }
};
struct LightenFull {
  static uint32_t Channel(uint32_t i, uint32_t t, uint32_t) { return i > t ? i : t; }
};
struct LightenMix {
  static uint32_t Channel(uint32_t i, uint32_t t, uint32_t f) { return t >= i ? Mix(i, t, f) : i; }
};
struct MultiplyFull {
  static uint32_t Channel(uint32_t i, uint32_t t, uint32_t) { return Times255Over2e23(t * i); }
};
struct MultiplyMix {
  static uint32_t Channel(uint32_t i, uint32_t t, uint32_t a) {
    // a weighs the multiplied value and kScaleOf255 - a the input: at a = 0 the result is (32640 ×
    // i) >> 15, so an input of 32768 gives 32640.
    return (a * Times255Over2e23(t * i) + (kScaleOf255 - a) * i) >> 15;
  }
};
struct ScreenFull {
  // Adds the tile's share of the input's distance to white: i 16384 and t 32768 give 16320 + 16384
  // = 32704.
  static uint32_t Channel(uint32_t i, uint32_t t, uint32_t) { return Times255Over2e23((kWhite - i) * t) + i; }
};
struct ScreenMix {
  static uint32_t Channel(uint32_t i, uint32_t t, uint32_t a) {
    return ((a * Times255Over2e23((kWhite - i) * t)) >> 15) + i;
  }
};
struct KeepInput {
  static uint32_t Channel(uint32_t i, uint32_t, uint32_t) { return i; }
};

template <class Op>
inline void FlatSamples(const uint16_t* tile, const uint16_t* in, uint16_t* out, size_t count, uint32_t f) {
  for (size_t k = 0; k < count; ++k)
    out[k] = static_cast<uint16_t>(Op::Channel(ToRange(in[k]), ToRange(tile[k]), f));
}

// The same loop compiled for AVX2 as well, taken when the processor has it:
// the same integer operations on more lanes, so the same samples.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define QUILTORA_BLEND16_AVX2 1
template <class Op>
[[gnu::target("avx2")]] void FlatSamplesAvx2(const uint16_t* tile, const uint16_t* in, uint16_t* out, size_t count,
                                             uint32_t f) {
  for (size_t k = 0; k < count; ++k)
    out[k] = static_cast<uint16_t>(Op::Channel(ToRange(in[k]), ToRange(tile[k]), f));
}
#endif

// count consecutive tile pixels of `channels` samples, none past the row end.
using RunKernel = void (*)(const uint16_t* tile, const uint16_t* in, uint16_t* out, int32_t count, int32_t channels,
                           uint32_t factor);

template <class Op>
void SeparableRun(const uint16_t* tile, const uint16_t* in, uint16_t* out, int32_t count, int32_t channels,
                  uint32_t factor) {
  // The separable modes treat every channel alike, a fourth one included, so the run is one flat
  // array of count × channels samples.
  const size_t samples = static_cast<size_t>(count) * static_cast<size_t>(channels);
#ifdef QUILTORA_BLEND16_AVX2
  // Checked on every run; both loops give the same samples.
  if (ProcessorHasAvx2()) {
    FlatSamplesAvx2<Op>(tile, in, out, samples, factor);
    return;
  }
#endif
  FlatSamples<Op>(tile, in, out, samples, factor);
}

// Normal at full strength copies the tile as it is, without the range limit.
void CopyRun(const uint16_t* tile, const uint16_t*, uint16_t* out, int32_t count, int32_t channels, uint32_t) {
  // memmove rather than memcpy, so the tile and output samples may overlap.
  std::memmove(out, tile, static_cast<size_t>(count) * static_cast<size_t>(channels) * sizeof(uint16_t));
}

inline Rgb ColourAt(const uint16_t* p) {
  return Rgb{static_cast<int32_t>(ToRange(p[0])), static_cast<int32_t>(ToRange(p[1])),
             static_cast<int32_t>(ToRange(p[2]))};
}

// The colour modes on three- or four-channel pixels; a fourth channel stays
// as the output row holds it.
template <Rgb (*kResult)(const Rgb&, const Rgb&), bool kMixed, int kChannels>
void ColourRun(const uint16_t* tile, const uint16_t* in, uint16_t* out, int32_t count, int32_t, uint32_t t) {
  // The three pointers advance by kChannels together; the channels argument goes unread, as the
  // template fixes the pixel size.
  for (int32_t x = 0; x < count; ++x, tile += kChannels, in += kChannels, out += kChannels) {
    const Rgb image = ColourAt(in);
    const Rgb result = kResult(image, ColourAt(tile));
    const int32_t channels[3] = {result.r, result.g, result.b};
    const int32_t inputs[3] = {image.r, image.g, image.b};
    for (int c = 0; c < 3; ++c) {
      const uint32_t value = static_cast<uint32_t>(channels[c]);
      out[c] = static_cast<uint16_t>(kMixed ? Mix(static_cast<uint32_t>(inputs[c]), value, t) : value);
    }
  }
}

// Kernels by blend mode - 1, for gray, three and four channels.
struct ModeKernels {
  RunKernel gray, three, four;
};

template <class Op>
constexpr ModeKernels kSeparable = {SeparableRun<Op>, SeparableRun<Op>, SeparableRun<Op>};

// A gray pixel has no colour to mix, so its kernel is the separable GrayOp: KeepInput leaves the
// input, the Normal operations take the tile.
template <Rgb (*kResult)(const Rgb&, const Rgb&), bool kMixed, class GrayOp>
constexpr ModeKernels kColour = {SeparableRun<GrayOp>, ColourRun<kResult, kMixed, 3>, ColourRun<kResult, kMixed, 4>};

// Indexed by blend mode - 1 as KernelOf reads it; Normal at full strength is a plain copy.
constexpr ModeKernels kFullKernels[9] = {
    {CopyRun, CopyRun, CopyRun},
    kSeparable<DarkenFull>,
    kSeparable<LightenFull>,
    kColour<HueResult16, false, KeepInput>,
    kColour<SaturationResult16, false, KeepInput>,
    kColour<ColorResult16, false, KeepInput>,
    kColour<LuminosityResult16, false, NormalFull>,
    kSeparable<MultiplyFull>,
    kSeparable<ScreenFull>,
};
constexpr ModeKernels kOpacityKernels[9] = {
    kSeparable<NormalMix>,
    kSeparable<DarkenMix>,
    kSeparable<LightenMix>,
    kColour<HueResult16, true, KeepInput>,
    kColour<SaturationResult16, true, KeepInput>,
    kColour<ColorResult16, true, KeepInput>,
    kColour<LuminosityResult16, true, NormalMix>,
    kSeparable<MultiplyMix>,
    kSeparable<ScreenMix>,
};

// Null for a mode outside 1 to 9 or a channel count other than 1, 3 or 4; BlendRow16 then draws
// nothing.
RunKernel KernelOf(const Blend16& blend, bool full) {
  if (blend.blendMode < 1 || blend.blendMode > 9) return nullptr;
  const ModeKernels& kernels = (full ? kFullKernels : kOpacityKernels)[blend.blendMode - 1];
  switch (blend.channels) {
    case 1: return kernels.gray;
    case 3: return kernels.three;
    case 4: return kernels.four;
    default: return nullptr;
  }
}

}  // namespace

int32_t Transparency16OfOpacity(int32_t opacity) {
  if (opacity > 100) opacity = 100;
  if (opacity < 0) opacity = 0;
  // The 8-bit transparency times 128: opacity 50 gives 127 × 128 = 16256.
  return (100 - opacity) * 255 / 100 * 128;
}

void BlendRow16(const Blend16& blend, const TileRow16& tile, int32_t tileColumn, const uint16_t* inputRow,
                uint16_t* outputRow, int32_t pixelCount) {
  const int32_t t = Transparency16OfOpacity(blend.opacity);
  // Full opacity, a transparency of 0, picks the full-strength kernels.
  const RunKernel kernel = KernelOf(blend, t == 0);
  if (kernel == nullptr || tile.samples == nullptr || tile.width <= 0 || inputRow == nullptr ||
      outputRow == nullptr || pixelCount <= 0)
    return;
  const bool usesOpacityFactor =
      blend.blendMode == NumberOf(BlendMode::kMultiply) || blend.blendMode == NumberOf(BlendMode::kScreen);
  // Multiply and Screen get 32640 - t, the others t: opacity 50 gives 16384 for Multiply and 16256
  // for Normal.
  const uint32_t factor = static_cast<uint32_t>(usesOpacityFactor ? static_cast<int32_t>(kScaleOf255) - t : t);
  const size_t channels = static_cast<size_t>(blend.channels);
  // % keeps the sign of a negative column, so it is moved back into the row: column -5 on a tile 8
  // wide starts at 3.
  int32_t column = tileColumn % tile.width;
  if (column < 0) column += tile.width;
  // Each run ends at the tile's right edge or at the last pixel: 20 pixels over a tile 8 wide from
  // column 6 go in runs of 2, 8, 8 and 2.
  for (int32_t remaining = pixelCount; remaining > 0; column = 0) {
    const int32_t run = remaining < tile.width - column ? remaining : tile.width - column;
    kernel(tile.samples + static_cast<size_t>(column) * channels, inputRow, outputRow, run, blend.channels, factor);
    inputRow += static_cast<size_t>(run) * channels;
    outputRow += static_cast<size_t>(run) * channels;
    remaining -= run;
  }
}

}  // namespace quiltora
