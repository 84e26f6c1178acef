// PNG through libspng, a row at a time. A PNG decodes in order, so a row
// above the last one read starts the decoder over; an interlaced PNG cannot
// be read row by row and is decoded whole.
#include <spng.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "formats.h"

namespace quiltora_cli {
namespace {

// pHYs stores pixels per metre, so dots per inch are that figure times 0.0254: 2835 per metre
// gives about 72 dpi.
constexpr double kMetresPerInch = 0.0254;
// Width and height limits given to libspng, which refuses a header that exceeds them.
constexpr uint32_t kLargestSide = 1000000;
// 64 MiB, the limit given to libspng for the size of a chunk and for the memory chunks take.
constexpr size_t kLargestChunk = 64u << 20;
// Used when settings.compression is negative.
constexpr int kDefaultLevel = 2;

struct ContextDeleter {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

// An I/O error is reported through the system's reason for the failed read or write; any other
// code through libspng's own message.
std::string Reason(int code) { return code == SPNG_IO_ERROR ? SystemReason() : spng_strerror(code); }

// Reads a PNG a row at a time from a progressive decode, or serves rows from a picture decoded
// whole when it is interlaced; 16-bit files are read through ReadRow16 and narrowed for ReadRow.
class PngReader : public WholePictureReader {
 public:
  explicit PngReader(std::unique_ptr<InputFile> file) : file_(std::move(file)) {}

  // After the header, the kind, ICC profile and resolution are recorded, then either the whole
  // image is decoded or a progressive decode is started for DecodeRow to pull rows from.
  bool Open(std::string* error) {
    if (!Start(error)) return false;
    spng_ihdr ihdr{};
    int code = spng_get_ihdr(ctx_.get(), &ihdr);
    if (code != 0) return Fail(error, code);
    info_.width = int32_t(ihdr.width);
    info_.height = int32_t(ihdr.height);
    spng_trns trns{};
    // Only whether a tRNS chunk exists matters; ChooseFormat then decodes it as alpha.
    const bool transparency = spng_get_trns(ctx_.get(), &trns) == 0;
    ChooseFormat(ihdr, transparency);
    spng_iccp iccp{};
    if (spng_get_iccp(ctx_.get(), &iccp) == 0 && iccp.profile_len > 0)
      info_.iccProfile.assign(reinterpret_cast<const uint8_t*>(iccp.profile),
                              reinterpret_cast<const uint8_t*>(iccp.profile) + iccp.profile_len);
    spng_phys phys{};
    // A unit of 1 means per metre; the other unit has no absolute size, so no dpi is set from it.
    if (spng_get_phys(ctx_.get(), &phys) == 0 && phys.unit_specifier == 1 && phys.ppu_x > 0 && phys.ppu_y > 0) {
      info_.dpiX = phys.ppu_x * kMetresPerInch;
      info_.dpiY = phys.ppu_y * kMetresPerInch;
    }
    code = spng_decoded_image_size(ctx_.get(), format_, &imageBytes_);
    if (code != 0) return Fail(error, code);
    // Decoded rows are all the same length, so dividing the image size by the height gives one:
    // 100 pixels of RGBA16 make 800 bytes.
    decodedRowBytes_ = imageBytes_ / ihdr.height;
    interlaced_ = ihdr.interlace_method != SPNG_INTERLACE_NONE;
    if (interlaced_) return DecodeWhole(error);
    // A progressive decode with no buffer only prepares libspng; the rows come later from
    // spng_decode_row.
    code = spng_decode_image(ctx_.get(), nullptr, 0, format_, flags_ | SPNG_DECODE_PROGRESSIVE);
    return code == 0 || Fail(error, code);
  }

  bool ReadRow(int32_t y, uint8_t* samples) override {
    if (sixteen_) {
      const size_t count = size_t(info_.width) * SamplesOf(info_.kind);
      wide_.resize(count);
      if (!ReadRow16(y, wide_.data())) return false;
      // 16-bit files are decoded as 16 bits and narrowed here, one sample at a time.
      for (size_t i = 0; i < count; ++i) samples[i] = ByteOfSixteen(wide_[i]);
      return true;
    }
    if (interlaced_) return WholePictureReader::ReadRow(y, samples);
    return DecodeRow(y, samples);
  }

