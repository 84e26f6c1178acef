/*
 * Draws a symmetry overlay onto an RGB copy of a picture: kept reflections as lines (solid for
 * mirrors, dashed for glides), rotation centres as filled shapes chosen by order, and one lattice
 * cell outlined in the middle. DrawOverlay converts the picture, draws reflections, then centres,
 * then the cell, then the centres again so they sit on top of the cell's sides. All drawing goes
 * through Canvas, which drops pixels outside the picture and draws each segment as a black rim
 * under a coloured core.
 */
#include "inspect/overlay.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quiltora_inspect {
namespace {

constexpr double kPi = 3.14159265358979323846;

struct Colour {
  uint8_t r, g, b;
};
constexpr Colour kCell{255, 214, 0}, kMirror{0, 230, 255}, kGlide{40, 220, 60}, kCentre{255, 0, 255},
    kEdge{0, 0, 0};

struct Canvas {
  quiltora_cli::Picture picture;
  int32_t thickness = 1;
  void Put(int32_t x, int32_t y, Colour c) {
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return;
    // Three bytes per pixel are assumed, which holds because the canvas picture always comes from
    // RgbCopy.
    uint8_t* p = picture.pixels.data() + (size_t(y) * picture.width + size_t(x)) * 3;
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
  }
  void Dot(Vec2 p, double radius, Colour c) {
    const int32_t r = int32_t(std::ceil(radius));
    for (int32_t dy = -r; dy <= r; ++dy)
      for (int32_t dx = -r; dx <= r; ++dx)
        if (dx * dx + dy * dy <= radius * radius + 0.5)
          Put(int32_t(std::lround(p.x)) + dx, int32_t(std::lround(p.y)) + dy, c);
  }
  // The segment from p to q, dashed when dash > 0, in black and then in colour.
  void Segment(Vec2 p, Vec2 q, Colour c, double dash) {
    const double length = Length(q - p);
    // The max guards a zero-length segment: the step becomes zero and the loop draws a single dot
    // at p.
    const Vec2 step = (1.0 / std::max(length, 1e-9)) * (q - p);
    for (int pass = 0; pass < 2; ++pass) {
      // The first pass lays a black disc one pixel wider, and the second paints the colour over
      // it, leaving a rim; thickness 2 gives radii 2 and 1.
      const double radius = pass == 0 ? 0.5 * thickness + 1 : 0.5 * thickness;
      for (double s = 0; s <= length; s += 0.5) {
        // Samples fall every half pixel; with dash 10, s in [0, 10] is drawn and s in (10, 20] is
        // skipped, and so on.
        if (dash > 0 && std::fmod(s, 2 * dash) > dash) continue;
        Dot(p + s * step, radius, pass == 0 ? kEdge : c);
      }
    }
  }
};

// The part of the line {x : x.normal = offset} inside the picture.
bool ClipLine(Vec2 normal, double offset, int32_t width, int32_t height, Vec2* p, Vec2* q) {
  // The line is walked as base + t·along; each axis narrows [low, high] to the t that keeps that
  // coordinate in [0, end], and an axis the line runs parallel to must already hold base inside.
  const Vec2 along{-normal.y, normal.x};
  const Vec2 base = offset * normal;
  double low = -1e18, high = 1e18;
  const double starts[2] = {base.x, base.y}, steps[2] = {along.x, along.y}, ends[2] = {double(width - 1), double(height - 1)};
  for (int axis = 0; axis < 2; ++axis) {
    if (std::abs(steps[axis]) < 1e-12) {
      if (starts[axis] < 0 || starts[axis] > ends[axis]) return false;
      continue;
    }
    double t0 = (0 - starts[axis]) / steps[axis], t1 = (ends[axis] - starts[axis]) / steps[axis];
    if (t0 > t1) std::swap(t0, t1);
    low = std::max(low, t0), high = std::min(high, t1);
  }
  if (low > high) return false;
  *p = base + low * along;
  *q = base + high * along;
  return true;
}

// Lattice points i a + j b whose translates can reach the picture.
template <typename F>
void ForLatticePoints(const Lattice& lattice, int32_t width, int32_t height, F visit) {
  // det/|b| is the spacing of the lattice rows along a, so ni counts how many of them fit across
  // the reach, plus one for margin; nj likewise for b.
  const double reach = std::hypot(width, height) + Length(lattice.a) + Length(lattice.b);
  const double det = std::abs(Cross(lattice.a, lattice.b));
  const int32_t ni = int32_t(std::ceil(reach * Length(lattice.b) / det)) + 1;
  const int32_t nj = int32_t(std::ceil(reach * Length(lattice.a) / det)) + 1;
  for (int32_t i = -ni; i <= ni; ++i)
    for (int32_t j = -nj; j <= nj; ++j) visit(double(i) * lattice.a + double(j) * lattice.b);
}

void DrawReflection(Canvas* canvas, const Lattice& lattice, const Operation& op) {
  const Vec2 u = op.axis, n{-u.y, u.x};
  const int32_t w = canvas->picture.width, h = canvas->picture.height;
  struct Line {
    double offset;
    bool mirror;
  };
  std::vector<Line> lines;
  ForLatticePoints(lattice, w, h, [&](Vec2 l) {
    const Vec2 t = op.shift + l;
    // The line of a reflection with translation t lies halfway along the normal part of t, so its
    // offset is t·n / 2.
    const double offset = 0.5 * Dot(t, n);
    double along = std::fmod(Dot(t, u), op.period);
    if (along < 0) along += op.period;
    // The part of t along the axis, taken modulo the period, decides the kind: with period 100, 10
    // or 90 counts as a mirror and 30 as a glide.
    const bool mirror = along < 0.25 * op.period || along > 0.75 * op.period;
    // Lattice translates give the same line many times; one within 0.25 px of a kept line of the
    // same kind is dropped.
    for (const Line& line : lines)
      if (std::abs(line.offset - offset) < 0.25 && line.mirror == mirror) return;
    lines.push_back({offset, mirror});
  });
  const double dash = 3.0 * canvas->thickness + 4;
  for (const Line& line : lines) {
    Vec2 p, q;
    if (ClipLine(n, line.offset, w, h, &p, &q)) canvas->Segment(p, q, line.mirror ? kMirror : kGlide, line.mirror ? 0 : dash);
  }
}

// A filled polygon around centre with a black rim.
void DrawPolygon(Canvas* canvas, const std::vector<Vec2>& corners) {
  double left = 1e18, top = 1e18, right = -1e18, bottom = -1e18;
  for (Vec2 c : corners) left = std::min(left, c.x), right = std::max(right, c.x), top = std::min(top, c.y), bottom = std::max(bottom, c.y);
  // Each pixel of the bounding box is tested by even-odd ray crossing and measured against the
  // nearest edge, so pixels within 1.2 px of the outline become the black rim, on the inside only.
  for (int32_t y = int32_t(std::floor(top)); y <= int32_t(std::ceil(bottom)); ++y)
    for (int32_t x = int32_t(std::floor(left)); x <= int32_t(std::ceil(right)); ++x) {
      bool inside = false;
      double nearest = 1e18;
      for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
        const Vec2 a = corners[i], b = corners[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) inside = !inside;
        const Vec2 d = b - a;
        const double t = std::clamp(Dot(Vec2{x - a.x, y - a.y}, d) / std::max(Dot(d, d), 1e-12), 0.0, 1.0);
        nearest = std::min(nearest, Length(Vec2{x - a.x - t * d.x, y - a.y - t * d.y}));
      }
      if (inside) canvas->Put(x, y, nearest < 1.2 ? kEdge : kCentre);
    }
}

