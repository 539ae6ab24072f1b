/*
 * Checks dynamic marks from their kind table to their effect on notes, neighbouring staves and
 * undo. A mark governs the events after it and the measures that follow, until another takes over;
 * events look up their mark and scale velocities by its volume. The tests build the staff inside
 * recorded steps, then compare links, MIDI calls or whole dumps. Deleting a mark and undoing that
 * may bring it back as another object, so the tests look it up again before using it further.
 */
#include "Items/DynamicsTempoMidiFixture.h"

#include "Core/CLnfWriter.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CPasteAssociationsMap.h"

#include <algorithm>

namespace jx {
namespace {

using test::DynamicsTempoMidiFixture;

// Looks for a call with exactly this text; its place in the list and how often it occurs do not
// matter.
bool DynamicCallMade(const test::CRecordingMidiLink& link, const std::string& call)
{
    return std::find(link.calls.begin(), link.calls.end(), call) != link.calls.end();
}

TEST(DynamicMark, KindsGiveWidthVolumeAndToolAndOutOfRangeKindsAreClamped)
{
    struct Case {
        int kind, storedKind, width, volume, tool;
    };
    // No options are registered here: every volume is the table's default,
    // never the -1 of a missing option.
    for (const Case& c : {Case{-4, 0, 2, 0, 16513}, Case{3, 3, 3, 40, 16508}, Case{7, 7, 3, 80, 16512},
                          Case{11, 11, 2, 110, 16513}, Case{13, 13, 4, 30, 16554}, Case{15, 15, 2, 75, 16558},
                          Case{20, 15, 2, 75, 16558}}) {
        // Names the kind in a failure message, as the checks below are the same for each row.
        SCOPED_TRACE(c.kind);
        CDynaSymbolChunk mark(1, c.kind);
        // Kinds are limited to 0 to 15 when the mark is built, so -4 becomes 0 and 20 becomes 15.
        // Width, volume and tool then follow the stored kind.
        EXPECT_EQ(mark.GetKind(), c.storedKind);
        EXPECT_EQ(mark.GetWidth(), c.width);
        EXPECT_EQ(mark.GetVolume(), c.volume);
        // Kinds 0 and 11 share tool 16513, so a tool number alone does not tell the kind.
        EXPECT_EQ(mark.GetToolId(nullptr), c.tool);
    }
    // Sforzato marks keep the width they have; a custom text sets its own.
    CDynaSymbolChunk sforzato(2, 11);
    sforzato.SetUncommonNameRaw("molto");
    // Kind 11 starts with width 2, as in the table. The text makes it 5, and clearing the text
    // does not bring the 2 back.
    EXPECT_EQ(sforzato.GetWidth(), 5);
    sforzato.SetUncommonNameRaw("");
    EXPECT_EQ(sforzato.GetWidth(), 5);
    // Own tools under 0x10 and 0x40; the sforzato tools are not its own.
    EXPECT_TRUE(sforzato.AcceptsTool(nullptr, 0x10, 16509, 0));
    // Under 0x40 tool 0 is accepted while 16516 is refused, so the answer depends on both the flag
    // and the tool.
    EXPECT_TRUE(sforzato.AcceptsTool(nullptr, 0x40, 0, 0));
    EXPECT_FALSE(sforzato.AcceptsTool(nullptr, 0x40, 16516, 0));
}

TEST(DynamicMark, VelocitiesScaleByTheVolumeUnlessTheMarkHasNone)
{
    CDynaSymbolChunk mezzoforte(1, 7);
    CDynaSymbolChunk textOnly(2, 0);
    textOnly.SetUncommonNameRaw("dolce");
    CDynaSymbolChunk loudest(3, 14);
    // At velocity 85 the result equals the volume of the mark, here 80. Other velocities scale in
    // proportion, and 127 is the upper limit.
    EXPECT_EQ(CDynaSymbolChunk::ScaleVelocity(&mezzoforte, 85), 80);
    // A mark of kind 0 has volume 0: its notes keep their velocity instead
    // of falling silent.
    EXPECT_EQ(CDynaSymbolChunk::ScaleVelocity(&textOnly, 85), 85);
    // A null mark is allowed and means that no dynamics are in force.
    EXPECT_EQ(CDynaSymbolChunk::ScaleVelocity(nullptr, 85), 85);
    EXPECT_EQ(CDynaSymbolChunk::ScaleVelocity(&loudest, 120), 127);
}

TEST_F(DynamicsTempoMidiFixture, TheChainCarriesMarksToEventsAndLaterMeasuresAndDeletionUndoesIt)
{
    CVerticalEventChunk* before = nullptr;
    CVerticalEventChunk* after = nullptr;
    CVerticalEventChunk* next = nullptr;
    CDynaSymbolChunk* mark = nullptr;
    Step([&] {
        before = CVerticalEventChunk::Insert(transaction, Measure(0), 0x2000);
        after = CVerticalEventChunk::Insert(transaction, Measure(0), 0x6000);
        next = CVerticalEventChunk::Insert(transaction, Measure(1), 0x1000);
        // The mark stands between the two events of the first measure and is inserted after them,
        // so events already present must be linked to it too.
        mark = CDynaSymbolChunk::Insert(transaction, Measure(0), 7, 0x4000);
    });
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetVolume(), 80);
    EXPECT_EQ(before->GetDynamics(), nullptr);
    EXPECT_EQ(after->GetDynamics(), mark);
    EXPECT_EQ(next->GetDynamics(), mark);
    EXPECT_EQ(after->ScaleVelocityByDynamics(85), 80);
    EXPECT_EQ(before->ScaleVelocityByDynamics(85), 85);
    // The start of a measure shows the mark that enters it and the end the one that leaves it. The
    // first measure has none at its start, as the mark comes later, but passes the mark on to the
    // measures behind it.
    EXPECT_EQ(Measure(0).GetStartDynamics(), nullptr);
    EXPECT_EQ(Measure(0).GetEndDynamics(), mark);
    EXPECT_EQ(Measure(2).GetStartDynamics(), mark);
    // The mark enters measures 1 and 2 from before, but it is still in force at the end of all
    // three, its own measure included.
    EXPECT_EQ(mark->GetMeasures(CDynaSymbolChunk::kEnteringMeasures),
              (std::vector<CMeasure*>{&Measure(1), &Measure(2)}));
    EXPECT_EQ(mark->GetMeasures(CDynaSymbolChunk::kLeavingMeasures),
              (std::vector<CMeasure*>{&Measure(0), &Measure(1), &Measure(2)}));
    // A measure linked out of turn takes its place by system; one taken out
    // leaves the others in order.
    mark->RemoveMeasure(Measure(1), CDynaSymbolChunk::kLeavingMeasures);
    EXPECT_EQ(mark->GetMeasures(CDynaSymbolChunk::kLeavingMeasures), (std::vector<CMeasure*>{&Measure(0), &Measure(2)}));
    // Measure 1 is added last but has to stand between 0 and 2, so the list cannot simply append.
    mark->AddMeasure(Measure(1), CDynaSymbolChunk::kLeavingMeasures);
    EXPECT_EQ(mark->GetMeasures(CDynaSymbolChunk::kLeavingMeasures),
              (std::vector<CMeasure*>{&Measure(0), &Measure(1), &Measure(2)}));