  bool ReadRow16(int32_t y, uint16_t* samples) override {
    // An 8-bit file is widened by the base class through ReadRow.
    if (!sixteen_) return PictureReader::ReadRow16(y, samples);
    // An interlaced picture is decoded whole; others a row at a time, with no whole picture to point into.
    const uint8_t* decoded = nullptr;
    if (interlaced_) {
      decoded = pixels_.get() + size_t(y) * decodedRowBytes_;
    } else {
      decoded_.resize(decodedRowBytes_);
      if (!DecodeRow(y, decoded_.data())) return false;
      decoded = decoded_.data();
    }
    // Host-order samples; gray decoded with an alpha the file does not have loses it again.
    const size_t count = size_t(info_.width) * SamplesOf(info_.kind);
    const auto* wide = reinterpret_cast<const uint16_t*>(decoded);
    // Gray 16-bit files without tRNS are decoded as GA16, gray and alpha pairs, so every other
    // value is taken: the gray samples at 0, 2, 4 and so on.
    const size_t step = format_ == SPNG_FMT_GA16 && info_.kind == PixelKind::kGray ? 2 : 1;
    for (size_t i = 0; i < count; ++i) samples[i] = wide[i * step];
    return true;
  }

  // True when the picture was decoded whole into pixels_, that is, when it is interlaced.
  bool whole() const override { return interlaced_; }

 private:
  bool Fail(std::string* error, int code) {
    *error = Reason(code);
    return false;
  }

  bool Start(std::string* error) {
    // Every chunk's CRC already covers the compressed bytes, so the stream's
    // own Adler-32 on top is skipped: it adds time, not safety.
    ctx_.reset(spng_ctx_new(SPNG_CTX_IGNORE_ADLER32));
    // A new context has decoded no rows, so the row count starts over with it.
    nextRow_ = 0;
    // The stream has been read from before a restart, so it is rewound to the signature first.
    if (!ctx_ || std::fseek(file_->stream(), 0, SEEK_SET) != 0) {
      *error = SystemReason();
      return false;
    }
    spng_set_image_limits(ctx_.get(), kLargestSide, kLargestSide);
    spng_set_chunk_limits(ctx_.get(), kLargestChunk, kLargestChunk);
    const int code = spng_set_png_file(ctx_.get(), file_->stream());
    return code == 0 || Fail(error, code);
  }

  // Rebuilds the context and starts the progressive decode again; the reason for any failure goes
  // to error_, as the caller is reading a row.
  bool Restart() {
    std::string error;
    const int flags = flags_ | SPNG_DECODE_PROGRESSIVE;
    if (Start(&error)) {
      const int code = spng_decode_image(ctx_.get(), nullptr, 0, format_, flags);
      if (code == 0) return true;
      error = Reason(code);
    }
    error_ = error;
    return false;
  }

  // The decoder's output: the file's own layout where it is already 8-bit
  // samples of one of our kinds, else a conversion the decoder or we make.
  void ChooseFormat(const spng_ihdr& ihdr, bool transparency) {
    const bool deep = ihdr.bit_depth == 16;
    switch (ihdr.color_type) {
      case SPNG_COLOR_TYPE_GRAYSCALE:
        info_.kind = transparency ? (deep ? PixelKind::kRGBA : PixelKind::kGrayAlpha) : PixelKind::kGray;
        // Gray with tRNS becomes GA8 or RGBA16, gray of 8 bits is taken as stored, lower depths
        // are expanded to G8, and 16-bit gray becomes GA16.
        format_ = transparency ? (deep ? SPNG_FMT_RGBA16 : SPNG_FMT_GA8)
                  : deep       ? SPNG_FMT_GA16
                  : ihdr.bit_depth == 8 ? SPNG_FMT_PNG
                                        : SPNG_FMT_G8;
        break;
      case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
        info_.kind = PixelKind::kGrayAlpha;
        format_ = SPNG_FMT_PNG;
        break;
      case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
        info_.kind = PixelKind::kRGBA;
        format_ = SPNG_FMT_PNG;
        break;
      default:  // truecolour and indexed
        info_.kind = transparency ? PixelKind::kRGBA : PixelKind::kRGB;
        // Only truecolour of 8 or 16 bits without tRNS is taken as stored; indexed pictures become
        // RGB8, and tRNS makes RGBA8 or RGBA16.
        format_ = transparency ? (deep ? SPNG_FMT_RGBA16 : SPNG_FMT_RGBA8)
                  : ihdr.color_type == SPNG_COLOR_TYPE_TRUECOLOR && (ihdr.bit_depth == 8 || deep) ? SPNG_FMT_PNG
                                                                                                 : SPNG_FMT_RGB8;
        break;
    }
    // With tRNS the decoder turns the transparent colour into an alpha channel.
    flags_ = transparency ? SPNG_DECODE_TRNS : 0;
    // True when the decoded samples are 16 bits wide, as with 16-bit truecolour or 16-bit gray
    // with tRNS (RGBA16).
    sixteen_ = deep && format_ != SPNG_FMT_RGB8 && format_ != SPNG_FMT_RGBA8;
    info_.bitsPerSample = sixteen_ ? 16 : 8;
  }

