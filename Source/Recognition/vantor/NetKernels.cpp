#include "vantor/NetKernels.h"

#include <algorithm>
#include <cstddef>

// The eight-float kernels are compiled twice, for AVX2 and for the baseline
// instruction set, and the loader picks one for the machine; the sixteen-
// float ones are compiled for AVX-512 and picked at run time where the
// machine has it. All give the same results.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__)
#define VANTOR_KERNEL_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VANTOR_KERNEL_CLONES
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#define VANTOR_WIDE_KERNELS 1
#define VANTOR_WIDE_TARGET __attribute__((target("avx512f")))
#else
#define VANTOR_WIDE_TARGET
#endif

// Under AddressSanitizer every vector load and store of the loops below
// checked its shadow memory, which made the nets a third of the
// recognizer's time in the tests. The sanitizer leaves the kernels out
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

// Eight or sixteen floats.
typedef float KernelLanes8 __attribute__((vector_size(32)));
typedef float KernelLanes16 __attribute__((vector_size(64)));

template <typename Lanes>
constexpr int kKernelWidth = static_cast<int>(sizeof(Lanes) / sizeof(float));

// A template argument loses a typedef's alignment, so the copies go through
// memcpy, which needs none.
template <typename Lanes>
[[gnu::always_inline]] inline Lanes KernelLoad(const float* at)
{
    Lanes lanes;
    __builtin_memcpy(&lanes, at, sizeof(Lanes));
    return lanes;
}

template <typename Lanes>
[[gnu::always_inline]] inline void KernelStore(float* at, const Lanes& lanes)
{
    __builtin_memcpy(at, &lanes, sizeof(Lanes));
}

