// quiltora on 16-bit pictures, run as a user runs it: the output keeps 16
// bits where its format has them, untouched samples come back bit for bit,
// and an 8-bit output is rounded.
#include <gtest/gtest.h>

#include <vector>

#include "formats/formats.h"
#include "options.h"
#include "picture_format.h"
#include "program_fixture.h"

namespace {

using namespace quiltora_test;
using quiltora_cli::PictureInfo;
using quiltora_cli::PixelKind;
using quiltora_cli::Box;

struct Wide {
  PictureInfo info;
  std::vector<uint16_t> samples;
};

// A 16-bit gradient whose low bytes are all in use, so that a sample made
// from a byte (× 257) shows.
Wide Gradient(int32_t width, int32_t height, PixelKind kind) {
  Wide picture;
  picture.info.width = width;
  picture.info.height = height;
  picture.info.kind = kind;
  picture.info.bitsPerSample = 16;
  const int32_t channels = quiltora_cli::SamplesOf(kind);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      for (int32_t c = 0; c < channels; ++c)
        picture.samples.push_back(uint16_t(x * 601 + y * 173 * (c + 1) + c * 4099 + 11));
  return picture;
}

void WriteWide(const std::string& path, const Wide& picture) {
  std::string error;
  auto writer = quiltora_cli::CreatePictureWriter(path, path, picture.info, {}, &error);
  ASSERT_TRUE(writer) << error;
  // Samples per row comes from dividing the total by the height, so `samples` must hold exactly
  // `height` equal rows.
  const size_t row = picture.samples.size() / size_t(picture.info.height);
  // An ASSERT failing here returns only from this helper, not from the calling test, which then
  // goes on to run on a partly written file.
  for (int32_t y = 0; y < picture.info.height; ++y) ASSERT_TRUE(writer->WriteRow16(&picture.samples[y * row]));
  ASSERT_TRUE(writer->Finish());
}

Wide ReadWide(const std::string& path) {
  Wide picture;
  std::string error;
  auto reader = quiltora_cli::OpenPictureReader(path, &error);
  // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void; on
  // failure an empty picture comes back and the caller's size checks fail instead.
  EXPECT_TRUE(reader) << error;
  if (!reader) return picture;
  picture.info = reader->info();
  // The row length comes from what the reader reports, not from the input, so a changed kind or
  // width shows up as a mismatch later.
  const size_t row = size_t(picture.info.width) * quiltora_cli::SamplesOf(picture.info.kind);
  picture.samples.resize(row * picture.info.height);
  for (int32_t y = 0; y < picture.info.height; ++y) EXPECT_TRUE(reader->ReadRow16(y, &picture.samples[y * row]));
  return picture;
}

struct DeepRun {
  const char* input;
  const char* output;
  PixelKind kind;
  const char* how;  // streamed, or read whole before the run
};

TEST_F(CommandTest, SixteenBitPicturesComeBackSixteenBitWithUntouchedSamplesIdentical) {
  // Each run writes one format and outputs another that also holds 16 bits, and the runs alternate
  // between streaming and reading whole.
  std::vector<DeepRun> runs = {{"in.pam", "out.ppm", PixelKind::kRGB, "-q"},
                               {"in.pgm", "out.pam", PixelKind::kGray, "--in-memory"}};
  // PNG and TIFF cases are added only when the format libraries are built in.
  if (quiltora_cli::HaveFormatLibraries())
    runs.insert(runs.end(), {{"in.png", "out.png", PixelKind::kRGB, "-q"},
                             {"in.tif", "out.tif", PixelKind::kCMYK, "--in-memory"}});
  const int32_t width = 130, height = 100;
  // The box must match the `--region` argument: it covers columns 30 to 89 and rows 20 to 74.
  const Box region{30, 20, 60, 55};
  for (const DeepRun& run : runs) {
    const Wide input = Gradient(width, height, run.kind);
    WriteWide(Path(run.input), input);
    const Outcome outcome =
        Run({Path(run.input), Path(run.output), "--region=30,20,60,55", "--blend=darken", "-q", run.how});
    ASSERT_EQ(outcome.status, 0) << run.input << ": " << outcome.err;
    const Wide output = ReadWide(Path(run.output));
    ASSERT_EQ(output.info.bitsPerSample, 16) << run.output;
    ASSERT_EQ(output.info.kind, run.kind) << run.output;
    ASSERT_EQ(output.samples.size(), input.samples.size()) << run.output;
    const int32_t channels = quiltora_cli::SamplesOf(run.kind);
    size_t kept = 0, changed = 0;
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        // Same bounds as `region`: the left and top edges are inside, the right and bottom edges
        // are not.
        const bool inside = x >= region.x && x < region.x + region.width && y >= region.y && y < region.y + region.height;
        for (int32_t c = 0; c < channels; ++c) {
          const size_t i = (size_t(y) * width + x) * channels + c;
          if (!inside) {
            // Outside the region the output must equal the 16-bit input exactly.
            ASSERT_EQ(output.samples[i], input.samples[i]) << run.output << " at " << x << "," << y;
          } else if (output.samples[i] == input.samples[i]) {
            ++kept;
          } else {
            ++changed;  // the module's byte, widened exactly
            // A changed sample is a byte times 257: for example byte 0x80 gives 0x8080, which is
            // 32896, and 32896 % 257 is 0.
            ASSERT_EQ(output.samples[i] % 257, 0) << run.output << " at " << x << "," << y;
          }
        }
      }
    }
    EXPECT_GT(kept, 100u) << run.output;  // Darken keeps every darker input sample
    EXPECT_GT(changed, 100u) << run.output;
  }
}

