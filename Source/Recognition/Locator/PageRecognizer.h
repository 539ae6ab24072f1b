// The per-thread page recognizer: it owns one page's header, units and
// run-length image, and the page analysis runs as its operations. Each
// recognition thread has its own; nothing here is shared.
#pragma once

#include "Locator/PageImageHeader.h"
#include "Locator/RleImage.h"

#include <cstdint>

namespace jx {

struct TLongRun;
struct TLongRunList;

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

    // ---- Line candidates of stave detection --------------------------------
    // The candidates of the built page, cleaned and with the line spacing
    // voted: 1, or 0 when no row qualifies or there are too many candidates.
    int FindLineCandidates(TLongRunList& list) const;
    // The row scan: the list's count, -1 past its capacity.
    int FindLongRuns(TLongRunList& list) const;
    // Rows beyond y that a candidate starting at y took; -1 when the list is
    // full. The centre window is [b, b + 2a), the side windows a wide.
    int ScanLongRunRow(int y, TLongRunList& list, int a, int b) const;
    // Length of the black run through x with small gaps bridged, 0 for none.
    int RunLengthAt(const std::int16_t* rowRecord, int x, int& endX) const;
    // Mode bit 1 extends the right ends, bit 2 the left ends; 1 when any moved.
    int ExtendLongRuns(TLongRunList& list, int mode) const;
    // Side 0 left, 2 right; 1 when the end moved outwards.
    int ExtendLongRunEnd(TLongRun& entry, int side) const;
    static int DropShortRuns(TLongRunList& list, int minimum);
    int EstimateRunDistance(const TLongRunList& list) const;
    int MergeCloseRuns(TLongRunList& list) const;
    void VoteLineSpacing(TLongRunList& list) const;

private:
    TPageImageHeader m_header;
    int m_resolution = 300;
    std::int16_t m_sixth = 50;
    std::int16_t m_tolerance = 4;
    CRleImage m_image;
};

} // namespace jx
