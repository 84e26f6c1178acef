#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "picture_format.h"
#include "sample_depth.h"

namespace quiltora_cli {
namespace {

// Every value of both scales: each conversion is the nearest value of the
// other scale, and module values come back from a file exactly.
TEST(SampleDepth, ConvertsEveryValueToTheNearestOfTheOtherScale) {
  for (uint32_t v = 0; v <= 65535; ++v) {
    const double exact = v * 32768.0 / 65535.0;
    ASSERT_LE(std::abs(ModuleSampleOf(static_cast<uint16_t>(v)) - exact), 0.5) << "file " << v;
    ASSERT_LE(std::abs(ByteOfSixteen(static_cast<uint16_t>(v)) - v * 255.0 / 65535.0), 0.5) << "file " << v;
  }
  for (uint32_t m = 0; m <= 32768; ++m) {
    const uint16_t module = static_cast<uint16_t>(m);
    ASSERT_LE(std::abs(FileSampleOf(module) - m * 65535.0 / 32768.0), 0.5) << "module " << m;
    ASSERT_EQ(ModuleSampleOf(FileSampleOf(module)), m) << "module " << m;
    ASSERT_LE(std::abs(ByteOfModuleSample(module) - m * 255.0 / 32768.0), 0.5) << "module " << m;
  }
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_LE(std::abs(ModuleSampleOfByte(static_cast<uint8_t>(byte)) - byte * 32768.0 / 255.0), 0.5);
    EXPECT_EQ(ByteOfModuleSample(ModuleSampleOfByte(static_cast<uint8_t>(byte))), byte);
  }
  EXPECT_EQ(FileSampleOf(65535), 65535);  // beyond white is white
  EXPECT_EQ(ByteOfModuleSample(40000), 255);
}

// Every file value survives a run that leaves it alone, although two file
// values often share one module value; changed samples take the nearest file
// value of the result.
TEST(SampleDepth, GivesBackTheFileValueOfEverySampleTheModuleLeftAlone) {
  std::vector<uint16_t> file(65536), module(65536), back(65536);
  for (uint32_t v = 0; v <= 65535; ++v) file[v] = static_cast<uint16_t>(v);
  ToModuleSamples(file.data(), module.data(), file.size());
  ToFileSamples(module.data(), file.data(), back.data(), file.size());
  EXPECT_EQ(back, file);

  std::vector<uint16_t> result = module;
  result[1000] = static_cast<uint16_t>(module[1000] + 1);
  result[65535] = 0;
  ToFileSamples(result.data(), file.data(), file.data(), file.size());  // in place
  EXPECT_EQ(file[1000], FileSampleOf(static_cast<uint16_t>(module[1000] + 1)));
  EXPECT_EQ(file[65535], 0);
  EXPECT_EQ(file[999], 999);
  EXPECT_EQ(file[1001], 1001);
}

}  // namespace
}  // namespace quiltora_cli
