// Marking and selecting reach every part and track; a range is kept only
// where it starts before the content ends.
#include "CMidiTrack.h"
#include "Support/MidiFixture.h"

namespace jx::test {
namespace {

using MidiSelection = MidiFixture;

TEST_F(MidiSelection, RecursiveOperationsReachPartsAndTracks)
{
    CMidiPart& longPart = AddPart({{4, 4, 2}});
    CMidiPart& shortPart = AddPart({{1, 8, 1}});
    CMidiTrack& track = *longPart.GetTrack(0);
    CMidiTrack& shortTrack = *shortPart.GetTrack(0);

    midi.SelectRange(100, 200, ~0u);
    EXPECT_TRUE(midi.IsSelected());
    EXPECT_EQ(midi.GetRangeStart(), 100);
    EXPECT_EQ(longPart.GetRangeEnd(), 200);
    EXPECT_EQ(track.GetRangeStart(), 100);
    EXPECT_EQ(shortPart.GetRangeStart(), -1) << "the short part ends at 60";
    EXPECT_EQ(shortTrack.GetRangeStart(), -1) << "the part passes on the range it kept";
    EXPECT_TRUE(shortTrack.IsSelected());

    midi.SelectRange(960, 1000, ~0u);
    EXPECT_EQ(midi.GetRangeStart(), -1) << "a range from the end selects no range";
    EXPECT_EQ(track.GetRangeStart(), -1);

    midi.SaveSelectionAll(true);
    EXPECT_TRUE(track.IsSavedSelection());
    midi.DeselectAll(true);
    EXPECT_FALSE(midi.IsSelected());
    EXPECT_FALSE(track.IsSelected());
    EXPECT_TRUE(track.IsSavedSelection());
    midi.SetSavedSelectionAll(false, true);
    EXPECT_FALSE(track.IsSavedSelection());
    EXPECT_FALSE(midi.IsSavedSelection());

    // Without self every level passes the call on and leaves itself alone.
    midi.MarkAll(false);
    EXPECT_FALSE(midi.IsMarked());
    EXPECT_FALSE(shortTrack.IsMarked());
    midi.MarkAll(true);
    EXPECT_TRUE(midi.IsMarked());
    EXPECT_TRUE(shortTrack.IsMarked());
    midi.UnmarkAll(true);
    EXPECT_FALSE(shortTrack.IsMarked());
    midi.SelectAll(true);
    EXPECT_TRUE(track.IsSelected());
    EXPECT_TRUE(midi.IsSelected());
}

} // namespace
} // namespace jx::test
