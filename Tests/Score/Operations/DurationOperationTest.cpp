/*
 * Runs the recorded changes of rests and time signatures against a small score and checks what
 * undo and redo make of them. The fixture builds two events, two rests and two meters. The tests
 * then send changes through the transaction, either by item methods or as atoms built by hand.
 * ExpectExactUndoRedo leaves a change applied, so a test that goes on from the earlier score calls
 * Undo once more and looks up the items that may have been made anew.
 */
#include "Support/TimingFixture.h"

#include "Operations/CMultiOperation.h"
#include "Operations/COpDurationChunk.h"
#include "Operations/COpMeasureChunk.h"
#include "Operations/COpTimeSignature.h"

namespace jx {
namespace {

// Two events in the first of three systems, the first with rests in voices
// 0 and 1, and a time signature starting at the second system.
class DurationOperations : public test::TimingFixture {
protected:
    DurationOperations()
    {
        GrowTo(3);
        Meter(0, 3, 4);
        meter = &Meter(1, 6, 8);
        first = &Event(0);
        second = &Event(0x4000);
        // The last two arguments are the dots and the voice slot, so this rest has one dot in
        // voice 0 and the next has none in voice 1.
        rest = &Rest(*first, 4, 1, 0);
        other = &Rest(*first, 5, 0, 1);
    }

    IScorePathModel& Paths() { return score; }

    CVerticalEventChunk* first = nullptr;
    CVerticalEventChunk* second = nullptr;
    CRestChunk* rest = nullptr;
    CRestChunk* other = nullptr;
    CTimeSignatureChunk* meter = nullptr;
};

TEST_F(DurationOperations, EveryAtomUndoesAndRedoesExactly)
{
    // The lambdas capture this and read rest, other and meter when they run, so they see the
    // pointers refreshed after the previous case.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"insert", [this] { CRestChunk::Insert(transaction, *second, 2, 6); }},
        {"delete", [this] { rest->Delete(transaction, nullptr); }},
        {"parameter", [this] { rest->SetDurationCode(transaction, 3); }},
        {"base pitch", [this] { rest->ChangeBasePitch(transaction, 0x88008); }},
        {"voice", [this] { rest->SetVoice(transaction, 1); }},
        {"permanent voice", [this] { other->SetPermanentVoice(transaction, 1); }},
        {"event", [this] { other->ChangeVerticalEvent(transaction, *second); }},
        {"hide rest", [this] { rest->SetHidden(transaction, true); }},
        {"insert meter", [this] { CTimeSignatureChunk::Insert(transaction, System(2), transaction.NextId()); }},
        {"delete meter", [this] { meter->Delete(transaction, nullptr); }},
        {"change meter", [this] { meter->ChangeValues(transaction, 5, 4, false); }},
        {"hide meter", [this] { meter->SetHidden(transaction, true); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        ExpectExactUndoRedo(change);
        ASSERT_TRUE(history.Undo());
        // The pointers of the fixture stay valid once each change is undone.
        rest = dynamic_cast<CRestChunk*>(first->GetVoice(0));
        // Undoing a deletion makes a new object, so the old pointers may dangle. The slots and the
        // system still lead to the right items.
        other = dynamic_cast<CRestChunk*>(first->GetVoice(1));
        meter = System(1).GetTimeSignature();
        ASSERT_TRUE(rest && other && meter);
    }
}

TEST_F(DurationOperations, AtomsWhoseTargetIsGoneChangeNothing)
{
    // A tag without a duration class, and an occupied slot, insert nothing.
    const std::string before = Dump();
    Step([this] {
        EXPECT_FALSE(transaction.Execute(
            std::make_unique<COpStemIns>(Paths(), *first, 0, MakeScoreTag("clef"), 4, transaction.NextId())));
        EXPECT_FALSE(transaction.Execute(
            std::make_unique<COpStemIns>(Paths(), *first, 1, CRestChunk::kTag, 4, transaction.NextId())));
        // The rest named here exists, so the refusal comes from the value 0 for the duration code.
        EXPECT_FALSE(transaction.Execute(
            std::make_unique<COpStemParamChg>(Paths(), *rest, durationParamCode, 0)));
    });
    EXPECT_EQ(Dump(), before);
    // A chunk moved to a full event goes back where it stood.
    for (int voice = 0; voice < kEventVoiceSlots; ++voice)
        Rest(*second, 4, 0, voice);
    // With each voice slot of second taken there is no room for the rest. Both directions of the
    // link are checked below: the slot of the first event and the rest's pointer to its event.
    EXPECT_FALSE(COpDurationChunkChangeVe::Apply(*other, *second, -1));
    EXPECT_EQ(first->GetVoice(1), other);
    EXPECT_EQ(other->GetVerticalEvent(), first);
}

TEST_F(DurationOperations, ABasePitchDragIsOneAtom)
{
    // Three changes of one rest merge into one atom, so a single undo goes back to the default
    // pitch and not to 0x88006.
    Step([this] {
        for (std::int32_t pitch : {0x88005, 0x88006, 0x88007})
            rest->ChangeBasePitch(transaction, pitch);
    });
    ASSERT_EQ(history.GetCurrentStep()->GetCount(), 1);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(rest->GetBasePitch(), kRestDefaultBasePitch);
}

TEST_F(DurationOperations, EventsWithRestsMovedOrDeletedAreTimedAgain)
{
    // The id outlives the event object, which the deletion below destroys.
    const ScoreId firstId = first->GetObjectId();
    Rest(*second, 4);
    // Moving first from 0 to 0x5000 takes it past second at 0x4000. Second becomes the earliest
    // event with time 0, and first now starts at 43008.
    ExpectExactUndoRedo([this] {
        transaction.Execute(std::make_unique<COpMeasureChunkMove>(Paths(), *first, 0x5000));
    });
    EXPECT_EQ(second->GetTime(), 0);
    EXPECT_EQ(first->GetTime(), 43008);
    ASSERT_TRUE(history.Undo());
    ExpectExactUndoRedo([this] { transaction.Execute(std::make_unique<COpMeasureChunkDel>(Paths(), *first)); });
    EXPECT_EQ(second->GetTime(), 0);
    ASSERT_TRUE(history.Undo());
    // The undone deletion made the event and its rests anew under their ids.
    first = dynamic_cast<CVerticalEventChunk*>(Measure().FindChunkById(firstId));
    ASSERT_NE(first, nullptr);
    rest = dynamic_cast<CRestChunk*>(first->GetVoice(0));
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->GetDots(), 1);
    // Deleting the event deletes its rests with it, in one step.
    rest->SetParamRaw(durationParamFermata, 1);
    ExpectExactUndoRedo([this] { first->Delete(transaction, nullptr); });
    EXPECT_EQ(Measure().FindChunkById(firstId), nullptr);
}

} // namespace
} // namespace jx
