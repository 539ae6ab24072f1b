// Jump signs, trills and long pedal lines: each entry is exported with one
// page-result adder.
#pragma once

#include "Managers/LocMgr.h"

#include <vector>

namespace jx {

// Jump signs: the value is the classifier's character, 'S' a segno and
// 'C' a coda; any other sign is held but not written.
class CLocMgrJumps : public CLocMgr {
public:
    using CLocMgr::CLocMgr;
    void ExportEntry(int index, CPageResult* result, int cursor) override;
};

class CLocMgrTrill : public CLocMgr {
public:
    using CLocMgr::CLocMgr;
    // Whether an entry's rectangle shares columns and rows with r.
    bool OverlapsAny(const CRect& r) const;
    void ExportEntry(int index, CPageResult* result, int cursor) override;
};

// Long pedal lines with the x positions of their steps.
class CLocMgrLongPedal : public CLocMgr {
public:
    struct TPedalData : TLocMgrData {
        TPedalData(int staveIndex, const CRect& box, std::vector<int> positions)
            : TLocMgrData(staveIndex, box), steps(std::move(positions))
        {
        }
        std::vector<int> steps;
    };

    using CLocMgr::CLocMgr;
    void Add(int stave, const CRect& rect, const std::vector<int>& steps);
    void ExportEntry(int index, CPageResult* result, int cursor) override;
};

} // namespace jx
