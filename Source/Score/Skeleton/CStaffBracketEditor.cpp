/*
 * Edits staff bracketing on a private list of staff and flag pairs, so that joining and repairing
 * groups touches no staff until Apply writes the result back. The constructor fills the list,
 * InsertStaff or Normalize changes it in memory, and Apply compares each pair with its staff and
 * sends the differences through CStaff::SetBracketing. The three kinds use separate bits and are
 * handled one after another by the same code. The list holds plain staff pointers, so the staves
 * must outlive the editor.
 */
#include "Skeleton/CStaffBracketEditor.h"

#include "Operations/CEditTransaction.h"
#include "Operations/COpStaffValue.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

namespace {

constexpr UINT kIdsChangeBracketing = 44106;

} // namespace

// A part without a system manager leaves the list empty; the other methods then find no pair to
// change.
CStaffBracketEditor::CStaffBracketEditor(CPart& part)
{
    if (CSystemManager* manager = part.GetSystemManager()) {
        m_pairs.reserve(manager->GetStaffCount());
        for (std::size_t i = 0; i < manager->GetStaffCount(); ++i) {
            CStaff* staff = manager->GetStaff(static_cast<int>(i));
            m_pairs.emplace_back(staff, staff->GetBracketing());
        }
    }
}

void CStaffBracketEditor::Normalize()
{
    for (const StaffBracketBits& bits : kStaffBracketKinds)
        NormalizeKind(bits);
}

void CStaffBracketEditor::NormalizeKind(const StaffBracketBits& bits)
{
    // The start test sees the flags already updated before it, the end test
    // the next pair's flags from before the walk.
    const std::vector<std::pair<CStaff*, std::uint32_t>> before = m_pairs;
    for (std::size_t i = 0; i < m_pairs.size(); ++i) {
        std::uint32_t& flags = m_pairs[i].second;
        if (!(flags & bits.member))
            continue;
        // A member starts a group when nothing before it can be continued: it is first, the
        // previous pair is no member, or that pair ends its own group. For barline flags 1, 1, 0
        // the first becomes 3 (start added) and the second 5 (end added).
        if (i == 0 || !(m_pairs[i - 1].second & bits.member) || (m_pairs[i - 1].second & bits.end))
            flags |= bits.start;
        if (i + 1 == m_pairs.size() || !(before[i + 1].second & bits.member) || (before[i + 1].second & bits.start))
            flags |= bits.end;
    }
}

// Without a reference the new staff keeps the flags it came with and its neighbours stay as they
// are.
void CStaffBracketEditor::InsertStaff(std::size_t index, CStaff& staff, const CStaff* reference)
{
    InsertPair(index, staff);
    if (!reference)
        return;
    for (const StaffBracketBits& bits : kStaffBracketKinds) {
        if (reference->GetIndex() < staff.GetIndex())
            JoinPrevious(index, bits);
        else
            JoinNext(index, bits);
    }
}

void CStaffBracketEditor::InsertPair(std::size_t index, CStaff& staff)
{
    // An index past the end appends: with three pairs, index 9 inserts at 3.
    const std::size_t at = index < m_pairs.size() ? index : m_pairs.size();
    m_pairs.insert(m_pairs.begin() + static_cast<std::ptrdiff_t>(at), {&staff, staff.GetBracketing()});
}

void CStaffBracketEditor::JoinNext(std::size_t index, const StaffBracketBits& bits)
{
    if (index >= m_pairs.size())
        return;
    std::uint32_t& added = m_pairs[index].second;
    // With no group to join on that side, leftover bits of this kind are dropped so that the new
    // staff cannot show a stray bracket.
    if (index + 1 >= m_pairs.size() || !(m_pairs[index + 1].second & bits.member)) {
        added &= ~(bits.member | bits.start | bits.end);
        return;
    }
    std::uint32_t& after = m_pairs[index + 1].second;
    added &= ~(bits.start | bits.end);
    if (!m_pairs[index].first->IsRegular()) {
        // An ossia joins a group from inside; before a group's start only
        // the barline group takes it, as a group of its own.
        if (!(after & bits.start))
            added |= bits.member;
        else if (bits.member == kStaffBracketKinds[0].member)
            added |= bits.member | bits.start | bits.end;
        return;
    }
    added |= bits.member;
    // The new staff becomes the group's first, so the start bit moves to it. With barline flags 3
    // after it, the new staff gets 3 and the old first staff keeps 1; leaving both start bits
    // would split the group.
    if (after & bits.start) {
        after &= ~bits.start;
        added |= bits.start;
    }
}

// Mirror of JoinNext: here the end bit moves. A regular staff placed after barline flags 5 gets 5,
// and the former last staff keeps 1.
void CStaffBracketEditor::JoinPrevious(std::size_t index, const StaffBracketBits& bits)
{
    if (index >= m_pairs.size())
        return;
    std::uint32_t& added = m_pairs[index].second;
    if (index == 0 || !(m_pairs[index - 1].second & bits.member)) {
        added &= ~(bits.member | bits.start | bits.end);
        return;
    }
    std::uint32_t& before = m_pairs[index - 1].second;
    added &= ~(bits.start | bits.end);
    if (!m_pairs[index].first->IsRegular()) {
        if (!(before & bits.end))
            added |= bits.member;
        else if (bits.member == kStaffBracketKinds[0].member)
            added |= bits.member | bits.start | bits.end;
        return;
    }
    added |= bits.member;
    if (before & bits.end) {
        before &= ~bits.end;
        added |= bits.end;
    }
}

void CStaffBracketEditor::Apply(CEditTransaction& transaction)
{
    transaction.Begin(kIdsChangeBracketing);
    // Unchanged staves are skipped, so the step holds no operations without effect.
    for (const auto& [staff, flags] : m_pairs)
        if (staff->GetBracketing() != flags)
            staff->SetBracketing(transaction, flags);
    if (!m_pairs.empty())
        if (CPart* part = m_pairs.front().first->GetPart())
            if (CSystemManager* manager = part->GetSystemManager())
                manager->RefreshPedals();
    transaction.End();
}

CString CStaffBracketEditor::GetStaffName(std::size_t index) const
{
    // Unlike the unchecked accessors in the header, at() throws std::out_of_range for a bad index.
    return m_pairs.at(index).first->GetName();
}

void CStaff::SetBracketing(CEditTransaction& transaction, std::uint32_t flags)
{
    CPart* part = GetPart();
    CScore* score = part ? part->GetScore() : nullptr;
    // The undoable operation needs a score; a staff outside one gets the flags directly, and
    // nothing is recorded in the transaction.
    if (score)
        transaction.ExecuteOrApply(std::make_unique<COpStaffBracketing>(*score, *this, flags));
    else
        m_nBracketing = flags;
}

} // namespace jx
