// The main dialog's three panes on Windows: the source pane with the
// selection outline, the result pane with the pattern drag, and the tile
// preview. Each replaces a standard control's procedure, routes the mouse
// to MainDialogModel and draws the pictures the model keeps.
#include <windows.h>
#include <windowsx.h>

#include <algorithm>

#include "composite/tile_image.h"
#include "controls/win32/controls_library.h"
#include "dialog/pane_layout.h"
#include "dialog/pane_pictures.h"
#include "dialog/win32/dialog_win32.h"
#include "image/image_buffer.h"
#include "image/win32/draw_image_buffer.h"
#include "image/win32/gdi_owners.h"
#include "symmetry/outline.h"

namespace quiltora {
namespace {

// The signed macros are used, so a captured drag that leaves the pane past its left or top edge
// gives a negative coordinate such as -3, not a large positive one.
IntPoint PointOf(LPARAM lParam) { return IntPoint{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// Null until the dialog has a model; every caller checks before use.
ParameterBlock* Block() { return gDialog.model != nullptr ? gDialog.model->block() : nullptr; }

// Joins the points in order with the pen, so the list must hold at least one point. LineTo leaves
// out each segment's end pixel, which is why callers aim one pixel past the corner they want to
// reach.
void Line(HDC dc, HPEN pen, std::initializer_list<POINT> points) {
  const Selected selected(dc, pen);
  const POINT* p = points.begin();
  MoveToEx(dc, p->x, p->y, nullptr);
  for (++p; p != points.end(); ++p) LineTo(dc, p->x, p->y);
}

// The face-coloured bands between the frame's inside and the picture. A
// rectangle without a pen stops a pixel short of its right and bottom: the
// +1 makes the bands meet the picture.
void FillBands(HDC dc, const RECT& inner, const IntRect& picture) {
  const Selected brush(dc, GetFaceBrush());
  const Selected pen(dc, GetStockObject(NULL_PEN));
  Rectangle(dc, inner.left, inner.top, inner.right + 1, picture.top + 1);
  Rectangle(dc, inner.left, picture.bottom, inner.right + 1, inner.bottom + 1);
  Rectangle(dc, inner.left, inner.top, picture.left + 1, inner.bottom + 1);
  Rectangle(dc, picture.right, inner.top, inner.right + 1, inner.bottom + 1);
}

// A one-pixel black line over (left, top) .. (right - 1, bottom - 1).
void BlackFrame(HDC dc, int left, int top, int right, int bottom) {
  const Selected brush(dc, GetStockObject(NULL_BRUSH));
  const Selected pen(dc, GetStockObject(BLACK_PEN));
  Rectangle(dc, left, top, right, bottom);
}

// Draws a whole buffer into (left, top) .. (left + width - 1, top + height - 1);
// the buffer's first row is the bottom one.
void DrawPicture(HDC dc, const ImageBuffer* picture, int left, int top, int width, int height) {
  // The device rectangle is inclusive: left 10 with width 100 gives right 109.
  const IntRect device{left, top, left + width - 1, top + height - 1};
  DrawImageBuffer(dc, picture, &device, nullptr);
}

// Hands the message to the procedure the pane had before it was replaced, or to default processing
// when none was kept.
LRESULT PassOn(WNDPROC previous, HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  return previous != nullptr ? CallWindowProcA(previous, pane, message, wParam, lParam)
                             : DefWindowProcA(pane, message, wParam, lParam);
}

// Draws the frame, face bands, picture and black border in that order, then the selection outline
// after EndPaint through a DC of its own. The outline is drawn with an XOR pen, so it must be laid
// once over each fresh picture; a second identical draw removes it.
void PaintSourcePane(HWND pane) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(pane, &paint);
  RECT inner{};
  DrawSunkenFrame(dc, pane, &inner);
  const ParameterBlock* block = Block();
  if (block != nullptr) {
    const IntRect& picture = block->sourcePaneImageRect;
    FillBands(dc, inner, picture);
    if (ImageBuffer* image = ImageFromRef(block->sourcePaneImage)) {
      // The pane's picture is kept top row first.
      ScopedRowFlip upright(image);
      DrawPicture(dc, image, picture.left, picture.top, image->width, image->height);
    }
    // The picture rectangle's right and bottom are passed plus one, so the frame's last column and
    // row fall on picture.right and picture.bottom.
    BlackFrame(dc, picture.left, picture.top, picture.right + 1, picture.bottom + 1);
  }
  EndPaint(pane, &paint);
  // The fresh picture holds no outline.
  if (block != nullptr && gDialog.model != nullptr)
    XorSelectionOutline(pane, nullptr, *block, gDialog.model->featherOutline());
}

void PaintResultPane(HWND pane) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(pane, &paint);
  RECT inner{};
  DrawSunkenFrame(dc, pane, &inner);
  const ParameterBlock* block = Block();
  if (block != nullptr) {
    const IntRect& picture = block->resultPaneImageRect;
    FillBands(dc, inner, picture);
    if (const ImageBuffer* work = ImageFromRef(block->resultPaneWork))
      DrawPicture(dc, work, picture.left, picture.top, work->width, work->height);
    BlackFrame(dc, picture.left, picture.top, picture.right, picture.bottom);
  }
  EndPaint(pane, &paint);
}

// Maps the tile's pixel mode to an image buffer format; any other mode, 2 included, gives 0, which
// PaintTilePreview takes as nothing to draw.
int32_t FormatOfPixelMode(int16_t mode) {
  switch (mode) {
    case 1: return kFormatGray8;
    case 3: return kFormatBGR24;
    case 4: return kFormatFour32;
    default: return 0;
  }
}

void PaintTilePreview(HWND pane) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(pane, &paint);
  RECT inner{};
  DrawSunkenFrame(dc, pane, &inner);
  {
    // The whole inside is cleared to the face colour first, so a tile drawn earlier does not stay
    // when the preview is turned off or cannot be drawn.
    const Selected brush(dc, GetFaceBrush());
    const Selected pen(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, inner.left, inner.top, inner.right + 1, inner.bottom + 1);
  }
  const ParameterBlock* block = Block();
  TileImage* tileImage = gDialog.model != nullptr ? gDialog.model->run()->tile.get() : nullptr;
  const int32_t format = tileImage != nullptr ? FormatOfPixelMode(tileImage->pixelMode) : 0;
  // Format is 0 whenever tileImage is null, so the tile's memory is read only for a tile that
  // exists.
  if (block != nullptr && block->showTilePreview && format != 0 && tileImage->memory.kind != kMemoryNone) {
    ScopedPixelLock lock(tileImage);
    // When the pixels cannot be locked, tile stays null and only the cleared inside and the sunken
    // frame show.
    ImageBufferPtr tile(lock ? ImageBufferWrap(format, tileImage->width, tileImage->height, lock.pixels()) : nullptr);
    if (tile != nullptr) {
      const PicturePlace place =
          FitTilePreview(IntRect{inner.left, inner.top, inner.right, inner.bottom}, tile->width, tile->height);
      if (place.width > 0 && place.height > 0) {
        ScopedRowFlip upright(tile.get());
        DrawPicture(dc, tile.get(), place.x, place.y, place.width, place.height);
      }
      BlackFrame(dc, place.x - 1, place.y - 1, place.x + place.width, place.y + place.height);
    }
  }
  EndPaint(pane, &paint);
}

// The saved cursor of the source pane's drag: the one its press replaced.
HCURSOR gSourceSavedCursor = nullptr;

}  // namespace

