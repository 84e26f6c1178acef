// clang-format off
#include <windows.h>
#include <commctrl.h>  // needs windows.h first
// clang-format on

#include "controls/button_model.h"
#include "controls/win32/button_kit.h"
#include "controls/ui_scale.h"
#include "controls/win32/controls_library.h"
#include "controls/win32/dpi_win32.h"
#include "controls/win32/slider.h"
#include "controls/win32/unit_num_box.h"
#include "image/ripmem.h"
#include "platform/platform.h"
#include "resources/resource_ids.h"

namespace quiltora {
namespace {

// A font handle plus whether the library made it; a stock or borrowed handle is never deleted, and
// Release leaves an empty record, so releasing twice is harmless.
struct LibraryFont {
  HFONT font = nullptr;
  bool owned = false;  // created by the library, deleted at the last stop

  void Release() {
    if (owned && font != nullptr) DeleteObject(font);
    *this = LibraryFont{};
  }
};

// The one shared state of the library; startCount is the number of starts not yet matched by a
// stop, and everything else is only meaningful while it is above 0.
struct LibraryState {
  int startCount = 0;
  LibraryFont dialogFont, smallFont, thirdFont;
  BaseUnits baseUnits{0, 0};
  // What the fonts were first made from, and at which dpi, so that they can
  // be made again for a display of another scale.
  LOGFONTA dialogDescription{};
  bool described = false;
  // ControlsUseDpi scales the described font height by dpi / startDpi, and skips any request for
  // the dpi already in use.
  int32_t startDpi = kBaseDpi, dpi = kBaseDpi;
  // The units measured at the first start, restored whenever the dpi returns to startDpi instead
  // of measuring again.
  BaseUnits startUnits{0, 0};
  HBRUSH face = nullptr, shadow = nullptr, highlight = nullptr, text = nullptr, frame = nullptr, pattern = nullptr;
};

LibraryState gLibrary;

constexpr UINT kClassStyle = CS_PARENTDC | CS_HREDRAW | CS_VREDRAW;

// Returning 0 leaves every message of the measuring dialog to default handling; the dialog is only
// read for its font and units.
INT_PTR CALLBACK HandlesNothing(HWND, UINT, WPARAM, LPARAM) { return 0; }

void CreateBrushes(HINSTANCE instance) {
  gLibrary.face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  gLibrary.shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
  gLibrary.highlight = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
  gLibrary.text = CreateSolidBrush(GetSysColor(COLOR_BTNTEXT));
  gLibrary.frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
  // Without the pattern bitmap there is no pattern brush; nothing in the
  // library paints with it.
  HBITMAP bitmap = LoadBitmapA(instance, MAKEINTRESOURCEA(IDB_PATTERN));
  if (bitmap != nullptr) {
    gLibrary.pattern = CreatePatternBrush(bitmap);
    // The pattern brush no longer needs the bitmap once made, so the bitmap is freed at once.
    DeleteObject(bitmap);
  }
}

// Each handle is nulled after deletion, so a second call or a failed start that already ran it
// deletes nothing twice.
void DeleteBrushes() {
  for (HBRUSH* brush :
       {&gLibrary.face, &gLibrary.shadow, &gLibrary.highlight, &gLibrary.text, &gLibrary.frame, &gLibrary.pattern}) {
    if (*brush != nullptr) DeleteObject(*brush);
    *brush = nullptr;
  }
}

// The dialog font: the measuring dialog's font at normal weight, else at its
// own weight, else the stock variable-pitch font.
LibraryFont MakeDialogFont(HFONT dialogFont, LOGFONTA* description) {
  LOGFONTA font{};
  if (dialogFont != nullptr && GetObjectA(dialogFont, sizeof font, &font) == sizeof font) {
    LONG weight = font.lfWeight;
    // Normal weight is tried first; if that font cannot be made, the template's own weight is
    // tried before giving up on the template.
    font.lfWeight = FW_NORMAL;
    HFONT created = CreateFontIndirectA(&font);
    if (created == nullptr) {
      font.lfWeight = weight;
      created = CreateFontIndirectA(&font);
    }
    if (created != nullptr) {
      *description = font;
      return LibraryFont{created, true};
    }
  }
  // The stock font is not owned, and although its description is copied for the small font,
  // described stays false, so ControlsUseDpi never rescales it.
  HFONT stock = static_cast<HFONT>(GetStockObject(ANSI_VAR_FONT));
  GetObjectA(stock, sizeof *description, description);
  return LibraryFont{stock, false};
}

LibraryFont MakeSmallFont(const LOGFONTA& dialog, const LibraryFont& dialogFont) {
  LOGFONTA font{};
  // Five sixths of the dialog height, truncated toward zero: -12 gives -10 and -13 gives -65 / 6 =
  // -10.
  font.lfHeight = (dialog.lfHeight * 5) / 6;
  font.lfWeight = FW_NORMAL;
  font.lfQuality = PROOF_QUALITY;
  font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  // Each face is tried in turn; if neither can be made, the dialog font is shared unowned, so
  // stopping deletes it only once.
  for (const char* face : {"Arial", "AvantGarde Md BT"}) {
    lstrcpynA(font.lfFaceName, face, LF_FACESIZE);
    if (HFONT created = CreateFontIndirectA(&font)) return LibraryFont{created, true};
  }
  return LibraryFont{dialogFont.font, false};
}

// Without the measuring dialog: one average character wide and one character
// high in the dialog font, as the system measures dialog base units.
BaseUnits MeasureFont(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SIZE size{};
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  GetTextExtentPoint32A(dc, kAlphabet, 52, &size);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  // size.cx spans 52 letters, so size.cx / 26 is twice the average width and (+1) / 2 rounds it:
  // 364 gives 14, then 7.
  return BaseUnits{(size.cx / 26 + 1) / 2, metrics.tmHeight};
}

void CreateFontsAndMeasure(HINSTANCE instance) {
  // The measuring dialog comes from the resources; its template font is what the dialog font
  // copies.
  HWND measuring = CreateDialogParamA(instance, MAKEINTRESOURCEA(IDD_MEASURE), nullptr, HandlesNothing, 0);
  HFONT templateFont =
      measuring != nullptr ? reinterpret_cast<HFONT>(SendMessageA(measuring, WM_GETFONT, 0, 0)) : nullptr;
  LOGFONTA description{};
  gLibrary.dialogFont = MakeDialogFont(templateFont, &description);
  gLibrary.smallFont = MakeSmallFont(description, gLibrary.dialogFont);
  gLibrary.dialogDescription = description;
  gLibrary.described = gLibrary.dialogFont.owned;
  gLibrary.startDpi = gLibrary.dpi = SystemDpi();
  if (measuring != nullptr) {
    // The measuring dialog is given the library font before MapDialogRect, so the 4 by 8 dialog
    // units are measured in the font the controls will use.
    SendMessageA(measuring, WM_SETFONT, reinterpret_cast<WPARAM>(gLibrary.dialogFont.font), FALSE);
    RECT units{0, 0, 4, 8};
    MapDialogRect(measuring, &units);
    gLibrary.baseUnits = BaseUnits{units.right - units.left, units.bottom - units.top};
    DestroyWindow(measuring);
  } else {
    gLibrary.baseUnits = MeasureFont(gLibrary.dialogFont.font);
  }
  gLibrary.startUnits = gLibrary.baseUnits;
}

bool RegisterControlClass(HINSTANCE instance, const char* name, WNDPROC procedure, HCURSOR cursor, HBRUSH background) {
  WNDCLASSA wc{};
  wc.style = kClassStyle;
  wc.lpfnWndProc = procedure;
  wc.cbWndExtra = sizeof(LONG_PTR);  // the control's own record
  wc.hInstance = instance;
  wc.hCursor = cursor;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  return RegisterClassA(&wc) != 0;
}

// Returning TRUE keeps EnumChildWindows going through every descendant.
BOOL CALLBACK SendFontTo(HWND child, LPARAM font) {
  SendMessageA(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
  return TRUE;
}

// Undoes a start, used both by a start whose class registration fails and by the last stop; zeroed
// base units make GetLibraryBaseUnits report false afterwards.
void ReleaseShared() {
  ButtonKitStop();
  DeleteBrushes();
  gLibrary.dialogFont.Release();
  gLibrary.smallFont.Release();
  gLibrary.thirdFont.Release();
  gLibrary.baseUnits = BaseUnits{0, 0};
}

}  // namespace

HINSTANCE ControlsInstance() {
  auto instance = static_cast<HINSTANCE>(platform::ModuleInstance());
  // Without a module instance from the platform, the program's own module is used.
  return instance != nullptr ? instance : GetModuleHandleA(nullptr);
}

bool ControlsStartup() {
  // Only the first start creates anything; later starts just add to the count.
  if (gLibrary.startCount == 0) {
    HINSTANCE instance = ControlsInstance();
    CreateBrushes(instance);
    CreateFontsAndMeasure(instance);
    ButtonKitStart(instance);
    if (!RegisterControlClass(instance, kUnitNumBoxClassName, UnitNumBoxWindowProc, nullptr, nullptr)) {
      // startCount is not raised on failure, so a later start tries the whole setup again.
      ReleaseShared();
      return false;
    }
    if (!RegisterControlClass(instance, kSliderClassName, SliderWindowProc, LoadCursor(nullptr, IDC_ARROW),
                              reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1))) {
      // The first class was already registered, so it is removed before the shared objects are
      // released.
      UnregisterClassA(kUnitNumBoxClassName, instance);
      ReleaseShared();
      return false;
    }
    InitCommonControls();
  }
  ++gLibrary.startCount;
  return true;
}

void ControlsShutdown() {
  // A stop without a matching start is reported and ignored, so the count never goes below 0.
  if (gLibrary.startCount <= 0) {
    ReportAssertion("ctlclass", __LINE__);
    return;
  }
  if (--gLibrary.startCount > 0) return;
  HINSTANCE instance = ControlsInstance();
  UnregisterClassA(kUnitNumBoxClassName, instance);
  UnregisterClassA(kSliderClassName, instance);
  ReleaseShared();
}

bool IsControlsStarted() { return gLibrary.startCount != 0; }

void ControlsUseDpi(int32_t dpi) {
  // Nothing changes before a start, for a font the library did not make from the template, for a
  // dpi below 1, or for the dpi already in use.
  if (gLibrary.startCount == 0 || !gLibrary.described || dpi < 1 || dpi == gLibrary.dpi) return;
  LOGFONTA description = gLibrary.dialogDescription;
  // MulDiv rounds: a height of -12 made at 96 dpi becomes -18 at 144.
  description.lfHeight = MulDiv(description.lfHeight, dpi, gLibrary.startDpi);
  HFONT dialogFont = CreateFontIndirectA(&description);
  // If the scaled font cannot be made, the old fonts, units and dpi stay as they were.
  if (dialogFont == nullptr) return;
  const LibraryFont made{dialogFont, true};
  LibraryFont small = MakeSmallFont(description, made);
  // The old fonts are released only after the new ones exist; the third font is left as it is.
  gLibrary.dialogFont.Release();
  gLibrary.smallFont.Release();
  gLibrary.dialogFont = made;
  gLibrary.smallFont = small;
  // Back at the first dpi the units are the ones the system measured then.
  gLibrary.baseUnits = dpi == gLibrary.startDpi ? gLibrary.startUnits : MeasureFont(dialogFont);
  gLibrary.dpi = dpi;
}

int32_t ControlsDpi() { return gLibrary.dpi; }

void SetLibraryFont(HWND window) {
  auto font = reinterpret_cast<WPARAM>(gLibrary.dialogFont.font);
  SendMessageA(window, WM_SETFONT, font, FALSE);
  EnumChildWindows(window, SendFontTo, static_cast<LPARAM>(font));
}

bool GetLibraryBaseUnits(BaseUnits* units) {
  if (units == nullptr) {
    ReportAssertion("ctlclass", __LINE__);
    return false;
  }
  *units = gLibrary.baseUnits;
  // Before a start or after the last stop the units are 0, so this is false.
  return units->x >= 1 && units->y >= 1;
}

int GetLibraryBaseUnitY() { return gLibrary.baseUnits.y; }

HFONT GetLibraryDialogFont() { return gLibrary.dialogFont.font; }
HFONT GetLibrarySmallFont() { return gLibrary.smallFont.font; }
HFONT GetLibraryThirdFont() { return gLibrary.thirdFont.font; }
HBRUSH GetFaceBrush() { return gLibrary.face; }
HBRUSH GetShadowBrush() { return gLibrary.shadow; }
HBRUSH GetHighlightBrush() { return gLibrary.highlight; }
HBRUSH GetTextBrush() { return gLibrary.text; }
HBRUSH GetFrameBrush() { return gLibrary.frame; }
HBRUSH GetPatternBrush() { return gLibrary.pattern; }

COLORREF GetDisabledTextColor(COLORREF background) {
  // Uses the system's gray-text colour, adjusted for the given background by
  // DisabledTextColourFor.
  return DisabledTextColourFor(GetSysColor(COLOR_GRAYTEXT), background);
}

}  // namespace quiltora
