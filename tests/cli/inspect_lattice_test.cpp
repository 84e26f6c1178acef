// The repeat finder on pictures whose lattice is known: tiles laid with drops
// and bricks, a lattice turned to an odd angle with periods between pixels,
// and pictures that do not repeat at all.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "inspect/lattice.h"
#include "inspect/plane.h"
#include "picture.h"

namespace quiltora_test {
namespace {

using quiltora_cli::Picture;
using namespace quiltora_inspect;

constexpr double kPi = 3.14159265358979323846;

// A width x height picture whose pixel (x, y) takes its colour from f(x, y, c).
template <typename F>
Picture Make(int32_t width, int32_t height, F f) {
  Picture picture{width, height, 3, false, {}, 0, 0, {}};
  picture.pixels.resize(size_t(width) * height * 3);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int32_t c = 0; c < 3; ++c)
        picture.pixels[(size_t(y) * width + x) * 3 + c] = uint8_t(std::clamp(f(x, y, c), 0.0, 255.0));
  return picture;
}

// Grainy blobs, different everywhere inside one tile.
std::vector<double> TileTexture(int32_t width, int32_t height, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<double> texture(size_t(width) * height);
  std::uniform_real_distribution<double> phase(0, 2 * kPi);
  const double p1 = phase(random), p2 = phase(random), p3 = phase(random);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      texture[size_t(y) * width + x] = 128 + 50 * std::sin(0.21 * x + p1) * std::cos(0.17 * y + p2) +
                                       30 * std::sin(0.05 * (x + 2 * y) + p3) + double(random() % 41) - 20;
  return texture;
}

// The tile laid from the corner in columns each `drop` lower, or in rows each
// `brick` further right.
Picture Laid(int32_t tileWidth, int32_t tileHeight, int32_t drop, int32_t brick, int32_t width, int32_t height) {
  const std::vector<double> texture = TileTexture(tileWidth, tileHeight, 7);
  return Make(width, height, [&](int32_t x, int32_t y, int32_t c) {
    const int32_t column = x / tileWidth, row = y / tileHeight;
    const int32_t tx = ((x - row * brick) % tileWidth + tileWidth) % tileWidth;
    const int32_t ty = ((y - column * drop) % tileHeight + tileHeight) % tileHeight;
    return texture[size_t(ty) * tileWidth + size_t(tx)] + 10 * c;
  });
}

struct Found {
  Lattice lattice;
  TileCut tile;
};

Found Inspect(const Picture& picture) {
  const std::vector<Plane> pyramid = BuildPyramid(picture, 512);
  Found found{FindLattice(pyramid, picture), {}};
  found.tile = CutTile(found.lattice, pyramid, picture);
  return found;
}

TEST(InspectLattice, DropsAndBricksComeOutAsLaid) {
  struct Case {
    int32_t tileWidth, tileHeight, drop, brick;
    const char* words;
  } cases[] = {
      {90, 70, 0, 0, "repeats every 90 × 70 px"},
      {80, 120, 60, 0, "half drop: columns 80 px wide, each 60 px lower"},
      {120, 70, 0, 40, "third brick: rows 70 px high, each 40 px further right"},
      {150, 48, 0, 0, "repeats every 150 × 48 px"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    const Picture picture = Laid(c.tileWidth, c.tileHeight, c.drop, c.brick, 400, 330);
    const Found found = Inspect(picture);
    ASSERT_TRUE(found.tile.found);
    EXPECT_EQ(DescribeRepeat(found.lattice, found.tile), c.words);
    EXPECT_TRUE(found.tile.exact);
    EXPECT_EQ(found.tile.width * found.tile.height, c.tileWidth * c.tileHeight);
  }
}

// A sum of waves on a lattice turned by 23°, with periods of 61.3 and 47.7 px:
// the vectors come out to a tenth of a pixel, also when the picture is large
// enough to be searched on a reduced copy first.
TEST(InspectLattice, ATurnedLatticeBetweenPixelsIsFoundToATenthOfAPixel) {
  const double turn = 23 * kPi / 180;
  const Vec2 a{61.3 * std::cos(turn), -61.3 * std::sin(turn)};
  const Vec2 b{47.7 * std::cos(turn + kPi / 2) + 9.0 * std::cos(turn), -47.7 * std::sin(turn + kPi / 2) - 9.0 * std::sin(turn)};
  // The dual basis: waves k with k.a and k.b whole numbers repeat on the lattice.
  const double det = Cross(a, b);
  const Vec2 ka{b.y / det, -b.x / det}, kb{-a.y / det, a.x / det};
  const int waves[][2] = {{1, 0}, {0, 1}, {1, 1}, {2, -1}, {1, 3}, {3, 1}};
  for (int32_t side : {300, 1300}) {
    SCOPED_TRACE(side);
    const Picture picture = Make(side, side * 3 / 4, [&](int32_t x, int32_t y, int32_t c) {
      double v = 128;
      for (int i = 0; i < 6; ++i) {
        const Vec2 k = double(waves[i][0]) * ka + double(waves[i][1]) * kb;
        v += (30.0 - 3 * i) * std::cos(2 * kPi * (k.x * x + k.y * y) + i + c);
      }
      return v;
    });
    const Found found = Inspect(picture);
    ASSERT_EQ(found.lattice.kind, LatticeKind::kOblique);
    // The found basis spans the same cell and holds a and b as whole combinations.
    EXPECT_NEAR(std::abs(Cross(found.lattice.a, found.lattice.b)), std::abs(det), 0.01 * std::abs(det));
    for (Vec2 v : {a, b}) {
      const double fa = Cross(v, found.lattice.b) / Cross(found.lattice.a, found.lattice.b);
      const double fb = Cross(found.lattice.a, v) / Cross(found.lattice.a, found.lattice.b);
      const Vec2 back = std::round(fa) * found.lattice.a + std::round(fb) * found.lattice.b;
      EXPECT_LT(Length(back - v), 0.1) << back.x << "," << back.y << " for " << v.x << "," << v.y;
    }
    EXPECT_FALSE(found.tile.found);
  }
}

TEST(InspectLattice, NoiseAndAPhotographDoNotRepeat) {
  std::mt19937 random(11);
  const Picture noise = Make(700, 500, [&](int32_t, int32_t, int32_t) { return double(random() % 256); });
  EXPECT_EQ(Inspect(noise).lattice.kind, LatticeKind::kNone);
  Picture photo;
  std::string error;
  ASSERT_TRUE(quiltora_cli::LoadPicture(QUILTORA_SAMPLE_PICTURE, &photo, &error)) << error;
  const Found found = Inspect(photo);
  EXPECT_EQ(found.lattice.kind, LatticeKind::kNone);
  EXPECT_EQ(DescribeRepeat(found.lattice, found.tile), "no repeat");
}

}  // namespace
}  // namespace quiltora_test
