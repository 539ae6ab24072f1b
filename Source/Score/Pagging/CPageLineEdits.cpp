// The editing operations of a page line: spacing, indents and gaps of its
// systems, a staff cleared, shown or given fewer voices, and two lines
// merged into one.
#include "CPageLine.h"

#include "AfxMessageBox.h"
#include "CMeasureStrip.h"
#include "CScorePage.h"
#include "Operations/CEditTransaction.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>

namespace jx {

// Collects measures by staff index from the systems, not from the strips, so staves without a
// strip are reached too. Systems without a measure in the slot are skipped: the result can be
// shorter than the number of systems, and its positions don't match theirs.
std::vector<CMeasure*> CPageLine::StaffMeasures(int staffIndex, bool wholeStaff) const
{
    std::vector<CMeasure*> measures;
    if (m_systems.empty() || staffIndex < 0)
        return measures;
    const auto slot = static_cast<std::size_t>(staffIndex);
    if (!wholeStaff) {
        for (const TLineSystem& record : m_systems)
            if (CMeasure* measure = record.system->GetMeasure(slot))
                measures.push_back(measure);
        return measures;
    }
    // This walk starts at the line's first system, not the part's, and follows the chain beyond
    // the line's last system, so earlier lines keep their values.
    for (CSystem* system = m_systems.front().system; system; system = system->GetNextSystem())
        if (CMeasure* measure = system->GetMeasure(slot))
            measures.push_back(measure);
    return measures;
}

void CPageLine::SetMeasureSpacing(CEditTransaction& transaction, int stripIndex, std::int32_t above,
                                  std::int32_t below, std::int32_t space, bool wholeStaff)
{
    if (stripIndex < 0 || stripIndex >= static_cast<int>(m_strips.size()))
        return;
    // A strip's position in the line can differ from its staff's index, because strips are made
    // for shown staves; the measures have to be looked up by the latter.
    for (CMeasure* measure : StaffMeasures(m_strips[static_cast<std::size_t>(stripIndex)]->GetStaffIndex(), wholeStaff))
        measure->SetGeometry(&transaction, above, below, space);
}

void CPageLine::SetLeftIndent(CEditTransaction& transaction, std::int32_t value)
{
    if (m_systems.empty())
        return;
    // The alignment has to come first. When no system follows the line, the first system is the
    // one AlignSystemLayouts copies from, and setting the indent before it would make the copies
    // start from the changed layout.
    AlignSystemLayouts(transaction);
    m_systems.front().system->SetLeftIndent(transaction, value);
}

void CPageLine::SetRightIndent(CEditTransaction& transaction, std::int32_t value)
{
    if (m_systems.empty())
        return;
    AlignSystemLayouts(transaction);
    m_systems.front().system->SetRightIndent(transaction, value);
}

void CPageLine::SetNameOffsetAll(CEditTransaction& transaction, std::int32_t value)
{
    for (const TLineSystem& record : m_systems)
        record.system->SetLabelPosition(transaction, value);
}

// Without toEnd the value goes to each system of this line, not just the first; with it, the walk
// continues through the systems of the lines after it.
void CPageLine::SetGap(CEditTransaction& transaction, std::int32_t value, bool toEnd)
{
    if (m_systems.empty())
        return;
    if (!toEnd) {
        for (const TLineSystem& record : m_systems)
            record.system->SetLineSpacing(transaction, value);
        return;
    }
    for (CSystem* system = m_systems.front().system; system; system = system->GetNextSystem())
        system->SetLineSpacing(transaction, value);
}

// Writes to the first system alone, the one SplitAtBarline also sets for the line it starts;
// SetExtraAboveAll writes the same value to each system of the line.
void CPageLine::SetExtraAbove(CEditTransaction& transaction, std::int32_t value)
{
    if (!m_systems.empty())
        m_systems.front().system->SetTopOffset(transaction, value);
}

void CPageLine::SetExtraAboveAll(CEditTransaction& transaction, std::int32_t value)
{
    for (const TLineSystem& record : m_systems)
        record.system->SetTopOffset(transaction, value);
}

void CPageLine::ClearStaffWithOssias(CEditTransaction& transaction, int staffIndex, bool wholeStaff)
{
    CSystemManager* manager = m_systems.empty() ? nullptr : m_systems.front().system->GetSystemManager();
    if (!manager || staffIndex < 0 || staffIndex >= static_cast<int>(manager->GetStaffCount()))
        return;
    // The staff's ossias above it (kind 1) and below it (kind 2) go with it.
    int first = staffIndex;
    // The index is tested before the staff is fetched, so the search stops at the top of the staff
    // list. With kinds none, above, none, below, none and staffIndex 2, first becomes 1 and last
    // becomes 3; staves 0 and 4 stay untouched.
    while (first > 0 && manager->GetStaff(first - 1)->GetOssiaKind() == ossiaAbove)
        --first;
    int last = staffIndex;
    while (last + 1 < static_cast<int>(manager->GetStaffCount()) &&
           manager->GetStaff(last + 1)->GetOssiaKind() == ossiaBelow)
        ++last;
    for (int s = first; s <= last; ++s)
        for (CMeasure* measure : StaffMeasures(s, wholeStaff))
            measure->DeleteContents(transaction, true);
}

void CPageLine::ShowStaff(CEditTransaction& transaction, int staffIndex, bool wholeStaff)
{
    // Measures already shown are passed over, so the transaction receives a visibility change just
    // for those that need one.
    for (CMeasure* measure : StaffMeasures(staffIndex, wholeStaff))
        if (!measure->IsShown())
            measure->SetVisible(transaction, true);
}

void CPageLine::GetVoiceUsage(int flags[400]) const
{
    // Clearing the whole array first means that staves without a strip in this line read as having
    // no voices, whatever the caller's array held.
    std::fill(flags, flags + 400, 0);
    for (const auto& strip : m_strips) {
        const int index = strip->GetStaffIndex();
        // Each staff owns four consecutive entries: staff 3, voice 2 is entry 14, and staff 99,
        // voice 3 is entry 399, the last one. An index of 100 or more would write past the array.
        if (index < 0 || index >= 100)
            continue;
        for (CMeasure* measure : strip->GetMeasures()) {
            // The list is local to the measure, so each one starts with an empty list. Flags are
            // only ever raised, so one event with the voice in any measure of the strip is enough.
            std::vector<CVerticalEventChunk*> events;
            if (measure)
                measure->CollectEvents(events);
            for (CVerticalEventChunk* event : events)
                for (int k = 0; k < 4; ++k)
                    if (event->GetVoice(k))
                        flags[4 * index + k] = 1;
        }
    }
}

// keep uses the layout that GetVoiceUsage fills. Staves from 100 up have no entry and so keep
// their voices, and the walk goes over strips, so a staff hidden in this line is not touched even
// with toEnd.
void CPageLine::DeleteVoices(CEditTransaction& transaction, const int keep[400], bool toEnd)
{
    for (const auto& strip : m_strips) {
        const int index = strip->GetStaffIndex();
        if (index < 0 || index >= 100)
            continue;
        for (int k = 0; k < 4; ++k)
            if (keep[4 * index + k] == 0)
                strip->DeleteVoice(transaction, k, toEnd);
    }
}

void CPageLine::ReorderStaves(const int order[], int count, CEditTransaction& transaction, int flag)
{
    // A negative count gives an empty permutation instead of a range whose end lies before its
    // start. The same permutation is handed to each system, which keeps the staff order equal
    // across the line.
    const std::vector<int> permutation(order, order + std::max(count, 0));
    for (const TLineSystem& record : m_systems)
        record.system->ReorderStaves(permutation, transaction, flag);
}

// ---- Merging with the neighbouring line ----------------------------------------------------------

namespace {

// A missing neighbour counts as unequal and brings up the message as well. So do two lines that
// are both empty, since there would be no pair to merge.
bool PageLineSameCount(const CPageLine& line, const CPageLine* other)
{
    if (other && other->GetSystems().size() == line.GetSystems().size() && !line.GetSystems().empty())
        return true;
    AfxMessageBox(CPageLine::kIdsUnequalBarlines, MB_ICONSTOP);
    return false;
}

// The lower line's systems go under the upper line's, pair by pair.
bool PageLineMerge(CEditTransaction& transaction, const CPageLine& upper, const CPageLine& lower)
{
    // Pairing stops at the shorter line, so with unequal counts the surplus systems stay unmerged
    // and the result is still true; SameBarlineCountAsNext and SameBarlineCountAsPrevious are the
    // tests for that. When a pair fails, the pairs before it have already been merged through the
    // transaction.
    const auto& top = upper.GetSystems();
    const auto& bottom = lower.GetSystems();
    for (std::size_t k = 0; k < top.size() && k < bottom.size(); ++k)
        if (!CSystem::MergeFrom(*top[k].system, *bottom[k].system, transaction))
            return false;
    return true;
}

} // namespace

// The neighbour is found through the page, so a line not yet placed on one has no next line, and
// the count test and the merge both return false.
CPageLine* CPageLine::GetNextLine() const
{
    return m_pPage ? m_pPage->GetNextLine(this, true) : nullptr;
}

bool CPageLine::SameBarlineCountAsNext() const
{
    return PageLineSameCount(*this, GetNextLine());
}

bool CPageLine::SameBarlineCountAsPrevious() const
{
    return PageLineSameCount(*this, GetPreviousLine());
}

bool CPageLine::MergeWithNext(CEditTransaction& transaction)
{
    const CPageLine* next = GetNextLine();
    return next && PageLineMerge(transaction, *this, *next);
}

bool CPageLine::MergeWithPrevious(CEditTransaction& transaction)
{
    const CPageLine* previous = GetPreviousLine();
    // The roles swap compared with MergeWithNext: the previous line is the upper one and receives
    // this line's systems.
    return previous && PageLineMerge(transaction, *previous, *this);
}

} // namespace jx
