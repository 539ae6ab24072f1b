// Quantisation before notation: grid lengths of the dialog's choices, the
// three rounding modes, notes moved and deleted, other events to the
// nearest grid point, chords made even and cut, triplets kept off the grid,
// and the beat groups of the automatic beaming.
#include "CBeatGroupTable.h"
#include "CMidiControlEvent.h"
#include "CMidiQuantizer.h"
#include "CMidiSystem.h"
#include "Operations/COperationHistory.h"
#include "Support/MidiEventFixture.h"

namespace jx::test {
namespace {

using MidiQuantizer = MidiEventFixture;

TEST_F(MidiQuantizer, GridChoicesGiveTheirTicks)
{
    // A whole note has 480 ticks, so 1/128 of it is 3.75, cut to the whole number 3.
    const int expected[] = {3, 480, 240, 120, 60, 40, 30, 20, 15, 10};
    for (int index = 0; index < 10; ++index)
        EXPECT_EQ(GetGridChoiceTicks(midi, index), expected[index]) << index;
    EXPECT_EQ(GetGridChoiceTicks(midi, 12), 3) << "an unknown choice reads as 1/128";
    EXPECT_EQ(midi.GetDurationTicks(1, 1, 4, 2), 210) << "a double-dotted quarter";
}

TEST_F(MidiQuantizer, RoundingModesOnAThirtyTickGrid)
{
    struct Case {
        int mode;
        int value;
        int expected;
    };
    // 45 lies halfway between 30 and 60 and goes down under Justify; a value already on the grid,
    // such as 60, is not lengthened by another step.
    const Case cases[] = {
        {CMidiQuantizer::roundJustify, 44, 30}, {CMidiQuantizer::roundJustify, 46, 60},
        {CMidiQuantizer::roundJustify, 45, 30}, {CMidiQuantizer::roundShorten, 44, 30},
        {CMidiQuantizer::roundShorten, 46, 30}, {CMidiQuantizer::roundLengthen, 44, 60},
        {CMidiQuantizer::roundLengthen, 46, 60}, {CMidiQuantizer::roundLengthen, 60, 60},
    };
    for (const Case& c : cases) {
        CMidiQuantizer quantizer;
        quantizer.roundingMode = c.mode;
        EXPECT_EQ(quantizer.RoundToGrid(c.value, 30), c.expected) << c.mode << " " << c.value;
    }
}

TEST_F(MidiQuantizer, ByDurationMovesRoundsAndDeletes)
{
    CMidiNote* kept = AddNote(Measure(0), 7, 46, 60);
    AddNote(Measure(0), 100, 10, 62);
    auto* early = new CMidiControlEvent(midi.NewObjectId(), 7, 90);
    early->SetTimes(15, 15);
    Measure(0).AddEvent(early);
    auto* late = new CMidiControlEvent(midi.NewObjectId(), 7, 90);
    late->SetTimes(16, 16);
    Measure(0).AddEvent(late);
    CMidiQuantizer quantizer;
    quantizer.roundingMode = CMidiQuantizer::roundShorten;
    // The start at 7 goes to 0 and the length 46 is cut to 30, while the length 10 is cut to 0,
    // which deletes that note. Shorten does not reach the controls: the one at 16 still goes to
    // its nearest point, 30.
    quantizer.QuantizeByDuration(Measure(0), 30, 30);
    EXPECT_EQ(kept->GetOffset(), 0);
    EXPECT_EQ(kept->GetTiedLength(0), 30);
    EXPECT_EQ(Measure(0).FindNote(100, 62), nullptr) << "a 10-tick note shortened goes";
    EXPECT_EQ(early->GetOffset(), 0) << "a half rounds down";
    EXPECT_EQ(late->GetOffset(), 30);
    EXPECT_EQ(late->GetWrittenOffset(), 30);
    EXPECT_EQ(Order(Measure(0)), "ctl7=90@0 on@0 off@30 ctl7=90@30");
}

TEST_F(MidiQuantizer, NoteNearTheBarlineMovesToTheNextMeasure)
{
    CMidiNote* note = AddNote(Measure(0), 470, 120);
    CMidiQuantizer quantizer;
    // 470 rounds to 480, the barline, which is offset 0 of the next measure. The played note ran
    // on to 590, across that barline; once moved it fits in one measure, so no tied part may be
    // left.
    quantizer.QuantizeByDuration(track, 120, 120);
    EXPECT_EQ(note->GetMeasure(), &Measure(1));
    EXPECT_EQ(note->GetOffset(), 0);
    EXPECT_EQ(note->GetTiedLength(0), 120);
    EXPECT_EQ(note->GetTiedFrom(), nullptr);
}

TEST_F(MidiQuantizer, QuantisingTwiceEqualsOnce)
{
    const auto dump = [&] {
        std::string text;
        for (int m = 0; m < 4; ++m)
            text += Order(Measure(m)) + "|";
        return text;
    };
    for (const bool byNoteOff : {false, true}) {
        for (int m = 0; m < 4; ++m)
            Measure(m).DeleteAllEvents(true);
        // The notes all start in the first measure, but those at 250 and 470 end beyond it, at 650
        // and 490. Their keys 67, 71, 70 and 62 differ, so notes stay distinct when their times
        // meet.
        for (const auto& [offset, length] : {std::pair{7, 44}, {95, 130}, {250, 400}, {470, 20}})
            AddNote(Measure(offset / 480), offset, length, 60 + offset % 12);
        CMidiQuantizer quantizer;
        const auto run = [&] {
            if (byNoteOff)
                quantizer.QuantizeByNoteOff(track, 30, 60);
            else
                quantizer.QuantizeByDuration(track, 30, 60);
        };
        run();
        const std::string once = dump();
        run();
        EXPECT_EQ(dump(), once) << byNoteOff;
    }
}

TEST_F(MidiQuantizer, ByNoteOffRoundsStartAndEndApart)
{
    CMidiNote* note = AddNote(Measure(0), 14, 50);
    CMidiNote* short_ = AddNote(Measure(0), 200, 5, 70);
    CMidiQuantizer quantizer;
    // Starts use the grid of 30, ends that of 60. The second note's start at 200 goes to 210, but
    // the point nearest to its end at 205 is 180, before that start, so the note is given one step
    // of 60.
    quantizer.QuantizeByNoteOff(track, 30, 60);
    EXPECT_EQ(note->GetOffset(), 0);
    EXPECT_EQ(note->GetTiedLength(0), 60) << "the end at 64 rounds to 60";
    ASSERT_EQ(Measure(0).FindNote(210, 70), short_) << "start and end meet: the played note stays";
    EXPECT_EQ(short_->GetTiedLength(0), 60) << "one step of the note-off grid long";
}

TEST_F(MidiQuantizer, OneVoiceChordIsEvenedThenCut)
{
    CMidiNote* a = AddNote(Measure(0), 0, 120, 60);
    CMidiNote* b = AddNote(Measure(0), 0, 100, 64);
    CMidiNote* next = AddNote(Measure(0), 60, 200, 67);
    CMidiQuantizer quantizer;
    // The lengths 120 and 100 are first evened to 110, then cut to 60 where the next chord begins.
    // In the second measure the next chord waits until 240, so nothing is cut and the mean
    // remains.
    quantizer.TrimChordOverlaps(Measure(0), true);
    EXPECT_EQ(a->GetTiedLength(0), 60);
    EXPECT_EQ(b->GetTiedLength(0), 60);
    EXPECT_EQ(next->GetTiedLength(0), 200) << "the last chord stays";

    CMidiNote* c = AddNote(Measure(1), 0, 120, 60);
    CMidiNote* d = AddNote(Measure(1), 0, 100, 64);
    AddNote(Measure(1), 240, 100, 67);
    quantizer.TrimChordOverlaps(Measure(1), true);
    EXPECT_EQ(c->GetTiedLength(0), 110) << "Justify takes the mean";
    EXPECT_EQ(d->GetTiedLength(0), 110);
}

TEST_F(MidiQuantizer, UndoableFormRestoresTheMeasure)
{
    AddNote(Measure(0), 7, 44, 60);
    AddNote(Measure(0), 100, 10, 62);
    const std::string before = Order(Measure(0));
    COperationHistory history;
    history.SetDocument(&document);
    transaction.SetHistory(&history);
    CMidiQuantizer quantizer;
    quantizer.roundingMode = CMidiQuantizer::roundShorten;
    // The changes are recorded through this pointer, and Begin and End around the call make them
    // one step for Undo.
    quantizer.transaction = &transaction;
    transaction.Begin(1);
    quantizer.QuantizeByDuration(Measure(0), 30, 30);
    transaction.End();
    EXPECT_EQ(Order(Measure(0)), "on@0 off@30 eot@30");
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Order(Measure(0)), before);
    // The history is a local and is destroyed before the fixture's transaction, which must not
    // keep a pointer to it.
    transaction.SetHistory(nullptr);
}

TEST_F(MidiQuantizer, TripletsStayOffTheGridWhenInterpreted)
{
    for (int k = 0; k < 3; ++k)
        AddNote(Measure(0), 40 * k, 40, 60 + k);
    CMidiQuantizer quantizer;
    quantizer.tolerance = 10;
    quantizer.interpretTuplets = true;
    std::size_t grouped = 0;
    for (const MidiTupletGroup& group : quantizer.FindTuplets(Measure(0), 2, 3, 30))
        grouped += group.notes.size();
    EXPECT_EQ(grouped, 3u);
    // The notes at 0, 40 and 80 fill one quarter of 120 ticks and stay put although the starts
    // have a grid of 30. The second pass can therefore use the same notes; without interpretation
    // 40 goes to 30 and 80 to 90.
    quantizer.QuantizeByDuration(Measure(0), 30, 40);
    EXPECT_NE(Measure(0).FindNote(40, 61), nullptr);
    EXPECT_NE(Measure(0).FindNote(80, 62), nullptr);

    quantizer.interpretTuplets = false;
    quantizer.QuantizeByDuration(Measure(0), 30, 40);
    EXPECT_NE(Measure(0).FindNote(30, 61), nullptr);
    EXPECT_NE(Measure(0).FindNote(90, 62), nullptr);
}

TEST(BeatGroupTable, GroupsOfCommonMeters)
{
    struct Case {
        int numerator;
        int denominator;
        int beats;
    };
    // The result counts units of the denominator: 6/8 gives groups of three eighths. It need not
    // divide the numerator, as 5/4 with 2 and 7/8 with 3 show, so equal groups cannot be assumed.
    const Case cases[] = {{6, 8, 3}, {5, 4, 2}, {7, 8, 3}, {3, 2, 1}, {3, 16, 2}, {4, 4, 1}, {8, 8, 2}, {6, 4, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(CBeatGroupTable::Get(c.numerator, c.denominator), c.beats) << c.numerator << "/" << c.denominator;
}

} // namespace
} // namespace jx::test
