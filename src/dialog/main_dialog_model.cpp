/*
 * Runs the main dialog's logic apart from its windows: it keeps the selection outline and feather
 * outline in source pixels, maps them to pane pixels for drawing, and rebuilds the tile and result
 * previews after each change. Open prepares the record, the pane openers make the pane pictures,
 * and Rebuild builds the selection either from the record or from the current outline, then the
 * feather, the limits and the previews. Drags and nudges redo their work from copies taken at the
 * press. The flags selectionEdited_ and offsetEdited_ decide whether RecordToStore writes new
 * values or puts back those held since opening. Each visible change is wrapped in a pair of
 * XorSelection calls that erase and redraw the outline.
 */
#include "dialog/main_dialog_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/checked.h"
#include "common/filter_area.h"
#include "composite/tile_image.h"
#include "dialog/pane_layout.h"
#include "dialog/pane_pictures.h"
#include "image/image_buffer.h"
#include "render/preview.h"
#include "resources/resource_ids.h"
#include "symmetry/outline.h"
#include "symmetry/placement.h"
#include "symmetry/tile_symmetry.h"

namespace quiltora {
namespace {

// ModeChosen refuses list indices outside 0..8.
constexpr int32_t kBlendModes = 9;

// What the model does without windows for the source: no file is chosen,
// no area dialog is accepted, no question is answered yes.
class NoSourceWindows : public SourceSurface {
 public:
  bool ChooseSourceFile(std::string*) override { return false; }
  void ShowFileMessage(const std::string&, int32_t) override {}
  bool RunAreaDialog(ParameterBlock*) override { return false; }
  bool AskQuestion(const std::string&) override { return false; }
};

// NaN gives 0, and values beyond int32 are clamped before the cast so it cannot overflow; the cast
// truncates toward zero, so 3.9 gives 3 and -3.9 gives -3.
int32_t TruncSaturated(double value) {
  if (std::isnan(value)) return 0;
  return int32_t(std::clamp(value, -2147483648.0, 2147483647.0));
}

// Unlike %, the result is never negative: FloorMod(-5, 32) is 27. Callers pass only positive
// moduli.
int64_t FloorMod(int64_t value, int64_t modulus) {
  const int64_t r = value % modulus;
  return r < 0 ? r + modulus : r;
}

// Points and the clip's two corners are mapped the same way, so clip and outline stay aligned on
// the pane.
FeatherOutline MappedFeather(const FeatherOutline& source, const PaneMapping& mapping) {
  FeatherOutline pane = source;
  for (int32_t i = 0; i < source.count; ++i) pane.points[i] = mapping.ToPane(source.points[i]);
  const IntPoint topLeft = mapping.ToPane(IntPoint{source.clip.left, source.clip.top});
  const IntPoint bottomRight = mapping.ToPane(IntPoint{source.clip.right, source.clip.bottom});
  pane.clip = IntRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  return pane;
}

}  // namespace

// Handles are compared in every slot but vertices only below count, so leftovers past the count
// never register as a change.
bool SourceOutline::operator==(const SourceOutline& other) const {
  if (count != other.count) return false;
  for (int32_t i = 0; i < kOutlineMaxVertices; ++i)
    if (handles[i] != other.handles[i] || (i < count && (vertices[i].x != other.vertices[i].x ||
                                                         vertices[i].y != other.vertices[i].y)))
      return false;
  return true;
}

// A snapshot of both the selection and the offset fields, so that either half can be put back on
// its own.
StoredPlacement StoredPlacement::Of(const ParameterBlock& b) {
  StoredPlacement s;
  s.selectionRect = b.selectionRect;
  s.selectionNormalised = b.selectionNormalised;
  s.selectionX = b.selectionX;
  s.selectionY = b.selectionY;
  s.selectionHeight = b.selectionHeight;
  s.selectionWidth = b.selectionWidth;
  s.selectionSize = b.selectionSize;
  s.selectionExtra = b.selectionExtra;
  s.selectionSpan = b.selectionSpan;
  s.tileOffsetX = b.tileOffsetX;
  s.tileOffsetY = b.tileOffsetY;
  s.tileOffsetFracX = b.tileOffsetFracX;
  s.tileOffsetFracY = b.tileOffsetFracY;
  return s;
}

void StoredPlacement::RestoreSelection(ParameterBlock* b) const {
  b->selectionRect = selectionRect;
  b->selectionNormalised = selectionNormalised;
  b->selectionX = selectionX;
  b->selectionY = selectionY;
  b->selectionHeight = selectionHeight;
  b->selectionWidth = selectionWidth;
  b->selectionSize = selectionSize;
  b->selectionExtra = selectionExtra;
  b->selectionSpan = selectionSpan;
}

void StoredPlacement::RestoreOffset(ParameterBlock* b) const {
  b->tileOffsetX = tileOffsetX;
  b->tileOffsetY = tileOffsetY;
  b->tileOffsetFracX = tileOffsetFracX;
  b->tileOffsetFracY = tileOffsetFracY;
}

// Returns kParamErr without a record and kMemFullErr without the tile or feather buffers.
int16_t MainDialogModel::Open() {
  ParameterBlock* b = block();
  if (b == nullptr) return plugin::kParamErr;
  if (run_->tile == nullptr || run_->featherWork == nullptr) return plugin::kMemFullErr;
  run_->tile->Reset(0, 0);
  const int32_t width = FilterWidth(record_);
  const int32_t height = FilterHeight(record_);
  // Compared before the next two lines overwrite the stored size.
  const bool imageSizeChanged = width != b->imageWidth || height != b->imageHeight;
  // The old source size is kept for ReloadAtOpening, since the record's copy is overwritten just
  // below.
  const int32_t storedSourceWidth = b->sourceWidth, storedSourceHeight = b->sourceHeight;
  b->imageWidth = b->sourceWidth = width;
  b->imageHeight = b->sourceHeight = height;
  sourceList_ = SourceList{};
  // The picture of a loaded-file source does not outlive the dialog that
  // loaded it: the user is asked whether to read it again.
  if (sources_ != nullptr) {
    ReloadAtOpening(b, &sourceList_, sources_, imageSizeChanged, storedSourceWidth, storedSourceHeight);
  } else if (b->sourceKind == kSourceLoadedFile && ImageFromRef(b->loadedSource) == nullptr) {
    NoSourceWindows none;
    UseHostImage(b, &sourceList_, &none);
    ResetSelection(b);
  }
  // An outline the pane cannot hold is not one to start from.
  if (b->selectionVertexCount < 0 || b->selectionVertexCount > kOutlineMaxVertices) {
    b->selectionVertexCount = 0;
    b->selectionInitialised = 0;
  }
  // The selection always comes from the record when the dialog opens: an
  // outline left by an earlier dialog is pane pixels of another pane.
  b->selectionInitialised = 0;
  // Held so that RecordToStore can put the opening offset back when the user never moves the
  // pattern.
  storedOffset_ = StoredPlacement::Of(*b);
  loaded_ = false;
  // The stored offset is kept as a fraction of the image size, so it follows an image that changed
  // size.
  patternOffset_ = IntPoint{OffsetFromFraction(b->tileOffsetFracX, width), OffsetFromFraction(b->tileOffsetFracY, height)};
  selectionEdited_ = offsetEdited_ = false;
  fullTileWidth_ = fullTileHeight_ = 0;
  return 0;
}

bool MainDialogModel::OpenResultPane(int32_t clientWidth, int32_t clientHeight) {
  patternDragging_ = false;
  ParameterBlock* b = block();
  const ImageBuffer* preview = b != nullptr ? ImageFromRef(b->previewImage) : nullptr;
  // No preview is nothing to show, not a failure: only a failed copy or reference returns false.
  if (preview == nullptr) return true;
  ImageBufferPtr image(ImageBufferDuplicate(preview));
  if (image == nullptr) return false;
  // One row-flipped copy is shown and a second copy of it serves as the working picture.
  FlipRows(image.get());
  ImageBufferPtr work(ImageBufferDuplicate(image.get()));
  if (work == nullptr) return false;
  ReleaseImageRef(&b->resultPaneImage);
  ReleaseImageRef(&b->resultPaneWork);
  b->resultPaneImage = RefFromImage(image.get());
  if (b->resultPaneImage == 0) return false;
  // Ownership passes to the record only after RefFromImage succeeds; until then the smart pointer
  // still frees the copy.
  ImageBuffer* picture = image.release();
  b->resultPaneWork = RefFromImage(work.get());
  if (b->resultPaneWork == 0) return false;
  work.release();
  // The picture is centred in the client area at its own size.
  b->resultPaneImageRect = CentredPictureRect(clientWidth, clientHeight, picture->width, picture->height);
  return true;
}

bool MainDialogModel::OpenSourcePane(int32_t clientWidth, int32_t clientHeight) {
  // The client size is kept for MakeSourcePanePicture, which also runs later from SourceChanged.
  sourceClientWidth_ = clientWidth;
  sourceClientHeight_ = clientHeight;
  featherOutline_ = FeatherOutline{};
  return SourceChanged();
}

// Returns false only when a picture or its reference cannot be made; a missing picture or empty
// part returns true and keeps the old picture.
bool MainDialogModel::MakeSourcePanePicture() {
  ParameterBlock* b = block();
  if (b == nullptr) return true;
  const ImageBuffer* picture = nullptr;
  IntRect part{};
  // The source pixels the pane's picture stands for: the whole image (its
  // preview may be a reduced copy), or only the area of a loaded picture.
  // The scales follow them, so that the outline marks on the picture the
  // pixels the run will take.
  int32_t shownWidth = b->sourceWidth, shownHeight = b->sourceHeight;
  if (b->sourceKind == kSourceImage) {
    picture = ImageFromRef(b->previewImage);
    if (picture != nullptr) part = IntRect{0, 0, picture->width, picture->height};
  } else {
    picture = ImageFromRef(b->loadedSource);
    if (picture != nullptr) {
      const IntRect& area = b->sourceArea;
      part = IntRect{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, picture->width),
                     std::min(area.bottom, picture->height)};
      // The shown size uses the unclipped area while part is clipped to the picture, so the scales
      // follow the area the run will read.
      shownWidth = area.right - area.left;
      shownHeight = area.bottom - area.top;
    }
  }
  // Without a picture the pane keeps the one it has.
  if (picture == nullptr || part.right <= part.left || part.bottom <= part.top) return true;
  const int32_t partWidth = part.right - part.left, partHeight = part.bottom - part.top;
  const SourcePaneLayout layout =
      LayOutSourcePane(sourceClientWidth_, sourceClientHeight_, partWidth, partHeight, shownWidth, shownHeight);
  if (layout.width <= 0 || layout.height <= 0) return true;
  ImageBufferPtr pane(ImageBufferCreate(picture->format, layout.width, layout.height));
  if (pane == nullptr) return false;
  // The fit may leave a last column or row short of the picture's size:
  // black rather than whatever the memory held.
  std::memset(pane->pixels, 0, size_t(pane->imageBytes));
  FitCopy(pane.get(), picture, part.left, part.top, partWidth, partHeight);
  const ObjectRef ref = RefFromImage(pane.get());
  if (ref == 0) return false;
  // The record takes ownership only after the reference exists.
  pane.release();
  ReleaseImageRef(&b->sourcePaneImage);
  b->sourcePaneImage = ref;
  b->sourcePaneScaleX = layout.scaleX;
  b->sourcePaneScaleY = layout.scaleY;
  b->sourcePaneImageRect = b->sourcePaneBounds = layout.imageRect;
  // A new picture drops any drag in progress; ShowOnPane refills the handle slots from the
  // outline.
  dragTarget_ = kDragNothing;
  b->selectionHandles[0] = -1;
  return true;
}

