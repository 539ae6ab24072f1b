// The heads of one stem that its trials missed: every staff position the
// stem passes, on the stave and on the ledger lines beside it, is tried
// left and right of the stem with a head of the trials' size, fitted by the
// head fit and confirmed by the stem-note nets.
#pragma once

#include "Geometry.h"
#include "Locator/LocStem.h"
#include "Locator/RectHelpers.h"

#include <vector>

namespace jx {

class CLocStave;

// A head the search confirmed: its box, the side of the stem it stands on
// (1 right of the stem's left edge) and its staff position code.
struct TFoundHead {
    CRect rect;
    int side = 0;
    int position = 0;
};

class CStemHeadSearch {
public:
    static constexpr int kMaxHeads = CLocStem::kMaxNotes;

    CStemHeadSearch(const CLocStem& stem, const CLocStave& stave, const THeadTrial* first, const THeadTrial* end);

    // The confirmed heads, each once, at most sixteen; none without trials.
    std::vector<TFoundHead> Run();

private:
    void GetGeometry();
    void SearchInStave();
    void SearchBeyondStave();
    void TryLedgerPositions(const std::vector<TXYWHRect>& group, int lineCount, int outerTop, int outerBottom);
    void TryPosition(int index, int row);
    bool CheckHeadAt(const TFoundHead& entry);
    bool InEndZone(int row) const;

    const CLocStem& m_stem;
    const CLocStave& m_stave;
    const THeadTrial* m_first;
    const THeadTrial* m_end;
    int m_spacing = 0;
    int m_headWidth = 0;
    int m_headHeight = 0;
    TXYWHRect m_zones[2];
    TXYWHRect m_band;
    std::vector<TFoundHead> m_found;
};

} // namespace jx
