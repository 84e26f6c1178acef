/*
 * Handles the choice of the dialog's source: the host's image, a BMP file loaded from disk, or an
 * area of that file, keeping the record's source fields and the Source list in step. All window
 * work goes through SourceSurface. LoadNewSource reads the file, stores its reference and size,
 * and then calls CheckSourceArea, which centres an image-sized area and runs the area dialog
 * unless the picture is larger than the image on both sides. A cancelled area dialog falls back to
 * UseHostImage. ReloadAtOpening reads a recorded file back in when the dialog opens and its
 * picture is not in memory.
 */
#include "dialog/source_choice.h"

#include <algorithm>
#include <cstring>

#include "common/strings.h"
#include "files/bmp_file.h"
#include "files/file_message.h"
#include "files/source_reload.h"
#include "image/image_buffer.h"
#include "resources/resource_ids.h"
#include "symmetry/placement.h"

namespace quiltora {
namespace {

// The position where the area entry is inserted, capped at the list's end.
constexpr int32_t kAreaItemIndex = 2;

void ShowSelection(const ParameterBlock* block, SourceList* list, SourceSurface* surface) {
  // Only two list positions are used: 1 for a loaded file and 0 for anything else.
  list->selected = block->sourceKind == kSourceLoadedFile ? 1 : 0;
  surface->SourceListChanged(*list);
}

// Known format codes map to 3, 4 or 1 bytes per pixel; any other code keeps the value passed in.
int32_t BytesPerPixelOfFormat(int32_t format, int32_t unchanged) {
  switch (format) {
    case 1: return 3;
    case 3: return 4;
    case 5: return 1;
    default: return unchanged;
  }
}

// Centres an image-sized area on one side of the picture: false when the
// picture is not larger there, and the area is its whole side. Sides are
// taken as 16-bit values, as the rectangles of a run hold them.
bool CentreSide(int32_t pictureSide, int32_t imageSide, int32_t* low, int32_t* high) {
  // Both sides are truncated to int16_t first. Example: picture 300 and image 200 give low 50 and
  // high 250.
  const int32_t picture = int16_t(pictureSide), image = int16_t(imageSide);
  if (picture > image) {
    *low = (picture - image) / 2;
    *high = *low + image;
    return true;
  }
  *low = 0;
  *high = picture;
  return false;
}

}  // namespace

bool SourceList::HasAreaItem() const {
  return std::find(items.begin(), items.end(), IDS_SELECT_SOURCE_AREA) != items.end();
}

void UseHostImage(ParameterBlock* block, SourceList* list, SourceSurface* surface) {
  // Already on the host image, nothing changes and the list is left as it is.
  if (block->sourceKind == kSourceImage) return;
  block->sourceWidth = block->imageWidth;
  block->sourceHeight = block->imageHeight;
  block->sourceKind = kSourceImage;
  block->sourceSmallerThanImage = 0;
  // The host image has no area to choose, so the area entry is removed, and the surface is told
  // only when the list actually changed.
  const auto item = std::find(list->items.begin(), list->items.end(), IDS_SELECT_SOURCE_AREA);
  if (item != list->items.end()) {
    list->items.erase(item);
    surface->SourceListChanged(*list);
  }
}

bool CheckSourceArea(ParameterBlock* block, SourceList* list, SourceSurface* surface, bool recentre) {
  // Without recentring, both sides count as needing the dialog, so choosing the area entry always
  // opens it.
  bool needX = true, needY = true;
  if (recentre) {
    IntRect& area = block->sourceArea;
    needX = CentreSide(block->sourceWidth, block->imageWidth, &area.left, &area.right);
    needY = CentreSide(block->sourceHeight, block->imageHeight, &area.top, &area.bottom);
  }
  // Set to 1 when the picture is not larger than the image on at least one side.
  block->sourceSmallerThanImage = needX && needY ? 0 : 1;
  // A picture larger both ways keeps its centred area and shows no dialog.
  if (!needX && !needY) return true;
  if (!list->HasAreaItem()) {
    const size_t at = std::min<size_t>(kAreaItemIndex, list->items.size());
    list->items.insert(list->items.begin() + long(at), IDS_SELECT_SOURCE_AREA);
    surface->SourceListChanged(*list);
  }
  // On cancel this returns false and leaves the selection alone; LoadNewSource and ReloadAtOpening
  // then fall back to the host image.
  if (!surface->RunAreaDialog(block)) return false;
  ResetSelection(block);
  return true;
}

bool LoadNewSource(ParameterBlock* block, SourceList* list, SourceSurface* surface) {
  std::string path;
  if (!surface->ChooseSourceFile(&path)) return false;
  // The path must leave room for at least one terminating zero byte in the record's fixed buffer.
  if (path.size() >= sizeof block->sourcePath) {
    surface->ShowFileMessage(path, kFilePathTooLong);
    return false;
  }
  ImageBuffer* picture = nullptr;
  int32_t code = ReadBmpFile(path.c_str(), &picture);
  const ObjectRef ref = code == kBmpOk ? RefFromImage(picture) : 0;
  // A picture that was read but got no reference is released and reported as low memory.
  if (code == kBmpOk && ref == 0) {
    ImageBufferRelease(picture);
    code = kBmpLowMemory;
  }
  if (code != kBmpOk) {
    surface->ShowFileMessage(path, code);
    return false;
  }
  // The path is kept only once its picture is read, so that sourcePath always
  // names the picture a loaded source came from.
  std::memset(block->sourcePath, 0, sizeof block->sourcePath);
  std::memcpy(block->sourcePath, path.data(), path.size());
  // The previous picture's reference is released before the new one takes its place.
  ReleaseImageRef(&block->loadedSource);
  block->loadedSource = ref;
  block->loadedSourceBytesPerPixel = BytesPerPixelOfFormat(picture->format, block->loadedSourceBytesPerPixel);
  block->sourceWidth = picture->width;
  block->sourceHeight = picture->height;
  block->sourceKind = kSourceLoadedFile;
  // Even when the area dialog is cancelled and the source falls back to the host image, the call
  // returns true, because the choice was handled.
  if (!CheckSourceArea(block, list, surface, true)) UseHostImage(block, list, surface);
  ResetSelection(block);
  return true;
}

void ChooseSource(ParameterBlock* block, SourceList* list, SourceSurface* surface, int32_t stringId) {
  switch (stringId) {
    case IDS_ORIGINAL_IMAGE:
      UseHostImage(block, list, surface);
      ResetSelection(block);
      break;
    case IDS_NEW_IMAGE: LoadNewSource(block, list, surface); break;
    case IDS_SELECT_SOURCE_AREA:
      // Only a loaded picture has an area to choose.
      if (block->sourceKind == kSourceLoadedFile && ImageFromRef(block->loadedSource) != nullptr)
        CheckSourceArea(block, list, surface, false);
      break;
    default: break;
  }
  // Every choice ends by matching the list's selected entry to the record, including a load that
  // failed or was cancelled.
  ShowSelection(block, list, surface);
}

std::string ReloadQuestion(const ParameterBlock& block) {
  // A missing string gives an empty question.
  const char* format = FindModuleString(IDS_RELOAD_SOURCE);
  std::string text = format != nullptr ? format : "";
  // The path buffer need not end in a zero byte, so its length is bounded by the buffer's size.
  const std::string path(block.sourcePath, strnlen(block.sourcePath, sizeof block.sourcePath));
  // Put in by hand, so that a '%' in a file name shows as it is.
  const size_t slot = text.find("%s");
  // Only the first %s is replaced.
  if (slot != std::string::npos) text.replace(slot, 2, path);
  return text;
}

void ReloadAtOpening(ParameterBlock* block, SourceList* list, SourceSurface* surface, bool imageSizeChanged,
                     int32_t storedSourceWidth, int32_t storedSourceHeight) {
  // Only a loaded-file source whose picture is not in memory is offered a reload.
  if (block->sourceKind != kSourceLoadedFile || ImageFromRef(block->loadedSource) != nullptr) return;
  const ImageBuffer* picture = nullptr;
  // Declining the question leaves picture null, which falls back to the host image just as a
  // failed reload does.
  if (surface->AskQuestion(ReloadQuestion(*block))) picture = EnsureLoadedSource(block);
  if (picture == nullptr) {
    UseHostImage(block, list, surface);
    ResetSelection(block);
    ShowSelection(block, list, surface);
    return;
  }
  // A file that changed size since would leave the stored area outside it.
  const bool pictureChanged = picture->width != storedSourceWidth || picture->height != storedSourceHeight;
  // The new size is stored before CheckSourceArea, which centres the area against it.
  block->sourceWidth = picture->width;
  block->sourceHeight = picture->height;
  // The area is recentred, and the dialog possibly shown, only when the image or the picture
  // changed size; otherwise the stored area is kept.
  if ((imageSizeChanged || pictureChanged) && !CheckSourceArea(block, list, surface, true)) {
    UseHostImage(block, list, surface);
    ResetSelection(block);
  }
  ShowSelection(block, list, surface);
}

}  // namespace quiltora
