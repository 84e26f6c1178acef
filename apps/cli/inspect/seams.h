// The seams of a picture laid edge to edge as one tile.
#pragma once

#include "picture.h"

namespace quiltora_inspect {

// The mean absolute difference per channel across the wrap-around (last
// column to first, or last row to first) against the same between the
// picture's own neighbouring pixels, as the feather's seam figures measure a jump.
struct EdgeSeam {
  double wrapStep = 0, innerStep = 0;
  double ratio = 1;  // wrapStep / innerStep; 1 where both are 0
};

struct Seams {
  EdgeSeam leftRight, topBottom;
};

Seams MeasureSeams(const quiltora_cli::Picture& picture);

// A wrap-around no steeper than this many times the inner step shows no seam.
inline constexpr double kSeamlessRatio = 1.5;

}  // namespace quiltora_inspect
