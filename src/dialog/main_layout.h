// Where the main dialog's controls sit in its client area, in pixels at
// 100 %. The dialog creates its controls at these places scaled to its
// display (LayOutMainDialog) and the background picture is drawn to fit them,
// so both read this one table. Portable: no window headers.
#pragma once

#include <cstdint>

#include "resources/resource_ids.h"

namespace quiltora {

// The client area is the background picture's size.
constexpr int32_t kMainClientWidth = 515;
constexpr int32_t kMainClientHeight = 363;

struct ControlPlace {
  int32_t id;
  int32_t left, top, width, height;
};

// In creation order. The combo boxes' heights are their dropped heights;
// closed, only their 20-pixel-wide arrow button shows.
constexpr ControlPlace kFeatherSlider{IDC_FEATHER_SLIDER, 62, 331, 146, 18};
constexpr ControlPlace kOpacitySlider{IDC_OPACITY_SLIDER, 62, 305, 146, 18};
constexpr ControlPlace kModeList{IDC_MODE_LIST, 462, 29, 20, 179};
constexpr ControlPlace kSourceList{IDC_SOURCE_LIST, 31, 25, 20, 179};
constexpr ControlPlace kSourcePane{IDC_SOURCE_PANE, 8, 81, 200, 200};
constexpr ControlPlace kResultPane{IDC_RESULT_PANE, 308, 81, 200, 200};
constexpr ControlPlace kBadgeButton{IDC_BADGE, 85, 1, 54, 55};
constexpr ControlPlace kOkButton{1 /* IDOK */, 444, 299, 72, 63};
constexpr ControlPlace kCancelButton{2 /* IDCANCEL */, 372, 299, 72, 63};
constexpr ControlPlace kSaveTileButton{IDC_SAVE_TILE, 300, 299, 72, 63};
constexpr ControlPlace kSymmetryButton{IDC_SYMMETRY_BUTTON, 221, 52, 76, 72};
constexpr ControlPlace kTileSizeLabel{IDC_TILE_SIZE_LABEL, 226, 162, 65, 15};
constexpr ControlPlace kTilePreview{IDC_TILE_PREVIEW, 226, 178, 65, 65};

constexpr ControlPlace kMainControls[] = {kFeatherSlider,  kOpacitySlider, kModeList,   kSourceList,   kSourcePane,
                                          kResultPane,     kBadgeButton,   kOkButton,   kCancelButton, kSaveTileButton,
                                          kSymmetryButton, kTileSizeLabel, kTilePreview};

// The long side of the reduced image the panes show at 100 %.
constexpr int32_t kPreviewLongSide = 192;

// The symmetry icons are 80 x 75; the symmetry button shows their top-left
// 74 x 71, and the picker frames the same part in blue.
constexpr int32_t kIconWidth = 80;
constexpr int32_t kIconHeight = 75;
constexpr int32_t kIconShownWidth = 74;
constexpr int32_t kIconShownHeight = 71;

// The bitmap of the main dialog's art (or an icon) drawn at that scale
// (100, 150 or 200 percent).
constexpr int32_t ArtBitmapId(int32_t id, int32_t percent) {
  return id + (percent == 200 ? IDB_ART_200_OFFSET : percent == 150 ? IDB_ART_150_OFFSET : 0);
}

// The main dialog at a display's dpi: the client area round(515 s) x
// round(363 s) and every control of the table scaled (see ScaleBox), in
// kMainControls' order; the tile size label's font; the selection handles'
// half size; the long side of the reduced image the panes show, so that the
// previews are built at the panes' size rather than stretched.
struct MainLayout {
  int32_t dpi = 96;
  int32_t clientWidth = kMainClientWidth;
  int32_t clientHeight = kMainClientHeight;
  ControlPlace controls[sizeof kMainControls / sizeof kMainControls[0]] = {};
  int32_t labelFontHeight = -10;
  int32_t handleHalfSize = 4;
  int32_t previewLongSide = 192;

  // The control with that id; one without size when there is none.
  ControlPlace Place(int32_t id) const;
};
MainLayout LayOutMainDialog(int32_t dpi);

}  // namespace quiltora
