// The search for one straight beam of any slope up to 38 degrees at each
// end of a stem, for beams too steep for the edge tracer.
#pragma once

#include "Locator/RectHelpers.h"

namespace jx {

class CLocPage;
class CLocStem;
class CStaveParams;
struct TLocBeam;

// A slanted band of constant vertical thickness with its ink as measured.
struct TBeamBand : TLineBand {
    // Black per mille as last measured; -1 not measured or rejected.
    int density = -1;
    // The larger density of the two halves of the band shifted outwards by
    // its thickness; -1 until checked.
    int outside = -1;

    TBeamBand() = default;
    TBeamBand(int fromX, int fromY, int toX, int toY, int bandThickness)
        : TLineBand(fromX, fromY, toX, toY, bandThickness)
    {
    }
    // The band's top row at x, rounded half away from zero, also beyond the
    // ends.
    int YAt(int x) const;
    int Columns() const { return x1 - x0 + 1; }
};

class CBeamSlopeFinder {
public:
    CBeamSlopeFinder(const CLocStem& stem, CLocPage& page, const CStaveParams& params);

    // The beam at the top end into upper, the one at the bottom end into
    // lower; of two only the wider stays (the bottom one on a tie).
    void FindBeams(TLocBeam& upper, TLocBeam& lower);
    // end 0 the top end, 1 the bottom end; an empty band with density -1
    // when there is no beam.
    TBeamBand FindAtEnd(int end);
    // The densest band one line spacing long beside the stem end.
    TBeamBand FindSeed(int thickness, int end);
    TBeamBand FitSlope(const TBeamBand& seed, int end);
    // The last part of the band towards side (-1 left, +1 right).
    TBeamBand EndBand(const TBeamBand& band, int side);
    TBeamBand Extend(const TBeamBand& band, int end, int side);
    TBeamBand RefineEnd(const TBeamBand& input, const TBeamBand& reached, const TBeamBand& result);
    TBeamBand TrimEnd(const TBeamBand& band, int average, int side);
    // The band, unless it is only part of a larger black area.
    TBeamBand CheckOutside(const TBeamBand& band, int end);

    bool IsInside(const TBeamBand& band) const;
    // Measures and stores the band's density; false (density -1) outside
    // the page or without area.
    bool Measure(TBeamBand& band) const;

private:
    int CountBand(const TBeamBand& band) const;
    // Black of the three-column piece of band's line starting at x.
    int CountPiece(const TBeamBand& band, int x) const;

    const CLocStem& m_stem;
    CLocPage& m_page;
    const CStaveParams& m_params;
    int m_S = 0;
    int m_minThickness = 0;
};

} // namespace jx
