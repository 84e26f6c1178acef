// TIFF through libtiff: 8- and 16-bit gray, RGB and CMYK (separated, ink set CMYK),
// each with an optional alpha sample, in strips (a scanline at a time) or
// tiles (a band of tiles at a time).
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "formats.h"

namespace quiltora_cli {
namespace {

constexpr double kCentimetresPerInch = 2.54;

// Keeps the first error of a call for the one line quiltora prints.
int OnMessage(TIFF*, void* user, const char*, const char* format, va_list arguments) {
  // The handler receives the message pointer given to OpenTiff, so every later libtiff error on
  // that handle lands in the same string, which must stay alive as long as the handle. Text past
  // 511 characters is cut off. Returning 1 tells libtiff the error was handled, so it is not also
  // sent to the global handler.
  auto* message = static_cast<std::string*>(user);
  char text[512];
  std::vsnprintf(text, sizeof text, format, arguments);
  if (message->empty()) *message = text;
  return 1;
}

// Warnings are dropped. Returning 1 keeps them from being passed on to the global handler.
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Opens with errors collected in *message instead of printed.
TIFF* OpenTiff(const std::string& path, const char* mode, std::string* message) {
  // The options only need to last through TIFFOpenExt. The handlers and their user pointer stay
  // with the returned TIFF.
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  TIFFOpenOptionsSetErrorHandlerExtR(options, OnMessage, message);
  TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
  TIFF* tiff = TIFFOpenExt(path.c_str(), mode, options);
  TIFFOpenOptionsFree(options);
  return tiff;
}

// TIFFClose also writes out the directory of a file opened for writing. Releasing a TiffFile can
// therefore fail with a libtiff error.
struct TiffCloser {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

// Open checks the header and fills info_. Rows are then read one at a time, as 8-bit samples
// through ReadRow or as 16-bit samples through ReadRow16.
class TiffReader : public PictureReader {
 public:
  bool Open(const std::string& path, std::string* error) {
    // "m": read, not mapped, so that a huge file takes a strip of memory, not its size.
    tiff_.reset(OpenTiff(path, "rm", &message_));
    // With no libtiff message the failure came from opening the file itself, so the system's
    // reason is reported.
    if (!tiff_) return Refuse(error, message_.empty() ? SystemReason() : message_);
    TIFF* t = tiff_.get();
    uint32_t width = 0, height = 0;
    // These defaults stand when a tag is missing. Width and height stay 0 and are refused by the
    // size check below.
    uint16_t bits = 8, samples = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
    uint16_t inkSet = INKSET_CMYK, compression = COMPRESSION_NONE;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &compression);
    // Photometric is read without a default, because libtiff gives it none.
    if (!TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photometric))
      return Refuse(error, "the TIFF file does not say how its samples are coloured");
    TIFFGetFieldDefaulted(t, TIFFTAG_INKSET, &inkSet);
    if (width < 1 || height < 1 || width > 1000000 || height > 1000000)
      return Refuse(error, "impossible size " + std::to_string(width) + " x " + std::to_string(height));
    if (bits != 8 && bits != 16)
      return Refuse(error, std::to_string(bits) + "-bit TIFF files are not supported (8 and 16 bits only)");
    uint16_t format = SAMPLEFORMAT_UINT;
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &format);
    if (format != SAMPLEFORMAT_UINT) return Refuse(error, "TIFF files of signed or floating-point samples are not supported");
    info_.bitsPerSample = bits;
    sampleBytes_ = bits / 8;
    // libtiff's JPEG codec is asked to convert YCbCr to RGB, so the rows arrive as three RGB
    // samples and the rest of the reader treats the file as RGB.
    if (photometric == PHOTOMETRIC_YCBCR && compression == COMPRESSION_JPEG) {
      TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
      photometric = PHOTOMETRIC_RGB;
    }
    int32_t colours = 0;
    switch (photometric) {
      case PHOTOMETRIC_MINISBLACK:
      case PHOTOMETRIC_MINISWHITE: colours = 1; break;
      case PHOTOMETRIC_RGB: colours = 3; break;
      case PHOTOMETRIC_SEPARATED:
        if (inkSet != INKSET_CMYK) return Refuse(error, "separated TIFF files other than CMYK are not supported");
        colours = 4;
        break;
      default: return Refuse(error, "TIFF photometric " + std::to_string(photometric) + " is not supported");
    }
    if (samples < colours) return Refuse(error, "damaged TIFF header");
    // Samples beyond the colours count as alpha for gray and RGB, and only the first extra one is
    // kept. Example: RGB with 5 samples becomes kRGBA, so 4 samples are kept and 1 is dropped.
    // CMYK keeps no alpha: a 5-sample CMYK file keeps 4.
    const bool alpha = samples > colours && colours != 4;
    info_.kind = colours == 1 ? (alpha ? PixelKind::kGrayAlpha : PixelKind::kGray)
                 : colours == 3 ? (alpha ? PixelKind::kRGBA : PixelKind::kRGB)
                                : PixelKind::kCMYK;
    info_.width = int32_t(width);
    info_.height = int32_t(height);
    // With MINISWHITE, 0 means white. ReadNative flips the first sample of each pixel so that 0
    // means black.
    invert_ = photometric == PHOTOMETRIC_MINISWHITE;
    fileSamples_ = samples;
    separate_ = planar == PLANARCONFIG_SEPARATE;
    tiled_ = TIFFIsTiled(t) != 0;
    if (tiled_ && separate_) return Refuse(error, "tiled TIFF files with separate planes are not supported");
    if (tiled_) {
      TIFFGetField(t, TIFFTAG_TILEWIDTH, &tileWidth_);
      TIFFGetField(t, TIFFTAG_TILELENGTH, &tileHeight_);
      if (tileWidth_ < 1 || tileHeight_ < 1 || tileWidth_ > 65536 || tileHeight_ > 65536)
        return Refuse(error, "damaged TIFF tiles");
    }
    ReadResolution(t);
    uint32_t profileSize = 0;
    void* profile = nullptr;
    // The profile is copied because the pointer belongs to libtiff's directory.
    if (TIFFGetField(t, TIFFTAG_ICCPROFILE, &profileSize, &profile) && profile != nullptr && profileSize > 0)
      info_.iccProfile.assign(static_cast<uint8_t*>(profile), static_cast<uint8_t*>(profile) + profileSize);
    return true;
  }