bool MainDialogModel::SourceChanged() {
  const bool made = MakeSourcePanePicture();
  ParameterBlock* b = block();
  // Rebuilds from the record until a selection has been taken from it, and from the current
  // outline after that.
  Rebuild(b == nullptr || b->selectionInitialised == 0);
  return made;
}

// The limits in source pixels come from the shown source and the feather width, and the pane
// bounds are those limits mapped to the pane.
void MainDialogModel::InsetBounds() {
  ParameterBlock* b = block();
  sourceLimits_ = SelectionLimits(ShownSourceRect(*b), sourceFeatherPixels_);
  const PaneMapping mapping = PaneMappingOf(*b);
  const IntPoint topLeft = mapping.ToPane(IntPoint{sourceLimits_.left, sourceLimits_.top});
  const IntPoint bottomRight = mapping.ToPane(IntPoint{sourceLimits_.right, sourceLimits_.bottom});
  b->sourcePaneBounds = IntRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
  // The slider is only set when the feather differs from the last value pushed.
  if (b->feather != featherPushed_) {
    surface_->SetFeatherSlider(b->feather);
    featherPushed_ = b->feather;
  }
}

void MainDialogModel::RebuildFeather(int32_t shear, bool mayLower) {
  ParameterBlock* b = block();
  int32_t feather = b->feather;
  // The border may reach the source's edge; only the selection keeps the run's one-pixel border.
  BuildFeatherOutline(b->symmetry, selection_.vertices, selection_.count, &sourceFeather_, shear, &feather,
                      &sourceFeatherPixels_, ShownSourceRect(*b));
  if (mayLower) b->feather = feather;
}

