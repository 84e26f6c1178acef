// The main dialog on Windows: dialog 1000 over the host's window, its
// controls made at run time over the background picture, the commands of
// the sliders, lists and picture buttons. What the commands do to the
// settings record is MainDialogModel's; this file only routes.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <memory>

#include "common/messages.h"
#include "common/strings.h"
#include "composite/tile_image.h"
#include "controls/ui_scale.h"
#include "controls/win32/controls_library.h"
#include "controls/win32/dpi_win32.h"
#include "controls/win32/slider.h"
#include "dialog/main_layout.h"
#include "dialog/pane_layout.h"
#include "composite/tile_image.h"
#include "dialog/packed_picture.h"
#include "dialog/win32/dialog_win32.h"
#include "host/main_dialog.h"
#include "image/win32/gdi_owners.h"
#include "platform/platform.h"
#include "resources/resource_ids.h"
#include "symmetry/catalogue.h"

namespace quiltora {

DialogWindows gDialog;

namespace {

constexpr DWORD kSliderValueBoxAfter = 0x0100;
constexpr int kDroppedListWidth = 100;
constexpr int kListTextLength = 80;
constexpr int kIgnoredCommandId = 354;  // handled, with nothing to do

struct DialogPictures {
  HBITMAP icons[kSymmetryCount] = {};  // by symmetry number - 1
  HBITMAP background = nullptr;
  HBITMAP ok = nullptr, okPressed = nullptr;
  HBITMAP badge = nullptr, badgePressed = nullptr;
  HBITMAP cancel = nullptr, cancelPressed = nullptr;
  HBITMAP saveTile = nullptr, saveTilePressed = nullptr;
  HFONT labelFont = nullptr;
  int32_t artDpi = kBaseDpi;  // the scale the loaded pictures were drawn for
};
DialogPictures gPictures;

HINSTANCE Instance() { return DialogInstance(); }

HBITMAP LoadPicture(int id) {
  const int32_t percent = gPictures.artDpi * 100 / kBaseDpi;
  if (percent == 100) return LoadBitmapA(Instance(), MAKEINTRESOURCEA(id));
  return LoadPackedPicture(Instance(), ArtBitmapId(id, percent));
}

void DeletePicture(HBITMAP* picture) {
  if (*picture != nullptr) DeleteObject(*picture);
  *picture = nullptr;
}

int TextWidth(HWND window, const char* text) {
  const WindowDc dc(window);
  if (dc.get() == nullptr) return 0;
  const Selected font(dc.get(), reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32A(dc.get(), text, int(std::strlen(text)), &size);
  return size.cx;
}

int ClientWidth(int id) {
  RECT client{};
  GetClientRect(GetDlgItem(gDialog.dialog, id), &client);
  return client.right;
}

// What the model asks of the windows.
class WindowSurface : public DialogSurface {
 public:
  void XorSelection() override {
    const ParameterBlock* block = gDialog.model != nullptr ? gDialog.model->block() : nullptr;
    if (block != nullptr)
      XorSelectionOutline(GetDlgItem(gDialog.dialog, IDC_SOURCE_PANE), nullptr, *block, gDialog.model->featherOutline());
  }
  void EnableFeatherSlider(bool enable) override {
    EnableWindow(GetDlgItem(gDialog.dialog, IDC_FEATHER_SLIDER), enable ? TRUE : FALSE);
  }
  // A slider that shows the value already is left alone: rewriting its box
  // while the user types a number there would put the caret back before the
  // digits typed so far.
  void SetFeatherSlider(int32_t value) override {
    if (SliderGetValue(gDialog.dialog, IDC_FEATHER_SLIDER) != value) SliderSetValue(gDialog.dialog, IDC_FEATHER_SLIDER, value);
  }
  void ShowTileSize(int32_t width, int32_t height) override {
    char text[32];
    std::snprintf(text, sizeof text, "%d x %d", int(width), int(height));
    // Large sizes lose the spaces rather than a digit.
    if (TextWidth(GetDlgItem(gDialog.dialog, IDC_TILE_SIZE_LABEL), text) > ClientWidth(IDC_TILE_SIZE_LABEL))
      std::snprintf(text, sizeof text, "%dx%d", int(width), int(height));
    // The same text again would only repaint the label on every pointer move.
    char shown[32] = {};
    GetDlgItemTextA(gDialog.dialog, IDC_TILE_SIZE_LABEL, shown, sizeof shown);
    if (std::strcmp(shown, text) != 0) SetDlgItemTextA(gDialog.dialog, IDC_TILE_SIZE_LABEL, text);
  }
  void RedrawTilePreview() override { SendDlgItemMessageA(gDialog.dialog, IDC_TILE_PREVIEW, UM_PANE_REFRESH, 0, 0); }
  void RedrawResultPane() override { SendDlgItemMessageA(gDialog.dialog, IDC_RESULT_PANE, UM_PANE_REFRESH, 0, 0); }
  void WarnFeatherLowered() override { ShowModuleMessage(IDS_FEATHER_OUTSIDE, MessageForm::Warning); }
};
WindowSurface gSurface;
std::unique_ptr<WindowSourceSurface> gSourceSurface;

// The controls in creation order, with their classes and styles; their places
// come from the table scaled to the dialog's display.
struct ControlKind {
  const ControlPlace* place;
  const char* className;
  DWORD style;
  const char* text;
};
constexpr DWORD kPictureButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW;
constexpr DWORD kDropList = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
const ControlKind kControlKinds[] = {
    {&kFeatherSlider, kSliderClassName, WS_CHILD | WS_VISIBLE | WS_TABSTOP | kSliderValueBoxAfter, ""},
    {&kOpacitySlider, kSliderClassName, WS_CHILD | WS_VISIBLE | WS_TABSTOP | kSliderValueBoxAfter, ""},
    {&kModeList, "combobox", kDropList, ""},
    {&kSourceList, "combobox", kDropList, ""},
    {&kSourcePane, "Static", WS_CHILD | WS_VISIBLE, ""},
    {&kResultPane, "Static", WS_CHILD | WS_VISIBLE, ""},
    {&kBadgeButton, "button", kPictureButton, ""},
    {&kOkButton, "button", kPictureButton, ""},
    {&kCancelButton, "button", kPictureButton, ""},
    {&kSaveTileButton, "button", kPictureButton, ""},
    {&kSymmetryButton, "button", kPictureButton, ""},
    {&kTileSizeLabel, "Static", WS_CHILD | WS_VISIBLE | SS_CENTER, " x "},
    {&kTilePreview, "button", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, ""},
};

// Every string from first to last that is not empty, then the item that
// begins with string `selected`, searched from item 1 round to item 0.
void FillComboFromStrings(HWND dialog, int id, int first, int last, int selected) {
  char text[kListTextLength + 1];
  for (int string = first; string <= last; ++string)
    if (LoadModuleString(string, text, sizeof text) > 0)
      SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (LoadModuleString(selected, text, sizeof text) <= 0) return;
  LRESULT found = SendDlgItemMessageA(dialog, id, CB_FINDSTRING, 0, reinterpret_cast<LPARAM>(text));
  if (found != CB_ERR) SendDlgItemMessageA(dialog, id, CB_SETCURSEL, WPARAM(found), 0);
}

void PlaceDialogOver(HWND dialog, HWND anchor) {
  DialogPlacementInput in;
  RECT window{};
  GetWindowRect(dialog, &window);
  in.dialog = IntRect{window.left, window.top, window.right, window.bottom};
  HWND owner = GetWindow(dialog, GW_OWNER);
  in.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  in.screenHeight = GetSystemMetrics(SM_CYSCREEN);
  if (owner != nullptr) {
    RECT r{};
    GetWindowRect(owner, &r);
    in.hasOwner = true;
    in.owner = IntRect{r.left, r.top, r.right, r.bottom};
  } else {
    in.owner = IntRect{0, 0, in.screenWidth - 1, in.screenHeight - 1};
  }
  in.anchorIsOwner = anchor == owner;
  // The monitor that holds most of the owner (or of the dialog without one).
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (GetMonitorInfoA(MonitorFromWindow(owner != nullptr ? owner : dialog, MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& m = monitor.rcMonitor;
    const RECT& w = monitor.rcWork;
    in.monitor = IntRect{m.left, m.top, m.right, m.bottom};
    in.workArea = IntRect{w.left, w.top, w.right, w.bottom};
    if (owner == nullptr) in.owner = IntRect{m.left, m.top, m.right - 1, m.bottom - 1};
  }
  in.captionHeight = GetSystemMetrics(SM_CYCAPTION);
  RECT units{0, 0, 16, 16};
  MapDialogRect(dialog, &units);
  in.sixteenUnitsX = units.right;
  in.sixteenUnitsY = units.bottom;
  RECT eight{0, 0, 0, 8};
  MapDialogRect(dialog, &eight);
  in.eightUnitsY = eight.bottom;
  const IntPoint at = PlaceDialogAt(in);
  SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The client area is the background picture's size whatever frame the
// system draws: the window is sized by the frame it actually has.
void SizeClientArea(HWND dialog) {
  RECT window{}, client{};
  GetWindowRect(dialog, &window);
  GetClientRect(dialog, &client);
  const int frameWidth = (window.right - window.left) - client.right;
  const int frameHeight = (window.bottom - window.top) - client.bottom;
  SetWindowPos(dialog, nullptr, 0, 0, gDialog.layout.clientWidth + frameWidth, gDialog.layout.clientHeight + frameHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void LoadPictureSet() {
  for (int32_t n = 1; n <= kSymmetryCount; ++n) gPictures.icons[n - 1] = LoadPicture(FindSymmetryInfo(n)->iconBitmap);
  gPictures.background = LoadPicture(IDB_BACKGROUND);
  gPictures.ok = LoadPicture(IDB_OK);
  gPictures.okPressed = LoadPicture(IDB_OK_PRESSED);
  gPictures.badge = LoadPicture(IDB_BADGE);
  gPictures.badgePressed = LoadPicture(IDB_BADGE_PRESSED);
  gPictures.cancel = LoadPicture(IDB_CANCEL);
  gPictures.cancelPressed = LoadPicture(IDB_CANCEL_PRESSED);
  gPictures.saveTile = LoadPicture(IDB_SAVE_TILE);
  gPictures.saveTilePressed = LoadPicture(IDB_SAVE_TILE_PRESSED);
}

// Calls visit with each picture of the set that LoadPictureSet loads.
template <typename Visit>
void ForEachPicture(Visit visit) {
  for (HBITMAP& icon : gPictures.icons) visit(&icon);
  for (HBITMAP* picture :
       {&gPictures.background, &gPictures.ok, &gPictures.okPressed, &gPictures.badge, &gPictures.badgePressed,
        &gPictures.cancel, &gPictures.cancelPressed, &gPictures.saveTile, &gPictures.saveTilePressed})
    visit(picture);
}

void ReleasePictureSet() {
  ForEachPicture([](HBITMAP* picture) { DeletePicture(picture); });
}

bool PictureSetComplete() {
  bool all = true;
  ForEachPicture([&all](HBITMAP* picture) { all = all && *picture != nullptr; });
  return all;
}

// The tile size label's font, at the dialog's scale, in place of any earlier one.
void SetLabelFont(HWND label) {
  if (gPictures.labelFont != nullptr) DeleteObject(gPictures.labelFont);
  gPictures.labelFont =
      CreateFontA(gDialog.layout.labelFontHeight, 0, 0, 0, 100, FALSE, FALSE, FALSE, 1, 6, 0, 2, 0x30, "arial");
  if (gPictures.labelFont != nullptr) SendMessageA(label, WM_SETFONT, WPARAM(gPictures.labelFont), FALSE);
}

void ReleasePictures() {
  ReleasePictureSet();
  if (gPictures.labelFont != nullptr) DeleteObject(gPictures.labelFont);
  gPictures.labelFont = nullptr;
}

// The pictures drawn for the largest scale not above the display's; the 1x
// ones where the module lacks a piece of that set.
void LoadPictures(int32_t dpi) {
  ReleasePictureSet();
  gPictures.artDpi = ArtScalePercent(dpi) * kBaseDpi / 100;
  LoadPictureSet();
  if (gPictures.artDpi == kBaseDpi || PictureSetComplete()) return;
  ReleasePictureSet();
  gPictures.artDpi = kBaseDpi;
  LoadPictureSet();
}

// False when a control could not be made.
bool CreateControls(HWND dialog) {
  for (const ControlKind& kind : kControlKinds) {
    const ControlPlace p = gDialog.layout.Place(kind.place->id);
    HWND control = CreateWindowExA(0, kind.className, kind.text, kind.style, p.left, p.top, p.width, p.height, dialog,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(p.id)), Instance(), nullptr);
    if (control == nullptr) return false;
    if (p.id == IDC_TILE_SIZE_LABEL) SetLabelFont(control);
  }
  return true;
}

WNDPROC ReplaceProcedure(HWND dialog, int id, WNDPROC procedure) {
  return reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(GetDlgItem(dialog, id), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(procedure)));
}

void EndWith(HWND dialog, INT_PTR code) { EndDialog(dialog, code); }

BOOL Open(HWND dialog, plugin::FilterRecord* record) {
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(record));
  gDialog.dialog = dialog;
  gDialog.record = record;
  gDialog.failed = false;
  TakeOverDpiChanges(dialog);
  gDialog.layout = LayOutMainDialog(WindowDpi(dialog));
  ControlsUseDpi(gDialog.layout.dpi);
  SetLibraryFont(dialog);
  SizeClientArea(dialog);
  PlaceDialogOver(dialog, GetWindow(dialog, GW_OWNER));
  LoadPictures(gDialog.layout.dpi);
  if (!CreateControls(dialog)) {
    EndWith(dialog, plugin::kMemFullErr);
    return TRUE;
  }
  gDialog.hoverCursor = LoadCursorForDpi(Instance(), IDCUR_RESULT_HOVER, gDialog.layout.dpi);
  gDialog.dragCursor = LoadCursorA(Instance(), MAKEINTRESOURCEA(IDCUR_RESULT_DRAG));
  const ParameterBlock* block = gDialog.model->block();
  SliderSetRange(dialog, IDC_FEATHER_SLIDER, 0, 100, 1, block->feather);
  SliderSetRange(dialog, IDC_OPACITY_SLIDER, 1, 100, 1, block->opacity & 0xFF);
  FillComboFromStrings(dialog, IDC_SOURCE_LIST, IDS_ORIGINAL_IMAGE, IDS_NEW_IMAGE, IDS_ORIGINAL_IMAGE);
  FillComboFromStrings(dialog, IDC_MODE_LIST, IDS_BLEND_FIRST, IDS_BLEND_LAST, IDS_BLEND_FIRST - 1 + block->blendMode);
  for (const int list : {IDC_MODE_LIST, IDC_SOURCE_LIST}) FitDroppedWidth(GetDlgItem(dialog, list));
  gDialog.sourcePaneProc = ReplaceProcedure(dialog, IDC_SOURCE_PANE, SourcePaneProc);
  gDialog.resultPaneProc = ReplaceProcedure(dialog, IDC_RESULT_PANE, ResultPaneProc);
  gDialog.tilePreviewProc = ReplaceProcedure(dialog, IDC_TILE_PREVIEW, TilePreviewProc);
  gSourceSurface = std::make_unique<WindowSourceSurface>(dialog);
  gDialog.model->SetSourceSurface(gSourceSurface.get());
  const int16_t opened = gDialog.model->Open();
  if (opened != 0) {
    EndWith(dialog, opened);
    return TRUE;
  }
  const LPARAM recordParam = reinterpret_cast<LPARAM>(record);
  SendDlgItemMessageA(dialog, IDC_TILE_PREVIEW, WM_INITDIALOG, 0, recordParam);
  SendDlgItemMessageA(dialog, IDC_RESULT_PANE, WM_INITDIALOG, 0, recordParam);
  SendDlgItemMessageA(dialog, IDC_SOURCE_PANE, WM_INITDIALOG, 0, recordParam);
  if (gDialog.failed) {
    EndWith(dialog, plugin::kMemFullErr);
    return TRUE;
  }
  if (record->imageMode == plugin::kModeCMYK) EnableWindow(GetDlgItem(dialog, IDC_SAVE_TILE), FALSE);
  AddControlTips(dialog);
  // The focus goes to the first tab stop, the Feather slider, which hands it to its value box.
  return TRUE;
}


// Save Tile: the tile the preview shows, as a BMP file the user names.
void SaveTile(HWND dialog) {
  TileImage* tile = gDialog.model->run()->tile.get();
  if (tile != nullptr) {
    const uint8_t* pixels = tile->Lock();
    if (pixels != nullptr) {
      SaveTileFile(pixels, tile->width, tile->height, tile->rowBytes, tile->pixelMode, dialog);
      tile->Unlock();
    }
  }
  gDialog.model->RefreshPreviews(true, false);
}

BOOL Command(HWND dialog, int id, int notification) {
  MainDialogModel& model = *gDialog.model;
  switch (id) {
    case IDOK:
      model.Accept();
      EndWith(dialog, 1);
      return TRUE;
    case IDCANCEL: EndWith(dialog, 0); return TRUE;
    case IDC_SAVE_TILE: SaveTile(dialog); return TRUE;
    case IDC_SYMMETRY_BUTTON:
      // OK, or a picker that could not be made (-1): the pane rebuilds its outline.
      if (RunSymmetryPicker(dialog) != 0) SendDlgItemMessageA(dialog, IDC_SOURCE_PANE, UM_SYMMETRY_CHANGED, 0, 0);
      return TRUE;
    case IDC_SOURCE_LIST:
      if (notification == CBN_SELCHANGE) {
        const LRESULT item = SendDlgItemMessageA(dialog, IDC_SOURCE_LIST, CB_GETCURSEL, 0, 0);
        if (item != CB_ERR) {
          model.SourceChosen(IDS_ORIGINAL_IMAGE + int(item));
          SendDlgItemMessageA(dialog, IDC_SOURCE_PANE, UM_SOURCE_CHANGED, 0, 0);
          InvalidateRect(GetDlgItem(dialog, IDC_SOURCE_PANE), nullptr, FALSE);
        }
      }
      return TRUE;
    case IDC_MODE_LIST:
      if (notification == CBN_SELCHANGE)
        model.ModeChosen(int(SendDlgItemMessageA(dialog, IDC_MODE_LIST, CB_GETCURSEL, 0, 0)));
      return TRUE;
    case IDC_FEATHER_SLIDER: model.FeatherMoved(SliderGetValue(dialog, IDC_FEATHER_SLIDER)); return TRUE;
    case IDC_OPACITY_SLIDER: model.OpacityMoved(SliderGetValue(dialog, IDC_OPACITY_SLIDER)); return TRUE;
    case kIgnoredCommandId: return TRUE;
    default: return FALSE;  // button 332 among them: a click does nothing
  }
}

BOOL DrawItem(const DRAWITEMSTRUCT& item) {
  const ParameterBlock* block = gDialog.model->block();
  const int width = item.rcItem.right - item.rcItem.left;
  const int height = item.rcItem.bottom - item.rcItem.top;
  HBITMAP picture = nullptr;
  int x = 0, y = 0;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  switch (item.CtlID) {
    case IDC_SYMMETRY_BUTTON: {
      const int32_t n = block != nullptr ? block->symmetry : 0;
      picture = n >= 1 && n <= kSymmetryCount ? gPictures.icons[n - 1] : nullptr;
      BITMAP size{};
      if (picture != nullptr && GetObjectA(picture, sizeof size, &size) != 0) {
        const int shownWidth = MulDiv(size.bmWidth, gDialog.layout.dpi, gPictures.artDpi);
        const int shownHeight = MulDiv(size.bmHeight, gDialog.layout.dpi, gPictures.artDpi);
        x = std::abs(shownWidth - width) / 2;
        y = std::abs(shownHeight - height) / 2;
      }
      break;
    }
    case IDOK: picture = pressed ? gPictures.okPressed : gPictures.ok; break;
    case IDCANCEL: picture = pressed ? gPictures.cancelPressed : gPictures.cancel; break;
    case IDC_SAVE_TILE: picture = pressed ? gPictures.saveTilePressed : gPictures.saveTile; break;
    case IDC_BADGE: picture = pressed ? gPictures.badgePressed : gPictures.badge; break;
    default: break;
  }
  if (picture != nullptr) {
    if (item.CtlID == IDC_SYMMETRY_BUTTON) {
      DrawArt(item.hDC, x, y, picture, gPictures.artDpi, gDialog.layout.dpi);
      RealizePalette(item.hDC);
    } else {
      DrawArt(item.hDC, 0, 0, picture, gPictures.artDpi, gDialog.layout.dpi);
    }
  }
  return TRUE;
}

// The dialog moved to a display of another scale: everything is laid out
// again for it, in the window rectangle the system suggests.
void FollowDpiChange(HWND dialog, int32_t dpi, const RECT& suggested) {
  if (dpi == gDialog.layout.dpi) return;
  gDialog.layout = LayOutMainDialog(dpi);
  ControlsUseDpi(dpi);
  SetLibraryFont(dialog);
  SetWindowPos(dialog, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  SizeClientArea(dialog);
  for (const ControlPlace& p : gDialog.layout.controls)
    MoveWindow(GetDlgItem(dialog, p.id), p.left, p.top, p.width, p.height, FALSE);
  for (const int list : {IDC_MODE_LIST, IDC_SOURCE_LIST}) FitDroppedWidth(GetDlgItem(dialog, list));
  SetLabelFont(GetDlgItem(dialog, IDC_TILE_SIZE_LABEL));
  LoadPictures(dpi);
  gDialog.hoverCursor = LoadCursorForDpi(Instance(), IDCUR_RESULT_HOVER, dpi);
  // The panes make their pictures again for their new size.
  const LPARAM recordParam = reinterpret_cast<LPARAM>(gDialog.record);
  for (const int pane : {IDC_TILE_PREVIEW, IDC_RESULT_PANE, IDC_SOURCE_PANE})
    SendDlgItemMessageA(dialog, pane, WM_INITDIALOG, 0, recordParam);
  gDialog.model->RefreshPreviews(true, true);
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void PaintBackground(HWND dialog) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(dialog, &paint);
  if (gPictures.background != nullptr) DrawArt(dc, 0, 0, gPictures.background, gPictures.artDpi, gDialog.layout.dpi);
  EndPaint(dialog, &paint);
}

INT_PTR CALLBACK MainDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: return Open(dialog, reinterpret_cast<plugin::FilterRecord*>(lParam));
    case WM_COMMAND: return gDialog.model != nullptr ? Command(dialog, LOWORD(wParam), HIWORD(wParam)) : FALSE;
    case WM_DRAWITEM: return DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_NOTIFY:
      if (gDialog.model == nullptr || gDialog.model->block() == nullptr) return FALSE;
      return AnswerControlTip(lParam, [](int id) {
        return MainControlTip(id, *gDialog.model->block(), gDialog.model->tipValues());
      });
    case WM_PAINT: PaintBackground(dialog); return TRUE;
    case WM_DPICHANGED:
      if (gDialog.model != nullptr)
        FollowDpiChange(dialog, LOWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return TRUE;
    case WM_CLOSE: EndWith(dialog, 0); return TRUE;
    case WM_DESTROY:
      ReleasePictures();
      // The cursors come from resources: the system keeps them.
      gDialog.hoverCursor = gDialog.dragCursor = nullptr;
      gDialog.model->Close();
      return TRUE;
    default: return FALSE;
  }
}

}  // namespace

HINSTANCE DialogInstance() { return static_cast<HINSTANCE>(platform::ModuleInstance()); }

void DrawArt(HDC dc, int32_t x, int32_t y, HBITMAP picture, int32_t artDpi, int32_t dpi) {
  BITMAP size{};
  if (picture == nullptr || GetObjectA(picture, sizeof size, &size) == 0) return;
  const MemoryDc memory(dc);
  if (memory.get() == nullptr) return;
  const Selected selected(memory.get(), picture);
  const int width = MulDiv(size.bmWidth, dpi, artDpi), height = MulDiv(size.bmHeight, dpi, artDpi);
  if (width == size.bmWidth && height == size.bmHeight) {
    BitBlt(dc, x, y, width, height, memory.get(), 0, 0, SRCCOPY);
    return;
  }
  const int previousMode = SetStretchBltMode(dc, HALFTONE);
  POINT origin{};
  SetBrushOrgEx(dc, 0, 0, &origin);
  StretchBlt(dc, x, y, width, height, memory.get(), 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
  SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
  SetStretchBltMode(dc, previousMode);
}

int32_t SymmetryIconDpi() { return gPictures.artDpi; }

HWND HostWindow(const plugin::FilterRecord* record) {
  HWND window = nullptr;
  if (record != nullptr && record->platformData != nullptr)
    window = reinterpret_cast<HWND>(static_cast<plugin::PlatformData*>(record->platformData)->hwnd);
  return window != nullptr && IsWindow(window) ? window : nullptr;
}

int32_t LinkedDialogPreviewSide(const plugin::FilterRecord* record) {
  // Asked as the dialog will be: an unaware thread would be told 96.
  const PerMonitorDpiScope aware;
  return LayOutMainDialog(MonitorDpi(HostWindow(record))).previewLongSide;
}

void FitDroppedWidth(HWND list) {
  int widest = 0;
  char text[kListTextLength + 1];
  const int count = int(SendMessageA(list, CB_GETCOUNT, 0, 0));
  for (int item = 0; item < count; ++item)
    if (SendMessageA(list, CB_GETLBTEXTLEN, WPARAM(item), 0) <= kListTextLength &&
        SendMessageA(list, CB_GETLBTEXT, WPARAM(item), reinterpret_cast<LPARAM>(text)) != CB_ERR)
      widest = std::max(widest, TextWidth(list, text));
  const int32_t dpi = gDialog.layout.dpi;
  // The list's border and the items' margins either side.
  const int width = std::max(ScalePixels(kDroppedListWidth, dpi), widest + ScalePixels(12, dpi));
  SendMessageA(list, CB_SETDROPPEDWIDTH, WPARAM(width), 0);
}

HBITMAP LoadPackedPicture(HINSTANCE instance, int id) {
  HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  HGLOBAL loaded = found != nullptr ? LoadResource(instance, found) : nullptr;
  const auto* data = static_cast<const uint8_t*>(loaded != nullptr ? LockResource(loaded) : nullptr);
  UnpackedPicture picture;
  // The largest of the module's pictures is the 2x background.
  constexpr int64_t kMostPixels = 4 * 1024 * 1024;
  if (data == nullptr || !UnpackPicture(data, SizeofResource(instance, found), kMostPixels, &picture)) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // top row first
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) return bitmap;
  const size_t rowBytes = (size_t(picture.width) * 3 + 3) & ~size_t(3);
  for (int32_t y = 0; y < picture.height; ++y) {
    uint8_t* row = static_cast<uint8_t*>(bits) + size_t(y) * rowBytes;
    const uint8_t* rgb = picture.rgb.data() + size_t(y) * size_t(picture.width) * 3;
    for (int32_t x = 0; x < picture.width; ++x, row += 3, rgb += 3) {
      row[0] = rgb[2];
      row[1] = rgb[1];
      row[2] = rgb[0];
    }
  }
  return bitmap;
}

HBITMAP SymmetryIcon(int32_t symmetry) {
  return symmetry >= 1 && symmetry <= kSymmetryCount ? gPictures.icons[symmetry - 1] : nullptr;
}

void PlaceDialog(HWND dialog, HWND anchor) { PlaceDialogOver(dialog, anchor); }

int16_t LinkedMainDialog(const DialogRun& run) {
  plugin::FilterRecord* record = run.record;
  // A window that is gone cannot own the dialog; it opens on its own.
  HWND owner = HostWindow(record);
  MainDialogModel model(run, &gSurface);
  gDialog = DialogWindows{};
  gDialog.model = &model;
  INT_PTR ended = -1;
  {
    // The dialogs are drawn for the display they are on, whatever the host's own mode.
    const PerMonitorDpiScope aware;
    ended = DialogBoxParamA(Instance(), MAKEINTRESOURCEA(IDD_MAIN), owner, MainDialogProc,
                            reinterpret_cast<LPARAM>(record));
  }
  // The panes are destroyed after the dialog: the model goes last.
  model.Close();
  gSourceSurface.reset();
  gDialog = DialogWindows{};
  if (ended == 1) {
    if (owner != nullptr) {
      InvalidateRect(owner, nullptr, TRUE);
      // A window of another thread repaints when that thread next looks at its messages.
      if (GetWindowThreadProcessId(owner, nullptr) == GetCurrentThreadId()) UpdateWindow(owner);
    }
    return 0;
  }
  if (ended == 0) return plugin::kStopped;
  // The dialog could not be made, or could not make what it shows.
  return ended < 0 && ended != -1 ? int16_t(ended) : int16_t(plugin::kMemFullErr);
}

}  // namespace quiltora
