// One note head on a stem: where it is, its staff position, on which side
// of the stem it hangs, whether it is filled, and what the head passes
// attach to it (accidental, dots).
#pragma once

#include "Geometry.h"

#include <cstdint>

namespace jx {

class CColumnInkBand;
class CLocPage;
class CStaveParams;
struct TXYWHRect;

class CLocNote {
public:
    CLocNote() = default;
    explicit CLocNote(CLocPage* owner) : page(owner) {}

    // Every field back to its empty state; the page stays.
    void Reset();
    // The accidental found in front of the head dropped.
    void ClearAccidental();
    // A head at the staff position with its rectangle; taken as given.
    void Init(int position, const CRect& head, int isTaken);

    // Fits a head into the reference rectangle beside a stem: side 1
    // anchors it at the rectangle's right edge (the stem is right of the
    // head), 0 at its left. Tries an open head first, then a filled one;
    // returns taken. Uses work buffers 4 and 5. A caller sliding the
    // reference along one row band passes that band's column counts, so
    // that each column is counted once.
    int Locate(int side, int position, const CRect& reference, const CStaveParams& params,
               CColumnInkBand* band = nullptr);
    // Whether Locate at staff position 0 (without the head net, which
    // only open heads meet) would take a filled head; the note then holds
    // it as Locate would.
    bool IsFilledHeadAt(int side, const CRect& reference, const CStaveParams& params, CColumnInkBand* band);
    // The tests on the head rectangle, over the smoothed column profile
    // that starts at its first column. The filled test writes its score;
    // the open test sets hollowStage (when asked) once its first stage
    // passed, and clears solid when it takes the head.
    int TestSolidHead(const std::int16_t* profile, double& outScore, const CStaveParams& params);
    int TestHollowHead(const std::int16_t* profile, const CStaveParams& params, int* hollowStage);

    CRect rect;
    int position = 0;
    // 1 when the head lies left of its stem.
    int side = 0;
    int taken = 0;
    int solid = 0;
    double score = 0;
    int accidental = -1;
    CRect accidentalRect;
    int accidentalValue = 0;
    int dotCount = 0;
    CRect dotRect;
    int walkMark = 0;
    // With it an open head is shown to the head net, which may call it
    // filled or no head at all.
    std::uint8_t netCheck = 0;
    int hollowTested = 0;
    CLocPage* page = nullptr;
};

// The square a head's classifier looks at: side 3a about the rectangle's
// centre.
TXYWHRect MakeSquareAround(const TXYWHRect& rect, int a);
// The solid-head classifier's square: side 3a + 1 about the same middle pixel.
TXYWHRect MakeSolidHeadSquare(const TXYWHRect& rect, int a);

// Head widths from a column profile of count entries, measured from its
// last entry (fromEnd) or its first: where the ink falls below the fill a
// head of height b leaves, or a clear valley near 4a/3 ...
int EstimateHeadWidthByFill(const std::int16_t* p, int count, int a, int b, int fromEnd);
// ... or where the ink first drops below the profile's mean, near the
// expected width a.
int EstimateHeadWidthByDrop(const std::int16_t* p, int count, int a, int fromEnd);

} // namespace jx
