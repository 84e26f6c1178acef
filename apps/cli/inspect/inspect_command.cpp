/*
 * Runs the inspect subcommand. It parses the arguments, checks any --expect text and loads the
 * picture. It builds a pyramid and uses it to find the lattice, the upright tile and the symmetry
 * group, then measures seams on the full picture. It judges --expect, writes the optional tile and
 * overlay, and finally prints the text or JSON report. Every error goes through Fail as one stderr
 * line with exit code 2, and any failure returns before the report is printed.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "catalogue.h"
#include "inspect/group.h"
#include "inspect/inspect.h"
#include "inspect/lattice.h"
#include "inspect/overlay.h"
#include "inspect/plane.h"
#include "inspect/report.h"
#include "inspect/seams.h"
#include "picture.h"

namespace quiltora_cli {
namespace {

using quiltora_inspect::Inspection;
using quiltora_inspect::LatticeKind;
using quiltora_inspect::Plane;

constexpr int kMet = 0, kNotMet = 1, kError = 2;
constexpr int32_t kSearchSide = 512;  // the pyramid's smallest level, where the FFT looks

struct InspectOptions {
  std::string input, overlayPath, tilePath, expect;
  bool json = false;
};

// What --expect asks: a plane group, or an upright tile of width x height.
struct Expectation {
  // A null plane group means the expectation is a size. ParseExpectation fills exactly one of the
  // two forms.
  const char* planeGroup = nullptr;
  int32_t width = 0, height = 0;
};

const char* kUsage =
    "usage: quiltora inspect FILE [--json] [--overlay OUT.png] [--expect GROUP|WxH] [--tile OUT.png]\n";

// Options take their value after "=" or as the next argument.
bool ParseInspect(const std::vector<std::string>& args, InspectOptions* o, std::string* error) {
  // The name is the text before any "=", so "--tile=t.png" and "--tile t.png" both work. A flag at
  // the end with no value, or "--tile=", is an error.
  for (size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i], value;
    const size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    if (name == "--overlay" || name == "--tile" || name == "--expect") {
      if (equals != std::string::npos) {
        value = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      }
      if (value.empty()) {
        *error = name + " needs a value";
        return false;
      }
      (name == "--overlay" ? o->overlayPath : name == "--tile" ? o->tilePath : o->expect) = value;
    } else if (arg == "--json") {
      o->json = true;
    } else if (!arg.empty() && arg[0] == '-') {
      *error = "inspect does not take '" + arg + "'";
      return false;
    } else if (o->input.empty()) {
      o->input = arg;
    } else {
      *error = "inspect takes one picture, not '" + arg + "' as well";
      return false;
    }
  }
  // Success means error is still empty, so the caller must pass in an empty string.
  if (o->input.empty()) *error = "inspect needs a picture";
  return error->empty();
}

bool ParseExpectation(const std::string& text, Expectation* expectation) {
  int width = 0, height = 0;
  char end = 0;
  // The trailing %c makes sscanf return 3 when anything follows the height. For example,
  // "800x600px" is not read as a size and falls through to the symmetry lookup.
  if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &end) == 2 && width > 0 && height > 0) {
    expectation->width = width, expectation->height = height;
    return true;
  }
  // A zero number means no symmetry matched the text.
  if (const int32_t number = FindSymmetry(text)) {
    expectation->planeGroup = Symmetry(number).planeGroup;
    return true;
  }
  return false;
}

// A tile of the expected size, or a picture that is one: no repeat inside and no seam across its edges.
bool Meets(const Expectation& expectation, const Inspection& in) {
  if (expectation.planeGroup) return in.group.found && std::string(in.group.planeGroup) == expectation.planeGroup;
  // When a tile was cut, its size must match exactly, and any offset is ignored.
  if (in.tile.found) return in.tile.width == expectation.width && in.tile.height == expectation.height;
  // Without a tile, only a picture with no repeat at all can meet a size. It must have exactly
  // that size, and both edge seams must be no worse than kSeamlessRatio.
  return in.lattice.kind == LatticeKind::kNone && in.width == expectation.width && in.height == expectation.height &&
         in.seams.leftRight.ratio <= quiltora_inspect::kSeamlessRatio &&
         in.seams.topBottom.ratio <= quiltora_inspect::kSeamlessRatio;
}

int Fail(const std::string& reason) {
  std::fprintf(stderr, "quiltora: %s\n", reason.c_str());
  return kError;
}

// Copies the top-left width x height block row by row. The sizes must not exceed the picture's
// own.
Picture CutPicture(const Picture& picture, int32_t width, int32_t height) {
  Picture tile = picture;
  tile.width = width, tile.height = height;
  tile.pixels.resize(size_t(width) * height * picture.channels);
  const size_t row = size_t(width) * picture.channels, fromRow = size_t(picture.width) * picture.channels;
  for (int32_t y = 0; y < height; ++y)
    std::copy_n(picture.pixels.data() + size_t(y) * fromRow, row, tile.pixels.data() + size_t(y) * row);
  return tile;
}

// The commit runs only after the temporary write succeeds.
bool Save(const std::string& path, const Picture& picture, std::string* error) {
  std::string temporary;
  return WritePictureTemporary(path, picture, &temporary, error) && CommitPicture(temporary, path, error);
}

}  // namespace

int RunInspect(const std::vector<std::string>& args) {
  InspectOptions o;
  std::string error;
  if (!ParseInspect(args, &o, &error)) {
    std::fputs(kUsage, stderr);
    return Fail(error);
  }
  Expectation expectation;
  if (!o.expect.empty() && !ParseExpectation(o.expect, &expectation))
    return Fail("--expect takes a plane group or symmetry (p4m, pinwheel) or a size (800x600), not '" + o.expect + "'");
  Picture picture;
  if (!LoadPicture(o.input, &picture, &error)) return Fail(error);
  // Pictures smaller than 8 pixels on either side are refused before any analysis.
  if (picture.width < 8 || picture.height < 8) return Fail("'" + o.input + "' is too small to inspect");
  Inspection in;
  in.file = o.input, in.width = picture.width, in.height = picture.height, in.channels = picture.channels;
  {
    // The pyramid lives only in this block, so it is freed before the seams are measured and the
    // files are written.
    const std::vector<Plane> pyramid = quiltora_inspect::BuildPyramid(picture, kSearchSide);
    in.lattice = quiltora_inspect::FindLattice(pyramid, picture);
    in.tile = quiltora_inspect::CutTile(in.lattice, pyramid, picture);
    in.group = quiltora_inspect::FindGroup(in.lattice, pyramid);
  }
  in.seams = quiltora_inspect::MeasureSeams(picture);
  if (!o.expect.empty()) {
    in.expect = o.expect;
    // met is set here only when --expect was given.
    in.met = Meets(expectation, in);
  }
  if (!o.tilePath.empty()) {
    // The reason separates a picture with no repeat from one whose repeat yields no upright tile,
    // such as a one-way repeat.
    if (!in.tile.found) return Fail("no tile written: " + std::string(in.lattice.kind == LatticeKind::kNone
                                                                            ? "the picture does not repeat"
                                                                            : "the repeat has no upright tile"));
    // The tile file is the picture's top-left corner at the found tile size.
    if (!Save(o.tilePath, CutPicture(picture, in.tile.width, in.tile.height), &error)) return Fail(error);
  }
  if (!o.overlayPath.empty() && !Save(o.overlayPath, DrawOverlay(picture, in.lattice, in.group), &error))
    return Fail(error);
  const std::string report = o.json ? JsonReport(in) : TextReport(in);
  std::fputs(report.c_str(), stdout);
  return in.met ? kMet : kNotMet;
}

}  // namespace quiltora_cli
