#include <cstdio>
#include <string>
#include <vector>

#include "inspect/inspect.h"
#include "inspect/lattice.h"
#include "inspect/plane.h"
#include "picture.h"

namespace quiltora_cli {
namespace {

using quiltora_inspect::CutTile;
using quiltora_inspect::FindLattice;
using quiltora_inspect::Lattice;
using quiltora_inspect::LatticeKind;
using quiltora_inspect::Plane;
using quiltora_inspect::TileCut;

constexpr int kMet = 0, kNotMet = 1, kError = 2;
constexpr int32_t kSearchSide = 512;  // the pyramid's smallest level, where the FFT looks

struct InspectOptions {
  std::string input, overlayPath, tilePath, expect;
  bool json = false;
};

const char* kUsage =
    "usage: quiltora inspect FILE [--json] [--overlay OUT.png] [--expect GROUP|WxH] [--tile OUT.png]\n";

// Options take their value after "=" or as the next argument.
bool ParseInspect(const std::vector<std::string>& args, InspectOptions* o, std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i], value;
    const size_t equals = arg.find('=');
    const bool takesValue = arg.rfind("--overlay", 0) == 0 || arg.rfind("--tile", 0) == 0 ||
                            arg.rfind("--expect", 0) == 0;
    if (takesValue) {
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
        arg = arg.substr(0, equals);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        *error = arg + " needs a value";
        return false;
      }
      if (value.empty()) {
        *error = arg + " needs a value";
        return false;
      }
    }
    if (arg == "--json") {
      o->json = true;
    } else if (arg == "--overlay") {
      o->overlayPath = value;
    } else if (arg == "--tile") {
      o->tilePath = value;
    } else if (arg == "--expect") {
      o->expect = value;
    } else if (!arg.empty() && arg[0] == '-' && arg != "-") {
      *error = "inspect does not take '" + arg + "'";
      return false;
    } else if (o->input.empty()) {
      o->input = arg;
    } else {
      *error = "inspect takes one picture, not '" + arg + "' as well";
      return false;
    }
  }
  if (o->input.empty()) *error = "inspect needs a picture";
  return error->empty();
}

int Fail(const std::string& reason) {
  std::fprintf(stderr, "quiltora: %s\n", reason.c_str());
  return kError;
}

std::string Figures(const quiltora_inspect::MatchError& error) {
  std::string text;
  char part[64];
  for (size_t c = 0; c < error.meanPerChannel.size(); ++c) {
    std::snprintf(part, sizeof part, "%s%.2f/%d", c ? " " : "", error.meanPerChannel[c], int(error.maxPerChannel[c]));
    text += part;
  }
  return text;
}

void PrintText(const InspectOptions& o, const Picture& picture, const Lattice& lattice, const TileCut& tile) {
  std::printf("%s: %d x %d px, %d channel%s\n", o.input.c_str(), int(picture.width), int(picture.height),
              int(picture.channels), picture.channels == 1 ? "" : "s");
  std::printf("repeat: %s\n", quiltora_inspect::DescribeRepeat(lattice, tile).c_str());
  auto vector = [](const char* name, quiltora_inspect::Vec2 v, const quiltora_inspect::MatchError& error) {
    std::printf("  %s = (%.1f, %.1f)  %.1f px  error mean/max per channel %s  score %.4f\n", name, v.x, v.y,
                quiltora_inspect::Length(v), Figures(error).c_str(), error.score);
  };
  if (lattice.kind != LatticeKind::kNone) {
    std::printf("  lattice: %s\n", quiltora_inspect::KindName(lattice.kind));
    vector("a", lattice.a, lattice.errorA);
  }
  if (lattice.kind != LatticeKind::kNone && lattice.kind != LatticeKind::kOneWay) vector("b", lattice.b, lattice.errorB);
  if (tile.found) {
    std::printf("tile: %d x %d px, %s %d%s\n", int(tile.width), int(tile.height),
                tile.columns ? "columns, drop" : "rows, brick", int(tile.offset), tile.exact ? ", exact" : "");
    if (tile.otherFound)
      std::printf("  also: %d x %d px, %s %d\n", int(tile.otherWidth), int(tile.otherHeight),
                  tile.columns ? "rows, brick" : "columns, drop", int(tile.otherOffset));
  }
}

}  // namespace

int RunInspect(const std::vector<std::string>& args) {
  InspectOptions o;
  std::string error;
  if (!ParseInspect(args, &o, &error)) {
    std::fputs(kUsage, stderr);
    return Fail(error);
  }
  Picture picture;
  if (!LoadPicture(o.input, &picture, &error)) return Fail(error);
  if (picture.width < 8 || picture.height < 8) return Fail("'" + o.input + "' is too small to inspect");
  const std::vector<Plane> pyramid = quiltora_inspect::BuildPyramid(picture, kSearchSide);
  const Lattice lattice = FindLattice(pyramid, picture);
  const TileCut tile = CutTile(lattice, pyramid, picture);
  PrintText(o, picture, lattice, tile);
  return kMet;
}

}  // namespace quiltora_cli
