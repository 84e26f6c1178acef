/*
 * Moves a selection between the parameter block's stored, normalised form and a symmetry object's
 * pixel geometry, and runs the fixed call sequence that prepares an object's tile geometry.
 * PlaceStoredSelection takes the stored frame, or the middle ninth when the proportions disagree,
 * converts it to pixels and hands it to PlaceFrame. PlaceFrame sets the source size first, so
 * FitFrame and SetFromFrame see the current size. ResetSelection writes a centred default square
 * back into the block, in both pixel and normalised form.
 */
#include "symmetry/placement.h"

#include <algorithm>
#include <cmath>

#include "common/integer.h"
#include "symmetry/frame.h"

namespace quiltora {

SelectionFrame StoredFrameFor(const ParameterBlock& block, int32_t width, int32_t height) {
  const SelectionFrame middle{1.0 / 3.0, 1.0 / 3.0, 2.0 / 3.0, 2.0 / 3.0, 0.0};
  // A record without a stored size cannot vouch for its proportions.
  if (block.sourceWidth <= 0 || block.sourceHeight <= 0 || width <= 0 || height <= 0) {
    return middle;
  }
  const double stored = static_cast<double>(block.sourceWidth) / block.sourceHeight;
  const double current = static_cast<double>(width) / height;
  // Example: stored 300 × 200 (1.5) against current 200 × 200 (1.0) differs by exactly 0.5 and
  // keeps the stored frame; any larger difference falls back to the middle.
  return std::fabs(stored - current) > 0.5 ? middle : block.selectionNormalised;
}

void PlaceFrame(TileSymmetry* object, SelectionFrame frame, int32_t width, int32_t height) {
  object->SetSourceSize(width, height);
  FitFrame(*object, &frame);
  object->SetFromFrame(frame);
}

void PlaceStoredSelection(TileSymmetry* object, const ParameterBlock& block, int32_t width,
                          int32_t height) {
  SelectionFrame frame{};
  DenormaliseFrame(StoredFrameFor(block, width, height), &frame, width, height);
  PlaceFrame(object, frame, width, height);
}

void PrepareTileGeometry(TileSymmetry* object, int32_t width, int32_t height,
                         int32_t featherPercent) {
  object->SetSourceSize(width, height);
  object->PrepareRun();
  object->ComputeTileSize();
  object->ComputeSourceExtent();
  object->ComputeRowShift();
  object->SetFeatherPercent(featherPercent);
  object->ResetEdgeMins();
  object->ComputeEdgeRect();
  object->ComputeFeatherMargins();
  object->ComputeFeatherRect();
}

void ResetSelection(ParameterBlock* block) {
  const int32_t w = block->sourceWidth;
  const int32_t h = block->sourceHeight;
  int32_t side = 0;
  IntPoint centre{};
  if (block->sourceKind == kSourceLoadedFile) {
    const IntRect& area = block->sourceArea;
    const int32_t areaWidth = area.right - area.left;
    const int32_t areaHeight = area.bottom - area.top;
    // Integer thirds of each dimension: a 300 × 200 area gives a side of 66.
    side = std::min(areaWidth / 3, areaHeight / 3);
    centre = IntPoint{area.left + areaWidth / 2, area.top + areaHeight / 2};
  } else {
    side = std::min(h / 3, w / 3);
    centre = IntPoint{w / 2, h / 2};
  }
  block->selectionHeight = block->selectionWidth = block->selectionSize = side;
  const int32_t x0 = centre.x - side / 2;
  const int32_t y0 = centre.y - side / 2;
  block->selectionX = x0;
  block->selectionY = y0;
  // Only the rectangle copy is clamped to 16 bits; selectionX and selectionY keep the full int32
  // values.
  block->selectionRect = IntRect{ClampTo16(x0), ClampTo16(y0), ClampTo16(x0 + side), ClampTo16(y0 + side)};
  // The frame order is top, left, bottom, right, shear, the same order BoxFrame uses.
  const SelectionFrame frame{double(y0), double(x0), double(y0 + side), double(x0 + side), 0.0};
  NormaliseFrame(frame, &block->selectionNormalised, w, h);
  block->selectionInitialised = 0;
}

}  // namespace quiltora
