// Tiles of the five hexagonal symmetries (13 to 17): the worked examples and
// the laws of their groups on the repeated tile.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "render/tile_test_support.h"
#include "symmetry/shapes.h"
#include "symmetry/test_symmetry.h"
#include "symmetry/tile_symmetry.h"

namespace quiltora::test {
namespace {

class HexagonalTiles : public ::testing::Test {
 protected:
  void TearDown() override { DestroySymmetry(); }
};

TEST_F(HexagonalTiles, WindingWaysOfSide99MirrorsItsLeftHalfTopToBottom) {
  // The object keeps side 99 after its tile size was computed from 100.
  const Geometry geometry{14, 99, 0, 0};
  int32_t sw = 0, sh = 0;
  SourceSizeFor(geometry, &sw, &sh);
  const BuiltTile built = BuildWith(geometry, NoisePicture(sw, sh, 3, 3), 3, 0);
  ASSERT_EQ(built.tile.width, 296);
  ASSERT_EQ(built.tile.height, 172);
  for (int32_t k = 0; k < 86; ++k) {
    EXPECT_EQ(std::memcmp(built.tile.At(86 + k, 0), built.tile.At(85 - k, 0), 148 * 3), 0) << k;
  }
}

TEST_F(HexagonalTiles, TurnstileBlendsItsFirstPixelAndWritesItToEightPlaces) {
  const Geometry geometry{17, 40, 0, 0};
  int32_t sw = 0, sh = 0;
  SourceSizeFor(geometry, &sw, &sh);
  Picture source(sw, sh, 1, 0);
  *source.At(0, 0) = 10;
  *source.At(0, 1) = 200;
  *source.At(1, 0) = 60;
  *source.At(1, 1) = 240;
  const BuiltTile built = BuildWith(geometry, source, 1, 0);
  ASSERT_EQ(built.tile.width, 240);
  ASSERT_EQ(built.tile.height, 138);
  // Block pixel (0, 0) lies in the reflected region, sampled at (0.183, 0.683).
  const double fx = 11994 / 65536.0, fy = 44762 / 65536.0;
  const double top = 10 + fx * (200 - 10), bottom = 60 + fx * (240 - 60);
  const double expected = top + fy * (bottom - top);
  const uint8_t value = *built.tile.At(0, 0);
  EXPECT_NEAR(value, expected, 1.0);
  const int32_t places[8][2] = {{137, 239}, {69, 120}, {69, 119}, {137, 0},
                                {0, 239},   {68, 120}, {68, 119}, {0, 0}};
  for (const auto& place : places) {
    EXPECT_EQ(*built.tile.At(place[0], place[1]), value) << place[0] << "," << place[1];
  }
}

TEST_F(HexagonalTiles, KiteMembersBuildAnOddSideAsTheEvenOneBelow) {
  for (int16_t number : {15, 16}) {
    const Geometry odd{number, 41, 0, 0}, even{number, 40, 0, 0};
    int32_t sw = 0, sh = 0;
    SourceSizeFor(odd, &sw, &sh);
    const Picture source = NoisePicture(sw, sh, 3, 11);
    const BuiltTile evenTile = BuildWith(even, source, 3, 0);
    const BuiltTile oddTile = BuildWith(odd, source, 3, 0);
    EXPECT_EQ(dynamic_cast<KiteSource*>(TestSymmetry().get())->side, 40);
    ASSERT_EQ(oddTile.tile.width, 120);
    ASSERT_EQ(oddTile.tile.height, 70);
    EXPECT_EQ(oddTile.tile.pixels, evenTile.tile.pixels) << number;
  }
}

// ---- Group laws -----------------------------------------------------------

// An isometry of the tile plane in pixel-index coordinates (x = column,
// y = row): p -> L p + t.
struct Isometry {
  double l00, l01, l10, l11, tx, ty;
};

constexpr double kC = 0.8660254;
constexpr double kPi = 3.14159265358979323846;

// The inverse of a region's map, source = L (p + shift) + t with shift 0 for
// maps taken at pixel indices and 0.5 for maps taken at pixel centres: the
// symmetry that carries a directly copied pixel onto the pixel of that region
// showing the same source point.
Isometry InverseOfMap(double a, double b, double c, double d, double e, double f, double shift) {
  // L is orthogonal: its inverse is its transpose.
  return Isometry{a, c, b, d, -(a * e + c * f) - shift, -(b * e + d * f) - shift};
}

double Periodic(const Picture& tile, int32_t row, int32_t column) {
  row = ((row % tile.height) + tile.height) % tile.height;
  column = ((column % tile.width) + tile.width) % tile.width;
  return *tile.At(row, column);
}

// Bilinear value of the repeated tile at (x, y).
double PlaneValue(const Picture& tile, double x, double y) {
  const int32_t x0 = static_cast<int32_t>(std::floor(x)), y0 = static_cast<int32_t>(std::floor(y));
  const double fx = x - x0, fy = y - y0;
  const double v00 = Periodic(tile, y0, x0), v10 = Periodic(tile, y0, x0 + 1);
  const double v01 = Periodic(tile, y0 + 1, x0), v11 = Periodic(tile, y0 + 1, x0 + 1);
  return (v00 * (1 - fx) + v10 * fx) * (1 - fy) + (v01 * (1 - fx) + v11 * fx) * fy;
}

// The largest step between neighbouring pixels of the repeated tile in the
// window of columns x0..x1 and rows y0..y1.
double LargestStep(const Picture& tile, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  double largest = 0;
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      const double v = Periodic(tile, y, x);
      largest = std::max({largest, std::fabs(v - Periodic(tile, y, x + 1)),
                          std::fabs(v - Periodic(tile, y + 1, x))});
    }
  }
  return largest;
}

