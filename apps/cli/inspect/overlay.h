// The lattice cell and the symmetry elements drawn over the picture: mirror
// lines solid, glide lines dashed, rotation centres as small polygons (2: a
// lens, 3: a triangle, 4: a square, 6: a hexagon).
#pragma once

#include "inspect/group.h"
#include "inspect/lattice.h"
#include "picture.h"

namespace quiltora_inspect {

// An RGB copy of the picture with the drawing over it.
quiltora_cli::Picture DrawOverlay(const quiltora_cli::Picture& picture, const Lattice& lattice, const Group& group);

}  // namespace quiltora_inspect
