// POSIX side of the platform seam: plain heap blocks, messages on stderr
// answered by a policy the host sets.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/allocation_faults.h"
#include "platform/platform.h"

namespace platform {

// The handle wraps the heap address rather than being it; SystemLock hands back the same data
// pointer each time, as the seam requires of a fresh block, and SystemUnlock has nothing to undo.
struct SystemBlock {
  void* data;
};

namespace {

void* gInstance = nullptr;

// Prints "caption: text" and answers as a user accepting everything: Yes to questions, Ignore to
// assertions, Ok to warnings and errors.
MessageAnswer DefaultPolicy(const char* text, const char* caption, MessageStyle style) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  switch (style) {
    case MessageStyle::Question: return MessageAnswer::Yes;
    case MessageStyle::Assertion: return MessageAnswer::Ignore;
    default: return MessageAnswer::Ok;
  }
}

// SetMessagePolicy puts DefaultPolicy back when given null, so ShowMessage calls through this
// pointer without a check.
MessagePolicy gPolicy = DefaultPolicy;

}  // namespace

SystemBlock* SystemAlloc(size_t bytes, bool zeroed) {
  // The fault count is taken before any memory is asked for, so a chosen failure allocates nothing
  // and each call is counted.
  if (NextSystemAllocationFails()) return nullptr;
  auto* block = new (std::nothrow) SystemBlock{nullptr};
  if (block == nullptr) return nullptr;
  // malloc(0) may give null; a block always has an address.
  size_t size = bytes == 0 ? 1 : bytes;
  block->data = zeroed ? std::calloc(size, 1) : std::malloc(size);
  // The wrapper is freed too, so a null result leaves nothing behind.
  if (block->data == nullptr) {
    delete block;
    return nullptr;
  }
  return block;
}

void* SystemLock(SystemBlock* block) { return block != nullptr ? block->data : nullptr; }

void SystemUnlock(SystemBlock*) {}

void SystemFree(SystemBlock* block) {
  if (block == nullptr) return;
  std::free(block->data);
  delete block;
}

void SystemCompact(size_t) {}

void AdviseLargeBlock(void* address, size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  // Only whole large pages inside the block; blocks below a few of them gain nothing.
  constexpr uintptr_t kLargePage = uintptr_t{1} << 21;
  // Begin rounds up and end rounds down to 2 MiB: for address 0x1F0000 and 5 MiB, begin is
  // 0x200000 and end 0x600000, two whole large pages, so the range is advised.
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(address) + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(address) + bytes) & ~(kLargePage - 1);
  if (address != nullptr && end > begin && end - begin >= 2 * kLargePage)
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)address;
  (void)bytes;
#endif
}

uint64_t LargestFreeBlock() {
  // Free physical memory in all, which bounds a single block but need not equal one; 0 when either
  // sysconf call fails.
  long pages = sysconf(_SC_AVPHYS_PAGES);
  long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

MessageAnswer ShowMessage(const char* text, const char* caption, MessageStyle style, bool) {
  return gPolicy(text, caption, style);
}

void DebugOutput(const char* text) { std::fputs(text, stderr); }

void SetMessagePolicy(MessagePolicy policy) { gPolicy = policy != nullptr ? policy : DefaultPolicy; }

void SetModuleInstance(void* instance) { gInstance = instance; }

void* ModuleInstance() { return gInstance; }

int LoadResourceString(int, char* buffer, int bufferSize) {
  if (buffer != nullptr && bufferSize > 0) buffer[0] = '\0';
  return 0;
}

}  // namespace platform
