// The MIDI clipboard on a MIDI-only part of 4/4 measures (480 ticks): copy
// range and track map, repetitions spaced by the clipboard length, the three
// paste modes around notes that span the pasted range, the automatic drum
// track left alone, and every cut and paste one named step whose undo and
// redo give back the document's dumps, a failing paste none at all.
#include "CMidiEditService.h"
#include "CMidiEvent.h"
#include "Operations/CMultiOperation.h"
#include "Operations/COperationHistory.h"
#include "Support/MidiDump.h"
#include "Support/MidiEditFixture.h"

#include <climits>

namespace jx::test {
namespace {

class MidiEditService : public MidiEditFixture {
protected:
    // Notes at 0 and 240 in track 1, selected and copied.
    void CopyTwoQuarters()
    {
        AddNote(1, 0, 120, 60)->Select();
        AddNote(1, 240, 120, 62)->Select();
        ASSERT_TRUE(service.CopyPart(*part));
        DeselectAll();
    }

    // Runs the paste as the views do, inside the caller's step of the same name.
    bool PasteStep(unsigned repetitions, int position, int track, int mode, bool allIntoOne = false,
                   bool createTracks = false)
    {
        transaction.Begin(kIdsMidiPaste);
        const bool done = service.Paste(*part, repetitions, position, track, mode, allIntoOne, createTracks);
        if (done)
            transaction.End();
        else
            transaction.Cancel();
        return done;
    }

