/*
 * Checks the atoms that create, delete, link and change spans, the items that belong to a staff
 * and are tied to measures by begin and end markers. The fixture makes one span with markers on
 * staff 0, one without markers on staff 1, and two events to link as members. Tests run atoms
 * through Run inside a step, or call the span's own methods, which record several atoms. Removing
 * a span and undoing it gives a new object, so tests find it again through the staff's list or by
 * its id.
 */
#include "Support/SpanFixture.h"

#include "Items/CLongChunk.h"
#include "Items/CVerticalEventChunk.h"

namespace jx {
namespace {

using test::CTestSpanData;

// The main span runs from position 0x1000 in system 1 to 0x6000 in system 3, and so covers three
// systems.
class LongChunkOperations : public test::SpanFixture {
protected:
    LongChunkOperations()
    {
        span = MakeSpan(0, 1, 0x1000, 3, 0x6000);
        Step([this] {
            // The create atom alone makes a span without markers. The delete case needs one like
            // this, as it runs the bare deletion atom.
            transaction.Execute(
                std::make_unique<COpLongChunkCreate>(score, Staff(1), test::kTestSpanTag, transaction.NextId(), 2));
            first = CVerticalEventChunk::Insert(transaction, Measure(1), 0x2000);
            second = CVerticalEventChunk::Insert(transaction, Measure(2), 0x3000);
        });
    }

    // Builds an atom with the score as the root for its path lookup, forwards the remaining
    // arguments and returns the result of Execute. It needs an open step, so call it inside Step
    // or ExpectExactUndoRedo.
    template <class Op, class... Args>
    bool Run(Args&&... args)
    {
        return transaction.Execute(std::make_unique<Op>(score, std::forward<Args>(args)...));
    }

