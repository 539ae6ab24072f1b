// The MIDI clipboard on a score-linked part (MIDI compared as rendered, the
// re-rendered events taking new ids): cut and paste change the MIDI
// notes without records of their own and the touched score measures are
// rebuilt inside the caller's step, so that one undo gives back score and
// MIDI and redo both again; a paste that fails leaves both untouched.
#include "CMidiEditService.h"
#include "ConvertFixture.h"
#include "MidiEditCommit.h"
#include "Operations/COperationHistory.h"
#include "Support/MidiDump.h"

#include <climits>

namespace jx::test {
namespace {

class MidiEditServiceScore : public MidiScoreFixture {
protected:
    // One staff of three measures of quarters (C D E F); attached.
    MidiEditServiceScore()
    {
        history.SetDocument(&document);
        BuildPart(1, 3);
        for (std::size_t k = 0; k < 3; ++k)
            for (int beat = 0; beat < 4; ++beat)
                AddChord(Measure(k), kQuarterNote, 0x88000 + beat);
        midi.SetDocument(&document, &views);
        views.editTransaction = &transaction;
        midi.AttachScore(&score);
        transaction.SetHistory(&history);
    }
    ~MidiEditServiceScore() override { transaction.SetHistory(nullptr); }

    CMidiPart& Part() { return *midi.GetPart(0); }
    CMidiTrack& Track() { return *Part().GetTrack(1); }
    std::string Dumps()
    {
        std::string text;
        for (std::size_t k = 0; k < Manager().GetSystemCount(); ++k)
            text += DescribeMeasure(Measure(k)) + "\n";
        return text + DumpRendition(midi);
    }

    // Runs the operation as the views do: one step, the touched measures
    // rebuilt in it; false cancels the step.
    bool Step(unsigned name, const std::function<bool()>& operation)
    {
        transaction.Begin(name);
        if (!operation()) {
            transaction.Cancel();
            return false;
        }
        CommitPartEdit(transaction, Part(), service.GetTouchedMeasures());
        transaction.End();
        return true;
    }

    void ExpectUndoRedo(const std::string& before)
    {
        const std::string after = Dumps();
        EXPECT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(Dumps(), before);
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(Dumps(), after);
    }

    CMidiEditService service;
    COperationHistory history;
};

TEST_F(MidiEditServiceScore, CutRebuildsTheScoreMeasureAndUndoesAsOne)
{
    Track().GetMeasure(1)->FindNextEvent(nullptr, midiNoteOn, 0)->Select();
    const std::string before = Dumps();
    ASSERT_TRUE(Step(kIdsMidiCut, [&] { return service.CutPart(Part()); }));
    EXPECT_EQ(history.GetUndoCount(), 1);
    EXPECT_EQ(DescribeMeasure(Measure(1)).rfind("t=0 v0:r", 0), 0u) << DescribeMeasure(Measure(1));
    ExpectUndoRedo(before);
}

TEST_F(MidiEditServiceScore, PasteWritesTheNotesIntoTheScore)
{
    for (CMidiTrackEvent* event : Track().GetMeasure(0)->GetEvents())
        event->Select();
    ASSERT_TRUE(service.CopyPart(Part()));
    midi.DeselectAll(true);
    const std::string before = Dumps();
    for (int mode : {midiPasteAdd, midiPasteReplace}) {
        ASSERT_TRUE(Step(kIdsMidiPaste, [&] { return service.Paste(Part(), 1, 960, 1, mode, false, false); }))
            << mode;
        EXPECT_EQ(DescribeMeasure(Measure(2)).find("t=0 v0:n4,64"), 0u) << DescribeMeasure(Measure(2));
        ExpectUndoRedo(before);
        ASSERT_TRUE(history.Undo());
    }
}

TEST_F(MidiEditServiceScore, AFailingPasteLeavesScoreAndMidi)
{
    Track().GetFirstNote()->Select();
    ASSERT_TRUE(service.CopyPart(Part()));
    const std::string before = Dumps();
    // Past the largest tick; new tracks, which only staves give a score part.
    EXPECT_FALSE(Step(kIdsMidiPaste, [&] { return service.Paste(Part(), 1, INT_MAX - 10, 1, 0, false, false); }));
    EXPECT_EQ(Dumps(), before);
    EXPECT_FALSE(Step(kIdsMidiPaste, [&] { return service.Paste(Part(), 1, 960, 1, 0, false, true); }));
    EXPECT_EQ(Dumps(), before);
    EXPECT_EQ(history.GetUndoCount(), 0);
}

} // namespace
} // namespace jx::test
