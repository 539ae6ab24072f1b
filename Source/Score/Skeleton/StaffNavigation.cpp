// Stepping along a staff from measure to measure and from staff to staff,
// and the searches for items across measure boundaries.
#include "Items/CDurationChunk.h"
#include "Items/CMeasureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>

namespace jx {

// Looks up neighbours in the staff's measure list and in the manager's staff list, and builds
// searches on top of them. Each Find method hands a small query to one of two walking templates,
// which ask one measure at a time and step on through GetNextMeasure or GetPreviousMeasure until a
// query answers or the measures run out. What counts as a match is decided by the measure; this
// code only carries the search across measure boundaries. Nothing here changes the score.
int CStaff::IndexOfMeasure(const CMeasure* measure) const
{
    // The list can hold null entries for missing measures, so searching for null could find such a
    // gap instead of failing.
    if (!measure)
        return -1;
    const auto found = std::find(m_measures.begin(), m_measures.end(), measure);
    return found == m_measures.end() ? -1 : static_cast<int>(found - m_measures.begin());
}

CMeasure* CStaff::GetNextMeasure(const CMeasure* measure) const
{
    if (m_measures.empty())
        return nullptr;
    const int index = IndexOfMeasure(measure);
    // Null, or a measure of another staff, gives the first measure. The searches rely on this to
    // begin without an item.
    if (index < 0)
        return m_measures.front();
    const std::size_t next = static_cast<std::size_t>(index) + 1;
    // Null after the last measure, and also when the next entry is a gap, so a walk that stops on
    // null ends at either.
    return next < m_measures.size() ? m_measures[next] : nullptr;
}

CMeasure* CStaff::GetPreviousMeasure(const CMeasure* measure) const
{
    if (!measure)
        return m_measures.empty() ? nullptr : m_measures.front();
    const int index = IndexOfMeasure(measure);
    // Index 0 has no predecessor and -1 marks a measure that is not in this list; both give null.
    return index > 0 ? m_measures[static_cast<std::size_t>(index) - 1] : nullptr;
}

CMeasure* CStaff::GetFirstShownMeasure() const
{
    // Gaps and hidden measures are passed over; a staff with nothing shown gives null.
    for (CMeasure* measure : m_measures)
        if (measure && measure->IsShown())
            return measure;
    return nullptr;
}

CStaff* CStaff::GetNextStaff() const
{
    if (!m_pManager)
        return nullptr;
    const int index = GetIndex();
    // Whether there is a staff after the last one is left to the manager's GetStaff.
    return index == kNotFound ? nullptr : m_pManager->GetStaff(index + 1);
}

CStaff* CStaff::GetPreviousStaff() const
{
    if (!m_pManager)
        return nullptr;
    const int index = GetIndex();
    // Index 0 is caught here, so GetStaff is not asked for -1.
    return index == kNotFound || index == 0 ? nullptr : m_pManager->GetStaff(index - 1);
}

namespace {

// Asks the item's measure (from the item on), then each following or
// preceding measure from its start or end.
template <class Query>
CMeasureChunk* StaffNavigationSearch(const CStaff& staff, const CMeasureChunk* item, bool forward, Query query)
{
    // An item fixes the starting measure; if it has none, the loop does not run and the result is
    // null.
    CMeasure* measure = item ? item->GetMeasure() : staff.GetNextMeasure(nullptr);
    const CMeasureChunk* from = item;
    while (measure) {
        if (CMeasureChunk* found = query(*measure, from))
            return found;
        measure = forward ? staff.GetNextMeasure(measure) : staff.GetPreviousMeasure(measure);
        // The item lies in the first measure asked, so it must not be passed as the starting point
        // in another one.
        from = nullptr;
    }
    return nullptr;
}

// The same walk for a chord or rest, whose measure is that of its event.
template <class Query>
CDurationChunk* StaffNavigationVoiceSearch(const CStaff& staff, const CDurationChunk* item, bool forward, Query query)
{
    CMeasure* measure = item ? item->GetMeasure() : staff.GetNextMeasure(nullptr);
    const CDurationChunk* from = item;
    while (measure) {
        if (CDurationChunk* found = query(*measure, from))
            return found;
        measure = forward ? staff.GetNextMeasure(measure) : staff.GetPreviousMeasure(measure);
        // Cleared for the same reason as above: the starting chord belongs to the first measure
        // only.
        from = nullptr;
    }
    return nullptr;
}

} // namespace

CDurationChunk* CStaff::FindNextInVoice(const CDurationChunk* from, int slot) const
{
    // The slot stays the same for the whole walk, so the search follows one voice slot from
    // measure to measure.
    return StaffNavigationVoiceSearch(*this, from, true, [slot](const CMeasure& measure, const CDurationChunk* at) {
        return measure.FindNextInVoice(at, slot);
    });
}

CDurationChunk* CStaff::FindPrevInVoice(const CDurationChunk* from, int slot) const
{
    return StaffNavigationVoiceSearch(*this, from, false, [slot](const CMeasure& measure, const CDurationChunk* at) {
        return measure.FindPrevInVoice(at, slot);
    });
}

CMeasureChunk* CStaff::FindNextChunk(const CMeasureChunk* item, std::uint32_t tag) const
{
    // The tag goes through to each measure unchanged; FindNextEvent is this same search with the
    // tag of vertical events.
    return StaffNavigationSearch(*this, item, true, [tag](const CMeasure& measure, const CMeasureChunk* from) {
        return measure.FindNextChunk(from, tag);
    });
}

CMeasureChunk* CStaff::FindPrevChunk(const CMeasureChunk* item, std::uint32_t tag) const
{
    return StaffNavigationSearch(*this, item, false, [tag](const CMeasure& measure, const CMeasureChunk* from) {
        return measure.FindPrevChunk(from, tag);
    });
}

CMeasureChunk* CStaff::FindNextEvent(const CMeasureChunk* item) const
{
    return FindNextChunk(item, CMeasureChunk::kVerticalEventTag);
}

CMeasureChunk* CStaff::FindPrevEvent(const CMeasureChunk* item) const
{
    return FindPrevChunk(item, CMeasureChunk::kVerticalEventTag);
}

CMeasureChunk* CStaff::FindNextMainEvent(const CMeasureChunk* item) const
{
    // No tag decides here: each measure picks its own main events. The cast brings the result to
    // the chunk type the shared walk returns.
    return StaffNavigationSearch(*this, item, true, [](const CMeasure& measure, const CMeasureChunk* from) {
        return static_cast<CMeasureChunk*>(measure.FindNextMainEvent(from));
    });
}

CMeasureChunk* CStaff::FindPrevMainEvent(const CMeasureChunk* item) const
{
    return StaffNavigationSearch(*this, item, false, [](const CMeasure& measure, const CMeasureChunk* from) {
        return static_cast<CMeasureChunk*>(measure.FindPrevMainEvent(from));
    });
}

} // namespace jx
