/*
 * Rescales, turns and roughens a one-bit page, replacing the image at each step and keeping the
 * scale, centre, cosine and sine from which Map and Unmap convert points. Rescale has to come
 * before Turn, Degrade or ThinScan, because it multiplies the scale but leaves a recorded centre
 * as it was. Each turn overwrites the one recorded before, so the mapping fits a page turned at
 * most once.
 */
#include "PreparedPage.h"

#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace jx {

// The page owns its image. Prepare frees it early and leaves null here, so this also runs with a
// null pointer.
CPreparedPage::~CPreparedPage() { ImageFree(image); }

bool CPreparedPage::Rescale(int dpi)
{
    const int from = ImageGetXDpi(image);
    if (dpi == from)
        return true;
    if (from <= 0 || dpi <= 0)
        return false;
    // Multiplying before dividing keeps the fraction until the end, where it is cut off: 2480
    // pixels from 300 to 200 dpi become 496000 / 300 = 1653.
    const int width = ImageGetWidth(image) * dpi / from;
    const int rows = ImageGetHeight(image) * dpi / from;
    ImageBuffer* scaled = nullptr;
    if (dpi < from) {
        scaled = ImageScaleBilevel(image, width, rows, 200);
    } else {
        if (dpi != 2 * from)
            return false;
        scaled = ImageNew(rows, width);
        if (scaled) {
            // Each source byte becomes two: every bit twice.
            std::array<std::uint16_t, 256> doubled{};
            // Bit n fills bits 2n and 2n + 1: the byte 0x05, with bits 0 and 2 set, becomes 0x0003
            // | 0x0030 = 0x0033.
            for (int byte = 0; byte < 256; ++byte)
                for (int bit = 0; bit < 8; ++bit)
                    if (byte >> bit & 1)
                        doubled[static_cast<std::size_t>(byte)] |= static_cast<std::uint16_t>(3u << (2 * bit));
            const int sourceBytes = (ImageGetWidth(image) + 7) / 8;
            for (int y = 0; y < rows; ++y) {
                const BYTE* in = ImageGetRow(image, y / 2);
                BYTE* out = ImageGetRow(scaled, y);
                std::fill(out, out + ImageGetStride(scaled), BYTE{0});
                for (int i = 0; i < sourceBytes; ++i) {
                    const std::uint16_t pair = doubled[in[i]];
                    // The leftmost pixel is a byte's highest bit, so the high half goes first,
                    // whatever the machine's byte order.
                    out[2 * i] = static_cast<BYTE>(pair >> 8);
                    out[2 * i + 1] = static_cast<BYTE>(pair);
                }
            }
        }
    }
    if (!scaled)
        return false;
    ImageSetXDpi(scaled, dpi);
    ImageSetYDpi(scaled, dpi);
    // The old image goes only now, so a failure above leaves the page unchanged. Pointers to the
    // old image or its rows end here.
    ImageFree(image);
    image = scaled;
    // From 300 to 600 dpi this doubles the scale; from 600 to 300 it halves it.
    scale = scale * dpi / from;
    return true;
}

bool CPreparedPage::Degrade(unsigned seed)
{
    std::mt19937 random(seed);
    if (!Turn(std::uniform_real_distribution<double>(-0.5, 0.5)(random)))
        return false;
    const int width = ImageGetWidth(image), rows = ImageGetHeight(image);
    const int stride = ImageGetStride(image);
    // From the bottom up, each row takes the row above before that one has changed. From the top
    // down, ink would run on to the foot of the page.
    for (int y = rows - 1; y > 0; --y) {
        BYTE* row = ImageGetRow(image, y);
        const BYTE* above = ImageGetRow(image, y - 1);
        for (int i = 0; i < stride; ++i)
            row[i] |= above[i];
    }
    // One speck, 1 to 3 pixels each way, for every 4000 pixels: 2000 x 3000 gives 1500. An empty
    // page gets none, so the remainders below never divide by zero.
    const int specks = width * rows / 4000;
    for (int i = 0; i < specks; ++i)
        ImageFillRect(image, static_cast<int>(random() % width), static_cast<int>(random() % rows),
                      1 + random() % 3, 1 + random() % 3, true);
    return true;
}