void MainDialogModel::SelectionEdited() {
  selectionEdited_ = true;
  // For symmetry 1 the shear is read back from the edited outline; for other symmetries shear_
  // keeps its value.
  if (selection_.count >= 2 && block()->symmetry == 1)
    shear_ = FrameOfOutline(1, selection_.vertices, selection_.count).shear;
  // A new selection makes a new tile: its pattern starts at the selection again.
  patternOffset_ = IntPoint{0, 0};
  offsetEdited_ = true;
}

void MainDialogModel::ShowOnPane() {
  ParameterBlock* b = block();
  const PaneMapping mapping = PaneMappingOf(*b);
  b->selectionVertexCount = selection_.count;
  for (int32_t i = 0; i < kOutlineMaxVertices; ++i) {
    // Slots past the count get 0,0, so the record holds no pane points left from an earlier
    // outline.
    b->selectionHandles[i] = selection_.handles[i];
    b->selectionVertices[i] = i < selection_.count ? mapping.ToPane(selection_.vertices[i]) : IntPoint{0, 0};
  }
  b->featherPixels = sourceFeatherPixels_;
  featherOutline_ = MappedFeather(sourceFeather_, mapping);
}

void MainDialogModel::RebuildSelection() { Rebuild(false); }

void MainDialogModel::Rebuild(bool fromRecord) {
  ParameterBlock* b = block();
  if (b == nullptr) return;
  // Erases the outline drawn so far; the matching call near the end draws the new one.
  surface_->XorSelection();
  IntRect r{};
  if (fromRecord) {
    r = StoredSelectionBox(*b);
    shear_ = b->selectionNormalised.shear;
    b->selectionInitialised = 1;
    storedSelection_ = StoredPlacement::Of(*b);
    // A selection reset by a new source starts its pattern afresh.
    if (loaded_) {
      patternOffset_ = IntPoint{0, 0};
      offsetEdited_ = true;
    }
    loaded_ = true;
  } else {
    SelectionBounds(selection_.vertices, selection_.count, &r);
  }
  run_->symmetry = MakeSymmetry(b->symmetry);
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  // shear_ is relative to the height: 0.25 on a box 80 high gives 20 pixels.
  const int32_t shear = TruncSaturated(shear_ * h);
  const int32_t pixels = FeatherPixelsFor(b->symmetry, b->feather, w, h, shear);
  // FeatherPixelsFor returns -1 where no feather applies; the slider is disabled and the width
  // counts as 0.
  surface_->EnableFeatherSlider(pixels != -1);
  sourceFeatherPixels_ = std::max(pixels, 0);
  InsetBounds();
  const SourceOutline before = selection_;
  if (BuildSelectionOutline(b->symmetry, r.left, r.top, w, h, shear, selection_.vertices, selection_.handles,
                            &selection_.count, sourceLimits_) == 0) {
    // A failed build leaves an empty outline rather than a partly written one.
    selection_ = SourceOutline{};
  }
  // Opening lowers nothing: a stored feather is the user's until they change something.
  RebuildFeather(shear, !fromRecord);
  // Run again because RebuildFeather may have changed the feather and its pixel width, which the
  // limits depend on.
  InsetBounds();
  if (fromRecord) {
    selectionEdited_ = false;
  } else if (!(selection_ == before)) {
    SelectionEdited();
  }
  ShowOnPane();
  surface_->XorSelection();
  RefreshPreviews(true, true);
}

