// The inner loops of the symbol nets' forward pass, vectorised across units
// eight at a time. Each unit's sum still runs over its inputs in table order
// and no multiply is fused with its add, so every unit gets exactly the sum
// the plain loop would, whichever instruction set runs it.
//
// Every unit count is a multiple of 8.
#pragma once

namespace vantor::kernels {

// out[m][u] = tanh(sum over k of weights[m][k] * patch[k][u] + biases[m]),
// for `maps` maps of `inputs` weights over `units` patch columns.
void ConvolveMaps(const float* weights, const float* biases, int maps, int inputs,
                  const float* patch, int units, float* out);

// out[j] = tanh(sum over k of input[k] * weights[k][j] + biases[j]), for
// `units` units of `inputs` inputs.
void ConnectFully(const float* input, int inputs, const float* weights, const float* biases,
                  int units, float* out);

// Single-precision tanh as the kernels compute it, for one value: off by
// less than 4e-7 (a few units in the last place).
float Tanh(float x);

} // namespace vantor::kernels
