/*
 * Supplies the comparators that put events, measures and note groups in order. Both event
 * comparators compare offsets first, played or written, and hand ties to one shared list of rules
 * in which the first rule that applies decides. Two events that no rule separates are equal, and
 * their order is left to the sort. The functions only read the objects, whose offsets, columns and
 * tracks must therefore be set before sorting.
 */
#include "MidiEventOrder.h"

#include "CMidiControlEvent.h"
#include "CMidiDurationEvent.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiNoteGroup.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"

namespace jx {

namespace {

constexpr int kSustainController = 64;

bool IsEndOfTrack(const CMidiTrackEvent& event)
{
    return event.GetStatusValue() == midiMeta && event.GetSubType() == midiMetaEndOfTrack;
}

bool IsEndOf(const CMidiTrackEvent& end, const CMidiTrackEvent& start)
{
    if (end.GetStatusValue() != midiNoteOff || !start.IsDurationEvent())
        return false;
    // Only the end belonging to this very start counts; ends of other notes follow the general
    // note-off rule.
    const CMidiDurationEndEvent* endEvent = end.AsDurationEnd();
    return endEvent && endEvent->GetStart() == &start;
}

bool IsDefaultTempo(const CMidiTrackEvent& event)
{
    const auto* tempo = dynamic_cast<const CMidiTempo*>(&event);
    return tempo && tempo->GetDefaultOf();
}

// The rules for two events at one offset.
bool SameOffsetLess(const CMidiTrackEvent& a, const CMidiTrackEvent& b, bool pedalRule)
{
    // This pair is tested before the note-off rule, which would otherwise put the end of a note of
    // no length at offset 480 before its own start.
    if (IsEndOf(a, b))
        return false;
    if (IsEndOf(b, a))
        return true;
    // The score's own tempo at the start of the piece is the one that holds:
    // the document's default tempo goes before any tempo of its tick.
    if (a.GetStatusValue() == midiMeta && b.GetStatusValue() == midiMeta && a.GetSubType() == midiMetaTempo &&
        b.GetSubType() == midiMetaTempo) {
        // Two default tempos, or two that are not, fall through to the later rules.
        const bool aDefault = IsDefaultTempo(a);
        const bool bDefault = IsDefaultTempo(b);
        if (aDefault != bDefault)
            return aDefault;
    }
    const bool aEnd = IsEndOfTrack(a);
    const bool bEnd = IsEndOfTrack(b);
    // Two ends of track are equal: the answer is false both ways. The paired tests below work
    // alike.
    if (aEnd || bEnd)
        return bEnd && !aEnd;
    const bool aOff = a.GetStatusValue() == midiNoteOff;
    const bool bOff = b.GetStatusValue() == midiNoteOff;
    if (aOff || bOff)
        return aOff && !bOff;
    // A track's name opens its tick, as it opens a file's track.
    const bool aName = a.GetStatusValue() == midiMeta && a.GetSubType() == midiMetaTrackName;
    const bool bName = b.GetStatusValue() == midiMeta && b.GetSubType() == midiMetaTrackName;
    if (aName || bName)
        return aName && !bName;
    const bool aProgram = a.GetStatusValue() == midiProgramChange;
    const bool bProgram = b.GetStatusValue() == midiProgramChange;
    if (aProgram || bProgram)
        return aProgram && !bProgram;
    // With two sustain events of values 0 and 127 at one offset, the 0 comes first, so the pedal
    // is down afterwards.
    if (pedalRule && a.GetStatusValue() == midiControlChange && b.GetStatusValue() == midiControlChange) {
        const auto* ca = dynamic_cast<const CMidiControlEvent*>(&a);
        const auto* cb = dynamic_cast<const CMidiControlEvent*>(&b);
        if (ca && cb && ca->GetController() == kSustainController)
            return ca->GetValue() < cb->GetValue();
    }
    return false;
}

} // namespace

bool EventLess(const CMidiTrackEvent* a, const CMidiTrackEvent* b)
{
    if (a->GetOffset() != b->GetOffset())
        return a->GetOffset() < b->GetOffset();
    return SameOffsetLess(*a, *b, true);
}

bool EventLessWritten(const CMidiTrackEvent* a, const CMidiTrackEvent* b)
{
    if (a->GetWrittenOffset() != b->GetWrittenOffset())
        return a->GetWrittenOffset() < b->GetWrittenOffset();
    return SameOffsetLess(*a, *b, false);
}

// The measures of a column with tracks 0, 1 and 2 come out as 2, 1, 0. A missing column or track
// counts as -1, which puts a measure without a column first and one without a track last in its
// column.
bool MeasureLess(const CMidiMeasure* a, const CMidiMeasure* b)
{
    const int columnA = a->GetSystem() ? a->GetSystem()->GetIndex() : -1;
    const int columnB = b->GetSystem() ? b->GetSystem()->GetIndex() : -1;
    if (columnA != columnB)
        return columnA < columnB;
    const int trackA = a->GetTrack() ? a->GetTrack()->GetOrderNumber() : -1;
    const int trackB = b->GetTrack() ? b->GetTrack()->GetOrderNumber() : -1;
    return trackA > trackB;
}

bool NoteGroupLess(const CMidiNoteGroup* a, const CMidiNoteGroup* b)
{
    if (a->GetKind() != b->GetKind())
        return a->GetKind() < b->GetKind();
    return a->GetStartTime() < b->GetStartTime();
}

} // namespace jx
