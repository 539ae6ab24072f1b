/*
 * Reads, changes and inserts lyric syllables, which live either in the first lyric line of a score
 * vertical event or in the MIDI event's own text. The score partner decides: GetLyric and
 * ChangeText work on the vertical event when there is one and fall back to the text otherwise.
 * Insert makes the same choice by measure, writing to the score where one stands behind the
 * measure and handing over to InsertMidiOnly elsewhere. LyricFromText is the shared rule that
 * splits a text into syllable and separator.
 */
#include "CMidiLyricText.h"

#include "CMidiMeasure.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "Items/CRestChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "MidiEventEdits.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace jx {

namespace {

// The duration mask of a whole rest: what a syllable sung in an empty
// measure stands on.
constexpr std::uint32_t kWholeRestMask = 1u << 9;

// The vertical event of the measure nearest the score time, or null.
CVerticalEventChunk* NearestVerticalEvent(const CMeasure& measure, std::int64_t time)
{
    std::vector<CVerticalEventChunk*> events;
    measure.CollectEvents(events);
    CVerticalEventChunk* nearest = nullptr;
    std::int64_t distance = std::numeric_limits<std::int64_t>::max();
    for (CVerticalEventChunk* event : events) {
        const std::int64_t delta = std::llabs(event->GetTime() - time);
        // The strict comparison keeps the first of two equally near events: with events at 0 and
        // 100 and a time of 50, the one collected first wins.
        if (delta < distance) {
            nearest = event;
            distance = delta;
        }
    }
    return nearest;
}

} // namespace

MidiLyricEntry CMidiLyricText::GetLyric() const
{
    const auto* event = dynamic_cast<const CVerticalEventChunk*>(GetScorePartner());
    if (!event)
        return LyricFromText(GetText(), GetOffset());
    const CMidiMeasure* measure = GetMeasure();
    const CMidiSystem* column = measure ? measure->GetSystem() : nullptr;
    // A negative duration is raised to 0 before the cast, which would otherwise turn it into a
    // huge unsigned value. Without a column there is no conversion to ticks, so the length is 0.
    const std::int64_t length =
        column ? column->ScoreUnitsToTicks(static_cast<std::uint32_t>(std::max(event->GetDuration(false), 0))) : 0;
    return MakeLyricEntry(event->GetLyric(0), GetOffset(), static_cast<int>(length));
}

MidiLyricEntry CMidiLyricText::LyricFromText(const CString& text, int tick)
{
    const int length = text.GetLength();
    if (length == 0)
        return MakeLyricEntry("_", kLyricWordEnds, 0, tick, 0);
    const char last = text[length - 1];
    const std::int32_t separator = last == ' ' ? kLyricWordEnds : kLyricWordGoesOn;
    // Only a closing space or hyphen is a separator: files that split
    // "Twin" / "kle " keep every letter of the first syllable.
    const bool separated = length > 1 && (last == ' ' || last == '-');
    // "kle " gives "kle" ending its word, "Twin-" gives "Twin" going on, and a lone "-" stays
    // whole because cutting it would leave nothing.
    return MakeLyricEntry(separated ? text.Left(length - 1) : text, separator, 0, tick, 0);
}

MidiLyricEntry CMidiLyricText::MakeLyricEntry(const CLyricLine& lyric, int tick, int length)
{
    return MidiLyricEntry{lyric, tick, length};
}

MidiLyricEntry CMidiLyricText::MakeLyricEntry(const CString& text, int separator, int verse, int tick, int length)
{
    return MakeLyricEntry(CLyricLine(text, separator, verse), tick, length);
}

void CMidiLyricText::ChangeText(CEditTransaction& transaction, const CString& text)
{
    auto* event = dynamic_cast<CVerticalEventChunk*>(GetScorePartner());
    if (event == nullptr) {
        CMidiMetaText::ChangeText(transaction, text);
        return;
    }
    const int length = text.GetLength();
    const std::int32_t separator = length > 0 && text[length - 1] == ' ' ? kLyricWordEnds : kLyricWordGoesOn;
    // The old line is read only for its verse number, which the new text keeps; text and separator
    // are replaced.
    const CLyricLine old = event->GetLyricLineCount() > 0 ? event->GetLyric(0) : CLyricLine();
    event->SetLyricStep(transaction, 0, CLyricLine(length > 0 ? text : CString("_"), separator, old.m_nVerse));
}

CMidiLyricText* CMidiLyricText::Insert(CEditTransaction& transaction, CMidiMeasure& measure, int offset,
                                       const CString& text)
{
    CMeasure* score = measure.GetScoreMeasure();
    const CMidiSystem* column = measure.GetSystem();
    if (!score || !column)
        return InsertMidiOnly(transaction, measure, offset, text);
    // The rendition of a score measure comes from its vertical events: the
    // syllable becomes the first lyric line of the one sung at the tick.
    transaction.Begin(kIdsInsertMidiEvent);
    // Event times are compared in score units, so the tick offset is converted first.
    const std::int64_t time = column->TicksToScoreUnits(offset);
    CVerticalEventChunk* event = NearestVerticalEvent(*score, time);
    // The rest is added only to a measure without vertical events; if that fails too, event stays
    // null, and the step is still closed before the null return.
    if (!event)
        if (CRestChunk* rest = score->AddRestAt(transaction, 0.0, kWholeRestMask, 0))
            event = rest->GetVerticalEvent();
    if (event)
        event->SetLyricStep(transaction, 0, LyricFromText(text, offset).lyric);
    transaction.End();
    if (!event)
        return nullptr;
    // The flush has to come before the partner is asked for: the lyric event to return belongs to
    // the rendition of the changed score.
    if (CMidiPart* part = measure.GetTrack() ? measure.GetTrack()->GetPart() : nullptr)
        part->Flush(true);
    return dynamic_cast<CMidiLyricText*>(event->GetMidiPartner());
}

CMidiLyricText* CMidiLyricText::InsertMidiOnly(CEditTransaction& transaction, CMidiMeasure& measure, int offset,
                                               const CString& text)
{
    transaction.Begin(kIdsInsertMidiEvent);
    auto* event =
        dynamic_cast<CMidiLyricText*>(InsertMidiPathEvent(transaction, measure, offset, midiMeta, midiMetaLyric));
    // The text is set inside the same step as the insertion, so both are undone together.
    if (event)
        event->ChangeText(transaction, text);
    transaction.End();
    return event;
}

CMidiTrackEvent* CMidiLyricText::InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const
{
    // Goes past the score even in a score measure, so copying never overwrites the syllable of a
    // vertical event.
    return InsertMidiOnly(transaction, measure, offset, GetText());
}

} // namespace jx
