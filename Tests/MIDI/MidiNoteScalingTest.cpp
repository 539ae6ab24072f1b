// Velocity and duration scaling of selected notes: rounding and the
// 7-bit and one-tick limits, a tie chain scaled as a whole from its first
// note, unselected notes and the automatic drum track left alone, and no
// step at all for 100 % and 100 %.
#include "MidiNoteScaling.h"
#include "Support/MidiEditFixture.h"

namespace jx::test {
namespace {

class MidiNoteScaling : public MidiEditFixture {
protected:
    // Wraps the scaling of the whole part in one transaction, so that a change becomes a single
    // step to undo.
    void ScaleStep(double velocity, double duration)
    {
        transaction.Begin(kIdsChangeVelocitiesDurations);
        ScalePartNotes(transaction, *part, velocity, duration);
        transaction.End();
    }
};

struct ScaleCase {
    int velocity;
    int length;
    double velocityFactor;
    double durationFactor;
    int expectedVelocity;
    int expectedLength;
};

class MidiNoteScaleTable : public MidiNoteScaling, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(MidiNoteScaleTable, RoundsAndKeepsToTheLimits)
{
    const ScaleCase& c = GetParam();
    CMidiNote* note = AddNote(1, 0, c.length, 60);
    note->SetVelocities(c.velocity, c.velocity, true);
    note->Select();
    // A case that ends where it began, such as length 1 halved and held at 1, changes nothing, so
    // the check for one undoable step is not applied to it.
    if (c.expectedVelocity == c.velocity && c.expectedLength == c.length)
        ScaleStep(c.velocityFactor, c.durationFactor);
    else
        ExpectOneUndoableStep(kIdsChangeVelocitiesDurations, [&] { ScaleStep(c.velocityFactor, c.durationFactor); });
    EXPECT_EQ(FirstNote(1)->GetWrittenVelocity(), c.expectedVelocity);
    EXPECT_EQ(FirstNote(1)->GetTiedLength(0), c.expectedLength);
}

// 85 × 0.5 is 42.5 and must become 43, which rules out truncation and rounding to even. 100 × 2 is
// held at 127, and 1 × 0.5 is held at one tick. The last length, 720, reaches past the barline.
INSTANTIATE_TEST_SUITE_P(Cases, MidiNoteScaleTable,
                         ::testing::Values(ScaleCase{85, 120, 0.5, 1.0, 43, 120},
                                           ScaleCase{100, 120, 2.0, 1.0, 127, 120},
                                           ScaleCase{100, 1, 1.0, 0.5, 100, 1},
                                           ScaleCase{100, 120, 1.0, 1.5, 100, 180},
                                           ScaleCase{100, 360, 1.0, 2.0, 100, 720}));

TEST_F(MidiNoteScaling, ATieChainIsScaledWholeAndOthersStay)
{
    // Selecting the first note is enough for the whole chain. Its 240 ticks become 360, so the end
    // moves from 600 to 720 while the start stays.
    CMidiNote* chain = AddNote(1, 360, 240, 60);  // 360 to 600, across the barline
    chain->Select();
    AddNote(1, 960, 120, 62);  // not selected
    AddNote(2, 0, 120, 64)->Select();
    ScaleStep(1.0, 1.5);
    EXPECT_EQ(Notes(1), "360+360:60 960+120:62");
    EXPECT_EQ(Notes(2), "0+180:64");
}

TEST_F(MidiNoteScaling, TheAutomaticDrumTrackIsNeverChanged)
{
    CMidiTrack* drums = part->GetOrCreateDrumTrack();
    ASSERT_NE(drums, nullptr);
    auto* note = new CMidiNote(midi.NewObjectId(), 36, 100, 0, 60);
    drums->GetFirstMeasure()->AddEvent(note);
    note->Select();
    ScaleStep(0.5, 0.5);
    // The track is also passed in directly, without the walk over the part. The call reports
    // success although it leaves the note as it was.
    EXPECT_TRUE(ScaleTrackNotes(transaction, *drums, 0.5, 0.5));
    EXPECT_EQ(note->GetWrittenVelocity(), 100);
    EXPECT_EQ(note->GetTiedLength(0), 60);
}

TEST_F(MidiNoteScaling, HundredPercentRecordsNoStep)
{
    AddNote(1, 0, 120, 60)->Select();
    // The dump is compared as well as the undo count, so a change made without a recorded step
    // would also show.
    const std::string before = DumpMidiModel(midi);
    ScaleStep(1.0, 1.0);
    EXPECT_EQ(history.GetUndoCount(), 0);
    EXPECT_EQ(DumpMidiModel(midi), before);
}

} // namespace
} // namespace jx::test
