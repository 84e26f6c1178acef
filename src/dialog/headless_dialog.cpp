// The dialog where there is no window to show it in: it accepts the settings
// the record holds, as OK would without any change.
#include "dialog/main_layout.h"
#include "host/main_dialog.h"

namespace quiltora {

int16_t LinkedMainDialog(const DialogRun&) { return 0; }

int32_t LinkedDialogPreviewSide(const plugin::FilterRecord*) { return LayOutMainDialog(96).previewLongSide; }

}  // namespace quiltora
