// Score measures rebuilt from edited MIDI measures: only the measures of an
// edited note's chain, with slurs and dynamics staying, stems and
// articulations of kept notes kept, a note lengthened across a barline
// written as tied notes, and one undo giving back score and MIDI.
#include "ConvertFixture.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CSlurChunkData.h"
#include "MidiScoreRebuild.h"
#include "MidiScoreRender.h"
#include "MidiScoreSync.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CSystem.h"

namespace jx::test {
namespace {

class MidiScoreRebuild : public MidiScoreFixture {
protected:
    // One staff of three measures of quarters (C D E F), a slur over the
    // first three of measure 1 and a dynamic mark there; attached.
    MidiScoreRebuild()
    {
        history.SetDocument(&document);
        BuildPart(1, 3);
        for (std::size_t k = 0; k < 3; ++k)
            for (int beat = 0; beat < 4; ++beat)
                AddChord(Measure(k), kQuarterNote, 0x88000 + beat);
        // The ends just outside the first and last chord, as the slur tool
        // places them.
        const std::int32_t from = Chord(1, 0).GetVerticalEvent()->GetPosition() - 1;
        const std::int32_t to = Chord(1, 2).GetVerticalEvent()->GetPosition() + 1;
        CSlurChunkData::Create(transaction, Measure(1), from, Measure(1), to);
        CDynaSymbolChunk::Insert(transaction, Measure(1), 3, 500);
        midi.AttachScore(&score);
        transaction.SetHistory(&history);
    }
    ~MidiScoreRebuild() override { transaction.SetHistory(nullptr); }

    CStemChunk& Chord(std::size_t system, int index)
    {
        CVerticalEventChunk* event = Measure(system).FindNextMainEvent(nullptr);
        for (int k = 0; k < index; ++k)
            event = Measure(system).FindNextMainEvent(event);
        return *dynamic_cast<CStemChunk*>(event->GetDurationVoice(0));
    }

    CMidiTrack& Track() { return *midi.GetPart(0)->GetTrack(1); }

    // The measure's spanners and marks by tag count.
    static int Count(const CMeasure& measure, std::uint32_t tag)
    {
        int count = 0;
        for (std::size_t k = 0; k < measure.GetChunkCount(); ++k)
            count += measure.GetChunk(k)->GetTag() == tag ? 1 : 0;
        return count;
    }

