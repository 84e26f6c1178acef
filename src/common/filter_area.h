// The size of the filter area of a host's record.
#pragma once

#include <cstdint>

#include "abi/plugin_api.h"

namespace quiltora {

inline int32_t FilterWidth(const plugin::FilterRecord* record) {
  return record->filterRect.right - record->filterRect.left;
}
inline int32_t FilterHeight(const plugin::FilterRecord* record) {
  return record->filterRect.bottom - record->filterRect.top;
}

}  // namespace quiltora