void MainDialogModel::FeatherMoved(int32_t value) {
  ParameterBlock* b = block();
  if (b == nullptr) return;
  b->feather = value;
  surface_->XorSelection();
  RebuildFeather(0, true);
  InsetBounds();
  ShowOnPane();
  surface_->XorSelection();
  // The feather was lowered to fit: the user is told and the slider follows.
  if (b->feather != value) {
    surface_->WarnFeatherLowered();
    surface_->SetFeatherSlider(b->feather);
  }
  RefreshPreviews(true, true);
}

void MainDialogModel::OpacityMoved(int32_t value) {
  ParameterBlock* b = block();
  if (b == nullptr) return;
  b->opacity = value;
  // Opacity touches only the result pane, so the tile is not rebuilt.
  RefreshPreviews(false, true);
}

void MainDialogModel::ModeChosen(int32_t listIndex) {
  ParameterBlock* b = block();
  if (b == nullptr || listIndex < 0 || listIndex >= kBlendModes) return;
  b->blendMode = listIndex + 1;
  RefreshPreviews(false, true);
}

void MainDialogModel::OriginalImageChosen() {
  ParameterBlock* b = block();
  if (b == nullptr) return;
  NoSourceWindows none;
  // Without a source surface, every prompt is refused and no file is chosen.
  ChooseSource(b, &sourceList_, sources_ != nullptr ? sources_ : &none, IDS_ORIGINAL_IMAGE);
}