// Draws a three-pixel border inside the client area: a face-coloured ring, then highlight on the
// right and bottom with shadow on the top and left, then face and text colours the same way. The
// area left inside goes to inner: a client of 0,0,200,100 gives 3,3,197,97.
void DrawSunkenFrame(HDC dc, HWND window, RECT* inner) {
  RECT r{};
  GetClientRect(window, &r);
  const GdiObject<HPEN> face(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE)));
  const GdiObject<HPEN> highlight(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT)));
  const GdiObject<HPEN> shadow(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
  const GdiObject<HPEN> text(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNTEXT)));
  {
    const Selected brush(dc, GetStockObject(NULL_BRUSH));
    const Selected pen(dc, face.get());
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
  }
  InflateRect(&r, -1, -1);
  Line(dc, highlight.get(), {{r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left - 1, r.bottom - 1}});
  // Drawn after the highlight, the shadow takes the shared top-right pixel, and because it ends at
  // r.left and then runs down to r.bottom it covers the corner and the whole left edge.
  Line(dc, shadow.get(), {{r.right - 1, r.top}, {r.left, r.top}, {r.left, r.bottom}});
  InflateRect(&r, -1, -1);
  Line(dc, face.get(), {{r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left - 1, r.bottom - 1}});
  Line(dc, text.get(), {{r.right - 1, r.top}, {r.left, r.top}, {r.left, r.bottom}});
  InflateRect(&r, -1, -1);
  *inner = r;
}

