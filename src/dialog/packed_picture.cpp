/*
 * Packs top-row-first RGB bytes into the three-channel Quite OK layout and unpacks them again.
 * Both directions carry the same state, the previous pixel (starting black) and a 64-slot table of
 * recent colours indexed by Hash, so the decoder must update them exactly as the encoder chose its
 * ops. A stream is a 14-byte header (tag, big-endian width and height, channel count, colour
 * space), the ops, then the 8-byte end mark.
 */
#include "dialog/packed_picture.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace quiltora {
namespace {

// The two-bit tags sit in the top bits with 6 data bits below; the RGB op is a whole byte whose
// top bits equal the run tag, so run data never passes 61 and stays apart from 0xFE and 0xFF.
constexpr uint8_t kIndexOp = 0x00, kDiffOp = 0x40, kLumaOp = 0x80, kRunOp = 0xC0, kRgbOp = 0xFE;
constexpr uint8_t kTwoBitMask = 0xC0;
constexpr size_t kHeaderBytes = 14;
constexpr uint8_t kEnd[8] = {0, 0, 0, 0, 0, 0, 0, 1};

struct Pixel {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b; }
};

// Opaque: alpha 255 takes part in the hash as the format has it.
int Hash(const Pixel& p) { return (p.r * 3 + p.g * 5 + p.b * 7 + 255 * 11) % 64; }

void Put32(std::vector<uint8_t>* out, uint32_t v) {
  out->insert(out->end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
}

uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

}  // namespace

std::vector<uint8_t> PackPicture(const std::vector<uint8_t>& rgb, int32_t width, int32_t height) {
  std::vector<uint8_t> out{'q', 'o', 'i', 'f'};
  Put32(&out, uint32_t(width));
  Put32(&out, uint32_t(height));
  out.push_back(3);  // channels
  out.push_back(0);  // sRGB
  std::array<Pixel, 64> recent{};
  Pixel previous;
  int run = 0;
  const size_t count = size_t(width) * size_t(height);
  for (size_t i = 0; i < count; ++i) {
    const Pixel p{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
    if (p == previous) {
      // A run is written as run - 1 when it reaches 62 (0xC0 | 61 = 0xFD) or at the last pixel,
      // since nothing after the loop writes a pending run.
      if (++run == 62 || i + 1 == count) {
        out.push_back(uint8_t(kRunOp | (run - 1)));
        run = 0;
      }
      continue;
    }
    if (run > 0) {
      out.push_back(uint8_t(kRunOp | (run - 1)));
      run = 0;
    }
    const int slot = Hash(p);
    if (recent[size_t(slot)] == p) {
      out.push_back(uint8_t(kIndexOp | slot));
    } else {
      recent[size_t(slot)] = p;
      // The int8_t casts wrap the differences, so a step from 255 to 0 counts as +1 and the
      // decoder's uint8_t wrap undoes it.
      const int dr = int8_t(p.r - previous.r), dg = int8_t(p.g - previous.g), db = int8_t(p.b - previous.b);
      const int rg = dr - dg, bg = db - dg;
      // Example: dr 1, dg -2, db 0 gives 0x40 | 3 << 4 | 0 << 2 | 2 = 0x72.
      if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
        out.push_back(uint8_t(kDiffOp | (dr + 2) << 4 | (dg + 2) << 2 | (db + 2)));
      } else if (dg >= -32 && dg <= 31 && rg >= -8 && rg <= 7 && bg >= -8 && bg <= 7) {
        out.push_back(uint8_t(kLumaOp | (dg + 32)));
        out.push_back(uint8_t((rg + 8) << 4 | (bg + 8)));
      } else {
        out.insert(out.end(), {kRgbOp, p.r, p.g, p.b});
      }
    }
    previous = p;
  }
  out.insert(out.end(), std::begin(kEnd), std::end(kEnd));
  return out;
}

bool UnpackPicture(const uint8_t* data, size_t size, int64_t maxPixels, UnpackedPicture* picture) {
  if (data == nullptr || size < kHeaderBytes + sizeof kEnd || data[0] != 'q' || data[1] != 'o' || data[2] != 'i' ||
      data[3] != 'f' || data[12] != 3)
    return false;
  const uint32_t width = Get32(data + 4), height = Get32(data + 8);
  // Sides are capped at 0x7FFF so they fit int32_t, and the product is taken in int64_t, so
  // maxPixels is checked before the buffer is allocated.
  if (width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF || int64_t(width) * height > maxPixels)
    return false;
  const size_t count = size_t(width) * height;
  std::vector<uint8_t> rgb(count * 3);
  std::array<Pixel, 64> recent{};
  Pixel p;
  size_t at = kHeaderBytes;
  // Ops are read only up to end, where the end mark starts; every read of a further byte checks
  // the room first, so nothing past size is touched.
  const size_t end = size - sizeof kEnd;
  int run = 0;
  for (size_t i = 0; i < count; ++i) {
    if (run > 0) {
      --run;
    } else {
      if (at >= end) return false;
      const uint8_t op = data[at++];
      if (op == kRgbOp) {
        if (end - at < 3) return false;
        p = Pixel{data[at], data[at + 1], data[at + 2]};
        at += 3;
      } else if ((op & kTwoBitMask) == kIndexOp) {
        p = recent[op & 0x3F];
      } else if ((op & kTwoBitMask) == kDiffOp) {
        p.r = uint8_t(p.r + ((op >> 4) & 3) - 2);
        p.g = uint8_t(p.g + ((op >> 2) & 3) - 2);
        p.b = uint8_t(p.b + (op & 3) - 2);
      } else if ((op & kTwoBitMask) == kLumaOp) {
        if (at >= end) return false;
        const uint8_t second = data[at++];
        const int dg = (op & 0x3F) - 32;
        p.r = uint8_t(p.r + dg - 8 + (second >> 4));
        p.g = uint8_t(p.g + dg);
        p.b = uint8_t(p.b + dg - 8 + (second & 0x0F));
      } else if (op == 0xFF) {
        return false;  // four channels: not ours
      } else {
        // The current pixel is written now and run counts the copies still to come, so data n
        // stands for n + 1 pixels.
        run = op & 0x3F;
      }
      recent[size_t(Hash(p))] = p;
    }
    rgb[3 * i] = p.r;
    rgb[3 * i + 1] = p.g;
    rgb[3 * i + 2] = p.b;
  }
  // Every byte used, then the end mark.
  if (at != end || !std::equal(std::begin(kEnd), std::end(kEnd), data + end)) return false;
  picture->width = int32_t(width);
  picture->height = int32_t(height);
  picture->rgb = std::move(rgb);
  return true;
}

}  // namespace quiltora
