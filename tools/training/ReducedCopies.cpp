#include "ReducedCopies.h"

#include "CropWindows.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace training {

namespace {

// melvane-recognize --dpi keeps a reduced pixel black when less than this
// share of 255 of its block is white.
constexpr int kReducedThreshold = 200;

using Bilevel = std::unique_ptr<jx::ImageBuffer, void (*)(jx::ImageBuffer*)>;

// The rectangle of the page (inside it) as a 1-bit picture, ink set.
Bilevel ReducedBits(const vantor::Image& page, const vantor::Rect& r)
{
    Bilevel bits(jx::ImageNew(r.height, r.width), jx::ImageFree);
    if (!bits)
        return bits;
    for (int y = 0; y < r.height; ++y) {
        jx::BYTE* row = jx::ImageGetRow(bits.get(), y);
        std::fill(row, row + jx::ImageGetStride(bits.get()), jx::BYTE{0});
        for (int x = 0; x < r.width; ++x)
            if (page.At(r.x + x, r.y + y) < 128)
                row[x >> 3] |= static_cast<jx::BYTE>(0x80 >> (x & 7));
    }
    return bits;
}

vantor::Image ReducedGrey(const jx::ImageBuffer* bits)
{
    const int width = jx::ImageGetWidth(bits), height = jx::ImageGetHeight(bits);
    vantor::Image grey(width, height, 1, 1, 255);
    for (int y = 0; y < height; ++y) {
        const jx::BYTE* row = jx::ImageGetRow(bits, y);
        for (int x = 0; x < width; ++x)
            if (row[x >> 3] & (0x80 >> (x & 7)))
                grey.At(x, y) = 0;
    }
    return grey;
}

} // namespace

std::vector<vantor::Image> ReducedCopies(const vantor::Image& page, const vantor::Rect& window, std::mt19937& rng)
{
    std::uniform_real_distribution<double> scales(kReducedScaleLow, kReducedScaleHigh);
    std::vector<vantor::Image> copies;
    for (int copy = 0; copy < kReducedCopies; ++copy) {
        const double scale = scales(rng);
        const vantor::Rect r = JitterWindow(window, rng);
        // A margin of a few reduced pixels, so that the blocks at the
        // window's edge are averaged over the page as a whole page's are.
        const int margin = static_cast<int>(std::ceil(3 / scale));
        const int x0 = std::max(0, r.x - margin), y0 = std::max(0, r.y - margin);
        const int x1 = std::min(page.Width(), r.x + r.width + margin);
        const int y1 = std::min(page.Height(), r.y + r.height + margin);
        if (x1 <= x0 || y1 <= y0)
            continue;
        const vantor::Rect region{x0, y0, x1 - x0, y1 - y0};
        const Bilevel bits = ReducedBits(page, region);
        const int width = std::max(1, static_cast<int>(std::lround(region.width * scale)));
        const int height = std::max(1, static_cast<int>(std::lround(region.height * scale)));
        const Bilevel reduced(bits ? jx::ImageScaleBilevel(bits.get(), width, height, kReducedThreshold) : nullptr,
                              jx::ImageFree);
        if (!reduced)
            continue;
        // The window in the reduced picture, rounded outwards and kept on
        // the page (a crop off it would be black).
        const double sx = static_cast<double>(width) / region.width, sy = static_cast<double>(height) / region.height;
        const int cx0 = std::max(0, static_cast<int>(std::floor((r.x - region.x) * sx)));
        const int cy0 = std::max(0, static_cast<int>(std::floor((r.y - region.y) * sy)));
        const int cx1 = std::min(width, static_cast<int>(std::ceil((r.x + r.width - region.x) * sx)));
        const int cy1 = std::min(height, static_cast<int>(std::ceil((r.y + r.height - region.y) * sy)));
        copies.push_back(ReducedGrey(reduced.get()).Crop(cx0, cy0, std::max(1, cx1 - cx0), std::max(1, cy1 - cy0)));
    }
    return copies;
}

} // namespace training
