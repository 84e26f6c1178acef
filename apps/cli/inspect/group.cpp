#include "inspect/group.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "inspect/correlation.h"
#include "symmetry/catalogue.h"

namespace quiltora_inspect {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kCellSamples = 128;       // the cell is resampled on this square grid
constexpr int64_t kOperationSamples = 40000;  // pixel pairs read per score
// An operation scoring under the floor is kept, over the ceiling refused; in
// between it is kept when it scores like the best ones, since a resampled
// pattern's true operations score alike and its near misses several times higher.
constexpr double kOperationFloor = 0.02, kOperationCeiling = 0.08, kOperationSpread = 2.2;

// The picture's centre, the lattice and its inverse, for moving points by whole translations.
struct Frame {
  Vec2 a, b, centre;
  double det = 1;
  int32_t width = 0, height = 0;
  Vec2 Cell(Vec2 p) const {  // lattice coordinates of p - centre
    const Vec2 d = p - centre;
    return {Cross(d, b) / det, Cross(a, d) / det};
  }
  // p moved by whole translations to lie inside the picture, if any nearby does.
  bool Wrap(Vec2* p) const {
    const Vec2 f = Cell(*p);
    const Vec2 base = centre + (f.x - std::round(f.x)) * a + (f.y - std::round(f.y)) * b;
    static const int kTries[9][2] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    for (const auto& t : kTries) {
      const Vec2 q = base + double(t[0]) * a + double(t[1]) * b;
      if (q.x >= 0 && q.y >= 0 && q.x <= width - 1 && q.y <= height - 1) {
        *p = q;
        return true;
      }
    }
    return false;
  }
};

Mat2 Rotation(double angle) { return {std::cos(angle), -std::sin(angle), std::sin(angle), std::cos(angle)}; }
Mat2 Reflection(double angle) {
  return {std::cos(2 * angle), std::sin(2 * angle), std::sin(2 * angle), -std::cos(2 * angle)};
}
Mat2 Multiply(const Mat2& p, const Mat2& q) {
  return {p.xx * q.xx + p.xy * q.yx, p.xx * q.xy + p.xy * q.yy, p.yx * q.xx + p.yy * q.yx, p.yx * q.xy + p.yy * q.yy};
}

// The map in lattice coordinates, when the lattice holds it: whole entries.
bool OnLattice(const Frame& frame, const Mat2& linear, Mat2* cell) {
  const Mat2 basis{frame.a.x, frame.b.x, frame.a.y, frame.b.y};
  const Mat2 inverse{frame.b.y / frame.det, -frame.b.x / frame.det, -frame.a.y / frame.det, frame.a.x / frame.det};
  const Mat2 m = Multiply(inverse, Multiply(linear, basis));
  const double entries[4] = {m.xx, m.xy, m.yx, m.yy};
  for (double e : entries)
    if (std::abs(e - std::round(e)) > 0.12) return false;
  *cell = {std::round(m.xx) + 0.0, std::round(m.xy) + 0.0, std::round(m.yx) + 0.0, std::round(m.yy) + 0.0};
  return true;
}

Mat2 FromCell(const Frame& frame, const Mat2& cell) {
  const Mat2 basis{frame.a.x, frame.b.x, frame.a.y, frame.b.y};
  const Mat2 inverse{frame.b.y / frame.det, -frame.b.x / frame.det, -frame.a.y / frame.det, frame.a.x / frame.det};
  return Multiply(basis, Multiply(cell, inverse));
}

// The lattice cell around the picture's centre on a square grid, from the
// pyramid level whose pixels are about as large as the grid's steps.
std::vector<float> SampleCell(const Frame& frame, const std::vector<Plane>& pyramid, Vec2 origin) {
  const double extent = std::max(Length(frame.a), Length(frame.b));
  size_t level = 0;
  while (level + 1 < pyramid.size() && extent / double(2 << level) >= kCellSamples) ++level;
  const Plane& plane = pyramid[level];
  const double scale = 1.0 / double(1 << level);
  std::vector<float> cell(size_t(kCellSamples) * kCellSamples);
  double mean = 0;
  for (int32_t j = 0; j < kCellSamples; ++j)
    for (int32_t i = 0; i < kCellSamples; ++i) {
      Vec2 p = origin + (double(i) / kCellSamples) * frame.a + (double(j) / kCellSamples) * frame.b;
      frame.Wrap(&p);
      const double x = std::clamp((p.x + 0.5) * scale - 0.5, 0.0, double(plane.width - 1));
      const double y = std::clamp((p.y + 0.5) * scale - 0.5, 0.0, double(plane.height - 1));
      mean += cell[size_t(j) * kCellSamples + size_t(i)] = plane.Sample(x, y);
    }
  mean /= double(cell.size());
  for (float& v : cell) v = float(v - mean);
  return cell;
}

int32_t Wrapped(int64_t v) { return int32_t(((v % kCellSamples) + kCellSamples) % kCellSamples); }

// The translation part that best goes with a linear part, on the cell grid.
Vec2 CoarseShift(const Frame& frame, const std::vector<float>& cell, const Mat2& m, Vec2 origin) {
  std::vector<float> moved(cell.size());
  for (int32_t v = 0; v < kCellSamples; ++v)
    for (int32_t u = 0; u < kCellSamples; ++u) {
      const int64_t mu = int64_t(m.xx) * u + int64_t(m.xy) * v, mv = int64_t(m.yx) * u + int64_t(m.yy) * v;
      moved[size_t(v) * kCellSamples + size_t(u)] = cell[size_t(Wrapped(mv)) * kCellSamples + size_t(Wrapped(mu))];
    }
  const std::vector<float> products = CircularCorrelation(cell, moved, kCellSamples, kCellSamples);
  if (products.empty()) return {};
  const size_t best = size_t(std::max_element(products.begin(), products.end()) - products.begin());
  const int32_t su = int32_t(best % kCellSamples), sv = int32_t(best / kCellSamples);
  auto at = [&](int32_t u, int32_t v) { return products[size_t(Wrapped(v)) * kCellSamples + size_t(Wrapped(u))]; };
  auto vertex = [](double before, double middle, double after) {
    const double curve = before - 2 * middle + after;
    return curve < -1e-9 ? std::clamp(0.5 * (before - after) / curve, -0.5, 0.5) : 0.0;
  };
  const double fu = su + vertex(at(su - 1, sv), at(su, sv), at(su + 1, sv));
  const double fv = sv + vertex(at(su, sv - 1), at(su, sv), at(su, sv + 1));
  const Vec2 t{(m.xx * fu + m.xy * fv) / kCellSamples, (m.yx * fu + m.yy * fv) / kCellSamples};
  const Mat2 linear = FromCell(frame, m);
  return origin - linear * origin + t.x * frame.a + t.y * frame.b;
}

// The picture against its image under x -> linear x + shift (in full-size
// pixels), read on a pyramid level: a level down, the blur of a resampled
// copy weighs less against a copy that does not match at all.
PairSums ScoreOperation(const Frame& frame, const Plane& plane, const Mat2& linear, Vec2 shift) {
  PairSums sums;
  const double scale = double(plane.width) / double(frame.width);
  const int32_t step = std::max<int32_t>(
      1, int32_t(std::sqrt(double(plane.width) * plane.height / double(kOperationSamples))));
  for (int32_t y = step / 2; y < plane.height; y += step)
    for (int32_t x = step / 2; x < plane.width; x += step) {
      const Vec2 full{(x + 0.5) / scale - 0.5, (y + 0.5) / scale - 0.5};
      Vec2 p = linear * full + shift;
      if (!frame.Wrap(&p)) continue;
      const double px = std::min((p.x + 0.5) * scale - 0.5, plane.width - 1.0);
      const double py = std::min((p.y + 0.5) * scale - 0.5, plane.height - 1.0);
      if (px >= 0 && py >= 0) sums.Add(plane.At(x, y), plane.Sample(px, py));
    }
  return sums;
}

// A pattern search on the translation part, down to an eighth of a pixel.
void RefineShift(const Frame& frame, const Plane& plane, Operation* op, double start) {
  double best = ScoreOperation(frame, plane, op->linear, op->shift).Score();
  for (double step = start; step >= 0.125; step /= 2) {
    for (bool moved = true; moved;) {
      moved = false;
      static const double kMoves[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
      for (const auto& move : kMoves) {
        const Vec2 trial = op->shift + Vec2{move[0] * step, move[1] * step};
        const double score = ScoreOperation(frame, plane, op->linear, trial).Score();
        if (score < best) best = score, op->shift = trial, moved = true;
      }
    }
  }
}

// The linear parts the lattice allows: rotations of order 2, 3, 4 and 6, and
// reflections whose lines run along or across a short translation.
std::vector<Operation> AllowedOperations(const Frame& frame, std::vector<Mat2>* cells) {
  std::vector<Operation> operations;
  auto add = [&](const Mat2& linear, Operation op) {
    Mat2 cell;
    if (!OnLattice(frame, linear, &cell)) return;
    for (const Mat2& seen : *cells)
      if (seen.xx == cell.xx && seen.xy == cell.xy && seen.yx == cell.yx && seen.yy == cell.yy) return;
    op.linear = FromCell(frame, cell);
    cells->push_back(cell);
    operations.push_back(op);
  };
  for (int order : {2, 3, 4, 6}) {
    Operation op;
    op.order = order;
    add(Rotation(2 * kPi / order), op);
  }
  static const int kCombinations[8][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}, {1, 2}, {2, 1}, {1, -2}, {2, -1}};
  for (const auto& c : kCombinations) {
    const Vec2 v = double(c[0]) * frame.a + double(c[1]) * frame.b;
    for (double turn : {0.0, kPi / 2}) {
      const double angle = std::atan2(v.y, v.x) + turn;
      Operation op;
      op.reflection = true;
      op.axis = {std::cos(angle), std::sin(angle)};
      add(Reflection(angle), op);
    }
  }
  return operations;
}

// Which lines a kept reflection draws: mirrors, glides or both, from where
// its translation part falls along its lines.
void ClassifyReflection(const Frame& frame, Operation* op) {
  const Vec2 u = op->axis;
  double period = 1e9, spacing = 1e9;
  const double shortest = std::min(Length(frame.a), Length(frame.b));
  for (int32_t i = -4; i <= 4; ++i)
    for (int32_t j = -4; j <= 4; ++j) {
      const Vec2 v = double(i) * frame.a + double(j) * frame.b;
      if (!i && !j) continue;
      if (std::abs(Cross(v, u)) < 0.03 * Length(v)) period = std::min(period, Length(v));
      if (std::abs(Dot(v, u)) > 0.5) spacing = std::min(spacing, std::abs(Dot(v, u)));
    }
  op->period = period;
  op->alongShortest = std::abs(period - shortest) < 0.03 * shortest;
  if (std::abs(spacing - period / 2) < 0.1 * period) {
    op->mirror = op->glide = true;
    return;
  }
  const double along = Dot(op->shift, u) / spacing;
  const double fraction = along - std::floor(along);
  op->mirror = fraction < 0.25 || fraction > 0.75;
  op->glide = !op->mirror;
}

// The rotations a group holds carry one reflection onto others: a sixth turn
// carries each onto all six, a third or a quarter turn onto those of its kind
// (along the shortest translations, or between them), a half turn onto the
// one at right angles. Such reflections hold or fail together, so they are
// judged together, by their middle score: one of them scoring under the limit
// by chance makes no group, nor one over it by chance breaks one.
void KeepReflectionsTogether(const Frame& frame, Group* group) {
  auto keptRotation = [&](int order) {
    for (const Operation& op : group->operations)
      if (!op.reflection && op.order == order && op.kept) return true;
    return false;
  };
  const bool six = keptRotation(6), three = keptRotation(3), four = keptRotation(4), two = keptRotation(2);
  if (!six && !three && !four && !two) return;
  const Vec2 shortest[3] = {frame.a, frame.b, Length(frame.a - frame.b) < Length(frame.a + frame.b) ? frame.a - frame.b
                                                                                                    : frame.a + frame.b};
  auto along = [&](const Operation& op) {
    for (const Vec2& v : shortest)
      if (std::abs(Cross(op.axis, v)) < 0.03 * Length(v)) return true;
    return false;
  };
  // Operations of one class share a key.
  auto key = [&](const Operation& op) -> double {
    if (six) return 0;
    if (three || four) return along(op) ? 0 : 1;
    const double angle = std::atan2(op.axis.y, op.axis.x);  // a half turn pairs lines at right angles
    return std::fmod(angle + 2 * kPi, kPi / 2);
  };
  std::vector<Operation*> reflections;
  for (Operation& op : group->operations)
    if (op.reflection) reflections.push_back(&op);
  std::vector<bool> done(reflections.size(), false);
  for (size_t i = 0; i < reflections.size(); ++i) {
    if (done[i]) continue;
    std::vector<Operation*> members;
    for (size_t j = i; j < reflections.size(); ++j) {
      const double d = std::abs(key(*reflections[j]) - key(*reflections[i]));
      if (!done[j] && std::min(d, kPi / 2 - d) < 0.02) members.push_back(reflections[j]), done[j] = true;
    }
    std::vector<double> scores;
    for (const Operation* op : members) scores.push_back(op->score);
    std::sort(scores.begin(), scores.end());
    const size_t n = scores.size();
    const double middle = n % 2 ? scores[n / 2] : 0.5 * (scores[n / 2 - 1] + scores[n / 2]);
    for (Operation* op : members) op->kept = middle < group->limit;
  }
}

const char* NameGroup(const std::vector<Operation>& ops) {
  auto keptRotation = [&](int order) {
    for (const Operation& op : ops)
      if (!op.reflection && op.order == order && op.kept) return true;
    return false;
  };
  std::vector<const Operation*> reflections;
  for (const Operation& op : ops)
    if (op.reflection && op.kept) reflections.push_back(&op);
  const bool any = !reflections.empty();
  bool centred = false, anyMirror = false, alongMirror = false, alongAny = false;
  int mirrors = 0;
  for (const Operation* op : reflections) {
    centred = centred || (op->mirror && op->glide);
    anyMirror = anyMirror || op->mirror;
    mirrors += op->mirror ? 1 : 0;
    alongMirror = alongMirror || (op->alongShortest && op->mirror && !op->glide);
    alongAny = alongAny || op->alongShortest;
  }
  const bool two = keptRotation(2), three = keptRotation(3);
  if (two && three && keptRotation(6)) return any ? "p6m" : "p6";
  if (three) return !any ? "p3" : alongAny ? "p31m" : "p3m1";
  if (two && keptRotation(4)) return !any ? "p4" : alongMirror ? "p4m" : "p4g";
  if (two) return !any ? "p2" : centred ? "cmm" : mirrors >= 2 ? "pmm" : mirrors == 1 ? "pmg" : "pgg";
  return !any ? "p1" : centred ? "cm" : anyMirror ? "pm" : "pg";
}

}  // namespace