bool CPreparedPage::ThinScan(unsigned seed)
{
    std::mt19937 random(seed);
    if (!Turn(std::uniform_real_distribution<double>(-0.5, 0.5)(random)))
        return false;
    const int width = ImageGetWidth(image), rows = ImageGetHeight(image);
    const auto bit = [](BYTE* row, int x) { return (row[x / 8] >> (7 - x % 8)) & 1; };
    const auto clear = [](BYTE* row, int x) { row[x / 8] &= static_cast<BYTE>(~(0x80 >> (x % 8))); };
    std::uniform_int_distribution<int> percent(0, 99);
    // The bounds keep the row above and the two rows below inside the image, so runs starting in
    // the first row or the last two stay whole.
    for (int y = 1; y + 2 < rows; ++y) {
        BYTE* above = ImageGetRow(image, y - 1);
        BYTE* row = ImageGetRow(image, y);
        BYTE* below = ImageGetRow(image, y + 1);
        BYTE* under = ImageGetRow(image, y + 2);
        for (int x = 0; x < width; ++x) {
            // Only the top pixel of a vertical run goes on, so a run is judged once, by its
            // length.
            if (!bit(row, x) || bit(above, x))
                continue;
            // A run of one pixel vanishes in 25 cases of 100. A run of two loses its upper or
            // lower pixel in 60 of 100; longer runs stay.
            if (!bit(below, x)) {
                if (percent(random) < 25)
                    clear(row, x);
            } else if (!bit(under, x) && percent(random) < 60) {
                clear(percent(random) < 50 ? row : below, x);
            }
        }
    }
    return true;
}

bool CPreparedPage::Turn(double degrees)
{
    const int width = ImageGetWidth(image), rows = ImageGetHeight(image);
    ImageBuffer* turned = ImageNew(rows, width);
    if (!turned)
        return false;
    ImageSetXDpi(turned, ImageGetXDpi(image));
    ImageSetYDpi(turned, ImageGetYDpi(image));
    // Half a degree has a sine of about 0.0087: on a page 2000 pixels wide, the right edge, 1000
    // from the centre, moves down about 9 pixels.
    centreX = width / 2.0;
    centreY = rows / 2.0;
    cosine = std::cos(degrees * 3.14159265358979 / 180);
    sine = std::sin(degrees * 3.14159265358979 / 180);
    // Row addresses looked up once: the lookup per pixel cost more than the
    // turn itself.
    std::vector<const BYTE*> sourceRows(static_cast<std::size_t>(rows));
    for (int y = 0; y < rows; ++y)
        sourceRows[static_cast<std::size_t>(y)] = ImageGetRow(image, y);
    // Points outside the source read as white, which fills the corners the turn uncovers.
    const auto ink = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < rows
               && (sourceRows[static_cast<std::size_t>(y)][x / 8] >> (7 - x % 8) & 1);
    };
    // The source of each pixel: the inverse of Map.
    const auto sourceX = [&](int x, int y) { return RoundHalfAway(centreX + (x - centreX) * cosine + (y - centreY) * sine); };
    const auto sourceY = [&](int x, int y) { return RoundHalfAway(centreY - (x - centreX) * sine + (y - centreY) * cosine); };
    // Whether the source pixels of an output byte are all white, decided
    // from the source bytes alone. Both source coordinates only grow or only
    // shrink along a row, so when the byte's two ends read one source row,
    // every pixel between reads that row between their columns. Most of a
    // page is white: this spares the pixel walk for most bytes.
    const auto blankByte = [&](int first, int last, int y) {
        const int row = sourceY(first, y);
        if (sourceY(last, y) != row)
            return false;
        if (row < 0 || row >= rows)
            return true;
        const int firstX = sourceX(first, y), lastX = sourceX(last, y);
        // Clamping keeps the bytes read inside the row. Neighbouring ink in the end bytes can only
        // make the answer false, which costs a pixel walk but loses no ink.
        const int from = std::max(0, std::min(firstX, lastX));
        const int to = std::min(width - 1, std::max(firstX, lastX));
        const BYTE* source = sourceRows[static_cast<std::size_t>(row)];
        for (int i = from / 8; i <= to / 8; ++i)
            if (source[i] != 0)
                return false;
        return true;
    };
    for (int y = 0; y < rows; ++y) {
        BYTE* out = ImageGetRow(turned, y);
        std::fill(out, out + ImageGetStride(turned), BYTE{0});
        for (int first = 0; first < width; first += 8) {
            const int last = std::min(width - 1, first + 7);
            if (blankByte(first, last, y))
                continue;
            for (int x = first; x <= last; ++x)
                if (ink(sourceX(x, y), sourceY(x, y)))
                    out[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        }
    }
    ImageFree(image);
    image = turned;
    return true;
}

// Expects the point already multiplied by scale; only the turn is applied here.
void CPreparedPage::Map(double& x, double& y) const
{
    const double dx = x - centreX, dy = y - centreY;
    x = centreX + dx * cosine - dy * sine;
    y = centreY + dx * sine + dy * cosine;
}

// Turns back by the opposite angle first and divides by scale last, since the centre is in pixels
// of the scaled image. Without a turn, at scale 0.5, (150, 80) gives (300, 160).
void CPreparedPage::Unmap(double& x, double& y) const
{
    const double dx = x - centreX, dy = y - centreY;
    x = (centreX + dx * cosine + dy * sine) / scale;
    y = (centreY - dx * sine + dy * cosine) / scale;
}

} // namespace jx
