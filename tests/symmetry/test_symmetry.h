// One symmetry object at a time for the tests, as a run keeps one.
#pragma once

#include <cstdint>
#include <memory>

#include "symmetry/tile_symmetry.h"

namespace quiltora {

inline std::unique_ptr<TileSymmetry>& TestSymmetry() {
  static std::unique_ptr<TileSymmetry> object;
  return object;
}

// Replaces the tests' object by a new leaf of number; null (and no object)
// for any other number.
inline TileSymmetry* CreateSymmetry(int32_t number) {
  TestSymmetry() = MakeSymmetry(number);
  return TestSymmetry().get();
}

inline void DestroySymmetry() { TestSymmetry().reset(); }

}  // namespace quiltora
