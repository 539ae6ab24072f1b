// Fingering digits over and under the notes: kept only when the page uses
// enough of the digits 1 to 5 often enough to be fingered music.
#pragma once

#include "Managers/LocMgr.h"

namespace jx {

class CLocMgrFingering : public CLocMgr {
public:
    using CLocMgr::CLocMgr;
    // Entries are TLocMgrValue with the digit as value. Every entry goes
    // unless three of the digits 1 to 5 occur three times or more each.
    void Sort() override;
    // Twice the mean height of the fingerings on the entry's stave.
    int GetTextHeight(int index) const;
    // The digit as text of that height.
    void ExportEntry(int index, CPageResult* result, int cursor) override;
};

} // namespace jx
