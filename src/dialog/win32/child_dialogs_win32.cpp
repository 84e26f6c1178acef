// The two small dialogs over the main dialog: the Symmetry picker (1001) and
// Select an Area (1002) with its pane. The choices and the area's movement
// are SymmetryPickerModel's and AreaPaneModel's; this file only routes and draws.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>

#include "controls/ui_scale.h"
#include "controls/win32/controls_library.h"
#include "controls/win32/dpi_win32.h"
#include "dialog/area_pane.h"
#include "dialog/control_tips.h"
#include "dialog/symmetry_picker.h"
#include "dialog/win32/dialog_win32.h"
#include "image/image_buffer.h"
#include "image/win32/gdi_owners.h"
#include "resources/resource_ids.h"

namespace quiltora {
namespace {

// ---- The Symmetry picker ----

struct PickerWindows {
  // Set by RunSymmetryPicker for the life of the picker and reset afterwards; every handler checks
  // it for null.
  SymmetryPickerModel* model = nullptr;
  WNDPROC pictureProc = nullptr;  // the seventeen statics share one class and so one procedure
};
// The window procedures take no context, so they reach the model and the saved procedure through
// this global.
PickerWindows gPicker;

void RepaintPicture(HWND dialog, int32_t id) {
  if (id == 0) return;
  HWND picture = GetDlgItem(dialog, id);
  // FALSE skips erasing, because PaintPicture fills the whole client area. UpdateWindow paints at
  // once, so a drag shows its choice immediately.
  InvalidateRect(picture, nullptr, FALSE);
  UpdateWindow(picture);
}

void RepaintPictures(HWND dialog, const Repaint& repaint) {
  // The old choice is repainted first, then the new one, so the old frame clears before the new
  // frame draws.
  RepaintPicture(dialog, repaint.first);
  RepaintPicture(dialog, repaint.second);
}

void PaintPicture(HWND picture) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(picture, &paint);
  RECT client{};
  GetClientRect(picture, &client);
  {
    // The gray fill covers the previous icon and frame before they are redrawn.
    const Selected pen(dc, GetStockObject(NULL_PEN));
    const Selected brush(dc, GetStockObject(LTGRAY_BRUSH));
    // The null pen leaves the right and bottom edge out: one more each way fills it all.
    Rectangle(dc, client.left, client.top, client.right + 1, client.bottom + 1);
  }

