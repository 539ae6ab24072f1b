// The blob beyond a stem's end: found past the white gap after the stem,
// traced column by column, and judged by its upper and lower outline (the
// number and order of their turning points), so that the stem analysis
// can tell a blob of that shape hanging off a stem from other ink.
#pragma once

#include "Geometry.h"

#include <cstdint>
#include <vector>

namespace jx {

class CRleImage;
class CStaveParams;

struct TStemEndShape {
    // One traced column of the blob, bottom exclusive.
    struct TColumnRun {
        std::int16_t top = 0;
        std::int16_t bottom = 0;
    };
    // A turning point of an outline: a plateau over the page columns
    // [from, to) at row value.
    struct TExtreme {
        std::int16_t from = 0;
        std::int16_t to = 0;
        std::int32_t value = 0;
    };
    using TExtremes = std::vector<TExtreme>;

    TStemEndShape(const CRleImage& image, const CStaveParams& params);

    // Above the stem's top end (side <= 0), then below its bottom end
    // (side >= 0); keep leaves the blobs already scored in the list.
    bool SearchStemEnds(const CRect& stem, int side, bool keep);
    // Both ends, then from the edge of second widened to the ink that
    // crosses its middle row, upwards (side -1) or downwards (+1).
    bool SearchStem(const CRect& stem, const CRect& second, int side);
    // From the start point in the rectangle's left and top: past the ink
    // that touches it and the white gap after it, then blob after blob
    // within 2.7 line spacings. Sets kind when a blob is accepted.
    bool SearchFromEnd(int direction);
    // The columns beyond edge while they hold a run that overlaps the last
    // one: false once the blob grows wider than 2.5 or higher than 2.1 line
    // spacings; true at white, at a stave line or at the page edge.
    bool TraceColumns(int& edge, int direction, int top, int bottom);
    // A column near the middle spanning the whole blob is levelled between
    // the shoulders beside it; false when there is none.
    bool BridgeMiddle();
    void FindUpperExtremes(TExtremes& peaks, TExtremes& dips) const;
    void FindLowerExtremes(TExtremes& highs, TExtremes& lows) const;
    // Single-column turning points next to one of the other list (close)
    // or hardly deeper than it (shallow) are noise.
    void DropCloseExtremes(TExtremes& list, TExtremes& other) const;
    void DropShallowExtremes(TExtremes& list, TExtremes& other) const;
    void RemoveExtreme(TExtremes& list, TExtremes& other, int index) const;
    // 0 to 1: three turning points of each kind in the expected order
    // score 1.
    double ScoreContours();
    // The order of the turning points, in hundredths (100 the expected
    // order); every list holds 2 to 4 records.
    static int ScoreArrangement(const TExtremes& peaks, const TExtremes& dips, const TExtremes& highs,
                                const TExtremes& lows);

    // 3 while nothing is found; 2 for an accepted blob with a full-height
    // column across its middle, 0 for one without.
    int kind = 3;
    CRect rect;
    // 1 above the stem, 0 below.
    int directionFound = 0;
    const CRleImage* image;
    const CStaveParams* params;
    std::vector<TColumnRun> runs;
    std::vector<CRect> examined;

private:
    // From the start point, direction d; on success sets found and clears
    // the list unless kept.
    bool SearchFrom(int x, int y, int direction, int found, bool keep);
    int Spacing() const;
    // Drops the candidates of list for which test holds against a
    // neighbour in other, until none is left.
    template <typename Test>
    void DropExtremes(TExtremes& list, TExtremes& other, Test test) const;
};

} // namespace jx
