// The dialog where there is no window to show it in: it accepts the settings
// the record holds, as OK would without any change.
#include "dialog/dialog_display.h"
#include "host/main_dialog.h"

namespace quiltora {

int16_t LinkedMainDialog(plugin::FilterRecord*) { return 0; }

int32_t LinkedDialogDpi(const plugin::FilterRecord*) { return 96; }

}  // namespace quiltora
