#include "dialog/main_layout.h"

#include "controls/ui_scale.h"

namespace quiltora {

ControlPlace MainLayout::Place(int32_t id) const {
  for (const ControlPlace& place : controls)
    if (place.id == id) return place;
  return ControlPlace{id, 0, 0, 0, 0};
}

MainLayout LayOutMainDialog(int32_t dpi) {
  MainLayout layout;
  layout.dpi = dpi >= 1 ? dpi : kBaseDpi;
  layout.clientWidth = ScalePixels(kMainClientWidth, dpi);
  layout.clientHeight = ScalePixels(kMainClientHeight, dpi);
  int32_t i = 0;
  for (const ControlPlace& place : kMainControls) {
    const PixelBox box = ScaleBox(PixelBox{place.left, place.top, place.width, place.height}, dpi);
    layout.controls[i++] = ControlPlace{place.id, box.left, box.top, box.width, box.height};
  }
  layout.labelFontHeight = -ScalePixels(10, dpi);
  layout.handleHalfSize = ScalePixels(4, dpi);
  // Smaller than the panes' inside, so that the source pane shows it at its
  // own size (LayOutSourcePane) and the result pane renders at that size.
  layout.previewLongSide = ScalePixels(kPreviewLongSide, dpi);
  return layout;
}

}  // namespace quiltora
