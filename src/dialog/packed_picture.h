// The dialog's larger pictures (1.5x and 2x) are kept in the module packed,
// a third of their size as bitmaps. The packing is the "Quite OK Image"
// layout with three channels: each pixel as a run of the one before, a look
// back into 64 recent colours, a small step from the one before, or its bytes.
// Portable: the art generator packs, the dialog unpacks, the tests do both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quiltora {

struct UnpackedPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;  // top row first, red, green, blue
};

// rgb holds width * height pixels, top row first.
std::vector<uint8_t> PackPicture(const std::vector<uint8_t>& rgb, int32_t width, int32_t height);

// False for data that is not a whole packed picture of at most maxPixels
// pixels (nothing is read beyond size).
bool UnpackPicture(const uint8_t* data, size_t size, int64_t maxPixels, UnpackedPicture* picture);

}  // namespace quiltora
