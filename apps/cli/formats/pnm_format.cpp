// Binary PGM (P5), PPM (P6) and PAM (P7): a text header, then rows of
// samples, so any row is read straight from its offset.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "formats.h"

namespace quiltora_cli {
namespace {

// The whole header must lie within the first 4096 bytes read.
constexpr size_t kHeaderLimit = 4096;

// A 16-bit sample to and from the file's order, most significant byte first.
inline uint16_t SwapToBigEndian(uint16_t v) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return v;
#else
  // Swapping the two bytes converts both ways: 0x1234 becomes 0x3412.
  return uint16_t(v << 8 | v >> 8);
#endif
}

// Reads the header's tokens: numbers and words separated by white space,
// with comments from '#' to the end of the line.
class HeaderScanner {
 public:
  // The scanner starts after the two-character magic number and keeps its place across calls.
  HeaderScanner(const char* text, size_t size) : text_(text), size_(size) {}
  void SkipSpace() {
    while (at_ < size_) {
      if (text_[at_] == '#') {
        while (at_ < size_ && text_[at_] != '\n') ++at_;
      } else if (std::isspace(static_cast<unsigned char>(text_[at_]))) {
        ++at_;
      } else {
        break;
      }
    }
  }
  // Parses unsigned decimal digits after any white space and comments; a value over 1000000000
  // fails, so the header cannot overflow it.
  bool Number(int64_t* value) {
    SkipSpace();
    if (at_ >= size_ || !std::isdigit(static_cast<unsigned char>(text_[at_]))) return false;
    *value = 0;
    while (at_ < size_ && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
      *value = *value * 10 + (text_[at_++] - '0');
      if (*value > 1000000000) return false;
    }
    return true;
  }
  // Returns "" at the end of the buffer, which the PAM loop treats as an unknown word, so a header
  // without ENDHDR fails.
  std::string Word() {
    SkipSpace();
    std::string word;
    while (at_ < size_ && !std::isspace(static_cast<unsigned char>(text_[at_]))) word += text_[at_++];
    return word;
  }
  // The single white-space character that ends a P5/P6 header.
  bool EndOfHeader() {
    // Exactly one character is consumed, so a first sample byte that happens to be white space
    // stays part of the data.
    if (at_ >= size_ || !std::isspace(static_cast<unsigned char>(text_[at_]))) return false;
    ++at_;
    return true;
  }
  size_t at() const { return at_; }

 private:
  const char* text_;
  size_t size_;
  size_t at_ = 2;  // after the magic number
};

// Reads P5, P6 and P7 files with samples of one or two bytes, reading each row from its offset on
// demand; samples are scaled to 8 bits for ReadRow and to 16 bits for ReadRow16.
class PnmReader : public PictureReader {
 public:
  explicit PnmReader(std::unique_ptr<InputFile> file) : file_(std::move(file)) {}

