// The syllables a measure offers the karaoke view: every lyric line of the
// events of the score measure behind it, each lasting as long as its event
// within the column; without a score measure, its lyric events up to the
// column's end.
#include "CMidiLyricText.h"
#include "MidiMeasureLyrics.h"
#include "Support/MidiEventFixture.h"
#include "Support/MidiScoreFixture.h"

#include <string>

namespace jx::test {
namespace {

// The lines of a position as "text separator" pairs joined by "|", an empty
// line as "~".
std::string Lines(const MidiLyricPosition& position)
{
    std::string lines;
    for (const MidiLyricEntry& entry : position.verses) {
        if (!lines.empty())
            lines += "|";
        lines += entry.lyric.m_bEmpty ? std::string("~")
                                      : static_cast<const char*>(entry.lyric.m_strText) +
                                            std::string(1, static_cast<char>(entry.lyric.m_nSeparator));
    }
    return lines;
}

class MidiScoreMeasureLyrics : public MidiScoreFixture {
protected:
    CVerticalEventChunk& Event(const CNoteChunk& note) { return *note.GetChord()->GetVerticalEvent(); }
    const CMidiMeasure& Rendered(int system) { return *midi.GetPart(0)->GetTrack(1)->GetMeasure(system); }
};

TEST_F(MidiScoreMeasureLyrics, EveryLineOfAnEventIsSungForTheEventsLengthInTheColumn)
{
    // Quarters "la-"/"lu ", then only a second verse "li ", then one without
    // lyrics, then a half "lo " that runs past the 4/4 column.
    BuildPart(1, 1);
    CVerticalEventChunk& both = Event(AddChord(Measure(0), kQuarterNote));
    both.SetLyric(CLyricLine("la", kLyricWordGoesOn, 0), 0);
    both.SetLyric(CLyricLine("lu", kLyricWordEnds, 1), 1);
    Event(AddChord(Measure(0), kQuarterNote)).SetLyric(CLyricLine("li", kLyricWordEnds, 1), 1);
    AddChord(Measure(0), kQuarterNote);
    Event(AddChord(Measure(0), kHalfNote)).SetLyric(CLyricLine("lo", kLyricWordEnds, 0), 0);
    midi.AttachScore(&score);

    const int quarter = midi.GetDivision();
    ASSERT_EQ(Rendered(0).GetLength(), 4 * quarter);
    const std::vector<MidiLyricPosition> positions = Rendered(0).CollectLyrics();
    ASSERT_EQ(positions.size(), 3u) << "the event without lyrics offers none";
    EXPECT_EQ(Lines(positions[0]), "la-|lu ");
    EXPECT_EQ(Lines(positions[1]), "~|li ") << "a second verse sung where the first has no syllable";
    EXPECT_EQ(Lines(positions[2]), "lo ");
    const int ticks[] = {0, quarter, 3 * quarter};
    for (std::size_t k = 0; k < positions.size(); ++k) {
        EXPECT_EQ(positions[k].tick, ticks[k]) << k;
        for (const MidiLyricEntry& entry : positions[k].verses) {
            EXPECT_EQ(entry.tick, ticks[k]) << k;
            EXPECT_EQ(entry.length, quarter) << k << ": a quarter each, the half cut at the column's end";
        }
    }
}

using MidiMeasureLyrics = MidiEventFixture;

TEST_F(MidiMeasureLyrics, LyricEventsAreSungInOrderUpToTheColumnsEnd)
{
    const auto sing = [this](int offset, const char* text, int type = midiMetaLyric) {
        auto* event = type == midiMetaLyric ? new CMidiLyricText(midi.NewObjectId())
                                            : new CMidiMetaText(midi.NewObjectId(), type);
        event->SetText(text);
        event->SetTimes(offset, offset);
        Measure(0).AddEvent(event);
    };
    sing(240, "lu-");
    sing(0, "la ");
    sing(100, "not sung", 1);
    // Beyond a column that became shorter: the next column's time.
    sing(480, "past ");
    const std::vector<MidiLyricPosition> positions = Measure(0).CollectLyrics();
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[0].tick, 0);
    EXPECT_EQ(Lines(positions[0]), "la ");
    EXPECT_EQ(positions[1].tick, 240);
    EXPECT_EQ(Lines(positions[1]), "lu-");
    EXPECT_TRUE(Measure(1).CollectLyrics().empty());
}

} // namespace
} // namespace jx::test
