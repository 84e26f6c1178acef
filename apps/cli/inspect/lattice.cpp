#include "inspect/lattice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>

#include "inspect/correlation.h"

namespace quiltora_inspect {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int64_t kSearchSamples = 60000;  // pixel pairs read per score while searching
constexpr int64_t kFinalSamples = 200000;  // and for the figures of a kept translation
constexpr size_t kFollowed = 16;           // candidates followed down to full size

struct Shift {
  int32_t dx = 0, dy = 0;
  double score = 0;
};

// Sums over rectangles of a plane and of its squares, for the overlaps.
struct AreaSums {
  int32_t width = 0, height = 0;
  std::vector<double> sum, squares;  // (width + 1) x (height + 1), inclusive prefix sums
  explicit AreaSums(const std::vector<float>& samples, int32_t w, int32_t h) : width(w), height(h) {
    sum.assign(size_t(w + 1) * size_t(h + 1), 0.0);
    squares = sum;
    for (int32_t y = 0; y < h; ++y) {
      double row = 0, rowSquares = 0;
      for (int32_t x = 0; x < w; ++x) {
        const double v = samples[size_t(y) * size_t(w) + size_t(x)];
        row += v, rowSquares += v * v;
        sum[Index(x + 1, y + 1)] = sum[Index(x + 1, y)] + row;
        squares[Index(x + 1, y + 1)] = squares[Index(x + 1, y)] + rowSquares;
      }
    }
  }
  size_t Index(int32_t x, int32_t y) const { return size_t(y) * size_t(width + 1) + size_t(x); }
  double Of(const std::vector<double>& table, int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
    return table[Index(x1, y1)] - table[Index(x0, y1)] - table[Index(x1, y0)] + table[Index(x0, y0)];
  }
};

// The score of every shift up to three quarters of each side, from one
// autocorrelation of the zero-padded plane.
struct ScoreMap {
  int32_t maxDx = 0, maxDy = 0;
  std::vector<double> scores;  // (2 maxDx + 1) x (2 maxDy + 1)
  double At(int32_t dx, int32_t dy) const {
    return scores[size_t(dy + maxDy) * size_t(2 * maxDx + 1) + size_t(dx + maxDx)];
  }
};

ScoreMap MapScores(const Plane& plane) {
  const int32_t w = plane.width, h = plane.height;
  ScoreMap map;
  map.maxDx = w * 3 / 4;
  map.maxDy = h * 3 / 4;
  double mean = 0;
  for (float v : plane.samples) mean += v;
  mean /= double(plane.samples.size());
  std::vector<float> centred(plane.samples.size());
  for (size_t i = 0; i < centred.size(); ++i) centred[i] = float(plane.samples[i] - mean);
  const int32_t pw = FastLength(w + map.maxDx + 1), ph = FastLength(h + map.maxDy + 1);
  std::vector<float> padded(size_t(pw) * size_t(ph), 0.0f);
  for (int32_t y = 0; y < h; ++y)
    std::copy_n(&centred[size_t(y) * size_t(w)], w, &padded[size_t(y) * size_t(pw)]);
  const std::vector<float> products = CircularCorrelation(padded, padded, pw, ph);
  const AreaSums sums(centred, w, h);
  map.scores.assign(size_t(2 * map.maxDx + 1) * size_t(2 * map.maxDy + 1), 1e9);
  if (products.empty()) return map;
  for (int32_t dy = -map.maxDy; dy <= map.maxDy; ++dy)
    for (int32_t dx = -map.maxDx; dx <= map.maxDx; ++dx) {
      const int32_t ax = std::max(0, -dx), ay = std::max(0, -dy);
      const int32_t bx = std::min(w, w - dx), by = std::min(h, h - dy);
      const double n = double(bx - ax) * double(by - ay);
      const double sa = sums.Of(sums.sum, ax, ay, bx, by), sb = sums.Of(sums.sum, ax + dx, ay + dy, bx + dx, by + dy);
      const double qa = sums.Of(sums.squares, ax, ay, bx, by);
      const double qb = sums.Of(sums.squares, ax + dx, ay + dy, bx + dx, by + dy);
      const double ab = products[size_t((dy + ph) % ph) * size_t(pw) + size_t((dx + pw) % pw)];
      const double variances = qa / n - (sa / n) * (sa / n) + qb / n - (sb / n) * (sb / n);
      map.scores[size_t(dy + map.maxDy) * size_t(2 * map.maxDx + 1) + size_t(dx + map.maxDx)] =
          std::max(0.0, (qa + qb - 2 * ab) / n) / std::max(variances, 1.0);
    }
  return map;
}

// Local minima of the map in the upper half plane, away from the origin,
// shortest first.
std::vector<Shift> Candidates(const ScoreMap& map) {
  std::vector<Shift> found;
  for (int32_t dy = 0; dy < map.maxDy; ++dy)
    for (int32_t dx = -map.maxDx + 1; dx < map.maxDx; ++dx) {
      if ((dy == 0 && dx <= 0) || dx * dx + dy * dy < 4) continue;
      const double score = map.At(dx, dy);
      if (score > 0.4) continue;
      bool lowest = true;
      for (int32_t ny = -1; ny <= 1 && lowest; ++ny)
        for (int32_t nx = -1; nx <= 1; ++nx)
          if ((nx || ny) && map.At(dx + nx, dy + ny) < score) lowest = false;
      if (lowest) found.push_back({dx, dy, score});
    }
  // The lattice's points stand out by their scores; its shortest vectors come first.
  double best = 1e9;
  for (const Shift& shift : found) best = std::min(best, shift.score);
  const double limit = std::clamp(3 * best, 0.1, 0.35);
  found.erase(std::remove_if(found.begin(), found.end(), [&](const Shift& s) { return s.score > limit; }), found.end());
  std::sort(found.begin(), found.end(), [](const Shift& p, const Shift& q) {
    return p.dx * p.dx + p.dy * p.dy < q.dx * q.dx + q.dy * q.dy;
  });
  return found;
}

// Moves a whole shift to the best of its neighbours until none is better.
Shift Climb(const Plane& plane, Shift at) {
  at.score = ShiftScore(plane, at.dx, at.dy, kSearchSamples);
  for (int iteration = 0; iteration < 16; ++iteration) {
    Shift best = at;
    for (int32_t ny = -1; ny <= 1; ++ny)
      for (int32_t nx = -1; nx <= 1; ++nx) {
        const int32_t x = at.dx + nx, y = at.dy + ny;
        if ((!nx && !ny) || x * x + y * y < 4) continue;  // never down to the trivial shift
        const double score = ShiftScore(plane, at.dx + nx, at.dy + ny, kSearchSamples);
        if (score < best.score) best = {at.dx + nx, at.dy + ny, score};
      }
    if (best.dx == at.dx && best.dy == at.dy) break;
    at = best;
  }
  return at;
}

// The vertex of the parabola through three scores at -1, 0 and 1.
double Vertex(double before, double middle, double after) {
  const double curve = before - 2 * middle + after;
  if (curve <= 1e-12) return 0;
  return std::clamp(0.5 * (before - after) / curve, -0.5, 0.5);
}

// A shift on pyramid level `level` followed down to level 0, to a tenth of a pixel.
// A shift on pyramid level `level` followed down to the best whole shift on level 0.
Shift Follow(const std::vector<Plane>& pyramid, int32_t level, int32_t dx, int32_t dy) {
  Shift at{dx, dy, 0};
  for (int32_t l = level; l >= 0; --l) {
    if (l < level) at.dx *= 2, at.dy *= 2;
    at = Climb(pyramid[size_t(l)], at);
  }
  return at;
}

// The same, then to a tenth of a pixel, scored on more samples.
Vec2 Refine(const std::vector<Plane>& pyramid, int32_t level, int32_t dx, int32_t dy, double* score) {
  const Shift at = Follow(pyramid, level, dx, dy);
  const Plane& full = pyramid[0];
  const double fx = Vertex(ShiftScore(full, at.dx - 1, at.dy, kSearchSamples), at.score,
                           ShiftScore(full, at.dx + 1, at.dy, kSearchSamples));
  const double fy = Vertex(ShiftScore(full, at.dx, at.dy - 1, kSearchSamples), at.score,
                           ShiftScore(full, at.dx, at.dy + 1, kSearchSamples));
  const Vec2 between{at.dx + fx, at.dy + fy};
  const double fractional = ShiftScoreAt(full, between, kFinalSamples);
  const double whole = ShiftScore(full, at.dx, at.dy, kFinalSamples);
  // A whole shift that matches as well reads no blur into the figure.
  const Vec2 d = whole <= fractional ? Vec2{double(at.dx), double(at.dy)} : between;
  *score = std::min(whole, fractional);
  return d;
}

// A smooth or enlarged picture matches itself closely under short shifts, and
// a climb stops at the shortest one it may take; a repeat stands out against
// the shift halfway to it, which matches no better than any other.
bool StandsOut(const Plane& full, Vec2 d, double score) {
  return score < 0.5 * ShiftScoreAt(full, 0.5 * d, kSearchSamples);
}

// The sign that points up the picture (or right), as a person reads a direction.
Vec2 Upper(Vec2 v) { return v.y > 0 || (v.y == 0 && v.x < 0) ? Vec2{-v.x + 0.0, -v.y + 0.0} : Vec2{v.x + 0.0, v.y + 0.0}; }

// Lagrange's reduction: the shortest basis of the same lattice.
void Reduce(Vec2* a, Vec2* b) {
  for (int i = 0; i < 32; ++i) {
    if (Length(*b) < Length(*a)) std::swap(*a, *b);
    const double m = std::round(Dot(*a, *b) / Dot(*a, *a));
    if (m == 0) break;
    *b = *b - m * *a;
  }
  *a = Upper(*a);
  *b = Upper(*b);
}

bool Near(double a, double b, double relative) { return std::abs(a - b) <= relative * std::max(a, b); }

LatticeKind Classify(Vec2 a, Vec2 b) {
  const double la = Length(a), lb = Length(b);
  const double cosine = Dot(a, b) / (la * lb);
  const bool equal = Near(la, lb, 0.02);
  if (equal && std::abs(cosine) < 0.03) return LatticeKind::kSquare;
  if (equal && std::abs(std::abs(cosine) - 0.5) < 0.03) return LatticeKind::kHexagonal;
  if (std::abs(cosine) < 0.03) return LatticeKind::kRectangular;
  if (equal || Near(Length(b - a), lb, 0.02) || Near(Length(b + a), lb, 0.02)) return LatticeKind::kRhombic;
  return LatticeKind::kOblique;
}

double Fraction(double v) { return std::abs(v - std::round(v)); }

// A lattice point missed on the reduced copy: a half or third of a side, or
// the centre of the cell, when it maps the picture onto itself as well as
// the sides do.
void Shorten(const std::vector<Plane>& pyramid, double keep, Vec2* a, Vec2* b) {
  for (int round = 0; round < 4; ++round) {
    bool changed = false;
    const Vec2 trials[5] = {0.5 * (*a + *b), 0.5 * *a, 0.5 * *b, (1.0 / 3) * *a, (1.0 / 3) * *b};
    for (int t = 0; t < 5 && !changed; ++t) {
      const Vec2 trial = trials[t];
      if (Length(trial) < 2) continue;
      const Shift found = Follow(pyramid, 0, int32_t(std::lround(trial.x)), int32_t(std::lround(trial.y)));
      const Vec2 d{double(found.dx), double(found.dy)};
      if (found.score >= keep || Length(d - trial) > 1.5 || !StandsOut(pyramid[0], d, found.score))
        continue;
      // The new point and the side it does not divide span the finer lattice.
      *b = t == 0 || t == 1 || t == 3 ? *b : *a;
      *a = d;
      Reduce(a, b);
      changed = true;
    }
    if (!changed) return;
  }
}

// A rectangle whose sides stand near 1 : sqrt(3) may hold a hexagonal pattern
// whose centring moved by less than a pixel when it was rounded.
void FindRoundedHexagon(const std::vector<Plane>& pyramid, const quiltora_cli::Picture& picture, Lattice* lattice) {
  const double ratio = Length(lattice->b) / Length(lattice->a);
  if (std::abs(ratio - std::sqrt(3.0)) > 0.05 && std::abs(1 / ratio - std::sqrt(3.0)) > 0.05) return;
  const Vec2 half = 0.5 * (lattice->a + lattice->b);
  double score = 0;
  const Vec2 centring = Refine(pyramid, 0, int32_t(std::lround(half.x)), int32_t(std::lround(half.y)), &score);
  if (score >= kCentringScoreLimit || Length(centring - half) > 1.0) return;
  Vec2 a = lattice->a, b = centring;
  Reduce(&a, &b);
  if (Classify(a, b) != LatticeKind::kHexagonal) return;
  // The reduced pair are the centring and the centring less a side.
  double scoreA = 0, scoreB = 0;
  a = Upper(Refine(pyramid, 0, int32_t(std::lround(a.x)), int32_t(std::lround(a.y)), &scoreA));
  b = Upper(Refine(pyramid, 0, int32_t(std::lround(b.x)), int32_t(std::lround(b.y)), &scoreB));
  if (std::max(scoreA, scoreB) >= kCentringScoreLimit || Classify(a, b) != LatticeKind::kHexagonal) return;
  lattice->roundedHexagon = true;
  lattice->kind = LatticeKind::kHexagonal;
  lattice->a = a, lattice->b = b;
  lattice->errorA = MeasureTranslation(picture, a, scoreA);
  lattice->errorB = MeasureTranslation(picture, b, scoreB);
}

}  // namespace

