// The nine blend modes, numbered as the settings record stores them, with
// their names from the one table (resources/blend_modes.inc).
#pragma once

#include <cstdint>

#include "resources/resource_ids.h"

namespace quiltora {

enum class BlendMode : int16_t {
#define QUILTORA_BLEND_MODE(number, name, id, text) k##name = number,
#include "resources/blend_modes.inc"
#undef QUILTORA_BLEND_MODE
};

struct BlendModeName {
  BlendMode mode;
  int stringId;      // of the name in the module's string table
  const char* text;  // the name, as the Mode list and quiltora show it
};

constexpr BlendModeName kBlendModeNames[] = {
#define QUILTORA_BLEND_MODE(number, name, id, text) {BlendMode::k##name, id, text},
#include "resources/blend_modes.inc"
#undef QUILTORA_BLEND_MODE
};

constexpr int32_t kBlendModeCount = int32_t(sizeof kBlendModeNames / sizeof kBlendModeNames[0]);

// The Mode list and its tooltip find mode m's name at IDS_BLEND_FIRST + m - 1.
constexpr bool NamesFollowTheirNumbers() {
  for (int32_t i = 0; i < kBlendModeCount; ++i)
    if (static_cast<int32_t>(kBlendModeNames[i].mode) != i + 1 || kBlendModeNames[i].stringId != IDS_BLEND_FIRST + i)
      return false;
  return IDS_BLEND_LAST == IDS_BLEND_FIRST + kBlendModeCount - 1;
}
static_assert(NamesFollowTheirNumbers(), "blend_modes.inc lists the modes in order, with consecutive string ids");

// The mode a settings record's number stands for; false outside 1..9.
constexpr bool BlendModeOfNumber(int32_t number, BlendMode* mode) {
  if (number < 1 || number > kBlendModeCount) return false;
  *mode = kBlendModeNames[number - 1].mode;
  return true;
}

constexpr int16_t NumberOf(BlendMode mode) { return static_cast<int16_t>(mode); }

// The mode's name; null for a value that is no mode.
constexpr const char* NameOf(BlendMode mode) {
  const int32_t number = NumberOf(mode);
  return number >= 1 && number <= kBlendModeCount ? kBlendModeNames[number - 1].text : nullptr;
}

}  // namespace quiltora
