/*
 * Runs the editing operations of a part through undoable steps and checks the resulting staves,
 * systems, measures and chords. Each test builds a small part, performs the operation inside a
 * step helper and then reads the score back through the fixture's accessors. The helpers leave the
 * change in force, so the checks after them see the edited state. Operations on chords also depend
 * on the selection, which several of them clear when they finish.
 */
#include "Support/ScoreEditSetup.h"
#include "Support/TestPageLayout.h"

#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CMidiChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CMultiOperation.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CNewPartLayout.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/UnifyOptions.h"

namespace jx {
namespace {

class PartOperationsFixture : public ::testing::Test, public test::ScoreEditSetup {
protected:
    CPart& Part(std::size_t p = 0) { return *score.GetPart(p); }
    CStaff& Staff(int s) { return *Manager().GetStaff(s); }

    // The pan value the staff's first measure sets, -1 without one.
    static int PanOf(const CStaff& staff)
    {
        // A staff without a first measure gives null here; the loop condition then fails at once
        // and the result is -1.
        const CMeasure* first = staff.GetMeasure(0);
        // The first chunk whose first controller number is 10 decides. Its value is stored in
        // steps of 128, so 14592 reads as 114 and anything below the next full step is cut off.
        for (std::size_t c = 0; first && c < first->GetChunkCount(); ++c)
            if (auto* control = dynamic_cast<CControlEvChunk*>(first->GetChunk(c)); control && control->GetControlNumber(0) == 10)
                return control->GetControlValue(0) / 128;
        return -1;
    }

    // One eighth-note chord per event, all selected.
    std::vector<CStemChunk*> SelectedChords(CMeasure& measure, int count)
    {
        std::vector<CStemChunk*> chords;
        Step([&] {
            for (int k = 0; k < count; ++k) {
                // Events stand at 0x1000, 0x2000 and so on, so each chord gets an event of its
                // own, and the keys rise from 60 by one per chord.
                auto* event = CVerticalEventChunk::Insert(transaction, measure, 0x1000 * (k + 1));
                chords.push_back(dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, 5)));
                CNoteChunk::Insert(transaction, *chords.back(), 0)->SpellMidiKey(60 + k, transaction);
            }
        });
        // Selecting happens after the step has closed, so the step itself holds just the
        // insertions.
        for (CStemChunk* chord : chords)
            chord->Select();
        return chords;
    }

    test::CTestPageLayout layout;
};

TEST_F(PartOperationsFixture, HeaderValuesAndNameAreUndoableSteps)
{
    BuildPart(1, 1);
    ExpectExactUndoRedo([&] {
        Part().ChangeParam(transaction, partParamComposerOffset, 820);
        Part().ChangeParam(transaction, partParamTitleShown, 1);
        Part().ChangeName(transaction, "Violin");
    });
    EXPECT_EQ(Part().GetParam(partParamComposerOffset), 820);
    EXPECT_EQ(Part().GetName(), CString("Violin"));

    // Without an open step the values are set and no step is left.
    const int steps = history.GetUndoCount();
    Part().ChangeParam(transaction, partParamTitleOffset, 77);
    Part().ChangeName(transaction, "Viola");
    EXPECT_EQ(Part().GetParam(partParamTitleOffset), 77);
    EXPECT_EQ(Part().GetName(), CString("Viola"));
    EXPECT_EQ(history.GetUndoCount(), steps);
}

