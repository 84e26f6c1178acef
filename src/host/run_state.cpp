/*
 * Holds the run's module-wide state with its starting values, and joins the host's progress and
 * abort routines to the progress sink the tile build reports through. The sink keeps no counts of
 * its own: it reads and writes gProgressDone and gProgressTotal, which the row writer goes on
 * using after the build.
 */
#include "host/run_state.h"

#include <new>

namespace quiltora {

plugin::FilterRecord* gFilterRecord = nullptr;
int16_t gRunState = 0;
int16_t gResult = 0;
int16_t gSourceKind = 2;
// Never destroyed: at unload its blocks may belong to a host that has gone.
alignas(RunObjects) unsigned char gRunStorage[sizeof(RunObjects)];
RunObjects& gRun = *new (gRunStorage) RunObjects;
int32_t gSymmetryNumber = 8;
int32_t gFeather = 0;
Rect16 gSourceRect{};
Rect16 gFullSourceRect{};
int32_t gPreviewWidth = 0, gPreviewHeight = 0, gPreviewRow = 0;
int32_t gProgressDone = 0, gProgressTotal = 0;
uint8_t gStopped = 0;

namespace {

class HostProgress final : public ProgressSink {
 public:
  void Begin(int32_t total) override {
    gProgressDone = 0;
    gProgressTotal = total;
  }
  // True tells the builder to stop; the step is reported and counted before the abort test, so a
  // stopped build still counts its last step.
  bool Step() override {
    ReportProgress(gProgressDone, gProgressTotal);
    ++gProgressDone;
    if (CheckAbort() == 0) return false;
    gStopped = 1;
    gResult = plugin::kStopped;
    return true;
  }
};

}  // namespace

int32_t ReportProgress(int32_t done, int32_t total) {
  if (gFilterRecord == nullptr || gFilterRecord->progressProc == nullptr) return 1;
  gFilterRecord->progressProc(done, total);
  return 0;
}

int16_t CheckAbort() {
  if (gFilterRecord == nullptr || gFilterRecord->abortProc == nullptr) return 0;
  return static_cast<int16_t>(gFilterRecord->abortProc());
}

ProgressSink& RunProgress() {
  // A function-local static made on first use and shared by every run.
  static HostProgress progress;
  return progress;
}

}  // namespace quiltora
