/*
 * Renders an Inspection in two forms: TextReport builds lines for a reader, and JsonReport builds
 * one JSON object ending in a newline. Both walk the same parts in the same order: size, lattice
 * vectors, tile cut, group operations, seams and the expect check. They share helpers: Angle and
 * Length describe each vector, Format and ChannelFigures shape the text, and Quoted, Number and
 * Bool shape the JSON values. The lattice kind decides how many vectors appear: none for kNone,
 * one for kOneWay and two otherwise. The text shows seams only when no repeat was found, while the
 * JSON always holds them.
 */
#include "inspect/report.h"

#include <cmath>
#include <cstdio>

namespace quiltora_inspect {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Degrees counter-clockwise from the picture's x axis, with y up as a person reads it.
double Angle(Vec2 v) { return std::atan2(-v.y, v.x) * 180 / kPi + 0.0; }

// All four doubles are always passed; a format that uses fewer simply leaves the rest unread.
// Output longer than 127 characters is cut off.
std::string Format(const char* format, double a, double b = 0, double c = 0, double d = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b, c, d);
  return text;
}

std::string ChannelFigures(const MatchError& error) {
  std::string text;
  for (size_t c = 0; c < error.meanPerChannel.size(); ++c)
    text += Format(c ? " %.2f/%.0f" : "%.2f/%.0f", error.meanPerChannel[c], error.maxPerChannel[c]);
  return text;
}

std::string VectorLine(const char* name, Vec2 v, const MatchError& error) {
  return std::string("  ") + name +
         Format(": (%.1f, %.1f) px, %.1f px at %.1f°", v.x, v.y, Length(v), Angle(v)) +
         ", error mean/max per channel " + ChannelFigures(error) + Format(" (score %.4f)\n", error.score);
}

std::string SeamLine(const char* edge, const EdgeSeam& seam) {
  return std::string("  ") + edge +
         Format(": wrap-around step %.2f, inner step %.2f, ratio %.2f", seam.wrapStep, seam.innerStep, seam.ratio) +
         (seam.ratio <= kSeamlessRatio ? " (no seam)\n" : " (a seam shows)\n");
}

// JSON text: a string with quotes and backslashes escaped.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // A quote or backslash gets a backslash before it and is then written itself.
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
      out += escaped;
      continue;
    }
    out += c;
  }
  return out + "\"";
}

std::string Number(double v) {
  // NaN, infinity and magnitudes of 1e8 or more become null, so the 1e9 "no match" scores never
  // reach the JSON as numbers.
  if (!std::isfinite(v) || std::abs(v) >= 1e8) return "null";
  return Format("%.4f", v);
}

std::string Bool(bool v) { return v ? "true" : "false"; }

std::string JsonError(const MatchError& error) {
  std::string mean = "[", most = "[";
  // The walk follows meanPerChannel's length, so maxPerChannel must hold at least as many entries.
  // The maxima are written as integers.
  for (size_t c = 0; c < error.meanPerChannel.size(); ++c) {
    mean += (c ? "," : "") + Number(error.meanPerChannel[c]);
    most += (c ? "," : "") + std::to_string(error.maxPerChannel[c]);
  }
  return "{\"score\":" + Number(error.score) + ",\"meanPerChannel\":" + mean + "],\"maxPerChannel\":" + most + "]}";
}

std::string JsonVector(Vec2 v, const MatchError& error) {
  return "{\"x\":" + Number(v.x) + ",\"y\":" + Number(v.y) + ",\"length\":" + Number(Length(v)) +
         ",\"angle\":" + Number(Angle(v)) + ",\"error\":" + JsonError(error) + "}";
}

std::string JsonOperation(const Operation& op) {
  std::string text = "{\"operation\":" + Quoted(DescribeOperation(op)) + ",\"kind\":";
  // A reflection carries its axis angle and its mirror and glide flags; a rotation carries only
  // its order.
  if (op.reflection) {
    text += std::string("\"reflection\",\"axisAngle\":") + Number(Angle(op.axis)) +
            ",\"mirror\":" + Bool(op.mirror) + ",\"glide\":" + Bool(op.glide);
  } else {
    text += "\"rotation\",\"order\":" + std::to_string(op.order);
  }
  // The linear part is written as four numbers in the order xx, xy, yx, yy.
  return text + ",\"linear\":[" + Number(op.linear.xx) + "," + Number(op.linear.xy) + "," + Number(op.linear.yx) +
         "," + Number(op.linear.yy) + "],\"shift\":[" + Number(op.shift.x) + "," + Number(op.shift.y) +
         "],\"score\":" + Number(op.score) + ",\"meanError\":" + Number(op.meanError) + ",\"kept\":" + Bool(op.kept) +
         "}";
}

std::string JsonSeam(const EdgeSeam& seam) {
  return "{\"wrapStep\":" + Number(seam.wrapStep) + ",\"innerStep\":" + Number(seam.innerStep) +
         ",\"ratio\":" + Number(seam.ratio) + ",\"seamless\":" + Bool(seam.ratio <= kSeamlessRatio) + "}";
}

}  // namespace

