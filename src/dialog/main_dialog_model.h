// What the main dialog does with the settings record while it is open: the
// opening, the source pane (its picture, the selection rebuilt per symmetry,
// moving and resizing it), the result pane's pattern drag, the commands of
// the sliders and lists, the live previews and the release at close. The
// window procedures only route messages here; what needs a window (drawing
// the outline, the feather slider, repainting the previews) goes through
// DialogSurface, which the Win32 dialog implements and the tests record.
#pragma once

#include <cstdint>

#include "abi/parameter_block.h"
#include "abi/plugin_api.h"
#include "dialog/control_tips.h"
#include "dialog/pane_state.h"
#include "dialog/selection_edit.h"
#include "dialog/source_choice.h"
#include "host/main_dialog.h"
#include "symmetry/outline.h"

namespace quiltora {

class DialogSurface {
 public:
  virtual ~DialogSurface() = default;
  // Draws the selection outline (and the feather border) in inverting mode:
  // the second call erases what the first drew.
  virtual void XorSelection() {}
  virtual void EnableFeatherSlider(bool /*enable*/) {}
  virtual void SetFeatherSlider(int32_t /*value*/) {}
  // The tile size label: "%d x %d".
  virtual void ShowTileSize(int32_t /*width*/, int32_t /*height*/) {}
  virtual void RedrawTilePreview() {}
  // Repaints the result pane at once.
  virtual void RedrawResultPane() {}
  // Tells the user the feather was lowered to fit the picture.
  virtual void WarnFeatherLowered() {}
};

// What a press in the source pane turns the pointer into.
enum class PaneCursor { kUnchanged, kMove, kSizeHorizontal, kSizeDiagonal };

// The drag target of the source pane: the whole selection, nothing, or a
// handle vertex (0 and up).
constexpr int32_t kDragWhole = -2;
constexpr int32_t kDragNothing = -1;

// The selection outline in source pixels: vertices closed by repeating the
// first, the handle vertex indexes ended by -1, and the vertex count.
struct SourceOutline {
  IntPoint vertices[kOutlineMaxVertices] = {};
  int32_t handles[kOutlineMaxVertices] = {-1, -1, -1, -1, -1};
  int32_t count = 0;
  bool operator==(const SourceOutline& other) const;
};

// The record's fields that stand for the stored selection and pattern
// offset, kept as the dialog found them so that a close with nothing
// touched gives back exactly what was there.
struct StoredPlacement {
  IntRect selectionRect{};
  SelectionFrame selectionNormalised{};
  int32_t selectionX = 0, selectionY = 0, selectionHeight = 0, selectionWidth = 0;
  int32_t selectionSize = 0, selectionExtra = 0, selectionSpan = 0;
  int32_t tileOffsetX = 0, tileOffsetY = 0;
  double tileOffsetFracX = 0.0, tileOffsetFracY = 0.0;
  static StoredPlacement Of(const ParameterBlock& block);
  void RestoreSelection(ParameterBlock* block) const;
  void RestoreOffset(ParameterBlock* block) const;
};

class MainDialogModel {
 public:
  // The dialog works on run.objects (the tile and work images made, the
  // symmetry its own to replace) and on run.block; the run owns both.
  MainDialogModel(const DialogRun& run, DialogSurface* surface)
      : record_(run.record), block_(run.block), run_(run.objects), surface_(surface) {}

  ParameterBlock* block() const { return block_; }
  RunObjects* run() const { return run_; }
  // The feather border as the pane draws it.
  const FeatherOutline& featherOutline() const { return featherOutline_; }
  // The selection in source pixels, the truth while the dialog is open; the
  // record's selectionVertices hold its picture on the pane.
  const SourceOutline& sourceOutline() const { return selection_; }
  // The pattern offset in source pixels.
  IntPoint patternOffset() const { return patternOffset_; }
  // What the tooltips show besides the record: selection, offset, tile size.
  TipValues tipValues() const;
  int32_t dragTarget() const { return dragTarget_; }
  bool patternDragging() const { return patternDragging_; }

  // The dialog's own opening: the run's working objects made afresh, the
  // image size taken from the filter area, and a remembered loaded-file
  // source given up for the image when its picture is gone. 0, or a
  // negative code (no block, memory) that ends the dialog.
  int16_t Open();

  // The result pane's opening: its picture (the preview with its rows
  // reversed), its work copy and its place in a pane of that client size.
  // False when memory ran short.
  bool OpenResultPane(int32_t clientWidth, int32_t clientHeight);

  // The source pane's opening; then as SourceChanged. False when memory ran short.
  bool OpenSourcePane(int32_t clientWidth, int32_t clientHeight);

