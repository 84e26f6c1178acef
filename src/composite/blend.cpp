/*
 * Composites one row of an 8-bit tile onto an output row in one of nine blend modes, at full
 * strength or with an opacity. The public calls pick a compositor by blend mode from
 * kFullCompositors or kOpacityCompositors, and each compositor reaches Composite with that mode's
 * table of row kernels. Composite checks the call, picks the kernel by tile and output pixel
 * layout, and fills a RowWalk that the kernel follows along one tile row. BlendRowPieces does the
 * same across a tile row split into separate pieces, running the kernel once for each stretch
 * inside a piece.
 */
#include "composite/blend.h"

#include "common/integer.h"
#include "composite/blend_kernels.h"

namespace quiltora {
namespace {

using namespace blend_detail;

using RowKernel = void (*)(const RowWalk&);

// Index into each kKernelsOf table, so its order must match the initialiser below;
// kLayoutUnsupported tells Composite to draw nothing.
enum LayoutIndex : int {
  kLayoutGray,
  kLayoutRgb,
  kLayoutBgr,
  kLayoutRgbFromSkip,
  kLayoutBgrFromSkip,
  kLayoutSkipFromRgb,
  kLayoutSkipFromBgr,
  kLayoutSkip,
  kLayoutFour,
  kLayoutCount,
  kLayoutUnsupported = -1,
};

// One row kernel per layout for a given operation; kFullKernels and kOpacityKernels list one such
// table per blend mode.
template <class Op>
constexpr RowKernel kKernelsOf[kLayoutCount] = {
    &Kernel<LayoutGray, Op>,        &Kernel<LayoutRgb, Op>,         &Kernel<LayoutBgr, Op>,
    &Kernel<LayoutRgbFromSkip, Op>, &Kernel<LayoutBgrFromSkip, Op>, &Kernel<LayoutSkipFromRgb, Op>,
    &Kernel<LayoutSkipFromBgr, Op>, &Kernel<LayoutSkip, Op>,        &Kernel<LayoutFour, Op>,
};

// By blend mode - 1: the full-strength kernels, then those with opacity.
constexpr const RowKernel* kFullKernels[9] = {
    kKernelsOf<NormalFull>,
    kKernelsOf<DarkenFull>,
    kKernelsOf<LightenFull>,
    kKernelsOf<ColourOp<BlendMode::kHue, HueResult, false, KeepInput>>,
    kKernelsOf<ColourOp<BlendMode::kSaturation, SaturationResult, false, KeepInput>>,
    kKernelsOf<ColourOp<BlendMode::kColor, ColorResult, false, KeepInput>>,
    kKernelsOf<ColourOp<BlendMode::kLuminosity, LuminosityResult, false, NormalFull>>,
    kKernelsOf<MultiplyFull>,
    kKernelsOf<ScreenFull>,
};
// Same mode order as kFullKernels; these kernels read the factor, so they serve any opacity that
// leaves some transparency.
constexpr const RowKernel* kOpacityKernels[9] = {
    kKernelsOf<NormalMix>,
    kKernelsOf<DarkenMix>,
    kKernelsOf<LightenMix>,
    kKernelsOf<ColourOp<BlendMode::kHue, HueResult, true, KeepInput>>,
    kKernelsOf<ColourOp<BlendMode::kSaturation, SaturationResult, true, KeepInput>>,
    kKernelsOf<ColourOp<BlendMode::kColor, ColorResult, true, KeepInput>>,
    kKernelsOf<ColourOp<BlendMode::kLuminosity, LuminosityResult, true, NormalMix>>,
    kKernelsOf<MultiplyMix>,
    kKernelsOf<ScreenMix>,
};

// Three-byte pixels follow the flag, four-byte ones are always red, green, blue.
int LayoutOf(int16_t tilePixelMode, int16_t outputPixelMode, bool blueFirst) {
  // Besides same-mode pairs, only conversions between three-byte and skip-first pixels are served;
  // the flag matters only where a three-byte pixel is involved.
  switch (outputPixelMode) {
    case kPixelGray: return tilePixelMode == kPixelGray ? kLayoutGray : kLayoutUnsupported;
    case kPixelThree:
      if (tilePixelMode == kPixelThree) return blueFirst ? kLayoutBgr : kLayoutRgb;
      if (tilePixelMode == kPixelSkipFirst) return blueFirst ? kLayoutBgrFromSkip : kLayoutRgbFromSkip;
      return kLayoutUnsupported;
    case kPixelSkipFirst:
      if (tilePixelMode == kPixelThree) return blueFirst ? kLayoutSkipFromBgr : kLayoutSkipFromRgb;
      if (tilePixelMode == kPixelSkipFirst) return kLayoutSkip;
      return kLayoutUnsupported;
    case kPixelFour: return tilePixelMode == kPixelFour ? kLayoutFour : kLayoutUnsupported;
    default: return kLayoutUnsupported;
  }
}

// Checks the call, reduces the steps to the tile row once, and runs the
// kernel of the layout; anything it cannot serve leaves the output alone.
void Composite(const RowKernel* kernels, const uint8_t* tilePixels, int32_t tileWidth, int32_t tileRowBytes,
               int32_t tileColumn, int32_t tileRow, int16_t tilePixelMode, int32_t pixelCount,
               int16_t outputPixelMode, uint8_t* outputRow, const uint8_t* inputRow, int32_t factor,
               int32_t fractionStep, int32_t wholeStep, int16_t tileBytesPerPixel, uint8_t byteOrderFlag) {
  // A layout that cannot be served, or a byte count that disagrees with the tile's pixel mode,
  // leaves the output row untouched.
  const int layout = LayoutOf(tilePixelMode, outputPixelMode, byteOrderFlag != 0);
  if (layout == kLayoutUnsupported || tileBytesPerPixel != BytesPerPixel(tilePixelMode)) return;
  if (tilePixels == nullptr || outputRow == nullptr || inputRow == nullptr) return;
  if (pixelCount <= 0 || tileWidth <= 0 || tileRow < 0) return;
  // Checked in 64 bits so the product cannot overflow; a row shorter in bytes than tileWidth
  // pixels would let the kernel read past it.
  if (static_cast<int64_t>(tileWidth) * tileBytesPerPixel > tileRowBytes) return;

  // The whole step is taken in whole tile pixels and a fraction beyond one
  // pixel is carried into it, so the walk never leaves pixel boundaries.
  const int64_t wholePixels = FloorDiv(wholeStep, tileBytesPerPixel) + FloorDiv(fractionStep, kFractionOne);
  RowWalk walk;
  walk.tileRow = tilePixels + static_cast<size_t>(tileRow) * static_cast<size_t>(tileRowBytes);
  walk.tileWidth = tileWidth;
  walk.column = static_cast<int32_t>(FloorMod(tileColumn, tileWidth));
  // Each output pixel moves one tile pixel plus the whole step, wrapped to the row: wholeStep 6 on
  // three-byte pixels with no fraction gives 1 + 2 = 3, which on a tile 3 wide wraps to 0, so the
  // walk stays on one column.
  walk.advance = static_cast<int32_t>(FloorMod(1 + wholePixels, tileWidth));
  walk.fractionStep = static_cast<int32_t>(FloorMod(fractionStep, kFractionOne));
  // Marks the plain case of one tile pixel per output pixel with no fraction; 1 % tileWidth lets a
  // tile one pixel wide, whose advance wraps to 0, count as well.
  walk.consecutive = walk.fractionStep == 0 && walk.advance == 1 % tileWidth;
  walk.pixelCount = pixelCount;
  walk.input = inputRow;
  walk.output = outputRow;
  walk.factor = factor < 0 ? 0 : factor > 255 ? 255 : factor;  // keeps every product inside 32 bits
  kernels[layout](walk);
}

// kMode is the blend mode number, 1 to 9; the full-strength kernels need no factor, so 0 is
// passed.
template <int kMode>
void CompositeFull(const uint8_t* tilePixels, int32_t tileWidth, int32_t tileRowBytes, int32_t tileColumn,
                   int32_t tileRow, int16_t tilePixelMode, int32_t pixelCount, int16_t outputPixelMode,
                   uint8_t* outputRow, const uint8_t* inputRow, int32_t fractionStep, int32_t wholeStep,
                   int16_t tileBytesPerPixel, uint8_t byteOrderFlag) {
  Composite(kFullKernels[kMode - 1], tilePixels, tileWidth, tileRowBytes, tileColumn, tileRow, tilePixelMode,
            pixelCount, outputPixelMode, outputRow, inputRow, 0, fractionStep, wholeStep, tileBytesPerPixel,
            byteOrderFlag);
}

template <int kMode>
void CompositeWithOpacity(const uint8_t* tilePixels, int32_t tileWidth, int32_t tileRowBytes, int32_t tileColumn,
                          int32_t tileRow, int16_t tilePixelMode, int32_t pixelCount, int16_t outputPixelMode,
                          uint8_t* outputRow, const uint8_t* inputRow, int32_t factor, int32_t fractionStep,
                          int32_t wholeStep, int16_t tileBytesPerPixel, uint8_t byteOrderFlag) {
  Composite(kOpacityKernels[kMode - 1], tilePixels, tileWidth, tileRowBytes, tileColumn, tileRow, tilePixelMode,
            pixelCount, outputPixelMode, outputRow, inputRow, factor, fractionStep, wholeStep, tileBytesPerPixel,
            byteOrderFlag);
}

// Indexed by blend mode - 1 like the kernel tables; FullStrengthCompositorOf and
// OpacityCompositorOf keep the index in range.
constexpr FullStrengthCompositor kFullCompositors[9] = {
    CompositeFull<1>, CompositeFull<2>, CompositeFull<3>, CompositeFull<4>, CompositeFull<5>,
    CompositeFull<6>, CompositeFull<7>, CompositeFull<8>, CompositeFull<9>,
};
constexpr OpacityCompositor kOpacityCompositors[9] = {
    CompositeWithOpacity<1>, CompositeWithOpacity<2>, CompositeWithOpacity<3>,
    CompositeWithOpacity<4>, CompositeWithOpacity<5>, CompositeWithOpacity<6>,
    CompositeWithOpacity<7>, CompositeWithOpacity<8>, CompositeWithOpacity<9>,
};

}  // namespace

// Percent opacity to a transparency of 0 to 255, clamped, then truncated by the integer division:
// 100 gives 0, 0 gives 255, 50 gives 12750 / 100 = 127.
int32_t TransparencyOfOpacity(int32_t opacity) {
  if (opacity > 100) opacity = 100;
  if (opacity < 0) opacity = 0;
  return (100 - opacity) * 255 / 100;
}

FullStrengthCompositor FullStrengthCompositorOf(int32_t blendMode) {
  return blendMode >= 1 && blendMode <= 9 ? kFullCompositors[blendMode - 1] : nullptr;
}

OpacityCompositor OpacityCompositorOf(int32_t blendMode) {
  return blendMode >= 1 && blendMode <= 9 ? kOpacityCompositors[blendMode - 1] : nullptr;
}

namespace {

// The compositor of the tile's mode and opacity with its factor, or null.
struct ChosenCompositor {
  FullStrengthCompositor full = nullptr;
  OpacityCompositor withOpacity = nullptr;
  int32_t factor = 0;