void MainDialogModel::SourceChosen(int32_t stringId) {
  ParameterBlock* b = block();
  if (b == nullptr) return;
  NoSourceWindows none;
  ChooseSource(b, &sourceList_, sources_ != nullptr ? sources_ : &none, stringId);
}

ParameterBlock MainDialogModel::RecordToStore() const {
  ParameterBlock copy = *block();
  // An untouched selection is written back exactly as stored, not rebuilt from its outline.
  if (selectionEdited_) {
    SelectionFrame frame = FrameOfOutline(copy.symmetry, selection_.vertices, selection_.count);
    if (copy.symmetry != 1) frame.shear = shear_;  // kept for Gold Brick
    CommitSelectionFrame(&copy, frame);
  } else {
    storedSelection_.RestoreSelection(&copy);
  }
  if (offsetEdited_) {
    const IntPoint offset = WrapOffset(patternOffset_);
    copy.tileOffsetX = offset.x;
    copy.tileOffsetY = offset.y;
    // The offset is also stored as a fraction of the image: 50 on an image 200 wide gives 0.25; an
    // image without width gives 0.
    copy.tileOffsetFracX = copy.imageWidth > 0 ? double(offset.x) / copy.imageWidth : 0.0;
    copy.tileOffsetFracY = copy.imageHeight > 0 ? double(offset.y) / copy.imageHeight : 0.0;
  } else {
    storedOffset_.RestoreOffset(&copy);
  }
  return copy;
}