struct HexLaw {
  std::string name;
  Geometry geometry;
  std::vector<Isometry> symmetries;
  bool seamless;  // groups generated by reflections alone have no seams
};

// A smooth source of two waves; its value changes by at most kSlope levels
// per pixel in any direction.
double Wave(double x, double y) {
  return 128 + 40 * std::sin(2 * kPi * x / 45 + 0.4) + 40 * std::sin(2 * kPi * y / 38 + 1.3);
}

const double kSlope = 40 * 2 * kPi * std::sqrt(1.0 / (45 * 45) + 1.0 / (38 * 38));

// The repeated tile must show the same value at p and at g(p) for every
// symmetry g, to within the distance the documented maps allow: each map is
// offset by about 0.7 pixel against the whole-pixel copies (its corner sits
// half a pixel from theirs), a pixel and its image can both lie in mapped
// regions (twice that), and span borders round to whole pixels (0.5): 2
// pixels, times kSlope (8.65), plus 2 levels of rounding ≈ 19. Misplaced
// copies are still caught by the mean: displacements must average below
// 0.6 pixel. The groups with rotations (p3, p31m, p6) have seams where
// unrelated source edges meet; pixels next to a step steeper than the source
// allows are left out there, at most 30 % (at the smallest sides).
void ExpectHexLaw(const HexLaw& law, int onlySymmetry = -1) {
  int32_t sw = 0, sh = 0;
  SourceSizeFor(law.geometry, &sw, &sh);
  const BuiltTile built = BuildWith(law.geometry, SmoothPicture(sw, sh, Wave), 1, 0);
  const Picture& tile = built.tile;
  const double tolerance = 2 * kSlope + 2;
  const double seamStep = kSlope + 2;
  for (size_t s = 0; s < law.symmetries.size(); ++s) {
    if (onlySymmetry >= 0 && static_cast<size_t>(onlySymmetry) != s) continue;
    const Isometry& g = law.symmetries[s];
    int64_t checked = 0, skipped = 0;
    double worst = 0, total = 0;
    for (int32_t r = 0; r < tile.height; ++r) {
      for (int32_t c = 0; c < tile.width; ++c) {
        const double x = g.l00 * c + g.l01 * r + g.tx, y = g.l10 * c + g.l11 * r + g.ty;
        if (!law.seamless) {
          const int32_t xi = static_cast<int32_t>(std::floor(x));
          const int32_t yi = static_cast<int32_t>(std::floor(y));
          if (LargestStep(tile, c - 1, r - 1, c, r) > seamStep ||
              LargestStep(tile, xi - 1, yi - 1, xi + 1, yi + 1) > seamStep) {
            ++skipped;
            continue;
          }
        }
        const double difference = std::fabs(PlaneValue(tile, x, y) - *tile.At(r, c));
        ++checked;
        total += difference;
        worst = std::max(worst, difference);
      }
    }
    EXPECT_LE(worst, tolerance) << law.name << " " << law.geometry.size << " symmetry " << s;
    EXPECT_LE(total / checked, 0.6 * kSlope) << law.name << " symmetry " << s;
    EXPECT_LE(skipped, (checked + skipped) * 30 / 100) << law.name << " symmetry " << s;
  }
}

