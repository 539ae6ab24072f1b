// Automatic threshold, binarisation and the black share of bilevel pages.
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace jx {

namespace {

constexpr int kThresholdRaise = 20;
constexpr int kThresholdMax = 254;
// The paper is measured in blocks of a sixth of an inch (about 4 mm, two
// staff spaces or more): small enough to follow a shadow, large enough to
// hold paper beside any symbol but a dense cluster.
constexpr int kPaperBlocksPerInch = 6;
constexpr int kSmallestPaperBlock = 8;
// The share of a block's pixels darker than its paper level: ink rarely
// covers more than a third of one.
constexpr int kPaperPercentile = 70;
// Paper whose blocks stay within this many grey levels of each other is
// even: one threshold serves the whole page.
constexpr int kEvenPaperSpread = 24;
constexpr int kPaperDefaultDpi = 300;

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

namespace {

// Over each block and its eight neighbours (those on the page): the
// brightest level, or the mean.
std::vector<int> AroundBlocks(const std::vector<int>& levels, int across, int down, bool brightest)
{
    std::vector<int> out(levels.size());
    for (int by = 0; by < down; ++by) {
        for (int bx = 0; bx < across; ++bx) {
            int most = 0, sum = 0, count = 0;
            for (int y = std::max(0, by - 1); y <= std::min(down - 1, by + 1); ++y) {
                for (int x = std::max(0, bx - 1); x <= std::min(across - 1, bx + 1); ++x) {
                    const int level = levels[static_cast<std::size_t>(y) * across + x];
                    most = std::max(most, level);
                    sum += level;
                    ++count;
                }
            }
            out[static_cast<std::size_t>(by) * across + bx] = brightest ? most : sum / count;
        }
    }
    return out;
}

// The paper level of every block of a grey page: the grey level below which
// kPaperPercentile of its pixels lie, lifted to the brightest of the block
// and its eight neighbours (a block filled with ink takes its neighbours'
// paper), then averaged with them to smooth the steps between blocks.
std::vector<int> PaperLevels(const ImageBuffer* grey, int side, int across, int down)
{
    const int width = ImageGetWidth(grey);
    const int rows = ImageGetHeight(grey);
    std::vector<int> levels(static_cast<std::size_t>(across) * down);
    std::vector<int> histogram(256);
    for (int by = 0; by < down; ++by) {
        for (int bx = 0; bx < across; ++bx) {
            std::fill(histogram.begin(), histogram.end(), 0);
            const int x0 = bx * side, x1 = std::min(width, x0 + side);
            const int y0 = by * side, y1 = std::min(rows, y0 + side);
            for (int y = y0; y < y1; ++y) {
                const BYTE* row = ImageGetRow(grey, y);
                for (int x = x0; x < x1; ++x)
                    ++histogram[row[x]];
            }
            const int wanted = (x1 - x0) * (y1 - y0) * kPaperPercentile / 100;
            int level = 0;
            for (int seen = 0; level < 255 && seen + histogram[level] <= wanted; ++level)
                seen += histogram[level];
            levels[static_cast<std::size_t>(by) * across + bx] = level;
        }
    }
    return AroundBlocks(AroundBlocks(levels, across, down, true), across, down, false);
}

} // namespace

int ImageFlattenPaper(ImageBuffer* destination, const ImageBuffer* grey)
{
    if (ImageGetBitCount(grey) != 8)
        return kImageBadKind;
    const int width = ImageGetWidth(grey);
    const int rows = ImageGetHeight(grey);
    const int dpi = ImageGetXDpi(grey) > 0 ? ImageGetXDpi(grey) : kPaperDefaultDpi;
    const int side = std::max(kSmallestPaperBlock, dpi / kPaperBlocksPerInch);
    const int across = (width + side - 1) / side, down = (rows + side - 1) / side;
    if (across == 0 || down == 0)
        return 0;
    const std::vector<int> paper = PaperLevels(grey, side, across, down);
    const auto [darkest, brightest] = std::minmax_element(paper.begin(), paper.end());
    if (*brightest - *darkest <= kEvenPaperSpread)
        return 0;

    // The paper is interpolated between the blocks' centres.
    const int made = ImageCreate(destination, rows, width, kImageGrey);
    if (made != kImageOk)
        return made;
    ImageSetXDpi(destination, ImageGetXDpi(grey));
    ImageSetYDpi(destination, ImageGetYDpi(grey));
    auto place = [side](int at, int count, int& low, double& share) {
        const double block = (at + 0.5) / side - 0.5;
        low = std::clamp(static_cast<int>(std::floor(block)), 0, count - 1);
        share = low < count - 1 ? std::clamp(block - low, 0.0, 1.0) : 0.0;
    };
    // Where each column lies between the blocks' centres, worked out once.
    std::vector<int> left(static_cast<std::size_t>(width));
    std::vector<double> right(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        place(x, across, left[x], right[x]);
    std::vector<double> column(static_cast<std::size_t>(across) + 1);
    for (int y = 0; y < rows; ++y) {
        int by = 0;
        double sy = 0;
        place(y, down, by, sy);
        const int below = std::min(by + 1, down - 1);
        for (int bx = 0; bx < across; ++bx)
            column[bx] = paper[static_cast<std::size_t>(by) * across + bx] * (1 - sy)
                         + paper[static_cast<std::size_t>(below) * across + bx] * sy;
        column[across] = column[across - 1];
        const BYTE* in = ImageGetRow(grey, y);
        BYTE* out = ImageGetRow(destination, y);
        for (int x = 0; x < width; ++x) {
            const double level = column[left[x]] + (column[left[x] + 1] - column[left[x]]) * right[x];
            out[x] = static_cast<BYTE>(std::min(255.0, in[x] * 255.0 / std::max(1.0, level)));
        }
    }
    return 1;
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