  bool ReadRow(int32_t y, uint8_t* samples) override {
    if (sampleBytes_ == 1) return ReadNative(y, samples);
    // A 16-bit file is read into wide_ and each sample is rounded down to a byte. The count covers
    // only the samples that are kept.
    const size_t count = size_t(info_.width) * SamplesOf(info_.kind);
    wide_.resize(count);
    if (!ReadNative(y, reinterpret_cast<uint8_t*>(wide_.data()))) return false;
    for (size_t i = 0; i < count; ++i) samples[i] = ByteOfSixteen(wide_[i]);
    return true;
  }

  bool ReadRow16(int32_t y, uint16_t* samples) override {
    // An 8-bit file has no wider samples to give, so the base class handles the request.
    if (sampleBytes_ == 1) return PictureReader::ReadRow16(y, samples);
    return ReadNative(y, reinterpret_cast<uint8_t*>(samples));
  }

 private:
  // Row y in the file's own sample size (16-bit samples in host order).
  bool ReadNative(int32_t y, uint8_t* samples) {
    // OnMessage keeps only the first message. Clearing it here makes Failed report this row's
    // error and not an older one.
    message_.clear();
    const size_t sampleBytes = sampleBytes_;
    // Example: a 16-bit RGB file with 5 samples gives in = 10 and out = 8. Each pixel keeps its
    // first 8 bytes.
    const size_t out = size_t(SamplesOf(info_.kind)) * sampleBytes;  // bytes of a pixel we keep
    const size_t in = size_t(fileSamples_) * sampleBytes;            // bytes of a file pixel
    const size_t width = size_t(info_.width);
    uint8_t* row = nullptr;
    if (tiled_) {
      // Example: with tiles 256 rows high, row 700 is in band 2, at row 188 within that band.
      if (!LoadBand(y / int32_t(tileHeight_))) return false;
      row = band_.data() + size_t(y % int32_t(tileHeight_)) * width * in;
    } else if (separate_) {
      // Only the planes of the kept samples are read. Each plane's scanline is interleaved into
      // raw_ at a stride of `in` bytes a pixel.
      raw_.resize(width * in);
      plane_.resize(TIFFScanlineSize64(tiff_.get()));
      for (int32_t s = 0; s < SamplesOf(info_.kind); ++s) {
        if (TIFFReadScanline(tiff_.get(), plane_.data(), uint32_t(y), uint16_t(s)) < 0) return Failed();
        for (size_t x = 0; x < width; ++x)
          std::memcpy(raw_.data() + x * in + size_t(s) * sampleBytes, plane_.data() + x * sampleBytes, sampleBytes);
      }
      row = raw_.data();
    } else if (in == out) {
      // When no samples are dropped, the scanline is exactly the caller's row, so it is decoded
      // straight into the caller's buffer.
      if (TIFFReadScanline(tiff_.get(), samples, uint32_t(y), 0) < 0) return Failed();
      row = samples;
    } else {
      raw_.resize(size_t(TIFFScanlineSize64(tiff_.get())));
      if (TIFFReadScanline(tiff_.get(), raw_.data(), uint32_t(y), 0) < 0) return Failed();
      row = raw_.data();
    }
    if (row != samples) {
      // Packs pixels from a stride of `in` bytes down to `out` bytes, dropping the extra samples.
      for (size_t x = 0; x < width; ++x) std::memcpy(samples + x * out, row + x * in, out);
    }
    if (invert_) {
      for (size_t x = 0; x < width; ++x) {
        // Only the gray sample is flipped; alpha is left alone. 16-bit values go through memcpy,
        // so the row needs no particular alignment.
        if (sampleBytes == 1) {
          samples[x * out] = uint8_t(255 - samples[x * out]);
        } else {
          uint16_t value;
          std::memcpy(&value, samples + x * out, 2);
          value = uint16_t(65535 - value);
          std::memcpy(samples + x * out, &value, 2);
        }
      }
    }
    return true;
  }

