/*
 * Ties a time-signature event to the measure column it stands in. The meter is read through the
 * event's measure and that measure's system, so the event has values only while it is placed, and
 * moving it changes what it shows. Edits therefore go to the column as undoable steps, and methods
 * that move or remove the event read the column and meter beforehand. File data and driver
 * messages are built from the same column values.
 */
#include "CMidiTimeSignature.h"

#include "CMidiFileBuffer.h"
#include "CMidiMeasure.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "IMidiEditOperations.h"
#include "MidiEventEdits.h"
#include "Operations/CEditTransaction.h"

namespace jx {

CMidiTrackEvent* CMidiTimeSignature::Clone() const
{
    // Only the id and the offsets are copied; the meter a copy shows depends on the column it is
    // put in.
    auto* copy = new CMidiTimeSignature(GetId());
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    return copy;
}

bool CMidiTimeSignature::SetTime(int /*offset*/)
{
    // Whatever offset is asked for, 0 is passed on, which holds the event at the column start.
    return CMidiMetaEvent::SetTime(0);
}

bool CMidiTimeSignature::SetWrittenTime(int /*offset*/)
{
    return CMidiMetaEvent::SetWrittenTime(0);
}

bool CMidiTimeSignature::SetMeasure(CMidiMeasure* measure)
{
    // Any measure of a column is accepted and replaced by the column's first one. The second call
    // ends there, because that measure is its own column's first.
    CMidiMeasure* const first = FirstMeasureOfColumn(measure);
    if (first != measure) {
        SetMeasure(first);
        return true;
    }
    if (!CMidiMetaEvent::SetMeasure(measure))
        return false;
    // Done after the base call, so GetMeter already reads the new column: the mark takes over the
    // meter that column has and changes no values. A mark that is already there stays.
    if (measure && !measure->HasTimeSignatureEvent())
        measure->SetTimeSignatureEvent(GetId(), GetMeter());
    return true;
}

bool CMidiTimeSignature::RemoveFromMeasure(CMidiMeasure* measure, bool deleteIt)
{
    CMidiMeasure* const first = FirstMeasureOfColumn(measure);
    // The caller may name any measure of the column, but the event must sit in its first one;
    // otherwise nothing is removed.
    if (!first || GetMeasure() != first)
        return false;
    // The column's mark of its own time signature goes with the event.
    if (first->HasTimeSignatureEvent() && first->GetTimeSignatureEventId() == GetId())
        first->RemoveTimeSignatureEvent();
    return CMidiMetaEvent::RemoveFromMeasure(first, deleteIt);
}

bool CMidiTimeSignature::ChangeMeter(CEditTransaction& transaction, const MidiTimeSignature& meter)
{
    CMidiSystem* column = GetColumn();
    // Having nothing to change counts as success, so false is left for a refusal by the column.
    if (!column || meter == GetMeter())
        return true;
    return column->SetTimeSignature(transaction, meter);
}

CMidiTimeSignature* CMidiTimeSignature::Insert(CEditTransaction& transaction, CMidiMeasure& measure, int offset,
                                               const MidiTimeSignature& meter)
{
    transaction.Begin(kIdsInsertMidiEvent);
    auto* event = dynamic_cast<CMidiTimeSignature*>(
        InsertMidiPathEvent(transaction, measure, offset, midiMeta, midiMetaTimeSignature));
    // The meter can only follow the insertion, since ChangeMeter needs the event's column. The
    // enclosing step makes both undo together.
    if (event)
        event->ChangeMeter(transaction, meter);
    transaction.End();
    return event;
}

CMidiTrackEvent* CMidiTimeSignature::InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure,
                                                int offset) const
{
    // The meter comes from this event's own column, so the source must still be in place when it
    // is copied.
    return Insert(transaction, measure, offset, GetMeter());
}

void CMidiTimeSignature::Delete(CEditTransaction& transaction)
{
    // Both columns are fetched before the deletion, after which the event can no longer be relied
    // on to lead to them.
    CMidiSystem* const column = GetColumn();
    const CMidiSystem* const previous = column ? column->GetPrev() : nullptr;
    transaction.Begin(kIdsDeleteMidiEvent);
    CMidiTrackEvent::Delete(transaction);
    // A score system keeps its own meter; a MIDI-only column falls back to
    // the one before it.
    if (previous && !column->GetScoreSystem() && !(previous->GetTimeSignature() == column->GetTimeSignature()))
        GetMidiEditOperations().ChangeTimeSignature(transaction, *column, previous->GetTimeSignature());
    transaction.End();
}

