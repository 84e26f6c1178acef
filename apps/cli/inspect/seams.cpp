/*
 * Measures how much a picture jumps across its wrap-around edges compared with its own
 * neighbouring pixels. MeasureSeams walks each row once and adds the inner steps across and down,
 * plus that row's last-to-first column step, into Steps accumulators. It then adds the
 * last-to-first row step of each column. Finish turns each pair of means into an EdgeSeam ratio.
 * Only colour channels count: an alpha channel is skipped.
 */
#include "inspect/seams.h"

#include <cstdlib>

namespace quiltora_inspect {
namespace {

// Mean absolute channel difference over the pixel pairs added.
struct Steps {
  double total = 0;
  int64_t samples = 0;
  void Add(const uint8_t* a, const uint8_t* b, int32_t channels) {
    for (int32_t c = 0; c < channels; ++c) total += std::abs(int(a[c]) - int(b[c]));
    // Samples count channel values, not pixels, so Mean is a per-channel figure.
    samples += channels;
  }
  double Mean() const { return samples ? total / double(samples) : 0; }
};

EdgeSeam Finish(const Steps& wrap, const Steps& inner) {
  EdgeSeam seam{wrap.Mean(), inner.Mean(), 1};
  // When both means are 0 the ratio stays 1. An inner step of 0 with any wrap step gives 1e9. As
  // an example, wrap 3.0 over inner 2.0 gives 1.5, which is still within kSeamlessRatio.
  if (seam.innerStep > 0) {
    seam.ratio = seam.wrapStep / seam.innerStep;
  } else if (seam.wrapStep > 0) {
    seam.ratio = 1e9;
  }
  return seam;
}

}  // namespace

Seams MeasureSeams(const quiltora_cli::Picture& picture) {
  const int32_t w = picture.width, h = picture.height, channels = picture.channels;
  // Alpha is not part of the pattern's look.
  const int32_t colours = picture.cmyk ? 4 : (channels == 2 || channels == 4) ? channels - 1 : channels;
  auto at = [&](int32_t x, int32_t y) { return picture.pixels.data() + (size_t(y) * w + size_t(x)) * channels; };
  Steps wrapAcross, innerAcross, wrapDown, innerDown;
  const size_t rowBytes = size_t(w) * size_t(channels);
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = at(0, y);
    // The byte-run path applies only when there is no alpha, so every byte of a row is compared.
    if (colours == channels) {
      // Every byte is a colour: each row's steps are one run of bytes.
      int64_t across = 0, down = 0;
      // Byte i and byte i + channels are the same channel of neighbouring pixels. The loop stops
      // before the partner passes the row's end.
      for (size_t i = 0; i + size_t(channels) < rowBytes; ++i) across += std::abs(int(row[i]) - int(row[i + size_t(channels)]));
      if (y + 1 < h)
        for (size_t i = 0; i < rowBytes; ++i) down += std::abs(int(row[i]) - int(row[i + rowBytes]));
      // The sample counts match what Add would give: (w - 1) x channels across and w x channels
      // down.
      innerAcross.total += double(across), innerAcross.samples += int64_t(w - 1) * channels;
      if (y + 1 < h) innerDown.total += double(down), innerDown.samples += int64_t(w) * channels;
    } else {
      for (int32_t x = 0; x + 1 < w; ++x) innerAcross.Add(at(x, y), at(x + 1, y), colours);
      if (y + 1 < h)
        for (int32_t x = 0; x < w; ++x) innerDown.Add(at(x, y), at(x, y + 1), colours);
    }
    wrapAcross.Add(at(w - 1, y), at(0, y), colours);
  }
  // Each column's bottom pixel is compared with its top pixel.
  for (int32_t x = 0; x < w; ++x) wrapDown.Add(at(x, h - 1), at(x, 0), colours);
  return {Finish(wrapAcross, innerAcross), Finish(wrapDown, innerDown)};
}

}  // namespace quiltora_inspect
