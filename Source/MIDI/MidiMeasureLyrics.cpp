#include "MidiMeasureLyrics.h"

#include "CMidiMeasure.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>

namespace jx {

namespace {

// A score measure sings every lyric line of its vertical events, also the
// lines of an event whose first line is empty (which has no lyric event),
// each syllable lasting as long as the event's longest voice within the
// column.
std::vector<MidiLyricPosition> ScoreMeasureLyrics(const CMidiMeasure& measure, const CMeasure& score)
{
    std::vector<MidiLyricPosition> positions;
    const std::int64_t columnLength = measure.GetLength();
    std::vector<CVerticalEventChunk*> events;
    score.CollectEvents(events);
    for (const CVerticalEventChunk* event : events) {
        if (event->CountLyrics() == 0)
            continue;
        const std::int64_t start = measure.ScoreToTicks(event->GetTime());
        const std::int64_t length = std::min(measure.ScoreToTicks(event->GetDuration(false)), columnLength - start);
        if (start >= columnLength || length <= 0)
            continue;
        MidiLyricPosition position;
        position.tick = static_cast<int>(start);
        for (std::size_t line = 0; line < event->GetLyricLineCount(); ++line)
            position.verses.push_back(
                CMidiLyricText::MakeLyricEntry(event->GetLyric(line), position.tick, static_cast<int>(length)));
        positions.push_back(std::move(position));
    }
    return positions;
}

} // namespace

std::vector<MidiLyricPosition> CMidiMeasure::CollectLyrics() const
{
    if (const CMeasure* score = GetScoreMeasure())
        return ScoreMeasureLyrics(*this, *score);
    std::vector<MidiLyricPosition> positions;
    const std::int64_t columnLength = GetLength();
    for (CMidiTrackEvent* event : GetEvents()) {
        auto* lyric = dynamic_cast<CMidiLyricText*>(event);
        if (lyric == nullptr)
            continue;
        if (lyric->GetOffset() >= columnLength)
            break;
        positions.push_back({lyric->GetOffset(), {lyric->GetLyric()}});
    }
    return positions;
}

} // namespace jx
