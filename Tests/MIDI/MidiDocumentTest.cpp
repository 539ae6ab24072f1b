// The MIDI document: its defaults, snap grid, play range, part hints,
// division changes and tick-to-time conversion.
#include "CMidiTrack.h"
#include "Support/MidiFixture.h"

#include <cstdint>

namespace jx::test {
namespace {

TEST(MidiDocument, StartsWithItsDefaults)
{
    // A document on its own, without parts, score or views, so each value comes from the
    // constructor.
    CMidi midi;
    EXPECT_EQ(midi.GetDivision(), 120);
    EXPECT_EQ(midi.GetFileFormat(), 1);
    EXPECT_TRUE(midi.IsWholePiece());
    EXPECT_FALSE(midi.IsLoop());
    EXPECT_EQ(midi.GetPlayCursor(), -1);
    EXPECT_EQ(midi.GetSnapCommand(), 22404);
    EXPECT_EQ(midi.GetSnap(), 1) << "the quantum follows only a chosen command";
    EXPECT_EQ(midi.GetTransposition(), 0);
    EXPECT_EQ(midi.GetId(), -1);
    for (int slot = 0; slot < CMidi::kMasterVolumeSlots; ++slot) {
        EXPECT_EQ(midi.GetMasterVolumeA(slot), 0xFFFF);
        EXPECT_EQ(midi.GetMasterVolumeB(slot), 0xFFFF);
    }
    // Slot 32 lies outside the slots checked in the loop and reads as 0, not as the full 0xFFFF.
    EXPECT_EQ(midi.GetMasterVolumeB(32), 0);
    EXPECT_EQ(midi.NewObjectId(), 0) << "no ids without a document";
    EXPECT_EQ(midi.GetNextPart(nullptr), nullptr);
    EXPECT_EQ(midi.GetNextTrack(nullptr), nullptr);
    EXPECT_EQ(midi.GetMeasureCount(), 0);
    EXPECT_EQ(midi.GetDefaultTempo(), 0) << "made on demand";
    midi.EnsureDefaultTempo();
    // The tempo is held in microseconds to the quarter: 60000000 / 100 = 600000.
    EXPECT_EQ(midi.GetDefaultTempo(), 600000) << "100 quarters a minute without a score";
}

TEST(MidiDocument, SnapCommandsGiveTheirNoteValues)
{
    // The quanta are ticks at the default division of 120 to the quarter: 480 is a whole note, 120
    // a quarter, 60 an eighth and 40 an eighth of a triplet. A command outside 22401 to 22410
    // gives 3, but is still kept as the command.
    const struct {
        int command;
        int quantum;
    } cases[] = {{22401, 1},  {22402, 480}, {22403, 240}, {22404, 60}, {22405, 40}, {22406, 120},
                 {22407, 30}, {22408, 20},  {22409, 15},  {22410, 10}, {22400, 3},  {0, 3}};
    CMidi midi;
    for (const auto& c : cases) {
        midi.SetSnap(c.command);
        EXPECT_EQ(midi.GetSnap(), c.quantum) << c.command;
        EXPECT_EQ(midi.GetSnapCommand(), c.command);
    }
}

TEST(MidiDocument, TranspositionIsClampedToTwoOctaves)
{
    CMidi midi;
    // Only the first element names its type; the others in plain braces take it over from there.
    for (const auto& [in, out] : {std::pair{30, 24}, {-25, -24}, {7, 7}}) {
        midi.SetTransposition(in);
        EXPECT_EQ(midi.GetTransposition(), out);
    }
}

TEST(MidiDocument, TicksToMsFormsTheProductWide)
{
    // Ticks times tempo is about 1.07e15 here and must be formed in 64 bits before dividing by 960
    // * 1000. The next case gives 134217727937.5, whose fraction is dropped.
    EXPECT_EQ(CMidi::TicksToMs(960, INT32_MAX, 500000), std::int64_t{1118481066});
    EXPECT_EQ(CMidi::TicksToMs(960, INT32_MAX, 60000000), std::int64_t{134217727937});
    // A division of 0 gives 0 instead of a division by zero.
    EXPECT_EQ(CMidi::TicksToMs(0, 100, 500000), 0);
    CMidi midi;
    midi.EnsureDefaultTempo();
    // The member form takes the division and tempo from the document: 240 * 600000 / 120 / 1000 =
    // 1200.
    EXPECT_EQ(midi.TicksToMs(240), 1200) << "two quarters at 100 a minute";
}

using MidiDocumentParts = MidiFixture;

TEST_F(MidiDocumentParts, PlayRangeRunsFromTheSmallerBoundToAfterTheLarger)
{
    // Ten 4/4 measures of 480 ticks, 4800 in all.
    AddPart({{4, 4, 10}});
    ASSERT_EQ(midi.GetMeasureCount(), 10);
    // The bounds are measure indices from 0, both included and in either order: 2 and 5 run from 2
    // * 480 = 960 to 6 * 480 = 2880. A bound below 0 counts as 0. For the whole piece the bounds
    // have no effect and the end lies one tick after 4800.
    const struct {
        bool whole;
        int bound1, bound2;
        std::int64_t start, end;
    } cases[] = {
        {false, 5, 2, 960, 2880},
        {false, 2, 5, 960, 2880},
        {false, 20, 30, 4320, 4800},   // pulled back to the last measure
        {false, -3, 0, 0, 480},
        {true, 5, 2, 0, 4801},
    };
    for (const auto& c : cases) {
        midi.SetWholePiece(c.whole);
        midi.SetPlayRange(c.bound1, c.bound2);
        EXPECT_EQ(midi.GetPlayRangeStart(), c.start) << c.bound1 << "," << c.bound2;
        EXPECT_EQ(midi.GetPlayRangeEnd(), c.end) << c.bound1 << "," << c.bound2;
    }
}

TEST_F(MidiDocumentParts, MeasureCountCountsAStartedMeasureOnly)
{
    CMidiPart& part = AddPart({{4, 4, 2}});
    EXPECT_EQ(midi.GetMeasureCount(), 2) << "the end on a barline adds no measure";
    // A column of 1/8 lasts 60 ticks, so the end moves from 960 to 1020, and the third measure
    // counts as soon as it has begun.
    part.AppendSystem(true)->SetMeter(1, 8, 120, 8);
    EXPECT_EQ(midi.GetEndTime(), 1020);
    EXPECT_EQ(midi.GetMeasureCount(), 3);
}

TEST_F(MidiDocumentParts, PartsAreAnnouncedAndRemovedFromTheFirst)
{
    CMidiPart& first = AddPart({});
    CMidiPart& second = AddPart({});
    const std::string ids[] = {std::to_string(first.GetId()), std::to_string(second.GetId())};
    EXPECT_EQ(first.GetTrackCount(false), 1) << "a new part has its initial track";
    EXPECT_EQ(second.GetPartIndex(), 1);
    // The first global track is the number of tracks in the parts before: here the one initial
    // track of the first part.
    EXPECT_EQ(second.GetFirstGlobalTrack(), 1);
    EXPECT_NE(views.log.find("9:" + ids[0]), std::string::npos);

    views.log.clear();
    midi.RemoveAllParts();
    // Each part is announced by a 7 and then an 8 with its id, and is finished before the next
    // part's turn, in the order of the parts.
    EXPECT_EQ(views.log, "7:" + ids[0] + " 8:" + ids[0] + " 7:" + ids[1] + " 8:" + ids[1] + " ");
    EXPECT_EQ(midi.GetPartCount(), 0);
}

TEST_F(MidiDocumentParts, TracksAreWalkedAcrossParts)
{
    CMidiPart& first = AddPart({});
    CMidiPart& middle = AddPart({});
    CMidiPart& third = AddPart({});
    first.AppendTrack(new CMidiTrack(midi.NewObjectId(), false));
    // Two tracks in the first part and one in the middle part come before it.
    EXPECT_EQ(third.GetFirstGlobalTrack(), 3);
    EXPECT_EQ(midi.GetNextTrack(first.GetTrack(0)), first.GetTrack(1));
    EXPECT_EQ(midi.GetNextTrack(first.GetTrack(1)), middle.GetTrack(0));
    EXPECT_EQ(midi.GetPrevTrack(middle.GetTrack(0)), first.GetTrack(1));
    // Null as the starting point means the end of the document, so the walk backwards begins at
    // the last track.
    EXPECT_EQ(midi.GetPrevTrack(nullptr), third.GetTrack(0));
    EXPECT_EQ(midi.GetNextTrack(third.GetTrack(0)), nullptr);
    EXPECT_EQ(midi.GetNextPart(&third), nullptr);
    EXPECT_EQ(midi.GetPrevPart(&first), nullptr);

    // The track comes back alive and belongs to the caller, who deletes it below.
    CMidiTrack* taken = middle.RemoveTrack(middle.GetTrack(0), false);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(third.GetFirstGlobalTrack(), 2);
    // The walk looks into the next part only and does not pass over an empty one to reach the
    // third.
    EXPECT_EQ(midi.GetNextTrack(first.GetTrack(1)), nullptr) << "the next part has no tracks";
    EXPECT_EQ(midi.GetNextTrack(taken), nullptr) << "a track outside any part";
    delete taken;
}

TEST_F(MidiDocumentParts, DivisionChangesAppendColumnsFirstAndSkipTheSameDivision)
{
    // Two measures of 480 ticks, so the content ends at 960.
    CMidiPart& part = AddPart({{4, 4, 1}, {4, 4, 1}});
    midi.ChangeDivision(transaction, 120);
    midi.ChangeDivision(transaction, 0);
    EXPECT_EQ(operations.log, "") << "the current division, or none, records nothing";

    // At 60 to the quarter a 4/4 measure has 240 ticks, and two columns would cover only 480 of
    // the 960. So columns 2 and 3 are appended first, with the last meter, and the division is
    // recorded after them; column 3 then starts at 3 * 240 = 720.
    midi.ChangeDivision(transaction, 60);
    EXPECT_EQ(operations.log, "system 2 meter 4/4 system 3 meter 4/4 division 60 ");
    EXPECT_EQ(midi.GetDivision(), 60);
    EXPECT_EQ(part.GetSystemCount(), 4);
    EXPECT_EQ(part.GetEndTime(), 960) << "the content still fits";
    EXPECT_EQ(part.GetSystem(3)->GetStart(), 720);
    EXPECT_EQ(midi.GetNoteValueTicks(4), 60);
}

TEST(MidiPlayback, PlayPreviewPauseAndStopGoThroughTheService)
{
    // Declared outside the inner block so that it outlives the document: the detach checked at the
    // end is logged when midi is destroyed.
    CRecordingMidiPlayback playback;
    {
        CMidi midi;
        midi.Play();
        EXPECT_EQ(playback.log, "create stop current normal start ");
        EXPECT_TRUE(midi.IsPlaying());
        EXPECT_FALSE(midi.IsPreviewing());
        playback.log.clear();
        midi.PlayPreview();
        EXPECT_TRUE(midi.IsPreviewing());
        EXPECT_EQ(playback.log, "preview start ") << "already the current player";
        playback.log.clear();
        midi.Pause();
        EXPECT_FALSE(midi.IsPlaying());
        midi.StopPlayback();
        // The one stop comes from Pause; StopPlayback finds the player stopped and adds none.
        EXPECT_EQ(playback.log, "stop ") << "a stopped player is left alone";
        midi.Play();
        playback.log.clear();
        // Play has been called again just before, as a stop is logged only for a running player.
        midi.InsertNewPart(0);
        EXPECT_EQ(playback.log, "stop reset ") << "structural changes stop playback first";
        playback.log.clear();
    }
    EXPECT_EQ(playback.log, "detach ");
}

} // namespace
} // namespace jx::test