std::vector<HexLaw> HexLaws(int32_t side) {
  const double n = side;
  std::vector<HexLaw> laws;
  {  // p3: three turns by 120 degrees, and the block's translated copy.
    const int32_t w = static_cast<int32_t>(1.1547005 * n * 3 * 0.5 - 0.5);
    const double bw = w + 1;
    laws.push_back({"StormAtSea", {13, side, 0, 0},
                    {InverseOfMap(-0.5, -kC, kC, -0.5, kC * 2 * n - 0.6830127, 0.1830127 + n, 0),
                     InverseOfMap(-0.5, -kC, kC, -0.5, -0.6830127 + kC * n + 0.5 * bw,
                                  0.1830127 - kC * bw + 0.5 * n, 0),
                     InverseOfMap(-0.5, kC, -kC, -0.5, -kC * n + 0.1830127 + 0.5 * 1.7320508 * n,
                                  -0.6830127 + 0.5 * n + kC * 1.7320508 * n, 0),
                     Isometry{1, 0, 0, 1, bw, n}},
                    false});
  }
  {  // p3m1: reflections in the triangle's edges.
    const int32_t n2 = side - 1;  // the side the tile size left
    const double m = n2;
    const int32_t h = static_cast<int32_t>(kC * m - 0.5);
    laws.push_back({"WindingWays", {14, n2, 0, 0},
                    {InverseOfMap(-0.5, kC, kC, 0.5, 11805 / 65536.0, 43738 / 65536.0, 0),
                     InverseOfMap(-0.5, -kC, -kC, 0.5, 1.5 * m - 0.6830127, kC * m - 0.1830127, 0),
                     InverseOfMap(-0.5, -kC, kC, -0.5, 1.5 * m - 0.6830127, -kC * m + 0.1830127, 0),
                     Isometry{1, 0, 0, -1, 0, 2.0 * h + 1}},
                    true});
  }
  const int32_t even = side - (side & 1);
  const double e = even;
  const int32_t h = static_cast<int32_t>(kC * e - 0.5);
  const double d = h + 1, bw = 3 * even / 2;
  laws.push_back({"MonkeyWrench", {15, even, 0, 0},
                  {InverseOfMap(0.5, kC, kC, -0.5, 0, 0, 0.5),
                   InverseOfMap(0.5, -kC, -kC, -0.5, kC * d - 0.5 * bw, 0.5 * d + kC * bw, 0.5),
                   InverseOfMap(-0.5, kC, -kC, -0.5, -kC * d + 0.5 * bw, 0.5 * d + kC * bw, 0.5),
                   Isometry{-1, 0, 0, 1, 3 * e - 1, 0}},
                  false});
  laws.push_back({"Whirlpool", {16, even, 0, 0},
                  {InverseOfMap(0.5, -kC, kC, 0.5, 0, 0, 0.5),
                   InverseOfMap(-1, 0, 0, -1, bw, d, 0.5),
                   InverseOfMap(-0.5, kC, -kC, -0.5, 0.5 * bw - kC * d, kC * bw + 0.5 * d, 0.5),
                   InverseOfMap(-0.5, -kC, kC, -0.5, kC * 2 * d, d, 0.5),
                   Isometry{1, 0, 0, 1, bw, d}},
                  false});
  {  // p6m: the hypotenuse's reflection, turns by 60 and 120 degrees.
    const int32_t v = static_cast<int32_t>(1.7320508 * e - 0.5);
    laws.push_back({"Turnstile", {17, even, 0, 0},
                    {InverseOfMap(-0.5, kC, kC, 0.5, 0.1830127, 0.6830127, 0),
                     InverseOfMap(0.5, -kC, kC, 0.5, -0.1830127, 0.6830127, 0),
                     InverseOfMap(-0.5, kC, -kC, -0.5, 0.1830127, 3.4641016 * e - 0.6830127, 0),
                     Isometry{-1, 0, 0, 1, 6 * e - 1, 0},
                     Isometry{1, 0, 0, -1, 0, 2.0 * v + 1}},
                    true});
  }
  return laws;
}

TEST_F(HexagonalTiles, RepeatedTilesKeepTheirTurnsAndMirrors) {
  for (int32_t side : {40, 57, 90}) {
    for (const HexLaw& law : HexLaws(side)) ExpectHexLaw(law);
  }
}

// Long spans: the step per pixel is a whole-precision quotient, so the last
// pixel of a span of several hundred lands where the map puts it. A large
// Whirlpool tile keeps its 180-degree turn to within the same tolerance.
TEST_F(HexagonalTiles, LargeWhirlpoolKeepsItsTurnAlongLongSpans) {
  ExpectHexLaw(HexLaws(700)[3], 1);
}


// The kite members take a sample's fraction after clamping, which leaves it
// negative for positions just left of column 0 (or above row 0). A blend
// never reaches past the pixels it starts from: with column 0 black and
// everything else at 100, no tile pixel may come out brighter than 100 (an
// extrapolated blend would wrap to nearly 255).
TEST_F(HexagonalTiles, KiteSamplesLeftOfTheFirstColumnStayInsideTheSourceRange) {
  for (int16_t number : {15, 16}) {
    for (int32_t side = 12; side <= 120; side += 2) {
      const Geometry geometry{number, side, 0, 0};
      int32_t sw = 0, sh = 0;
      SourceSizeFor(geometry, &sw, &sh);
      Picture source(sw, sh, 1, 100);
      for (int32_t r = 0; r < sh; ++r) *source.At(r, 0) = 0;
      for (int32_t c = 0; c < sw; ++c) *source.At(0, c) = 0;
      const BuiltTile built = BuildWith(geometry, source, 1, 0);
      uint8_t brightest = 0;
      for (uint8_t value : built.tile.pixels) brightest = std::max(brightest, value);
      EXPECT_LE(brightest, 100) << number << " side " << side;
    }
  }
}

}  // namespace
}  // namespace quiltora::test