namespace {

// Per channel sums and largest absolute differences of rows a and b over a
// whole shift: the common case, in integers, unrolled by channel count.
template <int32_t kChannels>
void AddWholeRow(const uint8_t* a, const uint8_t* b, int32_t count, int64_t* sums, int32_t* largest) {
  int32_t rowSums[kChannels] = {}, rowLargest[kChannels] = {};
  for (int32_t x = 0; x < count; ++x, a += kChannels, b += kChannels)
    for (int32_t c = 0; c < kChannels; ++c) {
      const int32_t difference = std::abs(int32_t(a[c]) - int32_t(b[c]));
      rowSums[c] += difference;
      rowLargest[c] = std::max(rowLargest[c], difference);
    }
  for (int32_t c = 0; c < kChannels; ++c) sums[c] += rowSums[c], largest[c] = std::max(largest[c], rowLargest[c]);
}

void AddWholeRow(const uint8_t* a, const uint8_t* b, int32_t count, int32_t channels, int64_t* sums, int32_t* largest) {
  switch (channels) {
    case 1: return AddWholeRow<1>(a, b, count, sums, largest);
    case 2: return AddWholeRow<2>(a, b, count, sums, largest);
    case 3: return AddWholeRow<3>(a, b, count, sums, largest);
    default: return AddWholeRow<4>(a, b, count, sums, largest);
  }
}

}  // namespace

