/*
 * Checks the 16-bit row blend, BlendRow16, in three ways: against 64-bit reference models of each
 * mode, against the 8-bit BlendRow on bytes scaled up to 16 bits, and for how it walks the tile
 * row and when it leaves the output untouched. DenseSamples and ColourPairs build the inputs. The
 * Blend and Blend8 helpers run one row through the 16-bit or 8-bit code. The reference16 functions
 * compute the expected value of each sample independently, so any mismatch names the mode, opacity
 * and pair involved.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "composite/blend.h"
#include "composite/blend16.h"
#include "composite/blend_reference.h"

namespace quiltora {
namespace {

// White on the module's scale: samples run from 0 to 32768 inclusive, which is why DenseSamples
// draws values modulo 32769.
constexpr int64_t kWhite = 32768;

// Straightforward 64-bit models of the 16-bit modes, written from their
// contracts: floors as floor divisions, no splitting of products.
namespace reference16 {

// Floor division for a positive divisor, where C++ division would truncate toward zero. For
// example, FloorDiv(-1, 4) is -((1 + 3) / 4) = -1, while -1 / 4 is 0. The mixes below subtract the
// input from the tile, so negative numerators do occur.
int64_t FloorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }
// Scales the 8-bit transparency by 128 into 32768ths: full transparency 255 becomes 32640,
// matching the expected values in the opacity test below.
int64_t Transparency(int32_t opacity) { return reference::Transparency(opacity) * 128; }
// The product of two samples, taken as a * b * 255 over 2^23 and floored. White times white gives
// 2^30 * 255 / 2^23 = 32640, not 32768.
int64_t Product(int64_t a, int64_t b) { return FloorDiv(a * b * 255, int64_t{1} << 23); }

// tr is the transparency and a = 32640 - tr is the weight of the blended value. At full opacity
// (tr == 0) each mode returns its plain formula. Otherwise mix moves the result toward the input i
// by tr / 32768. Darken and lighten mix only when the tile wins the comparison and otherwise keep
// i. Multiply weights its product by a and the input by tr. Screen adds i to the weighted product
// of (white - i) and t. Any other mode yields -1.
int64_t Separable(int mode, int32_t opacity, int64_t i, int64_t t) {
  const int64_t tr = Transparency(opacity), a = 32640 - tr;
  const bool full = tr == 0;
  auto mix = [&](int64_t x) { return x + FloorDiv((i - x) * tr, kWhite); };
  switch (mode) {
    case NumberOf(BlendMode::kNormal): return full ? t : mix(t);
    case NumberOf(BlendMode::kDarken): return full ? std::min(i, t) : (i >= t ? mix(t) : i);
    case NumberOf(BlendMode::kLighten): return full ? std::max(i, t) : (t >= i ? mix(t) : i);
    case NumberOf(BlendMode::kMultiply):
      return full ? Product(t, i) : FloorDiv(a * Product(t, i) + (32640 - a) * i, kWhite);
    case NumberOf(BlendMode::kScreen):
      return (full ? Product(kWhite - i, t) : FloorDiv(a * Product(kWhite - i, t), kWhite)) + i;
    default: return -1;
  }
}

using Colour = std::array<int64_t, 3>;

// The weights 77, 151 and 28 sum to 256, so white (32768, 32768, 32768) gives exactly 32768.
// Passing rounded adds half before the shift; hue and saturation use that form, colour and
// luminosity the truncated one.
int64_t Lum(const Colour& c, bool rounded) { return (77 * c[0] + 151 * c[1] + 28 * c[2] + (rounded ? 128 : 0)) >> 8; }

// When the order's first index is negative, SetSat returns the colour unchanged, and Clip sends it
// to black or white according to the sign of c[0].
reference::Order OrderOf(const Colour& c) {
  return reference::OrderOf({static_cast<int32_t>(c[0]), static_cast<int32_t>(c[1]), static_cast<int32_t>(c[2])});
}

// Keeps the largest channel and sets the smallest to hi - s. The middle channel keeps its relative
// place q, in 32768ths, rounded. For example, (0, 16384, 32768) with s = 1000 gives q = 16384,
// then lo = 31768 and mid = 31768 + 500 = 32268.
Colour SetSat(Colour c, int64_t s) {
  const reference::Order o = OrderOf(c);
  if (o[0] < 0) return c;
  const int64_t lo = c[o[0]], mid = c[o[1]], hi = c[o[2]];
  const int64_t q = (mid - lo) * kWhite / (hi - lo);
  c[o[0]] = hi - s;
  c[o[1]] = hi - s + FloorDiv(s * q + kWhite / 2, kWhite);
  return c;
}

int64_t InRange(int64_t v) { return std::clamp<int64_t>(v, 0, kWhite); }

// Colours already inside 0..32768 pass unchanged. An out-of-range colour is rebuilt so that its
// weighted luminance comes back to the target. If the smallest channel went below zero, it is
// pinned to 0 and the other two are scaled together. Otherwise the largest channel went over
// white, so it is pinned to white and the smallest is solved for.
Colour Clip(Colour c, int64_t target) {
  if (std::all_of(c.begin(), c.end(), [](int64_t v) { return v >= 0 && v <= kWhite; })) return c;
  const reference::Order o = OrderOf(c);
  if (o[0] < 0) return c[0] < 0 ? Colour{0, 0, 0} : Colour{kWhite, kWhite, kWhite};
  const int64_t lo = c[o[0]], mid = c[o[1]], hi = c[o[2]];
  const int64_t q = (mid - lo) * kWhite / (hi - lo);
  // Weights as fractions of 2^23: w8 of the middle channel, W16 of the largest.
  const int64_t wMid = q * reference::kW8[o[1]], wHi = reference::kW16[o[2]] * 128, one = int64_t{1} << 23;
  if (lo < 0) {
    // Solves wMid * x / 2^23 + wHi * x / 2^23 = target, in the fixed point of the weights, for the
    // largest channel x; the middle channel then follows as q * x / 32768.
    const int64_t x = target * one / (wMid + wHi);
    c[o[2]] = InRange(x);
    c[o[1]] = InRange(FloorDiv(q * x, kWhite));
    c[o[0]] = 0;
  } else {
    // With the largest channel at white, and the middle channel lying at q between y and white,
    // the luminance equation is linear in y, so y is solved directly.
    const int64_t y = (target * one - wMid * kWhite - wHi * kWhite) / (one - wHi - wMid);
    c[o[0]] = InRange(y);
    c[o[1]] = InRange(FloorDiv((kWhite - y) * q, kWhite) + y);
    c[o[2]] = kWhite;
  }
  return c;
}

// Shifts all three channels by the same difference, which moves the luminance to the target before
// any clipping. Clip then needs only to restore the range.
Colour SetLum(Colour c, int64_t target, bool rounded) {
  const int64_t d = target - Lum(c, rounded);
  for (int64_t& v : c) v += d;
  return Clip(c, target);
}

int64_t Sat(const Colour& c) { return *std::max_element(c.begin(), c.end()) - *std::min_element(c.begin(), c.end()); }

// Builds the full-opacity colour-mode result first. Each channel is then moved back toward the
// image by the transparency, the same way the separable modes mix.
Colour ColourMode(int mode, int32_t opacity, const Colour& image, const Colour& tile) {
  Colour x{};
  switch (mode) {
    case NumberOf(BlendMode::kHue): x = SetLum(SetSat(tile, Sat(image)), Lum(image, true), true); break;
    case NumberOf(BlendMode::kSaturation): x = SetLum(SetSat(image, Sat(tile)), Lum(image, true), true); break;
    case NumberOf(BlendMode::kColor): x = SetLum(tile, Lum(image, false), false); break;
    case NumberOf(BlendMode::kLuminosity): x = SetLum(image, Lum(tile, false), false); break;
    default: break;
  }
  const int64_t tr = Transparency(opacity);
  for (int k = 0; k < 3; ++k) x[k] += FloorDiv((image[k] - x[k]) * tr, kWhite);
  return x;
}

}  // namespace reference16

// 8-bit values scaled to 16 bits and back, both rounded.
uint16_t Up(int v) { return static_cast<uint16_t>((v * 32768 + 127) / 255); }
// Reduces a module sample to a byte, rounding by adding half of 2^15 before the shift. Up(255) is
// 32768, and Down(32768) = (8355840 + 16384) >> 15 = 255.
int Down(int v) { return (v * 255 + 16384) >> 15; }

// Sample values that reach every corner of the arithmetic: both ends, the
// middle, their neighbours, a regular grid and some random ones.
std::vector<uint16_t> DenseSamples() {
  std::vector<uint16_t> samples = {0, 1, 2, 127, 128, 255, 256, 16383, 16384, 16385, 32639, 32640, 32767, 32768};
  // A grid with a step of 96 adds 341 values, making 355 in all. The fixed seed then tops the list
  // up to 480 the same way on every run.
  for (int v = 96; v < 32768; v += 96) samples.push_back(static_cast<uint16_t>(v));
  std::mt19937 random(5);
  while (samples.size() < 480) samples.push_back(static_cast<uint16_t>(random() % 32769));
  return samples;  // a whole number of pixels of 1, 3 or 4 channels
}

// Runs one row through BlendRow16, entering the tile at column 0. The output starts filled with
// fill, so any sample the blend leaves alone shows up in the result. The tile width is its sample
// count divided by channels.
std::vector<uint16_t> Blend(int16_t mode, int32_t opacity, int32_t channels, const std::vector<uint16_t>& tile,
                            const std::vector<uint16_t>& input, uint16_t fill = 0) {
  std::vector<uint16_t> output(input.size(), fill);
  const int32_t pixels = static_cast<int32_t>(input.size()) / channels;
  BlendRow16({mode, opacity, channels}, {tile.data(), static_cast<int32_t>(tile.size()) / channels}, 0,
             input.data(), output.data(), pixels);
  return output;
}

constexpr int16_t kSeparableModes[] = {NumberOf(BlendMode::kNormal), NumberOf(BlendMode::kDarken),
                                       NumberOf(BlendMode::kLighten), NumberOf(BlendMode::kMultiply),
                                       NumberOf(BlendMode::kScreen)};
constexpr int16_t kColourModes[] = {NumberOf(BlendMode::kHue), NumberOf(BlendMode::kSaturation),
                                    NumberOf(BlendMode::kColor), NumberOf(BlendMode::kLuminosity)};

// Opacity above 100 acts as full opacity and below 0 as none: 150 gives 0 and -5 gives 32640.
TEST(Blend16Opacity, IsThe8BitTransparencyIn32768ths) {
  const int32_t cases[][2] = {{100, 0}, {99, 256}, {50, 16256}, {1, 32256}, {0, 32640}, {150, 0}, {-5, 32640}};
  for (const auto& c : cases) EXPECT_EQ(Transparency16OfOpacity(c[0]), c[1]) << "opacity " << c[0];
}

// Every pair of the dense sample, as gray and as the four channels of CMYK
// (which the separable modes treat alike).
TEST(Blend16Separable, MatchTheFormulasOverADenseSampleOfPairs) {
  // The tile row is the sample list itself and the input is constant. Each output sample is
  // therefore one (input, tile) pair. With four channels the 480 samples make 120 pixels, and
  // every channel is held to the same formula.
  const std::vector<uint16_t> samples = DenseSamples();
  for (int16_t mode : kSeparableModes) {
    for (int32_t opacity : {100, 99, 50, 1}) {
      for (int32_t channels : {1, 4}) {
        for (uint16_t input : samples) {
          const std::vector<uint16_t> output = Blend(mode, opacity, channels, samples,
                                                     std::vector<uint16_t>(samples.size(), input), 0);
          for (size_t k = 0; k < samples.size(); ++k)
            ASSERT_EQ(output[k], reference16::Separable(mode, opacity, input, samples[k]))
                << "mode " << mode << " opacity " << opacity << " input " << input << " tile " << samples[k];
        }
      }
    }
  }
}

// 20000 pairs of colours, with each channel drawn on its own from the dense samples. A fixed seed
// keeps the pairs the same between runs.
std::vector<std::pair<reference16::Colour, reference16::Colour>> ColourPairs() {
  const std::vector<uint16_t> samples = DenseSamples();
  std::mt19937 random(11);
  std::uniform_int_distribution<size_t> pick(0, samples.size() - 1);
  std::vector<std::pair<reference16::Colour, reference16::Colour>> pairs;
  for (int k = 0; k < 20000; ++k) {
    reference16::Colour image, tile;
    for (int c = 0; c < 3; ++c) image[c] = samples[pick(random)], tile[c] = samples[pick(random)];
    pairs.push_back({image, tile});
  }
  return pairs;
}

// Three- and four-channel pixels; the fourth channel keeps what the output
// row held, and in place the input's.
TEST(Blend16ColourModes, MatchTheColourModelOverADenseSample) {
  const auto pairs = ColourPairs();
  for (int32_t channels : {3, 4}) {
    std::vector<uint16_t> tile, input;
    for (const auto& pair : pairs) {
      for (int c = 0; c < channels; ++c) {
        // The fourth channels get distinct markers: 7 in the tile, 9 in the input and 11 as the
        // output fill. The check at the end can then tell which of them survived.
        tile.push_back(static_cast<uint16_t>(c < 3 ? pair.second[c] : 7));
        input.push_back(static_cast<uint16_t>(c < 3 ? pair.first[c] : 9));
      }
    }
    for (int16_t mode : kColourModes) {
      for (int32_t opacity : {100, 50, 1}) {
        const std::vector<uint16_t> output = Blend(mode, opacity, channels, tile, input, 11);
        std::vector<uint16_t> inPlace = input;
        // Blends the input into itself, using the input row as its own output.
        BlendRow16({mode, opacity, channels}, {tile.data(), static_cast<int32_t>(pairs.size())}, 0, inPlace.data(),
                   inPlace.data(), static_cast<int32_t>(pairs.size()));
        for (size_t x = 0; x < pairs.size(); ++x) {
          const reference16::Colour expected = reference16::ColourMode(mode, opacity, pairs[x].first, pairs[x].second);
          for (int c = 0; c < 3; ++c) {
            ASSERT_EQ(output[x * channels + c], expected[c])
                << "mode " << mode << " opacity " << opacity << " pixel " << x << " channel " << c;
            ASSERT_EQ(inPlace[x * channels + c], expected[c]) << "in place, pixel " << x;
          }
          if (channels == 4) {
            ASSERT_EQ(output[x * 4 + 3], 11);
            ASSERT_EQ(inPlace[x * 4 + 3], 9);
          }
        }
      }
    }
  }
}

// Gray pixels blend as colours of three equal channels.
TEST(Blend16ColourModes, TreatGrayAsThreeEqualChannels) {
  const std::vector<uint16_t> samples = DenseSamples();
  for (int16_t mode : kColourModes) {
    for (int32_t opacity : {100, 50}) {
      for (uint16_t input : samples) {
        const std::vector<uint16_t> output =
            Blend(mode, opacity, 1, samples, std::vector<uint16_t>(samples.size(), input));
        for (size_t k = 0; k < samples.size(); ++k) {
          const reference16::Colour expected =
              reference16::ColourMode(mode, opacity, {input, input, input}, {samples[k], samples[k], samples[k]});
          // A gray output sample must equal the first channel of the colour model's result on
          // equal channels.
          ASSERT_EQ(output[k], expected[0]) << "mode " << mode << " input " << input << " tile " << samples[k];
        }
      }
    }
  }
}

// The 8-bit blend of a row as a one-row tile.
std::vector<uint8_t> Blend8(int16_t mode, int32_t opacity, int16_t pixelMode, const std::vector<uint8_t>& tileBytes,
                            const std::vector<uint8_t>& input) {
  // Wraps the bytes in a one-row TileImage the width of the row. pixels points into the local copy
  // only while BlendRow runs and is cleared before returning.
  std::vector<uint8_t> pixels = tileBytes, output(input.size());
  TileImage tile;
  tile.pixelMode = pixelMode;
  tile.bytesPerPixel = BytesPerPixel(pixelMode);
  tile.width = static_cast<int32_t>(pixels.size()) / tile.bytesPerPixel;
  tile.height = 1;
  tile.rowBytes = static_cast<int32_t>(pixels.size());
  tile.destWidth = tile.width;
  tile.destHeight = 1;
  tile.SetBlend(static_cast<uint8_t>(opacity), static_cast<BlendMode>(mode));
  tile.pixels = pixels.data();
  BlendRow(&tile, input.data(), output.data(), 0, 0, pixelMode, pixelMode);
  tile.pixels = nullptr;
  return output;
}

// 8-bit pictures scaled to 16 bits blend, reduced back with rounding, within
// 1 of the 8-bit blend: every pair of bytes in gray (where the colour modes
// keep the input or take the tile), random colours for the separable modes.
// The colour model is left out in colour: its 8-bit truncations alone move
// results by several units.
TEST(Blend16, AgreesWithThe8BitModesOnScaledBytes) {
  std::vector<uint8_t> ramp(256);
  std::vector<uint16_t> ramp16(256);
  for (int v = 0; v < 256; ++v) ramp[v] = static_cast<uint8_t>(v), ramp16[v] = Up(v);
  for (int16_t mode = NumberOf(BlendMode::kNormal); mode <= NumberOf(BlendMode::kScreen); ++mode) {
    for (int32_t opacity : {100, 50}) {
      for (int input = 0; input < 256; ++input) {
        // The tile is the full byte ramp and the input is constant, so the loop over inputs covers
        // all 65536 byte pairs.
        const auto output8 = Blend8(mode, opacity, kPixelGray, ramp, std::vector<uint8_t>(256, static_cast<uint8_t>(input)));
        const auto output16 = Blend(mode, opacity, 1, ramp16, std::vector<uint16_t>(256, Up(input)));
        for (int tile = 0; tile < 256; ++tile)
          ASSERT_LE(std::abs(Down(output16[tile]) - output8[tile]), 1)
              << "mode " << mode << " opacity " << opacity << " input " << input << " tile " << tile;
      }
    }
  }
  std::mt19937 random(3);
  // 30000 random RGB pixels from a fixed seed, each scaled by Up for the 16-bit run.
  std::vector<uint8_t> tile8(3 * 30000), input8(tile8.size());
  for (uint8_t& v : tile8) v = static_cast<uint8_t>(random());
  for (uint8_t& v : input8) v = static_cast<uint8_t>(random());
  std::vector<uint16_t> tile16(tile8.size()), input16(tile8.size());
  for (size_t k = 0; k < tile8.size(); ++k) tile16[k] = Up(tile8[k]), input16[k] = Up(input8[k]);
  for (int16_t mode : kSeparableModes) {
    for (int32_t opacity : {100, 50}) {
      const auto output8 = Blend8(mode, opacity, kPixelThree, tile8, input8);
      const auto output16 = Blend(mode, opacity, 3, tile16, input16);
      for (size_t k = 0; k < output8.size(); ++k)
        ASSERT_LE(std::abs(Down(output16[k]) - output8[k]), 1)
            << "mode " << mode << " opacity " << opacity << " pixel " << k / 3 << " channel " << k % 3;
    }
  }
}

// A host's sample beyond white is read as white, never wrapped.
TEST(Blend16, TakesSamplesAboveWhiteAsWhite) {
  const std::vector<uint16_t> samples = DenseSamples();
  for (int16_t mode = NumberOf(BlendMode::kNormal); mode <= NumberOf(BlendMode::kScreen); ++mode) {
    for (int32_t opacity : {100, 50}) {
      if (mode == NumberOf(BlendMode::kNormal) && opacity == 100) continue;  // copies the tile as it is
      for (int32_t channels : {1, 3}) {
        // 65535 is far beyond white. The results must match those of an input or tile of exactly
        // 32768.
        const std::vector<uint16_t> high(samples.size(), 65535), white(samples.size(), 32768);
        EXPECT_EQ(Blend(mode, opacity, channels, samples, high), Blend(mode, opacity, channels, samples, white))
            << "input, mode " << mode << " opacity " << opacity << " channels " << channels;
        EXPECT_EQ(Blend(mode, opacity, channels, high, samples), Blend(mode, opacity, channels, white, samples))
            << "tile, mode " << mode << " opacity " << opacity << " channels " << channels;
      }
    }
  }
}

// The row walk starts at the entry column modulo the tile width and then wraps. Column 2 starts at
// the third pixel (30). Column -1 wraps to the same pixel. Column 7 gives 7 mod 3 = 1, so it
// starts at 20. The last channel of each pixel, 2 above the first, checks that every channel comes
// from the same tile pixel.
TEST(Blend16RowWalk, RepeatsTheTileRowFromTheEntryColumn) {
  const std::vector<uint16_t> tile = {10, 11, 12, 20, 21, 22, 30, 31, 32};  // three RGB pixels
  const std::vector<uint16_t> input(8 * 3, 500);
  struct Case {
    int32_t column;
    std::vector<uint16_t> firstSamples;  // channel 0 of each output pixel
  };
  const Case cases[] = {{0, {10, 20, 30, 10, 20, 30, 10, 20}},
                        {2, {30, 10, 20, 30, 10, 20, 30, 10}},
                        {-1, {30, 10, 20, 30, 10, 20, 30, 10}},
                        {7, {20, 30, 10, 20, 30, 10, 20, 30}}};
  for (const Case& c : cases) {
    std::vector<uint16_t> output(input.size());
    BlendRow16({NumberOf(BlendMode::kNormal), 100, 3}, {tile.data(), 3}, c.column, input.data(), output.data(), 8);
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(output[x * 3], c.firstSamples[x]) << "column " << c.column << " pixel " << x;
      EXPECT_EQ(output[x * 3 + 2], c.firstSamples[x] + 2) << "column " << c.column << " pixel " << x;
    }
  }
}

// Each case breaks one precondition of BlendRow16: the mode number is 0 or 10, the channel count
// is two, the tile is null or has zero width, or the input is null. Every output sample must keep
// its fill value of 7.
TEST(Blend16RowWalk, LeavesTheRowAloneWhenItCannotServeTheCall) {
  const std::vector<uint16_t> tile(12, 100), input(12, 200);
  struct Case {
    const char* what;
    Blend16 blend;
    TileRow16 row;
    const uint16_t* input;
  };
  const Case cases[] = {
      {"mode 0", {0, 100, 3}, {tile.data(), 4}, input.data()},
      {"mode 10", {10, 50, 3}, {tile.data(), 4}, input.data()},
      {"two channels", {NumberOf(BlendMode::kNormal), 100, 2}, {tile.data(), 4}, input.data()},
      {"no tile", {NumberOf(BlendMode::kNormal), 100, 3}, {nullptr, 4}, input.data()},
      {"empty tile", {NumberOf(BlendMode::kNormal), 100, 3}, {tile.data(), 0}, input.data()},
      {"no input", {NumberOf(BlendMode::kNormal), 100, 3}, {tile.data(), 4}, nullptr},
  };
  for (const Case& c : cases) {
    std::vector<uint16_t> output(12, 7);
    BlendRow16(c.blend, c.row, 0, c.input, output.data(), 4);
    EXPECT_EQ(output, std::vector<uint16_t>(12, 7)) << c.what;
  }
}

}  // namespace
}  // namespace quiltora