// With no DC given it borrows one for the pane and repeats the call, answering false only when
// none can be had. Everything is drawn with the XOR mix, so the same call on an unchanged block
// and feather outline wipes out what the previous one drew; the previous mix is put back before
// returning.
bool XorSelectionOutline(HWND pane, HDC dc, const ParameterBlock& block, const FeatherOutline& feather) {
  if (dc == nullptr) {
    const WindowDc own(pane);
    return own.get() != nullptr && XorSelectionOutline(pane, own.get(), block, feather);
  }
  const int previousMode = SetROP2(dc, R2_XORPEN);
  const Selected pen(dc, GetStockObject(WHITE_PEN));
  // The count is held to 0..kOutlineMaxVertices, so a bad count in the block cannot run past the
  // fixed points array.
  const int32_t count = std::clamp(block.selectionVertexCount, 0, kOutlineMaxVertices);
  POINT points[kOutlineMaxVertices];
  for (int32_t i = 0; i < count; ++i) points[i] = POINT{block.selectionVertices[i].x, block.selectionVertices[i].y};
  if (count > 0) {
    const Selected hollow(dc, GetStockObject(NULL_BRUSH));
    Polygon(dc, points, count);
  }
  {
    const Selected white(dc, GetStockObject(WHITE_BRUSH));
    // The handle list ends at its first -1 or after kOutlineMaxVertices entries; an index outside
    // the clamped vertex count is skipped. Each handle is a white square covering v - half to v +
    // half - 1 on each axis.
    for (int32_t i = 0; i < kOutlineMaxVertices && block.selectionHandles[i] != -1; ++i) {
      const int32_t index = block.selectionHandles[i];
      if (index < 0 || index >= count) continue;
      const IntPoint v = block.selectionVertices[index];
      const int32_t half = gDialog.layout.handleHalfSize;
      Rectangle(dc, v.x - half, v.y - half, v.x + half, v.y + half);
    }
  }
  // The feather outline is drawn only when shown, when featherPixels is non-zero and the grown
  // outline has points; it is cut to feather.clip and its edge framed one pixel wide. If either
  // region cannot be made or combined, it is left out.
  if (block.showFeatherOutline && block.featherPixels != 0 && feather.count > 0) {
    POINT grown[kOutlineMaxVertices];
    for (int32_t i = 0; i < feather.count; ++i) grown[i] = POINT{feather.points[i].x, feather.points[i].y};
    const GdiObject<HRGN> region(CreatePolygonRgn(grown, feather.count, ALTERNATE));
    const GdiObject<HRGN> clip(CreateRectRgn(feather.clip.left, feather.clip.top, feather.clip.right, feather.clip.bottom));
    if (region.get() != nullptr && clip.get() != nullptr &&
        CombineRgn(region.get(), region.get(), clip.get(), RGN_AND) != ERROR)
      FrameRgn(dc, region.get(), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), 1, 1);
  }
  SetROP2(dc, previousMode);
  return true;
}

// WM_MOUSEACTIVATE and WM_NCHITTEST are answered before the model is checked. Default hit testing
// reports a client hit, so the pane itself gets the mouse messages whatever the replaced procedure
// would answer, and clicks do not activate the window.
LRESULT CALLBACK SourcePaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  MainDialogModel* model = gDialog.model;
  switch (message) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCHITTEST: return DefWindowProcA(pane, message, wParam, lParam);
    default: break;
  }
  if (model != nullptr) {
    switch (message) {
      case WM_INITDIALOG: {
        RECT client{};
        GetClientRect(pane, &client);
        gSourceSavedCursor = nullptr;
        // A failed open only marks the dialog as failed; the message still goes on to the replaced
        // procedure.
        if (!model->OpenSourcePane(client.right, client.bottom)) gDialog.failed = true;
        break;
      }
      case UM_SOURCE_CHANGED: model->SourceChanged(); break;
      case UM_SYMMETRY_CHANGED: model->RebuildSelection(); break;
      case UM_TOGGLE_OUTLINE:
        if (const ParameterBlock* block = Block()) XorSelectionOutline(pane, nullptr, *block, model->featherOutline());
        break;
      // Asks the dialog manager to deliver the arrow keys here instead of moving the focus to
      // another control.
      case WM_GETDLGCODE: return DLGC_WANTARROWS;
      case WM_KEYDOWN: {
        // Keys that are not arrows give a zero step and go on to the replaced procedure.
        const IntPoint step = ArrowStep(wParam);
        if (step.x != 0 || step.y != 0) {
          model->NudgeSelection(step);
          return 0;
        }
        break;
      }
      // A quick second press is a double click to the static class: it still starts a drag.
      case WM_LBUTTONDBLCLK:
      case WM_LBUTTONDOWN: {
        // The pane takes the focus, so that the arrow keys move the selection.
        SetFocus(pane);
        HCURSOR cursor = nullptr;
        switch (model->SourcePress(PointOf(lParam))) {
          case PaneCursor::kMove: cursor = gDialog.hoverCursor; break;
          case PaneCursor::kSizeHorizontal: cursor = LoadCursor(nullptr, IDC_SIZEWE); break;
          case PaneCursor::kSizeDiagonal: cursor = LoadCursor(nullptr, IDC_SIZENWSE); break;
          case PaneCursor::kUnchanged: break;
        }
        if (cursor != nullptr) gSourceSavedCursor = SetCursor(cursor);
        // Capture is taken on every press, even when the cursor stays, so moves and the release
        // outside the pane still arrive here.
        SetCapture(pane);
        break;
      }
      case WM_MOUSEMOVE:
        // The Ctrl key's state is read at each move, so pressing or letting it go mid-drag takes
        // effect at once.
        if (GetCapture() == pane) model->SourceMove(PointOf(lParam), GetAsyncKeyState(VK_CONTROL) < 0);
        break;
      case WM_LBUTTONUP:
        // A release only ends a drag this pane captured; one after a press elsewhere is ignored.
        if (GetCapture() == pane) {
          ReleaseCapture();
          if (gSourceSavedCursor != nullptr) SetCursor(gSourceSavedCursor);
          model->SourceRelease();
        }
        break;
      case WM_PAINT: PaintSourcePane(pane); break;
      default: break;
    }
  }
  // Every message that reaches here, handled above or not, goes on to the replaced procedure.
  return PassOn(gDialog.sourcePaneProc, pane, message, wParam, lParam);
}

