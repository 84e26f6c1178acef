/*
 * Writes the art as BMP, CUR and PNG bytes in memory. The BMP and CUR writers build every header
 * field by field with little-endian helpers and pad each pixel row to whole 32-bit words through
 * RowBytes. The cursor writer puts a directory in front of several bitmap images that have no file
 * header; each image is a 40-byte info header, its colour rows and a one-bit mask. PNG output goes
 * through stb_image_write, which calls back to append its bytes.
 */
#include "encode.h"

#include <stb_image_write.h>

namespace artgen {
namespace {

// Little-endian, low byte first: 258 writes 2 then 1; bits above the low 16 are dropped.
void Put16(Bytes* out, uint32_t value) {
  out->push_back(uint8_t(value));
  out->push_back(uint8_t(value >> 8));
}

void Put32(Bytes* out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

// Rounds each row up to a multiple of four bytes: 5 pixels at 24 bits need 15 bytes and get 16,
// and 8 pixels at 1 bit need 1 byte and get 4.
uint32_t RowBytes(int32_t width, int32_t bits) { return (uint32_t(width) * uint32_t(bits) + 31) / 32 * 4; }

// The 40-byte info header holds, in order, its size, width, height, one plane, depth, compression,
// image size, two resolutions, the palette size and 0 important colours; a positive height means
// rows run bottom up.
void PutInfoHeader(Bytes* out, int32_t width, int32_t height, int32_t bits, uint32_t imageBytes, uint32_t colours) {
  Put32(out, 40);
  Put32(out, uint32_t(width));
  Put32(out, uint32_t(height));
  Put16(out, 1);
  Put16(out, uint32_t(bits));
  Put32(out, 0);  // no compression
  Put32(out, imageBytes);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, colours);
  Put32(out, 0);
}

// The 14-byte file header; together with the 40-byte info header it gives the 54 used below when
// there is no palette.
void PutFileHeader(Bytes* out, uint32_t fileBytes, uint32_t pixelOffset) {
  out->push_back('B');
  out->push_back('M');
  Put32(out, fileBytes);
  Put32(out, 0);
  Put32(out, pixelOffset);
}

// Rows of one bit per pixel, bottom row first; set(x, y) says which bits are 1.
template <typename Set>
void PutBitRows(Bytes* out, int32_t width, int32_t height, Set set) {
  const uint32_t rowBytes = RowBytes(width, 1);
  for (int32_t y = height - 1; y >= 0; --y) {
    Bytes row(rowBytes, 0);
    for (int32_t x = 0; x < width; ++x)
      if (set(x, y)) row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
    out->insert(out->end(), row.begin(), row.end());
  }
}

// Shown is a half-way alpha threshold. Light weighs red, green and blue by 299, 587 and 114, which
// sum to 1000, so the cut is a brightness of 128 out of 255; pure red scores 76245 and counts as
// dark.
bool Shown(Colour c) { return c.a >= 128; }
bool Light(Colour c) { return c.r * 299 + c.g * 587 + c.b * 114 >= 128000; }

}  // namespace

Bytes EncodeBmp24(const Canvas& picture) {
  const int32_t w = picture.width(), h = picture.height();
  const uint32_t rowBytes = RowBytes(w, 24);
  const uint32_t imageBytes = rowBytes * uint32_t(h);
  Bytes out;
  // With no palette the pixels start right after the 54 header bytes; alpha is dropped, and each
  // pixel is written blue, green, red.
  PutFileHeader(&out, 54 + imageBytes, 54);
  PutInfoHeader(&out, w, h, 24, imageBytes, 0);
  for (int32_t y = h - 1; y >= 0; --y) {
    for (int32_t x = 0; x < w; ++x) {
      const Colour c = picture.At(x, y);
      out.insert(out.end(), {c.b, c.g, c.r});
    }
    out.resize(out.size() + rowBytes - uint32_t(w) * 3, 0);
  }
  return out;
}

Bytes EncodeBmp1(const std::vector<bool>& bits, int32_t width, int32_t height) {
  const uint32_t imageBytes = RowBytes(width, 1) * uint32_t(height);
  Bytes out;
  // Two four-byte palette entries push the pixels to 54 + 8 = 62; a true bit selects entry 1,
  // white.
  PutFileHeader(&out, 62 + imageBytes, 62);
  PutInfoHeader(&out, width, height, 1, imageBytes, 2);
  // Each entry is blue, green, red, reserved, so 0xFFFFFF comes out as FF FF FF 00.
  Put32(&out, 0x000000);
  Put32(&out, 0xFFFFFF);
  PutBitRows(&out, width, height, [&](int32_t x, int32_t y) { return bits[size_t(y) * size_t(width) + size_t(x)]; });
  return out;
}

namespace {

// One cursor image as a CUR file stores it, with no file header and the height doubled because the
// colour rows and the AND mask count together. Only pixels of alpha exactly 0 are set in the mask.
Bytes ColourCursorImage(const Canvas& picture) {
  const int32_t w = picture.width(), h = picture.height();
  const uint32_t maskBytes = RowBytes(w, 1) * uint32_t(h);
  Bytes colour;
  PutInfoHeader(&colour, w, 2 * h, 32, uint32_t(w * h * 4) + maskBytes, 0);
  for (int32_t y = h - 1; y >= 0; --y) {
    for (int32_t x = 0; x < w; ++x) {
      const Colour c = picture.At(x, y);
      colour.insert(colour.end(), {c.b, c.g, c.r, c.a});
    }
  }
  PutBitRows(&colour, w, h, [&](int32_t x, int32_t y) { return picture.At(x, y).a == 0; });
  return colour;
}

}  // namespace

Bytes EncodeCursor(const Canvas& picture, int32_t hotspotX, int32_t hotspotY, const std::vector<CursorImage>& larger) {
  const int32_t w = picture.width(), h = picture.height();
  const uint32_t maskBytes = RowBytes(w, 1) * uint32_t(h);
  auto hidden = [&](int32_t x, int32_t y) { return !Shown(picture.At(x, y)); };

  Bytes mono;
  PutInfoHeader(&mono, w, 2 * h, 1, 2 * maskBytes, 2);
  Put32(&mono, 0x000000);
  Put32(&mono, 0xFFFFFF);
  // XOR rows first, then the AND mask. A hidden pixel gets AND 1 and XOR 0 and leaves the screen
  // as it is; a shown dark pixel gets 0 and 0 and draws black; a shown light pixel gets 0 and 1
  // and draws white.
  PutBitRows(&mono, w, h, [&](int32_t x, int32_t y) { return Shown(picture.At(x, y)) && Light(picture.At(x, y)); });
  PutBitRows(&mono, w, h, hidden);

  struct Entry {
    Bytes bytes;
    int32_t size, colours, hotspotX, hotspotY;
  };
  // Directory order: the mono image, the 32-bit image at the same size, then each larger picture
  // as given.
  std::vector<Entry> entries{{std::move(mono), w, 2, hotspotX, hotspotY}, {ColourCursorImage(picture), w, 0, hotspotX, hotspotY}};
  for (const CursorImage& image : larger)
    entries.push_back(
        Entry{ColourCursorImage(*image.picture), image.picture->width(), 0, image.hotspotX, image.hotspotY});

  Bytes out;
  Put16(&out, 0);
  Put16(&out, 2);  // cursor
  Put16(&out, uint32_t(entries.size()));
  // Reserved 0, type 2 and the count take 6 bytes and each entry 16, so three entries put the
  // first image at 54.
  uint32_t offset = 6 + 16 * uint32_t(entries.size());
  for (const Entry& entry : entries) {
    // Width and height both come from the picture's width, so every picture is taken as square;
    // the two 16-bit fields after them hold the hotspot.
    out.push_back(uint8_t(entry.size));
    out.push_back(uint8_t(entry.size));
    out.push_back(uint8_t(entry.colours));
    out.push_back(0);
    Put16(&out, uint32_t(entry.hotspotX));
    Put16(&out, uint32_t(entry.hotspotY));
    Put32(&out, uint32_t(entry.bytes.size()));
    Put32(&out, offset);
    offset += uint32_t(entry.bytes.size());
  }
  for (const Entry& entry : entries) out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
  return out;
}

Bytes EncodePng(const Canvas& picture) {
  std::vector<uint8_t> rgba;
  rgba.reserve(picture.pixels().size() * 4);
  for (const Colour& c : picture.pixels()) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
  Bytes out;
  // The stride of width × 4 bytes gives stb each RGBA row's length; the callback appends every
  // chunk it receives to out.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<Bytes*>(context);
        bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, picture.width(), picture.height(), 4, rgba.data(), picture.width() * 4);
  return out;
}

}  // namespace artgen