std::string TextReport(const Inspection& in) {
  const Lattice& lattice = in.lattice;
  // The first line names the file and its size in pixels.
  std::string text = in.file + ": " + std::to_string(in.width) + " x " + std::to_string(in.height) + " px\n";
  text += "repeat: " + DescribeRepeat(lattice, in.tile) + "\n";
  if (lattice.kind != LatticeKind::kNone) text += VectorLine("a", lattice.a, lattice.errorA);
  // A one-way repeat has a single vector, so b is left out.
  if (lattice.kind != LatticeKind::kNone && lattice.kind != LatticeKind::kOneWay)
    text += VectorLine("b", lattice.b, lattice.errorB);
  if (lattice.roundedHexagon)
    text += "  hexagonal to within a pixel; it repeats exactly on the upright tile below\n";
  const TileCut& tile = in.tile;
  if (tile.found) {
    text += "tile: " + std::to_string(tile.width) + " x " + std::to_string(tile.height) + " px";
    // An offset of 0 means a plain grid, so no layout wording is added.
    if (tile.offset) {
      text += tile.columns ? ", columns each " + std::to_string(tile.offset) + " px lower"
                           : ", rows each " + std::to_string(tile.offset) + " px further right";
    }
    // An exact tile prints no error figures; otherwise the errors across and down are shown.
    text += tile.exact ? ", exact\n" : ", error mean/max per channel " + ChannelFigures(tile.across) + " across, " +
                                           ChannelFigures(tile.down) + " down\n";
    // The other cut uses the opposite layout, so the columns/rows wording is swapped.
    if (tile.otherFound)
      text += "  also: " + std::to_string(tile.otherWidth) + " x " + std::to_string(tile.otherHeight) + " px, " +
              (tile.columns ? "rows each " + std::to_string(tile.otherOffset) + " px further right\n"
                            : "columns each " + std::to_string(tile.otherOffset) + " px lower\n");
  }
  if (in.group.found) {
    text += std::string("group: ") + in.group.planeGroup + " (" + in.group.name + "), fit " + DescribeFit(in.group) + "\n";
    for (const Operation& op : in.group.operations)
      text += "  " + DescribeOperation(op) +
              Format(": score %.4f, mean error %.2f", op.score, op.meanError) + (op.kept ? "\n" : " (not held)\n");
  }
  // Seams of the whole picture are shown only when no repeat was found.
  if (lattice.kind == LatticeKind::kNone) {
    text += "seams, were this picture one tile:\n";
    text += SeamLine("left-right", in.seams.leftRight);
    text += SeamLine("top-bottom", in.seams.topBottom);
  }
  // met is reported only when an --expect was given.
  if (!in.expect.empty()) text += "expect " + in.expect + ": " + (in.met ? "met\n" : "not met\n");
  return text;
}

std::string JsonReport(const Inspection& in) {
  const Lattice& lattice = in.lattice;
  std::string json = "{\"file\":" + Quoted(in.file) + ",\"width\":" + std::to_string(in.width) +
                     ",\"height\":" + std::to_string(in.height) + ",\"channels\":" + std::to_string(in.channels);
  // found mirrors the text report's test: any kind other than kNone.
  json += ",\"repeat\":{\"found\":" + Bool(lattice.kind != LatticeKind::kNone) +
          ",\"description\":" + Quoted(DescribeRepeat(lattice, in.tile)) + ",\"lattice\":" + Quoted(KindName(lattice.kind)) +
          ",\"roundedHexagon\":" + Bool(lattice.roundedHexagon) + ",\"vectors\":[";
  if (lattice.kind != LatticeKind::kNone) json += JsonVector(lattice.a, lattice.errorA);
  if (lattice.kind != LatticeKind::kNone && lattice.kind != LatticeKind::kOneWay)
    json += "," + JsonVector(lattice.b, lattice.errorB);
  json += "]}";
  const TileCut& tile = in.tile;
  json += ",\"tile\":{\"found\":" + Bool(tile.found);
  if (tile.found) {
    json += ",\"width\":" + std::to_string(tile.width) + ",\"height\":" + std::to_string(tile.height) +
            ",\"layout\":" + (tile.columns ? "\"columns\"" : "\"rows\"") + ",\"offset\":" + std::to_string(tile.offset) +
            ",\"exact\":" + Bool(tile.exact) + ",\"across\":" + JsonError(tile.across) + ",\"down\":" + JsonError(tile.down);
    if (tile.otherFound)
      json += ",\"also\":{\"width\":" + std::to_string(tile.otherWidth) + ",\"height\":" + std::to_string(tile.otherHeight) +
              ",\"layout\":" + (tile.columns ? "\"rows\"" : "\"columns\"") + ",\"offset\":" + std::to_string(tile.otherOffset) + "}";
  }
  json += "},\"group\":{\"found\":" + Bool(in.group.found);
  if (in.group.found) {
    json += ",\"planeGroup\":" + Quoted(in.group.planeGroup) + ",\"name\":" + Quoted(in.group.name) +
            ",\"symmetry\":" + std::to_string(in.group.number) + ",\"fit\":" + Quoted(DescribeFit(in.group)) +
            ",\"limit\":" + Number(in.group.limit) + ",\"operations\":[";
    // Operations are written with a comma before every one but the first, giving a valid JSON
    // array.
    for (size_t i = 0; i < in.group.operations.size(); ++i)
      json += (i ? "," : "") + JsonOperation(in.group.operations[i]);
    json += "]";
  }
  // Unlike the text, the JSON always carries both seams, whether or not a repeat was found.
  json += "},\"seams\":{\"leftRight\":" + JsonSeam(in.seams.leftRight) + ",\"topBottom\":" + JsonSeam(in.seams.topBottom) + "}";
  if (!in.expect.empty()) json += ",\"expect\":{\"value\":" + Quoted(in.expect) + ",\"met\":" + Bool(in.met) + "}";
  // One object per call, closed and ended with a newline.
  return json + "}\n";
}

}  // namespace quiltora_inspect