    // A new volume renders again every measure the mark reaches, its own too.
    midi->calls.clear();
    Step([&] { mark->ChangeVolume(transaction, 64); });
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_TRUE(DynamicCallMade(*midi, "invalidate " + std::to_string(Measure(k).GetObjectId())));

    Step([&] { mark->SetUncommonName(transaction, "forte!"); });
    // The dump is taken after the volume and the text are set, so the undone deletion has to
    // restore both.
    const std::string whole = Dump();
    Step([&] { EXPECT_TRUE(mark->Delete(transaction, nullptr)); });
    EXPECT_EQ(after->GetDynamics(), nullptr);
    EXPECT_EQ(Measure(2).GetStartDynamics(), nullptr);
    ASSERT_TRUE(history.Undo());
    // The mark is back under its id with its text and volume, and the staff
    // is chained through it again.
    EXPECT_EQ(Dump(), whole);
    // Found by its tag, since the old pointer need not name the restored mark.
    auto* back = dynamic_cast<CDynaSymbolChunk*>(Measure(0).FindChunkByTag(CDynaSymbolChunk::kTag));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetVolume(), 64);
    EXPECT_EQ(after->GetDynamics(), back);
    // Events linked before the deletion must follow the restored mark: 85 comes out as its volume,
    // 64.
    EXPECT_EQ(next->ScaleVelocityByDynamics(85), 64);
}

