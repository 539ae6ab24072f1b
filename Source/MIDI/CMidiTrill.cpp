/*
 * Replaces each applicable note of the group by an alternation with its upper neighbour, where
 * Render brackets the work as one run and Perform shortens the original note to the first step and
 * chains the added notes behind it.
 */
#include "CMidiTrill.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiOrnamentNotes.h"
#include "CMidiTrack.h"

#include <algorithm>
#include <cmath>

namespace jx {

void CMidiTrill::Render(CMidiMeasure& measure)
{
    if (GetMembers().empty()) {
        RemoveAllAdded();
        return;
    }
    const CMidi* const midi = measure.GetMidi();
    const int division = midi ? midi->GetDivision() : CMidi::kDefaultDivision;
    BeginRun(measure);
    // A copy, so the loop does not depend on the member list staying unchanged while notes are
    // added.
    const std::vector<CMidiTrackEvent*> members = GetMembers();
    for (CMidiTrackEvent* member : members)
        if (auto* note = dynamic_cast<CMidiNote*>(member); note && note->GetMeasure() == &measure && AppliesTo(*note))
            Perform(*note, division);
    EndRun();
    std::vector<CMidiMeasure*> measures;
    CollectMeasures(measures);
    DropOutside(measures);
}

void CMidiTrill::Perform(CMidiNote& note, int division)
{
    const int length = std::max(note.GetDuration(), 1);
    if (m_nSpeed == 0 || division <= 0)
        return;
    // Rounded up to an even count, so the notes come in pairs: length 300 at division 480 and
    // speed 8 gives 6 notes of 50 ticks.
    const int count = 2 * static_cast<int>(std::ceil(m_nSpeed * (static_cast<double>(length) / division) * 0.5));
    const int step = count > 0 ? length / count : 0;
    if (step <= 0 || step >= length)
        return;
    const int upper = NeighbourPitch(note, m_nUpperInterval);
    const std::int64_t start = note.GetTime();
    CMidiNote* const tie = note.GetTiedTo();
    note.SetTiedTo(nullptr);
    SetPlayedLength(note, step);
    CMidiNote* last = &note;
    for (int j = 1; (j + 1) * step <= length && last; ++j)
        last = PlaceOrnamentNote(*this, *this, note, start + j * step, step, j % 2 ? upper : note.GetPitch(), *last);
    if (!last)
        return;
    // The last note takes up the division's remainder: length 479 in steps of 59 leaves it 66
    // ticks from 413.
    if (last != &note)
        if (CMidiTrack* track = last->GetMeasure()->GetTrack())
            track->MoveNote(last, last->GetTime(), static_cast<int>(start + length - last->GetTime()));
    if (!tie)
        return;
    if (tie->GetPitch() == last->GetPitch() && last->GetTime() + last->GetDuration() == tie->GetTime())
        last->SetTiedTo(tie);
    else
        last->SetNextOrnament(tie);
}

} // namespace jx