  const int id = GetDlgCtrlID(picture);
  // The picture's id is mapped back to its symmetry number to find the icon.
  HBITMAP icon = SymmetryIcon(SymmetryOfPicture(id));
  BITMAP size{};
  if (icon != nullptr && GetObjectA(icon, sizeof size, &size) != 0) {
    // The icon at the picker's scale: the pictures grow with the dialog's font.
    const int32_t dpi = WindowDpi(picture);
    const int32_t shownWidth = MulDiv(size.bmWidth, dpi, SymmetryIconDpi());
    const int32_t shownHeight = MulDiv(size.bmHeight, dpi, SymmetryIconDpi());
    // A client rectangle starts at 0, 0, so its right and bottom edges are the picture's width and
    // height.
    const PictureDrawing drawing = LayOutPicture(client.right, client.bottom, shownWidth, shownHeight);
    {
      // The picture's own edges clip the icon.
      DrawArt(dc, drawing.iconAt.x, drawing.iconAt.y, icon, SymmetryIconDpi(), dpi);
    }
    // The blue frame is drawn only on the picture the model currently holds as chosen.
    if (gPicker.model != nullptr && gPicker.model->chosen() == id) {
      // The pen is 2 pixels wide, scaled to the window's dpi; if it cannot be created, the frame
      // is skipped.
      const GdiObject<HPEN> blue(CreatePen(PS_SOLID, ScalePixels(2, dpi), RGB(0, 0, 255)));
      if (blue.get() != nullptr) {
        const Selected pen(dc, blue.get());
        const Selected brush(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, drawing.frame.left, drawing.frame.top, drawing.frame.right, drawing.frame.bottom);
      }
    }
  }
  EndPaint(picture, &paint);
}

bool InClient(HWND window, LPARAM lParam) {
  RECT client{};
  GetClientRect(window, &client);
  // GET_X_LPARAM and GET_Y_LPARAM keep the sign, so points left of or above the picture test as
  // outside.
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return PtInRect(&client, point) != FALSE;
}

LRESULT CALLBACK PickerPictureProc(HWND picture, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND dialog = GetParent(picture);
  const int id = GetDlgCtrlID(picture);
  switch (message) {
    // The picture is painted entirely here; the static's own painting is never called.
    case WM_PAINT: PaintPicture(picture); return 1;
    case WM_LBUTTONDOWN:
      // The model decides what to repaint; the second argument tells it whether the press lies in
      // the picture's client area.
      if (gPicker.model != nullptr) RepaintPictures(dialog, gPicker.model->Press(id, InClient(picture, lParam)));
      break;
    case WM_MOUSEMOVE:
      // Each move carries the button state, which lets the model end a press whose release it
      // never received.
      if (gPicker.model != nullptr)
        RepaintPictures(dialog, gPicker.model->Move(id, InClient(picture, lParam), (wParam & MK_LBUTTON) != 0));
      break;
    case WM_LBUTTONUP:
      if (gPicker.model != nullptr) gPicker.model->Release();
      break;
    // Clicking a picture does not activate it.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // A static lets the mouse through to its parent unless told otherwise.
    case WM_NCHITTEST: return DefWindowProcA(picture, message, wParam, lParam);
    default: break;
  }
  // Every other message, and each handled mouse message after it is handled, goes on to the
  // static's original procedure.
  return CallWindowProcA(gPicker.pictureProc, picture, message, wParam, lParam);
}

// The main dialog's block, or null when no main dialog model is set.
ParameterBlock* DialogBlock() { return gDialog.model != nullptr ? gDialog.model->block() : nullptr; }

INT_PTR CALLBACK SymmetryPickerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      HWND owner = GetWindow(dialog, GW_OWNER);
      // The picker finds the filter record in the owner's DWLP_USER slot and uses it to reach the
      // host's window.
      auto* record = reinterpret_cast<plugin::FilterRecord*>(GetWindowLongPtrA(owner, DWLP_USER));
      // The anchor is the host's window, not the owner: the picker is centred over the main dialog.
      PlaceDialog(dialog, HostWindow(record));
      SetLibraryFont(dialog);
      // Every picture is subclassed. Because all of them share one class, each call returns the
      // same previous procedure, and the last value kept serves them all.
      for (int id = kFirstPictureId; id <= kLastPictureId; ++id)
        gPicker.pictureProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(GetDlgItem(dialog, id), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PickerPictureProc)));
      AddControlTips(dialog);
      // TRUE lets the system set the default focus.
      return TRUE;
    }
    case WM_NOTIFY:
      // A picture's tip is its symmetry's text, OK and Cancel get their labels, and any other
      // control gets an empty string.
      return AnswerControlTip(lParam, [](int id) {
        if (IsPictureId(id)) return SymmetryTip(SymmetryOfPicture(id));
        return std::string(id == IDOK ? "OK" : id == IDCANCEL ? "Cancel" : "");
      });
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK: {
          ParameterBlock* block = DialogBlock();
          // The symmetry is written to the block only on OK; Cancel leaves it unchanged.
          if (block != nullptr && gPicker.model != nullptr) block->symmetry = gPicker.model->Accept();
          // RunSymmetryPicker takes the value 1 to mean OK.
          EndDialog(dialog, 1);
          return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
      }
    case UM_GET_CHOICE:
      // lParam points at an int that receives the chosen picture's id.
      if (lParam != 0 && gPicker.model != nullptr) *reinterpret_cast<int*>(lParam) = gPicker.model->chosen();
      return TRUE;
    case UM_SET_CHOICE:
      // lParam carries a picture id; any id that is not a picture changes nothing.
      if (gPicker.model != nullptr) RepaintPictures(dialog, gPicker.model->Set(int32_t(lParam)));
      return TRUE;
    default: return FALSE;
  }
}