  bool Open(std::string* error) {
    char header[kHeaderLimit];
    const size_t size = file_->ReadSome(0, header, sizeof header);
    // The character after 'P' tells the flavour; OpenPictureReader has already checked it is '1'
    // to '7'.
    const char kind = size >= 2 ? header[1] : 0;
    if (kind >= '1' && kind <= '4') return Refuse(error, "plain (text) and one-bit PNM files are not supported");
    HeaderScanner scan(header, size);
    // Without a PAM header the depth follows the magic: 1 for P5 and 3 for P6.
    int64_t width = 0, height = 0, maxval = 0, depth = kind == '5' ? 1 : 3;
    std::string tupleType;
    if (kind == '7') {
      // Words are taken up to ENDHDR; an unknown word or a missing number fails the header.
      for (std::string word = scan.Word(); word != "ENDHDR"; word = scan.Word()) {
        bool ok = true;
        if (word == "WIDTH") ok = scan.Number(&width);
        else if (word == "HEIGHT") ok = scan.Number(&height);
        else if (word == "DEPTH") ok = scan.Number(&depth);
        else if (word == "MAXVAL") ok = scan.Number(&maxval);
        else if (word == "TUPLTYPE") tupleType = scan.Word();
        else ok = false;
        if (!ok) return Refuse(error, "damaged PAM header");
      }
      // Only blanks between ENDHDR and the newline that ends the header: the
      // samples that follow may be any bytes, white space included.
      auto blank = [&](size_t at) { return header[at] == ' ' || header[at] == '\t' || header[at] == '\r'; };
      while (scan.at() < size && blank(scan.at())) scan.EndOfHeader();
      if (scan.at() >= size || header[scan.at()] != '\n' || !scan.EndOfHeader())
        return Refuse(error, "damaged PAM header");
    } else if (!scan.Number(&width) || !scan.Number(&height) || !scan.Number(&maxval) || !scan.EndOfHeader()) {
      return Refuse(error, "damaged PNM header");
    }
    // Limits of 1000000 per side keep the sizes within int32_t and the row arithmetic within
    // range.
    if (width < 1 || height < 1 || width > 1000000 || height > 1000000)
      return Refuse(error, "impossible size " + std::to_string(width) + " x " + std::to_string(height));
    if (maxval < 1 || maxval > 65535) return Refuse(error, "impossible MAXVAL " + std::to_string(maxval));
    if (depth < 1 || depth > 4) return Refuse(error, "PAM depth " + std::to_string(depth) + " is not supported");
    const PixelKind kinds[] = {PixelKind::kGray, PixelKind::kGrayAlpha, PixelKind::kRGB, PixelKind::kRGBA};
    // Depth 4 is read as CMYK only when the tuple type says so, and as RGBA otherwise.
    info_.kind = depth == 4 && tupleType == "CMYK" ? PixelKind::kCMYK : kinds[depth - 1];
    info_.width = int32_t(width);
    info_.height = int32_t(height);
    maxval_ = int32_t(maxval);
    // A MAXVAL above 255 means two bytes per sample, most significant first.
    bytesPerSample_ = maxval > 255 ? 2 : 1;
    info_.bitsPerSample = maxval > 255 ? 16 : 8;
    // For example 640 pixels of RGB at MAXVAL 65535 give 640 times 3 times 2, or 3840 bytes.
    fileRowBytes_ = size_t(width) * size_t(depth) * bytesPerSample_;
    dataOffset_ = int64_t(scan.at());
    // Every row must be in the file, so a cut file is refused at open and not on some later row.
    if (int64_t(fileRowBytes_) * height > file_->size() - dataOffset_)
      return Refuse(error, "the file ends early (truncated)");
    return true;
  }

  bool ReadRow(int32_t y, uint8_t* samples) override {
    const int64_t offset = dataOffset_ + int64_t(y) * int64_t(fileRowBytes_);
    // Only MAXVAL 255 reads straight into the caller's row; every other MAXVAL is scaled.
    if (maxval_ == 255) {
      if (file_->ReadAt(offset, samples, fileRowBytes_)) return true;
      error_ = file_->error();
      return false;
    }
    raw_.resize(fileRowBytes_);
    if (!file_->ReadAt(offset, raw_.data(), fileRowBytes_)) {
      error_ = file_->error();
      return false;
    }
    const size_t count = fileRowBytes_ / bytesPerSample_;
    for (size_t i = 0; i < count; ++i) {
      const uint32_t value = bytesPerSample_ == 2 ? uint32_t(raw_[2 * i]) << 8 | raw_[2 * i + 1] : raw_[i];
      // Samples above MAXVAL are clamped, then scaled with rounding: at MAXVAL 1023, 512 gives
      // (512 times 255 plus 511) divided by 1023, which is 128.
      samples[i] = uint8_t((std::min<uint32_t>(value, uint32_t(maxval_)) * 255 + uint32_t(maxval_) / 2) / maxval_);
    }
    return true;
  }

  // Samples of more than 8 bits scaled to 0..65535, rounded (MAXVAL 65535: as they are).
  bool ReadRow16(int32_t y, uint16_t* samples) override {
    // One-byte samples are widened by the base class from the 8-bit row, which is already scaled
    // to 255.
    if (bytesPerSample_ == 1) return PictureReader::ReadRow16(y, samples);
    raw_.resize(fileRowBytes_);
    if (!file_->ReadAt(dataOffset_ + int64_t(y) * int64_t(fileRowBytes_), raw_.data(), fileRowBytes_)) {
      error_ = file_->error();
      return false;
    }
    const uint32_t maxval = uint32_t(maxval_);
    if (maxval == 65535) {
      // At MAXVAL 65535 the samples need only their bytes put in host order.
      for (size_t i = 0; i < fileRowBytes_ / 2; ++i) {
        uint16_t value;
        std::memcpy(&value, &raw_[2 * i], 2);
        samples[i] = SwapToBigEndian(value);
      }
      return true;
    }
    for (size_t i = 0; i < fileRowBytes_ / 2; ++i) {
      const uint32_t value = std::min<uint32_t>(uint32_t(raw_[2 * i]) << 8 | raw_[2 * i + 1], maxval);
      // 65535 times 65535 still fits in 32 bits; at MAXVAL 4095, 2048 gives 32776 and 4095 gives
      // 65535.
      samples[i] = uint16_t((value * 65535u + maxval / 2) / maxval);
    }
    return true;
  }