std::vector<Vec2> CentreShape(Vec2 centre, int order, double radius, double turn) {
  std::vector<Vec2> corners;
  if (order == 2) {  // a lens: two arcs meeting in points along the turn
    for (int k = 0; k < 24; ++k) {
      const double t = 2 * kPi * k / 24;
      // y = 0.45 r sin t |sin t| flattens the ends into points on the x axis, which is then turned
      // to the lattice direction.
      const double x = radius * std::cos(t), y = 0.45 * radius * std::sin(t) * std::abs(std::sin(t));
      corners.push_back(centre + Vec2{x * std::cos(turn) - y * std::sin(turn), x * std::sin(turn) + y * std::cos(turn)});
    }
    return corners;
  }
  // Squares start at 45° so their sides follow the turn; triangles start at −90° so a corner
  // points up when the turn is zero.
  const double start = turn + (order == 4 ? kPi / 4 : order == 3 ? -kPi / 2 : 0);
  for (int k = 0; k < order; ++k) {
    const double t = start + 2 * kPi * k / order;
    corners.push_back(centre + Vec2{radius * std::cos(t), radius * std::sin(t)});
  }
  return corners;
}

void DrawCentres(Canvas* canvas, const Lattice& lattice, const Group& group, std::vector<Vec2>* placed) {
  const int32_t w = canvas->picture.width, h = canvas->picture.height;
  const double radius = 2.5 * canvas->thickness + 5;
  const double turn = std::atan2(lattice.a.y, lattice.a.x);
  // Higher orders go first, so where several rotations share a point the first shape is kept and
  // later ones within 2 px are skipped.
  for (int order : {6, 4, 3, 2})
    for (const Operation& op : group.operations) {
      if (op.reflection || !op.kept || op.order != order) continue;
      // The fixed point of x -> R x + t + l solves (I - R) x = t + l.
      const Mat2 m{1 - op.linear.xx, -op.linear.xy, -op.linear.yx, 1 - op.linear.yy};
      // For a turn by θ this determinant is 2 − 2 cos θ, for example 4 for order 2.
      const double det = m.xx * m.yy - m.xy * m.yx;
      const Mat2 inverse{m.yy / det, -m.xy / det, -m.yx / det, m.xx / det};
      ForLatticePoints(lattice, w, h, [&](Vec2 l) {
        const Vec2 p = inverse * (op.shift + l);
        // Centres up to one radius outside the picture are kept so that partly visible shapes are
        // still drawn.
        if (p.x < -radius || p.y < -radius || p.x > w + radius || p.y > h + radius) return;
        for (Vec2 q : *placed)
          if (Length(q - p) < 2) return;
        placed->push_back(p);
        DrawPolygon(canvas, CentreShape(p, order, radius, turn));
      });
    }
}

