// BlendRow16 over a 4096-pixel row from a 256-pixel tile row, every blend mode
// at full strength and at 50 %, Gray16, RGB48 and CMYK64, beside a memcpy of
// the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "composite/blend16.h"

namespace quiltora {
namespace {

// A row is 16 tile widths long: 4096 / 256.
constexpr int32_t kRowPixels = 4096;
constexpr int32_t kTileWidth = 256;

// Indexed by blendMode - 1, so entry 0 names mode 1 and entry 8 names mode 9.
const char* const kModeNames[] = {"Normal", "Darken",     "Lighten",  "Hue",   "Saturation",
                                  "Color",  "Luminosity", "Multiply", "Screen"};

std::vector<uint16_t> RandomSamples(size_t count, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<uint16_t> samples(count);
  // Values run from 0 to 32768 inclusive, and the fixed seed gives every run the same data.
  for (uint16_t& s : samples) s = static_cast<uint16_t>(random() % 32769);
  return samples;
}

void BlendRow16Benchmark(benchmark::State& state, int32_t channels, int32_t blendMode, int32_t opacity) {
  // Tile and input are built once, outside the timed loop, from different seeds so that they
  // differ.
  const std::vector<uint16_t> tile = RandomSamples(static_cast<size_t>(kTileWidth) * channels, 1);
  const std::vector<uint16_t> input = RandomSamples(static_cast<size_t>(kRowPixels) * channels, 2);
  std::vector<uint16_t> output(input.size());
  const Blend16 blend{blendMode, opacity, channels};
  int32_t row = 0;
  for (auto _ : state) {
    // The argument after the tile steps by 37 modulo 256 each iteration: 0, 37, 74, …, and row 7
    // gives 259 % 256 = 3.
    BlendRow16(blend, {tile.data(), kTileWidth}, (row * 37) % kTileWidth, input.data(), output.data(), kRowPixels);
    // These two calls keep the compiler from discarding the blended row as unused.
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
    ++row;
  }
  // Each sample is two bytes, so an RGB48 row counts 4096 × 3 × 2 = 24576 bytes per iteration.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size() * 2));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRowPixels);
}

// Baseline that copies the same number of bytes that one BlendRow16 call reads from input.
void Memcpy16Benchmark(benchmark::State& state, int32_t channels) {
  const std::vector<uint16_t> input = RandomSamples(static_cast<size_t>(kRowPixels) * channels, 2);
  std::vector<uint16_t> output(input.size());
  for (auto _ : state) {
    std::memcpy(output.data(), input.data(), input.size() * 2);
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size() * 2));
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRowPixels);
}

// Registers at static initialisation: three layouts, each with one memcpy and 9 modes × 2
// opacities, 57 benchmarks in all.
const bool kRegistered = [] {
  const std::pair<int32_t, const char*> layouts[] = {{1, "Gray16"}, {3, "RGB48"}, {4, "CMYK64"}};
  for (const auto& [channels, layout] : layouts) {
    benchmark::RegisterBenchmark((std::string("Memcpy/") + layout).c_str(), Memcpy16Benchmark, channels);
    for (int32_t blendMode = 1; blendMode <= 9; ++blendMode) {
      for (int32_t opacity : {100, 50}) {
        const std::string name = std::string("BlendRow16/") + layout + "/" + kModeNames[blendMode - 1] + "/" +
                                 std::to_string(opacity);
        benchmark::RegisterBenchmark(name.c_str(), BlendRow16Benchmark, channels, blendMode, opacity);
      }
    }
  }
  return true;
}();

}  // namespace
}  // namespace quiltora
