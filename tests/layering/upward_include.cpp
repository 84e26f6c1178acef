// Compiled as part of the render layer, which links only the layers below
// it: the include of a host header must fail to build.
#include "host/run_state.h"
