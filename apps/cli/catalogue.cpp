/*
 * Turns what a user types into symmetry and blend mode numbers from the module's catalogues, and
 * formats the symmetry table. Each lookup tries a plain number first, then exact lower-case text,
 * then, for symmetries, a squeezed form that keeps only letters and digits. Each returns 0 when
 * nothing matches, so valid numbers start at 1.
 */
#include "catalogue.h"

#include <cctype>
#include <cstdio>

#include "symmetry/catalogue.h"

namespace quiltora_cli {
namespace {

std::string Lower(const std::string& text) {
  std::string out;
  for (char c : text) out += char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Letters and digits only, lower case; "&" reads as "and" when andForAmpersand.
std::string Squeeze(const std::string& text, bool andForAmpersand) {
  std::string out;
  for (char c : text) {
    // With the flag set, "A & B" squeezes to "aandb"; without it, to "ab", because "&" itself is
    // not alphanumeric.
    if (c == '&' && andForAmpersand) out += "and";
    if (std::isalnum(static_cast<unsigned char>(c))) out += char(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

// 1..limit for a plain decimal number, 0 otherwise.
int32_t SmallNumber(const std::string& text, int32_t limit) {
  // Empty text or text of more than three characters is never a number here; leading zeros pass,
  // so "007" gives 7, while "0" gives 0.
  if (text.empty() || text.size() > 3) return 0;
  int32_t value = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= limit ? value : 0;
}

// The tile's size from the source shape's: w and h of a rectangle or
// parallelogram, s of the others; "~" marks the hexagonal roundings.
const char* TileText(quiltora::TileRule rule) {
  switch (rule) {
    case quiltora::TileRule::kShape: return "w x h";
    case quiltora::TileRule::kSide: return "s x s";
    case quiltora::TileRule::kTwoWide: return "2w x h";
    case quiltora::TileRule::kFourWide: return "4w x h";
    case quiltora::TileRule::kTwoByTwo: return "2w x 2h";
    case quiltora::TileRule::kTwoSides: return "2s x 2s";
    case quiltora::TileRule::kRhombus: return "~1.73s x 2s";
    case quiltora::TileRule::kTriangle:
    case quiltora::TileRule::kKite: return "3s x ~1.73s";
    case quiltora::TileRule::kHalfTriangle: return "6s x ~3.46s";
  }
  // Reached only for a value outside the listed rules; the table then shows an empty Tile column.
  return "";
}

}  // namespace

// number must be one the catalogue holds, because the returned row is dereferenced directly.
const SymmetryInfo& Symmetry(int32_t number) { return *quiltora::FindSymmetryInfo(number); }

int32_t FindSymmetry(const std::string& text) {
  if (int32_t number = SmallNumber(text, kSymmetryCount)) return number;
  const std::string lower = Lower(text);
  const std::string squeezed = Squeeze(text, true);
  for (const SymmetryInfo& info : quiltora::kSymmetries)
    if (lower == info.planeGroup) return info.number;
  // Text of punctuation alone squeezes to nothing and is refused here, not compared with the
  // names.
  if (squeezed.empty()) return 0;
  for (const SymmetryInfo& info : quiltora::kSymmetries)
    if (squeezed == Squeeze(info.name, true) || squeezed == Squeeze(info.name, false)) return info.number;
  return 0;
}

// mode runs from 1 to kBlendModeCount, while the names array is indexed from 0.
const char* BlendModeName(int32_t mode) { return quiltora::kBlendModeNames[mode - 1].text; }

int32_t FindBlendMode(const std::string& text) {
  if (int32_t number = SmallNumber(text, kBlendModeCount)) return number;
  const std::string lower = Lower(text);
  // Accepts the British spelling as well as the catalogue's own name for that mode.
  if (lower == "colour") return quiltora::NumberOf(quiltora::BlendMode::kColor);
  for (int32_t mode = 1; mode <= kBlendModeCount; ++mode)
    if (lower == Lower(BlendModeName(mode))) return mode;
  return 0;
}

std::string SymmetryListing() {
  std::string out = " No  Name           Group  Source shape              Tile         Feather\n";
  char line[128];
  for (const SymmetryInfo& info : quiltora::kSymmetries) {
    // The field widths line up with the heading above; snprintf cuts off any line longer than the
    // 127 characters the buffer holds.
    std::snprintf(line, sizeof line, "%3d  %-13s  %-5s  %-24s  %-11s  %s\n", int(info.number), info.name,
                  info.planeGroup, quiltora::ShapeName(info.shape), TileText(quiltora::TileRuleOf(info.number)),
                  info.feather ? "yes" : "no");
    out += line;
  }
  out += R"(
Tile: w and h are the selection's width and height; s is the shape's one size,
which sets both sides of the tile (the hexagonal ones round to whole pixels).
Repeats for print, with any symmetry:
  --drop 1/2               a half drop: each column of tiles half a tile lower
                           than the one to its left (--brick 1/3: each row a
                           third of a tile right of the one above)
  --repeat 64cm --dpi 150  a tile exactly 3780 px (64 cm at 150 dpi) wide; as
                           high where w and h are free, else the height follows
)";
  return out;
}

}  // namespace quiltora_cli
