// The objects one run works on, and the dialog's previews with it. The run
// driver owns the one value and makes them afresh for each run; the layers
// below it are handed what they need.
#pragma once

#include <cstdint>
#include <memory>

#include "composite/tile_image.h"
#include "render/tile_rows.h"
#include "symmetry/tile_symmetry.h"

namespace quiltora {

struct RunObjects {
  std::unique_ptr<TileSymmetry> symmetry;
  std::unique_ptr<TileImage> tile;
  std::unique_ptr<PixelImage> featherWork;
  // The tile held as rows, for the symmetries that build it so.
  std::unique_ptr<TileRows> tileRows;
  // Result-preview pixels per tile pixel: 1.0 unless a loaded picture
  // smaller than the image is the source; never above 1.0. Set by
  // BuildPreviewTile.
  double previewScale = 1.0;

  // Makes the tile (placed at (0, 0)) and the feather work image afresh,
  // releasing any earlier ones. Returns 0, or -108 with neither made.
  int16_t CreateImages();
  // Releases every object with its memory.
  void Release();
};

}  // namespace quiltora
