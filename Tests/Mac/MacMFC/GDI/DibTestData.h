// Pixel and palette colours and the bitmap header that the bitmap, image and
// device-context tests build their data from.
#pragma once

#include "WinTypes.h"

#include <QColor>

namespace jx::test {

// Opaque ARGB pixels.
inline constexpr QRgb kWhite = 0xFFFFFFFF;
inline constexpr QRgb kBlack = 0xFF000000;

// Palette entries.
inline constexpr RGBQUAD kPaletteBlack{0, 0, 0, 0};
inline constexpr RGBQUAD kPaletteWhite{255, 255, 255, 0};

// A bitmap header of one plane; 11811 pixels per metre is 300 dpi.
inline BITMAPINFOHEADER Header(int width, int height, int bits, LONG pelsPerMeter = 11811)
{
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biXPelsPerMeter = pelsPerMeter;
    header.biYPelsPerMeter = pelsPerMeter;
    return header;
}

} // namespace jx::test
