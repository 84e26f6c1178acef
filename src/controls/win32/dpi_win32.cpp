/*
 * Looks up the per-monitor display-scale functions of user32 and shcore on first use and keeps
 * them in one function-local table for the life of the process. Every function here reads that
 * table and falls back to the screen's LOGPIXELSX, or kBaseDpi, when an entry is null or gives no
 * usable answer. PerMonitorDpiScope changes the calling thread's awareness context in its
 * constructor and puts it back in its destructor. LoadCursorForDpi keeps every sized cursor it
 * loads in a process-wide list, and TakeOverDpiChanges switches off the dialog manager's rescaling
 * for a dialog and its direct children.
 */
#include "controls/win32/dpi_win32.h"

#include <vector>

#include "controls/ui_scale.h"

namespace quiltora {
namespace {

// Awareness contexts are handles with fixed values.
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
const HANDLE kPerMonitorAware = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));
constexpr int kEffectiveDpi = 0;              // MDT_EFFECTIVE_DPI
constexpr int kDisableDialogScaling = 0x0001;  // DDC_DISABLE_ALL
constexpr int kDisableControlScaling = 0x0003;  // DCDC_DISABLE_FONTUPDATE | DCDC_DISABLE_RELAYOUT

using SetThreadContextFn = HANDLE(WINAPI*)(HANDLE);
using DpiForWindowFn = UINT(WINAPI*)(HWND);
using DpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using DialogBehaviourFn = BOOL(WINAPI*)(HWND, int, int);
using ControlBehaviourFn = BOOL(WINAPI*)(HWND, int, int);
using MetricsForDpiFn = int(WINAPI*)(int, UINT);

// Each pointer stays null where the running system lacks the export, and every caller tests it
// before calling.
struct DpiFunctions {
  SetThreadContextFn setThreadContext = nullptr;
  DpiForWindowFn dpiForWindow = nullptr;
  DpiForMonitorFn dpiForMonitor = nullptr;
  DialogBehaviourFn dialogBehaviour = nullptr;
  ControlBehaviourFn controlBehaviour = nullptr;
  MetricsForDpiFn metricsForDpi = nullptr;
};

template <typename Function>
Function Find(HMODULE module, const char* name) {
  // A null module gives a null pointer without calling GetProcAddress, so a shcore.dll that fails
  // to load leaves only dpiForMonitor null.
  return module != nullptr ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                           : nullptr;
}

const DpiFunctions& Functions() {
  // The lambda runs once, on the first call, under the language's guarantee for function-local
  // statics; every later call sees the same table.
  static const DpiFunctions functions = [] {
    DpiFunctions f;
    // user32 is already mapped, because this module calls its functions directly, so a handle
    // without a new load is enough.
    HMODULE user = GetModuleHandleA("user32.dll");
    f.setThreadContext = Find<SetThreadContextFn>(user, "SetThreadDpiAwarenessContext");
    f.dpiForWindow = Find<DpiForWindowFn>(user, "GetDpiForWindow");
    f.dialogBehaviour = Find<DialogBehaviourFn>(user, "SetDialogDpiChangeBehavior");
    f.controlBehaviour = Find<ControlBehaviourFn>(user, "SetDialogControlDpiChangeBehavior");
    f.metricsForDpi = Find<MetricsForDpiFn>(user, "GetSystemMetricsForDpi");
    // Kept loaded for the life of the process, as the system's own DLLs are.
    HMODULE shcore = LoadLibraryA("shcore.dll");
    f.dpiForMonitor = Find<DpiForMonitorFn>(shcore, "GetDpiForMonitor");
    return f;
  }();
  return functions;
}

}  // namespace

PerMonitorDpiScope::PerMonitorDpiScope() {
  const DpiFunctions& f = Functions();
  if (f.setThreadContext == nullptr) return;
  previous_ = f.setThreadContext(kPerMonitorAwareV2);
  // A null return means the V2 context was refused; the older per-monitor context is tried next.
  // If both fail, previous_ stays null and the destructor leaves the thread alone.
  if (previous_ == nullptr) previous_ = f.setThreadContext(kPerMonitorAware);
}

PerMonitorDpiScope::~PerMonitorDpiScope() {
  if (previous_ != nullptr) Functions().setThreadContext(previous_);
}

int32_t SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  // A missing screen DC or a zero answer both give kBaseDpi.
  return dpi > 0 ? dpi : kBaseDpi;
}

int32_t WindowDpi(HWND window) {
  const DpiFunctions& f = Functions();
  // A zero answer, from a missing function or a null window, falls back to the system dpi.
  const UINT dpi = f.dpiForWindow != nullptr && window != nullptr ? f.dpiForWindow(window) : 0;
  return dpi > 0 ? int32_t(dpi) : SystemDpi();
}

int32_t MonitorDpi(HWND window) {
  const DpiFunctions& f = Functions();
  if (f.dpiForMonitor != nullptr) {
    HMONITOR monitor = window != nullptr ? MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST)
                                         : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    UINT x = 0, y = 0;
    // Only the horizontal dpi is used. A failed call, a zero value or no monitor falls through to
    // the system dpi.
    if (monitor != nullptr && SUCCEEDED(f.dpiForMonitor(monitor, kEffectiveDpi, &x, &y)) && x > 0) return int32_t(x);
  }
  return SystemDpi();
}

HCURSOR LoadCursorForDpi(HINSTANCE instance, int id, int32_t dpi) {
  const DpiFunctions& f = Functions();
  const int size = f.metricsForDpi != nullptr ? f.metricsForDpi(SM_CXCURSOR, UINT(dpi)) : 0;
  // Without a size for the dpi, the cursor is loaded at the system's own size and is not added to
  // the list.
  if (size <= 0) return LoadCursorA(instance, MAKEINTRESOURCEA(id));
  struct Loaded {
    HINSTANCE instance;
    int id, size;
    HCURSOR cursor;
  };
  // Keyed by instance, id and pixel size, so two dpis whose cursor metric is the same size share
  // one entry. Entries are never freed, so a returned handle stays usable for the life of the
  // process.
  static std::vector<Loaded> loaded;
  for (const Loaded& l : loaded)
    if (l.instance == instance && l.id == id && l.size == size) return l.cursor;
  HANDLE cursor = LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_CURSOR, size, size, 0);
  // A failed load is not recorded, so the next call tries again.
  if (cursor == nullptr) return nullptr;
  loaded.push_back(Loaded{instance, id, size, static_cast<HCURSOR>(cursor)});
  return static_cast<HCURSOR>(cursor);
}

void TakeOverDpiChanges(HWND dialog) {
  const DpiFunctions& f = Functions();
  if (f.dialogBehaviour != nullptr) f.dialogBehaviour(dialog, kDisableDialogScaling, kDisableDialogScaling);
  // The loop condition also tests controlBehaviour, so nothing is walked without it. Only direct
  // children are reached, because GW_HWNDNEXT moves across siblings only.
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr && f.controlBehaviour != nullptr;
       child = GetWindow(child, GW_HWNDNEXT))
    f.controlBehaviour(child, kDisableControlScaling, kDisableControlScaling);
}

}  // namespace quiltora