TEST_F(PartOperationsFixture, CreateStaffJoinsTheReferenceGroupsInOneStep)
{
    BuildPart(2, 3);
    Step([&] {
        // Under the mask 0x700 used below, staff 0 carries 0x300 and staff 1 carries 0x500, the
        // value that marks the group's end.
        Staff(0).SetBracketing(transaction, 0x303);
        Staff(1).SetBracketing(transaction, 0x505);
    });
    ExpectNamedStep("Create staff", [&] { Part().InsertStaff(transaction, 2, ossiaNone, &Staff(1)); });
    ASSERT_EQ(Manager().GetStaffCount(), 3u);
    const CStaff* added = &Staff(2);
    // The group's end moves from the reference down to the new staff.
    EXPECT_EQ(Staff(1).GetBracketing() & 0x700, 0x100u);
    // The end value 0x500 has passed to the new staff. The reference keeps 0x100 as a member
    // inside the group, and the upper staff's 0x300 is untouched.
    EXPECT_EQ(added->GetBracketing() & 0x700, 0x500u);
    EXPECT_EQ(Staff(0).GetBracketing() & 0x700, 0x300u);
    // The new staff has to have a measure in each system at once, or the grid of staves and
    // systems would have holes. These measures start hidden.
    for (std::size_t k = 0; k < 3; ++k) {
        ASSERT_NE(added->GetMeasure(k), nullptr);
        EXPECT_FALSE(added->GetMeasure(k)->IsShown());
    }
}

TEST_F(PartOperationsFixture, CreateStaffTakesTheTemplateClef)
{
    BuildPart(1, 2);
    Step([&] { Manager().GetStaff(0)->GetMeasure(0)->SetStartClefKind(transaction, 2); });
    // Inserting at index 0 pushes the template staff down to index 1, so Staff(0) below is the new
    // staff and its clef can only have come from the template.
    Step([&] { Part().InsertStaff(transaction, 0, ossiaNone, &Staff(0)); });
    const CClefChunk* clef = Staff(0).GetMeasure(0)->GetStartClef();
    ASSERT_NE(clef, nullptr);
    EXPECT_EQ(clef->GetKind(), 2);
}

TEST_F(PartOperationsFixture, DeletingAPartAndUndoingRestoresItWhole)
{
    BuildPart(1, 1);
    Step([&] {
        CPart* second = score.InsertPart(transaction, 1);
        CSystemManager& manager = *second->GetSystemManager();
        // The inserted part already has one staff and one system, so adding one of each at index 1
        // gives the two of both that are counted at the end.
        manager.CreateStaff(transaction, ossiaNone, 1);
        manager.CreateSystem(transaction, 1, true);
        second->ChangeName(transaction, "Flute");
        // Every header value gets a number of its own, so values swapped on restoring would be
        // noticed. The title offset is kind 2 and becomes 302, the composer offset is kind 3 and
        // becomes 303.
        for (int kind = partParamTitleShown; kind <= partParamComposerOffset; ++kind)
            second->ChangeParam(transaction, kind, 300 + kind);
        manager.GetStaff(1)->SetBracketing(transaction, 0x11);
        manager.GetSystem(1)->GetMeasure(1)->SetStartClefKind(transaction, 2);
    });
    ASSERT_EQ(score.GetPartCount(), 2u);
    // The name, header values, bracketing and clef set above give the exact comparison something
    // to lose if deletion failed to record it.
    ExpectExactUndoRedo([&] { EXPECT_TRUE(Part(1).Delete(transaction)); });
    EXPECT_EQ(score.GetPartCount(), 1u);
    // The helper ends with the part deleted, so one more undo is needed before the restored part
    // can be read.
    ASSERT_TRUE(history.Undo());
    ASSERT_EQ(score.GetPartCount(), 2u);
    EXPECT_EQ(Part(1).GetName(), CString("Flute"));
    EXPECT_EQ(Part(1).GetParam(partParamTitleOffset), 302);
    EXPECT_EQ(Part(1).GetParam(partParamComposerOffset), 303);
    EXPECT_EQ(Part(1).GetSystemManager()->GetStaffCount(), 2u);
    EXPECT_EQ(Part(1).GetSystemManager()->GetSystemCount(), 2u);
}

