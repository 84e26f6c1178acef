// BuildTile of the 17 symmetries: each leaf hands its geometry to the
// builder of its lattice.
#include "abi/plugin_api.h"
#include "render/hex_builders.h"
#include "render/rect_builders.h"
#include "render/tile_operations.h"
#include "render/tile_row_builders.h"
#include "symmetry/leaves.h"

namespace quiltora {

namespace {

// The sheared and hexagonal builders read the shape from its own origin, at
// column edgeMinLeft and row edgeMinTop of the buffer; the rectangular ones
// read from the buffer's origin.
TileBuffers ShapeBuffers(const TileSymmetry& symmetry, TileBuffers buffers) {
  buffers.source += static_cast<int64_t>(symmetry.edgeMinTop) * buffers.sourceRowBytes +
                    static_cast<int64_t>(symmetry.edgeMinLeft) * BytesPerPixel(buffers.sourceMode);
  return buffers;
}

BuildRun RunOf(const TileSymmetry& symmetry, ProgressSink& progress) {
  return BuildRun{&progress, symmetry.destHeight};
}

}  // namespace

int16_t BuildTile(TileSymmetry& symmetry, const TileBuffers& buffers, ProgressSink& progress) {
  const int16_t number = symmetry.number;
  const TileBuffers shape = ShapeBuffers(symmetry, buffers);
  const BuildRun run = RunOf(symmetry, progress);
  switch (number) {
    case GoldBrick::kNumber: {
      const GoldBrick& brick = As<GoldBrick>(symmetry);
      return BuildShearedTile(shape, brick.width, brick.height, brick.shear, run);
    }
    case Pinwheel::kNumber: return BuildSquareTile(number, buffers, As<SquareSource>(symmetry).side, run);
    case CrabClaws::kNumber:
    case PrimrosePath::kNumber:
    case Sunflower::kNumber:
    case SpiderWeb::kNumber: return BuildSquareTile(number, buffers, As<HalfSquareSource>(symmetry).side, run);
    case Wings::kNumber:
    case HitherAndYon::kNumber:
    case CardTricks::kNumber:
    case HoneyBees::kNumber:
    case PricklyPear::kNumber:
    case Lightning::kNumber: {
      const RectangleSource& rectangle = As<RectangleSource>(symmetry);
      return BuildRectangleTile(number, buffers, rectangle.width, rectangle.height, run);
    }
    // WindingWays' side was already lowered by one when the tile size was computed.
    case StormAtSea::kNumber: return BuildHexTile(number, shape, As<RhombusSource>(symmetry).side, 0, 0, run);
    case WindingWays::kNumber: return BuildHexTile(number, shape, As<TriangleSource>(symmetry).side, 0, 0, run);
    // The kite members need an even side and keep the lowered one.
    case MonkeyWrench::kNumber:
    case Whirlpool::kNumber: {
      KiteSource& kite = As<KiteSource>(symmetry);
      kite.side -= kite.side & 1;
      return BuildHexTile(number, shape, kite.side, 0, 0, run);
    }
    // Samples are clamped to the image, its last column and row counted from
    // the shape's origin.
    case Turnstile::kNumber: {
      return BuildHexTile(number, shape, As<HalfTriangleSource>(symmetry).side, symmetry.sourceWidth - symmetry.x - 1,
                          symmetry.sourceHeight - symmetry.y - 1, run);
    }
    default: return 0;
  }
}

int16_t BuildTileRows(TileSymmetry& symmetry, const uint8_t* source, int32_t sourceRowBytes, int16_t sourceMode,
                      PixelImage* feathered, ProgressSink& progress, int16_t tileMode, TileRows* rows) {
  if (feathered != nullptr) {
    source = feathered->pixels;
    sourceRowBytes = feathered->rowBytes;
    sourceMode = feathered->pixelMode;
  }
  rows->Begin(symmetry.tileWidth, symmetry.tileHeight, tileMode);
  const TileBuffers box{source, sourceRowBytes, sourceMode, nullptr, 0, tileMode};
  const TileBuffers shape = ShapeBuffers(symmetry, box);
  const BuildRun run = RunOf(symmetry, progress);
  const int16_t number = symmetry.number;
  int16_t status = plugin::kMemFullErr;
  if ((number >= 3 && number <= 7) || number == 12) {
    const auto& rectangle = static_cast<const RectangleSource&>(symmetry);
    status = BuildRectangleRows(number, box, feathered, rectangle.width, rectangle.height, run, rows);
  } else if (number == 8) {
    status = BuildSquareRows(number, box, feathered, static_cast<const SquareSource&>(symmetry).side, run, rows);
  } else if (number >= 9 && number <= 11) {
    status = BuildSquareRows(number, box, feathered, static_cast<const HalfSquareSource&>(symmetry).side, run, rows);
  } else if (number == 13) {
    status = BuildHexRows(number, shape, static_cast<const RhombusSource&>(symmetry).side, 0, 0, run, rows);
  } else if (number == 14) {
    status = BuildHexRows(number, shape, static_cast<const TriangleSource&>(symmetry).side, 0, 0, run, rows);
  } else if (number == 15 || number == 16) {
    // The kite members need an even side and keep the lowered one.
    auto& kite = static_cast<KiteSource&>(symmetry);
    kite.side -= kite.side & 1;
    status = BuildHexRows(number, shape, kite.side, 0, 0, run, rows);
  } else if (number == 17) {
    const auto& triangle = static_cast<const HalfTriangleSource&>(symmetry);
    status = BuildHexRows(number, shape, triangle.side, symmetry.sourceWidth - symmetry.x - 1,
                          symmetry.sourceHeight - symmetry.y - 1, run, rows);
  }
  if (status == 0 && !rows->Finish()) status = plugin::kMemFullErr;
  return status;
}

}  // namespace quiltora
