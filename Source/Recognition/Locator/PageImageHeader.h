// The page image as the recognizer sees it: the header of the page's 1-bit
// bitmap and the 16-bit rectangle the run-length image is queried with.
#pragma once

#include <cstdint>

namespace jx {

// Rows of the bitmap are bottom-up and padded to 32 bits; the most
// significant bit of a byte is the leftmost pixel.
struct TPageImageHeader {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t bytesPerRow = 0;   // ((width + 31) >> 3) & ~3
    std::uint32_t imageSize = 0;     // bytesPerRow * height
    std::int16_t whiteIsOne = 0;     // non-zero: a 1 bit is paper

    // Fills the header for a page of the given size.
    void SetSize(int pageWidth, int pageHeight, bool oneIsWhite);
};

// left, top, right, bottom. Profiles and counts take right and bottom as
// exclusive; the box operations count the bottom row and right column in.
// A coordinate of a short rectangle (page positions fit 16 bits).
inline std::int16_t ToShort(int v) { return static_cast<std::int16_t>(v); }

struct TShortRect {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
};

} // namespace jx
