/*
 * Finds the tick range of the wanted measures in a reference part, walks the notes of the source
 * in time order over that range, and turns each percussion note into a pattern event. Two helpers
 * translate between measure numbers, ticks and columns, counting a column once for each of its
 * repetitions. The tick of a note decides its measure, so notes of other parts need no matching
 * columns of their own.
 */
#include "DrumPatternFromMidi.h"

#include "CMidi.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Iterators/CMidiFlatIterator.h"
#include "Tables/CDrumData.h"
#include "Tables/TListedInstrument.h"

#include <algorithm>
#include <memory>

namespace jx {

namespace {

// Where a measure of a part lies: its column, its number in the part and
// its start tick (a column may hold a measure repeated in place).
struct MeasurePlace {
    CMidiSystem* column = nullptr;
    int number = 0;
    std::int64_t start = 0;
    std::int64_t length = 0;
};

// Adds up the measures of the columns until the wanted one falls inside. If four measures come
// before a column of two, measure 5 lies one measure length after that column's start. A number
// past the end gives an empty place.
MeasurePlace PlaceOfMeasure(const CMidiPart& part, int measure)
{
    int first = 0;
    for (CMidiSystem* column = part.GetFirstSystem(); column; column = column->GetNext()) {
        if (measure < first + column->GetMeasureCount()) {
            const std::int64_t length = column->GetMeasureLength();
            return {column, measure, column->GetStart() + (measure - first) * length, length};
        }
        first += column->GetMeasureCount();
    }
    return {};
}

MeasurePlace PlaceOfTick(const CMidiPart& part, std::int64_t tick)
{
    CMidiSystem* column = part.FindSystem(tick, 0);
    if (!column)
        return {};
    // A length of at least 1 keeps the division below valid, and the clamp holds the result within
    // the column's repetitions.
    const std::int64_t length = std::max<std::int64_t>(column->GetMeasureLength(), 1);
    const int within = static_cast<int>(
        std::clamp<std::int64_t>((tick - column->GetStart()) / length, 0, column->GetMeasureCount() - 1));
    return {column, part.GetSystemFirstMeasure(column) + within, column->GetStart() + within * length, length};
}

} // namespace

int CountMidiMeasures(const CMidi& midi, const CMidiPart* part)
{
    const auto count = [](const CMidiPart& p) {
        const CMidiSystem* last = p.GetLastSystem();
        return last ? p.GetSystemFirstMeasure(last) + last->GetMeasureCount() : 0;
    };
    if (part)
        return count(*part);
    int most = 0;
    for (int p = 0; p < midi.GetPartCount(); ++p)
        most = std::max(most, count(*midi.GetPart(p)));
    return most;
}

bool CaptureDrumPattern(CMidi& midi, CMidiTrack* source, int first, int length, CDrumData& pattern)
{
    CMidiPart* reference = source ? source->GetPart() : (midi.GetPartCount() > 0 ? midi.GetPart(0) : nullptr);
    if (!reference)
        return false;
    const MeasurePlace begin = PlaceOfMeasure(*reference, first);
    const int count = CountMidiMeasures(midi, reference);
    // The last measure is cut to the end of the part: with 10 measures, first 8 and length 4, it
    // is min(11, 9) = 9.
    const MeasurePlace end = PlaceOfMeasure(*reference, std::min(first + length - 1, count - 1));
    if (!begin.column || !end.column)
        return false;
    const std::int64_t startTick = begin.start;
    const std::int64_t endTick = end.start + end.length;
    pattern.SetBeats(begin.column->GetNumerator());

    std::unique_ptr<CMidiFlatIterator> walk =
        source ? std::make_unique<CMidiFlatIterator>(true, std::vector<CMidiTrack*>{source}, false)
               : std::make_unique<CMidiFlatIterator>(true, midi, false);
    walk->Seek(0, startTick);
    while (walk->Next()) {
        const std::int64_t tick = walk->GetTime(0);
        // The walk runs in time order, so the first event at or past the end finishes it.
        if (tick >= endTick)
            break;
        auto* note = dynamic_cast<CMidiNote*>(walk->GetPosition().event);
        // Only the first note of a tie chain counts, with the chain's length.
        if (!note || note->GetStatusValue() != midiNoteOn || note->GetTiedFrom() ||
            !note->GetInstrument() || !note->GetInstrument()->IsPercussion())
            continue;
        const MeasurePlace place = PlaceOfTick(*reference, tick);
        if (!place.column || place.number < first)
            continue;
        tagDrumEvent event;
        event.measure = static_cast<std::uint16_t>(place.number - first);
        event.key = static_cast<std::uint8_t>(note->GetPitch());
        event.velocity = static_cast<std::uint8_t>(note->GetVelocity());
        // The position is passed relative to the note's own measure, with that measure's length
        // and beat count, so meter changes within the range are followed.
        event.SetFromTicks(tick - place.start, note->GetTiedLength(0), place.length,
                           std::max(place.column->GetNumerator(), 1));
        pattern.AddEvent(event);
    }
    // Measures without notes at the end, or past the end of the part, still count towards the
    // pattern's length.
    pattern.ExtendMeasures(length);
    return true;
}

} // namespace jx
