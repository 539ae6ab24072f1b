// Test pages for the run-length image: a grid of pixels (non-zero = black)
// packed into a bottom-up 1-bit bitmap, and a page recognizer built on it.
#pragma once

#include "Locator/PageRecognizer.h"
#include "Staves/StaveRecords.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace jx {

struct TestRlePage {
    int width = 0;
    int height = 0;
    // [y][x], y from the top. A byte per pixel, not a bit: the unoptimised
    // tests pack and fill whole pages of them, which bits made slow.
    std::vector<std::vector<std::uint8_t>> black;
    std::vector<std::uint8_t> bits;
    CPageRecognizer recognizer;
    int dpi = 300;

    TestRlePage(int pageWidth, int pageHeight) : width(pageWidth), height(pageHeight)
    {
        black.assign(height, std::vector<std::uint8_t>(width, 0));
    }

    // Rows as strings, '#' black, anything else white.
    static void FromRows(TestRlePage& page, const std::vector<std::string>& rows)
    {
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x)
                page.black[y][x] = rows[y][x] == '#';
    }

    bool At(int x, int y) const { return black[y][x] != 0; }

    // Packs the grid; the padding pixels get the given noise generator's
    // bits so that they cannot leak into answers about the page.
    bool Build(bool oneIsWhite = true, std::mt19937* paddingNoise = nullptr)
    {
        recognizer.SetResolution(dpi);
        recognizer.SetPageSize(width, height, oneIsWhite);
        const TPageImageHeader& header = recognizer.Header();
        bits.assign(header.imageSize, 0);
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = bits.data() + static_cast<std::size_t>(height - 1 - y) * header.bytesPerRow;
            const std::uint8_t* pixels = black[y].data();
            for (int x = 0; x < header.bytesPerRow * 8; ++x) {
                bool ink = x < width ? pixels[x] != 0 : (paddingNoise ? ((*paddingNoise)() & 1) != 0 : false);
                if (ink != oneIsWhite)
                    row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
        return recognizer.Image().Build(header, bits.data()) == 1;
    }
};

// A level five-line stave of one column, its lines spacing apart from top.
inline TStaveInfo LevelTestStave(int top, int spacing, int left, int right)
{
    TStaveInfo stave;
    stave.spacing = spacing;
    stave.lineInk = 5;
    stave.leftX = left;
    stave.rightX = right;
    stave.columnCount = 1;
    stave.columns[0].lineCount = 5;
    for (int i = 0; i < 5; ++i)
        stave.columns[0].y[static_cast<std::size_t>(i)] = top + i * spacing;
    return stave;
}

} // namespace jx
