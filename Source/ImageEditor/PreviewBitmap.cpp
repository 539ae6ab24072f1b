/*
 * Works on one-bit pages in two separate ways. One reduces a page to a small grey picture:
 * PreviewReductionFactor picks the factor and BuildPreviewGrey counts the ink in each block of
 * that size. The other finds the printed area: PageContentBounds narrows the page rectangle
 * through TrimContentRect, which judges rows and groups of columns by their share of set bits,
 * then adds a margin and converts to preview pixels. Both need the same factor for the bounds to
 * fit the picture.
 */
#include "PreviewBitmap.h"

#include "GDI/ImageBuffer.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace jx {

namespace {

constexpr double kContentLow = 0.005;
constexpr double kContentHigh = 0.995;
constexpr int kContentRunRows = 7;
constexpr int kContentGroupPixels = 8;

// Pixels of a row (most significant bit first) in [from, from + count)
// whose bit is set.
int CountSetBits(const BYTE* row, int from, int count)
{
    // Single bits up to a byte boundary, whole bytes by popcount, then the leftover bits. From 5
    // with count 14 that is bits 5 to 7, the byte 8 to 15 and bits 16 to 18.
    int set = 0;
    int x = from;
    const int end = from + count;
    while (x < end && (x & 7) != 0) {
        set += (row[x >> 3] >> (7 - (x & 7))) & 1;
        ++x;
    }
    for (; x + 8 <= end; x += 8)
        set += std::popcount(static_cast<unsigned>(row[x >> 3]));
    for (; x < end; ++x)
        set += (row[x >> 3] >> (7 - (x & 7))) & 1;
    return set;
}

bool ContentQualifies(long long set, long long total)
{
    if (total <= 0)
        return false;
    // Both limits are strict: of 1000 pixels, 6 to 994 set bits qualify, 5 and 995 do not.
    const double share = static_cast<double>(set) / static_cast<double>(total);
    return share > kContentLow && share < kContentHigh;
}

// The row counted from the top at which kContentRunRows qualifying rows in a
// row have been met, walking from `from` by step; -1 when none is.
int ContentRunEnd(const std::vector<bool>& qualifies, int from, int step)
{
    // The seventh row of the run is returned, not its first: with rows 10 to 30 qualifying, a walk
    // down gives 16 and a walk up gives 24.
    int run = 0;
    for (int i = from; i >= 0 && i < static_cast<int>(qualifies.size()); i += step) {
        run = qualifies[i] ? run + 1 : 0;
        if (run == kContentRunRows)
            return i;
    }
    return -1;
}

} // namespace

int PreviewReductionFactor(int w, int h, int cw, int ch)
{
    // Before the window is laid out its client area is empty: nothing fits.
    if (w <= 0 || h <= 0 || cw <= 0 || ch <= 0)
        return 0;
    // The truncated quotients can start too low, so the loop settles it: 2550 x 3300 into 400 x
    // 500 starts at 6, where 425 columns are too wide, and ends at 7 with 364 x 471.
    int k = std::max(1, h / ch < w / cw ? w / cw : h / ch);
    while (w / k > cw || h / k > ch)
        ++k;
    return k;
}

PreviewGrey BuildPreviewGrey(const BYTE* bits, int stride, int w, int h, int k)
{
    PreviewGrey grey;
    if (bits == nullptr || k <= 0 || w / k <= 0 || h / k <= 0)
        return grey;
    // Columns and rows beyond the last whole block are left out.
    grey.width = w / k;
    grey.height = h / k;
    std::vector<int> values(static_cast<std::size_t>(grey.width) * grey.height);
    std::vector<int> marked(static_cast<std::size_t>(grey.width));
    int densest = 0;
    for (int by = 0; by < grey.height; ++by) {
        std::fill(marked.begin(), marked.end(), 0);
        for (int y = by * k; y < (by + 1) * k; ++y) {
            const BYTE* row = bits + static_cast<std::size_t>(h - 1 - y) * stride;
            for (int bx = 0; bx < grey.width; ++bx)
                marked[bx] += k - CountSetBits(row, bx * k, k);
        }
        int* out = values.data() + static_cast<std::size_t>(by) * grey.width;
        for (int bx = 0; bx < grey.width; ++bx) {
            // Scaled to 0..255. A single ink pixel counts as blank from k = 16 on, as 255 / 256
            // truncates to 0.
            out[bx] = static_cast<int>(static_cast<long long>(marked[bx]) * 255 / (static_cast<long long>(k) * k));
            densest = std::max(densest, out[bx]);
        }
    }
    grey.pixels.assign(values.size(), 255);
    if (densest == 0)
        return grey;
    // A curve that darkens sparse blocks quickly, so thin print stays visible.
    for (std::size_t i = 0; i < values.size(); ++i) {
        // Half the densest value gives x = 0.5 and the pixel 255 - 191 = 64, well below middle
        // grey.
        const double x = 1.0 - static_cast<double>(values[i]) / densest;
        grey.pixels[i] = static_cast<BYTE>(255 - static_cast<int>(std::floor((1.0 - x * x) * 255)));
    }
    return grey;
}