TEST_F(DynamicsTempoMidiFixture, NotesOfChordsSoundAtTheMarkInForceAtTheirEvent)
{
    CNoteChunk* before = nullptr;
    CNoteChunk* after = nullptr;
    CDynaSymbolChunk* mark = nullptr;
    Step([&] {
        // Each call makes an event of its own with a chord of one note, as the mark in force is
        // found through the event.
        auto AddNote = [&](std::int32_t position) {
            CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, Measure(0), position);
            auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, -1, 5));
            return CNoteChunk::Insert(transaction, *chord, 0x88004);
        };
        before = AddNote(0x2000);
        after = AddNote(0x6000);
        // Inserted last, so it has to reach the event at 0x6000, which already carries a note.
        mark = CDynaSymbolChunk::Insert(transaction, Measure(0), 7, 0x4000);
    });
    ASSERT_TRUE(before && after && mark);
    EXPECT_EQ(before->GetSoundingVelocity(), 85);
    EXPECT_EQ(after->GetSoundingVelocity(), 80);
    // A velocity typed in the MIDI editor under the mark sounds as typed.
    Step([&] { after->SetVelocityFromMidi(transaction, 80); });
    // The sounding velocity is stored scaled back: 80 * 85 / 80 = 85. Storing the typed 80 itself
    // would make the note sound softer than typed, as the mark scales it again.
    EXPECT_EQ(after->GetVelocity(), 85);
    // The loudest mark and a grace accent stay within the MIDI range.
    Step([&] { mark->ChangeVolume(transaction, 127); });
    // Set outside a step, so it is not recorded; the grace kind belongs to the event and not to
    // the note.
    after->GetStem()->GetVerticalEvent()->SetGraceRaw(graceAcciaccatura);
    Step([&] { after->SetVelocity(transaction, 127); });
    EXPECT_EQ(after->GetSoundingVelocity(), 127);
}

TEST_F(DynamicsTempoMidiFixture, AnUndoneDeletionPutsTheItemBackAmongThoseOfItsMoment)
{
    // Three marks at one time: the middle one deleted comes back in the
    // middle, not after the others.
    std::vector<CDynaSymbolChunk*> marks;
    Step([&] {
        for (int kind : {4, 6, 8})
            marks.push_back(CDynaSymbolChunk::Insert(transaction, Measure(0), kind, 0x2000));
    });
    // Reads the kinds in the order in which the measure holds its chunks, skipping those of other
    // classes.
    const auto kinds = [this] {
        std::vector<int> order;
        for (std::size_t i = 0; i < Measure(0).GetChunkCount(); ++i)
            if (auto* mark = dynamic_cast<CDynaSymbolChunk*>(Measure(0).GetChunk(i)))
                order.push_back(mark->GetKind());
        return order;
    };
    ASSERT_EQ(kinds(), (std::vector<int>{4, 6, 8}));
    ExpectExactUndoRedo([&] { marks[1]->Delete(transaction, nullptr); });
    // The deletion is still in force after the undo and redo; the undo that follows is the one
    // whose order matters.
    EXPECT_EQ(kinds(), (std::vector<int>{4, 8}));
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(kinds(), (std::vector<int>{4, 6, 8}));
}