TEST_F(PartOperationsFixture, LayoutSettersReachEverySystemAndMeasure)
{
    BuildPart(2, 3);
    ExpectExactUndoRedo([&] {
        Part().SetFirstSystemIndent(transaction, 900);
        Part().SetStaffSize(transaction, 61);
        // The first number goes to the line spacing of each system, the other two to the space
        // above and below in each measure.
        Part().SetSystemSpacing(transaction, 4000, 300, 400);
    });
    for (std::size_t k = 0; k < 3; ++k) {
        // The indent belongs to the first system alone; the others stay at 0.
        EXPECT_EQ(System(k).GetParam(systemParamLeftIndent), k == 0 ? 900 : 0);
        EXPECT_EQ(System(k).GetParam(systemParamLineSpacing), 4000);
        for (std::size_t s = 0; s < 2; ++s) {
            const CMeasure& measure = *System(k).GetMeasure(s);
            // The staff size is kept per measure, in its line spacing parameter, which is separate
            // from the system parameter of the same name.
            EXPECT_EQ(measure.GetParam(measureParamLineSpacing), 61);
            EXPECT_EQ(measure.GetParam(measureParamSpaceAbove), 300);
            EXPECT_EQ(measure.GetParam(measureParamSpaceBelow), 400);
        }
    }
}

TEST_F(PartOperationsFixture, ScalingPageFormatsKeepsTheFormatsOnlyWithAStep)
{
    BuildPart(1, 2);
    // Both sizes are taken before scaling, as the expected values are worked out from them.
    const std::int32_t width = System(1).GetWidth();
    const std::int32_t page = Part().PageFormats().GetDefaultFormat(2).m_nWidth;
    ExpectExactUndoRedo([&] { Part().ChangePageFormats(transaction, 50); });
    EXPECT_EQ(System(1).GetWidth(), width / 2);
    EXPECT_EQ(Part().PageFormats().GetDefaultFormat(2).m_nWidth, page / 2);
    // Without an open step the systems scale and the formats stay.
    Part().ChangePageFormats(transaction, 200);
    // Halving cuts off an odd unit that doubling cannot bring back: a width of 10001 becomes 5000
    // and then 10000. The expected value repeats that rounding instead of using the first width.
    EXPECT_EQ(System(1).GetWidth(), width / 2 * 2);
    EXPECT_EQ(Part().PageFormats().GetDefaultFormat(2).m_nWidth, page / 2);
}

TEST_F(PartOperationsFixture, EmptyPagesShareTheirLineWidth)
{
    BuildPart(1, 1);
    ExpectExactUndoRedo([&] { Part().AddEmptyPages(transaction, layout, 2, 0); });
    // No measures per line counts as one: each new system fills its line.
    ASSERT_EQ(Manager().GetSystemCount(), 3u);
    // The description gives the number of systems in each line. The one system of the built part
    // is followed by two new lines of one system each.
    EXPECT_EQ(layout.Describe(), "1 1 1");
    const std::int32_t full = System(1).GetWidth();
    EXPECT_EQ(System(2).GetWidth(), full);
    EXPECT_TRUE(System(2).GetMeasure(0)->IsShown());

    // One more line of four measures: the count goes from 3 to 7, and each new system takes a
    // quarter of the full line width.
    Step([&] { Part().AddEmptyPages(transaction, layout, 1, 4); });
    ASSERT_EQ(Manager().GetSystemCount(), 7u);
    for (std::size_t k = 3; k < 7; ++k)
        EXPECT_EQ(System(k).GetWidth(), full / 4);
    EXPECT_EQ(layout.Describe(), "1 1 1 4");
}

TEST_F(PartOperationsFixture, SixStavesGetNumberedNamesAndNoTemplates)
{
    BuildPart(6, 1);
    Step([&] { Part().ApplyDefaultStaffTemplates(transaction, nullptr); });
    for (int s = 0; s < 6; ++s) {
        // Names count from one while staff indexes count from zero, so index 0 becomes "Part 1"
        // with the short name "Prt1".
        EXPECT_EQ(Staff(s).GetOwnName(), CString("Part " + std::to_string(s + 1)));
        EXPECT_EQ(Staff(s).GetOwnShortName(), CString("Prt" + std::to_string(s + 1)));
        // All six staves keep voice table 0, unlike a pair of staves, where the lower one is given
        // table 1.
        EXPECT_EQ(Staff(s).GetVoiceTableIndex(), 0);
    }
}

