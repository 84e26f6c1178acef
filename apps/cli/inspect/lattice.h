// The repeat of a picture: the two shortest independent translations that map
// it onto itself, and the upright tile that lays it out again.
#pragma once

#include <string>
#include <vector>

#include "inspect/plane.h"
#include "picture.h"

namespace quiltora_inspect {

// How well the picture matches itself moved by one translation.
struct MatchError {
  double score = 1e9;              // mean squared difference over the variances (0: exact)
  std::vector<double> meanPerChannel;  // mean absolute difference, per channel, over the overlap
  std::vector<int32_t> maxPerChannel;  // largest absolute difference, per channel
};

enum class LatticeKind { kNone, kOneWay, kOblique, kRectangular, kRhombic, kSquare, kHexagonal };

struct Lattice {
  LatticeKind kind = LatticeKind::kNone;
  Vec2 a, b;  // reduced: |a| <= |b|, |a.b| <= |a|^2 / 2; b unset for kOneWay
  MatchError errorA, errorB;
  // A hexagonal pattern rounded to whole pixels repeats exactly only on the
  // rectangle; a and b then hold its near centring, tileA and tileB the rectangle.
  bool roundedHexagon = false;
  Vec2 tileA, tileB;
};

// One exact repeat as an upright rectangle: columns `width` wide, each
// `offset` lower than the one to its left, or rows `height` high, each
// `offset` further right than the one above.
struct TileCut {
  bool found = false;
  bool columns = false;  // a drop (columns) rather than a brick (rows)
  int32_t width = 0, height = 0, offset = 0;
  MatchError across, down;  // the two whole translations that lay it out
  bool exact = false;       // both translations leave every sample as it was
  // The other reading of the same lattice (a drop as a brick), when it has an offset.
  bool otherFound = false;
  int32_t otherWidth = 0, otherHeight = 0, otherOffset = 0;
};

inline constexpr double kRepeatScoreLimit = 0.06;   // a translation kept as a repeat scores below this
inline constexpr double kCentringScoreLimit = 0.12;  // the near centring of a rounded hexagon

// The translations, found on the smallest pyramid level and refined on level 0.
Lattice FindLattice(const std::vector<Plane>& pyramid, const quiltora_cli::Picture& picture);

// The smallest upright tile that lays the lattice out, with its drop or brick.
TileCut CutTile(const Lattice& lattice, const std::vector<Plane>& pyramid, const quiltora_cli::Picture& picture);

// The errors of translation d over the picture's samples.
MatchError MeasureTranslation(const quiltora_cli::Picture& picture, Vec2 d, double score);

// "repeats every 800 x 600 px", "half drop: columns 400 px wide, each 300 px
// lower", "hexagonal: 420 px at 60°", "no repeat".
std::string DescribeRepeat(const Lattice& lattice, const TileCut& tile);

const char* KindName(LatticeKind kind);

}  // namespace quiltora_inspect