// Unlike the source pane, messages handled here return without reaching the replaced procedure,
// except painting, an unclaimed WM_SETCURSOR and WM_DESTROY.
LRESULT CALLBACK ResultPaneProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  MainDialogModel* model = gDialog.model;
  switch (message) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCHITTEST: return DefWindowProcA(pane, message, wParam, lParam);
    default: break;
  }
  if (model == nullptr) return PassOn(gDialog.resultPaneProc, pane, message, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG: {
      RECT client{};
      GetClientRect(pane, &client);
      if (!model->OpenResultPane(client.right, client.bottom)) gDialog.failed = true;
      // Invalidating and then updating paints the pane at once instead of when the message queue
      // empties.
      InvalidateRect(pane, nullptr, FALSE);
      UpdateWindow(pane);
      return 0;
    }
    case UM_PANE_REFRESH:
      InvalidateRect(pane, nullptr, FALSE);
      UpdateWindow(pane);
      return 0;
    case WM_PAINT: PaintResultPane(pane); break;
    case WM_SETCURSOR:
      // Over the picture the hover cursor shows without a flicker back to the arrow.
      if (!model->patternDragging() && gDialog.hoverCursor != nullptr) {
        POINT at{};
        GetCursorPos(&at);
        // WM_SETCURSOR carries no coordinates, so the position is read and made client-relative.
        // Returning TRUE below stops default processing from setting the class cursor.
        ScreenToClient(pane, &at);
        if (model->OverResultPicture(IntPoint{at.x, at.y})) {
          SetCursor(gDialog.hoverCursor);
          return TRUE;
        }
      }
      break;
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN:
      // Only a press that starts a pattern drag changes the cursor and takes capture; every press
      // is consumed.
      if (model->PatternPress(PointOf(lParam))) {
        SetCursor(gDialog.dragCursor);
        SetCapture(pane);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (model->patternDragging()) {
        model->PatternMove(PointOf(lParam));
      } else if (model->OverResultPicture(PointOf(lParam)) && GetCursor() != gDialog.hoverCursor) {
        SetCursor(gDialog.hoverCursor);
      }
      return 0;
    case WM_LBUTTONUP:
      // Runs on every release, whether a drag started or not: the arrow cursor comes back and the
      // model is told.
      if (GetCapture() == pane) ReleaseCapture();
      SetCursor(LoadCursor(nullptr, IDC_ARROW));
      model->PatternRelease();
      return 0;
    case WM_DESTROY:
      // A capture still held when the pane goes away is released.
      if (GetCapture() == pane) ReleaseCapture();
      break;
    default: break;
  }
  return PassOn(gDialog.resultPaneProc, pane, message, wParam, lParam);
}

LRESULT CALLBACK TilePreviewProc(HWND pane, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCHITTEST: return DefWindowProcA(pane, message, wParam, lParam);
    // Only invalidates, so the preview repaints when the queue empties, and the message still goes
    // on to the replaced procedure.
    case UM_PANE_REFRESH: InvalidateRect(pane, nullptr, FALSE); break;
    case WM_PAINT: PaintTilePreview(pane); break;
    default: break;
  }
  return PassOn(gDialog.tilePreviewProc, pane, message, wParam, lParam);
}

}  // namespace quiltora
