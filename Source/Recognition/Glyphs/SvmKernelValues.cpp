#include "Glyphs/SvmKernelValues.h"

#include "Glyphs/FeatureExtractor.h"
#include "vantor/NetKernels.h"

#include <cstddef>

#if defined(__GNUC__) && defined(__x86_64__)
#define SVM_WIDE_TARGET __attribute__((target("avx512f")))
#else
#define SVM_WIDE_TARGET
#endif

namespace jx {

namespace {

typedef double SvmLanes __attribute__((vector_size(64)));   // eight vectors' sums

// Sums `Vectors` groups of eight vectors at once: their chains of additions
// are independent, so the additions' latency overlaps.
template <int Vectors>
[[gnu::always_inline]] inline void SvmSumBlock(const double* columns, std::size_t stride, const double* x, double* k)
{
    SvmLanes sums[Vectors] = {};
    const double* row = columns;
    for (int j = 0; j < kGlyphFeatureCount; ++j, row += stride) {
        SvmLanes value;
        for (int lane = 0; lane < 8; ++lane)
            value[lane] = x[j];
        for (int v = 0; v < Vectors; ++v) {
            SvmLanes column;
            __builtin_memcpy(&column, row + 8 * v, sizeof column);
            sums[v] += column * value;
        }
    }
    __builtin_memcpy(k, sums, sizeof sums);
}

} // namespace

namespace svm_plain {

void KernelValues(const double* columns, int stride, const double* x, double* k)
{
    for (int i = 0; i < stride; i += 8)
        SvmSumBlock<1>(columns + i, static_cast<std::size_t>(stride), x, k + i);
}

} // namespace svm_plain

namespace svm_wide {

// A node's vectors (33 on average, a few hundred at most) in blocks of 64
// and one block of the rest, eight registers of sums at most.
SVM_WIDE_TARGET
void KernelValues(const double* columns, int stride, const double* x, double* k)
{
    const std::size_t rows = static_cast<std::size_t>(stride);
    int i = 0;
    for (; i + 64 <= stride; i += 64)
        SvmSumBlock<8>(columns + i, rows, x, k + i);
    switch ((stride - i) / 8) {
    case 1: SvmSumBlock<1>(columns + i, rows, x, k + i); break;
    case 2: SvmSumBlock<2>(columns + i, rows, x, k + i); break;
    case 3: SvmSumBlock<3>(columns + i, rows, x, k + i); break;
    case 4: SvmSumBlock<4>(columns + i, rows, x, k + i); break;
    case 5: SvmSumBlock<5>(columns + i, rows, x, k + i); break;
    case 6: SvmSumBlock<6>(columns + i, rows, x, k + i); break;
    case 7: SvmSumBlock<7>(columns + i, rows, x, k + i); break;
    default: break;
    }
}

} // namespace svm_wide

void SvmKernelValues(const double* columns, int stride, const double* x, double* k)
{
    if (vantor::kernels::WideKernelsAvailable())
        svm_wide::KernelValues(columns, stride, x, k);
    else
        svm_plain::KernelValues(columns, stride, x, k);
}

} // namespace jx

#undef SVM_WIDE_TARGET