MatchError MeasureTranslation(const quiltora_cli::Picture& picture, Vec2 d, double score) {
  MatchError error;
  error.score = score;
  const int32_t channels = picture.channels, w = picture.width, h = picture.height;
  error.meanPerChannel.assign(size_t(channels), 0.0);
  error.maxPerChannel.assign(size_t(channels), 0);
  const int32_t dx = int32_t(std::floor(d.x)), dy = int32_t(std::floor(d.y));
  const double fx = d.x - dx, fy = d.y - dy;
  const bool whole = fx < 1e-9 && fy < 1e-9;
  const int32_t x0 = std::max(0, -dx), x1 = std::min(w, w - dx - (whole ? 0 : 1));
  const int32_t y0 = std::max(0, -dy), y1 = std::min(h, h - dy - (whole ? 0 : 1));
  if (x1 <= x0 || y1 <= y0 || channels > 4) return error;
  int64_t wholeSums[8] = {};
  double sums[8] = {};
  double largest[8] = {};
  const size_t row = size_t(w) * size_t(channels);
  for (int32_t y = y0; y < y1; ++y) {
    const uint8_t* a = picture.pixels.data() + size_t(y) * row + size_t(x0) * channels;
    const uint8_t* b = picture.pixels.data() + size_t(y + dy) * row + ptrdiff_t(x0 + dx) * channels;
    if (whole) {
      AddWholeRow(a, b, x1 - x0, channels, wholeSums, error.maxPerChannel.data());
      continue;
    }
    for (int32_t x = x0; x < x1; ++x, a += channels, b += channels)
      for (int32_t c = 0; c < channels; ++c) {
        const double top = b[c] + fx * (b[c + channels] - b[c]);
        const double bottom = b[c + row] + fx * (b[c + row + size_t(channels)] - b[c + row]);
        const double difference = std::abs(a[c] - (top + fy * (bottom - top)));
        sums[c] += difference;
        largest[c] = std::max(largest[c], difference);
      }
  }
  const double count = double(x1 - x0) * double(y1 - y0);
  for (int32_t c = 0; c < channels; ++c) {
    error.meanPerChannel[size_t(c)] = (whole ? double(wholeSums[c]) : sums[c]) / count;
    if (!whole) error.maxPerChannel[size_t(c)] = int32_t(std::lround(largest[c]));
  }
  return error;
}