  static bool Refuse(std::string* error, const std::string& reason) {
    *error = reason;
    return false;
  }
  // Used by row reads. It sets the writer-visible error_, since Open's error pointer is no longer
  // at hand.
  bool Failed() {
    error_ = message_.empty() ? "damaged TIFF data" : message_;
    return false;
  }

  void ReadResolution(TIFF* t) {
    float x = 0, y = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &unit);
    // RESUNIT_NONE gives only an aspect ratio, not dots an inch. The test !(x > 0) also rejects
    // NaN. When a resolution is missing, dpi stays unset.
    if (unit == RESUNIT_NONE || !TIFFGetField(t, TIFFTAG_XRESOLUTION, &x) || !TIFFGetField(t, TIFFTAG_YRESOLUTION, &y) ||
        !(x > 0) || !(y > 0))
      return;
    const double scale = unit == RESUNIT_CENTIMETER ? kCentimetresPerInch : 1.0;
    info_.dpiX = x * scale;
    info_.dpiY = y * scale;
  }

  // The tiles across the picture that hold band `index`, as rows of the whole width.
  bool LoadBand(int32_t index) {
    // Consecutive rows of the same band reuse the decoded band. The index is reset before loading
    // so that a failed load leaves nothing that looks cached.
    if (index == bandIndex_) return true;
    bandIndex_ = -1;
    const size_t width = size_t(info_.width);
    const size_t pixelBytes = size_t(fileSamples_) * sampleBytes_;
    const size_t tileBytes = size_t(tileWidth_) * tileHeight_ * pixelBytes;
    band_.resize(width * tileHeight_ * pixelBytes);
    tile_.resize(tileBytes);
    const uint32_t top = uint32_t(index) * tileHeight_;
    // Walks one tile at a time across the width at this band's top. libtiff decodes each tile
    // whole, edge tiles included.
    for (uint32_t left = 0; left < uint32_t(info_.width); left += tileWidth_) {
      const ttile_t number = TIFFComputeTile(tiff_.get(), left, top, 0, 0);
      if (TIFFReadEncodedTile(tiff_.get(), number, tile_.data(), tmsize_t(tileBytes)) < 0) return Failed();
      // Edge tiles are clipped. Example: width 1000 with tiles 256 wide gives a last tile at left
      // 768 with 232 columns.
      const size_t columns = std::min<size_t>(tileWidth_, width - left);
      // The last band stops at the picture's bottom row.
      for (uint32_t r = 0; r < tileHeight_ && top + r < uint32_t(info_.height); ++r)
        std::memcpy(band_.data() + (size_t(r) * width + left) * pixelBytes,
                    tile_.data() + size_t(r) * tileWidth_ * pixelBytes, columns * pixelBytes);
    }
    bandIndex_ = index;
    return true;
  }

  TiffFile tiff_;
  std::string message_;
  int32_t fileSamples_ = 1;
  int32_t sampleBytes_ = 1;
  bool invert_ = false;
  bool separate_ = false;
  bool tiled_ = false;
  uint32_t tileWidth_ = 0, tileHeight_ = 0;
  // -1 means no band is held.
  int32_t bandIndex_ = -1;
  std::vector<uint8_t> band_, tile_, raw_, plane_;
  std::vector<uint16_t> wide_;
};

