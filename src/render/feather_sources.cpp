// FeatherSource of the 17 leaves: each sets up its buffers, margins and mask
// and hands its shape to the feather of its family. Symmetries 7, 10, 14 and
// 17 have only mirror seams and are never feathered.
#include <algorithm>

#include "common/geometry_constants.h"
#include "render/feather_members.h"
#include "render/tile_operations.h"
#include "symmetry/leaves.h"

namespace quiltora {

namespace {

// Rectangles and squares: the shape's origin lies f columns and rows into
// the source buffer.
void FeatherRectangle(TileSymmetry* symmetry, LatticeMember member, int32_t width, int32_t height,
                      const uint8_t* source, int32_t sourceRowBytes, int16_t sourceMode,
                      uint8_t* work, int32_t workRowBytes, int16_t workMode) {
  const int32_t f = symmetry->featherPixels;
  // Returns before any buffer is set up when there is no feather.
  if (f <= 0) return;
  const FeatherBuffers buffers = MakeFeatherBuffers(*symmetry, source, sourceRowBytes, sourceMode,
                                                    work, workRowBytes, workMode, f, f);
  FeatherLattice(member, width, height, f, buffers);
}

// The masked members: the shape's origin lies at the feather margins, and
// at column originX, row y of the object's image. Their images are read
// inside that image only: the feather fitting lets the bottom margin end one
// row past the image, where a caller has no pixels to give.
FeatherBuffers MaskedBuffers(const TileSymmetry& symmetry, int32_t originX, const uint8_t* source,
                             int32_t sourceRowBytes, int16_t sourceMode, uint8_t* work,
                             int32_t workRowBytes, int16_t workMode) {
  FeatherBuffers buffers =
      MakeFeatherBuffers(symmetry, source, sourceRowBytes, sourceMode, work, workRowBytes,
                         workMode, symmetry.featherMarginLeft, symmetry.featherMarginTop);
  // With a known source size the read window is clamped to the image: originX 3 keeps readLeft at
  // -3 or more, and the last row read is sourceHeight - 1 of the image.
  if (symmetry.sourceWidth > 0 && symmetry.sourceHeight > 0) {
    buffers.readLeft = std::max(buffers.readLeft, -originX);
    buffers.readTop = std::max(buffers.readTop, -symmetry.y);
    buffers.readRight = std::min(buffers.readRight, symmetry.sourceWidth - 1 - originX);
    buffers.readBottom = std::min(buffers.readBottom, symmetry.sourceHeight - 1 - symmetry.y);
  }
  return buffers;
}

// Each blend margin = the larger of the feather margin of its side and least.
void SetBlendMarginsAtLeast(TileSymmetry* symmetry, int32_t least) {
  // Example: a feather margin of 2 and least 13 give 13; a negative margin with least 0 gives 0;
  // nothing exceeds 32767.
  auto margin = [least](int16_t feather) {
    return static_cast<int16_t>(std::clamp<int32_t>(std::max<int32_t>(feather, least), 0, 32767));
  };
  symmetry->blendMarginBottom = margin(symmetry->featherMarginBottom);
  symmetry->blendMarginLeft = margin(symmetry->featherMarginLeft);
  symmetry->blendMarginTop = margin(symmetry->featherMarginTop);
  symmetry->blendMarginRight = margin(symmetry->featherMarginRight);
  // The blend rectangle is recomputed only after all four margins hold their new values.
  symmetry->ComputeBlendRect();
}

// The mask over the blend rectangle, from the blend margins and the extent.
FeatherMask MaskFor(const TileSymmetry& symmetry, const PolygonVertex* polygon, int32_t count) {
  // The mask covers the extent plus the blend margins on each side, with the polygon placed
  // blendMarginLeft and blendMarginTop in.
  const int32_t width = symmetry.extentWidth + symmetry.blendMarginLeft + symmetry.blendMarginRight;
  const int32_t height =
      symmetry.extentHeight + symmetry.blendMarginTop + symmetry.blendMarginBottom;
  return BuildFeatherMask(width, height, symmetry.blendMarginLeft, symmetry.blendMarginTop, polygon,
                          count, symmetry.featherPixels);
}

int16_t FeatherHalfSquareLeaf(HalfSquareSource* symmetry, HalfSquareMember member, const uint8_t* source,
                              int32_t sourceRowBytes, int16_t sourceMode, uint8_t* work, int32_t workRowBytes,
                              int16_t workMode) {
  // Margins are computed before the blend rectangle, as in SetBlendMarginsAtLeast; with no feather
  // neither is touched.
  if (symmetry->featherPixels <= 0) return 0;
  symmetry->ComputeBlendMargins();
  symmetry->ComputeBlendRect();
  const FeatherBuffers buffers =
      MaskedBuffers(*symmetry, symmetry->x, source, sourceRowBytes, sourceMode, work, workRowBytes,
                    workMode);
  const int32_t n = symmetry->side;
  // A right triangle with both legs n and its right angle at (0, n).
  const PolygonVertex polygon[3] = {{0, 0}, {0, n}, {n, n}};
  // The mask goes as a callable, so it is built only if and when FeatherHalfSquare calls it, after
  // the margins above are set.
  return FeatherHalfSquare(member, n, symmetry->featherPixels, buffers,
                           [symmetry, &polygon]() { return MaskFor(*symmetry, polygon, 3); });
}

void FeatherKiteLeaf(KiteSource* symmetry, bool whirlpool, const uint8_t* source,
                     int32_t sourceRowBytes, int16_t sourceMode, uint8_t* work,
                     int32_t workRowBytes, int16_t workMode) {
  const int32_t f = symmetry->featherPixels;
  if (f <= 0) return;
  // Kites need blend margins of at least 1.5·f + 5, truncated: f = 8 gives 17.
  SetBlendMarginsAtLeast(symmetry, static_cast<int32_t>(1.5 * f + 5));
  const FeatherBuffers buffers =
      MaskedBuffers(*symmetry, symmetry->x, source, sourceRowBytes, sourceMode, work, workRowBytes,
                    workMode);
  const int32_t n = symmetry->side;
  const int32_t h = static_cast<int32_t>(kHalfRootThree * n - 0.5);
  const PolygonVertex polygon[4] = {
      {0, 0},
      {0, h - 1},
      {static_cast<int32_t>(0.5 * n), h - 1},
      {static_cast<int32_t>(0.75 * n) - 1, static_cast<int32_t>(0.5 * kHalfRootThree * n)}};
  const FeatherMask mask = MaskFor(*symmetry, polygon, 4);
  // An invalid mask stops the feather before any image or scan is built.
  if (!mask.IsValid()) return;
  AffineMap images[6];
  KiteImages(whirlpool, n, symmetry->extentHeight, images);
  // Rows run from 0 to the work window's bottom; the fixed bounds reach edgeMinLeft columns left
  // of the extent and edgeMinRight past it.
  const EdgeScan scan = KiteScan(whirlpool, n, f, buffers.workBottom, -symmetry->edgeMinLeft,
                                 symmetry->extentWidth + symmetry->edgeMinRight);
  FeatherEdgeScan(scan, buffers, mask, nullptr, images);
}

int16_t FeatherGoldBrick(GoldBrick* brick, const uint8_t* source, int32_t sourceRowBytes, int16_t sourceMode,
                         uint8_t* work, int32_t workRowBytes, int16_t workMode) {
  const int32_t f = brick->featherPixels;
  ShearedReach reach{};
  // A rejected reach returns 0 with margins and buffers untouched.
  if (f <= 0 || !GoldBrickReach(brick->height, brick->shear, f, &reach)) return 0;
  // Across 5 and along 3, for example, give margins of at least 13.
  SetBlendMarginsAtLeast(brick, reach.across + reach.along + 5);
  // For a negative shear the origin column is taken shear columns further left, so the read clamp
  // matches the backward outline, which starts at -shear.
  const FeatherBuffers buffers = MaskedBuffers(*brick, brick->x + std::min(0, brick->shear), source, sourceRowBytes,
                                               sourceMode, work, workRowBytes, workMode);
  const int32_t s = brick->shear, w = brick->width, h = brick->height;
  const PolygonVertex sheared[4] = {{0, 0}, {s, h}, {w + s, h}, {w, 0}};
  const PolygonVertex backward[4] = {{-s, 0}, {0, h}, {w, h}, {w - s, 0}};
  // Both outlines put their leftmost vertex at column 0: the sheared one for shear ≥ 0, the
  // backward one shifted right by -shear otherwise.
  const FeatherMask mask = MaskFor(*brick, s >= 0 ? sheared : backward, 4);
  if (!mask.IsValid()) return 0;
  WholeImage images[8];
  GoldBrickImages(w, h, s, images);
  // Gold Brick is the one leaf here feathered with whole images instead of 16.16 maps.
  FeatherEdgeScan(GoldBrickScan(w, h, s, f, reach.bandWidth), buffers, mask, images, nullptr);
  // Always 0, whatever the scan did.
  return 0;
}

void FeatherStormAtSea(StormAtSea* storm, const uint8_t* source, int32_t sourceRowBytes, int16_t sourceMode,
                       uint8_t* work, int32_t workRowBytes, int16_t workMode) {
  const int32_t f = storm->featherPixels;
  if (f <= 0) return;
  // Storm at Sea needs at least 1.25·f + 5, truncated before the 5 is added: f = 8 gives 15.
  SetBlendMarginsAtLeast(storm, static_cast<int32_t>(1.25 * f) + 5);
  const FeatherBuffers buffers =
      MaskedBuffers(*storm, storm->x, source, sourceRowBytes, sourceMode, work, workRowBytes, workMode);
  const int32_t n = storm->side;
  const double s = kTwoOverRootThree * n;
  const PolygonVertex polygon[4] = {
      {0, 0}, {static_cast<int32_t>(s), 0}, {static_cast<int32_t>(1.5 * s), n}, {static_cast<int32_t>(0.5 * s), n}};
  const FeatherMask mask = MaskFor(*storm, polygon, 4);
  if (!mask.IsValid()) return;
  AffineMap images[10];
  StormAtSeaImages(n, images);
  // The scan covers the work window's rows, and its fixed right bound sits one column past
  // workRight.
  const EdgeScan scan = StormAtSeaScan(n, f, buffers.workTop, buffers.workBottom,
                                       buffers.workLeft, buffers.workRight + 1);
  FeatherEdgeScan(scan, buffers, mask, nullptr, images);
}

}  // namespace

// Only the half-square leaves can return other than 0, passing on FeatherHalfSquare's result;
// every other branch returns 0.
int16_t FeatherSource(TileSymmetry& symmetry, const TileBuffers& buffers) {
  const uint8_t* source = buffers.source;
  const int32_t sourceRowBytes = buffers.sourceRowBytes, workRowBytes = buffers.tileRowBytes;
  const int16_t sourceMode = buffers.sourceMode, workMode = buffers.tileMode;
  uint8_t* work = buffers.tile;
  auto halfSquare = [&](HalfSquareMember member) {
    return FeatherHalfSquareLeaf(&As<HalfSquareSource>(symmetry), member, source, sourceRowBytes, sourceMode, work,
                                 workRowBytes, workMode);
  };
  auto rectangle = [&](LatticeMember member) {
    const RectangleSource* r = &As<RectangleSource>(symmetry);
    FeatherRectangle(&symmetry, member, r->width, r->height, source, sourceRowBytes, sourceMode, work, workRowBytes,
                     workMode);
    return int16_t{0};
  };
  auto kite = [&](bool whirlpool) {
    FeatherKiteLeaf(&As<KiteSource>(symmetry), whirlpool, source, sourceRowBytes, sourceMode, work, workRowBytes,
                    workMode);
    return int16_t{0};
  };
  switch (symmetry.number) {
    case GoldBrick::kNumber:
      return FeatherGoldBrick(&As<GoldBrick>(symmetry), source, sourceRowBytes, sourceMode, work, workRowBytes,
                              workMode);
    case CrabClaws::kNumber: return halfSquare(HalfSquareMember::kCrabClaws);
    case SpiderWeb::kNumber: return halfSquare(HalfSquareMember::kSpiderWeb);
    case PrimrosePath::kNumber: return halfSquare(HalfSquareMember::kPrimrosePath);
    case Wings::kNumber: return rectangle(LatticeMember::kWings);
    case HitherAndYon::kNumber: return rectangle(LatticeMember::kHitherAndYon);
    case CardTricks::kNumber: return rectangle(LatticeMember::kCardTricks);
    case HoneyBees::kNumber: return rectangle(LatticeMember::kHoneyBees);
    case Lightning::kNumber: return rectangle(LatticeMember::kLightning);
    case Pinwheel::kNumber: {
      // Pinwheel reads a square source and feathers it as a rectangle with both sides equal to
      // side.
      const int32_t side = As<SquareSource>(symmetry).side;
      FeatherRectangle(&symmetry, LatticeMember::kPinwheel, side, side, source, sourceRowBytes, sourceMode, work,
                       workRowBytes, workMode);
      return 0;
    }
    case StormAtSea::kNumber:
      FeatherStormAtSea(&As<StormAtSea>(symmetry), source, sourceRowBytes, sourceMode, work, workRowBytes, workMode);
      return 0;
    case MonkeyWrench::kNumber: return kite(false);
    case Whirlpool::kNumber: return kite(true);
    // PricklyPear, Sunflower, WindingWays and Turnstile: only mirror seams, nothing to feather.
    default: return 0;
  }
}

}  // namespace quiltora