Lattice FindLattice(const std::vector<Plane>& pyramid, const quiltora_cli::Picture& picture) {
  Lattice lattice;
  const int32_t level = int32_t(pyramid.size()) - 1;
  const Plane& small = pyramid.back();
  if (small.width < 8 || small.height < 8) return lattice;
  const std::vector<Shift> candidates = Candidates(MapScores(small));
  // Every followed candidate is measured on level 0; those close to the best
  // one's score are kept, so a picture that repeats exactly takes no near miss.
  std::vector<Shift> measured;
  std::vector<Vec2> points, ends;
  const double scale = double(1 << level), near = 2 * scale + 1;
  // The score under which a translation found is kept. A picture that
  // repeats exactly keeps only exact translations. A JPEG's blocks come out
  // the same where a translation moves them by whole blocks, so those match
  // exactly too while the others match only to the JPEG's noise: their best
  // sets the level, with room for the spread of that noise.
  auto keepBelow = [&] {
    double best = kRepeatScoreLimit, unaligned = kRepeatScoreLimit;
    for (size_t i = 0; i < points.size(); ++i) {
      best = std::min(best, measured[i].score);
      if (std::fmod(points[i].x, 8) != 0 || std::fmod(points[i].y, 8) != 0)
        unaligned = std::min(unaligned, measured[i].score);
    }
    if (unaligned < 1e-7) return 1e-7;
    if (best < 1e-3) return std::min(0.025, std::max(0.01, 4 * unaligned));
    return std::min(kRepeatScoreLimit, std::max(0.01, 4 * best));
  };
  auto directions = [&] {
    const double keep = keepBelow();
    const Vec2* first = nullptr;
    for (size_t i = 0; i < points.size(); ++i) {
      if (measured[i].score >= keep) continue;
      if (!first) first = &points[i];
      else if (std::abs(Cross(*first, points[i])) >= 0.15 * Length(*first) * Length(points[i])) return 2;
    }
    return first ? 1 : 0;
  };
  size_t followed = 0;
  for (size_t i = 0; i < candidates.size(); ++i) {
    // While one side of the cell is missing, more candidates are followed.
    if (followed >= 2 * kFollowed || (followed >= kFollowed && (points.empty() || directions() >= 2))) break;
    const Vec2 start = Upper(Vec2{candidates[i].dx * scale, candidates[i].dy * scale});
    // The multiples of a point found stand out as well and tell nothing new,
    // nor does the shift where a climb ended (though one beside it may, when
    // the climb stopped in a valley): following them could crowd out the
    // other side of the cell.
    bool known = false;
    for (const Vec2& point : points) {
      const double k = std::round(Dot(start, point) / Dot(point, point));
      known = known || (Length(point) > 2 * near && k >= 2 && Length(start - k * point) <= near);
    }
    for (const Vec2& end : ends) known = known || Length(start - end) <= scale;
    if (known) continue;
    ++followed;
    const Shift found = Follow(pyramid, level, candidates[i].dx, candidates[i].dy);
    const double score = found.score;
    const Vec2 d = Upper(Vec2{double(found.dx), double(found.dy)});
    ends.push_back(d);
    // A climb that slid far from its candidate went down the slope towards the origin.
    if (score < kRepeatScoreLimit && Length(d - start) <= near && StandsOut(pyramid[0], d, score))
      points.push_back(d), measured.push_back({0, 0, score});
  }
  const double keep = keepBelow();
  std::vector<Vec2> kept;
  std::vector<double> keptScores;
  for (size_t i = 0; i < points.size() && kept.size() < 2; ++i) {
    if (measured[i].score >= keep) continue;
    if (!kept.empty() && std::abs(Cross(kept[0], points[i])) < 0.15 * Length(kept[0]) * Length(points[i])) continue;
    kept.push_back(points[i]);
    keptScores.push_back(measured[i].score);
  }
  if (kept.empty()) return lattice;
  if (kept.size() == 1) {
    lattice.kind = LatticeKind::kOneWay;
    lattice.a = kept[0];
    lattice.errorA = MeasureTranslation(picture, lattice.a, keptScores[0]);
    return lattice;
  }
  Vec2 a = kept[0], b = kept[1];
  Reduce(&a, &b);
  Shorten(pyramid, keep, &a, &b);
  // The reduced vectors are sums of the kept ones: measure them afresh on level 0.
  double scoreA = 0, scoreB = 0;
  lattice.a = Upper(Refine(pyramid, 0, int32_t(std::lround(a.x)), int32_t(std::lround(a.y)), &scoreA));
  lattice.b = Upper(Refine(pyramid, 0, int32_t(std::lround(b.x)), int32_t(std::lround(b.y)), &scoreB));
  if (scoreA >= kRepeatScoreLimit || scoreB >= kRepeatScoreLimit || Length(lattice.a) < 2 ||
      std::abs(Cross(lattice.a, lattice.b)) <= 0.15 * Length(lattice.a) * Length(lattice.b)) {
    lattice.kind = LatticeKind::kOneWay;
    lattice.a = kept[0];
    lattice.errorA = MeasureTranslation(picture, lattice.a, keptScores[0]);
    return lattice;
  }
  lattice.kind = Classify(lattice.a, lattice.b);
  lattice.tileA = lattice.a, lattice.tileB = lattice.b;
  lattice.errorA = MeasureTranslation(picture, lattice.a, scoreA);
  lattice.errorB = MeasureTranslation(picture, lattice.b, scoreB);
  if (lattice.kind == LatticeKind::kRectangular) FindRoundedHexagon(pyramid, picture, &lattice);
  return lattice;
}

