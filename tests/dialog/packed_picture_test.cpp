// The packing of the dialog's larger pictures: what is packed unpacks to the
// same pixels, over every kind of step between neighbours, and damaged or
// foreign data is refused without reading past its end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "dialog/packed_picture.h"

namespace quiltora {
namespace {

// Runs, repeats from far back, small steps, middling steps and jumps, with
// wrap-around at 0 and 255.
std::vector<uint8_t> Probe(int32_t width, int32_t height) {
  std::vector<uint8_t> rgb;
  uint32_t noise = 12345;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const uint8_t jump = uint8_t(noise >> 24);
      switch ((x / 7 + y) % 5) {
        case 0: rgb.insert(rgb.end(), {10, 20, 30}); break;                                   // runs
        case 1: rgb.insert(rgb.end(), {uint8_t(x), uint8_t(x + 1), uint8_t(255 - x)}); break;  // small steps
        case 2: rgb.insert(rgb.end(), {uint8_t(x * 9), uint8_t(x * 13), uint8_t(x * 5)}); break;
        case 3: rgb.insert(rgb.end(), {jump, uint8_t(jump ^ 0x5A), uint8_t(jump * 3)}); break;  // jumps
        default: rgb.insert(rgb.end(), {uint8_t(y * 40), 0, uint8_t(y * 40)}); break;         // seen before
      }
    }
  return rgb;
}

TEST(PackedPicture, UnpacksToTheSamePixels) {
  for (const auto& [width, height] : {std::pair{1, 1}, std::pair{63, 1}, std::pair{200, 3}, std::pair{77, 41}}) {
    const std::vector<uint8_t> rgb = Probe(width, height);
    const std::vector<uint8_t> packed = PackPicture(rgb, width, height);
    UnpackedPicture picture;
    ASSERT_TRUE(UnpackPicture(packed.data(), packed.size(), int64_t(width) * height, &picture)) << width;
    EXPECT_EQ(picture.width, width);
    EXPECT_EQ(picture.height, height);
    EXPECT_TRUE(picture.rgb == rgb) << width << " x " << height;
  }
  // A long run of one colour packs into a few bytes.
  const std::vector<uint8_t> flat(3 * 1000, 7);
  EXPECT_LT(PackPicture(flat, 100, 10).size(), 60u);
}

TEST(PackedPicture, DamagedDataIsRefused) {
  const std::vector<uint8_t> rgb = Probe(30, 20);
  const std::vector<uint8_t> packed = PackPicture(rgb, 30, 20);
  UnpackedPicture picture;
  // Cut short anywhere: refused, never read beyond.
  for (size_t size = 0; size < packed.size(); size += size + 9 < packed.size() ? 7 : 1)
    EXPECT_FALSE(UnpackPicture(std::vector<uint8_t>(packed.begin(), packed.begin() + ptrdiff_t(size)).data(), size,
                               600, &picture))
        << size;
  EXPECT_FALSE(UnpackPicture(packed.data(), packed.size(), 599, &picture)) << "more pixels than allowed";
  std::vector<uint8_t> foreign = packed;
  foreign[0] = 'x';
  EXPECT_FALSE(UnpackPicture(foreign.data(), foreign.size(), 600, &picture));
  foreign = packed;
  foreign[12] = 4;  // four channels
  EXPECT_FALSE(UnpackPicture(foreign.data(), foreign.size(), 600, &picture));
}

}  // namespace
}  // namespace quiltora
