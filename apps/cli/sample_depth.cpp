/*
 * Converts sample arrays between file depth and module depth, and puts back the original file
 * sample wherever the module left a value unchanged.
 */
#include "sample_depth.h"

namespace quiltora_cli {

void ToModuleSamples(const uint16_t* fileSamples, uint16_t* moduleSamples, size_t count) {
  for (size_t k = 0; k < count; ++k) moduleSamples[k] = ModuleSampleOf(fileSamples[k]);
}

void ToFileSamples(const uint16_t* moduleResult, const uint16_t* originalFile, uint16_t* fileOut, size_t count) {
  for (size_t k = 0; k < count; ++k) {
    // The original is read before fileOut[k] is written, so fileOut may be the same array as
    // originalFile.
    const uint16_t original = originalFile[k];
    fileOut[k] = moduleResult[k] == ModuleSampleOf(original) ? original : FileSampleOf(moduleResult[k]);
  }
}

}  // namespace quiltora_cli