// Writes one top-left-oriented image of interleaved samples in strips. Rows go through WriteRow or
// WriteRow16, then Finish flushes and closes.
class TiffWriter : public PictureWriter {
 public:
  bool Create(const std::string& path, const PictureInfo& info, const WriteSettings& settings, std::string* error) {
    sixteen_ = info.bitsPerSample == 16;
    const uint64_t bytes =
        uint64_t(info.width) * uint64_t(info.height) * uint64_t(SamplesOf(info.kind)) * (sixteen_ ? 2u : 1u);
    // Classic TIFF offsets are 32-bit. Uncompressed data above 0xF0000000 bytes therefore gets
    // BigTIFF ("w8"), which leaves room below 4 GiB for tags and strip tables.
    tiff_.reset(OpenTiff(path, bytes > 0xF0000000ull ? "w8" : "w", &message_));
    if (!tiff_) {
      *error = message_.empty() ? SystemReason() : message_;
      return false;
    }
    TIFF* t = tiff_.get();
    const uint16_t samples = uint16_t(SamplesOf(info.kind));
    const bool gray = info.kind == PixelKind::kGray || info.kind == PixelKind::kGrayAlpha;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, uint32_t(info.width));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, uint32_t(info.height));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, sixteen_ ? 16 : 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (info.kind == PixelKind::kCMYK) {
      TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
      TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
    } else {
      TIFFSetField(t, TIFFTAG_PHOTOMETRIC, gray ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    }
    if (HasAlpha(info.kind)) {
      // Alpha is written as unassociated, with colours not premultiplied.
      const uint16_t extra[1] = {EXTRASAMPLE_UNASSALPHA};
      TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    const int32_t level = settings.compression;
    // Levels above 9 are clamped to 9. Zero or a negative level means no compression. The
    // horizontal predictor stores differences between neighbours, which usually deflate better.
    if (level > 0) {
      TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
      TIFFSetField(t, TIFFTAG_ZIPQUALITY, std::min(level, 9));
      TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    } else {
      TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    }
    // Strips of about 256 KiB: few enough to index, small enough to stream.
    const uint32_t rowBytes = uint32_t(info.width) * samples * (sixteen_ ? 2u : 1u);
    // Example: 4000 RGB pixels of 8 bits make 12000-byte rows, giving 262144 / 12000 = 21 rows a
    // strip. A row over 256 KiB gets one row a strip.
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, std::max<uint32_t>(1, (256u << 10) / std::max<uint32_t>(rowBytes, 1)));
    if (info.dpiX > 0 && info.dpiY > 0) {
      // Resolution is always written in inches, and only when both axes are positive.
      TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
      TIFFSetField(t, TIFFTAG_XRESOLUTION, float(info.dpiX));
      TIFFSetField(t, TIFFTAG_YRESOLUTION, float(info.dpiY));
    }
    if (!info.iccProfile.empty())
      TIFFSetField(t, TIFFTAG_ICCPROFILE, uint32_t(info.iccProfile.size()), info.iccProfile.data());
    return true;
  }

  bool WriteRow(const uint8_t* samples) override {
    if (sixteen_) {
      // Rows must match the file's depth. An 8-bit row is refused rather than widened.
      error_ = "8-bit rows for a 16-bit file";
      return false;
    }
    return Scanline(samples);
  }

  // Host-order samples; libtiff records the byte order.
  bool WriteRow16(const uint16_t* samples) override {
    if (!sixteen_) return PictureWriter::WriteRow16(samples);
    return Scanline(reinterpret_cast<const uint8_t*>(samples));
  }

  bool Scanline(const uint8_t* samples) {
    // y_ advances on every call, so rows must come in order, top to bottom.
    if (TIFFWriteScanline(tiff_.get(), const_cast<uint8_t*>(samples), uint32_t(y_++), 0) >= 0) return true;
    return Failed();
  }

  bool Finish() override {
    const bool flushed = TIFFFlush(tiff_.get()) != 0;
    // Closing writes the directory. message_ is checked after the close, so an error raised by the
    // close, or by any earlier call, makes Finish fail.
    tiff_.reset();
    return (flushed && message_.empty()) || Failed();
  }

 private:
  bool Failed() {
    error_ = message_.empty() ? SystemReason() : message_;
    return false;
  }
  TiffFile tiff_;
  std::string message_;
  bool sixteen_ = false;
  int32_t y_ = 0;
};

}  // namespace

// Returns nullptr with *error set when the header is refused.
std::unique_ptr<PictureReader> OpenTiffReader(const std::string& path, std::string* error) {
  auto reader = std::make_unique<TiffReader>();
  if (!reader->Open(path, error)) return nullptr;
  return reader;
}

// Returns nullptr with *error set when the file cannot be created.
std::unique_ptr<PictureWriter> CreateTiffWriter(const std::string& path, const PictureInfo& info,
                                                const WriteSettings& settings, std::string* error) {
  auto writer = std::make_unique<TiffWriter>();
  if (!writer->Create(path, info, settings, error)) return nullptr;
  return writer;
}

}  // namespace quiltora_cli