// ---- Select an Area ----

struct AreaWindows {
  // Holds where the picture sits in the pane and where the area's frame lies within it.
  AreaPaneModel pane;
  // Copied into the block's sourceArea only on OK.
  IntRect working{};  // the area as the pane last reported it
  WNDPROC paneProc = nullptr;
  // Created when the pane is initialised and deleted in WM_DESTROY.
  HBITMAP picture = nullptr;  // the loaded picture at its size in the pane
  // The cursor in use before a drag began, restored when the drag ends.
  HCURSOR savedCursor = nullptr;
};
// Points at RunAreaDialog's local while the dialog is open and is null otherwise; while it is
// null, AreaPaneProc hands every message to DefWindowProcA.
AreaWindows* gArea = nullptr;

// The loaded picture scaled once into a bitmap of the size it is shown at.
HBITMAP ScaledPicture(HWND pane, const ImageBuffer& picture, int width, int height) {
  // Only a 24-bit BGR picture and a positive size give a bitmap; otherwise the pane draws only its
  // frames.
  if (picture.format != kFormatBGR24 || width <= 0 || height <= 0) return nullptr;
  const WindowDc screen(pane);
  // The bitmap matches the screen, so painting can copy it to the pane with BitBlt.
  GdiObject<HBITMAP> bitmap(CreateCompatibleBitmap(screen.get(), width, height));
  if (bitmap.get() == nullptr) return nullptr;
  const MemoryDc memory(screen.get());
  if (memory.get() != nullptr) {
    const Selected selected(memory.get(), bitmap.get());
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;  // top row first, as the buffer holds it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    // HALFTONE averages source pixels while shrinking the picture, and the brush origin is reset
    // after choosing that mode.
    SetStretchBltMode(memory.get(), HALFTONE);
    SetBrushOrgEx(memory.get(), 0, 0, nullptr);
    StretchDIBits(memory.get(), 0, 0, width, height, 0, 0, picture.width, picture.height, picture.pixels, &info,
                  DIB_RGB_COLORS, SRCCOPY);
  }
  // Ownership passes to the caller. If no memory DC could be made, the bitmap is returned without
  // the picture drawn into it.
  return bitmap.release();
}

