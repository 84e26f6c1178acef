#include "module_path.h"

#include "filterhost.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace quiltora_cli {

std::string DefaultModulePath() {
  const std::string beside = filterhost::ModuleBesideExecutable();
#ifndef _WIN32
  // Relative to the program rather than a fixed prefix, so that an installed
  // tree still works after it is moved.
  const size_t slash = beside.find_last_of('/');
  if (slash != std::string::npos && access(beside.c_str(), F_OK) != 0) {
    const std::string installed = beside.substr(0, slash + 1) + "../lib/quiltora/" + beside.substr(slash + 1);
    if (access(installed.c_str(), F_OK) == 0) return installed;
  }
#endif
  return beside;
}

}  // namespace quiltora_cli