    CMidiEditService service;
};

TEST_F(MidiEditService, RepetitionsAreSpacedByTheClipboardLength)
{
    EXPECT_TRUE(service.IsEmpty());
    CopyTwoQuarters();
    EXPECT_FALSE(service.IsEmpty());
    EXPECT_EQ(service.GetClipboardStart(), 0);
    EXPECT_EQ(service.GetClipboardLength(), 240);
    EXPECT_EQ(service.GetFirstTrackIndex(), 1);

    ExpectOneUndoableStep(kIdsMidiPaste, [&] { ASSERT_TRUE(PasteStep(3, 960, 1, midiPasteAdd)); });
    EXPECT_EQ(Notes(1), "0+120:60 240+120:62 960+120:60 1200+120:60 1200+120:62 1440+120:60 1440+120:62 "
                        "1680+120:62");
}

TEST_F(MidiEditService, CopyWithoutSelectionKeepsTheClipboard)
{
    CopyTwoQuarters();
    AddNote(2, 960, 60, 70);
    EXPECT_FALSE(service.CopyPart(*part));
    EXPECT_FALSE(service.CopyTrack(*part->GetTrack(2)));
    EXPECT_FALSE(service.IsEmpty());
    EXPECT_EQ(service.GetClipboardLength(), 240);

    const std::string before = DumpMidiModel(midi);
    EXPECT_FALSE(service.CutPart(*part)) << "a cut that copies nothing deletes nothing";
    EXPECT_EQ(DumpMidiModel(midi), before);
    EXPECT_EQ(history.GetUndoCount(), 0);
}

// The MIDI Selection dialog's time range flags every measure it covers, also
// where it selects no event: only the events decide what a copy takes.
TEST_F(MidiEditService, ARangeSelectionCopiesItsEventsOnly)
{
    CopyTwoQuarters();
    AddNote(2, 960, 60, 70);
    Track(1).SelectRange(1500, 1600, ~0u);
    Track(2).SelectRange(1500, 1600, ~0u);
    EXPECT_FALSE(service.CopyPart(*part)) << "a range over no events copies nothing";
    EXPECT_FALSE(service.CutTrack(Track(2)));
    EXPECT_EQ(service.GetClipboardLength(), 240);

    DeselectAll();
    Track(1).SelectRange(960, 1000, ~0u);
    Track(2).SelectRange(960, 1000, ~0u);
    ASSERT_TRUE(service.CopyPart(*part));
    EXPECT_EQ(service.GetFirstTrackIndex(), 2) << "track 1 gives the range no event";
    DeselectAll();
    ASSERT_TRUE(PasteStep(1, 1920, 1, midiPasteAdd));
    EXPECT_EQ(Notes(1), "0+120:60 240+120:62 1920+60:70") << "the clipboard's first track goes to the one chosen";
}

TEST_F(MidiEditService, ATieChainIsCopiedWholeAndPastedWithItsLength)
{
    CMidiNote* long_ = AddNote(1, 360, 600, 64);
    long_->Select();
    ASSERT_TRUE(service.CopyTrack(*part->GetTrack(1)));
    DeselectAll();
    ASSERT_TRUE(PasteStep(1, 1440, 2, midiPasteAdd));
    EXPECT_EQ(Notes(2), "1440+600:64");
    EXPECT_NE(FirstNote(2)->GetTiedTo(), nullptr) << "the chain crosses the barline again";
}

TEST_F(MidiEditService, ReplaceOverASpanningNoteLeavesItsTwoEnds)
{
    CopyTwoQuarters();
    AddNote(2, 400, 800, 50);
    ExpectOneUndoableStep(kIdsMidiPaste, [&] { ASSERT_TRUE(PasteStep(1, 600, 2, midiPasteReplace)); });
    EXPECT_EQ(Notes(2), "400+200:50 600+120:60 840+360:50 840+120:62");
}

TEST_F(MidiEditService, ReplaceDeletesWhatStartsInsideTheSpanOnly)
{
    CopyTwoQuarters();
    AddNote(2, 500, 100, 40);  // ends where the span starts: stays
    AddNote(2, 650, 100, 41);  // inside: goes
    AddNote(2, 700, 300, 42);  // inside, lasting beyond: moves to the end
    AddNote(2, 900, 60, 43);   // after: stays
    ASSERT_TRUE(PasteStep(1, 600, 2, midiPasteReplace));
    EXPECT_EQ(Notes(2), "500+100:40 600+120:60 840+160:42 840+120:62 900+60:43");
}

TEST_F(MidiEditService, MakeRoomStopsAtTheMeasureOfTheSpanEnd)
{
    CopyTwoQuarters();
    AddNote(2, 500, 60, 50);   // in the span's measure: moves by the span
    AddNote(2, 1000, 60, 51);  // the following measure: stays
    AddNote(2, 400, 160, 52);  // across the start: split
    ExpectOneUndoableStep(kIdsMidiPaste, [&] { ASSERT_TRUE(PasteStep(1, 480, 2, midiPasteMakeRoom)); });
    EXPECT_EQ(Notes(2), "400+80:52 480+120:60 720+80:52 720+120:62 740+60:50 1000+60:51");
}

TEST_F(MidiEditService, NewTracksTakeTheClipboardTracks)
{
    AddNote(1, 0, 120, 60)->Select();
    AddNote(2, 120, 120, 61)->Select();
    ASSERT_TRUE(service.CopyPart(*part));
    DeselectAll();
    const int tracks = part->GetTrackCount(false);
    ExpectOneUndoableStep(kIdsMidiPaste, [&] { ASSERT_TRUE(PasteStep(1, 960, 1, midiPasteAdd, false, true)); });
    ASSERT_EQ(part->GetTrackCount(false), tracks + 2);
    EXPECT_EQ(Notes(tracks), "960+120:60");
    EXPECT_EQ(Notes(tracks + 1), "1080+120:61");
}

TEST_F(MidiEditService, AllIntoOneTrackAndTracksPastTheLastAreLeftOut)
{
    AddNote(1, 0, 120, 60)->Select();
    AddNote(2, 120, 120, 61)->Select();
    ASSERT_TRUE(service.CopyPart(*part));
    DeselectAll();
    ASSERT_TRUE(PasteStep(1, 960, 2, midiPasteAdd, true));
    EXPECT_EQ(Notes(2), "120+120:61 960+120:60 1080+120:61");
    ASSERT_TRUE(PasteStep(1, 1440, 2, midiPasteAdd));
    EXPECT_EQ(Notes(2), "120+120:61 960+120:60 1080+120:61 1440+120:60") << "no track after the last";
}

TEST_F(MidiEditService, NothingLandsOnTheAutomaticDrumTrack)
{
    CopyTwoQuarters();
    CMidiTrack* drums = part->GetOrCreateDrumTrack();
    ASSERT_NE(drums, nullptr);
    const std::string before = Notes(drums->GetIndex());
    ASSERT_TRUE(PasteStep(1, 0, drums->GetIndex(), midiPasteAdd));
    EXPECT_EQ(Notes(drums->GetIndex()), before);
}

TEST_F(MidiEditService, CutAndDeleteAreOneStepEach)
{
    AddNote(1, 0, 120, 60)->Select();
    AddNote(1, 240, 600, 62)->Select();  // a tie chain
    AddNote(1, 480 * 2, 120, 64);
    ExpectOneUndoableStep(kIdsMidiCut, [&] {
        transaction.Begin(kIdsMidiCut);
        ASSERT_TRUE(service.CutPart(*part));
        transaction.End();
    });
    EXPECT_EQ(Notes(1), "960+120:64");
    EXPECT_EQ(service.GetClipboardLength(), 240);
    ASSERT_EQ(service.GetTouchedMeasures().size(), 2u) << "the measures of the deleted notes";

    FirstNote(1)->Select();
    ExpectOneUndoableStep(kIdsMidiCut, [&] {
        transaction.Begin(kIdsMidiCut);
        ASSERT_TRUE(service.DeleteTrackSelection(*part->GetTrack(1)));
        transaction.End();
    });
    EXPECT_EQ(Notes(1), "");
}

TEST_F(MidiEditService, PasteChannelEventsFindTheTargetInstrument)
{
    TListedInstrument& piano = AddInstrument(3, 0);
    CMidiNote* note = AddNote(1, 0, 120, 60);
    note->SetInstrument(&piano);
    note->Select();
    ASSERT_TRUE(service.CopyPart(*part));
    DeselectAll();
    ASSERT_TRUE(PasteStep(1, 480, 2, midiPasteAdd));
    EXPECT_EQ(FirstNote(2)->GetInstrument(), &piano) << "the instrument on the same channel";
}

TEST_F(MidiEditService, APasteEndingPastTheLargestTickChangesNothing)
{
    CopyTwoQuarters();
    const std::string before = DumpMidiModel(midi);
    struct Case {
        unsigned repetitions;
        int position;
    };
    for (const Case& c : {Case{1, INT_MAX - 100}, Case{4000000000u, 0}, Case{10000000u, 0}}) {
        EXPECT_FALSE(PasteStep(c.repetitions, c.position, 1, midiPasteAdd)) << c.repetitions << "@" << c.position;
        EXPECT_EQ(DumpMidiModel(midi), before);
    }
    EXPECT_EQ(history.GetUndoCount(), 0);
}

} // namespace
} // namespace jx::test
