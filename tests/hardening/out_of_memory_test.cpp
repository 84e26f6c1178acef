// The module's own memory running out, each allocation failing in turn,
// through its entry point in a host that lends it no memory: every run ends
// with 0 or -108, shows no box, and leaves the host's picture untouched or
// fully written; the next run succeeds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "filterhost.h"
#include "hardening/hardening_support.h"
#include "host/dispatch.h"
#include "platform/platform.h"

namespace {

using filterhost::Host;
using filterhost::Image;

struct Case {
  int32_t symmetry;
  int32_t feather;
  bool withDialog;
};

// One run with the n-th system allocation failing (0: none); the number of
// system allocations it asked for comes back in *made.
filterhost::RunReport RunFailing(Host& host, const Case& c, int32_t n, int32_t* made) {
  host.faults().withholdBufferSuite = true;
  host.faults().withholdHandleSuite = true;
  hardening::RunSettings settings;
  settings.symmetry = c.symmetry;
  settings.feather = c.feather;
  host.RestoreParameterBytes(hardening::RepeatRunBlock(host, settings));
  platform::FailSystemAllocation(n);
  const filterhost::RunReport report = host.Run(c.withDialog);
  *made = platform::FailSystemAllocation(0);
  return report;
}

TEST(OutOfMemory, EachSystemAllocationFailingInTurnEndsTheRunWithoutHarm) {
  const Case cases[] = {{8, 30, false}, {13, 30, false}, {9, 0, true}, {1, 40, true}};
  filterhost::Module module;
  module.Attach(quiltora::EntryPoint);
  const Image original = hardening::ProbeImage(83, 61, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE("symmetry " + std::to_string(c.symmetry) + ", feather " + std::to_string(c.feather) +
                 (c.withDialog ? ", with the dialog" : ""));
    Host clean(module);
    clean.SetImage(original);
    int32_t allocations = 0;
    ASSERT_EQ(RunFailing(clean, c, 0, &allocations).result, 0);
    ASSERT_GT(allocations, 0) << "the run used no memory of its own";
    for (int32_t n = 1; n <= allocations; ++n) {
      SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations));
      Host host(module);
      host.SetImage(original);
      host.ClearMessages();
      int32_t made = 0;
      const filterhost::RunReport report = RunFailing(host, c, n, &made);
      EXPECT_TRUE(report.result == 0 || report.result == plugin::kMemFullErr) << report.result;
      for (const std::string& line : hardening::CheckRunEnd(host, report)) ADD_FAILURE() << line;
      const bool untouched = host.image().pixels == original.pixels;
      const bool finished = host.image().pixels == clean.image().pixels;
      EXPECT_TRUE(untouched || finished) << "the picture is half written";
      if (report.result == 0) {
        EXPECT_TRUE(finished) << "success with a picture that is not the finished one";
      }
      for (const filterhost::Message& message : host.messages())
        ADD_FAILURE() << "a box was shown: " << message.caption << ": " << message.text;
      const filterhost::RunReport again = RunFailing(host, c, 0, &made);
      EXPECT_EQ(again.result, 0) << "the next run";
    }
  }
}

}  // namespace
