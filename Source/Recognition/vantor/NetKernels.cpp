#include "vantor/NetKernels.h"

#include <algorithm>
#include <cstddef>

// The kernels are compiled twice, for AVX2 and for the baseline instruction
// set, and the loader picks one for the machine. Both give the same results.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__)
#define VANTOR_KERNEL_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VANTOR_KERNEL_CLONES
#endif

// Under AddressSanitizer every eight-float load and store of the loops below
// checked its shadow memory, which made the nets a third of the
// recognizer's time in the tests. The sanitizer leaves the two kernels out
// (cmake/NetKernels.asan-ignore); they check the whole regions their
// arguments describe once on entry instead. UndefinedBehaviorSanitizer still
// checks their loops.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTOR_KERNEL_REGION_CHECKS 1
#include <sanitizer/asan_interface.h>
#endif
#endif

namespace vantor::kernels {

namespace {

#ifdef VANTOR_KERNEL_REGION_CHECKS
// Reads the first byte of the region that is not addressable, so that the
// sanitizer reports it as this kernel's access.
[[gnu::noinline]] void KernelCheckRegion(const float* from, long count)
{
    const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(float);
    if (const void* bad = __asan_region_is_poisoned(const_cast<float*>(from), bytes))
        (void)*static_cast<const volatile char*>(bad);
}
#else
inline void KernelCheckRegion(const float*, long) {}
#endif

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
    return KernelLanes{value, value, value, value, value, value, value, value};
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

// Stores tanh of the lanes. Lanes travel by reference only: a by-value vector
// would change the calling convention between the two compiled variants.
[[gnu::always_inline]] inline void KernelStoreTanh(float* at, const KernelLanes& x)
{
    const KernelLanes high = KernelBroadcast(kTanhClamp);
    const KernelLanes low = -high;
    const KernelLanes clamped = x < low ? low : (x > high ? high : x);
    const KernelLanes ratio = KernelTanhRatio(clamped);
    const KernelLanes magnitude = x < KernelLanes{} ? -x : x;
    KernelStore(at, magnitude < KernelBroadcast(kTanhTiny) ? x : ratio);
}

// `Maps` maps over `Vectors` groups of eight units: every patch row is
// loaded once for all maps, and the sums are independent of each other.
template <int Maps, int Vectors>
[[gnu::always_inline]] inline void KernelConvolveBlock(const float* weights, const float* biases, int inputs,
                                                       const float* patch, int units, float* out)
{
    KernelLanes sums[Maps][Vectors] = {};
    for (int k = 0; k < inputs; ++k) {
        const float* row = patch + static_cast<long>(k) * units;
        KernelLanes values[Vectors];
        for (int v = 0; v < Vectors; ++v)
            values[v] = KernelLoad(row + 8 * v);
        for (int m = 0; m < Maps; ++m) {
            const KernelLanes weight = KernelBroadcast(weights[static_cast<long>(m) * inputs + k]);
            for (int v = 0; v < Vectors; ++v)
                sums[m][v] += weight * values[v];
        }
    }
    for (int m = 0; m < Maps; ++m) {
        for (int v = 0; v < Vectors; ++v)
            KernelStoreTanh(out + static_cast<long>(m) * units + 8 * v, sums[m][v] + biases[m]);
    }
}

template <int Maps>
[[gnu::always_inline]] inline void KernelConvolveMapsOf(const float* weights, const float* biases, int inputs,
                                                        const float* patch, int units, float* out)
{
    int u = 0;
    for (; u + 32 <= units; u += 32)
        KernelConvolveBlock<Maps, 4>(weights, biases, inputs, patch + u, units, out + u);
    for (; u < units; u += 8)
        KernelConvolveBlock<Maps, 1>(weights, biases, inputs, patch + u, units, out + u);
}

// One unit's sums for `Vectors` groups of eight maps: each input is read
// once for all of them, and the sums are independent of each other.
template <int Vectors>
[[gnu::always_inline]] inline void KernelWindowBlock(const float* weights, const float* biases, int maps, int inputs,
                                                     const int* offsets, const float* window, float* out)
{
    KernelLanes sums[Vectors] = {};
    for (int k = 0; k < inputs; ++k) {
        const KernelLanes value = KernelBroadcast(window[offsets[k]]);
        const float* row = weights + static_cast<long>(k) * maps;
        for (int v = 0; v < Vectors; ++v)
            sums[v] += KernelLoad(row + 8 * v) * value;
    }
    for (int v = 0; v < Vectors; ++v)
        KernelStoreTanh(out + 8 * v, sums[v] + KernelLoad(biases + 8 * v));
}

// The weighted sums of `Units` consecutive units, two sets of eight partial
// sums per unit, added up lane by lane in a fixed order; then the remaining
// inputs one by one and the bias.
template <int Units>
[[gnu::always_inline]] inline void KernelConnectBlock(const float* input, int inputs, const float* units, float* out)
{
    const long stride = inputs + 1;
    KernelLanes even[Units] = {};
    KernelLanes odd[Units] = {};
    int k = 0;
    for (; k + 16 <= inputs; k += 16) {
        const KernelLanes first = KernelLoad(input + k);
        const KernelLanes second = KernelLoad(input + k + 8);
        for (int j = 0; j < Units; ++j) {
            even[j] += KernelLoad(units + j * stride + k) * first;
            odd[j] += KernelLoad(units + j * stride + k + 8) * second;
        }
    }
    if (k + 8 <= inputs) {
        const KernelLanes first = KernelLoad(input + k);
        for (int j = 0; j < Units; ++j)
            even[j] += KernelLoad(units + j * stride + k) * first;
        k += 8;
    }
    for (int j = 0; j < Units; ++j) {
        const float* weights = units + j * stride;
        const KernelLanes lanes = even[j] + odd[j];
        float sum = lanes[0];
        for (int lane = 1; lane < 8; ++lane)
            sum += lanes[lane];
        for (int rest = k; rest < inputs; ++rest)
            sum += weights[rest] * input[rest];
        out[j] = sum + weights[inputs];
    }
}

// Replaces `count` values, a multiple of eight, by their tanh.
[[gnu::always_inline]] inline void KernelTanhInPlace(float* values, int count)
{
    for (int v = 0; v < count; v += 8)
        KernelStoreTanh(values + v, KernelLoad(values + v));
}

} // namespace

VANTOR_KERNEL_CLONES
void ConvolveMaps(const float* weights, const float* biases, int maps, int inputs,
                  const float* patch, int units, float* out)
{
    KernelCheckRegion(weights, static_cast<long>(maps) * inputs);
    KernelCheckRegion(biases, maps);
    KernelCheckRegion(patch, static_cast<long>(inputs) * units);
    KernelCheckRegion(out, static_cast<long>(maps) * units);
    int m = 0;
    for (; m + 2 <= maps; m += 2)
        KernelConvolveMapsOf<2>(weights + static_cast<long>(m) * inputs, biases + m, inputs, patch, units,
                                out + static_cast<long>(m) * units);
    for (; m < maps; ++m)
        KernelConvolveMapsOf<1>(weights + static_cast<long>(m) * inputs, biases + m, inputs, patch, units,
                                out + static_cast<long>(m) * units);
}

VANTOR_KERNEL_CLONES
void ConvolveWindows(const float* weights, const float* biases, int maps, int inputs, const int* offsets,
                     const float* input, int extent, const int* starts, int units, float* out)
{
    KernelCheckRegion(weights, static_cast<long>(inputs) * maps);
    KernelCheckRegion(biases, maps);
    KernelCheckRegion(input, extent);
    KernelCheckRegion(out, static_cast<long>(units) * maps);
    for (int u = 0; u < units; ++u) {
        const float* window = input + starts[u];
        float* unitOut = out + static_cast<long>(u) * maps;
        int m = 0;
        for (; m + 56 <= maps; m += 56)
            KernelWindowBlock<7>(weights + m, biases + m, maps, inputs, offsets, window, unitOut + m);
        for (; m + 32 <= maps; m += 32)
            KernelWindowBlock<4>(weights + m, biases + m, maps, inputs, offsets, window, unitOut + m);
        for (; m < maps; m += 8)
            KernelWindowBlock<1>(weights + m, biases + m, maps, inputs, offsets, window, unitOut + m);
    }
}

VANTOR_KERNEL_CLONES
void ConnectFully(const float* input, int inputs, const float* units, int count, float* out)
{
    const long stride = inputs + 1;
    KernelCheckRegion(input, inputs);
    KernelCheckRegion(units, count * stride);
    KernelCheckRegion(out, (count + 7) / 8 * 8);
    int j = 0;
    for (; j + 4 <= count; j += 4)
        KernelConnectBlock<4>(input, inputs, units + j * stride, out + j);
    for (; j < count; ++j)
        KernelConnectBlock<1>(input, inputs, units + j * stride, out + j);
    for (; j % 8 != 0; ++j)
        out[j] = 0.0f;
    KernelTanhInPlace(out, j);
}

float Tanh(float x)
{
    const float clamped = std::clamp(x, -kTanhClamp, kTanhClamp);
    return (x < 0.0f ? -x : x) < kTanhTiny ? x : KernelTanhRatio(clamped);
}

} // namespace vantor::kernels

#undef VANTOR_KERNEL_CLONES
#undef VANTOR_KERNEL_REGION_CHECKS
