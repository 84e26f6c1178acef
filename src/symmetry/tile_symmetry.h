// The symmetry object: where the source area lies, how large the source
// shape and its tile are, how wide the feather border may be, and how the
// tile is laid out. One class per symmetry, grouped under one class per
// source shape; every operation is virtual and the base versions do nothing.
// The tile's pixels are built by the render layer (render/tile_operations.h).
#pragma once

#include <cstdint>
#include <memory>

#include "abi/parameter_block.h"
#include "common/progress.h"

namespace quiltora {

struct Rect16 {  // top, left, bottom, right, as the host's rectangles
  int16_t top, left, bottom, right;
};

// Fields are public: the tile builders and the feather read them directly.
class TileSymmetry {
 public:
  TileSymmetry() = default;
  virtual ~TileSymmetry() = default;
  TileSymmetry(const TileSymmetry&) = delete;
  TileSymmetry& operator=(const TileSymmetry&) = delete;

  // The operations every shape or leaf may override.
  virtual void LoadSelection(const ParameterBlock& block);
  virtual void StoreSelection(ParameterBlock& block);
  virtual void SetFromRect(const Rect16& rect);
  virtual void SetFromFrame(const SelectionFrame& frame);
  virtual void GetRect(Rect16* rect);
  virtual void GetFrame(SelectionFrame* frame);
  virtual int16_t LimitFeather();
  virtual int16_t IsOutsideImage();
  virtual void SetDefault();
  virtual void SetScaled(int32_t x, int32_t y, int32_t width, int32_t height, int32_t shear, double scale);
  virtual void PrepareRun();
  virtual void Scale(double factor);
  virtual void ComputeTileSize();
  virtual void ComputeRowShift();
  virtual void ComputeSourceExtent();
  virtual void SetFeatherPercent(int32_t percent);
  virtual void GetFeatherReach(int32_t* reachX, int32_t* reachY);
  virtual void GetSourceBounds(Rect16* bounds);

  // Non-virtual helpers shared by every class.
  void SetSourceSize(int32_t width, int32_t height);
  void ResetEdgeMins();
  // The three rectangles hold (extentHeight + bottom margin, -left margin,
  // -top margin, extentWidth + right margin): the larger row bound first.
  void ComputeEdgeRect();
  void ComputeFeatherRect();
  void ComputeBlendRect();
  // Each feather margin = max(featherPixels, the edge minimum of that side).
  void ComputeFeatherMargins();
  // Each blend margin = the feather margin of that side + 5.
  void ComputeBlendMargins();
  void GetEdgeRect(Rect16* rect) const;
  void GetFeatherRect(Rect16* rect) const;
  void GetBlendRect(Rect16* rect) const;
  // Shrinks featherPixels so the extent grown by it keeps off the image border.
  void FitFeather();

  int16_t number = 0;  // the leaf's symmetry number (its catalogue row); 0 above the leaves
  int32_t sourceWidth = 0;
  int32_t sourceHeight = 0;
  int32_t destWidth = 0;
  int32_t destHeight = 0;
  int32_t x = 0;
  int32_t y = 0;
  double fx = 0.0;
  double fy = 0.0;
  int32_t tileWidth = 0;
  int32_t tileHeight = 0;
  int32_t extentWidth = 0;
  int32_t extentHeight = 0;
  int32_t rowShift = 0;
  int32_t featherPixels = 0;
  int32_t selectionReserved = 0;
  int16_t edgeMinBottom = 0, edgeMinLeft = 0, edgeMinTop = 0, edgeMinRight = 0;
  Rect16 edgeRect = {0, 0, 0, 0};
  int16_t featherMarginBottom = 0, featherMarginLeft = 0, featherMarginTop = 0,
          featherMarginRight = 0;
  Rect16 featherRect = {0, 0, 0, 0};
  int16_t blendMarginBottom = 0, blendMarginLeft = 0, blendMarginTop = 0,
          blendMarginRight = 0;
  Rect16 blendRect = {0, 0, 0, 0};
};

// A new leaf of number 1..17; null for any other number or an exhausted heap.
std::unique_ptr<TileSymmetry> MakeSymmetry(int32_t number);

enum class CreateSymmetryResult { kCreated, kFellBack, kOutOfMemory };

// MakeSymmetry for a run: a number outside 1..17 (a settings record from
// elsewhere) gives symmetry 8 and kFellBack; a failed allocation gives
// kOutOfMemory with *made null. *usedNumber receives the number made.
CreateSymmetryResult MakeSymmetryForRun(int32_t number, std::unique_ptr<TileSymmetry>* made, int16_t* usedNumber);

}  // namespace quiltora