  // A transparency of 0 selects the full-strength table, anything else the opacity table. Multiply
  // and Screen take the opacity 255 - t as factor, the other modes t itself: opacity 50 gives t =
  // 127, so a factor of 128 for Multiply and 127 for Normal.
  explicit ChosenCompositor(const TileImage& tile) {
    const int32_t t = TransparencyOfOpacity(tile.opacity);
    if (t == 0) {
      full = FullStrengthCompositorOf(NumberOf(tile.blendMode));
      return;
    }
    withOpacity = OpacityCompositorOf(NumberOf(tile.blendMode));
    const bool usesOpacityFactor = tile.blendMode == BlendMode::kMultiply || tile.blendMode == BlendMode::kScreen;
    factor = usesOpacityFactor ? 255 - t : t;
  }
  // False for a blend mode number outside 1 to 9; the callers then draw nothing.
  bool valid() const { return full != nullptr || withOpacity != nullptr; }

  // steps.pixelCount pixels of tile row tileRow (of rows rowBytes apart,
  // rowWidth pixels long) from column tileColumn.
  void Run(const TileImage& tile, const uint8_t* pixels, int32_t rowWidth, int32_t rowBytes, int32_t tileColumn,
           int32_t tileRow, const RowSteps& steps, int16_t outputPixelMode, uint8_t* outputRow,
           const uint8_t* inputRow) const {
    if (full != nullptr)
      full(pixels, rowWidth, rowBytes, tileColumn, tileRow, tile.pixelMode, steps.pixelCount, outputPixelMode,
           outputRow, inputRow, steps.fractionStep, steps.wholeStep, tile.bytesPerPixel, tile.byteOrderFlag);
    else
      withOpacity(pixels, rowWidth, rowBytes, tileColumn, tileRow, tile.pixelMode, steps.pixelCount,
                  outputPixelMode, outputRow, inputRow, factor, steps.fractionStep, steps.wholeStep,
                  tile.bytesPerPixel, tile.byteOrderFlag);
  }
};

}  // namespace

void BlendSteppedRow(const TileImage* tile, const uint8_t* inputRow, uint8_t* outputRow, int32_t tileColumn,
                     int32_t tileRow, int16_t outputPixelMode, const RowSteps& steps) {
  // A row outside the tile's height is skipped, not wrapped.
  if (tile == nullptr || tile->pixels == nullptr || tileRow < 0 || tileRow >= tile->height) return;
  const ChosenCompositor compositor(*tile);
  if (!compositor.valid()) return;
  compositor.Run(*tile, tile->pixels, tile->width, tile->rowBytes, tileColumn, tileRow, steps, outputPixelMode,
                 outputRow, inputRow);
}

// The full row: destWidth pixels with the other steps of a default RowSteps; the input pixel mode
// is not read.
void BlendRow(const TileImage* tile, const uint8_t* inputRow, uint8_t* outputRow, int32_t tileColumn, int32_t tileRow,
              int16_t /*inputPixelMode*/, int16_t outputPixelMode) {
  if (tile == nullptr) return;
  RowSteps steps;
  steps.pixelCount = tile->destWidth;
  BlendSteppedRow(tile, inputRow, outputRow, tileColumn, tileRow, outputPixelMode, steps);
}

void BlendRowPieces(const TileImage* tile, const TilePiece* pieces, int pieceCount, const uint8_t* inputRow,
                    uint8_t* outputRow, int32_t tileColumn, int16_t outputPixelMode) {
  // The pieces lie side by side along one tile row; their counts must add up to the tile's width,
  // or the call draws nothing.
  if (tile == nullptr || pieces == nullptr || pieceCount <= 0 || tile->width <= 0) return;
  int64_t width = 0;
  // A negative count adds nothing to the sum.
  for (int k = 0; k < pieceCount; ++k) width += pieces[k].count < 0 ? 0 : pieces[k].count;
  const int32_t outputBytes = BytesPerPixel(outputPixelMode);
  const ChosenCompositor compositor(*tile);
  if (width != tile->width || outputBytes == 0 || !compositor.valid()) return;
  // The piece holding the entry column, and the column inside it.
  int32_t offset = static_cast<int32_t>(FloorMod(tileColumn, tile->width));
  int k = 0;
  while (offset >= pieces[k].count) offset -= pieces[k++].count;
  // Each run ends at its piece's end or at the last pixel, and the next starts at column 0 of the
  // following piece, wrapping to the first. Example: pieces of 4 and 6 (width 10), entry column 6
  // and destWidth 8 give offset 2 in the second piece, a run of 4, then 4 from the first piece.
  for (int32_t remaining = tile->destWidth; remaining > 0;) {
    const TilePiece& piece = pieces[k];
    const int32_t run = remaining < piece.count - offset ? remaining : piece.count - offset;
    // A piece with no pixels gives no run and is passed over.
    if (run > 0) {
      RowSteps steps;
      steps.pixelCount = run;
      // Each piece goes in as a one-row tile of its own, count pixels wide, and a run never passes
      // its end, so the kernel does not wrap inside it.
      compositor.Run(*tile, piece.pixels, piece.count, piece.count * tile->bytesPerPixel, offset, 0, steps,
                     outputPixelMode, outputRow, inputRow);
      // Both rows are in the output's pixel mode, so both advance by the output's bytes per pixel.
      inputRow += static_cast<size_t>(run) * static_cast<size_t>(outputBytes);
      outputRow += static_cast<size_t>(run) * static_cast<size_t>(outputBytes);
      remaining -= run;
    }
    offset = 0;
    k = k + 1 == pieceCount ? 0 : k + 1;
  }
}

}  // namespace quiltora
