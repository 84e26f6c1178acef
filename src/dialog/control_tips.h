// What each control of the three dialogs says when the pointer rests on it:
// its name and its current value ("Mode: Multiply", "Feather: 40 %"), so
// that a user sees what the pennants and pictures hold without opening them.
#pragma once

#include <cstdint>
#include <string>

#include "abi/parameter_block.h"

namespace quiltora {

// The values a tip of the main dialog reads besides the settings record:
// the selection in source pixels, the pattern offset and the run's tile.
struct TipValues {
  IntRect selection{};
  IntPoint patternOffset{};
  int32_t tileWidth = 0;
  int32_t tileHeight = 0;
};

// The tip of a main-dialog control by its id; empty for an id without one.
std::string MainControlTip(int32_t controlId, const ParameterBlock& block, const TipValues& values);

// A symmetry by its quilt block and plane group: "Pinwheel (p4)"; empty outside 1..17.
std::string SymmetryTip(int32_t symmetry);

// Select an Area's pane: the area's size and place in the picture's pixels.
std::string AreaTip(const IntRect& area);

}  // namespace quiltora