  // Decodes up to row y into `to`, decodedRowBytes_ long.
  bool DecodeRow(int32_t y, uint8_t* to) {
    // Rows come only in order, so a row above the next one restarts the decoder from row 0.
    if (y < nextRow_ && !Restart()) return false;
    // Rows before y are decoded into scratch_ and dropped: after rows 0 to 9, reading row 5
    // restarts and decodes rows 0 to 4 into scratch_.
    if (y > nextRow_) scratch_.resize(decodedRowBytes_);
    while (nextRow_ <= y) {
      const int code = spng_decode_row(ctx_.get(), nextRow_ == y ? to : scratch_.data(), decodedRowBytes_);
      // SPNG_EOI on the last row only says the image data has ended, so it counts as success.
      if (code != 0 && !(code == SPNG_EOI && nextRow_ == info_.height - 1)) {
        error_ = Reason(code);
        nextRow_ = info_.height;  // the next read starts over
        return false;
      }
      ++nextRow_;
    }
    // The chunks after the pixels, up to the end marker: a file cut short there fails too.
    if (nextRow_ == info_.height) {
      const int code = spng_decode_chunks(ctx_.get());
      if (code != 0) {
        error_ = Reason(code);
        return false;
      }
    }
    return true;
  }

  bool DecodeWhole(std::string* error) {
    // The buffer is freed through FreeMemory unless the decode succeeds, when pixels_ takes it
    // over.
    std::unique_ptr<uint8_t[], FreeMemory> decoded(static_cast<uint8_t*>(std::malloc(imageBytes_)));
    if (!decoded) return Fail(error, SPNG_EMEM);
    const int code = spng_decode_image(ctx_.get(), decoded.get(), imageBytes_, format_, flags_);
    if (code != 0) return Fail(error, code);
    pixels_ = std::move(decoded);  // 16-bit pictures stay as decoded; ReadRow16 serves them
    return true;
  }

