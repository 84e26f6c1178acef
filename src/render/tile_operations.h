// The two operations each symmetry's tile is made with: the render layer
// knows every leaf by its number and hands its geometry to the builder and
// the feather of its lattice.
#pragma once

#include <cstdint>

#include "common/progress.h"
#include "render/build_rows.h"
#include "symmetry/tile_symmetry.h"

namespace quiltora {

// Builds the tile at buffers.tile from the source at buffers.source. 0 when
// the tile is built, 1 when progress stopped it, -108 when memory ran short.
int16_t BuildTile(TileSymmetry& symmetry, const TileBuffers& buffers, ProgressSink& progress);

// Blends the seams of the source into the work image at buffers.tile (its
// own row bytes and pixel mode). 0, or -108 when memory ran short (the work
// image then keeps its copy).
int16_t FeatherSource(TileSymmetry& symmetry, const TileBuffers& buffers);

}  // namespace quiltora
