// One note head on a stem: where it is, its staff position, on which side
// of the stem it hangs, whether it is filled, and what the head passes
// attach to it (accidental, dots).
#pragma once

#include "Geometry.h"

namespace jx {

class CLocPage;
struct TXYWHRect;

class CLocNote {
public:
    CLocNote() = default;
    explicit CLocNote(CLocPage* owner) : page(owner) {}

    // Every field back to its empty state; the page stays.
    void Reset();
    // A head at the staff position with its rectangle; taken as given.
    void Init(int position, const CRect& head, int isTaken);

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
    CLocPage* page = nullptr;
};

// The square a head's classifier looks at: side 3a about the rectangle's
// centre.
TXYWHRect MakeSquareAround(const TXYWHRect& rect, int a);

} // namespace jx
