/*
 * Turns a picture into gray float planes, halves them into a pyramid, and scores how well a plane
 * matches itself moved by a translation. BuildPyramid starts from GrayOf and calls Halve until the
 * longer side is small enough. ShiftScore reads whole-pixel pairs through row pointers, while
 * ShiftScoreAt reads the moved side bilinearly through Plane::Sample. Both loops are thinned by
 * StepFor and feed PairSums, whose Score divides the mean squared difference by the two sides'
 * variances. BestShiftScore keeps the better of the rounded and the fractional reading.
 */
#include "inspect/plane.h"

#include <algorithm>
#include <cmath>

namespace quiltora_inspect {
namespace {

Plane GrayOf(const quiltora_cli::Picture& picture) {
  Plane plane{picture.width, picture.height, {}};
  plane.samples.resize(size_t(picture.width) * size_t(picture.height));
  const int32_t channels = picture.channels;
  const bool colour = channels >= 3;
  const uint8_t* in = picture.pixels.data();
  for (size_t i = 0; i < plane.samples.size(); ++i, in += channels) {
    if (picture.cmyk) {
      // CMYK: the mean of the first three bytes plus the fourth, capped at 255, counts as
      // darkness, so gray is 255 minus it; 30, 60, 90 and 40 give 255 - (60 + 40) = 155.
      plane.samples[i] = 255.0f - std::min(255.0f, (in[0] + in[1] + in[2]) / 3.0f + in[3]);
    } else {
      // The 0.299/0.587/0.114 weights are the BT.601 luma weights; one- and two-channel pictures
      // use their first byte as gray.
      plane.samples[i] = colour ? 0.299f * in[0] + 0.587f * in[1] + 0.114f * in[2] : float(in[0]);
    }
  }
  return plane;
}

Plane Halve(const Plane& from) {
  // Integer halving drops an odd last column or row: a 7 x 5 plane gives 3 x 2 and reads only
  // columns 0..5 and rows 0..3.
  Plane plane{from.width / 2, from.height / 2, {}};
  plane.samples.resize(size_t(plane.width) * size_t(plane.height));
  for (int32_t y = 0; y < plane.height; ++y) {
    const float* top = &from.samples[size_t(2 * y) * size_t(from.width)];
    const float* bottom = top + from.width;
    float* out = &plane.samples[size_t(y) * size_t(plane.width)];
    for (int32_t x = 0; x < plane.width; ++x)
      out[x] = 0.25f * (top[2 * x] + top[2 * x + 1] + bottom[2 * x] + bottom[2 * x + 1]);
  }
  return plane;
}

// The step between read pixels that keeps an area near maxSamples.
int32_t StepFor(int64_t area, int64_t maxSamples) {
  // The step is the floor of sqrt(area / maxSamples), at least 1; every step-th column of every
  // step-th row gives about area / step² pairs. For example, area 1,000,000 with maxSamples 40,000
  // gives step 5 and 200 x 200 pairs. A maxSamples of 0 is read as 1.
  return std::max<int32_t>(1, int32_t(std::sqrt(double(area) / double(std::max<int64_t>(maxSamples, 1)))));
}

}  // namespace

double PairSums::Score() const {
  // Too few pairs to judge count as a mismatch, the same value as an empty overlap.
  if (count < 16) return 1e9;
  const double n = double(count);
  // aa + bb - 2ab is the sum of (x - y)², so this is the mean squared difference.
  const double squared = (aa + bb - 2 * ab) / n;
  const double variances = aa / n - (a / n) * (a / n) + bb / n - (b / n) * (b / n);
  // The clamp at 1 keeps nearly flat planes from dividing by almost zero: a flat plane against
  // itself scores 0 / 1 = 0.
  return squared / std::max(variances, 1.0);
}

double Length(Vec2 a) { return std::hypot(a.x, a.y); }

float Plane::Sample(double x, double y) const {
  // x0 is capped at width - 2 so that x0 + 1 stays inside. At x = width - 1 this gives x0 = width
  // - 2 and fx = 1, which returns the last sample exactly.
  const int32_t x0 = std::min(int32_t(x), width - 2 < 0 ? 0 : width - 2);
  const int32_t y0 = std::min(int32_t(y), height - 2 < 0 ? 0 : height - 2);
  const float fx = float(x - x0), fy = float(y - y0);
  // The second cap covers a plane one sample wide, where x0 and x1 are both 0.
  const int32_t x1 = std::min(x0 + 1, width - 1), y1 = std::min(y0 + 1, height - 1);
  const float top = At(x0, y0) + fx * (At(x1, y0) - At(x0, y0));
  const float bottom = At(x0, y1) + fx * (At(x1, y1) - At(x0, y1));
  return top + fy * (bottom - top);
}

std::vector<Plane> BuildPyramid(const quiltora_cli::Picture& picture, int32_t smallestSide) {
  std::vector<Plane> levels;
  levels.push_back(GrayOf(picture));
  // The side test stops before Halve could make a side below 2. For example, 1000 x 600 with
  // smallestSide 64 gives 500 x 300, 250 x 150, 125 x 75 and then 62 x 37, where the loop stops at
  // five levels.
  while (std::max(levels.back().width, levels.back().height) > smallestSide && levels.back().width >= 4 &&
         levels.back().height >= 4)
    levels.push_back(Halve(levels.back()));
  return levels;
}

double ShiftScore(const Plane& plane, int32_t dx, int32_t dy, int64_t maxSamples) {
  // The overlap holds the x where both x and x + dx are inside: dx = 3 on width 10 gives x in [0,
  // 7), and dx = -3 gives [3, 10).
  const int32_t x0 = std::max(0, -dx), x1 = std::min(plane.width, plane.width - dx);
  const int32_t y0 = std::max(0, -dy), y1 = std::min(plane.height, plane.height - dy);
  if (x1 <= x0 || y1 <= y0) return 1e9;
  const int32_t step = StepFor(int64_t(x1 - x0) * (y1 - y0), maxSamples);
  PairSums sums;
  for (int32_t y = y0; y < y1; y += step) {
    // Rows by their starts: a shift to the left would point before the samples.
    const float* a = plane.samples.data() + size_t(y) * size_t(plane.width);
    const float* b = plane.samples.data() + size_t(y + dy) * size_t(plane.width);
    // b is already the row y + dy, so only the column moves by dx.
    for (int32_t x = x0; x < x1; x += step) sums.Add(a[x], b[x + dx]);
  }
  return sums.Score();
}

double ShiftScoreAt(const Plane& plane, Vec2 d, int64_t maxSamples) {
  const int32_t x0 = std::max(0, int32_t(std::ceil(-d.x)));
  // The exclusive bounds keep x + d.x below width - 1. For example, width 10 and d.x = 2.5 give x0
  // = 0 and x1 = floor(6.5) = 6, so x runs 0..5 and reads 2.5..7.5.
  const int32_t x1 = std::min(plane.width, int32_t(std::floor(plane.width - 1 - d.x)));
  const int32_t y0 = std::max(0, int32_t(std::ceil(-d.y)));
  const int32_t y1 = std::min(plane.height, int32_t(std::floor(plane.height - 1 - d.y)));
  if (x1 <= x0 || y1 <= y0) return 1e9;
  const int32_t step = StepFor(int64_t(x1 - x0) * (y1 - y0), maxSamples);
  PairSums sums;
  for (int32_t y = y0; y < y1; y += step)
    for (int32_t x = x0; x < x1; x += step) sums.Add(plane.At(x, y), plane.Sample(x + d.x, y + d.y));
  return sums.Score();
}

double BestShiftScore(const Plane& plane, Vec2 d, int64_t maxSamples) {
  // d is rounded to the nearest whole pixel for the pointer-based reading.
  const double whole = ShiftScore(plane, int32_t(std::lround(d.x)), int32_t(std::lround(d.y)), maxSamples);
  return std::min(whole, ShiftScoreAt(plane, d, maxSamples));
}

}  // namespace quiltora_inspect