  // Kept open for the reader's life, as a restart reads it again from the start.
  std::unique_ptr<InputFile> file_;
  Context ctx_;
  // The output format libspng is asked for, chosen by ChooseFormat.
  int format_ = SPNG_FMT_PNG;
  int flags_ = 0;
  // True when decoded samples are 16 bits wide.
  bool sixteen_ = false;
  bool interlaced_ = false;
  // The whole decoded picture's size in bytes, in format_.
  size_t imageBytes_ = 0;
  size_t decodedRowBytes_ = 0;
  // The row the progressive decode hands out next; equal to the height once the last row is done
  // or after a failed read.
  int32_t nextRow_ = 0;
  // scratch_ takes rows skipped on the way to the one asked for; decoded_ holds one 16-bit row
  // before it is copied out.
  std::vector<uint8_t> scratch_, decoded_;
  std::vector<uint16_t> wide_;
};

// Writes a PNG row by row through a progressive libspng encode that is started in Create; 16-bit
// files take rows only through WriteRow16 and 8-bit files only through WriteRow.
class PngWriter : public PictureWriter {
 public:
  bool Create(const std::string& path, const PictureInfo& info, const WriteSettings& settings, std::string* error) {
    sixteen_ = info.bitsPerSample == 16;
    // Bytes per row: a 100-pixel RGBA row is 400 bytes at 8 bits and 800 at 16.
    rowBytes_ = size_t(info.width) * SamplesOf(info.kind) * (sixteen_ ? 2 : 1);
    if (!file_.Create(path, error)) return false;
    ctx_.reset(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx_) return Fail(error, SPNG_EMEM);
    // Any kind not listed, CMYK included, is written as truecolour.
    const uint8_t colour = info.kind == PixelKind::kGray        ? SPNG_COLOR_TYPE_GRAYSCALE
                           : info.kind == PixelKind::kGrayAlpha ? SPNG_COLOR_TYPE_GRAYSCALE_ALPHA
                           : info.kind == PixelKind::kRGBA      ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA
                                                                : SPNG_COLOR_TYPE_TRUECOLOR;
    // Compression and filter methods 0 are the only ones PNG defines; rows are never interlaced,
    // so they can be sent in order.
    spng_ihdr ihdr{uint32_t(info.width), uint32_t(info.height), uint8_t(sixteen_ ? 16 : 8), colour, 0, 0,
                   SPNG_INTERLACE_NONE};
    int code = spng_set_png_file(ctx_.get(), file_.stream());
    if (code == 0) code = spng_set_ihdr(ctx_.get(), &ihdr);
    const int level = settings.compression >= 0 ? settings.compression : kDefaultLevel;
    if (code == 0) code = spng_set_option(ctx_.get(), SPNG_IMG_COMPRESSION_LEVEL, level);
    // Filtering pays at higher levels; at the fast ones one cheap filter keeps the speed.
    const int filters = level == 0 ? SPNG_DISABLE_FILTERING : level <= 3 ? SPNG_FILTER_CHOICE_UP : SPNG_FILTER_CHOICE_ALL;
    if (code == 0) code = spng_set_option(ctx_.get(), SPNG_FILTER_CHOICE, filters);
    if (code == 0 && info.dpiX > 0 && info.dpiY > 0) {
      // The inverse of the reader: 300 dpi divided by 0.0254 rounds to 11811 pixels per metre.
      spng_phys phys{uint32_t(std::lround(info.dpiX / kMetresPerInch)), uint32_t(std::lround(info.dpiY / kMetresPerInch)),
                     1};
      code = spng_set_phys(ctx_.get(), &phys);
    }
    if (code == 0 && !info.iccProfile.empty()) {
      spng_iccp iccp{};
      std::strcpy(iccp.profile_name, "ICC profile");
      iccp.profile_len = info.iccProfile.size();
      // The encoder is given a pointer into profile_, so the copy lives as long as the writer.
      profile_ = info.iccProfile;
      iccp.profile = reinterpret_cast<char*>(profile_.data());
      code = spng_set_iccp(ctx_.get(), &iccp);
    }
    // With progressive encoding the rows follow through spng_encode_row, and FINALIZE has libspng
    // close the file's chunks after the last row.
    if (code == 0)
      code = spng_encode_image(ctx_.get(), nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE);
    return code == 0 || Fail(error, code);
  }

  bool WriteRow(const uint8_t* samples) override {
    if (!sixteen_) return EncodeRow(samples);
    error_ = "8-bit rows for a 16-bit file";
    return false;
  }

  // Host-order samples, which the encoder stores most significant byte first.
  bool WriteRow16(const uint16_t* samples) override {
    if (!sixteen_) return PictureWriter::WriteRow16(samples);
    return EncodeRow(reinterpret_cast<const uint8_t*>(samples));
  }

  bool EncodeRow(const uint8_t* samples) {
    const int code = spng_encode_row(ctx_.get(), samples, rowBytes_);
    // SPNG_EOI answers the last row and means the image is complete.
    if (code == 0 || code == SPNG_EOI) return true;
    error_ = Reason(code);
    return false;
  }

  bool Finish() override {
    // The context is freed before the file is closed.
    ctx_.reset();
    if (file_.Close()) return true;
    error_ = file_.error();
    return false;
  }

 private:
  bool Fail(std::string* error, int code) {
    *error = Reason(code);
    return false;
  }
  OutputFile file_;
  Context ctx_;
  bool sixteen_ = false;
  size_t rowBytes_ = 0;  // bytes
  std::vector<uint8_t> profile_;
};

}  // namespace

std::unique_ptr<PictureReader> OpenPngReader(std::unique_ptr<InputFile> file, std::string* error) {
  auto reader = std::make_unique<PngReader>(std::move(file));
  if (!reader->Open(error)) return nullptr;
  return reader;
}

std::unique_ptr<PictureWriter> CreatePngWriter(const std::string& path, const PictureInfo& info,
                                               const WriteSettings& settings, std::string* error) {
  auto writer = std::make_unique<PngWriter>();
  if (!writer->Create(path, info, settings, error)) return nullptr;
  return writer;
}

}  // namespace quiltora_cli
