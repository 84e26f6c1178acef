#include "platform/allocation_faults.h"

#include "platform/platform.h"

namespace platform {
namespace {

// The allocation FailSystemAllocation makes fail, and the count since it was called.
int32_t gFailingAllocation = 0;
int32_t gAllocations = 0;

}  // namespace

bool NextSystemAllocationFails() { return ++gAllocations == gFailingAllocation; }

int32_t FailSystemAllocation(int32_t n) {
  const int32_t made = gAllocations;
  gAllocations = 0;
  gFailingAllocation = n;
  return made;
}

}  // namespace platform
