// Where the quiltora program finds the filter module it runs.
#pragma once

#include <string>

namespace quiltora_cli {

// The module loaded when no --plugin is given: the one built beside the
// program (a build tree, or the Windows folder it was unpacked to), else on
// Linux the one installed with it, PREFIX/lib/quiltora/Quiltora.so for
// PREFIX/bin/quiltora. When neither exists, the path beside the program, for
// the error message.
std::string DefaultModulePath();

}  // namespace quiltora_cli
