// Between the 16-bit samples of picture files (0..65535) and those of the
// module's 16-bit modes (0..32768, white = 32768).
//
// 65536 file values cannot map one to one onto 32769 module values, so a
// sample counts as unchanged when the module hands back the value it was
// given: the writer then puts back the file's own value, bit for bit, and
// converts only the samples the module changed. Module values survive the
// trip through a file exactly: ModuleSampleOf(FileSampleOf(m)) == m for
// every m in 0..32768.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quiltora_cli {

// round(v × 32768 / 65535), halves up.
inline uint16_t ModuleSampleOf(uint16_t fileSample) {
  return static_cast<uint16_t>((uint32_t{fileSample} * 32768u + 32767u) / 65535u);
}

// round(m × 65535 / 32768), halves up; values above 32768 count as 32768.
inline uint16_t FileSampleOf(uint16_t moduleSample) {
  const uint32_t m = moduleSample < 32768 ? moduleSample : 32768u;
  return static_cast<uint16_t>((m * 65535u + 16384u) >> 15);
}

// round(m × 255 / 32768), halves up: the 8-bit sample of a module sample.
inline uint8_t ByteOfModuleSample(uint16_t moduleSample) {
  const uint32_t m = moduleSample < 32768 ? moduleSample : 32768u;
  return static_cast<uint8_t>((m * 255u + 16384u) >> 15);
}

// round(v × 32768 / 255), halves up: the module sample of an 8-bit sample.
inline uint16_t ModuleSampleOfByte(uint8_t byte) {
  return static_cast<uint16_t>((uint32_t{byte} * 32768u + 127u) / 255u);
}

// count file samples to module samples.
void ToModuleSamples(const uint16_t* fileSamples, uint16_t* moduleSamples, size_t count);

// count module results back to file samples: where the module's result equals
// the sample it was handed (ModuleSampleOf of the original), the original file
// sample; elsewhere FileSampleOf of the result. fileOut may be originalFile.
void ToFileSamples(const uint16_t* moduleResult, const uint16_t* originalFile, uint16_t* fileOut, size_t count);

}  // namespace quiltora_cli