 private:
  static bool Refuse(std::string* error, const std::string& reason) {
    *error = reason;
    return false;
  }
  std::unique_ptr<InputFile> file_;
  int64_t dataOffset_ = 0;
  int32_t maxval_ = 255;
  size_t bytesPerSample_ = 1;
  size_t fileRowBytes_ = 0;
  std::vector<uint8_t> raw_;
};

// Writes the header in Create, then rows as they come; MAXVAL is 65535 for 16-bit pictures and 255
// otherwise.
class PnmWriter : public PictureWriter {
 public:
  bool Create(const std::string& path, PnmFlavour flavour, const PictureInfo& info, std::string* error) {
    if (!file_.Create(path, error)) return false;
    rowBytes_ = size_t(info.width) * SamplesOf(info.kind);
    const std::string maxval = info.bitsPerSample == 16 ? "65535" : "255";
    std::string header;
    const std::string size = std::to_string(info.width) + " " + std::to_string(info.height);
    if (flavour != PnmFlavour::kPam) {
      // Except for PAM, the flavour adds nothing: kGray is written as P5 and any other kind as P6,
      // which declares three samples per pixel.
      header = std::string(info.kind == PixelKind::kGray ? "P5\n" : "P6\n") + size + "\n" + maxval + "\n";
    } else {
      const char* tuple = info.kind == PixelKind::kGray        ? "GRAYSCALE"
                          : info.kind == PixelKind::kGrayAlpha ? "GRAYSCALE_ALPHA"
                          : info.kind == PixelKind::kRGB       ? "RGB"
                          : info.kind == PixelKind::kRGBA      ? "RGB_ALPHA"
                                                               : "CMYK";
      // DEPTH is the kind's sample count, and any kind not listed is named CMYK.
      header = "P7\nWIDTH " + std::to_string(info.width) + "\nHEIGHT " + std::to_string(info.height) + "\nDEPTH " +
               std::to_string(SamplesOf(info.kind)) + "\nMAXVAL " + maxval + "\nTUPLTYPE " + tuple + "\nENDHDR\n";
    }
    if (!file_.Write(header.data(), header.size())) {
      *error = file_.error();
      return false;
    }
    return true;
  }
  bool WriteRow(const uint8_t* samples) override { return file_.Write(samples, rowBytes_) || Fail(); }
  // Most significant byte first, as the format has it.
  bool WriteRow16(const uint16_t* samples) override {
    // rowBytes_ counts samples, so a 16-bit row takes twice as many bytes.
    bigEndian_.resize(rowBytes_);
    for (size_t i = 0; i < rowBytes_; ++i) bigEndian_[i] = SwapToBigEndian(samples[i]);
    return file_.Write(bigEndian_.data(), rowBytes_ * 2) || Fail();
  }
  bool Finish() override { return file_.Close() || Fail(); }

 private:
  bool Fail() {
    error_ = file_.error();
    return false;
  }
  OutputFile file_;
  size_t rowBytes_ = 0;  // samples per row
  std::vector<uint16_t> bigEndian_;
};

}  // namespace

std::unique_ptr<PictureReader> OpenPnmReader(std::unique_ptr<InputFile> file, std::string* error) {
  auto reader = std::make_unique<PnmReader>(std::move(file));
  if (!reader->Open(error)) return nullptr;
  return reader;
}

std::unique_ptr<PictureWriter> CreatePnmWriter(const std::string& path, PnmFlavour flavour, const PictureInfo& info,
                                               std::string* error) {
  auto writer = std::make_unique<PnmWriter>();
  if (!writer->Create(path, flavour, info, error)) return nullptr;
  return writer;
}

}  // namespace quiltora_cli
