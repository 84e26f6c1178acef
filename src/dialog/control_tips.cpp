/*
 * Builds the text shown when the pointer rests on a control, from the settings record and from
 * values the caller supplies. MainControlTip picks the text by control id in one switch and
 * returns an empty string for ids it does not know; SymmetryTip and AreaTip are also used on their
 * own. Names read from the module's strings come through Text, and the loaded file's name through
 * FileName.
 */
#include "dialog/control_tips.h"

#include <cstring>

#include "common/strings.h"
#include "resources/resource_ids.h"
#include "symmetry/catalogue.h"

namespace quiltora {
namespace {

// The ids matched in MainControlTip's switch for the Apply and Cancel tips.
constexpr int32_t kOkId = 1;
constexpr int32_t kCancelId = 2;

// A string that cannot be found yields an empty text, so the tip shows only its prefix.
std::string Text(int id) {
  const char* text = FindModuleString(id);
  return text != nullptr ? text : "";
}

std::string Percent(const char* name, int32_t value) { return std::string(name) + ": " + std::to_string(value) + " %"; }

std::string Size(int32_t width, int32_t height) { return std::to_string(width) + " x " + std::to_string(height); }

// The file a loaded source came from, without its folders.
std::string FileName(const ParameterBlock& block) {
  // strnlen stops at the array's size, so a path that fills the whole field without a terminator
  // still ends at the field's end.
  const std::string path(block.sourcePath, strnlen(block.sourcePath, sizeof block.sourcePath));
  // Either separator counts as a folder break; a path with neither is returned whole.
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string SymmetryTip(int32_t symmetry) {
  const SymmetryInfo* info = FindSymmetryInfo(symmetry);
  // An unknown symmetry gives an empty string, so the Symmetry tip shows only its prefix.
  return info != nullptr ? std::string(info->name) + " (" + info->planeGroup + ")" : std::string();
}

std::string AreaTip(const IntRect& area) {
  return "Source area: " + Size(area.right - area.left, area.bottom - area.top) + " at " + std::to_string(area.left) +
         ", " + std::to_string(area.top);
}

std::string MainControlTip(int32_t controlId, const ParameterBlock& block, const TipValues& values) {
  switch (controlId) {
    case IDC_FEATHER_SLIDER: return Percent("Feather", block.feather);
    // Only the low byte is shown, the same byte RefreshPreviews passes on as the blend's opacity.
    case IDC_OPACITY_SLIDER: return Percent("Opacity", block.opacity & 0xFF);
    // blendMode is counted from 1 (ModeChosen stores list index + 1), so mode 1 reads
    // IDS_BLEND_FIRST.
    case IDC_MODE_LIST: return "Mode: " + Text(IDS_BLEND_FIRST + block.blendMode - 1);
    case IDC_SOURCE_LIST:
      // The file name only for a loaded file; every other kind reads as the original image.
      return "Source: " + (block.sourceKind == kSourceLoadedFile ? FileName(block) : Text(IDS_ORIGINAL_IMAGE));
    case IDC_SYMMETRY_BUTTON: return "Symmetry: " + SymmetryTip(block.symmetry);
    case IDC_SOURCE_PANE: {
      const IntRect& s = values.selection;
      return "Selection: " + Size(s.right - s.left, s.bottom - s.top) + " at " + std::to_string(s.left) + ", " +
             std::to_string(s.top) + " (arrow keys: 1 pixel, with Shift 10)";
    }
    case IDC_RESULT_PANE:
      return "Pattern offset: " + std::to_string(values.patternOffset.x) + ", " +
             std::to_string(values.patternOffset.y);
    case IDC_TILE_PREVIEW:
    case IDC_TILE_SIZE_LABEL: return "Tile: " + Size(values.tileWidth, values.tileHeight);
    case IDC_SAVE_TILE: return "Save Tile";
    case IDC_BADGE: return "Quiltora";
    case kOkId: return "Apply";
    case kCancelId: return "Cancel";
    default: return std::string();
  }
}

}  // namespace quiltora
