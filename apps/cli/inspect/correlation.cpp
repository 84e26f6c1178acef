/*
 * Computes the circular cross-correlation of two real planes by 2D FFT. Each plane is transformed
 * forward and the spectra are multiplied as conj(A) B. The real part of the inverse transform,
 * divided by the sample count, is the result. Both kissfft plans are released with std::free
 * through Config.
 */
#include "inspect/correlation.h"

#include <kiss_fft.h>
#include <kiss_fftnd.h>

#include <cstdlib>
#include <memory>

namespace quiltora_inspect {
namespace {

struct ConfigFree {
  void operator()(kiss_fftnd_state* state) const { std::free(state); }
};
using Config = std::unique_ptr<kiss_fftnd_state, ConfigFree>;

std::vector<kiss_fft_cpx> Transform(const std::vector<float>& samples, const Config& forward) {
  std::vector<kiss_fft_cpx> in(samples.size()), out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) in[i] = kiss_fft_cpx{samples[i], 0.0f};
  kiss_fftnd(forward.get(), in.data(), out.data());
  return out;
}

}  // namespace

int FastLength(int n) { return kiss_fft_next_fast_size(n); }

std::vector<float> CircularCorrelation(const std::vector<float>& a, const std::vector<float>& b, int width,
                                       int height) {
  // Height comes first so that the slower dimension leads, which matches the row-by-row sample
  // layout.
  const int dims[2] = {height, width};
  Config forward(kiss_fftnd_alloc(dims, 2, 0, nullptr, nullptr));
  Config inverse(kiss_fftnd_alloc(dims, 2, 1, nullptr, nullptr));
  if (!forward || !inverse) return {};
  const std::vector<kiss_fft_cpx> fa = Transform(a, forward);
  // An autocorrelation reuses the first spectrum instead of transforming the same samples twice.
  std::vector<kiss_fft_cpx> product = &a == &b ? fa : Transform(b, forward);
  for (size_t i = 0; i < product.size(); ++i) {
    const kiss_fft_cpx p = fa[i], q = product[i];
    product[i] = kiss_fft_cpx{p.r * q.r + p.i * q.i, p.r * q.i - p.i * q.r};  // conj(A) B
  }
  std::vector<kiss_fft_cpx> back(product.size());
  kiss_fftnd(inverse.get(), product.data(), back.data());
  std::vector<float> out(back.size());
  // kissfft's inverse is unscaled, so dividing by N brings the values back to the correlation's
  // size.
  const float scale = 1.0f / float(back.size());
  for (size_t i = 0; i < back.size(); ++i) out[i] = back[i].r * scale;
  return out;
}

}  // namespace quiltora_inspect
