// The count behind FailSystemAllocation, which both systems' SystemAlloc ask.
#pragma once

namespace platform {

// Counts one system allocation; true when it is the one FailSystemAllocation
// chose to fail.
bool NextSystemAllocationFails();

}  // namespace platform
