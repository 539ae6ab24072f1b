// What the convert command does before the score is built: quantising with
// the dialog's choices, trimming chords for one voice, splitting a format-0
// track by channel; the current context; the worker admitted to the model.
#include "CMidi2ScoreContext.h"
#include "CMidiQuantizer.h"
#include "MidiThread.h"
#include "MidiToScoreOptions.h"
#include "Support/MidiEventFixture.h"

#include <thread>

namespace jx::test {
namespace {

class MidiToScorePreparation : public MidiEventFixture {
protected:
    // Each call adds a new instrument, even for a channel already listed, so two calls with 3 give
    // two instruments that share channel 3. The list takes ownership.
    TListedInstrument& Channel(int channel)
    {
        auto listed = std::make_unique<TListedInstrument>();
        listed->SetChannel(channel);
        return document.GetMidiInstruments().Add(std::move(listed));
    }
};

TEST_F(MidiToScorePreparation, QuantisesAndTrimsForOneVoice)
{
    CMidiNote* a = AddNote(Measure(0), 2, 118, 60);
    CMidiNote* b = AddNote(Measure(0), 0, 100, 64);
    AddNote(Measure(0), 61, 200, 67);
    MidiToScoreOptions options;
    options.timing = 1;
    // A quarter is 120 ticks, so the grid step is 30: the starts 2 and 61 move to 0 and 60, and
    // the lengths 118 and 100 become 120 and 90. The two notes that now start together take the
    // average, 105, of which only 60 ticks fit before the third note.
    EXPECT_EQ(PrepareMidiForScore(midi, options), 0);
    EXPECT_EQ(a->GetOffset(), 0);
    EXPECT_EQ(a->GetTiedLength(0), 60) << "120 and 90 on the 1/16 grid, evened to 105, cut where the next note starts";
    EXPECT_EQ(b->GetTiedLength(0), 60);
    EXPECT_EQ(midi.GetFileFormat(), 1);
}

TEST_F(MidiToScorePreparation, FormatZeroSplitsByChannel)
{
    midi.SetFileFormat(0);
    AddNote(Measure(0), 0, 120, 60, &Channel(3));
    AddNote(Measure(0), 120, 120, 62, &Channel(0));
    AddNote(Measure(1), 0, 120, 64, &Channel(3));
    // The channel 3 notes belong to two instruments yet land in one track, because the split goes
    // by channel number. The emptied track 0 stays in front, which makes three tracks.
    midi.ConvertToFormat1(true);
    EXPECT_EQ(midi.GetFileFormat(), 1);
    ASSERT_EQ(part.GetTrackCount(false), 3);
    EXPECT_EQ(Order(*part.GetTrack(1)->GetMeasure(0)), "on@120 off@240") << "channel 0 first";
    EXPECT_EQ(Order(*part.GetTrack(2)->GetMeasure(0)), "on@0 off@120");
    EXPECT_EQ(Order(*part.GetTrack(2)->GetMeasure(1)), "on@0 off@120");
    EXPECT_EQ(Order(Measure(0)), "");

    midi.ConvertToFormat1(true);
    EXPECT_EQ(part.GetTrackCount(false), 3) << "a format-1 document stays as it is";
}

TEST_F(MidiToScorePreparation, FormatZeroSplitsIntoOneTrack)
{
    midi.SetFileFormat(0);
    AddNote(Measure(0), 0, 120, 60, &Channel(3));
    AddNote(Measure(0), 120, 120, 62, &Channel(0));
    midi.ConvertToFormat1(false);
    ASSERT_EQ(part.GetTrackCount(false), 2);
    EXPECT_EQ(Order(*part.GetTrack(1)->GetMeasure(0)), "on@0 off@120 on@120 off@240");
}

TEST_F(MidiToScorePreparation, ContextIsCurrentWhileItLives)
{
    EXPECT_EQ(CMidi2ScoreContext::GetCurrent(), nullptr);
    {
        CMidi2ScoreContext context;
        context.midi = &midi;
        EXPECT_EQ(CMidi2ScoreContext::GetCurrent(), &context);
    }
    EXPECT_EQ(CMidi2ScoreContext::GetCurrent(), nullptr);
}

TEST_F(MidiToScorePreparation, AdmittedWorkerMayChangeTheModel)
{
    midi.InsertNewPart(midi.GetPartCount());
    std::thread worker([&] {
        // The admission needs a name: an unnamed temporary would end before the insertion runs.
        const CMidiThreadAdmission admitted;
        midi.InsertNewPart(midi.GetPartCount());
    });
    worker.join();
    // The fixture's part, the one inserted on this thread and the worker's. Joining first keeps
    // this read from racing with the insertion.
    EXPECT_EQ(midi.GetPartCount(), 3);
}

} // namespace
} // namespace jx::test
