/*
 * Turns --drop, --brick and --repeat into what a module run needs. Fraction and length texts are
 * parsed into Fraction and RepeatSize. ApplyRepeat converts the sizes to pixels at the resolution
 * given by ResolutionFor. SolveRepeat then searches the symmetry's tile rule for the least shape
 * that makes that tile, and places a selection box inside the source that replaces --select.
 * RenderOnLattice runs the module once for its tile, lays the tile on a drop or brick lattice,
 * writes that pattern to a temporary BMP, and runs the module again as a plain translation of the
 * file.
 */
#include "repeat.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <system_error>
#include <utility>

#include "catalogue.h"
#include "picture.h"
#include "symmetry/catalogue.h"
#include "symmetry/side_geometry.h"

namespace quiltora_cli {
namespace {

using quiltora::TileRule;

constexpr int32_t kLargestSide = 32767;  // the host's rectangles hold 16-bit coordinates

// Division and remainder rounded toward minus infinity for m > 0, so negative lattice positions
// wrap: FloorDiv(-1, 5) is -1 and FloorMod(-1, 5) is 4.
int64_t FloorDiv(int64_t a, int64_t m) { return a >= 0 ? a / m : -((-a + m - 1) / m); }
int64_t FloorMod(int64_t a, int64_t m) { return a - FloorDiv(a, m) * m; }

std::string Size(int64_t width, int64_t height) { return std::to_string(width) + " x " + std::to_string(height); }

// A positive decimal number: digits with at most one point.
bool ParseDecimal(const std::string& text, double* value) {
  // A point may lead or end the text (".5", "5."). Zero passes here, so callers check the value.
  if (text.empty() || text.size() > 12 || text == ".") return false;
  if (std::count(text.begin(), text.end(), '.') > 1) return false;
  for (char c : text)
    if (c != '.' && !std::isdigit(static_cast<unsigned char>(c))) return false;
  *value = std::strtod(text.c_str(), nullptr);
  return true;
}

// ---- The source shapes, sized by the module's own rules (symmetry/side_geometry.h) ----

using quiltora::SourceShape;

// Far more than the stored fractions lose when the run multiplies them back
// by the source size, far less than the shapes' rounding allowances.
constexpr double kRoundOff = 1e-9;

// The least box, no side below the module's smallest frame, from which the
// module takes side s whatever the round-off of the stored fractions; false
// when there is none.
bool BoxForSide(SourceShape shape, int32_t s, int32_t kept, int32_t smallest, int32_t* width, int32_t* height) {
  // The lower bounds are the shape's extent for the kept side, raised to the module's smallest
  // frame.
  const quiltora::ShapeBox extent = quiltora::SideShapeBox(shape, kept);
  const int32_t lowWidth = std::max(extent.width, smallest);
  const int32_t lowHeight = std::max(extent.height, smallest);
  // The extent lies within a pixel or two of the box that gives the side.
  for (int32_t grow = 0; grow <= 8; ++grow)
    for (int32_t w = lowWidth; w <= lowWidth + grow; ++w) {
      // Boxes are tried by growing total w + h, the narrower first at each total, so the first box
      // found is the least. Each box is nudged by kRoundOff both ways, and the module must give
      // side s at both.
      const int32_t h = lowHeight + grow - (w - lowWidth);
      if (quiltora::SideOfFrame(shape, w - kRoundOff, h - kRoundOff) == s &&
          quiltora::SideOfFrame(shape, w + kRoundOff, h + kRoundOff) == s) {
        *width = w;
        *height = h;
        return true;
      }
    }
  return false;
}

// The size (w, h, or s) of the shape that makes a tile side of target pixels,
// and the box it needs. The least size is taken: of an odd kite side and the
// even one below, which the module lowers it to, the even one.
struct Solution {
  int32_t size = 0;
  int32_t boxWidth = 0;
  int32_t boxHeight = 0;
  quiltora::TileSize tile;
};

using Measure = int32_t (*)(const quiltora::TileSize&);
int32_t WidthOf(const quiltora::TileSize& size) { return size.width; }
int32_t HeightOf(const quiltora::TileSize& size) { return size.height; }

// The tile of a shape of side n, or of width and height n.
quiltora::TileSize TileOf(TileRule rule, int32_t n) {
  // One-size rules take n as the side (the third argument); the others take it as both width and
  // height.
  return quiltora::TileRuleHasOneSize(rule) ? quiltora::TileSizeOf(rule, 0, 0, n) : quiltora::TileSizeOf(rule, n, n, 0);
}

// The tile sides near target that the rule can make: below and above (0: none).
void Neighbours(TileRule rule, Measure measure, int32_t target, int32_t* below, int32_t* above) {
  *below = *above = 0;
  // Scans every size up to kLargestSide. below ends as the largest side under target and above as
  // the smallest side over it; each stays 0 when no size gives one.
  for (int32_t n = 1; n <= kLargestSide; ++n) {
    const int32_t side = measure(TileOf(rule, n));
    if (side < target) *below = std::max(*below, side);
    if (side > target && (*above == 0 || side < *above)) *above = side;
  }
}

}  // namespace

// ---- Drop and brick ----

bool ParseFraction(const std::string& text, Fraction* out) {
  // Accepts "a/b" with up to six digits on each side, or a decimal with up to six places read as
  // digits over a power of ten. Example: "0.25" has 2 places, so it is 25/100, reduced by gcd 25
  // to 1/4. Any numerator not below its denominator is refused, so "1", "1/0" and "3/2" fail,
  // while "0" and "0/5" give 0/1.
  const size_t slash = text.find('/');
  int64_t numerator = 0, denominator = 1;
  if (slash != std::string::npos) {
    const std::string top = text.substr(0, slash), bottom = text.substr(slash + 1);
    if (top.empty() || bottom.empty() || top.size() > 6 || bottom.size() > 6) return false;
    for (char c : top + bottom)
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    numerator = std::atoll(top.c_str());
    denominator = std::atoll(bottom.c_str());
  } else {
    double value = 0;
    const size_t point = text.find('.');
    const size_t decimals = point == std::string::npos ? 0 : text.size() - point - 1;
    if (!ParseDecimal(text, &value) || decimals > 6) return false;
    denominator = 1;
    for (size_t i = 0; i < decimals; ++i) denominator *= 10;
    std::string digits = text;
    digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
    numerator = std::atoll(digits.c_str());
  }
  // Once this check passes, both parts are below 10^6, so the int32 results cannot overflow.
  if (denominator <= 0 || numerator >= denominator) return false;
  const int64_t common = std::gcd(numerator, denominator);
  out->numerator = int32_t(numerator / common);
  out->denominator = int32_t(denominator / common);
  return true;
}

std::string FractionText(const Fraction& fraction) {
  if (fraction.numerator == 0) return "0";
  return std::to_string(fraction.numerator) + "/" + std::to_string(fraction.denominator);
}

Lattice LatticeOf(bool drop, const Fraction& fraction, int32_t tileWidth, int32_t tileHeight, bool* exact) {
  const int64_t side = drop ? tileHeight : tileWidth;
  const int64_t scaled = int64_t(fraction.numerator) * side;
  *exact = scaled % fraction.denominator == 0;
  // The shift is n·side/d rounded half up, kept in integers as (2·n·side + d) / (2d). Example: 1/3
  // of a 100 px height gives (200 + 3) / 6 = 33, with exact false; 1/2 of 101 gives 51.
  const int64_t shift = (2 * scaled + fraction.denominator) / (2 * int64_t(fraction.denominator));
  // A shift that rounds up to the whole side wraps to 0. Example: 999999/1000000 of 10 rounds to
  // 10, so the shift is 0.
  return Lattice{drop, int32_t(side > 0 ? shift % side : 0)};
}

void SuperTileSize(const Lattice& lattice, int32_t tileWidth, int32_t tileHeight, int64_t* width, int64_t* height) {
  const int32_t side = lattice.drop ? tileHeight : tileWidth;
  // The pattern repeats after side / gcd(shift, side) tiles along the shifted direction. Example:
  // a 100 px height with shift 33 repeats after 100 columns, and with shift 25 after 4; shift 0
  // gives gcd = side, so a single tile.
  const int64_t count = side / std::gcd(lattice.shift, side);
  *width = lattice.drop ? count * tileWidth : tileWidth;
  *height = lattice.drop ? tileHeight : count * tileHeight;
}

// Fills a width × height window whose top-left pixel lies at lattice position (x, y), which may be
// negative.
filterhost::Image LayOnLattice(const filterhost::TileCopy& tile, const Lattice& lattice, int64_t x, int64_t y,
                               int32_t width, int32_t height) {
  const int32_t channels = tile.channels;
  filterhost::Image image(width, height, channels);
  const int64_t w = tile.width, h = tile.height;
  for (int32_t j = 0; j < height; ++j) {
    uint8_t* out = image.At(0, j);
    for (int32_t i = 0; i < width; ++i, out += channels) {
      const int64_t px = x + i, py = y + j;
      int64_t tx = 0, ty = 0;
      // In a drop, lattice column c shows the tile moved down by c × shift. Example: with a 10 ×
      // 10 tile and shift 3, pixel (12, 0) lies in column 1 at tx 2, and ty = FloorMod(0 − 3, 10)
      // = 7.
      if (lattice.drop) {
        const int64_t column = FloorDiv(px, w);
        tx = px - column * w;
        ty = FloorMod(py - column * lattice.shift, h);
      } else {
        // In a brick, lattice row r shows the tile moved right by r × shift, by the same reckoning
        // across.
        const int64_t row = FloorDiv(py, h);
        ty = py - row * h;
        tx = FloorMod(px - row * lattice.shift, w);
      }
      std::memcpy(out, tile.pixels.data() + (ty * w + tx) * channels, size_t(channels));
    }
  }
  return image;
}

// ---- Repeat size ----

namespace {

// Lower-cases the text and strips one unit suffix when something precedes it; no suffix means
// pixels. The rest must be a decimal above zero. Example: "64CM" gives 64 centimetres, while "cm"
// alone keeps its letters and fails.
bool ParseLength(std::string text, Length* out) {
  for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
  static const struct {
    const char* suffix;
    LengthUnit unit;
  } kUnits[] = {{"px", LengthUnit::kPixel},
                {"mm", LengthUnit::kMillimetre},
                {"cm", LengthUnit::kCentimetre},
                {"in", LengthUnit::kInch}};
  LengthUnit unit = LengthUnit::kPixel;
  for (const auto& candidate : kUnits) {
    const size_t length = std::strlen(candidate.suffix);
    if (text.size() > length && text.compare(text.size() - length, length, candidate.suffix) == 0) {
      unit = candidate.unit;
      text.resize(text.size() - length);
      break;
    }
  }
  double value = 0;
  if (!ParseDecimal(text, &value) || !(value > 0)) return false;
  *out = Length{value, unit};
  return true;
}

}  // namespace

// Returns an empty string on success, else the usage message naming the refused text. Spaces
// anywhere are dropped, so "64 cm x 32 cm" reads as "64cmx32cm".
std::string ParseRepeatSize(const std::string& text, RepeatSize* out) {
  const std::string usage =
      "--repeat takes a size such as 64cm, 640mm, 25.2in or 7559px, or WxH, Wx or xH, not '" + text + "'";
  std::string squeezed;
  for (char c : text)
    if (c != ' ') squeezed += c;
  // The separator is an x that is not the end of "px".
  size_t separator = std::string::npos;
  // An x after p ends "px" and is skipped. In "7559px" nothing separates; in "100pxx50px" the
  // second x does. A second separator refuses the text.
  for (size_t i = 0; i < squeezed.size(); ++i)
    if ((squeezed[i] == 'x' || squeezed[i] == 'X') && (i == 0 || std::tolower(squeezed[i - 1]) != 'p')) {
      if (separator != std::string::npos) return usage;
      separator = i;
    }
  RepeatSize size;
  if (separator == std::string::npos) {
    Length length;
    if (!ParseLength(squeezed, &length)) return usage;
    size.width = size.height = length;
  } else {
    const std::string first = squeezed.substr(0, separator), second = squeezed.substr(separator + 1);
    if (first.empty() && second.empty()) return usage;
    Length length;
    if (!first.empty()) {
      if (!ParseLength(first, &length)) return usage;
      size.width = length;
    }
    if (!second.empty()) {
      if (!ParseLength(second, &length)) return usage;
      size.height = length;
    }
  }
  // Only a size without a separator stands for both sides; "64cmx" names the width alone.
  size.bothFromOne = separator == std::string::npos;
  *out = size;
  return {};
}

// A pixel length must be whole. Other units go through dpi and are rounded half up. Example: 64 cm
// at 300 dpi is 64 × 300 / 2.54 = 7559.06, so 7559. Anything under 1 or over kLargestSide gives
// -1, as does NaN through the negated test.
int32_t PixelsOf(const Length& length, double dpi) {
  double pixels = 0;
  switch (length.unit) {
    case LengthUnit::kPixel:
      if (length.value != std::floor(length.value)) return -1;
      pixels = length.value;
      break;
    case LengthUnit::kMillimetre: pixels = length.value * dpi / 25.4; break;
    case LengthUnit::kCentimetre: pixels = length.value * dpi / 2.54; break;
    case LengthUnit::kInch: pixels = length.value * dpi; break;
  }
  const double whole = std::floor(pixels + 0.5);
  if (!(whole >= 1) || whole > kLargestSide) return -1;
  return int32_t(whole);
}

std::string PhysicalSize(int32_t width, int32_t height, double dpi) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f x %.1f mm", width * 25.4 / dpi, height * 25.4 / dpi);
  return text;
}

