// Stems broken in two on the page. Worn ink thins a stem where a ledger or
// stave line crosses it, and the scanner then hands in two strokes in the
// same columns, the second starting at or just before the first one's end.
// Apart, the piece with the beam has no head and the piece with the head is
// too short for a stem: both would go, and the beam with them. Only a piece
// with a traced beam at its far end is lengthened: a sign's upright (a
// coda's) running on into a wedge above a head is no broken stem.
#include "Locator/LocStave.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"

#include <algorithm>

namespace jx {

namespace {

// The most white rows between two pieces of one stem: a break a row or two
// high, as worn ink leaves it.
constexpr int kMaxPieceGap = 2;

// Whether lower runs on from upper's bottom end in the same columns, each
// piece reaching past the other at its own end.
bool RunsOn(const CRect& upper, const CRect& lower)
{
    const bool sameColumns = std::min(upper.right, lower.right) > std::max(upper.left, lower.left);
    return sameColumns && upper.top < lower.top && upper.bottom < lower.bottom
           && lower.top <= upper.bottom + kMaxPieceGap;
}

} // namespace

void CLocStave::JoinStemPieces()
{
    // On a coarse page a break of two rows is a seventh of a spacing or
    // more, and strokes in line are as often two signs as one broken stem.
    if (m_params.staveInfo == nullptr || m_params.staveInfo->spacing < CStaveParams::kFineSpacing)
        return;
    for (int j = 0; j < m_nStemCount; ++j) {
        for (int k = 0; k < m_nStemCount;) {
            CLocStem& stem = m_stems[static_cast<std::size_t>(j)];
            const CRect& a = stem.rect;
            const CRect b = m_stems[static_cast<std::size_t>(k)].rect;
            // The beam sits at the end away from the other piece.
            const bool joins = k != j && ((RunsOn(a, b) && stem.BeamAt(0).present != 0)
                                          || (RunsOn(b, a) && stem.BeamAt(1).present != 0));
            if (!joins) {
                ++k;
                continue;
            }
            // The beam's piece keeps its columns: the other may hold the
            // edge of a head beside the stem. The end where they met is no
            // end any more: the stem's record there is the other piece's
            // for its far end.
            const int meeting = RunsOn(a, b) ? 1 : 0;
            stem.BeamAt(meeting) = m_stems[static_cast<std::size_t>(k)].BeamAt(meeting);
            stem.rect = stem.bounds = CRect(a.left, std::min(a.top, b.top), a.right, std::max(a.bottom, b.bottom));
            RemoveStem(k);
            if (k < j)
                --j;
            k = 0;
        }
    }
}

} // namespace jx
