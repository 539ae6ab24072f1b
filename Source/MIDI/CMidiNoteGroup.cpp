/*
 * Keeps a group's member events and the measures it acts on linked in both directions, and decides
 * whether the group may act on a given note. Adding or removing a note starts on the note's side:
 * the first call only forwards to the note, and the call that comes back changes the member list.
 * Member changes then link or unlink measures, so a measure stays linked while a member lies in
 * it. Both lists are kept sorted, and the start time and the collecting of measures build on that
 * order.
 */
#include "CMidiNoteGroup.h"

#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiSystem.h"
#include "MidiEventOrder.h"

#include <algorithm>

namespace jx {

namespace {

// An event without a measure, or whose measure has no system, gets -1 and so sorts before all
// placed events.
int GroupColumnIndex(const CMidiTrackEvent& event)
{
    const CMidiMeasure* measure = event.GetMeasure();
    return measure && measure->GetSystem() ? measure->GetSystem()->GetIndex() : -1;
}

bool MemberLess(const CMidiTrackEvent* a, const CMidiTrackEvent* b)
{
    // The column decides before EventLess is asked, so an event in column 2 precedes one in column
    // 3 whatever their offsets.
    const int columnA = GroupColumnIndex(*a);
    const int columnB = GroupColumnIndex(*b);
    if (columnA != columnB)
        return columnA < columnB;
    return EventLess(a, b);
}

// The ornament rule's category of a kind.
int OrnamentCategory(int kind)
{
    // The tests run upward and rely on the enum's order: kind 7 fails the first and gives 1, 12 to
    // 19 give 4, and 20 and 21 fall through to 5.
    if (kind <= midiGroupFermata)
        return 0;
    if (kind <= midiGroupAccent)
        return 1;
    if (kind <= midiGroupSlur)
        return 2;
    if (kind == midiGroupArpeggio)
        return 3;
    if (kind <= midiGroupStyles)
        return 4;
    return 5;
}

} // namespace

CMidiNoteGroup::~CMidiNoteGroup()
{
    // Members go first, which also unlinks their measures; the loop below releases links that no
    // member accounts for.
    RemoveAllMembers();
    while (!m_measures.empty())
        RemoveMeasure(*m_measures.front());
    DetachPartner();
}

void CMidiNoteGroup::SortMembers()
{
    std::stable_sort(m_members.begin(), m_members.end(), MemberLess);
}

// ---- Members -------------------------------------------------------------------------------------

bool CMidiNoteGroup::AddMember(CMidiTrackEvent& event)
{
    if (auto* note = dynamic_cast<CMidiNote*>(&event)) {
        const auto& groups = note->GetGroups();
        // A note that doesn't list the group yet is only told of it; once it does, the call passes
        // on to the member list.
        if (std::find(groups.begin(), groups.end(), this) == groups.end()) {
            note->AddGroup(this);
            return true;
        }
    }
    if (std::find(m_members.begin(), m_members.end(), &event) != m_members.end())
        return false;
    CMidiMeasure* measure = event.GetMeasure();
    if (!measure)
        return false;
    // Must be asked before the push, or the new member itself would count.
    const bool measureHadMember = std::any_of(m_members.begin(), m_members.end(), [&](const CMidiTrackEvent* member) {
        return member->GetMeasure() == measure;
    });
    m_members.push_back(&event);
    SortMembers();
    if (!measureHadMember)
        AddMeasure(*measure);
    return false;
}

bool CMidiNoteGroup::RemoveMember(CMidiTrackEvent& event)
{
    if (auto* note = dynamic_cast<CMidiNote*>(&event)) {
        const auto& groups = note->GetGroups();
        if (std::find(groups.begin(), groups.end(), this) != groups.end()) {
            note->RemoveGroup(this);
            return true;
        }
    }
    m_members.erase(std::remove(m_members.begin(), m_members.end(), &event), m_members.end());
    CMidiMeasure* measure = event.GetMeasure();
    // The event has already left its measure, so which link to drop is unknown and all are checked
    // against the remaining members.
    if (!measure) {
        DropStaleMeasures();
        return false;
    }
    const bool stillThere = std::any_of(m_members.begin(), m_members.end(), [&](const CMidiTrackEvent* member) {
        return member->GetMeasure() == measure;
    });
    if (!stillThere)
        RemoveMeasure(*measure);
    return false;
}

void CMidiNoteGroup::RemoveAllMembers()
{
    while (!m_members.empty())
        RemoveMember(*m_members.front());
}

// ---- Measures ------------------------------------------------------------------------------------

void CMidiNoteGroup::CollectMeasures(std::vector<CMidiMeasure*>& measures) const
{
    measures.clear();
    for (const CMidiTrackEvent* member : m_members) {
        CMidiMeasure* measure = member->GetMeasure();
        // Comparing with the last entry is enough where members of a measure are adjacent;
        // AddMeasure refuses a repeat anyway.
        if (measure && (measures.empty() || measures.back() != measure))
            measures.push_back(measure);
    }
}

void CMidiNoteGroup::DropStaleMeasures()
{
    std::vector<CMidiMeasure*> wanted;
    CollectMeasures(wanted);
    // A copy is walked because RemoveMeasure erases from m_measures.
    const std::vector<CMidiMeasure*> held = m_measures;
    for (CMidiMeasure* measure : held)
        if (std::find(wanted.begin(), wanted.end(), measure) == wanted.end())
            RemoveMeasure(*measure);
}

void CMidiNoteGroup::RefreshMeasures()
{
    DropStaleMeasures();
    std::vector<CMidiMeasure*> wanted;
    CollectMeasures(wanted);
    for (CMidiMeasure* measure : wanted)
        AddMeasure(*measure);
}

bool CMidiNoteGroup::AddMeasure(CMidiMeasure& measure)
{
    if (std::find(m_measures.begin(), m_measures.end(), &measure) != m_measures.end())
        return false;
    // The binary search needs m_measures already sorted by MeasureLess.
    m_measures.insert(std::upper_bound(m_measures.begin(), m_measures.end(), &measure, MeasureLess), &measure);
    measure.AddNoteGroup(this);
    return true;
}

bool CMidiNoteGroup::RemoveMeasure(CMidiMeasure& measure)
{
    const auto found = std::find(m_measures.begin(), m_measures.end(), &measure);
    if (found == m_measures.end())
        return false;
    m_measures.erase(found);
    measure.RemoveNoteGroup(this);
    return true;
}

void CMidiNoteGroup::InvalidateMeasures()
{
    CMidiMeasure* last = nullptr;
    for (CMidiTrackEvent* member : m_members)
        if (CMidiMeasure* measure = member->GetMeasure(); measure && measure != last) {
            measure->Invalidate(false);
            last = measure;
        }
}

void CMidiNoteGroup::OnMeasureChanged(CMidiMeasure& measure)
{
    measure.Invalidate(false);
}

std::int64_t CMidiNoteGroup::GetStartTime() const
{
    return m_members.empty() ? 0 : m_members.front()->GetTime();
}

// ---- Ornament rule -----------------------------------------------------------------------------------

bool CMidiNoteGroup::AppliesTo(const CMidiNote& note) const
{
    if (m_nKind < midiGroupGlissando || m_nKind > midiGroupStyles)
        return true;
    // The note's list order decides: with a trill before a turn, the trill applies and the turn
    // doesn't. A glissando passes over earlier kinds of category 4, but not 5. A group the note
    // doesn't list gets false.
    for (const CMidiNoteGroup* group : note.GetGroups()) {
        if (group == this)
            return true;
        const int category = OrnamentCategory(group->GetKind());
        if (category == 5 || (category == 4 && m_nKind != midiGroupGlissando))
            return false;
    }
    return false;
}

} // namespace jx