Group FindGroup(const Lattice& lattice, const std::vector<Plane>& pyramid) {
  Group group;
  if (lattice.kind == LatticeKind::kNone || lattice.kind == LatticeKind::kOneWay) return group;
  const Plane& full = pyramid[0];
  Frame frame{lattice.a, lattice.b, {0.5 * (full.width - 1), 0.5 * (full.height - 1)}, Cross(lattice.a, lattice.b),
              full.width, full.height};
  const bool halve = pyramid.size() > 1 && std::min(Length(lattice.a), Length(lattice.b)) >= 48;
  const Plane& scored = pyramid[halve ? 1 : 0];
  const Vec2 origin = frame.centre - 0.5 * (frame.a + frame.b);
  const std::vector<float> cell = SampleCell(frame, pyramid, origin);
  std::vector<Mat2> cells;
  group.operations = AllowedOperations(frame, &cells);
  const double gridStep = std::max(Length(frame.a), Length(frame.b)) / kCellSamples;
  for (size_t i = 0; i < group.operations.size(); ++i) {
    Operation& op = group.operations[i];
    op.shift = CoarseShift(frame, cell, cells[i], origin);
    RefineShift(frame, scored, &op, std::max(1.0, gridStep));
    const PairSums sums = ScoreOperation(frame, scored, op.linear, op.shift);
    op.score = sums.Score();
    op.meanError = sums.MeanAbsolute();
  }
  const double floor = std::max(kOperationFloor, 3 * std::max(lattice.errorA.score, lattice.errorB.score));
  double clearlyHeld = 0.5 * floor;
  for (const Operation& op : group.operations) {
    if (op.score < floor) clearlyHeld = std::max(clearlyHeld, op.score);
    // A hexagonal pattern on a square pixel grid is resampled to turn a third:
    // that turn, when it holds, shows how far resampling alone moves a pixel.
    if (!op.reflection && op.order == 3 && op.score < kOperationCeiling) clearlyHeld = std::max(clearlyHeld, op.score);
  }
  group.limit = std::max(floor, std::min(kOperationCeiling, kOperationSpread * clearlyHeld));
  for (Operation& op : group.operations) op.kept = op.score < group.limit;
  KeepReflectionsTogether(frame, &group);
  for (Operation& op : group.operations) {
    if (op.kept) group.worstKept = std::max(group.worstKept, op.score);
    if (!op.kept) group.bestRefused = std::min(group.bestRefused, op.score);
    if (op.reflection && op.kept) ClassifyReflection(frame, &op);
  }
  group.planeGroup = NameGroup(group.operations);
  for (const quiltora::SymmetryInfo& info : quiltora::kSymmetries)
    if (!std::strcmp(info.planeGroup, group.planeGroup)) group.name = info.name, group.number = info.number;
  group.found = true;
  return group;
}

