// Tooltips over the dialogs' controls. The text is asked for each time a tip
// shows, so it always names the current value.
#include <windows.h>
#include <commctrl.h>  // needs windows.h first

#include <algorithm>
#include <cstring>

#include "controls/ui_scale.h"
#include "controls/win32/dpi_win32.h"
#include "dialog/win32/dialog_win32.h"

namespace quiltora {

void AddControlTips(HWND dialog) {
  HWND tips = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                              0, 0, dialog, nullptr, DialogInstance(), nullptr);
  if (tips == nullptr) return;
  SendMessageA(tips, TTM_SETMAXTIPWIDTH, 0, ScalePixels(400, WindowDpi(dialog)));
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(child) == 0) continue;
    TTTOOLINFOA tool{};
    // The size older common controls know; the newer fields are not used.
    tool.cbSize = TTTOOLINFOA_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = dialog;
    tool.uId = reinterpret_cast<UINT_PTR>(child);
    tool.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

bool AnswerControlTip(LPARAM notification, const std::function<std::string(int controlId)>& tip) {
  auto* header = reinterpret_cast<NMHDR*>(notification);
  if (header == nullptr || header->code != TTN_GETDISPINFOA) return false;
  auto* info = reinterpret_cast<NMTTDISPINFOA*>(notification);
  const int id = (info->uFlags & TTF_IDISHWND) != 0 ? GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom))
                                                     : int(header->idFrom);
  const std::string text = tip(id);
  const size_t length = std::min(text.size(), sizeof info->szText - 1);
  std::memcpy(info->szText, text.data(), length);
  info->szText[length] = '\0';
  info->lpszText = info->szText;
  info->hinst = nullptr;
  return true;
}

}  // namespace quiltora
