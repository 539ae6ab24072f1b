// The inner loops of the symbol nets' forward pass, eight or sixteen floats
// at a time. No multiply is fused with its add and every sum is added up in
// one fixed order, so each instruction set and either width give the same
// outputs to the last bit.
#pragma once

namespace vantor::kernels {

// out[m][u] = tanh(sum over k of weights[m][k] * patch[k][u] + biases[m]),
// for `maps` maps of `inputs` weights over `units` patch columns (a multiple
// of 8).
void ConvolveMaps(const float* weights, const float* biases, int maps, int inputs,
                  const float* patch, int units, float* out);

// out[u][m] = tanh(sum over k of weights[k][m] * input[starts[u] + offsets[k]]
// + biases[m]), for `maps` maps (a multiple of 8) of `inputs` weights, stored
// input by input, over `units` units whose windows start at `starts` in an
// input of `extent` floats. Each sum adds its products in the order of k, as
// ConvolveMaps does.
void ConvolveWindows(const float* weights, const float* biases, int maps, int inputs, const int* offsets,
                     const float* input, int extent, const int* starts, int units, float* out);

// out[j] = tanh(sum over k of units[j][k] * input[k] + units[j][inputs]),
// for `count` units stored one after the other, each its `inputs` weights
// followed by its bias. `out` has room for `count` rounded up to 8.
void ConnectFully(const float* input, int inputs, const float* units, int count, float* out);

// Whether the machine runs the sixteen-float kernels (AVX-512); the entry
// points above use them where it does, the eight-float ones elsewhere.
bool WideKernelsAvailable();

// The two widths of each kernel, with the entry points' arguments and
// results; `wide` only where WideKernelsAvailable().
namespace narrow {
void ConvolveMaps(const float* weights, const float* biases, int maps, int inputs,
                  const float* patch, int units, float* out);
void ConvolveWindows(const float* weights, const float* biases, int maps, int inputs, const int* offsets,
                     const float* input, int extent, const int* starts, int units, float* out);
void ConnectFully(const float* input, int inputs, const float* units, int count, float* out);
} // namespace narrow

namespace wide {
void ConvolveMaps(const float* weights, const float* biases, int maps, int inputs,
                  const float* patch, int units, float* out);
void ConvolveWindows(const float* weights, const float* biases, int maps, int inputs, const int* offsets,
                     const float* input, int extent, const int* starts, int units, float* out);
void ConnectFully(const float* input, int inputs, const float* units, int count, float* out);
} // namespace wide

// Single-precision tanh as the kernels compute it, for one value: off by
// less than 4e-7 (a few units in the last place).
float Tanh(float x);

} // namespace vantor::kernels
