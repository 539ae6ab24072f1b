// A 1-bit page bitmap in one block (header, palette, bottom-up rows) as the
// recognition job hands it out, drawn pixel by pixel for the eraser tests.
#pragma once

#include "WinTypes.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace jx {

// Builds a 1-bit bitmap in memory and lets a test set, fill and count its pixels with row 0 at the
// top. The constructor starts every byte at 0xFF, which makes the page white, and then copies the
// header in. Set and Black both reach a pixel through Row, and a clear bit is black. Coordinates
// must lie within width and height.
struct TestDib {
    int width;
    int height;
    int stride;
    std::vector<std::uint8_t> block;

    // The stride is rounded up to whole 32-bit words: a width of 32 gives 63 >> 3 = 7, masked to 4
    // bytes, and 33 gives 8.
    TestDib(int w, int h) : width(w), height(h), stride(((w + 31) >> 3) & ~3)
    {
        block.assign(sizeof(BITMAPINFOHEADER) + 8 + static_cast<std::size_t>(stride) * h, 0xFF);
        BITMAPINFOHEADER header{};
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = w;
        header.biHeight = h;
        header.biPlanes = 1;
        header.biBitCount = 1;
        header.biSizeImage = static_cast<DWORD>(stride * h);
        std::memcpy(block.data(), &header, sizeof header);
    }
    BITMAPINFOHEADER* Header() { return reinterpret_cast<BITMAPINFOHEADER*>(block.data()); }
    // The top row is the last in the block, hence height - 1 - y.
    std::uint8_t* Row(int y) { return block.data() + sizeof(BITMAPINFOHEADER) + 8 + static_cast<std::size_t>(height - 1 - y) * stride; }
    bool Black(int x, int y) { return (Row(y)[x >> 3] & (0x80 >> (x & 7))) == 0; }
    void Set(int x, int y, bool black)
    {
        std::uint8_t& byte = Row(y)[x >> 3];
        const auto bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
        byte = static_cast<std::uint8_t>(black ? byte & ~bit : byte | bit);
    }
    void Fill(int x0, int y0, int x1, int y1, bool black = true)
    {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                Set(x, y, black);
    }
    int CountBlack(int x0, int y0, int x1, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += Black(x, y) ? 1 : 0;
        return n;
    }
};

} // namespace jx
