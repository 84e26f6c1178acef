// inspect_evaluate [CASES] [SEED]: runs the quiltora program on the sample
// picture with random symmetries, selections, sizes, offsets and feathers,
// inspects each output as PNG and again as JPEG at quality 80, and prints how
// often the group and the lattice came out right, with the confusion table.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "inspect/group.h"
#include "inspect/lattice.h"
#include "inspect/plane.h"
#include "picture.h"
#include "symmetry/catalogue.h"

namespace {

namespace fs = std::filesystem;
using namespace quiltora_inspect;
using quiltora_cli::Picture;

struct Case {
  int32_t symmetry = 1;
  std::string arguments;
  int32_t tileWidth = 0, tileHeight = 0, rowShift = 0;
};

// The sample photograph at twice its size, so that large tiles repeat in it.
Picture Base(const std::string& path) {
  Picture sample, base;
  std::string error;
  if (!quiltora_cli::LoadPicture(path, &sample, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(2);
  }
  base = sample;
  base.width *= 2, base.height *= 2;
  base.pixels.assign(size_t(base.width) * base.height * base.channels, 0);
  for (int32_t y = 0; y < base.height; ++y)
    for (int32_t x = 0; x < base.width; ++x)
      for (int32_t c = 0; c < base.channels; ++c) {
        const double sx = std::min((x + 0.5) / 2 - 0.5, sample.width - 1.001), sy = std::min((y + 0.5) / 2 - 0.5, sample.height - 1.001);
        const int32_t x0 = std::max(0, int32_t(sx)), y0 = std::max(0, int32_t(sy));
        const double fx = std::max(0.0, sx - x0), fy = std::max(0.0, sy - y0);
        auto at = [&](int32_t px, int32_t py) { return double(sample.pixels[(size_t(py) * sample.width + px) * sample.channels + c]); };
        const double top = at(x0, y0) + fx * (at(x0 + 1, y0) - at(x0, y0));
        const double bottom = at(x0, y0 + 1) + fx * (at(x0 + 1, y0 + 1) - at(x0, y0 + 1));
        base.pixels[(size_t(y) * base.width + x) * base.channels + c] = uint8_t(std::lround(top + fy * (bottom - top)));
      }
  return base;
}

// Selection sizes whose tile stays under about 60 % of the 960 x 720 picture.
int32_t LargestSize(quiltora::TileRule rule) {
  switch (rule) {
    case quiltora::TileRule::kShape: return 380;
    case quiltora::TileRule::kSide: return 380;
    case quiltora::TileRule::kTwoWide: return 220;
    case quiltora::TileRule::kFourWide: return 110;
    case quiltora::TileRule::kTwoByTwo: return 200;
    case quiltora::TileRule::kTwoSides: return 200;
    case quiltora::TileRule::kRhombus: return 200;
    case quiltora::TileRule::kTriangle:
    case quiltora::TileRule::kKite: return 150;
    case quiltora::TileRule::kHalfTriangle: return 70;
  }
  return 100;
}

Case MakeCase(int index, std::mt19937* random) {
  Case c;
  c.symmetry = index % 17 + 1;
  const quiltora::SymmetryInfo& info = quiltora::kSymmetries[c.symmetry - 1];
  const int32_t largest = LargestSize(info.tile);
  auto pick = [&](int32_t low, int32_t high) { return low + int32_t((*random)() % uint32_t(high - low + 1)); };
  const int32_t w = pick(24, largest), h = info.shape == quiltora::SourceShape::kRectangle ||
                                                   info.shape == quiltora::SourceShape::kParallelogram
                                               ? pick(24, info.tile == quiltora::TileRule::kTwoByTwo ? largest : 300)
                                               : w;
  const int32_t x = pick(0, 960 - w - 1), y = pick(0, 720 - h - 1);
  std::ostringstream args;
  args << "--symmetry " << c.symmetry << " --select " << x << ',' << y << ',' << w << ',' << h;
  if (info.feather) args << " --feather " << pick(0, 100);
  args << " --offset=" << pick(-150, 150) << ',' << pick(-150, 150);
  if (c.symmetry == 1) args << " --shear=" << pick(-w / 3, w / 3);
  c.arguments = args.str();
  return c;
}

// The lattice the module's tile lays, with the centring of the hexagonal tiles.
std::vector<Vec2> Expected(const Case& c, bool centred) {
  const double w = c.tileWidth, h = c.tileHeight;
  if (centred) return {{w, 0}, {w / 2, h / 2}};
  return {{w, 0}, {double(c.rowShift), h}};
}

// Whether found vector v lies within 0.5 px of a point of the lattice e.
bool OnLattice(Vec2 v, const std::vector<Vec2>& e) {
  const double det = Cross(e[0], e[1]);
  const double fa = Cross(v, e[1]) / det, fb = Cross(e[0], v) / det;
  for (int da = -1; da <= 1; ++da)
    for (int db = -1; db <= 1; ++db) {
      const Vec2 p = (std::floor(fa) + da) * e[0] + (std::floor(fb) + db) * e[1];
      if (Length(p - v) <= 0.5) return true;
    }
  return false;
}

// Right when the found vectors lie on the module's tile lattice and span its
// cell, or (for the centred groups) span half of it and hold the tile's sides.
bool LatticeRight(const Lattice& lattice, const Case& c) {
  if (lattice.kind == LatticeKind::kNone || lattice.kind == LatticeKind::kOneWay) return false;
  const bool centredGroup = c.symmetry == 2 || c.symmetry == 11 || c.symmetry >= 13;
  const double foundDet = std::abs(Cross(lattice.a, lattice.b));
  for (int sign : {1, -1}) {
    const std::vector<Vec2> e = Expected(Case{c.symmetry, "", c.tileWidth, c.tileHeight, sign * c.rowShift}, false);
    const double det = std::abs(Cross(e[0], e[1]));
    if (centredGroup && std::abs(2 * foundDet - det) < 0.02 * det && OnLattice(e[0], {lattice.a, lattice.b}) &&
        OnLattice(e[1], {lattice.a, lattice.b}))
      return true;
  }
  for (bool centred : {false, true}) {
    if (centred && c.symmetry < 13) continue;
    for (int sign : {1, -1}) {
      Case signed_ = c;
      signed_.rowShift *= sign;
      const std::vector<Vec2> e = Expected(signed_, centred);
      const double det = std::abs(Cross(e[0], e[1]));
      if (OnLattice(lattice.a, e) && OnLattice(lattice.b, e) &&
          std::abs(std::abs(Cross(lattice.a, lattice.b)) - det) < 0.02 * det)
        return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const int cases = argc > 1 ? std::atoi(argv[1]) : 204;
  const bool verbose = std::getenv("INSPECT_EVALUATE_VERBOSE") != nullptr;
  std::mt19937 random(argc > 2 ? uint32_t(std::atoi(argv[2])) : 29u);
  const fs::path folder = fs::temp_directory_path() / ("quiltora-inspect-evaluate-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const Picture base = Base(QUILTORA_SAMPLE_PICTURE);
  const std::string basePath = (folder / "base.png").string();
  std::string temporary, error;
  if (!quiltora_cli::WritePictureTemporary(basePath, base, &temporary, &error) ||
      !quiltora_cli::CommitPicture(temporary, basePath, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  std::map<std::string, std::map<std::string, int>> confusion;
  std::vector<double> worstKept, bestRefused;
  int groupsRight[2] = {0, 0}, latticesRight[2] = {0, 0}, total = 0;
  for (int i = 0; i < cases; ++i) {
    Case c = MakeCase(i, &random);
    const std::string out = (folder / "out.png").string(), report = (folder / "report.txt").string();
    const std::string command = std::string(QUILTORA_PROGRAM) + " " + basePath + " " + out + " " + c.arguments +
                                " --tile " + (folder / "tile.png").string() + " >" + report + " 2>&1";
    if (std::system(command.c_str()) != 0) {
      std::printf("case %d: the run failed: %s\n", i, c.arguments.c_str());
      continue;
    }
    std::ifstream text(report);
    std::string line;
    while (std::getline(text, line))
      if (std::sscanf(line.c_str(), "tile %d x %d, origin %*d,%*d, row shift %d", &c.tileWidth, &c.tileHeight,
                      &c.rowShift) == 3)
        break;
    Picture picture;
    if (!quiltora_cli::LoadPicture(out, &picture, &error)) return 2;
    const std::string jpeg = (folder / "out.jpg").string();
    quiltora_cli::WriteSettings settings;
    settings.quality = 80;
    if (!quiltora_cli::WritePictureTemporary(jpeg, picture, &temporary, &error, settings) ||
        !quiltora_cli::CommitPicture(temporary, jpeg, &error))
      return 2;
    ++total;
    const std::string expected = quiltora::kSymmetries[c.symmetry - 1].planeGroup;
    for (int form = 0; form < 2; ++form) {
      Picture input;
      if (!quiltora_cli::LoadPicture(form ? jpeg : out, &input, &error)) return 2;
      const std::vector<Plane> pyramid = BuildPyramid(input, 512);
      const Lattice lattice = FindLattice(pyramid, input);
      const Group group = FindGroup(lattice, pyramid);
      const std::string found = group.found ? group.planeGroup : "none";
      const bool groupRight = found == expected, latticeRight = LatticeRight(lattice, c);
      groupsRight[form] += groupRight;
      latticesRight[form] += latticeRight;
      ++confusion[expected][found];
      if (groupRight) {
        worstKept.push_back(group.worstKept);
        if (group.bestRefused < 1e8) bestRefused.push_back(group.bestRefused);
      }
      if (!groupRight || !latticeRight)
        std::printf("case %d %s: %s, tile %dx%d shift %d: found %s, a (%.1f, %.1f) b (%.1f, %.1f)%s\n", i,
                    form ? "jpeg" : "png", c.arguments.c_str(), c.tileWidth, c.tileHeight, c.rowShift, found.c_str(),
                    lattice.a.x, lattice.a.y, lattice.b.x, lattice.b.y, latticeRight ? "" : " (lattice wrong)");
      if (!groupRight && verbose)
        for (const Operation& op : group.operations)
          std::printf("    %-28s %.4f%s\n", DescribeOperation(op).c_str(), op.score, op.kept ? " kept" : "");
    }
  }
  std::printf("\n%d cases, each as PNG and as JPEG quality 80\n", total);
  std::printf("group right:   PNG %d/%d, JPEG %d/%d, together %.1f %%\n", groupsRight[0], total, groupsRight[1],
              total, 100.0 * (groupsRight[0] + groupsRight[1]) / std::max(1, 2 * total));
  std::printf("lattice right: PNG %d/%d, JPEG %d/%d (within 0.5 px of the module's tile)\n", latticesRight[0],
              total, latticesRight[1], total);
  std::sort(worstKept.begin(), worstKept.end());
  std::sort(bestRefused.begin(), bestRefused.end());
  auto at = [](const std::vector<double>& v, double q) { return v.empty() ? 0.0 : v[size_t(q * (v.size() - 1))]; };
  std::printf("right groups: highest score kept: median %.4f, 95 %% %.4f, largest %.4f; lowest refused: smallest "
              "%.4f, 5 %% %.4f, median %.4f\n",
              at(worstKept, 0.5), at(worstKept, 0.95), at(worstKept, 1), at(bestRefused, 0), at(bestRefused, 0.05),
              at(bestRefused, 0.5));
  std::printf("\nconfusion (rows: the module's group; columns: found)\n%-6s", "");
  std::vector<std::string> columns;
  for (const quiltora::SymmetryInfo& info : quiltora::kSymmetries) columns.push_back(info.planeGroup);
  columns.push_back("none");
  for (const std::string& column : columns) std::printf("%5s", column.c_str());
  std::printf("\n");
  for (const quiltora::SymmetryInfo& info : quiltora::kSymmetries) {
    std::printf("%-6s", info.planeGroup);
    for (const std::string& column : columns) {
      const int count = confusion[info.planeGroup][column];
      std::printf("%5s", count ? std::to_string(count).c_str() : ".");
    }
    std::printf("\n");
  }
  fs::remove_all(folder);
  return 0;
}
