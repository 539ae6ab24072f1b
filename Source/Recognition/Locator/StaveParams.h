// The per-stave block of values the symbol passes keep while they work on
// one stave: which stave and page it belongs to, running means of measured
// note-head widths and of the beam thickness, the stave's line ink, skew and
// scratch buffers. Each locator stave owns one.
#pragma once

#include "Geometry.h"

#include <cstdint>

namespace jx {

struct TPageImageHeader;
struct TStaveInfo;
struct TStaveLines;

// Staff position codes of a five-line stave's outer lines; the codes count
// half-line steps upwards.
inline constexpr int kBottomLinePosition = 128;
inline constexpr int kTopLinePosition = 136;

class CStaveParams {
public:
    static constexpr int kScratchBuffers = 11;
    // The line spacing (pixels) from which a page is fine enough for strokes
    // a pixel or two apart to stay apart: a flag's hooks trace apart, and a
    // stem's stroke may step aside within its own width (on a coarser page a
    // column aside is already the next symbol).
    static constexpr int kFineSpacing = 15;

    // Every member 0 or null.
    void Clear();
    // Binds the block to a stave: its height, the two head-width means
    // started with a and b, the beam-thickness estimate, the skew and the
    // reference black count. Throws CLocExc_BadStaveParamsCut after the
    // estimates were written when the record has fewer than two
    // measurement columns (the reference count is then left as it was).
    void Init(const TStaveInfo* stave, const TPageImageHeader* image, int a, int b, int ref);

    // Rounded running means: (count / 2 + sum) / count.
    void AddFirstWidth(int value);
    void AddSecondWidth(int value);
    // A beam-thickness sample of weight 4 - rank; none from rank 4 on.
    void AddWeighted(int value, int rank);
    void SetBeamThickness(int thickness);
    // The thinnest band the beam searches still take for a beam line.
    int GetMinBeamThickness() const;

    // Line ink per column x 1000 / (line count x line spacing).
    int GetLineInkRatio() const;
    bool HasThickLines() const { return GetLineInkRatio() > 230; }
    bool HasThinLines() const { return GetLineInkRatio() < 110; }
    // Each edge clamped into the page, the last column and row included.
    void ClampRectToPage(CRect& rect) const;
    // The stave's left x and its first line's row at its first column.
    CPoint GetOrigin() const;
    // Throws CLocExc_BadStaveParamsTrBuf without a table and
    // CLocExc_BadStaveParamsTrBufNum for an index outside 0 .. 10.
    std::int16_t* GetTrBuf(int index) const;
    void SetTrBufs(std::int16_t** buffers) { buffers_ = buffers; }
    // The staff position code of the rectangle's centre: half-line steps
    // upwards, 128 the bottom and 136 the top line of a five-line stave.
    int GetStaffPosition(const CRect& rect) const;
    // The expected head width and height at a measurement column.
    void GetHeadSize(const TStaveLines& lines, int out[2]) const;

    int valid = 0;
    const TStaveInfo* staveInfo = nullptr;
    const TPageImageHeader* image = nullptr;
    int staveHeight = 0;
    int medianStemWidth = 0;
    int headWidthA = 0, countA = 0, sumA = 0;
    int headWidthB = 0, countB = 0, sumB = 0;
    int beamThickness = 0, beamWeight = 0, beamWeightedSum = 0;
    int refBlack = 0;
    double skew = 0;

private:
    std::int16_t** buffers_ = nullptr;
};

} // namespace jx
