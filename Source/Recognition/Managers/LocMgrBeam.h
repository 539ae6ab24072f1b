// The beams of a page: the beam lines the stems traced at their ends,
// grouped into one record per beam with the stems it joins, merged, cut to
// their stems and checked; each accepted beam starts the end line stacks of
// its stems, which give beamed notes their durations. The records name
// stems by stave and slot, so every insertion or removal of a stem shifts
// them.
#pragma once

#include "Locator/LocBeamPage.h"
#include "Locator/RectHelpers.h"
#include "Managers/LocMgr.h"

#include <vector>

namespace jx {

class CLocStem;
class CStaveParams;

class CLocMgrBeam : public CLocMgr {
public:
    using CLocMgr::CLocMgr;

    void RemoveAll() override;
    // The whole beam recognition of the page: grouping, attaching,
    // merging, cutting, dropping short and shared beams, thickness and line
    // counts made consistent, then every stem's end lines started.
    void Sort() override;
    // Each beam with at least two stems that carry lines, and the stems
    // under it; the other beams go. Ends at a beam whose stave the page
    // result cannot select.
    void ExportAll(CPageResult* result, int cursor) override;
    // The beam lines between each two neighbouring stems of a beam, from the
    // line stack on the facing sides of the two stems, a third of the beam
    // thickness wider above and below.
    void EraseRects(CSymbolEraser* mask) override;
    // Stems meeting a beam with the other end than most of its stems see
    // its further lines beyond their end and count them too.
    void AddOuterLinesOffMajority();

    int GetBeamCount() const { return static_cast<int>(m_pages.size()); }
    const CLocBeamPage& PageAt(int index) const { return m_pages.at(static_cast<std::size_t>(index)); }
    // Appended and moved to its place in the start-x order.
    void AddPage(const CLocBeamPage& page);
    // -1 for an index outside the beams, else 0 with the point.
    int GetBeamStart(int index, CPoint& point) const;
    int GetBeamEnd(int index, CPoint& point) const;

    // The stem's beam at each end joined to a beam that takes it, or a new
    // beam of its own.
    void AddStemBeams(CLocStem& stem, const CStaveParams& params, int stave, int slot);
    // One beam moved to its place in the start-x order.
    void ReorderPage(int index);
    // Stem slot of stave removed: its entries go (with a beam left without
    // stems), later slots move down.
    void RemoveStemRefs(int stave, int slot);
    // A stem inserted at slot of stave: later slots move up, and the slot
    // itself too (with flag set only entries touching at the bottom end).
    void ShiftStemRefs(int stave, int slot, int flag);

    // The steps of Sort, in their order.
    void GroupStems();
    void AttachStems();
    // A beamed stem whose heads at its far end are missing takes the stems
    // beyond them up to the first free filled head, when there are any.
    void ExtendBeamedStems();
    void MergePages();
    void CutToStems();
    void DropShortAndMergeShared();
    void EqualizeThickness();
    void RecountLines();
    void VerifyStems();

    // A beam whose chords change stave along it, traced as two halves (one
    // from each stave's stems), made one beam; once the stems drawn between
    // two staves are each on the stave of their heads.
    void JoinCrossStaffHalves();

    // The stem's rectangle run on, towards the bottom or the top, to the
    // first filled head on that side that no beam holds; empty without one.
    TXYWHRect FindStemExtension(int stave, int slot, bool towardsBottom) const;
    // The stave's stems (slot aside) that r mostly covers go, r grown to
    // the furthest of them at the end away from the beam (e), and the stem
    // in slot becomes r; whether any went.
    bool AbsorbStems(int stave, int slot, TXYWHRect r, int e);
    // Up to 15 stems of the stave whose columns, two wider each side, meet
    // r's columns.
    std::vector<int> StemsNearRect(int stave, const TXYWHRect& r) const;

    // Whether b lies within a's columns along a's line, within both
    // thicknesses, with a stem of a near b's columns.
    bool LiesOnBeam(const CLocBeamPage& a, const CLocBeamPage& b) const;
    // Two beams sharing stems: true when one of them is to go (dropA tells
    // which); the one kept takes the other's stems unless all were shared.
    bool MergeShared(CLocBeamPage& a, CLocBeamPage& b, bool& dropA) const;

private:
    // The pitch of one beam line at a stem: the stave's estimate weighs
    // twice the beam's own thickness.
    static int LinePitch(const CStaveParams& params, const TLocBeam& beam);
    // The parameters of the stave of the beam's first stem (stave 0 for a
    // beam without stems).
    const CStaveParams& PageParams(const CLocBeamPage& page) const;
    const CStaveParams& StaveParams(int stave) const;
    void RemovePage(int index) { m_pages.erase(m_pages.begin() + index); }

    std::vector<CLocBeamPage> m_pages;
};

} // namespace jx
