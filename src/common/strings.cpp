#include "common/strings.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

namespace quiltora {
namespace {

const ModuleString kStrings[] = {
#define QUILTORA_STRING(id, text) {id, text},
#include "resources/strings.inc"
#undef QUILTORA_STRING
};

}  // namespace

const ModuleString* ModuleStrings(int* count) {
  *count = static_cast<int>(sizeof kStrings / sizeof kStrings[0]);
  return kStrings;
}

const char* FindModuleString(int id) {
  for (const ModuleString& entry : kStrings)
    if (entry.id == id) return entry.text;
  return nullptr;
}

int LoadModuleString(int id, char* buffer, int bufferSize) {
  if (buffer == nullptr || bufferSize <= 0) return 0;
  // A positive count from the resources wins; otherwise the buffer is emptied first, so it is
  // terminated even when the id is unknown.
  const int loaded = platform::LoadResourceString(id, buffer, bufferSize);
  if (loaded > 0) return loaded;
  buffer[0] = '\0';
  const char* text = FindModuleString(id);
  if (text == nullptr) return 0;
  // snprintf stops at bufferSize - 1 characters, so the length returned is that of the possibly
  // shortened copy, not of the stored text.
  std::snprintf(buffer, static_cast<size_t>(bufferSize), "%s", text);
  return static_cast<int>(std::strlen(buffer));
}

}  // namespace quiltora