template <typename Lanes>
[[gnu::always_inline]] inline Lanes KernelBroadcast(float value)
{
    Lanes lanes;
    for (int i = 0; i < kKernelWidth<Lanes>; ++i)
        lanes[i] = value;
    return lanes;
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
// would change the calling convention between the compiled variants.
template <typename Lanes>
[[gnu::always_inline]] inline void KernelStoreTanh(float* at, const Lanes& x)
{
    const Lanes high = KernelBroadcast<Lanes>(kTanhClamp);
    const Lanes low = -high;
    const Lanes clamped = x < low ? low : (x > high ? high : x);
    const Lanes ratio = KernelTanhRatio(clamped);
    const Lanes magnitude = x < Lanes{} ? -x : x;
    KernelStore(at, magnitude < KernelBroadcast<Lanes>(kTanhTiny) ? x : ratio);
}

// `Maps` maps over `Vectors` groups of units as wide as the lanes: every
// patch row is loaded once for all maps, and the sums are independent of
// each other.
template <typename Lanes, int Maps, int Vectors>
[[gnu::always_inline]] inline void KernelConvolveBlock(const float* weights, const float* biases, int inputs,
                                                       const float* patch, int units, float* out)
{
    constexpr int width = kKernelWidth<Lanes>;
    Lanes sums[Maps][Vectors] = {};
    for (int k = 0; k < inputs; ++k) {
        const float* row = patch + static_cast<long>(k) * units;
        Lanes values[Vectors];
        for (int v = 0; v < Vectors; ++v)
            values[v] = KernelLoad<Lanes>(row + width * v);
        for (int m = 0; m < Maps; ++m) {
            const Lanes weight = KernelBroadcast<Lanes>(weights[static_cast<long>(m) * inputs + k]);
            for (int v = 0; v < Vectors; ++v)
                sums[m][v] += weight * values[v];
        }
    }
    for (int m = 0; m < Maps; ++m) {
        for (int v = 0; v < Vectors; ++v)
            KernelStoreTanh(out + static_cast<long>(m) * units + width * v, sums[m][v] + biases[m]);
    }
}

// Units in blocks of four vectors, then one vector, then eight at a time.
template <typename Lanes, int Maps>
[[gnu::always_inline]] inline void KernelConvolveMapsOf(const float* weights, const float* biases, int inputs,
                                                        const float* patch, int units, float* out)
{
    constexpr int width = kKernelWidth<Lanes>;
    int u = 0;
    for (; u + 4 * width <= units; u += 4 * width)
        KernelConvolveBlock<Lanes, Maps, 4>(weights, biases, inputs, patch + u, units, out + u);
    for (; u + width <= units; u += width)
        KernelConvolveBlock<Lanes, Maps, 1>(weights, biases, inputs, patch + u, units, out + u);
    for (; u < units; u += 8)
        KernelConvolveBlock<KernelLanes8, Maps, 1>(weights, biases, inputs, patch + u, units, out + u);
}

template <typename Lanes>
[[gnu::always_inline]] inline void KernelConvolveMaps(const float* weights, const float* biases, int maps,
                                                      int inputs, const float* patch, int units, float* out)
{
    KernelCheckRegion(weights, static_cast<long>(maps) * inputs);
    KernelCheckRegion(biases, maps);
    KernelCheckRegion(patch, static_cast<long>(inputs) * units);
    KernelCheckRegion(out, static_cast<long>(maps) * units);
    int m = 0;
    for (; m + 2 <= maps; m += 2)
        KernelConvolveMapsOf<Lanes, 2>(weights + static_cast<long>(m) * inputs, biases + m, inputs, patch, units,
                                       out + static_cast<long>(m) * units);
    for (; m < maps; ++m)
        KernelConvolveMapsOf<Lanes, 1>(weights + static_cast<long>(m) * inputs, biases + m, inputs, patch, units,
                                       out + static_cast<long>(m) * units);
}

// The sums of `Units` units (starting at `starts`) for `Vectors` groups of
// maps as wide as the lanes, and with `Tail` eight maps more: each weight
// row is read once for all units and each input once for all maps, and the
// sums are independent of each other.
template <typename Lanes, int Units, int Vectors, bool Tail = false>
[[gnu::always_inline]] inline void KernelWindowBlock(const float* weights, const float* biases, int maps, int inputs,
                                                     const int* offsets, const float* input, const int* starts,
                                                     float* out)
{
    constexpr int width = kKernelWidth<Lanes>;
    const float* windows[Units];
    for (int j = 0; j < Units; ++j)
        windows[j] = input + starts[j];
    Lanes sums[Units][Vectors] = {};
    KernelLanes8 tails[Units] = {};
    for (int k = 0; k < inputs; ++k) {
        const float* row = weights + static_cast<long>(k) * maps;
        Lanes rowWeights[Vectors];
        for (int v = 0; v < Vectors; ++v)
            rowWeights[v] = KernelLoad<Lanes>(row + width * v);
        const int offset = offsets[k];
        for (int j = 0; j < Units; ++j) {
            const float x = windows[j][offset];
            const Lanes value = KernelBroadcast<Lanes>(x);
            for (int v = 0; v < Vectors; ++v)
                sums[j][v] += rowWeights[v] * value;
            if constexpr (Tail)
                tails[j] += KernelLoad<KernelLanes8>(row + width * Vectors) * KernelBroadcast<KernelLanes8>(x);
        }
    }
    for (int j = 0; j < Units; ++j) {
        for (int v = 0; v < Vectors; ++v)
            KernelStoreTanh(out + static_cast<long>(j) * maps + width * v,
                            sums[j][v] + KernelLoad<Lanes>(biases + width * v));
        if constexpr (Tail)
            KernelStoreTanh(out + static_cast<long>(j) * maps + width * Vectors,
                            tails[j] + KernelLoad<KernelLanes8>(biases + width * Vectors));
    }
}

// `Units` units' sums over all maps: blocks of `Vectors` vectors (with
// eight more maps where `Tail`), then one vector, then eight maps at a time.
template <typename Lanes, int Units, int Vectors, bool Tail>
[[gnu::always_inline]] inline void KernelWindowUnits(const float* weights, const float* biases, int maps, int inputs,
                                                     const int* offsets, const float* input, const int* starts,
                                                     float* out)
{
    constexpr int width = kKernelWidth<Lanes>;
    constexpr int block = Vectors * width + (Tail ? 8 : 0);
    int m = 0;
    for (; m + block <= maps; m += block)
        KernelWindowBlock<Lanes, Units, Vectors, Tail>(weights + m, biases + m, maps, inputs, offsets, input, starts,
                                                       out + m);
    for (; m + width <= maps; m += width)
        KernelWindowBlock<Lanes, Units, 1>(weights + m, biases + m, maps, inputs, offsets, input, starts, out + m);
    for (; m < maps; m += 8)
        KernelWindowBlock<KernelLanes8, Units, 1>(weights + m, biases + m, maps, inputs, offsets, input, starts,
                                                  out + m);
}

inline void KernelCheckWindows(const float* weights, const float* biases, int maps, int inputs, const float* input,
                               int extent, int units, float* out)
{
    KernelCheckRegion(weights, static_cast<long>(inputs) * maps);
    KernelCheckRegion(biases, maps);
    KernelCheckRegion(input, extent);
    KernelCheckRegion(out, static_cast<long>(units) * maps);
}

// The end of `Units` units' sums: the partial sums of eight lanes each,
// added up lane by lane in a fixed order, the inputs from k on one by one
// and the bias.
template <int Units>
[[gnu::always_inline]] inline void KernelConnectFinish(const float* input, int inputs, const float* units, int k,
                                                       KernelLanes8 (&even)[Units], KernelLanes8 (&odd)[Units],
                                                       float* out)
{
    const long stride = inputs + 1;
    if (k + 8 <= inputs) {
        const KernelLanes8 first = KernelLoad<KernelLanes8>(input + k);
        for (int j = 0; j < Units; ++j)
            even[j] += KernelLoad<KernelLanes8>(units + j * stride + k) * first;
        k += 8;
    }
    for (int j = 0; j < Units; ++j) {
        const float* weights = units + j * stride;
        const KernelLanes8 lanes = even[j] + odd[j];
        float sum = lanes[0];
        for (int lane = 1; lane < 8; ++lane)
            sum += lanes[lane];
        for (int rest = k; rest < inputs; ++rest)
            sum += weights[rest] * input[rest];
        out[j] = sum + weights[inputs];
    }
}

// The weighted sums of `Units` consecutive units, two sets of eight partial
// sums per unit (inputs 16i .. 16i + 7 and 16i + 8 .. 16i + 15).
template <int Units>
[[gnu::always_inline]] inline void KernelConnectBlock(const float* input, int inputs, const float* units, float* out)
{
    const long stride = inputs + 1;
    KernelLanes8 even[Units] = {};
    KernelLanes8 odd[Units] = {};
    int k = 0;
    for (; k + 16 <= inputs; k += 16) {
        const KernelLanes8 first = KernelLoad<KernelLanes8>(input + k);
        const KernelLanes8 second = KernelLoad<KernelLanes8>(input + k + 8);
        for (int j = 0; j < Units; ++j) {
            even[j] += KernelLoad<KernelLanes8>(units + j * stride + k) * first;
            odd[j] += KernelLoad<KernelLanes8>(units + j * stride + k + 8) * second;
        }
    }
    KernelConnectFinish<Units>(input, inputs, units, k, even, odd, out);
}

// The same sums with both sets in one vector of sixteen: its low half holds
// the first set, its high half the second, each lane adding the same
// products in the same order.
template <int Units>
[[gnu::always_inline]] inline void KernelConnectBlockWide(const float* input, int inputs, const float* units,
                                                          float* out)
{
    const long stride = inputs + 1;
    KernelLanes16 both[Units] = {};
    int k = 0;
    for (; k + 16 <= inputs; k += 16) {
        const KernelLanes16 values = KernelLoad<KernelLanes16>(input + k);
        for (int j = 0; j < Units; ++j)
            both[j] += KernelLoad<KernelLanes16>(units + j * stride + k) * values;
    }
    KernelLanes8 even[Units], odd[Units];
    for (int j = 0; j < Units; ++j) {
        even[j] = __builtin_shufflevector(both[j], both[j], 0, 1, 2, 3, 4, 5, 6, 7);
        odd[j] = __builtin_shufflevector(both[j], both[j], 8, 9, 10, 11, 12, 13, 14, 15);
    }
    KernelConnectFinish<Units>(input, inputs, units, k, even, odd, out);
}

inline void KernelCheckConnect(const float* input, int inputs, const float* units, int count, float* out)
{
    KernelCheckRegion(input, inputs);
    KernelCheckRegion(units, count * (inputs + 1L));
    KernelCheckRegion(out, (count + 7) / 8 * 8);
}

// Pads the outputs with zeros to a multiple of eight, from `done`, and
// replaces them by their tanh.
[[gnu::always_inline]] inline void KernelConnectTanh(float* out, int done)
{
    for (; done % 8 != 0; ++done)
        out[done] = 0.0f;
    for (int v = 0; v < done; v += 8)
        KernelStoreTanh(out + v, KernelLoad<KernelLanes8>(out + v));
}

// Every unit of a fully connected layer, `Block` at a time and then one by
// one, with sixteen-float sums where `Wide`; then their tanh.
template <bool Wide, int Block>
[[gnu::always_inline]] inline void KernelConnectUnits(const float* input, int inputs, const float* units, int count,
                                                      float* out)
{
    KernelCheckConnect(input, inputs, units, count, out);
    const long stride = inputs + 1;
    int j = 0;
    for (; j + Block <= count; j += Block) {
        if constexpr (Wide)
            KernelConnectBlockWide<Block>(input, inputs, units + j * stride, out + j);
        else
            KernelConnectBlock<Block>(input, inputs, units + j * stride, out + j);
    }
    for (; j < count; ++j) {
        if constexpr (Wide)
            KernelConnectBlockWide<1>(input, inputs, units + j * stride, out + j);
        else
            KernelConnectBlock<1>(input, inputs, units + j * stride, out + j);
    }
    KernelConnectTanh(out, j);
}

} // namespace

