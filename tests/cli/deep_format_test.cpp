// Picture files at 16 bits per sample: written and read back exactly, and
// reduced to 8 bits with rounding where a reader serves bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "formats/formats.h"
#include "picture_format.h"

namespace quiltora_cli {
namespace {

// Samples that a high byte (instead of rounding) or a swapped byte order
// would both get wrong.
std::vector<uint16_t> Samples(size_t count) {
  // The count is in samples, not pixels.
  std::vector<uint16_t> samples(count);
  // These corner values fill the first 11 samples: 0x00FF and 0x80FF sit where rounding and taking
  // the high byte differ, and 0x0100 and 0x00FF differ only by byte order.
  const uint16_t corners[] = {0, 1, 0x00FF, 0x0100, 0x01FF, 0x7F80, 0x8000, 0x80FF, 0xFEFF, 0xFFFE, 0xFFFF};
  // Past the corners the value is i * 40503 + 7 cut to 16 bits; for example i = 11 gives 445540,
  // which wraps to 52324.
  for (size_t i = 0; i < count; ++i) samples[i] = i < std::size(corners) ? corners[i] : uint16_t(i * 40503u + 7);
  return samples;
}

struct DeepCase {
  const char* name;
  PixelKind kind;
};

TEST(CliDeepFormats, WriteAndReadSixteenBitSamplesExactly) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "quiltora_deep_formats";
  // Removing the folder first means no file left from an earlier run can pass for one written
  // here.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::vector<DeepCase> cases = {{"gray.pgm", PixelKind::kGray}, {"rgb.ppm", PixelKind::kRGB},
                                 {"cmyk.pam", PixelKind::kCMYK}, {"rgba.pam", PixelKind::kRGBA}};
  if (HaveFormatLibraries()) {
    cases.insert(cases.end(), {{"gray.png", PixelKind::kGray}, {"rgb.png", PixelKind::kRGB},
                               {"rgba.png", PixelKind::kRGBA}, {"gray-alpha.png", PixelKind::kGrayAlpha},
                               {"gray.tif", PixelKind::kGray}, {"rgb.tif", PixelKind::kRGB},
                               {"cmyk.tif", PixelKind::kCMYK}, {"rgba.tif", PixelKind::kRGBA}});
  }
  for (const DeepCase& c : cases) {
    const std::string path = (folder / c.name).string();
    PictureInfo info;
    info.width = 7;
    info.height = 5;
    info.kind = c.kind;
    info.bitsPerSample = 16;
    // Interleaved samples per row: for example 7 × 4 = 28 for CMYK.
    const size_t rowSamples = size_t(info.width) * SamplesOf(c.kind);
    const std::vector<uint16_t> samples = Samples(rowSamples * info.height);
    std::string error;
    {
      // The extension alone must be enough for `WritesSixteenBits` to report 16-bit support before
      // any writer exists.
      ASSERT_TRUE(WritesSixteenBits(path)) << c.name;
      // The writer lives in this inner scope, so it is destroyed before the reader opens the file.
      auto writer = CreatePictureWriter(path, path, info, WriteSettings{}, &error);
      ASSERT_TRUE(writer) << c.name << ": " << error;
      for (int32_t y = 0; y < info.height; ++y)
        ASSERT_TRUE(writer->WriteRow16(samples.data() + y * rowSamples)) << c.name << ": " << writer->error();
      ASSERT_TRUE(writer->Finish()) << c.name << ": " << writer->error();
    }
    auto reader = OpenPictureReader(path, &error);
    ASSERT_TRUE(reader) << c.name << ": " << error;
    EXPECT_EQ(reader->info().bitsPerSample, 16) << c.name;
    EXPECT_EQ(reader->info().kind, c.kind) << c.name;
    std::vector<uint16_t> row16(rowSamples);
    std::vector<uint8_t> row8(rowSamples);
    // Rows are read in this order to check that any row can be read at any time, not only in
    // sequence.
    for (int32_t y : {0, 3, 1, 4}) {  // out of order too
      ASSERT_TRUE(reader->ReadRow16(y, row16.data())) << c.name << ": " << reader->error();
      // The same reader also serves bytes for a row it has already served as 16-bit samples.
      ASSERT_TRUE(reader->ReadRow(y, row8.data())) << c.name << ": " << reader->error();
      for (size_t i = 0; i < rowSamples; ++i) {
        ASSERT_EQ(row16[i], samples[y * rowSamples + i]) << c.name << " row " << y << " sample " << i;
        // Each byte must be the rounded reduction that `ByteOfSixteen` gives, not simply the high
        // byte.
        ASSERT_EQ(row8[i], ByteOfSixteen(samples[y * rowSamples + i])) << c.name << " row " << y << " sample " << i;
      }
    }
  }
  // PNM keeps the most significant byte first, as other programs read it.
  std::string bytes;
  {
    std::ifstream pgm(folder / "gray.pgm", std::ios::binary);
    // The whole file is read so its raw bytes can be checked.
    bytes.assign(std::istreambuf_iterator<char>(pgm), std::istreambuf_iterator<char>());
  }
  // The header "P5\n7 5\n65535\n" is 13 bytes, followed by the first sample, 0, as two bytes, for
  // 15 in all.
  EXPECT_EQ(bytes.substr(0, 15), std::string("P5\n7 5\n65535\n\x00\x00", 15));
  // The next two samples, 1 and 0x00FF, are each written high byte first.
  EXPECT_EQ(bytes.substr(15, 4), std::string("\x00\x01\x00\xFF", 4));
  std::filesystem::remove_all(folder);
}

