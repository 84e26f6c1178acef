/*
 * Converts the selection and the source view between the settings record's stored fields and
 * source-pixel or pane-pixel coordinates. ShownSourceRect picks the visible source rectangle.
 * PaneMappingOf pairs that rectangle's top-left corner with the record's pane rectangle and
 * scales, and ToPane and SourceDelta map points and drags through the result. StoredSelectionBox
 * reads the normalised frame back into source pixels, while FrameOfOutline and
 * CommitSelectionFrame turn an outline into a frame and write it to the record's selection fields.
 * Every rounding passes through Saturated, so NaN or out-of-range values are clamped rather than
 * overflowing the int32_t conversion.
 */
#include "dialog/pane_state.h"

#include <algorithm>
#include <cmath>

#include "symmetry/frame.h"
#include "symmetry/outline.h"
#include "symmetry/placement.h"
#include "symmetry/tile_symmetry.h"

namespace quiltora {
namespace {

// Converting an out-of-range double to int32_t is undefined, so values are clamped to the type's
// limits first: 3e9 gives INT32_MAX and NaN gives 0. Values in range are truncated toward zero by
// the cast.
int32_t Saturated(double value) {
  if (std::isnan(value)) return 0;
  if (value <= -2147483648.0) return INT32_MIN;
  if (value >= 2147483647.0) return INT32_MAX;
  return int32_t(value);
}

// Rejects zero, negative, infinite and NaN scales, because SourceDelta divides by the scale.
bool UsableScale(double scale) { return std::isfinite(scale) && scale > 0.0; }

}  // namespace

// floor(value + 0.5) sends every half upward, so 2.5 gives 3 while -2.5 gives -2.
int32_t RoundHalfUp(double value) { return Saturated(std::floor(value + 0.5)); }

// std::round sends halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int32_t RoundNearest(double value) { return Saturated(std::round(value)); }

bool PaneMapping::usable() const { return UsableScale(scaleX) && UsableScale(scaleY); }

IntPoint PaneMapping::ToPane(IntPoint source) const {
  // Example: with origin (100, 50), both scales 0.5 and the picture's corner at (10, 20), source
  // (103, 51) lands at 10 + RoundHalfUp(1.5) = 12 and 20 + RoundHalfUp(0.5) = 21.
  return IntPoint{picture.left + RoundHalfUp((double(source.x) - origin.x) * scaleX),
                  picture.top + RoundHalfUp((double(source.y) - origin.y) * scaleY)};
}

IntPoint PaneMapping::SourceDelta(IntPoint paneDelta) const {
  // With an unusable scale a drag moves nothing. Example: with both scales at 0.5, a pane delta of
  // (3, -3) gives (6, -6).
  if (!usable()) return IntPoint{0, 0};
  return IntPoint{RoundNearest(paneDelta.x / scaleX), RoundNearest(paneDelta.y / scaleY)};
}

PaneMapping PaneMappingOf(const ParameterBlock& block) {
  // The mapping's origin is the shown rectangle's top-left corner, so a loaded picture's area
  // begins at the pane picture's corner.
  const IntRect shown = ShownSourceRect(block);
  return PaneMapping{block.sourcePaneImageRect, IntPoint{shown.left, shown.top}, block.sourcePaneScaleX,
                     block.sourcePaneScaleY};
}

IntRect ShownSourceRect(const ParameterBlock& block) {
  // A negative stored size counts as zero.
  const IntRect whole{0, 0, std::max(block.sourceWidth, 0), std::max(block.sourceHeight, 0)};
  if (block.sourceKind != kSourceLoadedFile) return whole;
  const IntRect& area = block.sourceArea;
  const IntRect inside{std::clamp(area.left, 0, whole.right), std::clamp(area.top, 0, whole.bottom),
                       std::clamp(area.right, 0, whole.right), std::clamp(area.bottom, 0, whole.bottom)};
  // Example: for a 200×100 picture, area (150, 20, 300, 80) is clamped to (150, 20, 200, 80). An
  // area that clamping leaves empty or inverted falls back to the whole picture.
  return inside.right > inside.left && inside.bottom > inside.top ? inside : whole;
}

IntRect StoredSelectionBox(const ParameterBlock& block) {
  SelectionFrame frame{};
  // The normalised frame is scaled by the current source size, so the box follows the source when
  // that size changes.
  DenormaliseFrame(block.selectionNormalised, &frame, block.sourceWidth, block.sourceHeight);
  return IntRect{RoundHalfUp(frame.left), RoundHalfUp(frame.top), RoundHalfUp(frame.right), RoundHalfUp(frame.bottom)};
}

IntRect SelectionLimits(const IntRect& shown, int32_t featherPixels) {
  // Example: shown (0, 0, 200, 100) with feather 4 gives an inset of 5 and limits (5, 5, 195, 95).
  // A negative feather counts as 0.
  const int32_t inset = 1 + std::max(featherPixels, 0);
  return IntRect{shown.left + inset, shown.top + inset, shown.right - inset, shown.bottom - inset};
}

SelectionFrame FrameOfOutline(int32_t symmetry, const IntPoint* vertices, int32_t count) {
  IntRect box{};
  SelectionBounds(vertices, std::clamp(count, 0, kOutlineMaxVertices), &box);
  // Example: for symmetry 1, a box 40 high with vertex 1 lying 10 pixels right of vertex 0 gives a
  // shear of 0.25. Every other symmetry gets 0.
  const int32_t height = box.bottom - box.top;
  // A selection without height has no shear to speak of.
  const double shear =
      symmetry == 1 && count >= 2 && height != 0 ? double(vertices[1].x - vertices[0].x) / height : 0.0;
  return SelectionFrame{double(box.top), double(box.left), double(box.bottom), double(box.right), shear};
}

void CommitSelectionFrame(ParameterBlock* block, const SelectionFrame& frame) {
  // Each coordinate and size is clamped into int32_t before it is stored.
  const int32_t x = Saturated(frame.left), y = Saturated(frame.top);
  const int32_t w = Saturated(frame.right - frame.left), h = Saturated(frame.bottom - frame.top);
  block->selectionX = x;
  block->selectionY = y;
  block->selectionWidth = block->selectionSize = w;
  block->selectionHeight = h;
  block->selectionExtra = 0;
  // Shear times height gives back the horizontal offset in pixels, so a shear of 0.25 over a
  // height of 40 gives a span of 10.
  block->selectionSpan = Saturated(std::round(frame.shear * h));
  // The record keeps its rectangle in 16 bits.
  block->selectionRect = IntRect{int16_t(x), int16_t(y), int16_t(x + w), int16_t(y + h)};
  // When the source has no positive size, the normalised frame keeps its previous value.
  if (block->sourceWidth > 0 && block->sourceHeight > 0)
    NormaliseFrame(frame, &block->selectionNormalised, block->sourceWidth, block->sourceHeight);
}

bool StoredTileSize(const ParameterBlock& block, TileSymmetry* object, int32_t* width, int32_t* height) {
  // Returns false without touching the outputs when there is no object or the source size is not
  // positive.
  if (object == nullptr || block.sourceWidth <= 0 || block.sourceHeight <= 0) return false;
  // The stored selection is placed over the whole source first, so tileWidth and tileHeight are
  // read only after ComputeTileSize has run on that placement.
  PlaceStoredSelection(object, block, block.sourceWidth, block.sourceHeight);
  object->ComputeTileSize();
  *width = object->tileWidth;
  *height = object->tileHeight;
  return true;
}

}  // namespace quiltora
