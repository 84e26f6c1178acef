// The selection between the settings record's source pixels and the source
// pane's pixels. While the dialog is open the selection lives in source
// pixels; the pane only draws it and hit-tests it, so that opening and
// closing the dialog never moves it by a rounding.
#pragma once

#include <cstdint>

#include "abi/parameter_block.h"

namespace quiltora {

class TileSymmetry;

// trunc(value + 0.5), saturated to 32 bits; 0 for not-a-number.
int32_t RoundHalfUp(double value);

// The nearest whole number, halves away from zero (so that a drag left and a
// drag right of the same length move equally far), saturated; 0 for NaN.
int32_t RoundNearest(double value);

// Where source pixels land on the pane: the pixel `origin` at the picture
// rectangle's top-left corner, `scale` pane pixels per source pixel.
struct PaneMapping {
  IntRect picture{};
  IntPoint origin{};
  double scaleX = 0.0;
  double scaleY = 0.0;

  bool usable() const;
  IntPoint ToPane(IntPoint source) const;
  // A pointer movement in pane pixels as the nearest whole source pixels.
  IntPoint SourceDelta(IntPoint paneDelta) const;
};
PaneMapping PaneMappingOf(const ParameterBlock& block);

// The source pixels the pane shows: the whole image, or the area of a loaded
// picture (kept inside the picture's recorded size).
IntRect ShownSourceRect(const ParameterBlock& block);

// The stored selection's bounding box in source pixels: the normalised frame
// over the source size, rounded.
IntRect StoredSelectionBox(const ParameterBlock& block);

// The box the selection must keep inside: the shown source less the feather
// and the one-pixel border the run keeps (columns 1..W-1 of the source).
IntRect SelectionLimits(const IntRect& shown, int32_t featherPixels);

// The frame a selection outline in source pixels gives the record: its
// bounding box, and for Gold Brick (symmetry 1) the shear of vertex 1 to
// vertex 0 over the height.
SelectionFrame FrameOfOutline(int32_t symmetry, const IntPoint* vertices, int32_t count);

// Writes a source-pixel frame into the record's selection fields: position,
// size, span, the 16-bit rectangle and the normalised frame.
void CommitSelectionFrame(ParameterBlock* block, const SelectionFrame& frame);

// The tile the record's stored selection gives at full size, placed on the
// object over the whole source exactly as the run places it. False without
// an object.
bool StoredTileSize(const ParameterBlock& block, TileSymmetry* object, int32_t* width, int32_t* height);

}  // namespace quiltora
