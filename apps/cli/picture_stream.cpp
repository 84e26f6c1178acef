/*
 * Adapts a PictureReader into the host's row source and a PictureWriter into its row sink,
 * converting between the file's pixel kind and the host's. FileSource keeps the alpha of recent
 * rows, or of every row, so FileSink can put the input's alpha back when it converts a host row to
 * an output kind with alpha. For a 16-bit output, the source keeps each row's 16-bit samples until
 * the sink has written that row.
 */
#include "picture_stream.h"

#include <algorithm>
#include <iterator>

#include "pixel_rows.h"

namespace quiltora_cli {
namespace {

// The number of alpha rows kept when keepAll_ is off. A row dropped from alpha_ is read from the
// file again by AlphaRow.
constexpr size_t kKeptAlphaRows = 8;

}  // namespace

FileSource::FileSource(PictureReader& reader, const std::string& path, PixelKind hostKind, bool keepAllAlpha)
    : reader_(reader), path_(path), fileKind_(reader.info().kind), hostKind_(hostKind), keepAll_(keepAllAlpha) {}

// Row y's 16-bit slot is the kept one if there is one, else a released node re-keyed to y (its
// vector keeps its capacity, so resize need not allocate), else a new entry.
std::vector<uint16_t>& FileSource::WideSlot(int32_t y) {
  auto found = wide_.find(y);
  if (found != wide_.end()) return found->second;
  if (spareWide_.empty()) return wide_[y];
  WideRows::node_type node = std::move(spareWide_.back());
  spareWide_.pop_back();
  node.key() = y;
  return wide_.insert(std::move(node)).position->second;
}

void FileSource::ReleaseWideRow(int32_t y) {
  WideRows::node_type node = wide_.extract(y);
  if (node) spareWide_.push_back(std::move(node));
}

// With KeepWideRows on, the row is read once at 16 bits into its kept slot and its bytes are
// derived by ByteOfSixteen, so the bytes and the kept samples agree exactly.
bool FileSource::ReadFileRow(int32_t y) {
  const size_t count = size_t(reader_.info().width) * SamplesOf(fileKind_);
  fileRow_.resize(count);
  if (!keepWide_) {
    if (reader_.ReadRow(y, fileRow_.data())) return true;
  } else {
    std::vector<uint16_t>& wide = WideSlot(y);
    wide.resize(count);
    if (reader_.ReadRow16(y, wide.data())) {
      for (size_t i = 0; i < count; ++i) fileRow_[i] = ByteOfSixteen(wide[i]);
      return true;
    }
    wide_.erase(y);
  }
  error_ = "cannot read '" + path_ + "': " + reader_.error();
  return false;
}

const uint16_t* FileSource::WideRow(int32_t y) {
  auto found = wide_.find(y);
  if (found != wide_.end()) return found->second.data();
  std::vector<uint16_t>& wide = WideSlot(y);
  wide.resize(size_t(reader_.info().width) * SamplesOf(fileKind_));
  if (reader_.ReadRow16(y, wide.data())) return wide.data();
  wide_.erase(y);
  error_ = "cannot read '" + path_ + "': " + reader_.error();
  return nullptr;
}

const uint8_t* FileSource::KeepAlpha(int32_t y) {
  // When full, the lowest kept row is dropped, or the highest when the lowest is y itself.
  // Example: with rows 0 to 7 kept, reading row 8 drops row 0.
  if (!keepAll_ && alpha_.size() >= kKeptAlphaRows) alpha_.erase(alpha_.begin()->first != y ? alpha_.begin() : std::prev(alpha_.end()));
  std::vector<uint8_t>& alpha = alpha_[y];
  alpha.resize(size_t(reader_.info().width));
  // Takes the alpha from fileRow_, so it must come right after a ReadFileRow of the same y.
  TakeAlpha(fileRow_.data(), fileKind_, reader_.info().width, alpha.data());
  return alpha.data();
}

bool FileSource::ReadRow(int32_t y, uint8_t* row) {
  // When the kinds match and nothing is kept, the row is read straight into the caller's buffer,
  // and any alpha travels inside that row.
  if (fileKind_ == hostKind_ && !keepWide_) {
    if (!reader_.ReadRow(y, row)) {
      error_ = "cannot read '" + path_ + "': " + reader_.error();
      return false;
    }
  } else {
    if (!ReadFileRow(y)) return false;
    if (fileKind_ == hostKind_) std::copy(fileRow_.begin(), fileRow_.end(), row);
    else ConvertRow(fileRow_.data(), fileKind_, row, hostKind_, reader_.info().width);
    if (HasAlpha(fileKind_)) KeepAlpha(y);
  }
  reached_ = std::max(reached_, y + 1);
  return true;
}

const uint8_t* FileSource::AlphaRow(int32_t y) {
  auto found = alpha_.find(y);
  if (found != alpha_.end()) return found->second.data();
  if (!HasAlpha(fileKind_) || !ReadFileRow(y)) return nullptr;
  return KeepAlpha(y);
}

FileSink::FileSink(PictureWriter& writer, const std::string& target, PixelKind hostKind, PixelKind fileKind,
                   int32_t width, FileSource* alphaFrom)
    : writer_(writer),
      target_(target),
      hostKind_(hostKind),
      fileKind_(fileKind),
      width_(width),
      alphaFrom_(HasAlpha(fileKind) ? alphaFrom : nullptr) {}

void FileSink::WriteSixteenBits(FileSource* restoreFrom) {
  sixteen_ = true;
  // Restoring pairs each output sample with the source sample at the same place, so it needs the
  // same file kind on both sides.
  restoreFrom_ = restoreFrom != nullptr && restoreFrom->fileKind() == fileKind_ ? restoreFrom : nullptr;
  if (restoreFrom_ != nullptr) restoreFrom_->KeepWideRows();
}

bool FileSink::WriteRow(int32_t y, const uint8_t* row) {
  if (stop_ && stop_()) {
    error_ = stopReason_;
    return false;
  }
  const uint8_t* out = row;
  // Only a converted row takes its alpha from the source; a host row already in the file's kind
  // carries its own.
  if (fileKind_ != hostKind_) {
    fileRow_.resize(size_t(width_) * SamplesOf(fileKind_));
    ConvertRow(row, hostKind_, fileRow_.data(), fileKind_, width_);
    if (alphaFrom_ != nullptr) {
      const uint8_t* alpha = alphaFrom_->AlphaRow(y);
      if (alpha == nullptr) {
        error_ = alphaFrom_->error();
        return false;
      }
      PutAlpha(fileRow_.data(), fileKind_, width_, alpha);
    }
    out = fileRow_.data();
  }
  if (sixteen_) return WriteWideRow(y, out);
  if (!writer_.WriteRow(out)) {
    error_ = "cannot write '" + target_ + "': " + writer_.error();
    return false;
  }
  ++written_;
  return true;
}

bool FileSink::WriteWideRow(int32_t y, const uint8_t* bytes) {
  const size_t count = size_t(width_) * SamplesOf(fileKind_);
  const uint16_t* original = nullptr;
  if (restoreFrom_ != nullptr && (original = restoreFrom_->WideRow(y)) == nullptr) {
    error_ = restoreFrom_->error();
    return false;
  }
  wideRow_.resize(count);
  // Example: an original 1000 reduces to the byte 4. If the module handed back 4, 1000 is written;
  // if it handed back 5, 5 × 257 = 1285 is written.
  for (size_t i = 0; i < count; ++i)
    wideRow_[i] = original != nullptr && ByteOfSixteen(original[i]) == bytes[i] ? original[i] : uint16_t(bytes[i] * 257);
  // Row y's samples go to the spare pool. If they are needed again, WideRow reads them from the
  // file.
  if (restoreFrom_ != nullptr) restoreFrom_->ReleaseWideRow(y);
  if (!writer_.WriteRow16(wideRow_.data())) {
    error_ = "cannot write '" + target_ + "': " + writer_.error();
    return false;
  }
  ++written_;
  return true;
}

}  // namespace quiltora_cli
