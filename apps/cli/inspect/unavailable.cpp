// The Windows program carries no FFT library: inspect runs in the Linux program.
#include <cstdio>

#include "inspect/inspect.h"

namespace quiltora_cli {

int RunInspect(const std::vector<std::string>&) {
  std::fprintf(stderr, "quiltora: inspect is available in the Linux program, not in this one\n");
  return 2;
}

}  // namespace quiltora_cli
