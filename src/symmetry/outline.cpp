/*
 * Builds the closed vertex outline of a symmetry's source shape inside a clip rectangle, hit-tests
 * points against that outline, finds its bounds, and sizes the widest feather the shape allows.
 * BuildSelectionOutline clips the requested box and packs it into a Placement. BuildShape then
 * picks the vertices for each SourceShape, and Emit writes them with the first vertex repeated at
 * the end, plus a handle list ended by -1. HitTestSelection and SelectionBounds read that same
 * vertex array and count, where the count includes the closing vertex. FeatherPixelsFor takes a
 * percentage of the pixel limit that MaxFeather returns.
 */
#include "symmetry/outline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "common/fixed.h"
#include "common/geometry_constants.h"
#include "symmetry/catalogue.h"
#include "symmetry/shape_support.h"

namespace quiltora {

namespace {

// The clipped rectangle: its top-left and its last column and row offsets.
struct Placement {
  // lastColumn and lastRow are the clipped width and height minus one, never negative. clipBottom
  // is the clip's exclusive bottom, used to cap shapes whose height is derived from their width.
  int32_t left, top, lastColumn, lastRow, clipBottom;
};

// Writes the vertices, closes the outline and ends the handle list.
void Emit(std::initializer_list<IntPoint> points, std::initializer_list<int32_t> handleIndexes,
          IntPoint* vertices, int32_t* handles, int32_t* count) {
  int32_t n = 0;
  for (const IntPoint& point : points) vertices[n++] = point;
  // The first point is repeated to close the outline, so a four-corner shape gives count 5;
  // vertices needs room for one more than the points passed.
  vertices[n++] = *points.begin();
  int32_t h = 0;
  for (int32_t index : handleIndexes) handles[h++] = index;
  // The -1 sentinel ends the list that HitTestSelection walks, so handles needs one slot beyond
  // the indexes given.
  handles[h] = -1;
  *count = n;
}

// The height u the shape takes from the width reaches clip's bottom.
bool ReachesBottom(const Placement& p, int32_t height) { return p.top + height >= p.clipBottom; }

// Shapes whose height u follows from the width W are cut to limit when they would reach the clip
// bottom. The width v is then recomputed from the cut height so the proportions hold. The handle
// indexes point into the emitted vertices.
void BuildShape(SourceShape shape, const Placement& p, int32_t shear, IntPoint* vertices, int32_t* handles,
                int32_t* count) {
  const int32_t X = p.left;
  const int32_t Y = p.top;
  const int32_t W = p.lastColumn;
  const int32_t H = p.lastRow;
  // limit is the last row offset inside the clip: with clipBottom 100 and top 40, it is 59.
  const int32_t limit = p.clipBottom - Y - 1;
  using shape::Trunc;
  switch (shape) {
    case SourceShape::kParallelogram:
      // A positive shear shifts the bottom-left corner right and the top-right corner left; a
      // negative shear mirrors this, keeping corners between X and X + W while |shear| is at most
      // W.
      if (shear >= 0) {
        Emit({{X, Y}, {X + shear, Y + H}, {X + W, Y + H}, {X + W - shear, Y}}, {1, 3}, vertices,
             handles, count);
      } else {
        Emit({{X - shear, Y}, {X, Y + H}, {X + W + shear, Y + H}, {X + W, Y}}, {1, 3}, vertices,
             handles, count);
      }
      return;
    case SourceShape::kRectangle:
      Emit({{X, Y}, {X, Y + H}, {X + W, Y + H}, {X + W, Y}}, {2}, vertices, handles, count);
      return;
    case SourceShape::kHalfSquare:
    case SourceShape::kSquare: {
      // Example: with top 40, W 80 and clipBottom 100, 40 + 80 >= 100, so the side becomes limit,
      // 59, instead of 80.
      const int32_t u = ReachesBottom(p, W) ? limit : W;
      if (shape == SourceShape::kHalfSquare) {
        Emit({{X, Y}, {X, Y + u}, {X + u, Y + u}}, {2}, vertices, handles, count);
      } else {
        Emit({{X, Y}, {X, Y + u}, {X + u, Y + u}, {X + u, Y}}, {2}, vertices, handles, count);
      }
      return;
    }
    case SourceShape::kRhombus: {
      // Adding 0.5 before Trunc rounds a non-negative value to the nearest integer: W 100 gives
      // Trunc(57.73503 + 0.5) = 58.
      int32_t u = Trunc(W * 0.5773503 + 0.5);
      int32_t v = W;
      if (ReachesBottom(p, u)) {
        u = limit;
        v = Trunc(u / 0.5773503 + 0.5);
      }
      // b is two thirds of v, rounded. The bottom edge runs from b / 2 to v: v 100 gives b 67, so
      // the bottom spans 33..100 and the top spans 0..67.
      const int32_t b = Trunc(v * 2.0 / 3.0 + 0.5);
      Emit({{X, Y}, {X + b / 2, Y + u}, {X + v, Y + u}, {X + b, Y}}, {3}, vertices, handles, count);
      return;
    }
    case SourceShape::kTriangle: {
      // The apex sits at the middle of the bottom edge, at v / 2. When capped, the base v is
      // recovered by dividing the capped height by kHalfRootThree.
      int32_t u = Trunc(W * kHalfRootThree);
      int32_t v = W;
      if (ReachesBottom(p, u)) {
        u = limit;
        v = Trunc(u / kHalfRootThree);
      }
      Emit({{X, Y}, {X + v / 2, Y + u}, {X + v, Y}}, {2}, vertices, handles, count);
      return;
    }
    case SourceShape::kKite: {
      int32_t v = W;
      // The height is 4/3 of v times kHalfRootThree, and the capped branch inverts this with the
      // factor 0.75. The fourth vertex lies on the right at half height.
      int32_t u = Trunc(v * 4.0 / 3.0 * kHalfRootThree);
      if (ReachesBottom(p, u)) {
        u = limit;
        v = Trunc(u / kHalfRootThree * 0.75);
      }
      Emit({{X, Y}, {X, Y + u}, {X + (4 * v) / 6, Y + u}, {X + v, Y + u / 2}}, {3}, vertices,
           handles, count);
      return;
    }
    case SourceShape::kHalfTriangle: {
      int32_t u = Trunc(W * kRootThree);
      int32_t v = W;
      if (ReachesBottom(p, u)) {
        u = limit;
        v = Trunc(u / kRootThree);
      }
      Emit({{X, Y}, {X, Y + u}, {X + v, Y + u}}, {2}, vertices, handles, count);
      return;
    }
  }
}

// Even-odd rule: a horizontal ray to the right crosses the edges an odd number of times.
bool InsidePolygon(IntPoint point, const IntPoint* vertices, int32_t count) {
  bool inside = false;
  // There are count - 1 edges because the last vertex repeats the first.
  for (int32_t i = 0; i + 1 < count; ++i) {
    const IntPoint a = vertices[i];
    const IntPoint b = vertices[i + 1];
    // Skips edges that lie wholly above or below the ray, horizontal ones included, which keeps
    // b.y - a.y nonzero in the division below.
    if ((a.y > point.y) == (b.y > point.y)) continue;
    const double crossX =
        a.x + static_cast<double>(b.x - a.x) * (point.y - a.y) / static_cast<double>(b.y - a.y);
    if (point.x < crossX) inside = !inside;
  }
  return inside;
}

// Half the distance between the parallelogram's slanted edges, in 16.16 with
// the root taken in f64.
double ShearedHalfDistance(int32_t width, int32_t height, int32_t shear) {
  // slope is |shear| / height in 16.16, and 65536 is 1.0. The root is sqrt(1 + slope²), so width /
  // 2 divided by it is half the perpendicular gap between the slanted edges. Shear 0 gives root
  // 65536 and a result of width / 2.
  const int32_t slope = FixDiv(IntToFix(std::abs(shear)), IntToFix(height));
  const int32_t squared = WrapAdd(FixMul(slope, slope), 65536);
  const int32_t root = DoubleToFix(std::sqrt(squared / 65536.0));
  // A root below 1.0 returns 0 instead of being divided into.
  if (root < 65536) return 0.0;
  return FixToInt(FixMul(IntToFix(width / 2), FixDiv(65536, root)));
}

}  // namespace

int32_t BuildSelectionOutline(int32_t symmetry, int32_t x, int32_t y, int32_t width,
                              int32_t height, int32_t shear, IntPoint* vertices, int32_t* handles,
                              int32_t* count, const IntRect& clip) {
  const SymmetryInfo* info = FindSymmetryInfo(symmetry);
  // A symmetry number missing from the catalogue returns 0 and writes nothing; every other number
  // writes an outline and returns 1.
  if (info == nullptr) return 0;
  width = std::max(width, 10);
  height = std::max(height, 10);
  const int32_t left = std::max(x, clip.left);
  const int32_t top = std::max(y, clip.top);
  const int32_t right = std::min(x + width, clip.right);
  const int32_t bottom = std::min(y + height, clip.bottom);
  // A rectangle wholly outside the clip collapses to a point at its corner.
  const Placement placement{left, top, std::max(right - left - 1, 0),
                            std::max(bottom - top - 1, 0), clip.bottom};
  BuildShape(info->shape, placement, shear, vertices, handles, count);
  return 1;
}

int32_t HitTestSelection(IntPoint point, const IntPoint* vertices, const int32_t* handles,
                         int32_t count) {
  // Handles are tried before the interior, so a point near a handle reports that vertex index even
  // when it is also inside. Each handle answers the 8 × 8 square from v - 4 to v + 3.
  for (int32_t i = 0; i < kOutlineMaxVertices && handles[i] != -1; ++i) {
    const int32_t index = handles[i];
    // Indexes outside the emitted vertices are skipped rather than read.
    if (index < 0 || index >= count) continue;
    const IntPoint v = vertices[index];
    if (point.x >= v.x - 4 && point.x < v.x + 4 && point.y >= v.y - 4 && point.y < v.y + 4) {
      return index;
    }
  }
  return InsidePolygon(point, vertices, count) ? kHitInside : kHitNothing;
}

void SelectionBounds(const IntPoint* vertices, int32_t count, IntRect* out) {
  if (count <= 0) {
    *out = IntRect{0, 0, 0, 0};
    return;
  }
  IntRect bounds{vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y};
  for (int32_t i = 1; i < count; ++i) {
    bounds.left = std::min(bounds.left, vertices[i].x);
    bounds.top = std::min(bounds.top, vertices[i].y);
    bounds.right = std::max(bounds.right, vertices[i].x);
    bounds.bottom = std::max(bounds.bottom, vertices[i].y);
  }
  // Right and bottom become exclusive: vertices spanning x 10..20 give left 10 and right 21.
  bounds.right += 1;
  bounds.bottom += 1;
  *out = bounds;
}

double MaxFeather(int32_t symmetry, int32_t width, int32_t height, int32_t shear) {
  if (!TakesFeather(symmetry)) return 0.0;
  // Triangles and half triangles stay at 0, as do symmetries rejected by TakesFeather. fabs drops
  // the sign of a negative limit.
  double value = 0.0;
  switch (FindSymmetryInfo(symmetry)->shape) {
    case SourceShape::kParallelogram:
      // The smaller of half the height and half the gap between the slanted edges; a height of 0
      // leaves 0.
      if (height > 0) value = std::min(height / 2.0, ShearedHalfDistance(width, height, shear));
      break;
    case SourceShape::kHalfSquare: value = width * 0.2928932; break;
    case SourceShape::kRectangle: value = std::min(width, height) / 2.0 - 1.0; break;
    case SourceShape::kSquare: value = width / 2.0 - 1.0; break;
    case SourceShape::kRhombus:
      value = std::min(height / 2.0, height * kOneOverRootThree * kHalfRootThree) - 1.0;
      break;
    case SourceShape::kKite: {
      // side is 4/3 of the width in integers, and t = side × kHalfRootThree. Width 30 gives side
      // 40, t ≈ 34.64, r ≈ 12.68, q ≈ 21.96 and a value ≈ 11.68. A width of 0 makes side 0, and
      // the check avoids dividing 0 by 0.
      const int32_t side = (4 * width) / 3;
      if (side == 0) break;
      const double t = side * kHalfRootThree;
      const double r = side * t / (2 * t + side);
      const double q = 2 * r * t / side;
      value = t - q - 1.0;
      break;
    }
    case SourceShape::kTriangle:
    case SourceShape::kHalfTriangle: break;
  }
  return std::fabs(value);
}

int32_t FeatherPixelsFor(int32_t symmetry, int32_t percent, int32_t width, int32_t height,
                         int32_t shear) {
  const double largest = MaxFeather(symmetry, width, height, shear);
  // -1 means the shape allows essentially no feather. Otherwise the result is percent of the
  // limit, truncated: 50 % of 11.68 gives 5.
  if (largest < 0.00001) return -1;
  return shape::Trunc(percent * largest / 100.0);
}

}  // namespace quiltora
