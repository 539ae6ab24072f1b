#include "MidiMeasureLyrics.h"

#include "CMidiMeasure.h"
#include "CMidiMetaText.h"
#include "Items/CVerticalEventChunk.h"

namespace jx {

std::vector<MidiLyricPosition> GatherMeasureLyrics(const CMidiMeasure& measure)
{
    std::vector<MidiLyricPosition> positions;
    for (CMidiTrackEvent* event : measure.GetEvents()) {
        auto* text = dynamic_cast<CMidiMetaText*>(event);
        if (text == nullptr || text->GetType() != midiMetaLyric)
            continue;
        MidiLyricPosition position;
        position.tick = text->GetOffset();
        if (auto* note = dynamic_cast<CVerticalEventChunk*>(text->GetScorePartner())) {
            for (std::size_t verse = 0; verse < note->GetLyricLineCount(); ++verse)
                position.verses.push_back(CMidiLyricText::MakeLyricEntry(note->GetLyric(verse), position.tick, 0));
        }
        if (position.verses.empty())
            position.verses.push_back(CMidiLyricText::LyricFromText(text->GetText(), position.tick));
        positions.push_back(std::move(position));
    }
    return positions;
}

} // namespace jx