    COperationHistory history;
};

TEST_F(MidiScoreRebuild, MovedNoteRebuildsItsChainOnly)
{
    const std::string otherBefore = DescribeMeasure(Measure(0));
    CMidiNote* note = NoteOf(*Chord(1, 3).GetFirstNote());
    ASSERT_NE(note, nullptr);
    std::vector<CMidiMeasure*> measures;
    transaction.Begin(0);
    Track().MoveNote(note, note->GetTime() + 60, 60);
    CollectChainMeasures(*note, measures);
    ASSERT_EQ(measures.size(), 1u);
    RebuildScoreMeasures(measures, transaction);
    transaction.End();
    EXPECT_TRUE(MidiScoreSyncEnabled);
    EXPECT_EQ(DescribeMeasure(Measure(0)), otherBefore);
    EXPECT_EQ(DescribeMeasure(Measure(1)),
              "t=0 v0:n4,64 t=43008 v0:n4,65 t=86016 v0:n4,67 t=129024 v0:r5 t=150528 v0:n5,69");
    EXPECT_EQ(Count(Measure(1), CSlurChunkData::kBeginTag), 1) << "the slur stays";
    EXPECT_EQ(Count(Measure(1), CDynaSymbolChunk::kTag), 1) << "the dynamic mark stays";
}

// The rebuilt notes stand where spacing the column puts them, the first
// with room before it, not at the bare fractions of their times, where the
// first one touched the barline and the signatures in front of it.
TEST_F(MidiScoreRebuild, RebuiltMeasureIsSpacedLikeAnEditedOne)
{
    CMidiNote* note = NoteOf(*Chord(1, 1).GetFirstNote());
    ASSERT_NE(note, nullptr);
    std::vector<CMidiMeasure*> measures;
    transaction.Begin(0);
    Track().MoveNote(note, note->GetTime() - 60, 60);
    CollectChainMeasures(*note, measures);
    RebuildScoreMeasures(measures, transaction);
    transaction.End();
    const auto positions = [this] {
        std::vector<std::int32_t> found;
        for (CVerticalEventChunk* event = Measure(1).FindNextMainEvent(nullptr); event;
             event = Measure(1).FindNextMainEvent(event))
            found.push_back(event->GetPosition());
        return found;
    };
    const std::vector<std::int32_t> rebuilt = positions();
    ASSERT_FALSE(rebuilt.empty());
    EXPECT_GT(rebuilt.front(), 0) << "room before the first note";
    Measure(1).GetSystem()->RetimeAndLayout(nullptr);
    EXPECT_EQ(positions(), rebuilt) << "already spaced";
}

TEST_F(MidiScoreRebuild, KeptNoteKeepsItsStemAndArticulations)
{
    CStemChunk& chord = Chord(1, 1);
    CStemChunk::SetStemHeight(chord, transaction, 2500);
    CStemArticulations articulations = chord.GetArticulations();
    articulations.ApplyArticulationTool(1, true);
    CStemChunk::ChangeArticulations(chord, transaction, articulations);
    CMidiNote* moved = NoteOf(*Chord(1, 3).GetFirstNote());
    transaction.Begin(0);
    Track().SetNoteLength(moved, 60);
    RebuildTrackMeasures(Track(), transaction);
    transaction.End();
    CStemChunk& kept = Chord(1, 1);
    EXPECT_EQ(kept.GetOwnStemHeight(), 2500);
    EXPECT_TRUE(kept.GetArticulations() == articulations);
}

TEST_F(MidiScoreRebuild, NoteLengthenedAcrossTheBarlineIsTiedAndOneUndoRestores)
{
    const std::string scoreBefore = DescribeMeasure(Measure(0)) + "|" + DescribeMeasure(Measure(1));
    const std::string midiBefore = DumpRendition(midi);
    CMidiNote* last = NoteOf(*Chord(0, 3).GetFirstNote());
    std::vector<CMidiMeasure*> measures;
    transaction.Begin(0);
    // The views change the MIDI measure and let the rebuild record the step.
    Track().SetNoteLength(last, 240);
    CollectChainMeasures(*last, measures);
    ASSERT_EQ(measures.size(), 2u);
    RebuildScoreMeasures(measures, transaction);
    transaction.End();
    EXPECT_EQ(DescribeMeasure(Measure(0)),
              "t=0 v0:n4,64 t=43008 v0:n4,65 t=86016 v0:n4,67 t=129024 v0:n4,69~");
    EXPECT_EQ(DescribeMeasure(Measure(1)).rfind("t=0 v0:n4,64,69 t=43008", 0), 0u) << DescribeMeasure(Measure(1));

    const std::string rebuilt = DumpRendition(midi);
    // The rebuilt chords stand where the old ones stood: the dynamic mark
    // still comes first and the slur still holds the first three.
    EXPECT_NE(rebuilt.find("m1 144 @120/120 key 65 vel 40 len 150/120"), std::string::npos) << rebuilt;
    // The rebuilt chords were written against the mark in force: looked at
    // again, the marks leave them as loud as the MIDI played them.
    Measure(1).OnDynamicsChanged();
    RenderMidiMeasure(Measure(1), *Track().GetMeasure(1));
    EXPECT_EQ(DumpRendition(midi), rebuilt);

    ASSERT_TRUE(history.Undo());
    midi.FlushAllParts(true);
    EXPECT_EQ(DescribeMeasure(Measure(0)) + "|" + DescribeMeasure(Measure(1)), scoreBefore);
    // The chords the undo gave back are the slur's again and take the
    // dynamic mark: the rendition is the one from before.
    EXPECT_EQ(DumpRendition(midi), midiBefore);
    EXPECT_NE(midiBefore.find("len 150/120"), std::string::npos) << "the slur plays";

    ASSERT_TRUE(history.Redo());
    midi.FlushAllParts(true);
    EXPECT_EQ(DumpRendition(midi), rebuilt) << "done again, the rebuilt chords are the slur's";
    ASSERT_TRUE(history.Undo());
    midi.FlushAllParts(true);
    CMidi fresh;
    fresh.AttachScore(&score);
    EXPECT_EQ(midiBefore, DumpRendition(fresh));
}

} // namespace
} // namespace jx::test
