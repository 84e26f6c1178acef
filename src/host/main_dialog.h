// The dialog step of a run with showDialog set. The module runs the dialog
// its build links (the Win32 main dialog in the Windows module; elsewhere, and
// in the tests, a headless one that answers OK without a change), unless a
// runner has been installed in its place.
#pragma once

#include <cstdint>
#include <functional>

#include "abi/parameter_block.h"
#include "abi/plugin_api.h"
#include "render/run_objects.h"

namespace quiltora {

// What the run hands its dialog: the host's record, the settings record in
// it, and the run's objects with the tile and work images made. The dialog
// fills them while it is open; the run releases them after it.
struct DialogRun {
  plugin::FilterRecord* record = nullptr;
  ParameterBlock* block = nullptr;
  RunObjects* objects = nullptr;
};

// Shows the dialog for the run and waits for the user: 0 when it ended
// with OK (the settings record then holds what the user chose); 1 when the
// user cancelled, or was told by a message the dialog showed why it could not
// go on; a negative code (-108 for memory) for any other failure, which the
// host reports. Never 1 without the user knowing.
using MainDialogRunner = std::function<int16_t(const DialogRun& run)>;

// The installed runner, else the linked dialog.
int16_t RunMainDialog(const DialogRun& run);

// Installs runner in place of the linked dialog; an empty runner puts the
// linked dialog back. Returns the runner it replaces. For programs that link
// the module's code and answer the dialog themselves (tests).
MainDialogRunner SetMainDialogRunner(MainDialogRunner runner);

// The dialog this build links. Defined by exactly one dialog library: the
// module and the test program choose it at link time.
int16_t LinkedMainDialog(const DialogRun& run);

// The long side of the reduced image the linked dialog's panes show on the
// display it will open on, so that the run reads its preview at that size
// before the dialog opens. Defined by the linked dialog too.
int32_t LinkedDialogPreviewSide(const plugin::FilterRecord* record);

}  // namespace quiltora