// The Windows program reads PNG through stb, whose own reduction keeps the
// high byte: a 16-bit PNG (written here by the PNG library) comes out rounded.
TEST(CliDeepFormats, StbRoundsSixteenBitPngToBytes) {
  if (!HaveFormatLibraries()) GTEST_SKIP() << "writing a 16-bit PNG needs the PNG library";
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "quiltora_deep_stb";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "wide.png").string();
  PictureInfo info;
  info.width = 6;
  info.height = 2;
  info.kind = PixelKind::kRGB;
  info.bitsPerSample = 16;
  // 36 samples = 6 pixels × 3 channels × 2 rows, so each row holds 18.
  const std::vector<uint16_t> samples = Samples(36);
  std::string error;
  {
    auto writer = CreatePictureWriter(path, path, info, WriteSettings{}, &error);
    ASSERT_TRUE(writer) << error;
    // This writes row 0 from sample 0 and row 1 from sample 18.
    ASSERT_TRUE(writer->WriteRow16(samples.data()) && writer->WriteRow16(samples.data() + 18) && writer->Finish());
  }
  {
    auto file = std::make_unique<InputFile>();
    ASSERT_TRUE(file->Open(path, &error)) << error;
    // `OpenStbReader` takes ownership of the opened file and is called directly, so the stb path
    // is tested whatever reader `OpenPictureReader` would choose.
    auto reader = OpenStbReader(std::move(file), &error);
    ASSERT_TRUE(reader) << error;
    std::vector<uint8_t> row(18);
    for (int32_t y = 0; y < 2; ++y) {
      ASSERT_TRUE(reader->ReadRow(y, row.data()));
      for (size_t i = 0; i < 18; ++i) ASSERT_EQ(row[i], ByteOfSixteen(samples[y * 18 + i])) << "sample " << i;
    }
  }
  std::filesystem::remove_all(folder);
}

// Eight-bit files read at 16 bits give each byte × 257; formats without 16
// bits refuse a 16-bit writer in words.
TEST(CliDeepFormats, WidenBytesAndRefuseSixteenBitsWhereTheFormatHasNone) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "quiltora_deep_refusals";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "bytes.ppm").string();
  {
    std::ofstream file(path, std::ios::binary);
    // A P6 file of 2 × 1 pixels with a maximum of 255: six bytes, making two RGB pixels.
    file << "P6\n2 1\n255\n" << std::string("\x00\x01\x80\xFF\x7F\x02", 6);
  }
  std::string error;
  auto reader = OpenPictureReader(path, &error);
  ASSERT_TRUE(reader) << error;
  EXPECT_EQ(reader->info().bitsPerSample, 8);
  std::vector<uint16_t> row(6);
  ASSERT_TRUE(reader->ReadRow16(0, row.data()));
  // Each byte b is read as b × 257, so 0x01 gives 257 and 0x80 gives 0x8080.
  EXPECT_EQ(row, (std::vector<uint16_t>{0, 257, 0x8080, 0xFFFF, 0x7F7F, 0x0202}));
  reader.reset();  // Windows removes no open file

  PictureInfo info;
  // The kind is left at its default; the refusal must come from the format alone.
  info.width = info.height = 2;
  info.bitsPerSample = 16;
  for (const char* name : {"a.jpg", "a.bmp", "a.tga"}) {
    EXPECT_FALSE(WritesSixteenBits(name)) << name;
    // Each refusal must name the 8-bit limit and must not create the file.
    EXPECT_FALSE(CreatePictureWriter((folder / name).string(), name, info, WriteSettings{}, &error)) << name;
    EXPECT_NE(error.find("8 bits per sample"), std::string::npos) << error;
    EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace quiltora_cli