quiltora_cli::Picture RgbCopy(const quiltora_cli::Picture& picture) {
  quiltora_cli::Picture rgb;
  rgb.width = picture.width, rgb.height = picture.height, rgb.channels = 3;
  rgb.pixels.resize(size_t(picture.width) * picture.height * 3);
  const uint8_t* in = picture.pixels.data();
  for (size_t i = 0; i < size_t(picture.width) * picture.height; ++i, in += picture.channels) {
    uint8_t* out = &rgb.pixels[i * 3];
    if (picture.cmyk) {
      // In promotes to int, so 255 − C − K can go negative and is clamped: C = 100 and K = 200
      // give 0.
      for (int c = 0; c < 3; ++c) out[c] = uint8_t(std::max(0, 255 - in[c] - in[3]));
    } else {
      // Fewer than three channels repeat channel 0 as grey; the stride skips any channels beyond
      // those read.
      for (int c = 0; c < 3; ++c) out[c] = in[picture.channels >= 3 ? c : 0];
    }
  }
  return rgb;
}

}  // namespace

quiltora_cli::Picture DrawOverlay(const quiltora_cli::Picture& picture, const Lattice& lattice, const Group& group) {
  // Line thickness grows with the picture: 1200 px on the short side gives 4, and small pictures
  // get 2.
  Canvas canvas{RgbCopy(picture), std::max(2, int32_t(std::lround(std::min(picture.width, picture.height) / 300.0)))};
  if (lattice.kind == LatticeKind::kNone) return canvas.picture;
  if (lattice.kind == LatticeKind::kOneWay) {
    const Vec2 centre{0.5 * picture.width, 0.5 * picture.height};
    canvas.Segment(centre, centre + lattice.a, kCell, 0);
    return canvas.picture;
  }
  for (const Operation& op : group.operations)
    if (op.reflection && op.kept) DrawReflection(&canvas, lattice, op);
  std::vector<Vec2> centres;
  DrawCentres(&canvas, lattice, group, &centres);
  // The cell around the middle of the picture, from the rotation centre nearest its corner.
  const Vec2 middle{0.5 * picture.width, 0.5 * picture.height};
  // This corner would centre the cell on the middle; it is then moved to the nearest rotation
  // centre, and stays put when there are none.
  const Vec2 ideal = middle - 0.5 * (lattice.a + lattice.b);
  Vec2 corner = ideal;
  double nearest = 1e18;
  for (Vec2 c : centres)
    if (Length(c - ideal) < nearest) nearest = Length(c - ideal), corner = c;
  const Vec2 cell[4] = {corner, corner + lattice.a, corner + lattice.a + lattice.b, corner + lattice.b};
  for (int k = 0; k < 4; ++k) canvas.Segment(cell[k], cell[(k + 1) % 4], kCell, 0);
  // The centres again, so that the cell's sides run under them.
  centres.clear();
  DrawCentres(&canvas, lattice, group, &centres);
  return canvas.picture;
}

}  // namespace quiltora_inspect