namespace narrow {

VANTOR_KERNEL_CLONES
void ConvolveMaps(const float* weights, const float* biases, int maps, int inputs, const float* patch, int units,
                  float* out)
{
    KernelConvolveMaps<KernelLanes8>(weights, biases, maps, inputs, patch, units, out);
}

VANTOR_KERNEL_CLONES
void ConvolveWindows(const float* weights, const float* biases, int maps, int inputs, const int* offsets,
                     const float* input, int extent, const int* starts, int units, float* out)
{
    KernelCheckWindows(weights, biases, maps, inputs, input, extent, units, out);
    for (int u = 0; u < units; ++u)
        KernelWindowUnits<KernelLanes8, 1, 7, false>(weights, biases, maps, inputs, offsets, input, starts + u,
                                              out + static_cast<long>(u) * maps);
}

VANTOR_KERNEL_CLONES
void ConnectFully(const float* input, int inputs, const float* units, int count, float* out)
{
    KernelConnectUnits<false, 4>(input, inputs, units, count, out);
}

} // namespace narrow

namespace wide {

VANTOR_WIDE_TARGET
void ConvolveMaps(const float* weights, const float* biases, int maps, int inputs, const float* patch, int units,
                  float* out)
{
    KernelConvolveMaps<KernelLanes16>(weights, biases, maps, inputs, patch, units, out);
}

// Five units at a time over 56 maps (three vectors and eight more): their
// sums take 20 of the 32 registers, and the second convolution's 25 units
// are five such groups.
VANTOR_WIDE_TARGET
void ConvolveWindows(const float* weights, const float* biases, int maps, int inputs, const int* offsets,
                     const float* input, int extent, const int* starts, int units, float* out)
{
    KernelCheckWindows(weights, biases, maps, inputs, input, extent, units, out);
    int u = 0;
    for (; u + 5 <= units; u += 5)
        KernelWindowUnits<KernelLanes16, 5, 3, true>(weights, biases, maps, inputs, offsets, input, starts + u,
                                               out + static_cast<long>(u) * maps);
    for (; u < units; ++u)
        KernelWindowUnits<KernelLanes16, 1, 3, true>(weights, biases, maps, inputs, offsets, input, starts + u,
                                               out + static_cast<long>(u) * maps);
}

VANTOR_WIDE_TARGET
void ConnectFully(const float* input, int inputs, const float* units, int count, float* out)
{
    KernelConnectUnits<true, 8>(input, inputs, units, count, out);
}

} // namespace wide

