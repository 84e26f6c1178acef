/*
 * Makes an existing window into a spin button by subclassing it. MakeSpinButton stores a SpinState
 * in a window property and installs SpinProc, and SpinProc undoes both in WM_NCDESTROY.
 * LayoutSpinButton splits the client area into an upper and a lower arrow button and a strip.
 * Holding an arrow steps on a timer whose delay shortens after the first repeat, and dragging in
 * the strip turns vertical movement into steps. Each step reaches the parent as WM_VSCROLL
 * carrying SB_LINEUP or SB_LINEDOWN with a count of extra steps, and a release sends SB_ENDSCROLL.
 */
#include "controls/win32/spin_button.h"

#include <cstdlib>
#include <new>

#include "controls/button_model.h"
#include "controls/win32/button_kit.h"
#include "controls/win32/control_timers.h"
#include "controls/win32/controls_library.h"
#include "controls/win32/dpi_win32.h"
#include "resources/resource_ids.h"

namespace quiltora {
namespace {

constexpr char kSpinProperty[] = "QuiltoraSpinButton";
// kUpper and kLower equal SB_LINEUP (0) and SB_LINEDOWN (1), so Tick passes the held part straight
// on as the scroll code.
enum SpinPart { kNoPart = -1, kUpper = 0, kLower = 1, kStrip = 2 };

struct SpinState {
  WNDPROC previous = nullptr;
  bool standalone = false;
  int pressed = kNoPart;
  bool overPressed = false;  // the pointer is over the held button
  int lastY = 0;             // the pointer in the strip at the last step
  UINT delay = 0;            // 0 before the first step, then 500, then 100
};

// Null for a window that was never made a spin button; SpinProc then falls back to the default
// handling.
SpinState* StateOf(HWND window) { return static_cast<SpinState*>(GetPropA(window, kSpinProperty)); }

SpinParts PartsOf(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return LayoutSpinButton(IntRect{client.left, client.top, client.right, client.bottom});
}

RECT ToRect(const IntRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

bool Contains(const IntRect& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

HCURSOR DragCursor() {
  HCURSOR cursor = LoadCursorForDpi(ControlsInstance(), IDCUR_SPIN_DRAG, ControlsDpi());
  // The system's vertical-size cursor is used when the module's cursor cannot be loaded.
  return cursor != nullptr ? cursor : LoadCursor(nullptr, IDC_SIZENS);
}

void Notify(HWND window, int code, int extraSteps) {
  // The high word counts steps beyond the first: a drag worth three steps sends 2.
  SendMessageA(GetParent(window), WM_VSCROLL, MAKEWPARAM(code, extraSteps), reinterpret_cast<LPARAM>(window));
}

void Paint(HWND window, HDC dc, const SpinState& state) {
  SpinParts parts = PartsOf(window);
  RECT strip = ToRect(parts.strip);
  int upper = GlyphFlags(kGlyphUp), lower = GlyphFlags(kGlyphDown);
  if (IsWindowEnabled(window)) {
    FillRect(dc, &strip, GetFrameBrush());
    // The frame brush fills the whole strip, then the shadow brush fills it one pixel in, leaving
    // a one-pixel frame.
    InflateRect(&strip, -1, -1);
    FillRect(dc, &strip, GetShadowBrush());
    bool stripHeld = state.pressed == kStrip;
    // While the strip is held, both arrows are drawn pressed; an arrow alone is drawn pressed only
    // while the pointer is over it.
    if (stripHeld || (state.pressed == kUpper && state.overPressed)) upper |= kButtonPressedDisabled;
    if (stripHeld || (state.pressed == kLower && state.overPressed)) lower |= kButtonPressedDisabled;
  } else {
    FillRect(dc, &strip, GetShadowBrush());
    upper |= kButtonDisabled;
    lower |= kButtonDisabled;
  }
  DrawButtonWithGlyph(dc, ToRect(parts.upper), upper);
  DrawButtonWithGlyph(dc, ToRect(parts.lower), lower);
}

void Redraw(HWND window) {
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

// One repeat step of a held arrow button.
void Tick(HWND window, SpinState* state) {
  POINT pointer{};
  // The pointer is read from the system, because timer messages carry no position.
  GetCursorPos(&pointer);
  ScreenToClient(window, &pointer);
  SpinParts parts = PartsOf(window);
  bool over = Contains(state->pressed == kUpper ? parts.upper : parts.lower, pointer);
  if (over != state->overPressed) {
    state->overPressed = over;
    Redraw(window);
  }
  // No step is sent while the pointer is off the held button, but the timer keeps running, so
  // stepping resumes when the pointer returns.
  if (over) Notify(window, state->pressed, 0);
  UINT next = static_cast<UINT>(NextSpinDelay(static_cast<int32_t>(state->delay)));
  // The timer is restarted only when the delay changes: the first tick moves it from 0 to 500 and
  // starts the timer, the second moves it to 100, and after that it stays.
  if (next != state->delay) {
    state->delay = next;
    StartControlTimer(window, kSpinRepeatTimer, next);
  }
}

void Press(HWND window, SpinState* state, POINT p) {
  SpinParts parts = PartsOf(window);
  int part = Contains(parts.upper, p)   ? kUpper
             : Contains(parts.lower, p) ? kLower
             : Contains(parts.strip, p) ? kStrip
                                        : kNoPart;
  if (part == kNoPart) return;
  state->pressed = part;
  SetCapture(window);
  if (part == kStrip) {
    // A strip press only records its position; steps come from the drag that follows.
    state->lastY = p.y;
    Redraw(window);
    return;
  }
  state->overPressed = false;
  state->delay = 0;
  // An arrow press steps once at once, and that first Tick also starts the repeat timer.
  Tick(window, state);
}

void DragInStrip(HWND window, SpinState* state, POINT p) {
  SetCursor(DragCursor());
  SpinParts parts = PartsOf(window);
  // lastY moves only when at least one step results, so small movements add up until they are
  // worth a step.
  int steps = SpinDragSteps(state->lastY, p.y, parts.strip.bottom - parts.strip.top);
  if (steps == 0) return;
  state->lastY = p.y;
  Notify(window, steps > 0 ? SB_LINEUP : SB_LINEDOWN, std::abs(steps) - 1);
  // A standalone button ends each drag step with SB_ENDSCROLL; one inside a number box gets
  // SB_ENDSCROLL only on release.
  if (state->standalone) Notify(window, SB_ENDSCROLL, 0);
}

void Release(HWND window, SpinState* state) {
  if (state->pressed == kNoPart) return;
  bool strip = state->pressed == kStrip;
  // pressed is cleared before ReleaseCapture, so the WM_CAPTURECHANGED it causes finds nothing
  // pressed and returns early.
  state->pressed = kNoPart;
  state->overPressed = false;
  StopControlTimer(window, kSpinRepeatTimer);
  state->delay = 0;
  if (GetCapture() == window) ReleaseCapture();
  Notify(window, SB_ENDSCROLL, 0);
  if (strip) Notify(window, SB_ENDSCROLL, 0);
  Redraw(window);
}

LRESULT CALLBACK SpinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SpinState* state = StateOf(window);
  if (state == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      Paint(window, dc, *state);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    // Every point of the window hit-tests as client area, so all mouse messages arrive as client
    // messages.
    case WM_NCHITTEST: return HTCLIENT;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: Press(window, state, p); return 0;
    case WM_TIMER:
      if (wParam != kSpinRepeatTimer) break;
      if (state->pressed == kUpper || state->pressed == kLower) Tick(window, state);
      return 0;
    case WM_MOUSEMOVE:
      if (state->pressed == kStrip) {
        DragInStrip(window, state, p);
      } else if (state->pressed == kNoPart) {
        SetCursor(Contains(PartsOf(window).strip, p) ? DragCursor() : LoadCursor(nullptr, IDC_ARROW));
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CANCELMODE: Release(window, state); return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != window) Release(window, state);
      return 0;
    case WM_ENABLE: InvalidateRect(window, nullptr, FALSE); return 0;
    // The system does not set the class cursor; WM_MOUSEMOVE sets the cursor instead.
    case WM_SETCURSOR: return 1;
    case WM_NCDESTROY: {
      WNDPROC previous = state->previous;
      // The original procedure is put back and the property removed before the state is freed, and
      // the original procedure then does its own WM_NCDESTROY work.
      SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
      RemovePropA(window, kSpinProperty);
      delete state;
      return CallWindowProcA(previous, window, message, wParam, lParam);
    }
    default: break;
  }
  return CallWindowProcA(state->previous, window, message, wParam, lParam);
}

}  // namespace

bool MakeSpinButton(HWND window, bool grow, bool standalone) {
  // A window already made a spin button is refused, so a second call does not stack another
  // subclass on it.
  if (window == nullptr || StateOf(window) != nullptr) return false;
  auto* state = new (std::nothrow) SpinState;
  if (state == nullptr) return false;
  state->standalone = standalone;
  // The property is set before the procedure is swapped, so SpinProc finds its state from the
  // first message it gets.
  if (!SetPropA(window, kSpinProperty, state)) {
    delete state;
    return false;
  }
  state->previous =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SpinProc)));
  if (grow) {
    RECT r{};
    GetWindowRect(window, &r);
    // Converts both corners from screen coordinates to the parent's client coordinates.
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    // Grows the window by one pixel above and one below.
    SetWindowPos(window, nullptr, r.left, r.top - 1, r.right - r.left, r.bottom - r.top + 2,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(window, nullptr, TRUE);
  return true;
}

}  // namespace quiltora
