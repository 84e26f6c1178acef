// The display scale the dialogs and controls are drawn at. The per-monitor functions are
// looked up when first needed, so that the module loads on systems without
// them; there the system dpi stands in.
#pragma once

#include <windows.h>

#include <cstdint>

namespace quiltora {

// While it lives, windows the thread makes are per-monitor aware whatever the
// host's own mode; the thread's mode is put back after.
class PerMonitorDpiScope {
 public:
  PerMonitorDpiScope();
  ~PerMonitorDpiScope();
  PerMonitorDpiScope(const PerMonitorDpiScope&) = delete;
  PerMonitorDpiScope& operator=(const PerMonitorDpiScope&) = delete;

 private:
  HANDLE previous_ = nullptr;  // the thread's context before, when it was changed
};

// The dpi the window is drawn at: its own where the system keeps one per
// window, else the system's.
int32_t WindowDpi(HWND window);
// The dpi of the monitor that holds most of the window (the primary one
// without a window), else the system's.
int32_t MonitorDpi(HWND window);
// The system dpi (LOGPIXELSX of the screen).
int32_t SystemDpi();

// The module's cursor resource at the size the system asks for at that dpi
// (the cursor size metric for the dpi where the system can say; else the
// size it loads by itself). Kept for the life of the process: at most one
// per cursor and size. Null when the resource is missing.
HCURSOR LoadCursorForDpi(HINSTANCE instance, int id, int32_t dpi);

// Stops the dialog manager from rescaling the dialog and its controls when
// its dpi changes: the dialog lays itself out again from WM_DPICHANGED.
void TakeOverDpiChanges(HWND dialog);

}  // namespace quiltora
