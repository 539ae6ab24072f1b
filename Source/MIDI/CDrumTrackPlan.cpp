/*
 * Feeds the MIDI model one range of the drum track at a time. Seek positions the track,
 * TakePattern advances to the next range and points m_pattern at it, and SelectBar and NextNote
 * then read strokes from that range.
 */
#include "CDrumTrackPlan.h"

#include "Tables/CDrumTrackArrangement.h"

namespace jx {

bool CDrumTrackPlan::Seek(int measure)
{
    return m_track.SeekMeasure(measure);
}

IMidiDrumPattern* CDrumTrackPlan::TakePattern(int& lastMeasure)
{
    CDrumData* range = m_track.NextRange();
    if (!range)
        return nullptr;
    // Patterns read from a score file load their strokes when first played.
    if (!range->IsSilent() && !range->HasEvents())
        range->Load(true);
    lastMeasure = range->GetLastMeasure();
    m_pattern.range = range;
    // The same object is returned each time, so a pattern taken earlier now plays the new range.
    return &m_pattern;
}

void CDrumTrackPlan::CRangePattern::SelectBar(int measure)
{
    if (range)
        range->BeginMeasure(measure);
}

bool CDrumTrackPlan::CRangePattern::NextNote(MidiDrumNote& note)
{
    const tagDrumEvent* event = range ? range->NextEvent() : nullptr;
    if (!event)
        return false;
    note = {event->beat, event->offset, event->length, event->key, event->velocity};
    return true;
}

} // namespace jx
