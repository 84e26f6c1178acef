/*
 * Owns the per-run objects. CreateImages allocates the tile and the feather work image as a pair,
 * keeping both or neither. Release drops every object and restores previewScale to 1.
 */
#include "render/run_objects.h"

#include <new>

#include "abi/plugin_api.h"

namespace quiltora {

int16_t RunObjects::CreateImages() {
  tile.reset(new (std::nothrow) TileImage);
  featherWork.reset(new (std::nothrow) PixelImage);
  if (tile == nullptr || featherWork == nullptr) {
    tile.reset();
    featherWork.reset();
    return plugin::kMemFullErr;
  }
  tile->Reset(0, 0);
  return 0;
}

void RunObjects::Release() {
  tileRows.reset();
  tile.reset();
  featherWork.reset();
  symmetry.reset();
  previewScale = 1.0;
}

}  // namespace quiltora
