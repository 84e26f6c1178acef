// BlendRow over a 4096-pixel row from a 256-pixel tile, every blend mode at
// full strength and at 50 %, gray and RGB, beside a memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "composite/blend.h"

namespace quiltora {
namespace {

// A row is sixteen tile widths long.
constexpr int32_t kRowPixels = 4096;
constexpr int32_t kTileSize = 256;

const char* const kModeNames[] = {"Normal",     "Darken", "Lighten",  "Hue",   "Saturation",
                                  "Color",      "Luminosity", "Multiply", "Screen"};

// Any byte value, row padding included, and fixed seeds repeat the data from run to run.
std::vector<uint8_t> RandomBytes(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(count);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

void BlendRowBenchmark(benchmark::State& state, int16_t pixelMode, int16_t blendMode, int32_t opacity) {
  const int32_t bytesPerPixel = BytesPerPixel(pixelMode);
  // Rounds a row's byte count up to a multiple of 4; with a width of 256 the product already is
  // one, so nothing is added.
  const int32_t rowBytes = (kTileSize * bytesPerPixel + 3) / 4 * 4;
  std::vector<uint8_t> tilePixels = RandomBytes(static_cast<size_t>(rowBytes) * kTileSize, 1);
  const std::vector<uint8_t> input = RandomBytes(static_cast<size_t>(kRowPixels) * bytesPerPixel, 2);
  std::vector<uint8_t> output(input.size());
  TileImage tile;
  tile.pixelMode = pixelMode;
  tile.bytesPerPixel = static_cast<int16_t>(bytesPerPixel);
  tile.width = kTileSize;
  tile.height = kTileSize;
  tile.rowBytes = rowBytes;
  tile.destWidth = kRowPixels;
  tile.destHeight = kRowPixels;
  // Opacity is 100 or 50, so it fits the byte that SetBlend takes.
  tile.SetBlend(static_cast<uint8_t>(opacity), blendMode);
  // The vector owns the storage, and tile.pixels only points into it.
  tile.pixels = tilePixels.data();
  int32_t row = 0;
  for (auto _ : state) {
    // Input and output share one pixel mode, and the argument before row steps by 37 modulo 256.
    BlendRow(&tile, input.data(), output.data(), (row * 37) % kTileSize, row, pixelMode, pixelMode);
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
    // Wraps at the tile height, so row stays within 0..255.
    row = (row + 1) % kTileSize;
  }
  // Drops the tile's pointer into tilePixels before the tile is destroyed, which happens before
  // the vector is destroyed.
  tile.pixels = nullptr;
  // One byte per sample here, so the count is the input size itself.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRowPixels);
}

void MemcpyBenchmark(benchmark::State& state, int32_t bytesPerPixel) {
  const std::vector<uint8_t> input = RandomBytes(static_cast<size_t>(kRowPixels) * bytesPerPixel, 2);
  std::vector<uint8_t> output(input.size());
  for (auto _ : state) {
    std::memcpy(output.data(), input.data(), input.size());
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRowPixels);
}

// Two layouts × (1 memcpy + 9 modes × 2 opacities) registers 38 benchmarks at static
// initialisation.
const bool kRegistered = [] {
  for (int16_t pixelMode : {kPixelGray, kPixelThree}) {
    const std::string layout = pixelMode == kPixelGray ? "Gray" : "RGB";
    benchmark::RegisterBenchmark(("Memcpy/" + layout).c_str(), MemcpyBenchmark, BytesPerPixel(pixelMode));
    // kModeNames is indexed by blendMode - 1, so this expects NumberOf(BlendMode::kNormal) to be 1
    // and the nine modes to be numbered in the same order as the names.
    for (int16_t blendMode = NumberOf(BlendMode::kNormal); blendMode <= NumberOf(BlendMode::kScreen); ++blendMode) {
      for (int32_t opacity : {100, 50}) {
        const std::string name =
            "BlendRow/" + layout + "/" + kModeNames[blendMode - 1] + "/" + std::to_string(opacity);
        benchmark::RegisterBenchmark(name.c_str(), BlendRowBenchmark, pixelMode, blendMode, opacity);
      }
    }
  }
  return true;
}();

}  // namespace
}  // namespace quiltora