void MainDialogModel::Accept() {
  ParameterBlock* b = block();
  if (b == nullptr) return;
  const ParameterBlock stored = RecordToStore();
  // Only the selection and offset fields reach the live record; every other setting stays as the
  // dialog left it.
  StoredPlacement::Of(stored).RestoreSelection(b);
  StoredPlacement::Of(stored).RestoreOffset(b);
}

IntPoint MainDialogModel::WrapOffset(IntPoint offset) const {
  // Kept modulo the run's tile, never negative: a drag by a whole tile changes nothing.
  if (fullTileWidth_ > 0) offset.x = int32_t(FloorMod(offset.x, fullTileWidth_));
  if (fullTileHeight_ > 0) offset.y = int32_t(FloorMod(offset.y, fullTileHeight_));
  return offset;
}

PaneCursor MainDialogModel::SourcePress(IntPoint point) {
  ParameterBlock* b = block();
  sourcePress_ = point;
  // Outline and feather are copied at the press, so each move redoes its change from them instead
  // of adding to the last move.
  pressed_ = selection_;
  pressedFeather_ = sourceFeather_;
  if (b == nullptr) return PaneCursor::kUnchanged;
  dragTarget_ = HitTestSelection(point, b->selectionVertices, b->selectionHandles, b->selectionVertexCount);
  if (dragTarget_ == kDragWhole) return PaneCursor::kMove;
  // Symmetry 1's handle 3 gets the horizontal cursor, every other handle the diagonal one.
  if (dragTarget_ >= 0) return b->symmetry == 1 && dragTarget_ == 3 ? PaneCursor::kSizeHorizontal : PaneCursor::kSizeDiagonal;
  return PaneCursor::kUnchanged;
}

void MainDialogModel::SourceMove(IntPoint point, bool controlDown) {
  ParameterBlock* b = block();
  if (b == nullptr) return;
  IntPoint delta = PaneMappingOf(*b).SourceDelta(IntPoint{point.x - sourcePress_.x, point.y - sourcePress_.y});
  surface_->XorSelection();
  if (dragTarget_ == kDragWhole) {
    selection_ = pressed_;
    // MoveSelection may shorten the delta to keep the outline within limits; the feather then
    // moves by the same shortened delta.
    MoveSelection(&delta, selection_.vertices, selection_.count, sourceLimits_);
    sourceFeather_ = pressedFeather_;
    sourceFeather_.Offset(delta);
  } else if (dragTarget_ >= 0) {
    selection_ = pressed_;
    ResizeSelection(b->symmetry, delta, selection_.vertices, selection_.handles, &selection_.count, dragTarget_,
                    sourceLimits_, controlDown);
    RebuildFeather(0, true);
    InsetBounds();
  }
  if (dragTarget_ != kDragNothing && !(selection_ == pressed_)) SelectionEdited();
  ShowOnPane();
  surface_->XorSelection();
  // During a drag the previews follow only with live update on; SourceRelease refreshes them in
  // any case.
  if (b->liveUpdate) RefreshPreviews(true, true);
}

TipValues MainDialogModel::tipValues() const {
  TipValues values;
  SelectionBounds(selection_.vertices, selection_.count, &values.selection);
  // Wrapped like the stored offset, so the tip shows what Apply would keep.
  values.patternOffset = WrapOffset(patternOffset_);
  values.tileWidth = fullTileWidth_;
  values.tileHeight = fullTileHeight_;
  return values;
}

void MainDialogModel::NudgeSelection(IntPoint sourcePixels) {
  ParameterBlock* b = block();
  // Without a selection there is nothing to move.
  if (b == nullptr || selection_.count == 0) return;
  const SourceOutline before = selection_;
  surface_->XorSelection();
  MoveSelection(&sourcePixels, selection_.vertices, selection_.count, sourceLimits_);
  sourceFeather_.Offset(sourcePixels);
  if (!(selection_ == before)) SelectionEdited();
  ShowOnPane();
  surface_->XorSelection();
  RefreshPreviews(true, true);
}