void CMidiTimeSignature::ChangeTime(CEditTransaction& transaction, std::int64_t tick)
{
    // Column and meter are kept from before the move; afterwards GetColumn and GetMeter answer for
    // the new place.
    CMidiSystem* const from = GetColumn();
    const MidiTimeSignature meter = GetMeter();
    // Inside the caller's step: the move and the two meters undo as one.
    transaction.Begin(0);
    CMidiMetaEvent::ChangeTime(transaction, tick);
    CMidiSystem* const to = GetColumn();
    // A move within one column leaves the meters alone, and so does one that touches a score
    // system.
    if (from && to && from != to && !from->GetScoreSystem() && !to->GetScoreSystem()) {
        // The column left behind first, so that the meter carried forward
        // from it stops at the moved one.
        const CMidiSystem* previous = from->GetPrev();
        // The first column has no predecessor and falls back to the default meter. For example, a
        // 3/4 event moved from column 5 to column 8, with 4/4 in column 4, gives column 5 its 4/4
        // back and column 8 the 3/4.
        const MidiTimeSignature before = previous ? previous->GetTimeSignature() : MidiTimeSignature{};
        if (!(from->GetTimeSignature() == before))
            GetMidiEditOperations().ChangeTimeSignature(transaction, *from, before);
        if (!(to->GetTimeSignature() == meter))
            GetMidiEditOperations().ChangeTimeSignature(transaction, *to, meter);
    }
    transaction.End();
}

CMidiSystem* CMidiTimeSignature::GetColumn() const
{
    return GetMeasure() ? GetMeasure()->GetSystem() : nullptr;
}

MidiTimeSignature CMidiTimeSignature::GetMeter() const
{
    const CMidiSystem* column = GetColumn();
    return column ? column->GetTimeSignature() : MidiTimeSignature{};
}

int CMidiTimeSignature::DenominatorPower(int denominator)
{
    int power = 0;
    // 8 is halved to 4, 2 and 1, which gives 3. A value that is no power of two rounds down: 6
    // gives 2. Anything below 2 gives 0.
    for (int d = denominator; d > 1; d >>= 1)
        ++power;
    return power;
}

std::uint32_t CMidiTimeSignature::GetShortMessage(int index) const
{
    // The earlier event is asked with the sign turned, so it answers with its own meter and
    // searches no further. Without an earlier event this one's meter is used.
    if (index < 0) {
        const CMidiTrack* track = GetTrack();
        const CMidiTrackEvent* before =
            track ? track->FindLastEventBefore(GetTime(), midiMeta, midiMetaTimeSignature) : nullptr;
        if (before && before != this)
            return before->GetShortMessage(-index);
    }
    const MidiTimeSignature meter = GetMeter();
    // 3/4 gives 147, 3, 2 and 0 from the highest byte to the lowest, or 0x93030200.
    return kDriverMeter << 24 | static_cast<std::uint32_t>(meter.numerator & 0xFF) << 16 |
           static_cast<std::uint32_t>(DenominatorPower(meter.denominator)) << 8;
}

bool CMidiTimeSignature::WriteSmf(CMidiFileBuffer& buffer, int /*mode*/) const
{
    const MidiTimeSignature meter = GetMeter();
    // The denominator is written as its power of two, so 6/8 starts with the bytes 6 and 3.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(meter.numerator),
                                   static_cast<std::uint8_t>(DenominatorPower(meter.denominator)),
                                   static_cast<std::uint8_t>(meter.clocksPerClick),
                                   static_cast<std::uint8_t>(meter.thirtySecondsPerQuarter)};
    return WriteMeta(buffer, bytes, 4);
}

bool CMidiTimeSignature::ReadData(int length, CMidiFileBuffer& reader)
{
    std::uint8_t bytes[4];
    // Short data is refused before anything is read; the checks below refuse only after four bytes
    // have been consumed.
    if (length < 4 || !reader.ReadBytes(4, bytes))
        return false;
    // Denominators above 2^7 do not fit the column's byte, and a numerator
    // of 0 makes measures without length.
    if (bytes[0] == 0 || bytes[1] > 7)
        return false;
    // The values go straight to the column, outside any undo step. An event without a column drops
    // them and still reports success, so it has to be in its measure before its data is read.
    if (CMidiSystem* column = GetColumn())
        column->SetMeter(bytes[0], 1 << bytes[1], bytes[2], bytes[3]);
    return true;
}

} // namespace jx
