/*
 * Turns client, picture and screen sizes into positions with integer arithmetic only; the
 * functions stand alone, except that PlaceDialogAt ends with KeepInsideArea. Halves come from
 * integer division truncating toward zero, so an odd leftover pixel goes to the right or bottom.
 */
#include "dialog/pane_layout.h"

#include <algorithm>

namespace quiltora {

IntRect CentredPictureRect(int32_t clientWidth, int32_t clientHeight, int32_t pictureWidth, int32_t pictureHeight) {
  // Example: client 200, picture 192 gives left (200 - 4 + 1 - 192) / 2 + 1 = 3, so the picture
  // spans 3 to 195.
  const int32_t left = (clientWidth - 4 + 1 - pictureWidth) / 2 + 1;
  const int32_t top = (clientHeight - 4 + 1 - pictureHeight) / 2 + 1;
  return IntRect{left, top, left + pictureWidth, top + pictureHeight};
}

SourcePaneLayout LayOutSourcePane(int32_t clientWidth, int32_t clientHeight, int32_t pictureWidth,
                                  int32_t pictureHeight, int32_t sourceWidth, int32_t sourceHeight) {
  SourcePaneLayout layout;
  if (pictureWidth <= 0 || pictureHeight <= 0) return layout;
  const int32_t areaWidth = clientWidth - 4;
  const int32_t areaHeight = clientHeight - 4;
  // Both sides must be strictly smaller than the area to keep their size; otherwise the longer
  // side becomes the area less 8 and the other follows, multiplied in int64_t. Example: area 196 x
  // 196 and picture 400 x 300 give 188 x 141. A square picture takes the height branch.
  if (areaWidth > pictureWidth && areaHeight > pictureHeight) {
    layout.width = pictureWidth;
    layout.height = pictureHeight;
  } else if (pictureHeight < pictureWidth) {
    layout.width = areaWidth - 8;
    layout.height = int32_t(int64_t(pictureHeight) * layout.width / pictureWidth);
  } else {
    layout.height = areaHeight - 8;
    layout.width = int32_t(int64_t(pictureWidth) * layout.height / pictureHeight);
  }
  if (sourceWidth > 0 && sourceHeight > 0) {
    layout.scaleX = double(layout.width) / sourceWidth;
    layout.scaleY = double(layout.height) / sourceHeight;
  }
  layout.imageRect = CentredPictureRect(clientWidth, clientHeight, layout.width, layout.height);
  return layout;
}

IntRect SunkenFrameInner(int32_t clientWidth, int32_t clientHeight) {
  return IntRect{3, 3, clientWidth - 3, clientHeight - 3};
}

PicturePlace FitTilePreview(const IntRect& frameInner, int32_t tileWidth, int32_t tileHeight) {
  const int32_t areaLeft = frameInner.left + 3;
  const int32_t areaTop = frameInner.top + 3;
  // Example: inner 3..62 gives areaLeft 6 and areaWidth 62 - 2 - 6 + 1 = 55; a 100 x 50 tile
  // becomes 55 x 28 (27.5 rounded up).
  const int32_t areaWidth = frameInner.right - 2 - areaLeft + 1;
  const int32_t areaHeight = frameInner.bottom - 2 - areaTop + 1;
  PicturePlace place;
  // A tile or area without size leaves width and height 0, so x and y land on the area's centre.
  if (tileWidth > 0 && tileHeight > 0 && areaWidth > 0 && areaHeight > 0) {
    place.width = std::min(tileWidth, areaWidth);
    place.height = int32_t(double(tileHeight) * place.width / tileWidth + 0.5);
    if (place.height > areaHeight) {
      place.height = areaHeight;
      place.width = int32_t(double(tileWidth) * place.height / tileHeight + 0.5);
    }
  }
  place.x = areaLeft + (areaWidth - place.width) / 2;
  place.y = areaTop + (areaHeight - place.height) / 2;
  return place;
}

IntPoint KeepInsideArea(IntPoint at, int32_t width, int32_t height, const IntRect& area) {
  auto inside = [](int32_t position, int32_t size, int32_t low, int32_t high) {
    // min comes first: when the size exceeds the area, high - size falls below low and max wins,
    // keeping the left or top edge on the area's.
    return std::max(std::min(position, high - size), low);
  };
  return IntPoint{inside(at.x, width, area.left, area.right), inside(at.y, height, area.top, area.bottom)};
}

IntPoint PlaceDialogAt(const DialogPlacementInput& in) {
  // The dialog rectangle is read as inclusive, hence the + 1; the screen-wide fallback for around
  // subtracts 1 to match.
  const int32_t width = in.dialog.right + 1 - in.dialog.left;
  const int32_t height = in.dialog.bottom + 1 - in.dialog.top;
  const bool hasMonitor = in.monitor.right > in.monitor.left && in.monitor.bottom > in.monitor.top;
  const IntRect screen = hasMonitor ? in.monitor : IntRect{0, 0, in.screenWidth, in.screenHeight};
  const IntRect around = in.hasOwner ? in.owner : IntRect{screen.left, screen.top, screen.right - 1, screen.bottom - 1};
  int32_t x = (around.left + around.right - width) / 2;
  int32_t y = (around.top + around.bottom - height) / 2;
  if (in.anchorIsOwner) {
    y = around.top + 2 * in.captionHeight + in.eightUnitsY;
  } else if (around.right + 1 - around.left < width || around.bottom + 1 - around.top < height) {
    x = around.left + in.sixteenUnitsX;
    y = around.top + in.sixteenUnitsY;
  }
  // Only the right and bottom edges are tested here; the left and top are clamped to the screen
  // just below.
  if (x + width > screen.right || y + height > screen.bottom) {
    x = screen.left + (screen.right - screen.left - width) / 2;
    y = screen.top + (screen.bottom - screen.top - height) / 2;
  }
  IntPoint at{std::max(x, screen.left), std::max(y, screen.top)};
  const IntRect& work = in.workArea;
  if (work.right > work.left && work.bottom > work.top) at = KeepInsideArea(at, width, height, work);
  return at;
}

}  // namespace quiltora
