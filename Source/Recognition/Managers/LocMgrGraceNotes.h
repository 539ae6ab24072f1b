// Grace notes: one entry per grace note left of a stem, holding the small
// stems that make it up.
#pragma once

#include "Locator/LocStem.h"
#include "Managers/LocMgr.h"

#include <vector>

namespace jx {

class CLocMgrGraceNotes : public CLocMgr {
public:
    struct TGraceData : TLocMgrData {
        using TLocMgrData::TLocMgrData;
        std::vector<CLocStem> stems;
        // The heads the stem search had taken for ordinary ones there,
        // given up to the grace note.
        std::vector<CLocNote> takenHeads;
    };

    using CLocMgr::CLocMgr;
    // A new entry for r, or null when an entry already covers half of the
    // smaller of the two areas; the caller fills its stems.
    TGraceData* AddUnlessOverlapping(int stave, const TXYWHRect& r);
    // The entry that keeps r from being added; null when there is none.
    TGraceData* FindOverlapping(const TXYWHRect& r);
    // The head of the nearest grace note of stave whose left edge stands
    // right of x by less than reach, with position within a step of
    // position; null when there is none.
    CLocNote* FindHeadAfter(int stave, int x, int position, int reach);
    // A grace eighth at the entry's left with the first stem's first head
    // and its accidental;
    // an entry without stems is not written.
    void ExportEntry(int index, CPageResult* result, int cursor) override;
};

} // namespace jx
