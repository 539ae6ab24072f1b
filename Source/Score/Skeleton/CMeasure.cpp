/*
 * Links a staff cell to its system and staff, answers for its geometry and passes copy marks down
 * to its contents. The items are owned through m_chunks, while system, staff, key signature and
 * dynamics are plain pointers that own nothing. The staff lines are described by line count,
 * bottom step and a mask of hidden lines, which have to fit each other.
 */
#include "Skeleton/CMeasure.h"

#include "Items/CChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"

namespace jx {

CMeasure::CMeasure(ScoreId id) : CScoreObject(kTag, id) {}

CMeasure::~CMeasure()
{
    // Clefs and key signatures of other measures must not keep this one.
    LeaveClefAndKeyChains();
    // The items are still alive here, as m_chunks is destroyed after this body, so a mark owned by
    // this very measure can still be unlinked.
    SetStartDynamicsLink(nullptr);
    SetEndDynamicsLink(nullptr);
    if (m_pStaff)
        m_pStaff->ForgetMeasure(*this);
}

void CMeasure::SetSystemAndShown(CSystem* system, bool shown)
{
    m_pSystem = system;
    m_bShown = shown;
}

CBarlineChunk* CMeasure::GetBarline(bool start) const
{
    if (!m_pSystem)
        return nullptr;
    return start ? m_pSystem->GetStartBarline() : m_pSystem->GetEndBarline();
}

std::int32_t CMeasure::GetSnapDistance() const
{
    const std::int64_t width = m_pSystem ? m_pSystem->GetWidth() : 0;
    if (width <= 0)
        return 0;
    // Multiplying before dividing keeps the precision, and 64 bits keep a spacing above 7281 from
    // overflowing. Spacing 609 and width 10000 give 2245.
    return static_cast<std::int32_t>(std::int64_t{GetParam(measureParamLineSpacing)} * 9 * 32768 / (8 * width));
}

std::int32_t CMeasure::GetParam(int number) const
{
    switch (number) {
    case measureParamSpaceAbove: return m_nSpaceAbove;
    case measureParamSpaceBelow: return m_nSpaceBelow;
    case measureParamLineSpacing: return m_nLineSpacing;
    case measureParamLyricsPosition: return m_nLyricsPosition;
    case measureParamLineCount: return m_nLineCount;
    case measureParamFirstLineStep: return m_nFirstLineStep;
    case measureParamHiddenLines: return m_nHiddenLines;
    default: return 0;
    }
}

void CMeasure::SetParamDirect(int number, std::int32_t value)
{
    switch (number) {
    case measureParamSpaceAbove: m_nSpaceAbove = value; break;
    case measureParamSpaceBelow: m_nSpaceBelow = value; break;
    case measureParamLineSpacing: m_nLineSpacing = value; break;
    case measureParamLyricsPosition: m_nLyricsPosition = value; break;
    case measureParamLineCount: m_nLineCount = value; break;
    case measureParamFirstLineStep: m_nFirstLineStep = value; break;
    case measureParamHiddenLines: m_nHiddenLines = value; break;
    default: break;
    }
}

void CMeasure::SetStaffLineCount(int lines)
{
    // Lines at 0x8002, 0x8004 and 0x8006, with bit 1 of the mask hiding the middle one.
    if (lines == 2) {
        m_nLineCount = 3;
        m_nFirstLineStep = 0x8002;
        m_nHiddenLines = 2;
        return;
    }
    m_nLineCount = lines;
    // Each line fewer raises the bottom line by one step: five lines start at 0x8000, three at
    // 0x8002, and a single line lies at 0x8004, the middle of five.
    m_nFirstLineStep = 32773 - lines;
    m_nHiddenLines = 0;
}

int CMeasure::GetVisibleLineCount() const
{
    int visible = m_nLineCount;
    // The mask has 32 bits and a shift by 32 or more is undefined, so lines past the 32nd count as
    // visible.
    for (int line = 0; line < m_nLineCount && line < 32; ++line)
        if ((static_cast<std::uint32_t>(m_nHiddenLines) >> line) & 1u)
            --visible;
    return visible;
}

namespace {
constexpr std::uint32_t kMeasureMetaItemTag = MakeScoreTag("meta");
} // namespace

void CMeasure::SetCopyMark(bool marked)
{
    CScoreObject::SetCopyMark(marked);
    for (auto& chunk : m_chunks)
        chunk->SetCopyMark(marked && chunk->GetTag() != kMeasureMetaItemTag);
    if (m_pKeySignature)
        m_pKeySignature->SetCopyMark(marked);
}

bool CMeasure::MarkCopyFromSelection()
{
    bool marked = m_bMeasureSelected;
    // The loop does not stop at the first marked item, because the call also sets each item's own
    // mark.
    for (auto& chunk : m_chunks) {
        if (chunk->GetTag() == kMeasureMetaItemTag)
            chunk->SetCopyMark(false);
        else if (m_bMeasureSelected)
            chunk->SetCopyMark(true);
        else if (chunk->MarkCopyFromSelection())
            marked = true;
    }
    // The key signature counts like any other item of the measure.
    if (m_pKeySignature) {
        if (m_bMeasureSelected)
            m_pKeySignature->SetCopyMark(true);
        else if (m_pKeySignature->MarkCopyFromSelection())
            marked = true;
    }
    // The base version marks the measure alone; the override would spread the mark over the items
    // and wipe out their separate results.
    CScoreObject::SetCopyMark(marked);
    return marked;
}

void CMeasure::Collect(std::vector<CScoreObject*>& objects)
{
    for (auto& chunk : m_chunks)
        chunk->Collect(objects);
}

// Lists the items themselves without calling them, unlike Collect, where each item decides what it
// adds.
void CMeasure::AppendWithChunks(CScoreRemovedList& removed) const
{
    for (const auto& chunk : m_chunks)
        removed.push_back(chunk.get());
    removed.push_back(this);
}

} // namespace jx
