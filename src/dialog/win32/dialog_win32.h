// The main dialog's window plumbing, shared by the dialog procedure and the
// procedures of its three panes. One dialog at a time: the dialog is modal.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "abi/parameter_block.h"
#include "abi/plugin_api.h"
#include "dialog/main_dialog_model.h"
#include "dialog/main_layout.h"
#include "dialog/source_choice.h"
#include "resources/resource_ids.h"

namespace quiltora {

// The module's own window messages, each number once: between the main
// dialog and its panes, from the picker's pictures to the Symmetry dialog,
// and from the area pane to Select an Area.
constexpr UINT UM_GET_CHOICE = WM_USER + 100;
constexpr UINT UM_SYMMETRY_CHANGED = WM_USER + 101;
constexpr UINT UM_FEATHER_CHANGED = WM_USER + 102;
constexpr UINT UM_PANE_REFRESH = WM_USER + 103;
constexpr UINT UM_TOGGLE_OUTLINE = WM_USER + 104;
constexpr UINT UM_SOURCE_CHANGED = WM_USER + 105;
constexpr UINT UM_SET_CHOICE = WM_USER + 106;
constexpr UINT UM_AREA_CHANGED = WM_USER + 107;

// The module's (or the test program's) instance, whose resources the dialogs use.
HINSTANCE DialogInstance();
// The icon of symmetry 1..17, loaded while the main dialog is open; null otherwise.
HBITMAP SymmetryIcon(int32_t symmetry);
// The dpi the loaded icons were drawn for.
int32_t SymmetryIconDpi();
// The host's window of the record, or null when it has none or it is gone.
HWND HostWindow(const plugin::FilterRecord* record);
// Where a dialog opens over its owner (see PlaceDialogAt).
void PlaceDialog(HWND dialog, HWND anchor);

// The Symmetry dialog over the main dialog: 1 after OK (symmetry stored, the
// main dialog repainted), 0 after Cancel, -1 when it could not be made.
int16_t RunSymmetryPicker(HWND mainDialog);
// Select an Area on the block's loaded picture: true after OK (sourceArea stored).
bool RunAreaDialog(HWND mainDialog, ParameterBlock* block);

// The common open or save dialog of BMP files, starting in "Tiles" below the
// Windows directory (else the user's Pictures folder); false when cancelled.
bool RunFileDialog(HWND owner, bool save, std::string* path);
// Save Tile: the save dialog, then the tile's pixels written as a BMP file.
bool SaveTileFile(const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes, int32_t pixelMode,
                  HWND owner);

// The source handling's windows for the main dialog: the file dialog, the
// warnings, the area dialog, the reload question and the Source list.
class WindowSourceSurface : public SourceSurface {
 public:
  explicit WindowSourceSurface(HWND dialog) : dialog_(dialog) {}
  bool ChooseSourceFile(std::string* path) override;
  void ShowFileMessage(const std::string& path, int32_t code) override;
  bool RunAreaDialog(ParameterBlock* block) override;
  bool AskQuestion(const std::string& text) override;
  void SourceListChanged(const SourceList& list) override;

 private:
  HWND dialog_;
};


// What the open dialog holds besides the settings record.
struct DialogWindows {
  HWND dialog = nullptr;
  plugin::FilterRecord* record = nullptr;
  MainLayout layout;  // the control table at the dialog's display scale
  MainDialogModel* model = nullptr;
  bool failed = false;      // a pane could not make its pictures
  HCURSOR hoverCursor = nullptr;  // over the result picture
  HCURSOR dragCursor = nullptr;   // none among the resources: the pointer hides while dragging
  WNDPROC sourcePaneProc = nullptr;  // the procedures the panes replaced
  WNDPROC resultPaneProc = nullptr;
  WNDPROC tilePreviewProc = nullptr;
};
extern DialogWindows gDialog;

// Gives every control of the dialog a tooltip whose text the dialog answers
// when it shows (AnswerControlTip from its WM_NOTIFY).
void AddControlTips(HWND dialog);
// True when the notification asked for a tip's text, which `tip` gave by control id.
bool AnswerControlTip(LPARAM notification, const std::function<std::string(int controlId)>& tip);

// The arrow keys' movement in the panes' source pixels: one, or ten with
// Shift; none for other keys.
inline IntPoint ArrowStep(WPARAM key) {
  const int32_t step = GetKeyState(VK_SHIFT) < 0 ? 10 : 1;
  switch (key) {
    case VK_LEFT: return IntPoint{-step, 0};
    case VK_RIGHT: return IntPoint{step, 0};
    case VK_UP: return IntPoint{0, -step};
    case VK_DOWN: return IntPoint{0, step};
    default: return IntPoint{0, 0};
  }
}

LRESULT CALLBACK SourcePaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ResultPaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TilePreviewProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam);

// A packed picture of the module's resources (dialog/packed_picture.h) as a
// bitmap; null when it is missing or damaged.
HBITMAP LoadPackedPicture(HINSTANCE instance, int id);

// Draws the picture with its top-left corner at (x, y), drawn for artDpi,
// at the size it has at dpi: reduced with smoothing where the display's scale
// lies between the sizes the art comes in, one to one where they agree.
void DrawArt(HDC dc, int32_t x, int32_t y, HBITMAP picture, int32_t artDpi, int32_t dpi);

// A drop list dropped wide enough for its widest item in its own font, and
// never narrower than 100 pixels at 100 %.
void FitDroppedWidth(HWND list);

// The pane's frame: a sunken well three pixels deep inside its client area;
// *inner receives the rectangle inside it.
void DrawSunkenFrame(HDC dc, HWND window, RECT* inner);

// The selection outline, its handles and the feather border drawn in
// inverting mode on the source pane (through dc, or the pane's own when null).
bool XorSelectionOutline(HWND pane, HDC dc, const ParameterBlock& block, const FeatherOutline& feather);

}  // namespace quiltora
