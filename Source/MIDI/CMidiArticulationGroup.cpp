/*
 * Binds a note group to one chord, taking its members from the MIDI notes partnered with the
 * chord's note heads and its measure from the chord. SetChord swaps the measure link and then
 * refills the members; ForgetChord drops both without reading the chord. ChordMeasure reads
 * through the chord pointer, so the chord must be alive unless ForgetChord has cleared that
 * pointer, and this holds for the destructor too.
 */
#include "CMidiArticulationGroup.h"

#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>

namespace jx {

CMidiArticulationGroup::~CMidiArticulationGroup()
{
    if (CMidiMeasure* measure = ChordMeasure())
        RemoveMeasure(*measure);
    m_pChord = nullptr;
}

CMidiMeasure* CMidiArticulationGroup::ChordMeasure() const
{
    const CMeasure* measure = m_pChord ? m_pChord->GetMeasure() : nullptr;
    // Null when the measure has no MIDI partner or one of another class; callers take that as no
    // measure to link.
    return measure ? dynamic_cast<CMidiMeasure*>(measure->GetMidiPartner()) : nullptr;
}

void CMidiArticulationGroup::SetChord(CStemChunk* chord)
{
    if (chord != m_pChord) {
        // The old measure must be let go before m_pChord changes, because ChordMeasure follows
        // that pointer.
        if (CMidiMeasure* measure = ChordMeasure())
            RemoveMeasure(*measure);
        m_pChord = chord;
        if (CMidiMeasure* measure = ChordMeasure())
            AddMeasure(*measure);
    }
    // Members are rebuilt even when the same chord is passed, so a repeated call picks up changed
    // note heads.
    RemoveAllMembers();
    if (!m_pChord)
        return;
    for (const auto& head : m_pChord->GetNotes())
        if (auto* note = dynamic_cast<CMidiNote*>(head->GetMidiPartner()))
            AddMember(*note);
}

void CMidiArticulationGroup::ForgetChord()
{
    // Cleared first, so that ChordMeasure gives null from here on and the measures below come from
    // the group's own list.
    m_pChord = nullptr;
    RemoveAllMembers();
    while (!GetMeasures().empty())
        RemoveMeasure(*GetMeasures().front());
}

bool CMidiArticulationGroup::AddMember(CMidiTrackEvent& event)
{
    // A note that does not list this group yet is linked through the note itself, and only that
    // path returns true.
    if (auto* note = dynamic_cast<CMidiNote*>(&event)) {
        const auto& groups = note->GetGroups();
        if (std::find(groups.begin(), groups.end(), this) == groups.end()) {
            note->AddGroup(this);
            return true;
        }
    }
    // Reached by other events and by notes that already list the group; the search keeps an event
    // from being entered twice.
    if (std::find(Members().begin(), Members().end(), &event) == Members().end())
        Members().push_back(&event);
    return false;
}

bool CMidiArticulationGroup::RemoveMember(CMidiTrackEvent& event)
{
    if (auto* note = dynamic_cast<CMidiNote*>(&event)) {
        const auto& groups = note->GetGroups();
        if (std::find(groups.begin(), groups.end(), this) != groups.end()) {
            note->RemoveGroup(this);
            return true;
        }
    }
    Members().erase(std::remove(Members().begin(), Members().end(), &event), Members().end());
    if (!Members().empty() || m_pChord)
        return false;
    // The last member left and no chord holds the measure, so the event's measure goes; an event
    // without one can't name it.
    if (CMidiMeasure* measure = event.GetMeasure())
        RemoveMeasure(*measure);
    else
        DropStaleMeasures();
    return false;
}

void CMidiArticulationGroup::CollectMeasures(std::vector<CMidiMeasure*>& measures) const
{
    measures.clear();
    // An empty group reports no measure, even when its chord has one.
    if (CMidiMeasure* measure = ChordMeasure(); measure && !GetMembers().empty())
        measures.push_back(measure);
}

void CMidiArticulationGroup::RefreshMeasures()
{
    DropStaleMeasures();
    if (!GetMembers().empty())
        if (CMidiMeasure* measure = GetMembers().front()->GetMeasure())
            AddMeasure(*measure);
}

std::int64_t CMidiArticulationGroup::GetStartTime() const
{
    // Heads without a MIDI note are passed over. The result 0 can mean tick 0 as well as no chord
    // or no notes.
    if (m_pChord)
        for (const auto& head : m_pChord->GetNotes())
            if (const auto* note = dynamic_cast<const CMidiNote*>(head->GetMidiPartner()))
                return note->GetTime();
    return 0;
}

} // namespace jx