// The whole pane, drawn off screen and copied at once, so the moving frame
// leaves no trace: the face colour, the picture, its black frame and the
// area's frame inverted over the picture.
void DrawAreaPane(HWND pane, HDC dc) {
  RECT client{};
  GetClientRect(pane, &client);
  const MemoryDc memory(dc);
  if (memory.get() == nullptr) return;
  const GdiObject<HBITMAP> canvas(CreateCompatibleBitmap(dc, client.right, client.bottom));
  // Without a memory DC or a canvas, nothing is drawn on this pass.
  if (canvas.get() == nullptr) return;
  const Selected onCanvas(memory.get(), canvas.get());
  FillRect(memory.get(), &client, GetSysColorBrush(COLOR_BTNFACE));
  // Only an opened pane has a place and a frame to draw.
  if (gArea != nullptr && gArea->pane.open()) {
    const IntRect& place = gArea->pane.place();
    if (gArea->picture != nullptr) {
      const MemoryDc source(dc);
      const Selected picture(source.get(), gArea->picture);
      BitBlt(memory.get(), place.left, place.top, place.right - place.left, place.bottom - place.top, source.get(), 0,
             0, SRCCOPY);
    }
    const Selected pen(memory.get(), GetStockObject(BLACK_PEN));
    const Selected brush(memory.get(), GetStockObject(NULL_BRUSH));
    // The black frame lies one pixel outside the picture's place on every side.
    Rectangle(memory.get(), place.left - 1, place.top - 1, place.right + 1, place.bottom + 1);
    const IntRect& frame = gArea->pane.frame();
    // R2_NOT inverts whatever lies under the frame, so it shows against any colour in the picture.
    const int oldMode = SetROP2(memory.get(), R2_NOT);
    Rectangle(memory.get(), frame.left, frame.top, frame.right, frame.bottom);
    SetROP2(memory.get(), oldMode);
  }
  // The finished pane is copied to the screen in one step, so the frame never appears half drawn.
  BitBlt(dc, 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
}

void RedrawAreaPane(HWND pane) {
  const WindowDc dc(pane);
  // Draws at once instead of waiting for WM_PAINT, so a drag or a nudge shows its result
  // immediately.
  if (dc.get() != nullptr) DrawAreaPane(pane, dc.get());
}

LRESULT CALLBACK AreaPaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  if (gArea == nullptr) return DefWindowProcA(pane, message, wParam, lParam);
  // Decoded for every message, though only the mouse messages use it.
  const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    // AreaDialogProc calls this case directly and passes the block as lParam.
    case WM_INITDIALOG: {
      // The pane sets itself up from the block, with the preview and the loaded picture there.
      const auto* block = reinterpret_cast<const ParameterBlock*>(lParam);
      const ImageBuffer* picture = block != nullptr ? ImageFromRef(block->loadedSource) : nullptr;
      // Without a loaded picture or a preview, the pane is not opened and shows only its face
      // colour.
      if (block == nullptr || picture == nullptr || ImageFromRef(block->previewImage) == nullptr) return 0;
      RECT client{};
      GetClientRect(pane, &client);
      // The bitmap is scaled once to the place that Open computed, so painting is a plain copy.
      if (gArea->pane.Open(client.right, client.bottom, picture->width, picture->height, block->sourceArea)) {
        const IntRect& place = gArea->pane.place();
        gArea->picture = ScaledPicture(pane, *picture, place.right - place.left, place.bottom - place.top);
      }
      return 0;
    }
    // Asks the dialog to deliver the arrow keys here instead of using them to move the focus.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      IntRect area{};
      const IntPoint step = ArrowStep(wParam);
      // Keys other than the arrows go on to the static's procedure.
      if (step.x == 0 && step.y == 0) break;
      // The working area is updated only when Nudge reports a change.
      if (gArea->pane.Nudge(step, &area)) {
        RedrawAreaPane(pane);
        SendMessageA(GetParent(pane), UM_AREA_CHANGED, 0, reinterpret_cast<LPARAM>(&area));
      }
      return 0;
    }
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
      // The pane takes the focus, so that the arrow keys move the area.
      SetFocus(pane);
      // When Press accepts the point, the mouse is captured so that moves outside the pane still
      // arrive, and the move cursor is shown.
      if (gArea->pane.Press(IntPoint{point.x, point.y})) {
        SetCapture(pane);
        gArea->savedCursor =
            SetCursor(gDialog.hoverCursor != nullptr ? gDialog.hoverCursor : LoadCursor(nullptr, IDC_SIZEALL));
      }
      return 0;
    case WM_MOUSEMOVE:
      // A move counts only while the pane holds the capture, and the pane is redrawn only when the
      // model reports a change.
      if (GetCapture() == pane && gArea->pane.Move(IntPoint{point.x, point.y})) RedrawAreaPane(pane);
      return 0;
    case WM_LBUTTONUP:
    // WM_CAPTURECHANGED ends a drag whose capture was taken away, reporting the area just as a
    // release does.
    case WM_CAPTURECHANGED: {
      IntRect area{};
      // When Release gives nothing to report, the message is ignored.
      if (!gArea->pane.Release(&area)) return 0;
      // The capture is released only on the button's release; when WM_CAPTURECHANGED arrives, the
      // capture is already gone.
      if (message == WM_LBUTTONUP) ReleaseCapture();
      SetCursor(gArea->savedCursor);
      SendMessageA(GetParent(pane), UM_AREA_CHANGED, 0, reinterpret_cast<LPARAM>(&area));
      return 0;
    }
    case WM_SETCURSOR:
      if (gArea->pane.dragging()) return TRUE;  // the move cursor stays while the area moves
      break;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(pane, &paint);
      DrawAreaPane(pane, dc);
      EndPaint(pane, &paint);
      return 0;
    }
    // WM_PAINT covers the whole pane, so erasing is skipped to avoid a flash of background.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCHITTEST: return DefWindowProcA(pane, message, wParam, lParam);
    case WM_DESTROY:
      // The scaled bitmap is freed along with the pane, while gArea itself belongs to
      // RunAreaDialog.
      if (gArea->picture != nullptr) DeleteObject(gArea->picture);
      gArea->picture = nullptr;
      break;
    default: break;
  }
  return CallWindowProcA(gArea->paneProc, pane, message, wParam, lParam);
}

