/*
 * Lays a ramp of tempo events over the group's time span, one column of measures at a time, in the
 * part's first track. A render walks the run of events the group added to that column earlier,
 * reuses or creates tempos, then drops the unused rest and those in measures the group no longer
 * reaches. The base tempo is looked up at the span's start, so renders of different columns work
 * from the same ramp.
 */
#include "CMidiAccelerando.h"

#include "CMidi.h"
#include "CMidiDurationEvent.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiSystem.h"
#include "CMidiTempoInForce.h"
#include "CMidiTrack.h"

#include <algorithm>

namespace jx {

namespace {

// The column's measure in the part's first track, where tempo events live.
CMidiMeasure* TempoMeasure(const CMidiMeasure& measure)
{
    const CMidiSystem* const column = measure.GetSystem();
    return column ? column->GetFirstMeasure() : nullptr;
}

std::int64_t EventEnd(const CMidiTrackEvent& event)
{
    const auto* timed = dynamic_cast<const CMidiDurationEvent*>(&event);
    return event.GetTime() + (timed ? timed->GetDuration() : 0);
}

} // namespace

void CMidiAccelerando::CollectMeasures(std::vector<CMidiMeasure*>& measures) const
{
    CMidiNoteGroup::CollectMeasures(measures);
    // Loops over a copy, since push_back on the vector being walked could invalidate the loop's
    // iterators.
    const std::vector<CMidiMeasure*> own = measures;
    for (CMidiMeasure* measure : own)
        if (CMidiMeasure* first = TempoMeasure(*measure);
            first && std::find(measures.begin(), measures.end(), first) == measures.end())
            measures.push_back(first);
}

void CMidiAccelerando::Render(CMidiMeasure& measure)
{
    const auto& members = GetMembers();
    CMidiMeasure* const first = TempoMeasure(measure);
    CMidiTrack* const track = first ? first->GetTrack() : nullptr;
    if (members.empty() || !track) {
        RemoveAllAdded();
        return;
    }
    const std::int64_t a = members.front()->GetTime();
    std::int64_t b = a;
    for (const CMidiTrackEvent* member : members)
        b = std::max(b, EventEnd(*member));

    BeginRun(*first);
    if (a < b) {
        const std::int32_t restore =
            TempoInForce(*track, a, [this](const CMidiTempo& tempo) { return tempo.GetGenerator() == this; });
        const std::int64_t bpm = CMidiTempo::TempoToBpm(restore);
        const std::int64_t start = bpm * m_nStartPercent / 100;
        const std::int64_t delta = bpm * m_nEndPercent / 100 - start;
        const std::int64_t step = (b - a) / 10;
        if (step > 0 && delta != 0) {
            const std::int64_t columnStart = first->GetSystem()->GetStart();
            const std::int64_t columnEnd = columnStart + first->GetLength();
            // A later column resumes the span's own grid. With a = 0, step 100 and columnStart 250
            // this gives 200, and the first event lands on 300; a tick exactly on columnStart is
            // left to the column before.
            std::int64_t grid = a >= columnStart ? a : a + (columnStart - a) / step * step;
            CMidiTempo* last = nullptr;
            CMidi* const midi = first->GetMidi();
            for (grid += step; grid <= columnEnd && grid <= b; grid += step) {
                auto* tempo = dynamic_cast<CMidiTempo*>(NextInRun());
                if (!tempo) {
                    tempo = new CMidiTempo(midi ? midi->NewObjectId() : 0);
                    AppendToRun(tempo);
                }
                tempo->SetGenerator(this);
                // Dividing by the span less one step lets the ramp reach the end percentage before
                // the restoring event: for a span of 1000 from 120 to 240 bpm, grid 100 gives 133
                // and grid 900 gives 240.
                tempo->SetBPM(static_cast<int>(std::max<std::int64_t>(
                    1, (grid - a) * delta / ((b - a) - step) + start)));
                track->PlaceEvent(tempo, grid, true);
                last = tempo;
            }
            // Only a column that reaches the span's end restores the tempo, replacing the ramp
            // value just set.
            if (last && columnEnd >= b)
                last->SetTempo(restore);
        }
    }
    EndRun();
    std::vector<CMidiMeasure*> measures;
    CollectMeasures(measures);
    DropOutside(measures);
}

} // namespace jx
