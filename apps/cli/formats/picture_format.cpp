/*
 * Chooses the reader or writer for a picture file and holds the behaviour that the format readers
 * and writers share. A reader is picked from the file's first bytes; a writer from the lowercased
 * extension of the target name. Whether the format libraries are present (HaveFormatLibraries)
 * decides whether PNG, JPEG and TIFF go through their libraries; the stb fallback takes what is
 * left. WritableKind, WritesSixteenBits, KeepsResolution and FormatAvailable tell a caller what a
 * target accepts before CreatePictureWriter is called. The base classes widen 8-bit rows to 16
 * bits and refuse 16-bit writes, and WholePictureReader serves rows from a picture held whole in
 * memory.
 */
#include "picture_format.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "formats.h"

namespace quiltora_cli {
namespace {

// The extension keeps its dot and is lowercased, so "Photo.PNG" gives ".png" and a name without an
// extension gives "".
std::string LowerExtension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

bool IsTiff(const std::string& extension) { return extension == ".tif" || extension == ".tiff"; }
bool IsPnm(const std::string& extension) {
  return extension == ".pgm" || extension == ".ppm" || extension == ".pnm" || extension == ".pam";
}

// A whole PNG ends in its end chunk, so a cut file shows before any
// decoding (allowing for a little trailing data some tools append).
bool EndsWithPngEndChunk(InputFile& file) {
  // kEnd is matched byte for byte anywhere in the last 4096 bytes, or in the whole file if it is
  // shorter.
  static const uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
  uint8_t tail[4096];
  const size_t length = size_t(std::min<int64_t>(file.size(), int64_t(sizeof tail)));
  // The tail read must return every byte asked for, and a file shorter than kEnd can hold no end
  // chunk.
  if (length < sizeof kEnd || file.ReadSome(file.size() - int64_t(length), tail, length) != length) return false;
  // The scan walks backwards from the last place a full match fits, so an end chunk nearest the
  // end is found first; the check on zero ends it without wrapping the unsigned index.
  for (size_t at = length - sizeof kEnd;; --at) {
    if (std::memcmp(tail + at, kEnd, sizeof kEnd) == 0) return true;
    if (at == 0) return false;
  }
}

const char kNoTiff[] = "TIFF files need the Linux build of quiltora (this build has no TIFF library)";

}  // namespace

// The default branch gives 4 for every kind not listed, such as kRGBA and kCMYK.
int32_t SamplesOf(PixelKind kind) {
  switch (kind) {
    case PixelKind::kGray: return 1;
    case PixelKind::kGrayAlpha: return 2;
    case PixelKind::kRGB: return 3;
    default: return 4;
  }
}

bool HasAlpha(PixelKind kind) { return kind == PixelKind::kGrayAlpha || kind == PixelKind::kRGBA; }

bool PictureReader::ReadRow16(int32_t y, uint16_t* samples) {
  const size_t count = size_t(info_.width) * SamplesOf(info_.kind);
  narrowRow_.resize(count);
  if (!ReadRow(y, narrowRow_.data())) return false;
  // Multiplying by 257 maps 0..255 onto 0..65535 exactly: 255 becomes 65535 and 128 becomes 32896.
  for (size_t i = 0; i < count; ++i) samples[i] = uint16_t(narrowRow_[i] * 257);
  return true;
}

// Readers and writers that hold 16-bit samples override this; every other writer refuses such
// rows.
bool PictureWriter::WriteRow16(const uint16_t*) {
  error_ = "this format holds 8 bits per sample";
  return false;
}

// Row y starts at y times width times samples bytes into the whole decoded picture; y is not
// checked, so it must lie within the picture's height.
bool WholePictureReader::ReadRow(int32_t y, uint8_t* samples) {
  const size_t rowBytes = size_t(info_.width) * SamplesOf(info_.kind);
  std::memcpy(samples, pixels_.get() + size_t(y) * rowBytes, rowBytes);
  return true;
}

std::unique_ptr<PictureReader> OpenPictureReader(const std::string& path, std::string* error) {
  auto file = std::make_unique<InputFile>();
  if (!file->Open(path, error)) return nullptr;
  // The buffer starts zeroed, so a file shorter than 8 bytes matches no signature.
  uint8_t magic[8] = {};
  file->ReadSome(0, magic, sizeof magic);
  if (magic[0] == 'P' && magic[1] >= '1' && magic[1] <= '7') return OpenPnmReader(std::move(file), error);
  if (magic[0] == 'B' && magic[1] == 'M') return OpenBmpReader(std::move(file), error);
  const bool png = std::memcmp(magic, "\x89PNG\r\n\x1a\n", 8) == 0;
  const bool jpeg = magic[0] == 0xFF && magic[1] == 0xD8 && magic[2] == 0xFF;
  // A TIFF begins with "II" or "MM" for its byte order, then 42 (classic) or 43 (BigTIFF) in that
  // order.
  const bool tiff = (magic[0] == 'I' && magic[1] == 'I' && (magic[2] == 42 || magic[2] == 43) && magic[3] == 0) ||
                    (magic[0] == 'M' && magic[1] == 'M' && magic[2] == 0 && (magic[3] == 42 || magic[3] == 43));
  // A cut PNG is caught here whichever decoder then reads it, libspng or stb.
  if (png && !EndsWithPngEndChunk(*file)) {
    *error = "the file ends early (truncated)";
    return nullptr;
  }
  if (HaveFormatLibraries()) {
    if (png) return OpenPngReader(std::move(file), error);
    if (jpeg) return OpenJpegReader(std::move(file), error);
    if (tiff) {
      // The TIFF reader opens the file again by its path, so this handle is released first.
      file.reset();
      return OpenTiffReader(path, error);
    }
  } else if (tiff) {
    *error = kNoTiff;
    return nullptr;
  }
  // Without the libraries, PNG and JPEG fall through to stb; an empty file is refused here before
  // stb is handed nothing.
  if (file->size() == 0) {
    *error = "the file is empty";
    return nullptr;
  }
  return OpenStbReader(std::move(file), error);
}

// Returns the pixel kind the target's format can store, as close to the wanted one as it gets.
PixelKind WritableKind(const std::string& target, PixelKind wanted) {
  const std::string extension = LowerExtension(target);
  const bool alpha = HasAlpha(wanted);
  const bool gray = wanted == PixelKind::kGray || wanted == PixelKind::kGrayAlpha;
  // TIFF is tested before the CMYK case, so it is the only target that keeps CMYK; for all others
  // CMYK becomes kRGB.
  if (IsTiff(extension)) return wanted;
  if (wanted == PixelKind::kCMYK) return PixelKind::kRGB;
  if (extension == ".pgm") return PixelKind::kGray;
  if (extension == ".ppm") return PixelKind::kRGB;
  if (extension == ".pnm" || extension == ".jpg" || extension == ".jpeg")
    return gray ? PixelKind::kGray : PixelKind::kRGB;
  // BMP stores gray with alpha as RGBA; any other kind, and every kind for ".png", ".tga" or
  // ".pam", comes back as wanted.
  if (extension == ".bmp" && wanted == PixelKind::kGrayAlpha) return PixelKind::kRGBA;
  (void)alpha;
  return wanted;
}

bool WritesSixteenBits(const std::string& target) {
  const std::string extension = LowerExtension(target);
  // PNM-family files take 16 bits through their own writer; PNG and TIFF take them only through
  // the libraries.
  return IsPnm(extension) || (HaveFormatLibraries() && (extension == ".png" || IsTiff(extension)));
}

// The format comes from the extension of target, while the file is written at path, so the two
// names may differ.
std::unique_ptr<PictureWriter> CreatePictureWriter(const std::string& path, const std::string& target,
                                                   const PictureInfo& info, const WriteSettings& settings,
                                                   std::string* error) {
  const std::string extension = LowerExtension(target);
  // A 16-bit picture is refused before any file is created; with no extension the message reads
  // "such files".
  if (info.bitsPerSample == 16 && !WritesSixteenBits(target)) {
    *error = "this build writes " + (extension.empty() ? std::string("such") : extension) + " files with 8 bits per sample only";
    return nullptr;
  }
  if (IsPnm(extension)) {
    // ".pam" is the remaining case, as IsPnm admits only the four extensions.
    const PnmFlavour flavour = extension == ".pgm"   ? PnmFlavour::kPgm
                               : extension == ".ppm" ? PnmFlavour::kPpm
                               : extension == ".pnm" ? PnmFlavour::kPnm
                                                     : PnmFlavour::kPam;
    return CreatePnmWriter(path, flavour, info, error);
  }
  if (extension == ".bmp") return CreateBmpWriter(path, info, error);
  if (IsTiff(extension)) {
    if (!HaveFormatLibraries()) {
      *error = kNoTiff;
      return nullptr;
    }
    return CreateTiffWriter(path, info, settings, error);
  }
  if (HaveFormatLibraries() && extension == ".png") return CreatePngWriter(path, info, settings, error);
  if (HaveFormatLibraries() && (extension == ".jpg" || extension == ".jpeg"))
    return CreateJpegWriter(path, info, settings, error);
  // stb takes ".tga", PNG and JPEG when the libraries are missing, and any other extension it is
  // handed.
  return CreateStbWriter(path, extension, info, settings, error);
}

const char* WritableExtensionList() { return ".png, .jpg, .jpeg, .tif, .tiff, .bmp, .ppm, .pgm, .pnm, .pam or .tga"; }

// Accepts the same extensions that WritableExtensionList names.
bool IsWritableExtension(const std::string& path) {
  const std::string extension = LowerExtension(path);
  return extension == ".png" || extension == ".bmp" || extension == ".tga" || extension == ".jpg" ||
         extension == ".jpeg" || IsTiff(extension) || IsPnm(extension);
}

bool KeepsResolution(const std::string& target) {
  const std::string extension = LowerExtension(target);
  // BMP keeps the resolution through its own writer whether or not the libraries are present.
  if (extension == ".bmp") return true;
  // stb, which writes them where the libraries are missing, has no place for it.
  return HaveFormatLibraries() &&
         (extension == ".png" || extension == ".jpg" || extension == ".jpeg" || IsTiff(extension));
}

// Only TIFF without the format libraries is refused; every other extension passes, writable or
// not.
bool FormatAvailable(const std::string& path, std::string* why) {
  if (IsTiff(LowerExtension(path)) && !HaveFormatLibraries()) {
    *why = kNoTiff;
    return false;
  }
  return true;
}

}  // namespace quiltora_cli
