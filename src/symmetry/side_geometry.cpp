/*
 * Maps a source shape to the side a frame allows and to the box that side fills. SideOfFrame
 * chains FrameSide, which takes the limiting dimension for each shape, with the shape's epsilon
 * and TruncNear, so a side a rounding step below a whole number becomes that number.
 */
#include "symmetry/side_geometry.h"

#include <algorithm>

#include "common/geometry_constants.h"
#include "symmetry/shape_support.h"

namespace quiltora {

using shape::Trunc;

ShapeBox SideShapeBox(SourceShape shape, int32_t side) {
  switch (shape) {
    // The triangle's height is trunc(side × kHalfRootThree) + 2, so side 100 gives trunc(86.6) + 2
    // = 88.
    case SourceShape::kTriangle: return ShapeBox{side, Trunc(side * kHalfRootThree) + 2};
    case SourceShape::kHalfTriangle: return ShapeBox{side, Trunc(side * kRootThree) + 1};
    case SourceShape::kRhombus: return ShapeBox{Trunc(side * kTwoOverRootThree * 3.0 / 2.0 - 0.5) + 1, side};
    case SourceShape::kKite: return ShapeBox{Trunc(side * 0.75), Trunc(side * kHalfRootThree - 0.5) + 1};
    default: return ShapeBox{side, side};
  }
}

double FrameSide(SourceShape shape, double frameWidth, double frameHeight) {
  switch (shape) {
    // Each case takes the smaller of the side the width permits and the side the height permits.
    case SourceShape::kTriangle: return std::min(frameWidth, frameHeight * kTwoOverRootThreeFull);
    case SourceShape::kHalfTriangle: return std::min(frameHeight * kOneOverRootThreeFull, frameWidth);
    case SourceShape::kRhombus: return std::min(frameHeight, frameWidth * kOneOverRootThreeFull);
    case SourceShape::kKite: return std::min(frameHeight * kTwoOverRootThree, frameWidth * 1.33333333);
    default: return std::min(frameHeight, frameWidth);
  }
}

double SideEpsilon(SourceShape shape) {
  switch (shape) {
    case SourceShape::kTriangle:
    case SourceShape::kKite: return kEpsilonWide;
    case SourceShape::kRhombus: return kEpsilonRhombus;
    default: return kEpsilon;
  }
}

int32_t SideOfFrame(SourceShape shape, double frameWidth, double frameHeight) {
  return shape::TruncNear(FrameSide(shape, frameWidth, frameHeight), SideEpsilon(shape));
}

}  // namespace quiltora