  // The source picture changed: the pane's picture is made again, then the
  // selection rebuilt. False when memory ran short (the pane keeps its old picture).
  bool SourceChanged();

  // The symmetry changed (and after every new pane picture): the outline is
  // rebuilt in the symmetry's shape from the stored selection the first
  // time, from the outline on screen afterwards, then both previews.
  void RebuildSelection();

  // Commands.
  void FeatherMoved(int32_t value);  // warns when the feather had to be lowered
  void OpacityMoved(int32_t value);
  void ModeChosen(int32_t listIndex);
  // "Original Image": the host image again, the selection back to its default.
  void OriginalImageChosen();
  // A choice in the Source list by its string id (301..303): through the
  // source surface, which opens the file and area dialogs.
  void SourceChosen(int32_t stringId);

  // The windows of the source handling. With them, Open asks whether to
  // reload a remembered picture; without them (the model on its own) such a
  // picture gives way to the host image.
  void SetSourceSurface(SourceSurface* sources) { sources_ = sources; }
  const SourceList& sourceList() const { return sourceList_; }
  // OK: the selection and the pattern offset go to the record in source
  // pixels. What the user left untouched is stored exactly as it was found.
  void Accept();

  // The source pane's drag. Press answers what the pointer becomes. A move
  // takes the pointer's whole way from the press to the nearest whole source
  // pixels, so the selection keeps its size and never creeps.
  PaneCursor SourcePress(IntPoint point);
  void SourceMove(IntPoint point, bool controlDown);
  void SourceRelease();
  // The arrow keys in the source pane: the selection moved by whole source
  // pixels (1, or 10 with Shift), kept inside its limits.
  void NudgeSelection(IntPoint sourcePixels);

  // The result pane's pattern drag: a press inside the picture starts it;
  // the offset moves by the nearest whole source pixels.
  bool PatternPress(IntPoint point);
  void PatternMove(IntPoint point);
  void PatternRelease();
  bool OverResultPicture(IntPoint point) const;

  // Rebuilds the tile (and its preview and size label) and/or recomposites
  // the result picture.
  void RefreshPreviews(bool tile, bool result);

  // The dialog closes: the loaded picture and the panes' pictures are
  // released; the run's objects are the run's to release.
  void Close();

 private:
  bool MakeSourcePanePicture();
  void UpdateTilePreview();
  // Rebuilds the outline from the stored selection (fromRecord) or in the
  // current symmetry's shape over the outline's own box.
  void Rebuild(bool fromRecord);
  // Rebuilds the feather border of the outline; with mayLower, a feather
  // that would leave the picture is lowered in the record (else only the
  // border drawn is narrowed). Then the limits the outline keeps inside.
  void RebuildFeather(int32_t shear, bool mayLower);
  void InsetBounds();
  // The selection changed by the user: from now on Accept stores it, and the
  // pattern starts again from the selection.
  void SelectionEdited();
  // Draws the source-pixel selection and feather onto the pane's pixels (the
  // record's outline fields), and the pattern offset onto the preview tile.
  void ShowOnPane();
  void ShowPatternOffset();
  // The record as Accept would leave it, for the tile size label.
  ParameterBlock RecordToStore() const;
  IntPoint WrapOffset(IntPoint offset) const;

  plugin::FilterRecord* record_;
  ParameterBlock* block_;
  RunObjects* run_;
  DialogSurface* surface_;
  SourceSurface* sources_ = nullptr;
  SourceList sourceList_;
  int32_t sourceClientWidth_ = 0;
  int32_t sourceClientHeight_ = 0;
  FeatherOutline featherOutline_;  // in pane pixels
  SourceOutline selection_;        // in source pixels
  FeatherOutline sourceFeather_;   // in source pixels
  int32_t sourceFeatherPixels_ = 0;
  IntRect sourceLimits_{};
  double shear_ = 0.0;  // Gold Brick's shear over the height, kept through other symmetries
  bool selectionEdited_ = false;
  bool offsetEdited_ = false;
  StoredPlacement storedSelection_;  // as the selection was last taken from the record
  StoredPlacement storedOffset_;     // as the offset was when the dialog opened
  bool loaded_ = false;              // the selection was taken from the record once since opening
  int32_t dragTarget_ = kDragNothing;
  IntPoint sourcePress_{};
  SourceOutline pressed_;
  FeatherOutline pressedFeather_;
  bool patternDragging_ = false;
  IntPoint patternPress_{};
  IntPoint patternOffset_{};  // in source pixels
  IntPoint offsetAtPress_{};
  int32_t fullTileWidth_ = 0, fullTileHeight_ = 0;  // the run's tile, for wrapping the offset
  int32_t featherPushed_ = 0;  // the value last given to the feather slider
};

}  // namespace quiltora