TileCut CutTile(const Lattice& lattice, const std::vector<Plane>& pyramid, const quiltora_cli::Picture& picture) {
  TileCut cut;
  if (lattice.kind == LatticeKind::kNone || lattice.kind == LatticeKind::kOneWay) return cut;
  // Lattice vectors with whole coordinates, from small combinations.
  struct Whole {
    int32_t x, y;
  };
  std::vector<Whole> wholes;
  // Vectors a JPEG's noise moved off whole pixels are whole: their sums must not round apart.
  Vec2 tileA = lattice.tileA, tileB = lattice.tileB;
  auto nearWhole = [](Vec2 v) { return Fraction(v.x) < 0.25 && Fraction(v.y) < 0.25; };
  if (nearWhole(tileA) && nearWhole(tileB)) {
    tileA = {std::round(tileA.x) + 0.0, std::round(tileA.y) + 0.0};
    tileB = {std::round(tileB.x) + 0.0, std::round(tileB.y) + 0.0};
  }
  for (int32_t i = -8; i <= 8; ++i)
    for (int32_t j = -8; j <= 8; ++j) {
      const Vec2 v = double(i) * tileA + double(j) * tileB;
      if ((i || j) && Fraction(v.x) < 0.25 && Fraction(v.y) < 0.25)
        wholes.push_back({int32_t(std::lround(v.x)), int32_t(std::lround(v.y))});
    }
  // Rows: the shortest horizontal vector and the lowest rise; columns likewise.
  int32_t rowWidth = 0, rowHeight = 0, rowShift = 0, columnHeight = 0, columnWidth = 0, columnDrop = 0;
  for (const Whole& v : wholes) {
    if (v.y == 0 && v.x > 0 && (!rowWidth || v.x < rowWidth)) rowWidth = v.x;
    if (v.x == 0 && v.y > 0 && (!columnHeight || v.y < columnHeight)) columnHeight = v.y;
  }
  for (const Whole& v : wholes) {
    if (rowWidth && v.y > 0 && (!rowHeight || v.y < rowHeight)) rowHeight = v.y, rowShift = v.x;
    if (columnHeight && v.x > 0 && (!columnWidth || v.x < columnWidth)) columnWidth = v.x, columnDrop = v.y;
  }
  const bool rows = rowWidth && rowHeight, columns = columnHeight && columnWidth;
  if (!rows && !columns) return cut;
  rowShift = rows ? ((rowShift % rowWidth) + rowWidth) % rowWidth : 0;
  columnDrop = columns ? ((columnDrop % columnHeight) + columnHeight) % columnHeight : 0;
  // Both read the same lattice: one without an offset wins, else the squarer tile, a drop on a tie.
  auto squareness = [](int32_t w, int32_t h) { return double(std::max(w, h)) / double(std::min(w, h)); };
  bool pickColumns = false;
  if (rows && rowShift == 0) {
    pickColumns = false;
  } else if (columns && columnDrop == 0) {
    pickColumns = true;
  } else if (rows && columns) {
    pickColumns = squareness(columnWidth, columnHeight) <= squareness(rowWidth, rowHeight);
  } else {
    pickColumns = columns;
  }
  cut.found = true;
  cut.columns = pickColumns && columnDrop != 0;
  if (pickColumns) {
    cut.width = columnWidth, cut.height = columnHeight, cut.offset = columnDrop;
  } else {
    cut.width = rowWidth, cut.height = rowHeight, cut.offset = rowShift;
  }
  if (pickColumns && rows && rowShift != 0) {
    cut.otherFound = true, cut.otherWidth = rowWidth, cut.otherHeight = rowHeight, cut.otherOffset = rowShift;
  } else if (!pickColumns && columns && columnDrop != 0) {
    cut.otherFound = true, cut.otherWidth = columnWidth, cut.otherHeight = columnHeight, cut.otherOffset = columnDrop;
  }
  const Vec2 across = cut.columns ? Vec2{double(cut.width), double(cut.offset)} : Vec2{double(cut.width), 0};
  const Vec2 down = cut.columns ? Vec2{0, double(cut.height)} : Vec2{double(cut.offset), double(cut.height)};
  // A side that is one of the lattice's vectors was measured already.
  auto measure = [&](Vec2 v) {
    for (const auto& [known, error] : {std::pair{lattice.tileA, &lattice.errorA}, std::pair{lattice.tileB, &lattice.errorB}})
      if (!lattice.roundedHexagon && (Length(v - known) < 1e-9 || Length(v + known) < 1e-9)) return *error;
    return MeasureTranslation(picture, v, ShiftScore(pyramid[0], int32_t(v.x), int32_t(v.y), kFinalSamples));
  };
  cut.across = measure(across);
  cut.down = measure(down);
  cut.exact = true;
  for (int32_t m : cut.across.maxPerChannel) cut.exact = cut.exact && m == 0;
  for (int32_t m : cut.down.maxPerChannel) cut.exact = cut.exact && m == 0;
  return cut;
}

