// How a source shape sized by its side takes that side from a frame, and the
// box a side fills: the rules the symmetry objects size themselves with,
// for the programs that plan a run (the command line's repeat sizes) too.
#pragma once

#include <cstdint>

#include "symmetry/catalogue.h"

namespace quiltora {

struct ShapeBox {
  int32_t width, height;
};

// The box a shape of side `side` fills; squares and half squares fill side
// × side (as does any shape not sized by its side).
ShapeBox SideShapeBox(SourceShape shape, int32_t side);

// The side before rounding that a frame frameWidth × frameHeight gives.
double FrameSide(SourceShape shape, double frameWidth, double frameHeight);

// What the shape adds before truncating its side.
double SideEpsilon(SourceShape shape);

// The side a frame gives: FrameSide, its epsilon added, truncated.
int32_t SideOfFrame(SourceShape shape, double frameWidth, double frameHeight);

}  // namespace quiltora