bool TrimContentRect(const ImageBuffer* page, CRect& rect)
{
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    if (page == nullptr || page->info == nullptr || l >= r || t >= b)
        return false;
    // The right edge is inclusive here, the bottom one is not. For l = 0 and r = 99 there are 13
    // groups, the last only 4 pixels wide.
    const int groups = (r - l) / kContentGroupPixels + 1;
    std::vector<long long> groupSet(static_cast<std::size_t>(groups));
    std::vector<bool> rowQualifies(static_cast<std::size_t>(b - t));
    for (int y = t; y < b; ++y) {
        const BYTE* row = ImageGetRow(page, y);
        long long rowSet = 0;
        for (int g = 0; g < groups; ++g) {
            const int from = l + g * kContentGroupPixels;
            const int count = std::min(kContentGroupPixels, r + 1 - from);
            const int set = CountSetBits(row, from, count);
            groupSet[g] += set;
            rowSet += set;
        }
        rowQualifies[y - t] = ContentQualifies(rowSet, r + 1 - l);
    }
    int first = -1, last = -1;
    for (int g = 0; g < groups; ++g) {
        const int from = l + g * kContentGroupPixels;
        const int count = std::min(kContentGroupPixels, r + 1 - from);
        if (ContentQualifies(groupSet[g], static_cast<long long>(count) * (b - t))) {
            if (first < 0)
                first = g;
            last = g;
        }
    }
    int top = ContentRunEnd(rowQualifies, 0, 1);
    int bottom = ContentRunEnd(rowQualifies, b - t - 1, -1);
    // A page of thin lines with little between them (staves on their own at
    // a prescan's resolution) has no run of rows at all: its first and last
    // qualifying rows bound it, rather than nothing being trimmed.
    if (top < 0 || bottom < 0) {
        const auto firstRow = std::find(rowQualifies.begin(), rowQualifies.end(), true);
        const auto lastRow = std::find(rowQualifies.rbegin(), rowQualifies.rend(), true);
        top = firstRow != rowQualifies.end() ? static_cast<int>(firstRow - rowQualifies.begin()) : -1;
        bottom = lastRow != rowQualifies.rend() ? static_cast<int>(rowQualifies.rend() - lastRow) - 1 : -1;
    }
    if (first < 0 || top < 0 || bottom < 0)
        return false;
    // The right edge is the first column of the last qualifying group, so one qualifying group
    // alone gives an empty rectangle and false.
    const CRect trimmed(l + kContentGroupPixels * first, t + top, l + kContentGroupPixels * last, t + bottom);
    if (trimmed.left >= trimmed.right || trimmed.top >= trimmed.bottom)
        return false;
    const bool changed = rect.left != trimmed.left || rect.top != trimmed.top || rect.right != trimmed.right
        || rect.bottom != trimmed.bottom;
    rect = trimmed;
    return changed;
}

bool PageContentBounds(const ImageBuffer* page, int k, CRect& bounds)
{
    if (page == nullptr || page->info == nullptr || k <= 0 || ImageGetBitCount(page) != 1)
        return false;
    const int w = ImageGetWidth(page);
    const int h = ImageGetHeight(page);
    CRect rect(0, 0, w - 1, h - 1);
    // A second pass is worth it only after a change: with margins gone, the shares within the
    // smaller rectangle differ.
    if (TrimContentRect(page, rect))
        TrimContentRect(page, rect);
    const int m = std::min(w / 32, h / 32);
    rect = CRect(std::max(0, rect.left - m), std::max(0, rect.top - m), std::min(w - 1, rect.right + m),
                 std::min(h - 1, rect.bottom + m));
    bounds = CRect(rect.left / k, rect.top / k, rect.right / k, rect.bottom / k);
    return bounds.left < bounds.right && bounds.top < bounds.bottom;
}

} // namespace jx