struct DepthCase {
  const char* output;
  std::vector<std::string> options;
  int status;
  int bits;          // of the output, when written
  bool noted;        // a note says the picture was reduced
};

TEST_F(CommandTest, DepthChoosesTheOutputsBitsAndReducingRounds) {
  const Wide input = Gradient(60, 70, PixelKind::kRGB);
  WriteWide(Path("in.ppm"), input);
  // Status 1 means the format cannot hold 16 bits; status 2 means the option value is invalid. A
  // BMP with no `--depth` is reduced to 8 bits and gets a note.
  const DepthCase cases[] = {
      {"eight.ppm", {"--depth=8"}, 0, 8, false},
      {"eight.bmp", {}, 0, 8, true},
      {"sixteen.ppm", {"--depth", "16"}, 0, 16, false},
      {"refused.bmp", {"--depth=16"}, 1, 0, false},
      {"refused.ppm", {"--depth=12"}, 2, 0, false},
  };
  for (const DepthCase& c : cases) {
    std::vector<std::string> args = {Path("in.ppm"), Path(c.output), "--region=0,0,50,50"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome outcome = Run(args);
    ASSERT_EQ(outcome.status, c.status) << c.output << ": " << outcome.err;
    EXPECT_EQ(outcome.err.find("reduced, rounded") != std::string::npos, c.noted) << c.output << ": " << outcome.err;
    if (c.status != 0) {
      // A refused run must leave no output file behind.
      EXPECT_FALSE(fs::exists(Path(c.output))) << c.output;
      EXPECT_NE(outcome.err.find(c.status == 1 ? "8 bits per sample only" : "--depth takes 8 or 16"), std::string::npos)
          << outcome.err;
      continue;
    }
    const Wide output = ReadWide(Path(c.output));
    ASSERT_EQ(output.info.bitsPerSample, c.bits) << c.output;
    // Below the region, the input reduced with rounding (or as it was).
    for (size_t i = size_t(60) * 50 * 3; i < input.samples.size(); ++i) {
      // At 8 bits the reader widens each rounded byte by × 257, so that is what is compared.
      const uint16_t expected = c.bits == 16 ? input.samples[i] : uint16_t(quiltora_cli::ByteOfSixteen(input.samples[i]) * 257);
      ASSERT_EQ(output.samples[i], expected) << c.output << " sample " << i;
    }
  }
}

}  // namespace