// A target of 0 means that side was not given. On failure *error holds the reason without the
// prefix that ApplyRepeat adds.
bool SolveRepeat(int32_t symmetry, int32_t shear, int32_t targetWidth, int32_t targetHeight, bool bothFromOne,
                 const std::optional<Box>& around, const SourceLimits& limits, RepeatPlan* plan, std::string* error) {
  const TileRule rule = quiltora::TileRuleOf(symmetry);
  const char* name = Symmetry(symmetry).name;
  const bool oneSize = quiltora::TileRuleHasOneSize(rule);
  const SourceShape shape = Symmetry(symmetry).shape;
  // The module grows a smaller frame to this size (the hexagonal shapes' to 12).
  const int32_t smallest = quiltora::IsHexagonal(Symmetry(symmetry).shape) ? 12 : 10;
  // With a rule that ties height to width, one size given for both ("64cm") is read as the width
  // alone. Only two sides given separately are refused.
  if (oneSize && targetWidth != 0 && targetHeight != 0 && bothFromOne) targetHeight = 0;
  if (oneSize && targetWidth != 0 && targetHeight != 0) {
    *error = std::string(name) +
             " ties the tile's height to its width: give one side (such as 64cm for the width, x64cm for the height)";
    return false;
  }
  // Rules with free sides take a missing side from the other, so "x64cm" asks for a square.
  if (!oneSize && targetWidth == 0) targetWidth = targetHeight;
  if (!oneSize && targetHeight == 0) targetHeight = targetWidth;

  // Solves one side: the least size whose tile side is target and whose
  // box the module takes.
  auto solve = [&](int32_t target, Measure measure, bool asWidth, Solution* found) {
    // Sizes are tried from 1 upward, so the first that makes the target and passes is the least. A
    // one-size shape also needs a box from BoxForSide; otherwise n is the box side and must reach
    // smallest. any separates a target that some size makes but every such size is refused from a
    // target no size makes, which instead gets the nearest sides.
    bool any = false;
    for (int32_t n = 1; n <= kLargestSide; ++n) {
      const quiltora::TileSize tile = TileOf(rule, n);
      if (measure(tile) != target) continue;
      any = true;
      int32_t boxWidth = n, boxHeight = n;
      if (oneSize && !BoxForSide(shape, n, tile.side, smallest, &boxWidth, &boxHeight)) continue;
      if (!oneSize && n < smallest) continue;
      *found = Solution{n, boxWidth, boxHeight, tile};
      return true;
    }
    const char* side = asWidth ? "wide" : "high";
    if (any) {
      *error = std::string(name) + " tiles " + std::to_string(target) + " px " + side +
               " need a selection below the module's smallest (" + std::to_string(smallest) + " px)";
      return false;
    }
    int32_t below = 0, above = 0;
    Neighbours(rule, measure, target, &below, &above);
    *error = std::string(name) + " makes no tile " + std::to_string(target) + " px " + side;
    if (below != 0 || above != 0) {
      *error += " (the nearest are ";
      if (below != 0) *error += std::to_string(below) + (above != 0 ? " and " : "");
      if (above != 0) *error += std::to_string(above);
      *error += " px)";
    }
    return false;
  };

  int32_t boxWidth = 0, boxHeight = 0;
  if (oneSize) {
    Solution found;
    // The given side drives the search, and the other side follows from the tile found.
    const bool byWidth = targetWidth != 0;
    if (!solve(byWidth ? targetWidth : targetHeight, byWidth ? WidthOf : HeightOf, byWidth, &found)) return false;
    plan->tileWidth = found.tile.width;
    plan->tileHeight = found.tile.height;
    plan->heightFollows = byWidth;
    plan->widthFollows = !byWidth;
    boxWidth = found.boxWidth;
    boxHeight = found.boxHeight;
  } else {
    Solution across, down;
    if (!solve(targetWidth, WidthOf, true, &across) || !solve(targetHeight, HeightOf, false, &down)) return false;
    plan->tileWidth = targetWidth;
    plan->tileHeight = targetHeight;
    plan->widthFollows = plan->heightFollows = false;
    // A parallelogram's box is widened by the shear's magnitude. Example: size 100 with shear -20
    // gives a box 120 wide.
    boxWidth = across.size + (shape == SourceShape::kParallelogram ? std::abs(shear) : 0);
    boxHeight = down.size;
  }

  // Inside the source area, and off the source's outer pixel, which the
  // module keeps every selection clear of.
  const Box& area = limits.area;
  // Every selection stays one pixel inside the source. Example: for a 100 × 80 source with the
  // whole area, left is 1, right 99, top 1 and bottom 79, so a box may be at most 98 × 78.
  const int32_t left = std::max(area.x, 1), top = std::max(area.y, 1);
  const int32_t right = std::min(area.x + area.width, limits.sourceWidth - 1);
  const int32_t bottom = std::min(area.y + area.height, limits.sourceHeight - 1);
  if (boxWidth > right - left || boxHeight > bottom - top) {
    *error = "the " + Size(plan->tileWidth, plan->tileHeight) + " px " + name + " tile needs a " +
             Size(boxWidth, boxHeight) + " px selection, more than the source holds (" +
             Size(std::max(0, right - left), std::max(0, bottom - top)) + " px inside its outer pixel)";
    return false;
  }
  // The box is centred on --select when given, else on the area, then clamped into [left, right −
  // width]. The size check above keeps that range non-empty, as std::clamp requires. Example: area
  // 0,0,100,80 with a 20 × 20 box gives x = 0 + 50 − 10 = 40.
  const Box centre = around.value_or(area);
  const int64_t x = int64_t(centre.x) + centre.width / 2 - boxWidth / 2;
  const int64_t y = int64_t(centre.y) + centre.height / 2 - boxHeight / 2;
  plan->selection = Box{int32_t(std::clamp<int64_t>(x, left, right - boxWidth)),
                        int32_t(std::clamp<int64_t>(y, top, bottom - boxHeight)), boxWidth, boxHeight};
  return true;
}

}  // namespace quiltora_cli