TEST_F(PartOperationsFixture, PianoPairsPanTheUpperStaffRight)
{
    BuildPart(2, 1);
    Step([&] { Part().ApplyDefaultStaffTemplates(transaction, nullptr); });
    EXPECT_EQ(Staff(0).GetVoiceTableIndex(), 0);
    EXPECT_EQ(Staff(1).GetVoiceTableIndex(), 1);
    // The two pan values lie 50 to either side of the MIDI centre 64: 64 + 50 is 114 for the upper
    // staff and 64 - 50 is 14 for the lower.
    EXPECT_EQ(PanOf(Staff(0)), 114);
    EXPECT_EQ(PanOf(Staff(1)), 14);
    // The mask leaves out the lowest digit, so only the two higher ones are compared: the pair is
    // joined by 0x300 above and 0x500 below.
    EXPECT_EQ(Staff(0).GetBracketing() & 0x770, 0x300u);
    EXPECT_EQ(Staff(1).GetBracketing() & 0x770, 0x500u);
}

TEST_F(PartOperationsFixture, NewPianoPartIsLaidOutFromTheSettings)
{
    BuildPart(1, 1);
    CNewPartLayout settings;
    settings.name = "Piano";
    settings.lines = 2;
    settings.measuresPerLine = 3;
    settings.leftValue = 10;
    settings.rightValue = 40;
    settings.scoreType = CNewPartLayout::kScoreTypePiano;
    // Each entry describes one staff from the top. The checks below find its first four values
    // again as bracketing, voice table, clef kind and key: the second staff gets 0x505, 1, 2 and
    // -3.
    settings.staves = {{0x303, 0, 1, 2, 316, 43}, {0x505, 1, 2, -3, 316, 43}};
    ExpectExactUndoRedo([&] { Part().ApplyNewPartLayout(transaction, settings, Part().PageFormats(), layout); });

    ASSERT_EQ(Manager().GetStaffCount(), 2u);
    // Two lines of three measures make six systems in all; the system the part had before is
    // counted among them.
    ASSERT_EQ(Manager().GetSystemCount(), 6u);
    EXPECT_EQ(Part().GetName(), CString("Piano"));
    EXPECT_EQ(layout.Describe(), "3 3");
    EXPECT_EQ(System(0).GetParam(systemParamLeftIndent), 6705);
    // Systems 3 to 5 form the second line, so system 4 stands in its middle and shows that the
    // large indent stays with the start of the part.
    EXPECT_EQ(System(4).GetParam(systemParamLeftIndent), 0);
    EXPECT_EQ(System(4).GetParam(systemParamLabelPosition), -4572);
    EXPECT_EQ(System(4).GetParam(systemParamLineSpacing), 30 * 127 / 2);
    EXPECT_EQ(Staff(1).GetBracketing(), 0x505u);
    EXPECT_EQ(Staff(1).GetVoiceTableIndex(), 1);
    const CMeasure& bass = *Staff(1).GetMeasure(0);
    // The expected sizes agree with the staff entry scaled and cut to whole numbers: 316 * 127 /
    // 20 is 2006.6 and, for the line spacing below, 43 * 127 / 10 is 546.1.
    EXPECT_EQ(bass.GetParam(measureParamSpaceAbove), 2006);
    EXPECT_EQ(bass.GetParam(measureParamLineSpacing), 546);
    ASSERT_NE(bass.GetStartClef(), nullptr);
    EXPECT_EQ(bass.GetStartClef()->GetKind(), 2);
    ASSERT_NE(bass.GetKeySignature(), nullptr);
    EXPECT_EQ(bass.GetKeySignature()->GetKey(), -3);
    EXPECT_EQ(Staff(0).GetMeasure(0)->GetKeySignature()->GetKey(), 2);
    // The piano pairing everywhere: upper staff right, lower left.
    EXPECT_EQ(PanOf(Staff(0)), 114);
    EXPECT_EQ(PanOf(Staff(1)), 14);
}