INT_PTR CALLBACK AreaDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores the block.
  auto* block = reinterpret_cast<ParameterBlock*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      SetLibraryFont(dialog);
      HWND pane = GetDlgItem(dialog, IDC_AREA_PANE);
      gArea->paneProc =
          reinterpret_cast<WNDPROC>(SetWindowLongPtrA(pane, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(AreaPaneProc)));
      // The pane is set up by a direct call with the block, after subclassing, so the call reaches
      // AreaPaneProc.
      AreaPaneProc(pane, WM_INITDIALOG, wParam, lParam);
      PlaceDialog(dialog, GetWindow(dialog, GW_OWNER));
      // The working area starts as the stored one, so pressing OK without a move keeps the stored
      // area.
      gArea->working = reinterpret_cast<ParameterBlock*>(lParam)->sourceArea;
      AddControlTips(dialog);
      // FALSE tells the system not to set the default focus.
      return FALSE;
    }
    case WM_NOTIFY:
      return AnswerControlTip(lParam, [](int id) {
        // The pane's tip shows the current working area and the arrow keys' steps.
        if (id == IDC_AREA_PANE) return AreaTip(gArea->working) + " (arrow keys: 1 pixel, with Shift 10)";
        return std::string(id == IDOK ? "OK" : id == IDCANCEL ? "Cancel" : "");
      });
    case UM_AREA_CHANGED:
      // Each change the pane reports is kept here, and it reaches the block only on OK.
      if (lParam != 0) gArea->working = *reinterpret_cast<const IntRect*>(lParam);
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (block != nullptr) block->sourceArea = gArea->working;
          EndDialog(dialog, 1);
          return FALSE;
        case IDCANCEL: EndDialog(dialog, 0); return FALSE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

}  // namespace

int16_t RunSymmetryPicker(HWND mainDialog) {
  ParameterBlock* block = gDialog.model != nullptr ? gDialog.model->block() : nullptr;
  // Without a main dialog model the picker opens on 0, which the model replaces with its default.
  SymmetryPickerModel model(block != nullptr ? block->symmetry : 0);
  // The model lives in this stack frame, and gPicker is reset as soon as the modal dialog returns,
  // so no later message reaches it.
  gPicker = PickerWindows{&model, nullptr};
  const INT_PTR ended =
      DialogBoxParamA(DialogInstance(), MAKEINTRESOURCEA(IDD_SYMMETRY), mainDialog, SymmetryPickerProc, 0);
  gPicker = PickerWindows{};
  if (ended == 1) {
    // On OK, the main dialog and all its children repaint at once to show the new symmetry.
    RedrawWindow(mainDialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return 1;
  }
  // Cancel gives 0, and a dialog that could not be made gives -1.
  return int16_t(ended);
}

bool RunAreaDialog(HWND mainDialog, ParameterBlock* block) {
  AreaWindows windows;
  // Set before the dialog runs, because the pane's setup during WM_INITDIALOG uses it, and cleared
  // once the modal loop returns.
  gArea = &windows;
  const INT_PTR ended = DialogBoxParamA(DialogInstance(), MAKEINTRESOURCEA(IDD_SELECT_AREA), mainDialog, AreaDialogProc,
                                        reinterpret_cast<LPARAM>(block));
  gArea = nullptr;
  // Only the value 1 from OK counts as accepted.
  return ended == 1;
}

}  // namespace quiltora