void MainDialogModel::SourceRelease() { RefreshPreviews(true, true); }

bool MainDialogModel::OverResultPicture(IntPoint point) const {
  const ParameterBlock* b = block();
  if (b == nullptr) return false;
  const IntRect& r = b->resultPaneImageRect;
  return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

// A press outside the picture starts no pattern drag.
bool MainDialogModel::PatternPress(IntPoint point) {
  if (!OverResultPicture(point)) return false;
  patternDragging_ = true;
  patternPress_ = point;
  offsetAtPress_ = patternOffset_;
  return true;
}

void MainDialogModel::PatternMove(IntPoint point) {
  if (!patternDragging_) return;
  // The result pane shows the tile at the source pane's scale.
  const IntPoint delta =
      PaneMappingOf(*block()).SourceDelta(IntPoint{point.x - patternPress_.x, point.y - patternPress_.y});
  // Added to the offset at the press and wrapped, so a long drag never drifts; only a real change
  // marks the offset edited.
  const IntPoint moved = WrapOffset(IntPoint{offsetAtPress_.x + delta.x, offsetAtPress_.y + delta.y});
  if (moved.x != patternOffset_.x || moved.y != patternOffset_.y) {
    patternOffset_ = moved;
    offsetEdited_ = true;
  }
  ShowPatternOffset();
  RefreshPreviews(false, true);
}

void MainDialogModel::PatternRelease() { patternDragging_ = false; }

void MainDialogModel::ShowPatternOffset() {
  ParameterBlock* b = block();
  if (b == nullptr || run_->tile == nullptr) return;
  // The source offset is shown at the pane's scale: 40 at scale 0.5 gives 20. The record's tile
  // offsets then hold pane values, which RecordToStore replaces or restores.
  run_->tile->offsetX = RoundHalfUp(patternOffset_.x * b->sourcePaneScaleX);
  run_->tile->offsetY = RoundHalfUp(patternOffset_.y * b->sourcePaneScaleY);
  run_->tile->WrapOffsets();
  b->tileOffsetX = run_->tile->offsetX;
  b->tileOffsetY = run_->tile->offsetY;
}

void MainDialogModel::UpdateTilePreview() {
  // The tile size the run will make, which also bounds the pattern offset.
  int32_t width = 0, height = 0;
  // If no size comes back, the last known size stays and still bounds the offset.
  if (StoredTileSize(RecordToStore(), run_->symmetry.get(), &width, &height)) {
    fullTileWidth_ = width;
    fullTileHeight_ = height;
  }
}

void MainDialogModel::RefreshPreviews(bool tile, bool result) {
  ParameterBlock* b = block();
  if (b == nullptr) return;
  if (tile) {
    // The tile is rebuilt before its size is read and the offset shown, since both depend on it.
    BuildPreviewTile(b, run_);
    UpdateTilePreview();
    ShowPatternOffset();
    if (b->showTilePreview) {
      surface_->ShowTileSize(fullTileWidth_, fullTileHeight_);
      surface_->RedrawTilePreview();
    }
  }
  if (result) {
    // The same low byte of opacity that the tip shows, with the mode counted from 1.
    if (run_->tile != nullptr) run_->tile->SetBlend(uint8_t(b->opacity & 0xFF), int16_t(b->blendMode));
    CompositePreview(b, run_);
    surface_->RedrawResultPane();
  }
}

void MainDialogModel::Close() {
  featherOutline_ = FeatherOutline{};
  patternDragging_ = false;
  ParameterBlock* b = block();
  if (b == nullptr) return;
  // The loaded source is released with the pane pictures, so it must be read again when the dialog
  // next opens.
  ReleaseImageRef(&b->loadedSource);
  ReleaseImageRef(&b->resultPaneImage);
  ReleaseImageRef(&b->resultPaneWork);
  ReleaseImageRef(&b->sourcePaneImage);
}

}  // namespace quiltora
