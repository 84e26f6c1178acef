// The 17 symmetries, one leaf class each: its number (the settings record's
// `symmetry` and its row of the catalogue), the size of its tile and its two
// tile-building operations.
#pragma once

#include "symmetry/catalogue.h"
#include "symmetry/shapes.h"

namespace quiltora {

// What every leaf adds to its source shape: its number (checked against the
// catalogue's shape), stored with the selection. Its tile is built and
// feathered by the render layer, which knows the leaf by that number.
template <typename Shape, int16_t Number>
class Leaf : public Shape {
 public:
  static constexpr int16_t kNumber = Number;
  static_assert(kSymmetries[Number - 1].shape == Shape::kShape, "the catalogue names the shape class");
  Leaf() { this->number = kNumber; }
  void StoreSelection(ParameterBlock& block) override {
    Shape::StoreSelection(block);
    block.symmetry = kNumber;
  }
};

// The shape or leaf class of a symmetry object, known by the number its
// leaf's constructor set (the render layer dispatches on it).
template <typename Class>
Class& As(TileSymmetry& symmetry) {
  return static_cast<Class&>(symmetry);
}

class GoldBrick : public Leaf<ParallelogramSource, 1> {};

class CrabClaws : public Leaf<HalfSquareSource, 2> {
 public:
  void ComputeTileSize() override;
};

class Wings : public Leaf<RectangleSource, 3> {
 public:
  void ComputeTileSize() override;
};

class HitherAndYon : public Leaf<RectangleSource, 4> {
 public:
  void ComputeTileSize() override;
};

class CardTricks : public Leaf<RectangleSource, 5> {
 public:
  void ComputeTileSize() override;
};

class HoneyBees : public Leaf<RectangleSource, 6> {};

class PricklyPear : public Leaf<RectangleSource, 7> {
 public:
  // Takes no feather: featherPixels = 0 whatever the percent.
  void SetFeatherPercent(int32_t percent) override;
};

class Pinwheel : public Leaf<SquareSource, 8> {};

class PrimrosePath : public Leaf<HalfSquareSource, 9> {};

class Sunflower : public Leaf<HalfSquareSource, 10> {
 public:
  // Takes no feather: featherPixels = 0 whatever the percent.
  void SetFeatherPercent(int32_t percent) override;
};

class SpiderWeb : public Leaf<HalfSquareSource, 11> {};

class Lightning : public Leaf<RectangleSource, 12> {
 public:
  void ComputeTileSize() override;
};

class StormAtSea : public Leaf<RhombusSource, 13> {};

class WindingWays : public Leaf<TriangleSource, 14> {
 public:
  // Takes no feather: featherPixels = 0 whatever the percent.
  void SetFeatherPercent(int32_t percent) override;
};

class MonkeyWrench : public Leaf<KiteSource, 15> {};

class Whirlpool : public Leaf<KiteSource, 16> {};

class Turnstile : public Leaf<HalfTriangleSource, 17> {
 public:
  // Takes no feather: featherPixels = 0 whatever the percent.
  void SetFeatherPercent(int32_t percent) override;
};

}  // namespace quiltora
