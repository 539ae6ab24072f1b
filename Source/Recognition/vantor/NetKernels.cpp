#include "vantor/NetKernels.h"

#include <algorithm>

// The kernels are compiled twice, for AVX and for the baseline instruction
// set, and the loader picks one for the machine. Both give the same results.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__)
#define VANTOR_KERNEL_CLONES __attribute__((target_clones("avx", "default")))
#else
#define VANTOR_KERNEL_CLONES
#endif

namespace vantor::kernels {

namespace {

// Eight floats; loads and stores need no alignment.
typedef float KernelLanes __attribute__((vector_size(32), may_alias, aligned(4)));

[[gnu::always_inline]] inline KernelLanes KernelLoad(const float* at)
{
    return *reinterpret_cast<const KernelLanes*>(at);
}

[[gnu::always_inline]] inline void KernelStore(float* at, const KernelLanes& lanes)
{
    *reinterpret_cast<KernelLanes*>(at) = lanes;
}

[[gnu::always_inline]] inline KernelLanes KernelBroadcast(float value)
{
    return KernelLanes{} + value;
}

// A rational approximation of tanh (odd numerator of degree 13 over an even
// denominator of degree 6) on [-7.9053, 7.9053], where tanh rounds to +-1
// beyond; tiny values are their own tanh.
constexpr float kTanhClamp = 7.90531110763549805f;
constexpr float kTanhTiny = 0.0004f;

template <typename T>
[[gnu::always_inline]] inline T KernelTanhRatio(T x)
{
    const T x2 = x * x;
    T p = x2 * -2.76076847742355e-16f + 2.00018790482477e-13f;
    p = x2 * p + -8.60467152213735e-11f;
    p = x2 * p + 5.12229709037114e-08f;
    p = x2 * p + 1.48572235717979e-05f;
    p = x2 * p + 6.37261928875436e-04f;
    p = x2 * p + 4.89352455891786e-03f;
    p = x * p;
    T q = x2 * 1.19825839466702e-06f + 1.18534705686654e-04f;
    q = x2 * q + 2.26843463243900e-03f;
    q = x2 * q + 4.89352518554385e-03f;
    return p / q;
}

[[gnu::always_inline]] inline KernelLanes KernelTanh(KernelLanes x)
{
    const KernelLanes high = KernelBroadcast(kTanhClamp);
    const KernelLanes low = -high;
    const KernelLanes clamped = x < low ? low : (x > high ? high : x);
    const KernelLanes ratio = KernelTanhRatio(clamped);
    const KernelLanes magnitude = x < KernelLanes{} ? -x : x;
    return magnitude < KernelBroadcast(kTanhTiny) ? x : ratio;
}

// `Vectors` groups of eight units, their sums kept in registers.
template <int Vectors>
[[gnu::always_inline]] inline void KernelConvolveBlock(const float* weights, float bias, int inputs,
                                                       const float* patch, int units, float* out)
{
    KernelLanes sums[Vectors] = {};
    for (int k = 0; k < inputs; ++k) {
        const KernelLanes weight = KernelBroadcast(weights[k]);
        const float* row = patch + static_cast<long>(k) * units;
        for (int v = 0; v < Vectors; ++v)
            sums[v] += weight * KernelLoad(row + 8 * v);
    }
    for (int v = 0; v < Vectors; ++v)
        KernelStore(out + 8 * v, KernelTanh(sums[v] + bias));
}

template <int Vectors>
[[gnu::always_inline]] inline void KernelConnectBlock(const float* input, int inputs, const float* weights,
                                                      const float* biases, int units, float* out)
{
    KernelLanes sums[Vectors] = {};
    for (int k = 0; k < inputs; ++k) {
        const KernelLanes value = KernelBroadcast(input[k]);
        const float* row = weights + static_cast<long>(k) * units;
        for (int v = 0; v < Vectors; ++v)
            sums[v] += value * KernelLoad(row + 8 * v);
    }
    for (int v = 0; v < Vectors; ++v)
        KernelStore(out + 8 * v, KernelTanh(sums[v] + KernelLoad(biases + 8 * v)));
}

} // namespace

VANTOR_KERNEL_CLONES
void ConvolveMaps(const float* weights, const float* biases, int maps, int inputs,
                  const float* patch, int units, float* out)
{
    for (int m = 0; m < maps; ++m) {
        const float* mapWeights = weights + static_cast<long>(m) * inputs;
        float* mapOut = out + static_cast<long>(m) * units;
        int u = 0;
        for (; u + 32 <= units; u += 32)
            KernelConvolveBlock<4>(mapWeights, biases[m], inputs, patch + u, units, mapOut + u);
        for (; u < units; u += 8)
            KernelConvolveBlock<1>(mapWeights, biases[m], inputs, patch + u, units, mapOut + u);
    }
}

VANTOR_KERNEL_CLONES
void ConnectFully(const float* input, int inputs, const float* weights, const float* biases,
                  int units, float* out)
{
    int j = 0;
    for (; j + 32 <= units; j += 32)
        KernelConnectBlock<4>(input, inputs, weights + j, biases + j, units, out + j);
    for (; j < units; j += 8)
        KernelConnectBlock<1>(input, inputs, weights + j, biases + j, units, out + j);
}

float Tanh(float x)
{
    const float clamped = std::clamp(x, -kTanhClamp, kTanhClamp);
    return (x < 0.0f ? -x : x) < kTanhTiny ? x : KernelTanhRatio(clamped);
}

} // namespace vantor::kernels

#undef VANTOR_KERNEL_CLONES