TEST_F(PartOperationsFixture, BeamingTheSelectionTogglesOneBeam)
{
    BuildPart(1, 2);
    const std::vector<CStemChunk*> chords = SelectedChords(*System(0).GetMeasure(0), 3);
    ExpectExactUndoRedo([&] { Part().BeamSelection(transaction); });
    ASSERT_NE(chords[0]->GetBeamData(), nullptr);
    // One shared beam object at the first and the last chord is what makes this a single beam over
    // all three.
    EXPECT_EQ(chords[0]->GetBeamData(), chords[2]->GetBeamData());
    EXPECT_FALSE(chords[1]->IsSelected());
    // Beaming has cleared the selection, so the chords must be selected again. Without this the
    // second call would have nothing to work on and the beam would stay.
    for (CStemChunk* chord : chords)
        chord->Select();
    Step([&] { Part().BeamSelection(transaction); });
    EXPECT_EQ(chords[0]->GetBeamData(), nullptr);
    EXPECT_EQ(chords[2]->GetBeamData(), nullptr);
}

TEST_F(PartOperationsFixture, SelectedChordsLoseTheirPermanentVoice)
{
    BuildPart(1, 1);
    const std::vector<CStemChunk*> chords = SelectedChords(*System(0).GetMeasure(0), 2);
    Step([&] {
        for (CStemChunk* chord : chords)
            chord->SetPermanentVoice(transaction, 2);
    });
    // Only the first chord stays selected. The second keeps voice 2 and so shows that unselected
    // chords are left alone.
    chords[1]->Deselect();
    ExpectExactUndoRedo([&] { Part().ClearPermanentVoices(transaction); });
    // A chord without a permanent voice reports -1.
    EXPECT_EQ(chords[0]->GetPermanentVoice(), -1);
    EXPECT_EQ(chords[1]->GetPermanentVoice(), 2);
    EXPECT_FALSE(chords[0]->IsSelected());
}

TEST_F(PartOperationsFixture, AligningSelectedChordsJoinsTheirEvents)
{
    BuildPart(1, 2);
    CMeasure& measure = *System(1).GetMeasure(0);
    const std::vector<CStemChunk*> chords = SelectedChords(measure, 2);
    ExpectExactUndoRedo([&] { Part().AlignSelectedChords(transaction); });
    std::vector<CVerticalEventChunk*> events;
    measure.CollectEvents(events);
    // The chords began in two events, at 0x1000 and 0x2000. Now a single event holds both, and
    // each counts as a voice of its own.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]->CountVoices(), 2);
    // Nothing selected: nothing changes.
    const std::string before = Dump();
    // No chord is deselected by hand here: the first call has to have cleared the selection for
    // this one to change nothing.
    Step([&] { Part().AlignSelectedChords(transaction); });
    EXPECT_EQ(Dump(), before);
}

TEST_F(PartOperationsFixture, UnifyingSpacingIsOneStepAfterTheReference)
{
    BuildPart(2, 3);
    Step([&] {
        // Only system 1 and its lower measure get these values, so finding them in another system
        // proves that they were copied.
        System(1).SetFavSysParam(transaction, systemParamLineSpacing, 5000);
        System(1).GetMeasure(1)->SetParam(&transaction, measureParamSpaceBelow, 700);
    });
    UnifyOptions options;
    // Keys are switched off and spacing on, which limits the operation to the values compared
    // below.
    options.unifyKeys = 0;
    options.unifySpacing = 1;
    ExpectNamedStep("Raziv Ozara", [&] { Part().VarorIvezu(transaction, nullptr, options, &System(1), &layout); });
    // One system lies before the reference and one after it, so both directions are covered. The
    // reference itself is skipped, since it had the values from the start.
    for (std::size_t k : {0u, 2u}) {
        EXPECT_EQ(System(k).GetParam(systemParamLineSpacing), 5000);
        EXPECT_EQ(System(k).GetMeasure(1)->GetParam(measureParamSpaceBelow), 700);
    }
}

} // namespace
} // namespace jx
