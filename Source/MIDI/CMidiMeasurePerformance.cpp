// A MIDI measure's performance: queueing for rendering, the render and
// reset steps of the part's flush, the clean-up of overlapping notes and of
// generated tempo events, and the note groups that act on the measure.
#include "CMidiMeasure.h"

#include "CMidiMetaEvent.h"
#include "CMidiNote.h"
#include "CMidiNoteGroup.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "MidiEventOrder.h"
#include "MidiScoreRender.h"
#include "MidiScoreSync.h"

#include <algorithm>
#include <array>
#include <vector>

namespace jx {

// The measure is put in its part's update queue in either case. With renderNow the track's styles
// and the measure's groups are also told of the change at once. Without a part nothing happens.
void CMidiMeasure::Invalidate(bool renderNow)
{
    CMidiPart* part = m_pTrack ? m_pTrack->GetPart() : nullptr;
    if (!part)
        return;
    part->GetUpdateQueue().Add(this);
    if (!renderNow)
        return;
    m_pTrack->GetStyles().OnMeasureChanged(*this);
    // The loop runs over a copy, because a group may attach or detach itself while it reacts.
    const std::vector<CMidiNoteGroup*> groups = m_noteGroups;
    for (CMidiNoteGroup* group : groups)
        group->OnMeasureChanged(*this);
}

void CMidiMeasure::FlushPartUpdates(bool render)
{
    if (CMidiPart* part = m_pTrack ? m_pTrack->GetPart() : nullptr)
        part->Flush(render);
}

// The order matters: styles prepare the measure, the groups then act in their sorted order, and
// the styles finish. The clean-up has to see the result of all three, and sorting comes last
// because the clean-up moves and removes events.
void CMidiMeasure::RenderPerformance()
{
    if (!m_pTrack)
        return;
    CMidiStylesGroup& styles = m_pTrack->GetStyles();
    styles.RenderBefore(*this);
    SortNoteGroups();
    const std::vector<CMidiNoteGroup*> groups = m_noteGroups;
    for (CMidiNoteGroup* group : groups)
        group->Render(*this);
    styles.RenderAfter(*this);
    // Without groups and styles no played values were reshaped here, so the clean-up is left out.
    if (!m_noteGroups.empty() || !styles.GetStyles().empty()) {
        ResolveNoteOverlaps();
        RemoveDuplicateTempos();
    }
    SortEvents();
}

void CMidiMeasure::ResetPerformance(bool render)
{
    // Events of the score return to what their items say: played values
    // back to the written ones. What groups added and end events are
    // left to their owners.
    if (MidiScoreSyncEnabled && GetScorePartner()) {
        // The events to bring back are chosen first: bringing a note back
        // may delete its end event, which a copy of the list would still
        // hold.
        std::vector<CMidiTrackEvent*> events;
        for (CMidiTrackEvent* event : m_events)
            if (event->GetMeasure() == this && !event->GetGenerator() && event->GetScorePartner())
                events.push_back(event);
        for (CMidiTrackEvent* event : events)
            ResyncFromScore(*event);
    }
    // RenderPerformance sorts at its end, so the events are in order on both paths when the track
    // is set.
    if (render && m_pTrack)
        RenderPerformance();
    else
        SortEvents();
}

namespace {

constexpr std::size_t kOverlapVoices = 4;
constexpr std::size_t kPitches = 128;

// The end is exclusive: a note starting exactly at this tick does not overlap.
int PlayedEnd(const CMidiNote& note)
{
    return note.GetOffset() + note.GetDuration();
}

// A generated note leaves its measure for good; its ornament neighbours
// close the gap.
void RemoveGeneratedNote(CMidiNote* note)
{
    // The neighbours are read first, because the note is destroyed before they are linked.
    CMidiNote* const prev = note->GetPrevOrnament();
    CMidiNote* const next = note->GetNextOrnament();
    if (CMidiMeasure* measure = note->GetMeasure())
        measure->RemoveEvent(note, true);
    else
        delete note;
    if (prev && next)
        prev->SetNextOrnament(next);
}

} // namespace

// Compares each note with the previous one of the same staff and pitch. If that one still sounds,
// a generated note gives way first, then a previous note that is generated or shaped by groups,
// and last a later note shaped by groups. Two plain written notes may go on overlapping.
void CMidiMeasure::ResolveNoteOverlaps()
{
    // Notes are gathered beforehand because removals change m_events. A note tied from another in
    // this same measure is left out.
    std::vector<CMidiNote*> notes;
    for (CMidiTrackEvent* event : m_events)
        if (auto* note = dynamic_cast<CMidiNote*>(event); note && event->GetStatusValue() == midiNoteOn)
            if (!note->GetTiedFrom() || note->GetTiedFrom()->GetMeasure() != this)
                notes.push_back(note);

    std::array<CMidiNote*, kOverlapVoices * kPitches> last{};
    for (CMidiNote* note : notes) {
        const int staffIndex = note->GetInstrument() ? GetMidiStaffIndex(*note->GetInstrument()) : -1;
        if (staffIndex < 0 || staffIndex >= static_cast<int>(kOverlapVoices))
            continue;
        // Each staff has its own block of 128 slots: staff 1 with pitch 60 uses slot 188.
        const std::size_t key = static_cast<std::size_t>(staffIndex) * kPitches + static_cast<std::size_t>(note->GetPitch() & 127);
        CMidiNote* const prev = last[key];
        CMidiNote* current = note;
        if (prev && PlayedEnd(*prev) > note->GetOffset()) {
            if (note->GetGenerator()) {
                // If the previous note ends at 480 and this one runs from 240 to 720, 240 ticks
                // are left and it moves to 480. With nothing left, or as the continuation of a
                // tie, it is removed.
                const int rest = PlayedEnd(*note) - PlayedEnd(*prev);
                if (note->GetTiedFrom() || rest <= 0) {
                    RemoveGeneratedNote(note);
                    // The slot must not keep a pointer to the deleted note.
                    current = nullptr;
                } else {
                    note->SetTimeAndDuration(PlayedEnd(*prev), rest);
                }
            } else if (prev->GetGenerator() || (prev->HasGroups() && !prev->GetTiedTo())) {
                // A previous note at 0 is cut to 360 when this one starts at 360. Two notes
                // starting together leave no length, so a generated previous note is removed and a
                // written one stays untouched.
                const int length = note->GetOffset() - prev->GetOffset();
                if ((prev->GetGenerator() && prev->GetTiedTo()) || length <= 0) {
                    if (prev->GetGenerator())
                        RemoveGeneratedNote(prev);
                } else {
                    prev->SetDuration(length);
                }
            } else if (note->HasGroups() && !note->GetTiedFrom() && PlayedEnd(*note) > PlayedEnd(*prev)) {
                note->SetTimeAndDuration(PlayedEnd(*prev), PlayedEnd(*note) - PlayedEnd(*prev));
            }
        }
        last[key] = current;
    }
}

// Among tempos at the same offset the last in list order stays; earlier ones go if they were
// generated, while written ones are kept.
void CMidiMeasure::RemoveDuplicateTempos()
{
    std::vector<CMidiTrackEvent*> doomed;
    CMidiTrackEvent* groupLast = nullptr;
    std::vector<CMidiTrackEvent*> group;
    auto closeGroup = [&] {
        for (CMidiTrackEvent* tempo : group)
            if (tempo != groupLast && tempo->GetGenerator())
                doomed.push_back(tempo);
        group.clear();
    };
    for (CMidiTrackEvent* event : m_events) {
        if (!dynamic_cast<CMidiTempo*>(event))
            continue;
        if (!group.empty() && group.front()->GetOffset() != event->GetOffset())
            closeGroup();
        group.push_back(event);
        groupLast = event;
    }
    // The last group has no later tempo to close it.
    closeGroup();
    // Removal waits until the walk over m_events is finished.
    for (CMidiTrackEvent* tempo : doomed)
        RemoveEvent(tempo, true);
}

// ---- Note groups -----------------------------------------------------------------------------------

void CMidiMeasure::SortNoteGroups()
{
    // A stable sort keeps groups that compare equal in the order they had.
    std::stable_sort(m_noteGroups.begin(), m_noteGroups.end(), NoteGroupLess);
}

// The group is asked first, and if it takes the measure on itself, that counts as success.
// Otherwise the measure lists the group here, and false means it was listed already.
bool CMidiMeasure::AddNoteGroup(CMidiNoteGroup* group)
{
    if (!group || group->AddMeasure(*this))
        return true;
    if (std::find(m_noteGroups.begin(), m_noteGroups.end(), group) != m_noteGroups.end())
        return false;
    m_noteGroups.push_back(group);
    SortNoteGroups();
    return true;
}

bool CMidiMeasure::RemoveNoteGroup(CMidiNoteGroup* group)
{
    if (!group || group->RemoveMeasure(*this))
        return true;
    m_noteGroups.erase(std::remove(m_noteGroups.begin(), m_noteGroups.end(), group), m_noteGroups.end());
    return true;
}

// RemoveMeasure may or may not take the group off this list. If it is still in front it is erased
// here, so that the loop moves on.
void CMidiMeasure::DetachNoteGroups()
{
    while (!m_noteGroups.empty()) {
        CMidiNoteGroup* const group = m_noteGroups.front();
        group->RemoveMeasure(*this);
        if (!m_noteGroups.empty() && m_noteGroups.front() == group)
            m_noteGroups.erase(m_noteGroups.begin());
    }
}

} // namespace jx
