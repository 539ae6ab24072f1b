// The per-thread page recognizer: it owns one page's header, units and
// run-length image, and the page analysis runs as its operations. Each
// recognition thread has its own; nothing here is shared.
#pragma once

#include "Locator/PageImageHeader.h"
#include "Locator/RleImage.h"

#include <cstdint>

namespace jx {

class CPageRecognizer {
public:
    CPageRecognizer();
    CPageRecognizer(const CPageRecognizer&) = delete;
    CPageRecognizer& operator=(const CPageRecognizer&) = delete;

    // Sets the units of a page at this resolution (300 when none is known):
    // the sixth r / 6 and the tolerance unit r / 64, at least 1.
    void SetResolution(int dotsPerInch);
    // Fills the header for a page; a 1 bit is paper once the page is loaded.
    void SetPageSize(int width, int height, bool oneIsWhite = true);

    const TPageImageHeader& Header() const { return m_header; }
    CRleImage& Image() { return m_image; }
    const CRleImage& Image() const { return m_image; }
    int Resolution() const { return m_resolution; }
    std::int16_t Sixth() const { return m_sixth; }
    std::int16_t Tolerance() const { return m_tolerance; }

    // Grows the rectangle by dx, dy and clips a non-empty result to the page;
    // true when nothing had to be clipped.
    bool InflateRectInPage(TShortRect& rect, int dx, int dy) const;
    // The rectangle clipped to the page; false (nothing written) for an
    // empty input, else whether the result is not empty.
    bool ClipShortRectToPage(TShortRect& out, const TShortRect& rect) const;

private:
    TPageImageHeader m_header;
    int m_resolution = 300;
    std::int16_t m_sixth = 50;
    std::int16_t m_tolerance = 4;
    CRleImage m_image;
};

} // namespace jx