bool WideKernelsAvailable()
{
#ifdef VANTOR_WIDE_KERNELS
    static const bool available = __builtin_cpu_supports("avx512f");
    return available;
#else
    return false;
#endif
}

void ConvolveMaps(const float* weights, const float* biases, int maps, int inputs, const float* patch, int units,
                  float* out)
{
    if (WideKernelsAvailable())
        wide::ConvolveMaps(weights, biases, maps, inputs, patch, units, out);
    else
        narrow::ConvolveMaps(weights, biases, maps, inputs, patch, units, out);
}

void ConvolveWindows(const float* weights, const float* biases, int maps, int inputs, const int* offsets,
                     const float* input, int extent, const int* starts, int units, float* out)
{
    if (WideKernelsAvailable())
        wide::ConvolveWindows(weights, biases, maps, inputs, offsets, input, extent, starts, units, out);
    else
        narrow::ConvolveWindows(weights, biases, maps, inputs, offsets, input, extent, starts, units, out);
}

void ConnectFully(const float* input, int inputs, const float* units, int count, float* out)
{
    if (WideKernelsAvailable())
        wide::ConnectFully(input, inputs, units, count, out);
    else
        narrow::ConnectFully(input, inputs, units, count, out);
}

float Tanh(float x)
{
    const float clamped = std::clamp(x, -kTanhClamp, kTanhClamp);
    return (x < 0.0f ? -x : x) < kTanhTiny ? x : KernelTanhRatio(clamped);
}

} // namespace vantor::kernels

#undef VANTOR_KERNEL_CLONES
#undef VANTOR_WIDE_KERNELS
#undef VANTOR_WIDE_TARGET
#undef VANTOR_KERNEL_REGION_CHECKS
