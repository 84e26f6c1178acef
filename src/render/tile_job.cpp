/*
 * Builds one symmetry's tile for a run, either as a locked tile image or as rows in TileRows, and
 * cuts out the source window it reads from. RunTileJob clears earlier results and zeroes the
 * feather for symmetries that take none. Build then optionally copies the edge rectangle into the
 * feather work image and feathers it there, and hands that image or the plain source to
 * BuildTileRows or BuildTile. Afterwards the tile is unlocked and released unless built or
 * stopped, rows are kept only when built, and the work image is always released.
 */
#include "render/tile_job.h"

#include <algorithm>
#include <cstring>

#include "abi/plugin_api.h"
#include "common/checked.h"
#include "common/pixels.h"
#include "render/tile_operations.h"
#include "render/tile_row_builders.h"
#include "symmetry/catalogue.h"

namespace quiltora {
namespace {

// Inner counts as inside when every edge is on or within outer's, so equal rectangles are
// contained.
bool Contains(const IntRect& outer, const IntRect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The work image holds the edge rectangle (the source extent grown by the
// edge minimums), unpadded, in the tile's mode; filled from the source, whose
// bounds reach the feather margins beyond the edge minimums.
bool FillFeatherWork(const TileJob& job, int32_t bytesPerPixel) {
  TileSymmetry& symmetry = *job.symmetry;
  Rect16 edge{};
  symmetry.GetEdgeRect(&edge);
  PixelImage& work = *job.featherWork;
  work.width = edge.right - edge.left;
  work.height = edge.top - edge.bottom;
  work.bytesPerPixel = int16_t(bytesPerPixel);
  work.pixelMode = job.tileMode;
  if (work.width <= 0 || work.height <= 0 || !CheckedMul32(work.width, bytesPerPixel, &work.rowBytes) ||
      !CheckedMul32(work.width, work.height, &work.pixelCount))
    return false;
  if (work.Allocate() != 0 || work.Lock() == nullptr) return false;
  const int32_t firstRow = symmetry.featherMarginTop - symmetry.edgeMinTop;
  const int32_t firstColumn = symmetry.featherMarginLeft - symmetry.edgeMinLeft;
  const uint8_t* from =
      job.source.pixels + int64_t(firstRow) * job.source.rowBytes + int64_t(firstColumn) * bytesPerPixel;
  // Each copy moves only the work image's row bytes, stepping through the source by its own row
  // stride.
  for (int32_t y = 0; y < work.height; ++y)
    std::memcpy(work.pixels + int64_t(y) * work.rowBytes, from + int64_t(y) * job.source.rowBytes,
                size_t(work.rowBytes));
  return true;
}

// Tile geometry from the symmetry object; rows padded to 4 bytes.
bool SetTileGeometry(const TileJob& job, int32_t bytesPerPixel) {
  TileImage& tile = *job.tile;
  tile.width = job.symmetry->tileWidth;
  tile.height = job.symmetry->tileHeight;
  tile.rowShift = job.symmetry->rowShift;
  tile.destWidth = job.destWidth;
  tile.destHeight = job.destHeight;
  tile.pixelMode = job.tileMode;
  tile.bytesPerPixel = int16_t(bytesPerPixel);
  int32_t bits = 0;
  if (tile.width <= 0 || tile.height <= 0 || !CheckedMul32(tile.width, bytesPerPixel * 8, &bits)) return false;
  // Rounds each row up to a whole number of 32-bit words: width 10 at 3 bytes gives 240 bits, (240
  // + 31) / 32 = 8 words, so 32 bytes instead of 30.
  tile.rowBytes = int32_t((int64_t(bits) + 31) / 32 * 4);
  return CheckedMul32(tile.width, tile.height, &tile.pixelCount);
}

bool AllocateTile(const TileJob& job, int32_t bytesPerPixel) {
  TileImage& tile = *job.tile;
  return SetTileGeometry(job, bytesPerPixel) && tile.Allocate() == 0 && tile.Lock() != nullptr;
}

// The tile as rows: only its geometry in the tile image.
TileJobResult BuildRows(const TileJob& job, int32_t bytesPerPixel, const PixelView& source, bool feathered) {
  if (!SetTileGeometry(job, bytesPerPixel)) return TileJobResult::kNoTile;
  TileSymmetry& symmetry = *job.symmetry;
  // RunOf reads destHeight from the symmetry for the progress run, so the job's size must be
  // copied in before building.
  symmetry.destWidth = job.destWidth;
  symmetry.destHeight = job.destHeight;
  const int16_t status = BuildTileRows(symmetry, source.pixels, source.rowBytes, source.pixelMode,
                                       feathered ? job.featherWork : nullptr, *job.progress, job.tileMode, job.rows);
  // Only kStopped is told apart; any other nonzero status is reported as out of memory.
  if (status == plugin::kStopped) return TileJobResult::kStopped;
  if (status != 0) return TileJobResult::kOutOfMemory;
  if (job.invertTile) job.rows->InvertStores();
  return TileJobResult::kBuilt;
}

TileJobResult Build(const TileJob& job, int32_t bytesPerPixel) {
  TileSymmetry& symmetry = *job.symmetry;
  PixelView source = job.source;
  // Rows are used only when the job supplies a TileRows and TileRows::Holds accepts this
  // symmetry's number.
  const bool asRows = job.rows != nullptr && TileRows::Holds(symmetry.number);
  if (symmetry.featherPixels != 0) {
    if (!FillFeatherWork(job, bytesPerPixel)) return TileJobResult::kNoFeatherWork;
    PixelImage& work = *job.featherWork;
    const int16_t status = FeatherSource(symmetry, TileBuffers{source.pixels, source.rowBytes, source.pixelMode,
                                                               work.pixels, work.rowBytes, work.pixelMode});
    // With buildWithoutFeatherOnFailure set, a failed feather still goes on with the work image,
    // which keeps its unfeathered copy.
    if (status != 0 && !job.buildWithoutFeatherOnFailure) return TileJobResult::kOutOfMemory;
    source = PixelView{work.pixels, work.rowBytes, work.pixelMode};
    // The work image is always in the tile's mode, so the feathered rows path needs no mode check.
    if (asRows) return BuildRows(job, bytesPerPixel, source, true);
  } else if (asRows && source.pixelMode == job.tileMode) {
    // The stores copy source rows as they are: only a source in the tile's layout.
    return BuildRows(job, bytesPerPixel, source, false);
  }
  // Reached with no rows path, or with a plain source whose mode differs from the tile's, which
  // the row stores cannot copy as they are.
  if (!AllocateTile(job, bytesPerPixel)) return TileJobResult::kNoTile;
  symmetry.destWidth = job.destWidth;
  symmetry.destHeight = job.destHeight;
  TileImage& tile = *job.tile;
  const int16_t status = BuildTile(
      symmetry, TileBuffers{source.pixels, source.rowBytes, source.pixelMode, tile.pixels, tile.rowBytes, job.tileMode},
      *job.progress);
  if (status == plugin::kStopped) return TileJobResult::kStopped;
  if (status != 0) return TileJobResult::kOutOfMemory;
  // Inverts the row padding too, since the count is rowBytes times height.
  if (job.invertTile) InvertBytes(tile.pixels, int64_t(tile.rowBytes) * tile.height);
  return TileJobResult::kBuilt;
}

}  // namespace

IntRect WantedSourceRect(TileSymmetry& symmetry) {
  Rect16 bounds{};
  symmetry.GetSourceBounds(&bounds);
  // Adds one to right and bottom so that right - left and bottom - top count both edge pixels of
  // the bounds.
  return IntRect{bounds.left, bounds.top, bounds.right + 1, bounds.bottom + 1};
}

int16_t CutSourceWindow(const PixelView& picture, const IntRect& have, const IntRect& wanted, SourceWindow* window) {
  const int32_t bytesPerPixel = BytesPerPixel(picture.pixelMode);
  const int32_t haveWidth = have.right - have.left, haveHeight = have.bottom - have.top;
  const int32_t wantWidth = wanted.right - wanted.left, wantHeight = wanted.bottom - wanted.top;
  if (picture.pixels == nullptr || bytesPerPixel == 0 || haveWidth <= 0 || haveHeight <= 0 || wantWidth <= 0 ||
      wantHeight <= 0)
    return plugin::kMemFullErr;
  // Drops any earlier copy first; the view may point into the new copy, so the window keeps it
  // alive.
  window->copy.reset();
  // A window inside the picture is a view into it with no copy, sharing the picture's row bytes.
  if (Contains(have, wanted)) {
    window->view = PixelView{picture.pixels + int64_t(wanted.top - have.top) * picture.rowBytes +
                                 int64_t(wanted.left - have.left) * bytesPerPixel,
                             picture.rowBytes, picture.pixelMode};
    return plugin::kNoErr;
  }
  window->copy.reset(ImageBufferCreate(ImageFormatOfMode(picture.pixelMode), wantWidth, wantHeight));
  if (!window->copy) return plugin::kMemFullErr;
  for (int32_t y = 0; y < wantHeight; ++y) {
    // Rows and columns outside have repeat its nearest edge: with have.left 0 and wanted.left -3,
    // columns 0 to 2 of the copy all read picture column 0.
    const int32_t fromRow = std::clamp(wanted.top + y - have.top, 0, haveHeight - 1);
    const uint8_t* from = picture.pixels + int64_t(fromRow) * picture.rowBytes;
    uint8_t* to = ImageBufferPixel(window->copy.get(), 0, y);
    for (int32_t x = 0; x < wantWidth; ++x) {
      const int32_t fromColumn = std::clamp(wanted.left + x - have.left, 0, haveWidth - 1);
      std::memcpy(to + int64_t(x) * bytesPerPixel, from + int64_t(fromColumn) * bytesPerPixel, size_t(bytesPerPixel));
    }
  }
  window->view = PixelView{window->copy->pixels, window->copy->rowBytes, picture.pixelMode};
  return plugin::kNoErr;
}

TileJobResult RunTileJob(const TileJob& job) {
  job.tile->Release();
  if (job.rows != nullptr) job.rows->Release();
  // Symmetries that TakesFeather rejects build with featherPixels 0, so Build never fills or
  // feathers the work image for them.
  if (!TakesFeather(job.symmetry->number)) job.symmetry->featherPixels = 0;
  const int32_t bytesPerPixel = BytesPerPixel(job.tileMode);
  const TileJobResult result = Build(job, bytesPerPixel);
  if (job.tile->pixels != nullptr) job.tile->Unlock();
  // A stopped build keeps its tile, while any other failure releases it.
  if (result != TileJobResult::kBuilt && result != TileJobResult::kStopped) job.tile->Release();
  // Rows are whole or nothing.
  if (result != TileJobResult::kBuilt && job.rows != nullptr) job.rows->Release();
  if (job.featherWork->pixels != nullptr) job.featherWork->Unlock();
  // The work image serves only this build and is released whatever the result.
  job.featherWork->Release();
  return result;
}

void InvertBytes(uint8_t* bytes, int64_t count) {
  for (int64_t i = 0; i < count; ++i) bytes[i] = uint8_t(255 - bytes[i]);
}

}  // namespace quiltora
