// The kernel values of a support-vector machine node: for every support
// vector the sum, in feature order, of its features times the glyph's.
// Vectors are summed eight at a time, on machines with AVX-512 up to 64 at
// once; each sum keeps its products and its order, so both give the same
// values to the last bit.
#pragma once

namespace jx {

// k[i] = sum over j < 183 of columns[j * stride + i] * x[j], for i below
// `stride` (a multiple of 8).
void SvmKernelValues(const double* columns, int stride, const double* x, double* k);

// The two ways, with the same arguments and results; `wide` only where the
// nets' wide kernels run (vantor::kernels::WideKernelsAvailable()).
namespace svm_plain {
void KernelValues(const double* columns, int stride, const double* x, double* k);
}
namespace svm_wide {
void KernelValues(const double* columns, int stride, const double* x, double* k);
}

} // namespace jx
