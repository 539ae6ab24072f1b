// Automatic threshold, binarisation and the black share of bilevel pages.
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace jx {

namespace {

constexpr int kThresholdRaise = 20;
constexpr int kThresholdMax = 254;

// Correlation between grey level and class mean when the levels up to t form
// the lower class; 0 when a class is empty.
double Criterion(std::int64_t lowCount, std::int64_t lowSum, std::int64_t total, std::int64_t totalSum,
                 double mean, double variance, int t)
{
    const std::int64_t highCount = total - lowCount;
    if (lowCount == 0 || highCount == 0 || t == 255)
        return 0.0;
    const double n = static_cast<double>(total);
    const double p0 = lowCount / n;
    const double p1 = highCount / n;
    const double s0 = lowSum / n;
    const double s1 = (totalSum - lowSum) / n;
    const double mu0 = s0 / p0;
    const double mu1 = s1 / p1;
    const double em = mu0 * p0 + mu1 * p1;
    const double em2 = mu0 * mu0 * p0 + mu1 * mu1 * p1;
    const double eim = mu0 * s0 + mu1 * s1;
    const double denominator = (em2 - em * em) * variance;
    if (denominator <= 0.0)
        return 0.0;
    return (eim - em * mean) / std::sqrt(denominator);
}

} // namespace

int ImageComputeThreshold(const ImageBuffer* grey)
{
    std::int64_t histogram[256] = {};
    const int width = ImageGetWidth(grey);
    const int rows = ImageGetHeight(grey);
    if (ImageGetBitCount(grey) == 8) {
        for (int y = 0; y < rows; ++y) {
            const BYTE* row = grey->pixels + static_cast<std::ptrdiff_t>(y) * grey->stride;
            for (int x = 0; x < width; ++x)
                ++histogram[row[x]];
        }
    }
    std::int64_t total = 0;
    std::int64_t totalSum = 0;
    double squares = 0.0;
    for (int i = 0; i < 256; ++i) {
        total += histogram[i];
        totalSum += histogram[i] * i;
        squares += static_cast<double>(histogram[i]) * i * i;
    }
    int best = 0;
    if (total > 0) {
        const double mean = static_cast<double>(totalSum) / static_cast<double>(total);
        const double variance = squares / static_cast<double>(total) - mean * mean;
        double bestScore = 0.0;
        std::int64_t lowCount = 0;
        std::int64_t lowSum = 0;
        for (int t = 0; t < 256; ++t) {
            lowCount += histogram[t];
            lowSum += histogram[t] * t;
            const double score = Criterion(lowCount, lowSum, total, totalSum, mean, variance, t);
            // The first maximum wins: a gap in the histogram keeps its lowest level.
            if (t == 0 || score > bestScore) {
                bestScore = score;
                best = t;
            }
        }
    }
    const int threshold = best + kThresholdRaise;
    return threshold < kThresholdMax ? threshold : kThresholdMax;
}

int ImageBinarize(ImageBuffer* destination, const ImageBuffer* grey, int threshold)
{
    if (ImageGetBitCount(grey) != 8)
        return kImageBadKind;
    const int width = ImageGetWidth(grey);
    const int rows = ImageGetHeight(grey);
    const int result = ImageCreate(destination, rows, width, kImageBilevel);
    if (result != kImageOk)
        return result;
    ImageSetXDpi(destination, ImageGetXDpi(grey));
    ImageSetYDpi(destination, ImageGetYDpi(grey));

    const int wholeBytes = width / 8;
    const int tail = width % 8;
    for (int y = 0; y < rows; ++y) {
        const BYTE* in = grey->pixels + static_cast<std::ptrdiff_t>(y) * grey->stride;
        BYTE* out = destination->pixels + static_cast<std::ptrdiff_t>(y) * destination->stride;
        // Bytes compared as unsigned values; the padding is cleared.
        for (int b = 0; b < wholeBytes; ++b, in += 8) {
            unsigned bits = 0;
            for (int k = 0; k < 8; ++k)
                bits = (bits << 1) | (in[k] < threshold ? 1u : 0u);
            out[b] = static_cast<BYTE>(bits);
        }
        int b = wholeBytes;
        if (tail) {
            unsigned bits = 0;
            for (int k = 0; k < tail; ++k)
                bits |= (in[k] < threshold ? 0x80u : 0u) >> k;
            out[b++] = static_cast<BYTE>(bits);
        }
        std::memset(out + b, 0, static_cast<std::size_t>(destination->stride - b));
    }
    return kImageOk;
}

double ImageBlackRatio(const ImageBuffer* bilevel)
{
    const int width = ImageGetWidth(bilevel);
    const int rows = ImageGetHeight(bilevel);
    const int bytes = (width > 8 ? width : 8) / 8;
    std::int64_t set = 0;
    for (int y = 0; y < rows; ++y) {
        const BYTE* row = bilevel->pixels + static_cast<std::ptrdiff_t>(y) * bilevel->stride;
        for (int b = 0; b < bytes; ++b)
            set += std::popcount(static_cast<unsigned>(row[b]));
    }
    const std::int64_t counted = static_cast<std::int64_t>(bytes) * 8 * rows;
    return counted > 0 ? static_cast<double>(set) / static_cast<double>(counted) : 0.0;
}

} // namespace jx
