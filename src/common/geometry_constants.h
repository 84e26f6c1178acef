// √3 and its relatives, and the epsilons added before truncating, as the
// geometry of the symmetries uses them. Most of the √3 values are rounded to
// eight digits: every output depends on the exact double each one is, so
// they stay as they stand rather than being computed.
#pragma once

namespace quiltora {

constexpr double kRootThree = 1.7320508;         // √3
constexpr double kHalfRootThree = 0.8660254;     // √3 / 2
constexpr double kTwoOverRootThree = 1.1547005;  // 2 / √3
constexpr double kTwoOverRootThreeFull = 1.1547005383792524;
constexpr double kOneOverRootThree = 0.57735025;  // 1 / √3
constexpr double kOneOverRootThreeFull = 0.5773502691925848;
constexpr double kHalfOverRootThree = 0.28867515;  // 1 / (2 √3)

// Added before truncating geometry, so that values a rounding step below a
// whole number still give it.
constexpr double kEpsilon = 1e-7;         // rectangles, squares, half triangle, parallelogram
constexpr double kEpsilonWide = 0.001;    // equilateral triangle, kite
constexpr double kEpsilonRhombus = 0.01;  // rhombus

}  // namespace quiltora