namespace quiltora_cli {
namespace {

// A loaded source file for the second run, removed when the run is over.
class TemporarySource {
 public:
  // Names a BMP by the steady clock's count modulo 1000000007. On failure, temp_directory_path
  // with an error code yields an empty path, so the name then stands relative to the working
  // directory.
  TemporarySource() {
    std::error_code code;
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = (std::filesystem::temp_directory_path(code) /
             ("quiltora-repeat-" + std::to_string(stamp % 1000000007) + ".bmp"))
                .string();
  }
  ~TemporarySource() {
    std::error_code code;
    std::filesystem::remove(path_, code);
  }
  // Not copyable, so only one owner removes the file.
  TemporarySource(const TemporarySource&) = delete;
  TemporarySource& operator=(const TemporarySource&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A 24-bit picture of the image's samples (gray repeated in all three), which
// the module reads back exactly as gray or RGB.
Picture ColourPicture(const filterhost::Image& image) {
  Picture picture;
  picture.width = image.width;
  picture.height = image.height;
  picture.channels = 3;
  picture.pixels.resize(size_t(image.width) * image.height * 3);
  const uint8_t* in = image.pixels.data();
  uint8_t* out = picture.pixels.data();
  for (size_t i = 0; i < size_t(image.width) * image.height; ++i, in += image.channels, out += 3)
    for (int c = 0; c < 3; ++c) out[c] = in[image.channels == 1 ? 0 : c];
  return picture;
}

std::string LengthText(const Length& length) {
  static const char* const kUnits[] = {"px", "mm", "cm", "in"};
  char text[48];
  std::snprintf(text, sizeof text, "%g%s", length.value, kUnits[int(length.unit)]);
  return text;
}

}  // namespace

bool IsPhysical(const RepeatSize& size) {
  for (const std::optional<Length>& side : {size.width, size.height})
    if (side && side->unit != LengthUnit::kPixel) return true;
  return false;
}

// --dpi wins. An input without a resolution gets 72 with the second field true. Any other
// resolution within 0.0127 dpi of a whole number becomes that number, because half a pixel per
// metre times 0.0254 metres per inch is 0.0127.
Resolution ResolutionFor(const Options& o, double inputDpi) {
  if (o.dpi) return Resolution{*o.dpi, false};
  if (!(inputDpi > 0)) return Resolution{72, true};
  // PNG and BMP keep pixels per metre, rounded: 150 dpi comes back as
  // 150.0124, which is meant as 150 (and would move a long repeat by a pixel).
  constexpr double kMetresPerInch = 0.0254;
  const double whole = std::round(inputDpi);
  // Example: 150.0124 is 0.0124 off 150, inside 0.0127, so it becomes 150; 96.5 stays 96.5.
  return Resolution{std::fabs(inputDpi - whole) <= 0.5 * kMetresPerInch + 1e-9 ? whole : inputDpi, false};
}

bool ApplyRepeat(Options* o, const RunGeometry& g, const Resolution& resolution, std::string* report,
                 std::string* error) {
  // Requires o->repeat to be set. An absent side leaves its pixel count at 0, which SolveRepeat
  // reads as not given.
  const RepeatSize& size = *o->repeat;
  int32_t width = 0, height = 0;
  for (const auto& [side, out] : {std::pair{size.width, &width}, std::pair{size.height, &height}}) {
    if (!side) continue;
    *out = PixelsOf(*side, resolution.dpi);
    if (*out < 0) {
      char dpi[32];
      std::snprintf(dpi, sizeof dpi, "%g", resolution.dpi);
      *error = "--repeat " + LengthText(*side) + " at " + dpi + " dpi is not a whole number of pixels from 1 to 32767";
      return false;
    }
  }
  SourceLimits limits;
  // Without a source file, the filter area is the source itself; otherwise the source area lies
  // within the source file, and that file's size bounds it.
  if (o->sourceFile.empty()) {
    limits.area = Box{0, 0, g.areaWidth, g.areaHeight};
    limits.sourceWidth = g.areaWidth;
    limits.sourceHeight = g.areaHeight;
  } else {
    limits.area = SourceAreaOf(*o, g);
    limits.sourceWidth = g.sourceFileWidth;
    limits.sourceHeight = g.sourceFileHeight;
  }
  const int32_t symmetry = o->symmetry != 0 ? o->symmetry : 8;  // the module's default
  RepeatPlan plan;
  char dpiText[32];
  std::snprintf(dpiText, sizeof dpiText, "%g", resolution.dpi);
  if (!SolveRepeat(symmetry, o->shear.value_or(0), width, height, size.bothFromOne, o->select, limits, &plan,
                   error)) {
    *error = (IsPhysical(size) ? "--repeat at " + std::string(dpiText) + " dpi: " : "--repeat: ") + *error;
    return false;
  }
  // The plan's selection replaces any --select, which served only as the centre for SolveRepeat.
  o->select = plan.selection;
  const Box& s = plan.selection;
  *report = "repeat " + Size(plan.tileWidth, plan.tileHeight) +
            " px = " + PhysicalSize(plan.tileWidth, plan.tileHeight, resolution.dpi) + " at " + dpiText + " dpi" +
            (plan.heightFollows ? " (the height follows from the width)" : "") +
            (plan.widthFollows ? " (the width follows from the height)" : "") + ", from the " +
            Size(s.width, s.height) + " selection at " + std::to_string(s.x) + "," + std::to_string(s.y);
  return true;
}

bool RenderOnLattice(const Options& o, const RunGeometry& g, const ModuleRun& run, LatticeResult* result,
                     std::string* error) {
  filterhost::TileCopy tile;
  if (!run(o, g, false, &tile)) return false;
  // Only a tile with zero rowShift and positive sides can be laid on the lattice.
  if (tile.rowShift != 0 || tile.width <= 0 || tile.height <= 0) {
    *error = "the module's tile has no plain grid to lay on a drop or brick lattice";
    return false;
  }
  const bool drop = o.drop.has_value();
  const Fraction& fraction = drop ? *o.drop : *o.brick;
  bool exact = true;
  const Lattice lattice = LatticeOf(drop, fraction, tile.width, tile.height, &exact);
  int64_t blockWidth = 0, blockHeight = 0;
  SuperTileSize(lattice, tile.width, tile.height, &blockWidth, &blockHeight);
  // The number of tiles in a block along the shifted direction, as SuperTileSize found it.
  const int64_t count = drop ? blockWidth / tile.width : blockHeight / tile.height;
  const std::string tileSize = Size(tile.width, tile.height);
  // An inexact shift only adds a note; the run goes on with the rounded shift.
  if (!exact)
    result->note = FractionText(fraction) + " of the " + tileSize + " tile's " + (drop ? "height" : "width") +
                   " is not a whole number of pixels: " + (drop ? "columns drop " : "rows shift ") +
                   std::to_string(lattice.shift) + " px, so the pattern repeats every " + std::to_string(count) +
                   (drop ? " columns" : " rows");
  result->description = std::to_string(count) + (drop ? " columns" : " rows") + " of the " + tileSize + " tile, each " +
                        std::to_string(lattice.shift) + " px " + (drop ? "lower" : "further right");
  result->originX = tile.originX;
  result->originY = tile.originY;
  if (!o.tilePath.empty()) {
    // The super tile is laid from lattice position (0, 0) and must fit within 32767 px a side.
    if (blockWidth > kLargestSide || blockHeight > kLargestSide) {
      *error = "--tile: the repeating block of " + result->description + " is " + Size(blockWidth, blockHeight) +
               " px, more than a picture quiltora writes (32767 px a side)";
      return false;
    }
    result->superTile = LayOnLattice(tile, lattice, 0, 0, int32_t(blockWidth), int32_t(blockHeight));
  }

  // The pattern over the filter area, from its top-left pixel: a whole block
  // where the area holds one (the module then repeats it), else the area, with
  // a one-pixel frame that the module keeps every selection clear of.
  const int32_t width = int32_t(std::min<int64_t>(blockWidth, g.areaWidth));
  const int32_t height = int32_t(std::min<int64_t>(blockHeight, g.areaHeight));
  // Laid from (−originX − 1, −originY − 1), so inner pixel (1, 1) is lattice position (−originX,
  // −originY), and the outermost row and column on each side form the frame.
  const filterhost::Image pattern =
      LayOnLattice(tile, lattice, -int64_t(tile.originX) - 1, -int64_t(tile.originY) - 1, width + 2, height + 2);
  // The file is declared before the second run, so it exists throughout that run and is removed
  // when this function returns, whether writing succeeded or not.
  TemporarySource source;
  std::string temporary;
  if (!WritePictureTemporary(source.path(), ColourPicture(pattern), &temporary, error) ||
      !CommitPicture(temporary, source.path(), error))
    return false;

  // Plain translation of exactly that pattern: the sheared brick without
  // shear or feather, selecting the pattern inside its frame, which places
  // the tile's corner on the area's (no offset).
  Options second = o;
  // The drop, brick, repeat and tile options are cleared, so the second run is asked for none of
  // them. Its selection and source area both cover exactly the pattern inside its frame.
  second.symmetry = 1;
  second.shear.reset();
  second.feather = 0;
  second.offset.reset();
  second.select = Box{1, 1, width, height};
  second.sourceFile = source.path();
  second.sourceArea = Box{1, 1, width, height};
  second.tilePath.clear();
  second.drop.reset();
  second.brick.reset();
  second.repeat.reset();
  RunGeometry secondGeometry = g;
  // The second run's source is the written file: the pattern plus its one-pixel frame, at 3 bytes
  // per pixel.
  secondGeometry.sourceFileWidth = width + 2;
  secondGeometry.sourceFileHeight = height + 2;
  secondGeometry.sourceFileBytesPerPixel = 3;
  return run(second, secondGeometry, true, nullptr);
}

}  // namespace quiltora_cli
