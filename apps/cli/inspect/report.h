// What inspect found, as lines for a person or as one JSON object.
#pragma once

#include <string>

#include "inspect/group.h"
#include "inspect/lattice.h"
#include "inspect/seams.h"
#include "picture.h"

namespace quiltora_inspect {

struct Inspection {
  std::string file;
  int32_t width = 0, height = 0, channels = 0;
  Lattice lattice;
  TileCut tile;
  Group group;
  Seams seams;  // of the whole picture laid as one tile
  std::string expect;  // the --expect asked for, if any
  bool met = true;
};

std::string TextReport(const Inspection& inspection);
std::string JsonReport(const Inspection& inspection);

}  // namespace quiltora_inspect
