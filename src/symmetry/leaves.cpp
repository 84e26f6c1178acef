#include "symmetry/leaves.h"

#include "symmetry/shape_support.h"

namespace quiltora {

// Tiles of one source width across: cm.
void CrabClaws::ComputeTileSize() { shape::SetTileSize(this, TileSizeOf(TileRule::kSide, 0, 0, side)); }

// Two source widths across, one height down: pm, p2, pg.
void Wings::ComputeTileSize() { shape::SetTileSize(this, TileSizeOf(TileRule::kTwoWide, width, height, 0)); }

void HitherAndYon::ComputeTileSize() { shape::SetTileSize(this, TileSizeOf(TileRule::kTwoWide, width, height, 0)); }

void CardTricks::ComputeTileSize() { shape::SetTileSize(this, TileSizeOf(TileRule::kTwoWide, width, height, 0)); }

// Four source widths across: pmg.
void Lightning::ComputeTileSize() { shape::SetTileSize(this, TileSizeOf(TileRule::kFourWide, width, height, 0)); }

void PricklyPear::SetFeatherPercent(int32_t) { featherPixels = 0; }
void Sunflower::SetFeatherPercent(int32_t) { featherPixels = 0; }
void WindingWays::SetFeatherPercent(int32_t) { featherPixels = 0; }
void Turnstile::SetFeatherPercent(int32_t) { featherPixels = 0; }

}  // namespace quiltora