const char* KindName(LatticeKind kind) {
  switch (kind) {
    case LatticeKind::kNone: return "none";
    case LatticeKind::kOneWay: return "one direction";
    case LatticeKind::kOblique: return "oblique";
    case LatticeKind::kRectangular: return "rectangular";
    case LatticeKind::kRhombic: return "rhombic";
    case LatticeKind::kSquare: return "square";
    case LatticeKind::kHexagonal: return "hexagonal";
  }
  return "";
}

std::string DescribeRepeat(const Lattice& lattice, const TileCut& tile) {
  char text[256];
  auto angle = [](Vec2 v) { return std::atan2(-v.y, v.x) * 180.0 / kPi + 0.0; };  // counter-clockwise, y up
  auto share = [](int32_t part, int32_t whole) -> std::string {
    const int32_t g = std::gcd(part, whole);
    const int32_t p = part / g, q = whole / g;
    if (p == 1 && q == 2) return "half ";
    if (p == 1 && q == 3) return "third ";
    if (p == 1 && q == 4) return "quarter ";
    return std::to_string(p) + "/" + std::to_string(q) + " ";
  };
  switch (lattice.kind) {
    case LatticeKind::kNone: return "no repeat";
    case LatticeKind::kOneWay:
      std::snprintf(text, sizeof text, "repeats in one direction only: every %.1f px at %.1f°", Length(lattice.a),
                    angle(lattice.a));
      return text;
    case LatticeKind::kHexagonal:
      std::snprintf(text, sizeof text, "hexagonal: %.1f px at 60°", 0.5 * (Length(lattice.a) + Length(lattice.b)));
      return text;
    default: break;
  }
  if (tile.found && tile.offset == 0) {
    std::snprintf(text, sizeof text, "repeats every %d × %d px", int(tile.width), int(tile.height));
  } else if (tile.found && tile.columns) {
    std::snprintf(text, sizeof text, "%sdrop: columns %d px wide, each %d px lower",
                  share(tile.offset, tile.height).c_str(), int(tile.width), int(tile.offset));
  } else if (tile.found) {
    std::snprintf(text, sizeof text, "%sbrick: rows %d px high, each %d px further right",
                  share(tile.offset, tile.width).c_str(), int(tile.height), int(tile.offset));
  } else if (lattice.kind == LatticeKind::kRectangular || lattice.kind == LatticeKind::kSquare) {
    std::snprintf(text, sizeof text, "repeats every %.1f × %.1f px, turned %.1f°", Length(lattice.a),
                  Length(lattice.b), angle(lattice.a));
  } else {
    std::snprintf(text, sizeof text, "%s: %.1f px at %.1f° and %.1f px at %.1f°", KindName(lattice.kind),
                  Length(lattice.a), angle(lattice.a), Length(lattice.b), angle(lattice.b));
  }
  return text;
}

}  // namespace quiltora_inspect