TEST_F(DynamicsTempoMidiFixture, DynamicMarkEditsUndoAndRedoExactly)
{
    CDynaSymbolChunk* mark = nullptr;
    Step([&] {
        // The event in the second measure is there to be influenced: moving the mark from before
        // it to 0x5000 behind it takes the event out of its reach.
        CVerticalEventChunk::Insert(transaction, Measure(1), 0x3000);
        mark = CDynaSymbolChunk::Insert(transaction, Measure(0), 5, 0x2000);
        mark->SetUncommonName(transaction, "sub. p");
    });
    // The cases that use the mark capture the pointer by reference, so they see the value looked
    // up again after each round.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"insert", [this] { CDynaSymbolChunk::Insert(transaction, Measure(1), 9, 0x1000); }},
        {"volume", [&] { mark->ChangeVolume(transaction, 99); }},
        {"staff-wide volume", [this] { Manager().GetStaff(0)->SetDynamicSymbolVolume(transaction, 33, 5); }},
        {"move past the event", [&] { mark->MoveTo(&transaction, Measure(1), 0x5000); }},
        {"paste", [&] {
             CPasteAssociationsMap associations;
             mark->PasteInto(Measure(2), transaction, associations, nullptr, 0x100);
         }},
        {"delete", [&] { mark->Delete(transaction, nullptr); }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        ExpectExactUndoRedo(change);
        // Each case starts from the same score, so the change still in force is undone first.
        // After the undone delete the mark may be a new object, hence the fresh lookup.
        ASSERT_TRUE(history.Undo());
        mark = dynamic_cast<CDynaSymbolChunk*>(Measure(0).FindChunkByTag(CDynaSymbolChunk::kTag));
        ASSERT_NE(mark, nullptr);
    }
}

class GroupedStaves : public DynamicsTempoMidiFixture {
protected:
    GroupedStaves() : DynamicsTempoMidiFixture(2, 1)
    {
        for (int s = 0; s < 2; ++s) {
            CStaff& staff = *Manager().GetStaff(s);
            // The bit is added to the bracketing already there and without a step, so it is part
            // of the starting state and not of the undo history.
            staff.SetBracketingDirect(staff.GetBracketing() | 0x100);
        }
    }
};

TEST_F(GroupedStaves, AMarkOnAGroupedStaffGetsAHiddenCopyInTheNeighbour)
{
    CDynaSymbolChunk* copy = nullptr;
    Step([&] {
        CDynaSymbolChunk* mark = CDynaSymbolChunk::Insert(transaction, Measure(0, 0), 4, 0x1800);
        mark->SetPitch(&transaction, 0x8800000);   // below the middle line: the staff below
        // A volume set by hand shows that the copy takes it from the mark and not from the table
        // for kind 4.
        mark->ChangeVolume(transaction, 33);
        copy = Manager().GetStaff(0)->CopyDynamicToGroup(transaction, *mark);
    });
    ASSERT_NE(copy, nullptr);
    // The indices are system and staff: the copy stands in the same system, one staff down, at the
    // same time and pitch.
    EXPECT_EQ(copy->GetMeasure(), &Measure(0, 1));
    EXPECT_EQ(copy->GetKind(), 4);
    EXPECT_EQ(copy->GetPosition(), 0x1800);
    EXPECT_EQ(copy->GetPitch(), 0x8800000);
    EXPECT_EQ(copy->GetVolume(), 33) << "the twin plays the mark as loud";
    EXPECT_TRUE(copy->IsHidden());
    // A mark above the middle line of the upper staff has no staff above.
    Step([&] {
        CDynaSymbolChunk* high = CDynaSymbolChunk::Insert(transaction, Measure(0, 0), 8, 0x2000);
        // With no neighbour on that side the result is null, which callers have to check before
        // using the copy.
        EXPECT_EQ(Manager().GetStaff(0)->CopyDynamicToGroup(transaction, *high), nullptr);
    });
}

} // namespace
} // namespace jx
