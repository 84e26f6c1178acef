// Gray planes of a picture at halving resolutions, and the match of a plane
// with itself moved by a translation.
#pragma once

#include <cstdint>
#include <vector>

#include "picture.h"

namespace quiltora_inspect {

struct Vec2 {
  double x = 0, y = 0;
};

inline Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline Vec2 operator*(double s, Vec2 a) { return {s * a.x, s * a.y}; }
inline double Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
inline double Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
double Length(Vec2 a);

struct Plane {
  int32_t width = 0, height = 0;
  std::vector<float> samples;
  float At(int32_t x, int32_t y) const { return samples[size_t(y) * size_t(width) + size_t(x)]; }
  // Bilinear between the four nearest samples; (x, y) must lie inside.
  float Sample(double x, double y) const;
  bool Holds(double x, double y) const { return x >= 0 && y >= 0 && x <= width - 1 && y <= height - 1; }
};

// Pairs of samples that should agree, summed for their score: the mean
// squared difference over the sum of the two sides' variances (0: the same,
// about 1: unrelated; 1e9 for fewer than 16 pairs).
struct PairSums {
  double a = 0, b = 0, aa = 0, bb = 0, ab = 0, absolute = 0;
  int64_t count = 0;
  void Add(double x, double y) {
    a += x, b += y, aa += x * x, bb += y * y, ab += x * y;
    absolute += x > y ? x - y : y - x;
    ++count;
  }
  double Score() const;
  double MeanAbsolute() const { return count ? absolute / double(count) : 0; }
};

// Level 0 is the picture's gray at full size; each next level averages 2 x 2
// samples of the one before, down to the first level whose longer side is at
// most smallestSide.
std::vector<Plane> BuildPyramid(const quiltora_cli::Picture& picture, int32_t smallestSide);

// How far the plane differs from itself moved by d, over their overlap: the
// mean squared difference over the sum of the two parts' variances (0: the
// same, about 1: unrelated). At most about maxSamples pixel pairs are read,
// evenly spread. 1e9 when the overlap is empty.
double ShiftScore(const Plane& plane, int32_t dx, int32_t dy, int64_t maxSamples);

// The same for a translation in fractions of a pixel, read bilinearly.
double ShiftScoreAt(const Plane& plane, Vec2 d, int64_t maxSamples);

// The smaller of the two: a whole translation reads no blur into the figure.
double BestShiftScore(const Plane& plane, Vec2 d, int64_t maxSamples);

}  // namespace quiltora_inspect