std::string DescribeFit(const Group& group) {
  const double keptMargin = group.worstKept > 0 ? group.limit / group.worstKept : 1e9;
  const double refusedMargin = group.bestRefused / group.limit;
  char text[160];
  if (keptMargin >= 2 && refusedMargin >= 2) return "clear";
  if (keptMargin < refusedMargin)
    std::snprintf(text, sizeof text, "weak: an operation kept scores %.3f, near the limit %.3f", group.worstKept,
                  group.limit);
  else
    std::snprintf(text, sizeof text, "weak: an operation refused scores %.3f, near the limit %.3f", group.bestRefused,
                  group.limit);
  return text;
}

std::string DescribeOperation(const Operation& op) {
  char text[96];
  if (!op.reflection) {
    std::snprintf(text, sizeof text, "%d-fold rotation", op.order);
    return text;
  }
  const double angle = std::atan2(-op.axis.y, op.axis.x) * 180 / kPi;
  double shown = angle < 0 ? angle + 180 : angle;
  if (shown >= 179.95) shown -= 180;
  shown += 0.0;
  const char* kind = !op.kept ? "reflection" : op.mirror && op.glide ? "mirror and glide" : op.mirror ? "mirror" : "glide";
  std::snprintf(text, sizeof text, "%s along %.1f°", kind, shown);
  return text;
}

}  // namespace quiltora_inspect
