/*
 * Picks the dialog a run shows: the runner installed through SetMainDialogRunner when it is
 * non-empty, otherwise LinkedMainDialog; installing swaps in the new runner and returns the old
 * one.
 */
#include "host/main_dialog.h"

#include <utility>

namespace quiltora {
namespace {

MainDialogRunner& InstalledRunner() {
  static MainDialogRunner runner;
  return runner;
}

}  // namespace

int16_t RunMainDialog(const DialogRun& run) {
  const MainDialogRunner& runner = InstalledRunner();
  return runner ? runner(run) : LinkedMainDialog(run);
}

MainDialogRunner SetMainDialogRunner(MainDialogRunner runner) {
  std::swap(InstalledRunner(), runner);
  return runner;
}

}  // namespace quiltora