    CTestSpanData* span = nullptr;
    CVerticalEventChunk* first = nullptr;
    CVerticalEventChunk* second = nullptr;
};

TEST_F(LongChunkOperations, EveryOperationUndoesAndRedoesToIdenticalDumps)
{
    ASSERT_NE(span, nullptr);
    ASSERT_NE(first, nullptr);
    const struct {
        const char* name;
        // The changes read span and the events when they run, so each case works on the span
        // looked up after the one before.
        std::function<void()> change;
    } cases[] = {
        {"create", [&] { EXPECT_TRUE(Run<COpLongChunkCreate>(Staff(1), test::kTestSpanTag, transaction.NextId(), 4)); }},
        // Markers and links go first; a span without them is deleted last.
        {"delete data", [&] { EXPECT_TRUE(Run<COpLongChunkDel>(*Staff(1).GetLongChunkData().front())); }},
        {"associate", [&] { EXPECT_TRUE(Run<COpLongChunkAssociate>(*span, *first)); }},
        {"deassociate",
         [&] {
             // Linking and unlinking a single event would cancel out. With a second member the
             // step leaves a real difference: second is linked and first is not.
             EXPECT_TRUE(Run<COpLongChunkAssociate>(*span, *first));
             EXPECT_TRUE(Run<COpLongChunkAssociate>(*span, *second));
             EXPECT_TRUE(Run<COpLongChunkDeassociate>(*span, *first));
         }},
        {"marker create",
         [&] {
             // Execute returns a bool and not the new span, so the id is taken first and used to
             // find the span for its marker.
             const ScoreId id = transaction.NextId();
             EXPECT_TRUE(Run<COpLongChunkCreate>(Staff(0), test::kTestSpanTag, id, 0));
             EXPECT_TRUE(Run<COpLongChunkEndCreate>(*Staff(0).FindLongChunkData(id), Measure(4), test::kTestSpanBeginTag,
                                                    transaction.NextId(), 0x100));
         }},
        {"marker delete", [&] { EXPECT_TRUE(Run<COpLongChunkEndDel>(*span->GetEndMarker())); }},
        {"change staff", [&] { EXPECT_TRUE(Run<COpLongChunkChangeStaff>(*span, Staff(1))); }},
        {"property", [&] { EXPECT_TRUE(Run<COpLongChunkProperty>(*span, 0, 9)); }},
        {"base pitch", [&] { EXPECT_TRUE(Run<COpLongChunkBasePitchEx>(*span, 0x8006)); }},
        {"own name", [&] { EXPECT_TRUE(Run<COpLongChunkUncommonName>(*span, CString("cresc."))); }},
        {"voice", [&] { EXPECT_TRUE(Run<COpLongChunkVoice>(*span, 1)); }},
        {"hide", [&] { EXPECT_TRUE(Run<COpHideLongChunk>(*span, true)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectExactUndoRedo(c.change);
        ASSERT_TRUE(history.Undo());
        // The main span stands first in the list of staff 0, so the front finds it again after the
        // undo, even if it was made anew.
        span = dynamic_cast<CTestSpanData*>(Staff(0).GetLongChunkData().front());
        ASSERT_NE(span, nullptr);
    }
}

TEST_F(LongChunkOperations, UndoOfARemovalPutsTheSpanBackInItsPlaceInTheStaffsList)
{
    Step([this] {
        transaction.Execute(
            std::make_unique<COpLongChunkCreate>(score, Staff(1), test::kTestSpanTag, transaction.NextId(), 5));
    });
    ASSERT_EQ(Staff(1).GetLongChunkData().size(), 2u);
    // Of two spans the front one is deleted, so an undo that merely appended it would change the
    // order and show in the dump.
    ExpectExactUndoRedo([&] { EXPECT_TRUE(Run<COpLongChunkDel>(*Staff(1).GetLongChunkData().front())); });
}

TEST_F(LongChunkOperations, UndoOfARemovalPutsItsMarkersBackBeforeTheItemsThatFollowedThemAtTheirMoment)
{
    ASSERT_NE(span, nullptr);
    // An event at each marker's moment, after the marker in its measure.
    Step([this] {
        // The events share the position of the markers but were inserted later. Position alone
        // therefore cannot tell the undo where a marker belongs; it has to go back in front of the
        // event.
        CVerticalEventChunk::Insert(transaction, Measure(1), 0x1000);
        CVerticalEventChunk::Insert(transaction, Measure(3), 0x6000);
    });
    ExpectExactUndoRedo([&] { EXPECT_TRUE(span->Remove(transaction)); });
}

TEST_F(LongChunkOperations, UndoOfARemovalMakesTheSpanUnderItsIdBeforeItsMarkersAndProperties)
{
    ASSERT_NE(span, nullptr);
    Step([&] {
        // The span gets a value other than the default for several properties and a member, so
        // that the undo of its removal has something to restore.
        span->SetSubtypeRaw(0);
        span->Hide(transaction, true);
        span->SetVoiceEx(transaction, 3);
        span->SetBasePitchEx(transaction, 0x8002);
        span->SetParamEx(transaction, 0, 5);
        span->SetUncommonNameEx(transaction, "rit.");
        span->AddMember(&transaction, *first);
    });
    // This second span lies on staff 1 within one system and has subtype 7.
    CTestSpanData* tuplet = MakeSpan(1, 0, 0x1000, 0, 0x2000, 7);
    ASSERT_NE(tuplet, nullptr);
    const ScoreId id = tuplet->GetObjectId();
    ExpectExactUndoRedo([&] {
        EXPECT_TRUE(span->Remove(transaction));
        EXPECT_TRUE(tuplet->Remove(transaction));
    });
    ASSERT_TRUE(history.Undo());
    // Staff 1 already holds the span from the fixture, so this one is looked up by id and not by
    // its place in the list.
    auto* back = dynamic_cast<CTestSpanData*>(Staff(1).FindLongChunkData(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSubtype(), 7);
    span = dynamic_cast<CTestSpanData*>(Staff(0).GetLongChunkData().front());
    ASSERT_NE(span, nullptr);
    EXPECT_TRUE(span->IsHidden());
    EXPECT_EQ(span->voice, 3);
    // The event itself was not removed, so the new span must link to the very same object.
    EXPECT_EQ(span->members, std::vector<CChunk*>{first});
    EXPECT_EQ(span->GetPieces().size(), 3u);
}

TEST_F(LongChunkOperations, AMarkerFindsItsSpanOnAnotherStaffOfThePart)
{
    ASSERT_NE(span, nullptr);
    Step([&] {
        // The span already has an end marker in system 3. The new one lies in slot 1 of system 4,
        // the other staff, and takes over as end marker.
        EXPECT_TRUE(Run<COpLongChunkEndCreate>(*span, Measure(4, 1), test::kTestSpanEndTag, transaction.NextId(), 0x10));
    });
    ASSERT_NE(span->GetEndMarker(), nullptr);
    EXPECT_EQ(span->GetEndMarker()->GetMeasure(), &Measure(4, 1));
    // The span's staff keeps it; its clean-up then moves or removes it.
    EXPECT_EQ(span->GetOwner(), &Staff(0));
}

TEST_F(LongChunkOperations, MissingTargetsFailAndAnUnknownKindMakesNothing)
{
    ASSERT_NE(span, nullptr);
    Step([&] {
        EXPECT_FALSE(Run<COpLongChunkCreate>(Staff(0), MakeScoreTag("zzz-"), transaction.NextId(), 0));
        // A vertical event is no span data.
        EXPECT_FALSE(Run<COpLongChunkCreate>(Staff(0), CVerticalEventChunk::kTag, transaction.NextId(), 0));
        // The id is taken.
        EXPECT_FALSE(Run<COpLongChunkCreate>(Staff(1), test::kTestSpanTag, span->GetObjectId(), 0));
    });
    EXPECT_EQ(Staff(0).GetLongChunkData().size(), 1u);
    // These atoms are built while the span exists and are run after its removal.
    auto property = std::make_unique<COpLongChunkProperty>(score, *span, 0, 4);
    auto stale = property->CreateAtomInverse();
    auto gone = std::make_unique<COpLongChunkDel>(score, *span);
    // The inverse of the inverse is the deletion again. Running it when the span has already gone
    // counts as success, whereas the property change below fails for lack of a target.
    auto goneAgain = gone->CreateAtomInverse()->CreateAtomInverse();
    Step([&] { EXPECT_TRUE(span->Remove(transaction)); });
    EXPECT_FALSE(stale->Do());
    EXPECT_TRUE(goneAgain->Do());
}

TEST_F(LongChunkOperations, DragsOfOneValueMergeIntoOneStep)
{
    ASSERT_NE(span, nullptr);
    Step([&] {
        for (int pitch = 1; pitch <= 20; ++pitch)
            span->SetBasePitchEx(transaction, 0x8000 + pitch);
        span->SetParamEx(transaction, 0, 1);
        span->SetParamEx(transaction, 0, 2);
    });
    // The last of the 20 pitches is 0x8000 + 20, that is 0x8014. One undo brings both the pitch
    // and the parameter back to 0.
    EXPECT_EQ(span->basePitch, 0x8014);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(span->basePitch, 0);
    EXPECT_EQ(span->param0, 0);
}

} // namespace
} // namespace jx
