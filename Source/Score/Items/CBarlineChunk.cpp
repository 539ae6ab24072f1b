/*
 * Keeps a barline's own state, owns its jump signs and answers questions about its kind. The links
 * to the two columns are not set here: attaching and detaching go through the column, which
 * changes its slot and has the barline forget it through ForgetColumn. A sign's back link and its
 * place in m_jumps change together, in AddJump and RemoveJump, so signs must enter and leave
 * through that pair.
 */
#include "Items/CBarlineChunk.h"

#include "Items/CJumpChunk.h"
#include "Skeleton/CSystem.h"

#include <algorithm>

namespace jx {

bool BarlineOpensRepeat(std::int32_t kind)
{
    return kind == barlineStartRepeat || kind == barlineEndAndStartRepeat || kind == barlineDoubleThenStartRepeat
        || kind == barlineFinalThenStartRepeat;
}

// Kind 6 answers true here and in BarlineOpensRepeat; kinds 7 and 8 only open.
bool BarlineClosesRepeat(std::int32_t kind)
{
    return kind == barlineEndRepeat || kind == barlineEndAndStartRepeat;
}

// A kind that already opens a repeat comes back unchanged, so a second call changes nothing: 5
// gives 6, and 6 stays 6. Kinds 0, 1 and unknown values give 4.
std::int32_t BarlineWithStartRepeat(std::int32_t kind)
{
    switch (kind) {
    case barlineDouble: return barlineDoubleThenStartRepeat;
    case barlineFinal: return barlineFinalThenStartRepeat;
    case barlineEndRepeat: return barlineEndAndStartRepeat;
    default: return BarlineOpensRepeat(kind) ? kind : barlineStartRepeat;
    }
}

CBarlineChunk::CBarlineChunk(ScoreId id) : CChunk(kTag, id) {}

CBarlineChunk::CBarlineChunk(ScoreId id, CPart* part, std::int32_t kind)
    : CChunk(kTag, id), m_pPart(part), m_nKind(kind)
{
}

// A column is told only if its slot still holds this barline, so one that has since taken another
// barline keeps it.
CBarlineChunk::~CBarlineChunk()
{
    // A barline still held by a column would leave that column pointing at
    // freed memory; its owner lets the columns go first.
    if (m_pLeft && m_pLeft->GetEndBarline() == this)
        m_pLeft->ForgetBarline(false);
    if (m_pRight && m_pRight->GetStartBarline() == this)
        m_pRight->ForgetBarline(true);
    // The loop ends only because each DetachFromBarline call takes its sign out of m_jumps.
    while (!m_jumps.empty())
        m_jumps.back()->DetachFromBarline(true);
}

std::int32_t CBarlineChunk::GetParam(int index) const
{
    switch (index) {
    case barlineParamKind: return m_nKind;
    case barlineParamHidden: return IsHidden() ? 1 : 0;
    case barlineParamBreakMode: return m_nBreakMode;
    case barlineParamRepeatCount: return m_nRepeatCount;
    default: return 0;
    }
}

// Values are stored without a range check and without an undo step; only the hidden flag is
// reduced to true or false.
void CBarlineChunk::SetParamRaw(int index, std::int32_t value)
{
    switch (index) {
    case barlineParamKind: m_nKind = value; break;
    case barlineParamHidden: SetHiddenFlag(value != 0); break;
    case barlineParamBreakMode: m_nBreakMode = value; break;
    case barlineParamRepeatCount: m_nRepeatCount = value; break;
    default: break;
    }
}

void CBarlineChunk::AttachColumn(CSystem& column, bool atStart)
{
    column.SetBarline(atStart, this, nullptr);
}

void CBarlineChunk::DetachColumn(CSystem& column, CScoreRemovedList* removed)
{
    // Both sides are tested before anything is released, because a release changes the links and
    // slots these tests read.
    const bool asEnd = m_pLeft == &column && column.GetEndBarline() == this;
    const bool asStart = m_pRight == &column && column.GetStartBarline() == this;
    // The second release may delete the barline: nothing of it is read after.
    if (asEnd && asStart) {
        column.ClearBarline(false, removed);
        column.ClearBarline(true, removed);
    } else if (asEnd) {
        column.ClearBarline(false, removed);
    } else if (asStart) {
        column.ClearBarline(true, removed);
    }
}

// The comparison protects a newer link: if another column has taken that side meanwhile, the call
// does nothing.
void CBarlineChunk::ForgetColumn(const CSystem& column, bool asStart)
{
    if (asStart && m_pRight == &column)
        m_pRight = nullptr;
    if (!asStart && m_pLeft == &column)
        m_pLeft = nullptr;
}

// Ending masks are united and the larger repeat count wins: masks 1 and 4 give 5, counts 2 and 3
// give 3. The other barline keeps its values but loses its signs, which follow this one's in their
// old order.
void CBarlineChunk::MergeFrom(CBarlineChunk& other)
{
    // Merging with itself would move the front sign to the back forever.
    if (&other == this)
        return;
    m_nEndingNumbers |= other.m_nEndingNumbers;
    m_nRepeatCount = std::max(m_nRepeatCount, other.m_nRepeatCount);
    m_bEndsEnding = (m_bEndsEnding || other.m_bEndsEnding) ? 1 : 0;
    while (!other.m_jumps.empty())
        AddJump(other.RemoveJump(*other.m_jumps.front()));
}

// The pointer must not be null. The returned reference outlives later growth of the vector, which
// moves the owning pointers and not the signs.
CJumpChunk& CBarlineChunk::AddJump(std::unique_ptr<CJumpChunk> jump)
{
    jump->m_pBarline = this;
    m_jumps.push_back(std::move(jump));
    return *m_jumps.back();
}

std::unique_ptr<CJumpChunk> CBarlineChunk::RemoveJump(CJumpChunk& jump)
{
    const auto found = std::find_if(m_jumps.begin(), m_jumps.end(), [&](const auto& j) { return j.get() == &jump; });
    if (found == m_jumps.end())
        return nullptr;
    // Ownership is taken before the erase, which would otherwise delete the sign. A caller that
    // drops the result deletes it.
    std::unique_ptr<CJumpChunk> taken = std::move(*found);
    m_jumps.erase(found);
    taken->m_pBarline = nullptr;
    return taken;
}

CJumpChunk* CBarlineChunk::GetJump(std::size_t index) const
{
    return index < m_jumps.size() ? m_jumps[index].get() : nullptr;
}

CJumpChunk* CBarlineChunk::FindJumpById(ScoreId id) const
{
    for (const auto& jump : m_jumps)
        if (jump->GetObjectId() == id)
            return jump.get();
    return nullptr;
}

CJumpChunk* CBarlineChunk::FindJumpOfKind(std::int32_t kind) const
{
    for (const auto& jump : m_jumps)
        if (jump->GetKind() == kind)
            return jump.get();
    return nullptr;
}

// Entries are set but never cleared, so one table can gather the kinds of several barlines; the
// caller zeroes it first.
void CBarlineChunk::MarkJumpKinds(std::uint8_t* table, std::size_t size) const
{
    for (const auto& jump : m_jumps)
        if (jump->GetKind() >= 0 && static_cast<std::size_t>(jump->GetKind()) < size)
            table[jump->GetKind()] = 1;
}

// Has to run while the signs are still in m_jumps, so before the barline is deleted.
void CBarlineChunk::AppendIdentities(CScoreRemovedList& removed) const
{
    for (const auto& jump : m_jumps)
        removed.push_back(jump.get());
    removed.push_back(this);
}

void CBarlineChunk::Collect(std::vector<CScoreObject*>& objects)
{
    for (auto& jump : m_jumps)
        jump->Collect(objects);
    objects.push_back(this);
}

CChunk* CBarlineChunk::FindChild(ScoreId id)
{
    return FindJumpById(id);
}

// Kinds 4, 7 and 8 share one tool, so the kind can't be recovered from the id.
int CBarlineChunk::GetToolId(CChunkBox*)
{
    switch (m_nKind) {
    case barlineDouble: return 16457;
    case barlineFinal: return 16458;
    case barlineStartRepeat:
    case barlineDoubleThenStartRepeat:
    case barlineFinalThenStartRepeat: return 16459;
    case barlineEndRepeat: return 16460;
    case barlineEndAndStartRepeat: return 16461;
    default: return 16456;
    }
}

} // namespace jx
