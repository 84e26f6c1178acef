// The plane symmetry group of a repeating picture: the rotations, mirrors and
// glides its lattice allows, each tested on the picture, and the group they make.
#pragma once

#include <string>
#include <vector>

#include "inspect/lattice.h"
#include "inspect/plane.h"

namespace quiltora_inspect {

struct Mat2 {
  double xx = 1, xy = 0, yx = 0, yy = 1;  // (x, y) -> (xx x + xy y, yx x + yy y)
};

inline Vec2 operator*(const Mat2& m, Vec2 v) { return {m.xx * v.x + m.xy * v.y, m.yx * v.x + m.yy * v.y}; }

// One isometry x -> linear x + shift of the picture's pixel coordinates.
struct Operation {
  bool reflection = false;
  int order = 2;            // of a rotation: 2, 3, 4 or 6
  Vec2 axis;                // of a reflection: unit vector along its lines
  bool alongShortest = false;  // a reflection whose lines run along a shortest translation
  Mat2 linear;
  Vec2 shift;
  double score = 1e9;      // as PairSums scores the picture against its image
  double meanError = 0;    // mean absolute difference of the gray levels
  bool kept = false;
  bool mirror = false, glide = false;  // a kept reflection's kinds of line
  double period = 0;       // of a reflection: the shortest translation along its lines
};

struct Group {
  bool found = false;
  const char* planeGroup = "";
  const char* name = "";  // our symmetry of that group
  int32_t number = 0;
  std::vector<Operation> operations;
  double limit = 0;         // an operation scoring below this is kept
  double worstKept = 0;     // the highest score kept (0 when none)
  double bestRefused = 1e9; // the lowest score refused
};

Group FindGroup(const Lattice& lattice, const std::vector<Plane>& pyramid);

// "clear", or how weak the closest call was.
std::string DescribeFit(const Group& group);

// "2-fold rotation", "mirror along 90.0°", ...
std::string DescribeOperation(const Operation& operation);

}  // namespace quiltora_inspect
