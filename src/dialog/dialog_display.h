// The display the linked dialog opens on, asked before it opens so that the
// run reads its reduced image at the size the dialog's panes will show.
#pragma once

#include <cstdint>

#include "abi/plugin_api.h"

namespace quiltora {

// The dpi of the monitor that holds the record's host window (per monitor
// where the system can say, else the system's); 96 where there is no window.
// Defined by the dialog library the build links, like LinkedMainDialog.
int32_t LinkedDialogDpi(const plugin::FilterRecord* record);

}  // namespace quiltora
