// quiltora inspect FILE: the repeat, symmetry group and seams of a picture.
#pragma once

#include <string>
#include <vector>

namespace quiltora_cli {

// args follow the word "inspect". Exit 0, or 1 when an --expect is not met; 2
// for errors, in one line on stderr.
int RunInspect(const std::vector<std::string>& args);

}  // namespace quiltora_cli
