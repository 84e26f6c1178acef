// BuildTile of every symmetry at sides 64, 512 and 2000 on RGB pixels, in tile
// pixels per second, beside a memcpy of the same tile bytes timed in the same
// run. memcpy_ratio is the builder's time over the memcpy's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "render/tile_operations.h"
#include "symmetry/leaves.h"

namespace quiltora {
namespace {

// Sets the geometry a run would leave: side (or width = height = side, the
// parallelogram sheared by a quarter of it) and the tile size of its rule.
// The object the last Prepare made.
std::unique_ptr<TileSymmetry>& Prepared() {
  // A function-local static, so the object outlives each Prepare call and the raw pointer Prepare
  // returns stays valid until BM_BuildTile resets it; a new Prepare destroys the previous object.
  static std::unique_ptr<TileSymmetry> object;
  return object;
}

// Chooses the geometry by the concrete type behind MakeSymmetry(number), tried with dynamic_cast,
// and by number. w and h start at side + 2 and are changed only where a branch needs another
// source size; they are returned both in the object and through the out parameters, which size the
// source buffer.
TileSymmetry* Prepare(int16_t number, int32_t side, int32_t* sourceWidth, int32_t* sourceHeight) {
  Prepared() = MakeSymmetry(number);
  TileSymmetry* s = Prepared().get();
  int32_t w = side + 2, h = side + 2;
  if (auto* p = dynamic_cast<ParallelogramSource*>(s)) {
    p->width = side;
    p->height = side;
    // A quarter of the side: side 64 gives a shear of 16 and a source 64 + 16 = 80 pixels wide.
    p->shear = side / 4;
    s->tileWidth = side;
    s->tileHeight = side;
    w = side + side / 4;
  } else if (auto* r = dynamic_cast<RectangleSource*>(s)) {
    r->width = side;
    r->height = side;
    // Number 12 gets a tile four sides wide and other numbers reaching here two; numbers 6 and 7
    // also double its height.
    s->tileWidth = (number == 12 ? 4 : 2) * side;
    s->tileHeight = (number == 6 || number == 7 ? 2 : 1) * side;
  } else if (number == 2) {
    dynamic_cast<HalfSquareSource*>(s)->side = side;
    s->tileWidth = s->tileHeight = side;
  } else if (number <= 11) {
    if (auto* q = dynamic_cast<SquareSource*>(s)) q->side = side;
    if (auto* hs = dynamic_cast<HalfSquareSource*>(s)) hs->side = side;
    s->tileWidth = s->tileHeight = 2 * side;
  } else {
    // √3 / 2 of the side, less 0.5, truncated, plus 1: side 64 gives int(55.43 - 0.5) + 1 = 55
    // rows.
    const int32_t hexRows = static_cast<int32_t>(0.8660254 * side - 0.5) + 1;
    if (number == 13) {
      dynamic_cast<RhombusSource*>(s)->side = side;
      // 2 / √3 times one and a half sides, rounded the same way and doubled: side 64 gives 2 ×
      // (int(110.85 - 0.5) + 1) = 222, and a source 222 / 2 + 1 = 112 wide.
      s->tileWidth = 2 * (static_cast<int32_t>(side * 1.1547005 * 3.0 / 2.0 - 0.5) + 1);
      s->tileHeight = 2 * side;
      w = s->tileWidth / 2 + 1;
    } else if (number == 14) {
      dynamic_cast<TriangleSource*>(s)->side = side;
      s->tileWidth = 2 * (3 * side / 2);
      s->tileHeight = 2 * hexRows;
      w = 3 * side / 2 + 1;
    } else if (number == 17) {
      dynamic_cast<HalfTriangleSource*>(s)->side = side;
      s->tileWidth = 6 * side;
      // √3 sides, rounded as above and doubled: side 64 gives 222, and a source 222 / 2 + 2 = 113
      // high.
      s->tileHeight = 2 * (static_cast<int32_t>(1.7320508 * side - 0.5) + 1);
      h = s->tileHeight / 2 + 2;
    } else {
      dynamic_cast<KiteSource*>(s)->side = side;
      s->tileWidth = 3 * side;
      s->tileHeight = 2 * hexRows;
      w = 3 * side / 2 + 1;
    }
  }
  s->x = 0;
  s->y = 0;
  s->sourceWidth = w;
  s->sourceHeight = h;
  s->destHeight = 0;
  s->ResetEdgeMins();
  *sourceWidth = w;
  *sourceHeight = h;
  return s;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Keeps the best of five copies, as the builder loop keeps its fastest iteration, so both sides of
// memcpy_ratio are best cases.
double MemcpySeconds(std::vector<uint8_t>& to, const std::vector<uint8_t>& from) {
  double best = 1e30;
  for (int k = 0; k < 5; ++k) {
    const auto start = std::chrono::steady_clock::now();
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::ClobberMemory();
    best = std::min(best, SecondsSince(start));
  }
  return best;
}

void BM_BuildTile(benchmark::State& state) {
  const int16_t number = static_cast<int16_t>(state.range(0));
  const int32_t side = static_cast<int32_t>(state.range(1));
  int32_t sw = 0, sh = 0;
  TileSymmetry* symmetry = Prepare(number, side, &sw, &sh);
  // Rows padded to a multiple of four bytes: 113 pixels give 339 bytes, rounded up to 340.
  const int32_t sourceRowBytes = (sw * 3 + 3) / 4 * 4;
  std::vector<uint8_t> source(static_cast<size_t>(sourceRowBytes) * sh);
  for (size_t k = 0; k < source.size(); ++k) source[k] = static_cast<uint8_t>(k * 37 + (k >> 9));
  const int32_t tileWidth = symmetry->tileWidth, tileHeight = symmetry->tileHeight;
  const int32_t tileRowBytes = (tileWidth * 3 + 3) / 4 * 4;
  std::vector<uint8_t> tile(static_cast<size_t>(tileRowBytes) * tileHeight, 1);
  std::vector<uint8_t> copy(tile.size(), 2);
  // Timed once, before the loop, on exactly as many bytes as the builder writes into the tile.
  const double memcpySeconds = MemcpySeconds(copy, tile);

  double builderSeconds = 1e30;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(BuildTile(
        *symmetry, TileBuffers{source.data(), sourceRowBytes, 3, tile.data(), tileRowBytes, 3}, SilentProgress()));
    benchmark::ClobberMemory();
    // The fastest iteration, not the sum, feeds the counters below.
    builderSeconds = std::min(builderSeconds, SecondsSince(start));
  }
  const double pixels = static_cast<double>(tileWidth) * tileHeight;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pixels));
  state.counters["tile_px_per_s"] = pixels / builderSeconds;
  state.counters["memcpy_px_per_s"] = pixels / memcpySeconds;
  state.counters["memcpy_ratio"] = builderSeconds / memcpySeconds;
  // Destroys the object at the end of each run, so none outlives its benchmark.
  Prepared().reset();
}

// 17 numbers × 3 sides register 51 runs.
void Members(benchmark::internal::Benchmark* bench) {
  for (int number = 1; number <= 17; ++number) {
    for (int side : {64, 512, 2000}) bench->Args({number, side});
  }
}

BENCHMARK(BM_BuildTile)->Apply(Members)->Unit(benchmark::kMillisecond)->MinTime(0.3);

}  // namespace
}  // namespace quiltora
