// Circular cross-correlation of two real planes by FFT (Debian's kissfft,
// BSD-3-Clause).
#pragma once

#include <vector>

namespace quiltora_inspect {

// A fast FFT length at least n (factors 2, 3 and 5 only).
int FastLength(int n);

// out[y * width + x] = sum over p of a[p] * b[(p + (x, y)) mod the size]; a and
// b hold width x height samples, row by row. Empty when the transform cannot
// be set up.
std::vector<float> CircularCorrelation(const std::vector<float>& a, const std::vector<float>& b, int width,
                                       int height);

}  // namespace quiltora_inspect
