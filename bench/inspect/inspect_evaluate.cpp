// inspect_evaluate [CASES] [SEED]: how well `quiltora inspect --json` reads
// the module's own patterns, run as a user runs both programs.
//
//  1. CASES patterns (204 by default, 12 of each symmetry) of the sample
//     photograph, at its own size or enlarged twice, cut to a random size,
//     with random selections, feathers, offsets (and shears for the sheared
//     brick). Each is inspected as the PNG the program wrote and again as a
//     JPEG at quality 80. The group must be the symmetry's, the lattice
//     vectors within 0.5 px of the lattice of the tile the module built (the
//     program prints that tile), and the upright tile must lay that lattice.
//  2. Drops and bricks (--drop F, --brick F) of random fractions, half of
//     them of the plain (translated) tile, half of the other symmetries
//     whose tile has no centring: the offsets must come out.
//  3. Noise (white and blurred) and cuts of the photograph: "no repeat".
//
// Prints every miss, then the figures and a confusion table for PNG and JPEG
// apart. The same seed gives the same cases. INSPECT_EVALUATE_KEEP=FOLDER
// keeps the pictures that were misread there.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "picture.h"
#include "symmetry/catalogue.h"

namespace {

namespace fs = std::filesystem;
using quiltora_cli::Picture;

// ---- A small JSON reader, enough for inspect's report ----

struct Json {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<Json> items;
  std::vector<std::pair<std::string, Json>> fields;
  const Json& operator[](const std::string& name) const {
    static const Json none;
    for (const auto& [key, value] : fields)
      if (key == name) return value;
    return none;
  }
  const Json& operator[](size_t i) const {
    static const Json none;
    return i < items.size() ? items[i] : none;
  }
};

struct JsonReader {
  const std::string& s;
  size_t at = 0;
  bool failed = false;
  void Space() {
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
  }
  bool Take(char c) {
    Space();
    if (at < s.size() && s[at] == c) return ++at, true;
    return false;
  }
  std::string String() {
    std::string out;
    if (!Take('"')) return failed = true, out;
    while (at < s.size() && s[at] != '"') {
      if (s[at] == '\\' && at + 1 < s.size()) {
        ++at;
        if (s[at] == 'u') {
          out += '?';
          at += 4;
        } else {
          out += s[at];
        }
        ++at;
        continue;
      }
      out += s[at++];
    }
    ++at;
    return out;
  }
  Json Value() {
    Json v;
    Space();
    if (at >= s.size()) return failed = true, v;
    const char c = s[at];
    if (c == '{') {
      v.kind = Json::kObject;
      ++at;
      if (Take('}')) return v;
      do {
        std::string key = String();
        if (!Take(':')) return failed = true, v;
        v.fields.emplace_back(key, Value());
      } while (!failed && Take(','));
      if (!Take('}')) failed = true;
    } else if (c == '[') {
      v.kind = Json::kArray;
      ++at;
      if (Take(']')) return v;
      do v.items.push_back(Value());
      while (!failed && Take(','));
      if (!Take(']')) failed = true;
    } else if (c == '"') {
      v.kind = Json::kString;
      v.text = String();
    } else if (s.compare(at, 4, "true") == 0 || s.compare(at, 5, "false") == 0) {
      v.kind = Json::kBool;
      v.boolean = s[at] == 't';
      at += v.boolean ? 4 : 5;
    } else if (s.compare(at, 4, "null") == 0) {
      at += 4;
    } else {
      char* end = nullptr;
      v.kind = Json::kNumber;
      v.number = std::strtod(s.c_str() + at, &end);
      if (end == s.c_str() + at) failed = true;
      at = size_t(end - s.c_str());
    }
    return v;
  }
};

// ---- Running the program ----

struct Run {
  int status = -1;
  std::string out;
};

Run Execute(const std::string& command) {
  Run run;
  // Errors are left out unless the command sends them to the output.
  FILE* pipe = popen((command.find("2>&1") == std::string::npos ? command + " 2>/dev/null" : command).c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

double gInspectSeconds = 0;
int gInspections = 0;

// quiltora inspect FILE --json, read; kNull when it failed.
Json Inspect(const std::string& file) {
  const auto start = std::chrono::steady_clock::now();
  const Run run = Execute(std::string(QUILTORA_PROGRAM) + " inspect " + file + " --json");
  gInspectSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ++gInspections;
  if (run.status != 0 && run.status != 1) return {};
  JsonReader reader{run.out};
  Json json = reader.Value();
  return reader.failed ? Json{} : json;
}

void Save(const std::string& path, const Picture& picture, int quality = 0) {
  std::string temporary, error;
  quiltora_cli::WriteSettings settings;
  if (quality) settings.quality = quality;
  if (!quiltora_cli::WritePictureTemporary(path, picture, &temporary, &error, settings) ||
      !quiltora_cli::CommitPicture(temporary, path, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(2);
  }
}

Picture Load(const std::string& path) {
  Picture picture;
  std::string error;
  if (!quiltora_cli::LoadPicture(path, &picture, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(2);
  }
  return picture;
}

// ---- Pictures ----

Picture Blank(int32_t width, int32_t height, int32_t channels) {
  Picture picture;
  picture.width = width, picture.height = height, picture.channels = channels;
  picture.pixels.assign(size_t(width) * size_t(height) * size_t(channels), 0);
  return picture;
}

// The photograph enlarged twice, bilinearly, so that large tiles repeat in it.
Picture Enlarged(const Picture& sample) {
  Picture base = Blank(sample.width * 2, sample.height * 2, sample.channels);
  for (int32_t y = 0; y < base.height; ++y)
    for (int32_t x = 0; x < base.width; ++x)
      for (int32_t c = 0; c < base.channels; ++c) {
        const double sx = std::min((x + 0.5) / 2 - 0.5, sample.width - 1.001);
        const double sy = std::min((y + 0.5) / 2 - 0.5, sample.height - 1.001);
        const int32_t x0 = std::max(0, int32_t(sx)), y0 = std::max(0, int32_t(sy));
        const double fx = std::max(0.0, sx - x0), fy = std::max(0.0, sy - y0);
        auto at = [&](int32_t px, int32_t py) {
          return double(sample.pixels[(size_t(py) * sample.width + px) * sample.channels + c]);
        };
        const double top = at(x0, y0) + fx * (at(x0 + 1, y0) - at(x0, y0));
        const double bottom = at(x0, y0 + 1) + fx * (at(x0 + 1, y0 + 1) - at(x0, y0 + 1));
        base.pixels[(size_t(y) * base.width + x) * base.channels + c] = uint8_t(std::lround(top + fy * (bottom - top)));
      }
  return base;
}

Picture Cut(const Picture& from, int32_t x0, int32_t y0, int32_t width, int32_t height) {
  Picture cut = Blank(width, height, from.channels);
  const size_t row = size_t(width) * from.channels;
  for (int32_t y = 0; y < height; ++y)
    std::copy_n(from.pixels.data() + (size_t(y + y0) * from.width + x0) * from.channels, row,
                cut.pixels.data() + size_t(y) * row);
  return cut;
}

struct Random {
  std::mt19937 engine;
  int32_t Pick(int32_t low, int32_t high) { return low + int32_t(engine() % uint32_t(high - low + 1)); }
};

// White noise, or noise blurred by a box of the given radius (smooth, but
// still without a repeat).
Picture Noise(Random* random, int32_t width, int32_t height, int32_t radius) {
  Picture picture = Blank(width, height, 3);
  for (uint8_t& v : picture.pixels) v = uint8_t(random->engine());
  if (radius == 0) return picture;
  Picture blurred = picture;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int32_t c = 0; c < 3; ++c) {
        int32_t sum = 0, count = 0;
        for (int32_t dy = -radius; dy <= radius; ++dy)
          for (int32_t dx = -radius; dx <= radius; ++dx) {
            const int32_t px = x + dx, py = y + dy;
            if (px < 0 || py < 0 || px >= width || py >= height) continue;
            sum += picture.pixels[(size_t(py) * width + px) * 3 + c], ++count;
          }
        // Stretched back towards the full range, so the blur leaves contrast.
        const double v = 128 + (double(sum) / count - 127.5) * (radius + 1);
        blurred.pixels[(size_t(y) * width + x) * 3 + c] = uint8_t(std::clamp(v, 0.0, 255.0));
      }
  return blurred;
}

// ---- Lattices ----

struct Vec2 {
  double x = 0, y = 0;
};
Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 operator*(double s, Vec2 a) { return {s * a.x, s * a.y}; }
double Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
double Length(Vec2 a) { return std::hypot(a.x, a.y); }

struct Basis {
  Vec2 a, b;
  double Area() const { return std::abs(Cross(a, b)); }
};

// The distance from v to the nearest point of the lattice.
double Distance(Vec2 v, const Basis& lattice) {
  const double det = Cross(lattice.a, lattice.b);
  const double fa = Cross(v, lattice.b) / det, fb = Cross(lattice.a, v) / det;
  double best = 1e9;
  for (int da = -1; da <= 2; ++da)
    for (int db = -1; db <= 2; ++db)
      best = std::min(best, Length(v - ((std::floor(fa) + da) * lattice.a + (std::floor(fb) + db) * lattice.b)));
  return best;
}

// How far the found vectors lie from the nearest of the truths whose cell
// has the found cell's area; 1e9 when none has (a wrong cell: a missed or a
// false translation).
double VectorError(const Basis& found, const std::vector<Basis>& truths) {
  double best = 1e9;
  for (const Basis& truth : truths)
    if (std::abs(found.Area() - truth.Area()) < 0.02 * truth.Area())
      best = std::min(best, std::max(Distance(found.a, truth), Distance(found.b, truth)));
  return best;
}

// The found translations, when inspect found two.
bool FoundBasis(const Json& report, Basis* basis) {
  const Json& vectors = report["repeat"]["vectors"];
  if (vectors.items.size() != 2) return false;
  basis->a = {vectors[0]["x"].number, vectors[0]["y"].number};
  basis->b = {vectors[1]["x"].number, vectors[1]["y"].number};
  return true;
}

// The upright tile's lattice, and the other reading of it when there is one.
std::vector<Basis> TileBases(const Json& report) {
  const Json& tile = report["tile"];
  std::vector<Basis> bases;
  if (!tile["found"].boolean) return bases;
  auto basis = [](const Json& t) {
    const double w = t["width"].number, h = t["height"].number, offset = t["offset"].number;
    return t["layout"].text == "columns" ? Basis{{w, offset}, {0, h}} : Basis{{w, 0}, {offset, h}};
  };
  bases.push_back(basis(tile));
  if (tile["also"].kind == Json::kObject) bases.push_back(basis(tile["also"]));
  return bases;
}

// Whether the tile lays exactly the lattice of one of the truths.
bool TileRight(const Json& report, const std::vector<Basis>& truths) {
  const std::vector<Basis> bases = TileBases(report);
  return !bases.empty() && VectorError(bases[0], truths) < 1e-6;
}

// ---- Figures ----

struct Figures {
  int cases = 0, groups = 0, lattices = 0, tenths = 0, cells = 0, tiles = 0;
  std::vector<double> errors;  // vector errors of the right cells
  std::map<std::string, std::map<std::string, int>> confusion;
};

double Quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[size_t(q * double(v.size() - 1) + 0.5)];
}

void PrintConfusion(const char* title, Figures& f) {
  std::printf("\nconfusion, %s (rows: the module's group; columns: what inspect named)\n%-6s", title, "");
  std::vector<std::string> columns;
  for (const quiltora::SymmetryInfo& info : quiltora::kSymmetries) columns.push_back(info.planeGroup);
  columns.push_back("none");
  for (const std::string& column : columns) std::printf("%5s", column.c_str());
  std::printf("\n");
  for (const quiltora::SymmetryInfo& info : quiltora::kSymmetries) {
    std::printf("%-6s", info.planeGroup);
    for (const std::string& column : columns) {
      const int count = f.confusion[info.planeGroup][column];
      std::printf("%5s", count ? std::to_string(count).c_str() : ".");
    }
    std::printf("\n");
  }
}

// Selection sizes whose tile stays under about 60 % of a 960 x 720 picture.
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

// The standard deviation of the gray levels in a rectangle.
double Spread(const Picture& picture, int32_t x0, int32_t y0, int32_t width, int32_t height) {
  double sum = 0, squares = 0;
  for (int32_t y = y0; y < y0 + height; ++y)
    for (int32_t x = x0; x < x0 + width; ++x) {
      const uint8_t* p = picture.pixels.data() + (size_t(y) * picture.width + x) * picture.channels;
      const double v = picture.channels >= 3 ? 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2] : p[0];
      sum += v, squares += v * v;
    }
  const double n = double(width) * height, mean = sum / n;
  return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

struct Pattern {
  int32_t symmetry = 1;
  std::string arguments;
  int32_t pictureWidth = 0, pictureHeight = 0;
  std::string picture;  // which cut of which base
};

// A random pattern of the symmetry on a random cut of one of the bases; the
// sheared brick sheared unless the rows are to be laid otherwise.
Pattern MakePattern(int32_t symmetry, Random* random, const Picture bases[2], const std::string& basePath,
                    bool shear = true) {
  Pattern p;
  p.symmetry = symmetry;
  const bool enlarged = random->Pick(0, 3) != 0;  // mostly the enlarged one, where large tiles fit
  const Picture& base = bases[enlarged];
  p.pictureWidth = random->Pick(base.width * 3 / 5, base.width);
  p.pictureHeight = random->Pick(base.height * 3 / 5, base.height);
  const int32_t x = random->Pick(0, base.width - p.pictureWidth), y = random->Pick(0, base.height - p.pictureHeight);
  const Picture cut = Cut(base, x, y, p.pictureWidth, p.pictureHeight);
  Save(basePath, cut);
  p.picture = std::to_string(p.pictureWidth) + "x" + std::to_string(p.pictureHeight) + " at " + std::to_string(x) +
              "," + std::to_string(y) + " of the sample" + (enlarged ? " enlarged" : "");
  const quiltora::SymmetryInfo& info = quiltora::kSymmetries[symmetry - 1];
  const double scale = std::min(p.pictureWidth / 960.0, p.pictureHeight / 720.0);
  const int32_t largest = std::max(30, int32_t(LargestSize(info.tile) * scale));
  const bool twoSizes =
      info.shape == quiltora::SourceShape::kRectangle || info.shape == quiltora::SourceShape::kParallelogram;
  const int32_t w = random->Pick(24, largest);
  const int32_t h = twoSizes ? random->Pick(24, info.tile == quiltora::TileRule::kTwoByTwo
                                                     ? largest
                                                     : std::max(30, int32_t(300 * scale)))
                             : w;
  // A selection inside the sample's flat disc makes a flat picture, which
  // holds every symmetry and repeats at every shift: one with some detail.
  int32_t sx = 0, sy = 0;
  for (int attempt = 0; attempt < 50; ++attempt) {
    sx = random->Pick(0, p.pictureWidth - w - 1), sy = random->Pick(0, p.pictureHeight - h - 1);
    if (Spread(cut, sx, sy, w, h) >= 8) break;
  }
  std::ostringstream args;
  args << "--symmetry " << symmetry << " --select " << sx << ',' << sy << ',' << w << ',' << h;
  if (info.feather) args << " --feather " << random->Pick(0, 100);
  args << " --offset=" << random->Pick(-150, 150) << ',' << random->Pick(-150, 150);
  if (symmetry == 1 && shear) args << " --shear=" << random->Pick(-w / 3, w / 3);
  p.arguments = args.str();
  return p;
}

bool Centred(int32_t symmetry) { return symmetry == 11 || symmetry >= 13; }

const char* kForms[2] = {"png", "jpeg"};

}  // namespace

int main(int argc, char** argv) {
  const int cases = argc > 1 ? std::atoi(argv[1]) : 204;
  const uint32_t seed = argc > 2 ? uint32_t(std::atoi(argv[2])) : 29u;
  Random random{std::mt19937(seed)};
  const char* keep = std::getenv("INSPECT_EVALUATE_KEEP");  // a folder for the pictures inspect misread
  const fs::path folder = fs::temp_directory_path() / ("quiltora-inspect-evaluate-" + std::to_string(getpid()));
  fs::create_directories(folder);
  auto path = [&](const char* name) { return (folder / name).string(); };
  const std::string program = QUILTORA_PROGRAM;
  const Picture sample = Load(QUILTORA_SAMPLE_PICTURE);
  const Picture bases[2] = {sample, Enlarged(sample)};
  const std::string basePath = path("base.png"), out = path("out.png"), jpeg = path("out.jpg");
  const std::string files[2] = {out, jpeg};

  // 1. The 17 symmetries.
  Figures figures[2];
  for (int i = 0; i < cases; ++i) {
    const Pattern p = MakePattern(i % 17 + 1, &random, bases, basePath);
    const Run made = Execute(program + " " + basePath + " " + out + " " + p.arguments + " --tile " + path("tile.png"));
    int32_t w = 0, h = 0, shift = 0;
    if (made.status != 0 ||
        std::sscanf(made.out.c_str(), "tile %d x %d, origin %*d,%*d, row shift %d", &w, &h, &shift) != 3) {
      std::printf("case %d: the run failed: %s\n", i, p.arguments.c_str());
      continue;
    }
    Save(jpeg, Load(out), 80);
    // The lattice the module's tile lays; a centred tile also holds its middle.
    std::vector<Basis> truths = {{{double(w), 0}, {double(shift), double(h)}}};
    if (Centred(p.symmetry)) truths.push_back({{double(w), 0}, {0.5 * w, 0.5 * h}});
    const std::string expected = quiltora::kSymmetries[p.symmetry - 1].planeGroup;
    for (int form = 0; form < 2; ++form) {
      Figures& f = figures[form];
      const Json report = Inspect(files[form]);
      ++f.cases;
      const std::string found = report["group"]["found"].boolean ? report["group"]["planeGroup"].text : "none";
      ++f.confusion[expected][found];
      Basis basis;
      const double error = FoundBasis(report, &basis) ? VectorError(basis, truths) : 1e9;
      const bool groupRight = found == expected, latticeRight = error <= 0.5, tileRight = TileRight(report, truths);
      f.groups += groupRight;
      f.lattices += latticeRight;
      f.tenths += error <= 0.1;
      f.tiles += tileRight;
      if (error < 1e8) f.errors.push_back(error), ++f.cells;
      if ((!groupRight || !latticeRight || !tileRight) && keep)
        fs::copy_file(files[form], fs::path(keep) / ("case-" + std::to_string(i) + (form ? ".jpg" : ".png")),
                      fs::copy_options::overwrite_existing);
      if (!groupRight || !latticeRight || !tileRight)
        std::printf("case %d %s: %s, %s: tile %dx%d shift %d: found %s, %s, a (%.1f, %.1f) b (%.1f, %.1f)%s%s\n",
                    i, kForms[form], p.picture.c_str(), p.arguments.c_str(), w, h, shift, found.c_str(),
                    report["repeat"]["description"].text.c_str(), basis.a.x, basis.a.y, basis.b.x, basis.b.y,
                    latticeRight ? "" : error < 1e8 ? " (vectors off)" : " (wrong cell)",
                    tileRight ? "" : " (tile wrong)");
    }
  }

  // 2. Drops and bricks: every other one of the plain tile (translation
  // only), the rest of the other symmetries whose tile has no centring.
  const int32_t others[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 12};
  const char* fractions[] = {"1/2", "1/3", "1/4", "2/3", "3/4", "1/5", "2/5", "0.3"};
  const int offsetCases = std::max(22, cases / 6);
  int offsetsRight[2] = {0, 0}, offsetsRun = 0;
  for (int i = 0; i < offsetCases; ++i) {
    const bool drop = i % 4 < 2;
    Pattern p = MakePattern(i % 2 ? others[(i / 2) % 10] : 1, &random, bases, basePath, false);
    const char* fraction = fractions[random.Pick(0, 7)];
    const std::string arguments = p.arguments + (drop ? " --drop " : " --brick ") + fraction;
    // The program tells the layout with the block --tile saves, or why it
    // cannot save one (a block wider than a picture holds): then run without.
    const std::string run = program + " " + basePath + " " + out + " " + arguments;
    Run made = Execute(run + " --tile " + path("tile.png") + " 2>&1");
    int32_t w = 0, h = 0, offset = 0;
    const size_t of = made.out.find(drop ? " columns of the " : " rows of the ");
    const bool told = of != std::string::npos &&
                      std::sscanf(made.out.c_str() + of, drop ? " columns of the %d x %d tile, each %d px lower"
                                                              : " rows of the %d x %d tile, each %d px further right",
                                  &w, &h, &offset) == 3;
    if (told && made.status != 0) made = Execute(run);
    if (!told || made.status != 0) {
      std::printf("offset case %d: the run failed: %s\n", i, arguments.c_str());
      continue;
    }
    const Basis truth = drop ? Basis{{double(w), double(offset)}, {0, double(h)}}
                             : Basis{{double(w), 0}, {double(offset), double(h)}};
    ++offsetsRun;
    Save(jpeg, Load(out), 80);
    for (int form = 0; form < 2; ++form) {
      const Json report = Inspect(files[form]);
      const Json& tile = report["tile"];
      // The same reading as the layout's: columns w wide each `offset` lower, or rows h high each `offset` right.
      bool right = false;
      for (const Json* t : {&tile, &tile["also"]})
        right = right || ((*t)["layout"].text == (drop ? "columns" : "rows") && (*t)["width"].number == w &&
                          (*t)["height"].number == h && (*t)["offset"].number == offset);
      right = right && tile["found"].boolean;
      offsetsRight[form] += right;
      if (!right && keep)
        fs::copy_file(files[form], fs::path(keep) / ("offset-" + std::to_string(i) + (form ? ".jpg" : ".png")),
                      fs::copy_options::overwrite_existing);
      if (!right) {
        Basis basis;
        FoundBasis(report, &basis);
        std::printf("offset case %d %s: %s, %s: %s %d of %dx%d: found \"%s\", a (%.1f, %.1f) b (%.1f, %.1f), "
                    "vector error %.2f\n",
                    i, kForms[form], p.picture.c_str(), arguments.c_str(), drop ? "drop" : "brick", offset,
                    w, h, report["repeat"]["description"].text.c_str(), basis.a.x, basis.a.y, basis.b.x, basis.b.y,
                    FoundBasis(report, &basis) ? VectorError(basis, {truth}) : 1e9);
      }
    }
  }

  // 3. Pictures that do not repeat.
  const int plainCases = std::max(12, cases / 10);
  int noRepeats[2] = {0, 0};
  for (int i = 0; i < plainCases; ++i) {
    Picture picture;
    std::string what;
    if (i % 2 == 0) {
      const int32_t radius = random.Pick(0, 3), width = random.Pick(120, 900), height = random.Pick(120, 700);
      picture = Noise(&random, width, height, radius);
      what = radius ? "noise blurred " + std::to_string(radius) : "white noise";
    } else {
      const Picture& base = bases[i % 4 == 1];
      const int32_t width = random.Pick(base.width / 3, base.width), height = random.Pick(base.height / 3, base.height);
      const int32_t x = random.Pick(0, base.width - width), y = random.Pick(0, base.height - height);
      picture = Cut(base, x, y, width, height);
      what = i % 4 == 1 ? "photograph enlarged" : "photograph";
    }
    Save(out, picture);
    Save(jpeg, picture, 80);
    for (int form = 0; form < 2; ++form) {
      const Json report = Inspect(files[form]);
      const bool right = report["repeat"]["found"].kind == Json::kBool && !report["repeat"]["found"].boolean;
      noRepeats[form] += right;
      if (!right)
        std::printf("plain case %d %s: %s %dx%d: found \"%s\"\n", i, kForms[form], what.c_str(), picture.width,
                    picture.height, report["repeat"]["description"].text.c_str());
    }
  }

  std::printf("\n%d patterns of the 17 symmetries (seed %u), each inspected as PNG and as JPEG quality 80\n",
              figures[0].cases, seed);
  std::printf("%-5s %14s %22s %22s %12s  %s\n", "", "group named", "vectors within 0.5 px", "within 0.1 px",
              "tile right", "vector error px of the right cells: median, 95 %, largest");
  for (int form = 0; form < 2; ++form) {
    const Figures& f = figures[form];
    auto share = [&](int n) {
      char text[48];
      std::snprintf(text, sizeof text, "%d/%d (%.1f %%)", n, f.cases, 100.0 * n / std::max(1, f.cases));
      return std::string(text);
    };
    std::printf("%-5s %14s %22s %22s %12s  %.3f, %.3f, %.3f (%d right cells)\n", kForms[form], share(f.groups).c_str(),
                share(f.lattices).c_str(), share(f.tenths).c_str(),
                (std::to_string(f.tiles) + "/" + std::to_string(f.cases)).c_str(), Quantile(f.errors, 0.5),
                Quantile(f.errors, 0.95), Quantile(f.errors, 1), f.cells);
  }
  const int total = figures[0].cases + figures[1].cases;
  std::printf("group named right, PNG and JPEG together: %d/%d = %.1f %%\n", figures[0].groups + figures[1].groups,
              total, 100.0 * (figures[0].groups + figures[1].groups) / std::max(1, total));
  std::printf("drops and bricks come out as laid: PNG %d/%d, JPEG %d/%d\n", offsetsRight[0], offsetsRun,
              offsetsRight[1], offsetsRun);
  std::printf("noise and photographs say \"no repeat\": PNG %d/%d, JPEG %d/%d\n", noRepeats[0], plainCases,
              noRepeats[1], plainCases);
  std::printf("mean time of one quiltora inspect process: %.3f s over %d\n", gInspectSeconds / std::max(1, gInspections),
              gInspections);
  PrintConfusion("PNG", figures[0]);
  PrintConfusion("JPEG quality 80", figures[1]);
  fs::remove_all(folder);
  return 0;
}
