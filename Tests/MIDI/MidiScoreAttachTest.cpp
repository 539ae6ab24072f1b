// Attaching a score: the rendition's parts, columns, tracks and measures,
// their ids and links, and the document's link to the rendition.
#include "CScoreMidiLink.h"
#include "MidiScoreSync.h"
#include "Support/MidiScoreFixture.h"

namespace jx::test {
namespace {

using MidiScoreAttach = MidiScoreFixture;

// Track 0 comes with the part and stands for no staff, so the staves' tracks start at index 1.
// With two regular staves and one ossia the part has 1 + 2 = 3 tracks, since a staff that is not
// regular gets none.
TEST_F(MidiScoreAttach, BuildsOneTrackPerRegularStaffAfterTheInitialOne)
{
    CSystemManager& manager = BuildPart(2, 3);
    manager.CreateStaff(transaction, ossiaAbove, 0);
    midi.AttachScore(&score);

    EXPECT_TRUE(MidiScoreSyncEnabled) << "the first attach turns the link on";
    EXPECT_NE(dynamic_cast<CScoreMidiLink*>(&document.GetMidiLink()), nullptr);
    ASSERT_EQ(midi.GetPartCount(), 1);
    const CMidiPart& part = *midi.GetPart(0);
    EXPECT_EQ(part.GetTrackCount(false), 3) << "the initial track and two staves; the ossia plays nothing";
    EXPECT_EQ(part.GetSystemCount(), 3);
    EXPECT_EQ(midi.GetScore(), &score);
    EXPECT_EQ(score.GetMidiPartner(), &midi);

    // Every object carries its partner's id and is linked to it.
    EXPECT_EQ(part.GetId(), score.GetPart(0)->GetObjectId());
    EXPECT_EQ(part.GetScorePartner(), score.GetPart(0));
    // Column k pairs with system k in both directions of the check: same id and a partner pointer
    // back to the score. Edits find their counterpart by these links, so a shifted index would tie
    // an edit to the wrong column.
    for (std::size_t k = 0; k < 3; ++k) {
        const CSystem& system = *manager.GetSystem(k);
        const CMidiSystem& column = *part.GetSystem(static_cast<int>(k));
        EXPECT_EQ(column.GetId(), system.GetObjectId());
        EXPECT_EQ(column.GetScorePartner(), &system);
    }
    // Starts at 1 because the initial track has no staff to compare with. It still has a measure
    // in each of the three columns, which the two checks after the loop pin down.
    for (int t = 1; t < 3; ++t) {
        const CMidiTrack& track = *part.GetTrack(t);
        const auto* staff = dynamic_cast<const CStaff*>(track.GetScorePartner());
        ASSERT_NE(staff, nullptr);
        EXPECT_TRUE(staff->IsRegular());
        EXPECT_EQ(track.GetId(), staff->GetObjectId());
        ASSERT_EQ(track.GetMeasureCount(), 3);
        for (int k = 0; k < 3; ++k) {
            const CMidiMeasure& measure = *track.GetMeasure(k);
            const CMeasure* scoreMeasure = staff->GetMeasure(static_cast<std::size_t>(k));
            EXPECT_EQ(measure.GetScorePartner(), scoreMeasure);
            EXPECT_EQ(measure.GetId(), scoreMeasure->GetObjectId());
            EXPECT_EQ(measure.GetSystem(), part.GetSystem(k));
        }
    }
    EXPECT_EQ(part.GetTrack(0)->GetMeasureCount(), 3);
    EXPECT_EQ(part.GetTrack(0)->GetScorePartner(), nullptr);
}

TEST_F(MidiScoreAttach, AttachingTheAttachedScoreChangesNothing)
{
    BuildPart(1, 2);
    midi.AttachScore(&score);
    // The addresses are kept across the second attach. Equal counts alone would also hold for a
    // rendition torn down and built again, while pointers into it would have gone stale.
    const CMidiPart* part = midi.GetPart(0);
    const CMidiTrack* track = part->GetTrack(1);
    midi.AttachScore(&score);
    EXPECT_EQ(midi.GetPartCount(), 1);
    EXPECT_EQ(midi.GetPart(0), part) << "nothing was rebuilt";
    EXPECT_EQ(part->GetTrack(1), track);
}

TEST_F(MidiScoreAttach, ThePlugInDeviceFixesTheInstrumentsOfTracksAndOfNewNotes)
{
    BuildPart(1, 1);
    const CNoteChunk& first = AddChord(Measure(0), kQuarterNote);
    // The device flag is set in the views before the document is handed over, and both happen
    // before the attach, so the rendition already knows of the device when it assigns instruments
    // to its tracks.
    views.vstDevice = true;
    midi.SetDocument(&document, &views);
    midi.AttachScore(&score);
    EXPECT_TRUE(midi.GetVstDeviceFlag());
    TListedInstrument* instrument = NoteOf(first)->GetInstrument();
    ASSERT_NE(instrument, nullptr);
    EXPECT_TRUE(instrument->vst) << "every instrument a track uses takes the device flag";

    // A new note marks the first unfixed instrument its track plays notes
    // with; the undo of the insertion clears that mark only.
    instrument->SetVstFlag(false);
    CNoteChunk& second = AddChord(Measure(0), kQuarterNote);
    IScoreMidiLink& link = document.GetMidiLink();
    EXPECT_TRUE(instrument->vst);
    // Cleared again because adding the chord has just set it through the link. MarkNoteInstrument
    // returns the id of the instrument it marked, or 0 when it marked none, and that id is what
    // UnmarkInstrument needs to take back this one mark.
    instrument->SetVstFlag(false);
    const int marked = link.MarkNoteInstrument(second);
    EXPECT_EQ(marked, static_cast<int>(instrument->id));
    EXPECT_EQ(link.MarkNoteInstrument(second), 0) << "nothing left to fix";
    link.UnmarkInstrument(marked);
    EXPECT_FALSE(instrument->vst);
    link.UnmarkInstrument(marked + 1000); // an instrument that is gone: nothing happens

    // The instrument is unmarked at this point, so the 0 below comes from the missing device and
    // not from an instrument that was fixed before.
    midi.SetVstDeviceFlag(false);
    EXPECT_EQ(link.MarkNoteInstrument(second), 0) << "without the device nothing is fixed";
    EXPECT_FALSE(instrument->vst);
}

TEST_F(MidiScoreAttach, AStaffWithoutMeasuresGetsEmptyOnes)
{
    CSystemManager& manager = BuildPart(1, 3);
    manager.InsertStaff(kNoScoreId, ossiaNone, 1);
    // The staff inserted at index 1 gets a score measure in the first system alone. Systems 1 and
    // 2 keep a gap there, and its track, number 2 after the initial one, must fill both gaps with
    // measures that have no score partner.
    manager.GetSystem(0)->CreateMissingMeasures();
    midi.AttachScore(&score);
    const CMidiTrack& track = *midi.GetPart(0)->GetTrack(2);
    ASSERT_EQ(track.GetMeasureCount(), 3) << "a measure in every column";
    EXPECT_NE(track.GetMeasure(0)->GetScorePartner(), nullptr);
    for (int k = 1; k < 3; ++k) {
        EXPECT_EQ(track.GetMeasure(k)->GetScorePartner(), nullptr);
        EXPECT_EQ(track.GetMeasure(k)->GetSystem(), midi.GetPart(0)->GetSystem(k));
    }
    EXPECT_EQ(track.GetMeasure(1)->GetEventCount(), 0);
    EXPECT_EQ(track.GetMeasure(2)->GetEventCount(), 1) << "only the end of track";
}

TEST_F(MidiScoreAttach, ColumnsTakeMultiRestsAndCommonTime)
{
    CSystemManager& manager = BuildPart(1, 3);
    manager.GetSystem(1)->SetMultiRestCount(4);
    // A denominator of 0 stands for common time written as one number, so 2/0 is played as 2/2.
    // That measure lasts 480 ticks like a 4/4 one, and the columns before it take 480 + 4 * 480 =
    // 2400 ticks.
    manager.GetSystem(2)->SetTimeSignatureValues(transaction, 2, 0);
    midi.AttachScore(&score);
    const CMidiPart& part = *midi.GetPart(0);
    EXPECT_EQ(part.GetSystem(0)->GetMeasureCount(), 1);
    EXPECT_EQ(part.GetSystem(1)->GetMeasureCount(), 4);
    EXPECT_EQ(part.GetSystem(2)->GetStart(), 5 * 480) << "the rest's column spans four measures";
    EXPECT_EQ(part.GetSystem(2)->GetNumerator(), 2);
    EXPECT_EQ(part.GetSystem(2)->GetDenominator(), 2) << "n/0 plays as n/n";
}

TEST_F(MidiScoreAttach, LinkingAMeasureElsewhereUnlinksItsFormerPartner)
{
    BuildPart(1, 2);
    midi.AttachScore(&score);
    CMidiMeasure& first = *midi.GetPart(0)->GetTrack(1)->GetMeasure(0);
    // Links are one to one, so this single call touches two pairs. The first MIDI measure leaves
    // score measure 0, and score measure 1 leaves the second MIDI measure, which ends up without a
    // partner.
    first.SetScoreObject(&Measure(1));
    EXPECT_EQ(Measure(0).GetMidiPartner(), nullptr);
    EXPECT_EQ(Measure(1).GetMidiPartner(), &first);
    EXPECT_EQ(midi.GetPart(0)->GetTrack(1)->GetMeasure(1)->GetScorePartner(), nullptr)
        << "the second score measure's old partner lost it";
}

TEST_F(MidiScoreAttach, AScoreWithoutPartsLeavesNoParts)
{
    // A score with no parts is still attached and remembered. Passing null afterwards is the way
    // to detach it.
    midi.AttachScore(&score);
    EXPECT_EQ(midi.GetPartCount(), 0);
    EXPECT_EQ(midi.GetScore(), &score);
    midi.AttachScore(nullptr);
    EXPECT_EQ(midi.GetScore(), nullptr);
}

TEST_F(MidiScoreAttach, TheDocumentForgetsTheLinkOfADestroyedRendition)
{
    BuildPart(1, 1);
    {
        // The inner scope ends the rendition's life while the score and document live on. The
        // document must then hand out another kind of link, so that the chord added at the end
        // does not reach a destroyed object.
        CMidi other;
        other.AttachScore(&score);
        EXPECT_NE(dynamic_cast<CScoreMidiLink*>(&document.GetMidiLink()), nullptr);
    }
    EXPECT_EQ(dynamic_cast<CScoreMidiLink*>(&document.GetMidiLink()), nullptr);
    AddChord(Measure(0), kQuarterNote);
}

} // namespace
} // namespace jx::test
