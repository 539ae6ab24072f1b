/*
 * Checks pedal lines, single pedal marks and the copies both put on a neighbouring staff, from
 * creation through editing to saving. Each edit runs in a fixture step, so it lands in the undo
 * history, and the result is read from three places: the model, a recording MIDI link and a
 * recording draw context. Tests that count MIDI output first clear the recorded calls, then
 * refresh the pedals of the measures and sort what was sent by item id. A pedal line owns an
 * ordered list of steps, and the role of a step follows from its place in that order. Several
 * tests therefore move a step and look at the role again.
 */
#include "Support/LineKindFixture.h"

#include "Items/CAll8Chunk.h"
#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Items/CLongPedalChunk.h"
#include "Items/COssiaChunk.h"
#include "Items/CPedalChunk.h"
#include "Items/CTrillChunk.h"
#include "Operations/CPasteAssociationsMap.h"

#include <map>

namespace jx {
namespace {

// Adds pedal helpers to the shared line fixture. A step or mark at system k on staff s is placed
// through Measure(k, s), and staff 0 is the default.
class Pedal : public test::LineKindFixture {
protected:
    // Staves 0 and 1 form a group; staff 2 stands alone.
    void GroupFirstTwoStaves()
    {
        // Both staves carry the bit 0x100, and they differ in 0x200 for the first and 0x400 for
        // the second. Grouping must come before the pedals are made in these tests, because the
        // copies are expected right after creation.
        Staff(0).SetBracketingDirect(0x100 | 0x200);
        Staff(1).SetBracketingDirect(0x100 | 0x400);
    }

    // Creates the line in a step of its own, so one Undo takes it back. Both ends lie on the same
    // staff. The pointer is null if creation returned nothing, and it must not be used after the
    // line is removed, since undo is expected to bring the line back by id.
    CLongPedalChunkData* MakePedalLine(std::int32_t kind, std::size_t from, std::int32_t first, std::size_t to,
                                  std::int32_t last, int staff = 0)
    {
        CLongPedalChunkData* line = nullptr;
        Step([&] { line = CreatePedalLine(transaction, kind, Measure(from, staff), first, Measure(to, staff), last); });
        return line;
    }

    // Controller changes recorded per item: "<voice>:<value>" in call order.
    std::map<std::string, std::vector<std::string>> ChangesByItem()
    {
        // Keyed by the object id in text form. The order of calls is kept within an item, but the
        // order between different items is lost.
        std::map<std::string, std::vector<std::string>> items;
        for (const std::string& call : MidiCalls("control ")) {
            // The prefix "control " is eight characters long, so the stream starts at the item id.
            std::istringstream in(call.substr(8));
            std::string item;
            int voice = 0, number = 0, value = 0;
            in >> item >> voice >> number >> value;
            // Controller 64 is the MIDI sustain pedal, and a pedal item should send no other. The
            // number is checked here and then left out of the returned strings.
            EXPECT_EQ(number, 64);
            items[item].push_back(std::to_string(voice) + ":" + std::to_string(value));
        }
        return items;
    }

    // Sends the changes of all three staves again, so a test sees the complete output and not just
    // what its last edit caused.
    void RefreshAll()
    {
        for (int s = 0; s < 3; ++s)
            for (std::size_t k = 0; k < kSystems; ++k)
                Measure(k, s).RefreshPedals();
    }

    // Builds the expected list with the voice as the outer loop. For {"0", "127"} it gives 0:0,
    // 0:127, 1:0, 1:127 and so on to 3:127, eight entries in all, so an item must finish one voice
    // before it starts the next.
    static std::vector<std::string> PerVoice(const std::vector<std::string>& values)
    {
        std::vector<std::string> out;
        for (int voice = 0; voice < 4; ++voice)
            for (const std::string& value : values)
                out.push_back(std::to_string(voice) + ":" + value);
        return out;
    }
};

TEST_F(Pedal, LineOfThreeStepsSendsDownChangeAndUp)
{
    // The steps lie in measures 1, 2 and 3, which is why three pieces are expected below, one for
    // each measure.
    CLongPedalChunkData* line = MakePedalLine(8, 1, 0x1000, 3, 0x2000);
    ASSERT_NE(line, nullptr);
    CLongPedalStepChunk* middle = nullptr;
    Step([&] { middle = InsertPedalStep(transaction, Measure(2), 0x4000, *line); });
    ASSERT_EQ(line->GetSteps().size(), 3u);
    ASSERT_EQ(line->GetSteps()[1], middle);
    // Drops what creating and extending the line has already sent; otherwise those changes would
    // be counted twice.
    midi->calls.clear();
    RefreshAll();
    auto changes = ChangesByItem();
    const auto id = [](const CScoreObject* item) { return std::to_string(item->GetObjectId()); };
    // The down step sends 0 and then 127, the change releases and presses again with 0, 0, 127,
    // and the up step sends a single 0.
    EXPECT_EQ(changes[id(line->GetSteps()[0])], PerVoice({"0", "127"}));
    EXPECT_EQ(changes[id(middle)], PerVoice({"0", "0", "127"}));
    EXPECT_EQ(changes[id(line->GetSteps()[2])], PerVoice({"0"}));
    // Looking up a missing id with [] would add an empty entry, but the three comparisons above
    // would then fail. A size of three therefore shows that no other item sent anything.
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_EQ(line->GetPieces().size(), 3u);

    // The last step moved before the middle one turns into the change.
    CLongPedalStepChunk* last = line->GetSteps()[2];
    // The last step goes to 0x1000 in measure 2, ahead of the middle one at 0x4000, so the two
    // trade places in the order and also trade roles.
    Step([&] {
        last->SetMeasure(&transaction, Measure(2));
        last->SetPosition(&transaction, 0x1000);
    });
    line->UpdateGeometry();
    EXPECT_EQ(last->GetRole(), PedalRole::change);
    EXPECT_EQ(middle->GetRole(), PedalRole::up);
    // Counts are values times four voices: 1 x 4 for the up step and 3 x 4 for the change.
    EXPECT_EQ(middle->GetControlCount(), 4);
    EXPECT_EQ(last->GetControlCount(), 12);
}

TEST_F(Pedal, StepHandlesSetBasePitchHeightAndPosition)
{
    // All steps share measure 1, so a single piece carries the handles of the whole line.
    CLongPedalChunkData* line = MakePedalLine(8, 1, 0x1000, 1, 0x6000);
    CLongPedalStepChunk* change = nullptr;
    Step([&] { change = InsertPedalStep(transaction, Measure(1), 0x3000, *line); });
    CLongChunk& piece = *line->GetPieces().front();
    CChunkBoxPool boxes;
    std::vector<int> laid;
    piece.Layout(boxes, ChunkLayoutArgs{}, laid);
    ASSERT_EQ(laid.size(), 1u);
    // A new line has its base at 0x87ff000 and a height of 2304, which is nine pitch steps of 256.
    // The box field called top holds the smaller number.
    EXPECT_EQ(boxes.GetAt(laid[0]).top, 0x87ff000);
    EXPECT_EQ(boxes.GetAt(laid[0]).bottom, 0x87ff000 + 2304);
    CChunkHandlePool pool;
    std::vector<int> made;
    piece.BuildHandles(pool, made, boxes.GetAt(laid[0]));
    // Two at each end, one in the middle of the change.
    ASSERT_EQ(made.size(), 5u);
    std::vector<std::int32_t> roles;
    for (int index : made)
        roles.push_back(pool.GetAt(index).role);
    // The roles repeat at both ends: 3 is the handle at the base and 5 the one at the full height.
    // The lone 1 belongs to the change and sits halfway up, 1152 above the base.
    EXPECT_EQ(roles, (std::vector<std::int32_t>{3, 5, 1, 3, 5}));
    EXPECT_EQ(pool.GetAt(made[2]).y, 0x87ff000 + 2304 / 2);

    // The handles were built once, before any drag, and are passed on with their old coordinates.
    // Only the new x and y given to the call differ.
    CChunkHandle& top = pool.GetAt(made[4]);
    Step([&] { line->GetSteps().back()->OnHandleMoved(top, top.x, 0x87ff000 + 1024, transaction); });
    // Parameter 0 is the height above the base, so dragging to 0x87ff000 + 1024 stores 1024 and
    // not the absolute pitch.
    EXPECT_EQ(line->GetParam0(), 1024);
    CChunkHandle& base = pool.GetAt(made[0]);
    Step([&] { line->GetSteps().front()->OnHandleMoved(base, base.x, 0x87fe000, transaction); });
    EXPECT_EQ(line->GetBasePitch(), 0x87fe000);
    // Dragged past the last step, the change becomes the pedal-up.
    CChunkHandle& middle = pool.GetAt(made[2]);
    // 0x7000 lies behind the last step at 0x6000, so the order of the two steps flips.
    Step([&] { change->OnHandleMoved(middle, MarkerX(Measure(1), 0x7000), middle.y, transaction); });
    EXPECT_EQ(change->GetRole(), PedalRole::up);
    ASSERT_TRUE(history.Undo());
    // Undo takes back just this one drag. The chunks are rebuilt before the role is read again,
    // because the role depends on the order of the steps.
    line->RebuildChunks();
    EXPECT_EQ(change->GetRole(), PedalRole::change);
}

TEST_F(Pedal, LineWithChangesDrawsANotchAtEveryChangeStep)
{
    // Kind 7 goes into measure 1 and kind 8 into measure 3, which keeps the two lines apart in the
    // same score.
    for (std::int32_t kind : {7, 8}) {
        CLongPedalChunkData* line = MakePedalLine(kind, kind == 7 ? 1 : 3, 0x1000, kind == 7 ? 1 : 3, 0x6000);
        Step([&] { InsertPedalStep(transaction, *line->GetSteps().front()->GetMeasure(), 0x3000, *line); });
        CLongChunk& piece = *line->GetPieces().front();
        CChunkBoxPool boxes;
        std::vector<int> laid;
        piece.Layout(boxes, ChunkLayoutArgs{}, laid);
        ASSERT_EQ(laid.size(), 1u);
        test::CRecordingDrawContext context;
        piece.Draw(context, boxes.GetAt(laid[0]), 0, 0);
        ASSERT_EQ(context.items.size(), 3u);
        // The line itself is the middle item, between the opening and closing entries of the
        // recording. Its last field is the only one compared: 0 for kind 7 and 1 for kind 8.
        const std::string drawn = context.items[1];
        EXPECT_EQ(drawn.substr(drawn.size() - 2), kind == 7 ? " 0" : " 1") << drawn;
    }
}

TEST_F(Pedal, MarkKindGivesWidthToolAndChanges)
{
    struct Case {
        std::uint16_t kind;
        int width, tool, changes;
    };
    // The change counts are again per four voices: kind 1 sends two values for each voice, giving
    // 8, and kind 0 sends one, giving 4.
    for (const Case& c : {Case{1, 3, 16532, 8}, Case{0, 2, 16533, 4}}) {
        CPedalChunk* mark = nullptr;
        // Adding the kind to the position puts the marks at 0x1001 and 0x1000, so they never share
        // a place.
        Step([&] { mark = InsertPedalMark(transaction, Measure(1), 0x1000 + c.kind, c.kind); });
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->GetWidth(), c.width);
        EXPECT_EQ(mark->GetToolId(nullptr), c.tool);
        EXPECT_EQ(mark->GetControlCount(), c.changes);
        // This is 0x87ff000 + 2304, the same height that a pedal line with default values reaches.
        EXPECT_EQ(mark->GetPitch(), 0x87ff900);
    }
}

TEST_F(Pedal, MarkInAGroupHasOneVisitingCopyThatFollowsIt)
{
    GroupFirstTwoStaves();
    CPedalChunk* mark = nullptr;
    Step([&] { mark = InsertPedalMark(transaction, Measure(1), 0x2000, 1); });
    ASSERT_EQ(mark->GetVisitingCopies().size(), 1u);
    const CMeasureChunk* copy = mark->GetVisitingCopies().front();
    EXPECT_EQ(copy->GetMeasure(), &Measure(1, 1));
    EXPECT_EQ(copy->GetPosition(), 0x2000);
    // Staff 2 is outside the group and must get no copy.
    EXPECT_EQ(Measure(1, 2).FindChunkByTag(CVisitingPedalChunk::kTag), nullptr);
    // Its changes are the mark's own, at the mark's time.
    const auto& changes = static_cast<const CVisitingPedalChunk&>(*copy);
    EXPECT_EQ(changes.GetControlCount(), 8);
    EXPECT_EQ(changes.GetControlTime(0), mark->GetControlTime(0));

    Step([&] { mark->SetPosition(&transaction, 0x3000); });
    // The list is read afresh after the move instead of going through the earlier pointer, so the
    // check holds whether the copy was moved or replaced.
    ASSERT_EQ(mark->GetVisitingCopies().size(), 1u);
    EXPECT_EQ(mark->GetVisitingCopies().front()->GetPosition(), 0x3000);

    // On the lone staff the mark has nothing to copy to. The old copy has to vanish from staff 1,
    // and none may appear on staff 0, where the mark came from.
    Step([&] { mark->SetMeasure(&transaction, Measure(1, 2)); });
    EXPECT_TRUE(mark->GetVisitingCopies().empty());
    EXPECT_EQ(Measure(1, 1).FindChunkByTag(CVisitingPedalChunk::kTag), nullptr);
    EXPECT_EQ(Measure(1, 0).FindChunkByTag(CVisitingPedalChunk::kTag), nullptr);
}

TEST_F(Pedal, StepsOfALineInAGroupSendTheirChangesOnTheOtherStaffToo)
{
    GroupFirstTwoStaves();
    CLongPedalChunkData* line = MakePedalLine(7, 1, 0x1000, 2, 0x2000);
    const CLongPedalStepChunk& first = *line->GetSteps().front();
    ASSERT_EQ(first.GetVisitingCopies().size(), 1u);
    const auto& copy = static_cast<const CLongPedalStepVisitingChunk&>(*first.GetVisitingCopies().front());
    EXPECT_EQ(copy.GetStaff(), &Staff(1));
    EXPECT_EQ(copy.GetControlCount(), 8);
    midi->calls.clear();
    // Refreshing the measure on staff 0 alone is enough: the copy on staff 1 sends the down step's
    // changes under its own id.
    Measure(1, 0).RefreshPedals();
    EXPECT_EQ(ChangesByItem()[std::to_string(copy.GetObjectId())], PerVoice({"0", "127"}));
}

TEST_F(Pedal, DeletingALineAndUndoingRestoresItWhole)
{
    CLongPedalChunkData* line = MakePedalLine(8, 1, 0x1000, 3, 0x2000);
    // Taken before the removal, because afterwards the line can only be found by its id.
    const ScoreId id = line->GetObjectId();
    Step([&] {
        InsertPedalStep(transaction, Measure(2), 0x4000, *line);
        line->SetBasePitchEx(transaction, 0x87fe000);
        line->SetParam0Ex(transaction, 1024);
    });
    // The helper leaves the line deleted, as the empty staff below shows, so the following Undo is
    // the one that brings it back.
    ExpectUndoRedoDumps([&] { line->Remove(transaction); }, "Delete pedal");
    EXPECT_TRUE(Staff(0).GetLongChunkData().empty());
    EXPECT_EQ(Measure(1).FindChunkByTag(CLongPedalStepChunk::kTag), nullptr);
    ASSERT_TRUE(history.Undo());
    auto* back = dynamic_cast<CLongPedalChunkData*>(Staff(0).FindLongChunkData(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSubtype(), 8);
    EXPECT_EQ(back->GetBasePitch(), 0x87fe000);
    EXPECT_EQ(back->GetParam0(), 1024);
    ASSERT_EQ(back->GetSteps().size(), 3u);
    // The step inserted between the ends has to return to its place in the order, not just to the
    // line.
    EXPECT_EQ(back->GetSteps()[1]->GetMeasure(), &Measure(2));
    EXPECT_EQ(back->GetPieces().size(), 3u);
}

TEST_F(Pedal, PastedLineKeepsKindBasePitchAndHeight)
{
    CLongPedalChunkData* line = MakePedalLine(8, 1, 0x1000, 2, 0x2000);
    Step([&] {
        line->SetBasePitchEx(transaction, 0x87fe000);
        line->SetParam0Ex(transaction, 1024);
    });
    CPasteAssociationsMap associations;
    // Source measures are matched by id: 1 goes to 3 and 2 goes to 4, both on staff 1. The steps
    // take the mapped measure but keep their positions.
    associations.AddMeasure(Measure(1).GetObjectId(), 0, &Measure(3, 1));
    associations.AddMeasure(Measure(2).GetObjectId(), 0, &Measure(4, 1));
    Step([&] { line->Paste(Staff(1), transaction, associations, nullptr, 0); });
    ASSERT_EQ(Staff(1).GetLongChunkData().size(), 1u);
    auto* pasted = dynamic_cast<CLongPedalChunkData*>(Staff(1).GetLongChunkData().front());
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetSubtype(), 8);
    EXPECT_EQ(pasted->GetBasePitch(), 0x87fe000);
    EXPECT_EQ(pasted->GetParam0(), 1024);
    ASSERT_EQ(pasted->GetSteps().size(), 2u);
    EXPECT_EQ(pasted->GetSteps()[0]->GetMeasure(), &Measure(3, 1));
    EXPECT_EQ(pasted->GetSteps()[1]->GetPosition(), 0x2000);
}

TEST_F(Pedal, AllFourKindsRoundTripThroughAFile)
{
    GroupFirstTwoStaves();
    CLongPedalChunkData* line = MakePedalLine(8, 1, 0x1000, 3, 0x2000);
    Step([&] {
        InsertPedalStep(transaction, Measure(2), 0x4000, *line);
        line->SetParam0Ex(transaction, 1280);
        InsertPedalMark(transaction, Measure(4), 0x3000, 0);
    });
    AddChord(2, 0x4000);
    CAll8ChunkData* ottava = MakeLine<CAll8ChunkData>(CAll8ChunkData::kTag, 0, 1, 0x1000, 2, 0x6000, 6);
    Step([&] { ottava->SetVoiceEx(transaction, -1); });
    MakeLine<CTrillChunkData>(CTrillChunkData::kTag, 0, 2, 0x1000, 3, 0x6000);
    Step([&] { CreateOssia(transaction, Measure(0, 2), 0, Measure(1, 2), 0x8000); });

    const Bytes bytes = Write();
    // The file bytes are treated as text so that the four-letter record tags can be searched for
    // directly.
    const std::string text(bytes.begin(), bytes.end());
    for (const char* tag : {"ped-", "ped^", "pedl", "al8-", "al8[", "tri-", "tri]", "oss-", "oss["})
        EXPECT_NE(text.find(tag), std::string::npos) << tag;
    for (const char* tag : {"ped~", "lpv~", "pdv~", "al8~", "tri~", "oss~"})
        EXPECT_EQ(text.find(tag), std::string::npos) << tag;

    test::LoadedScore loaded(bytes, &table);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    CSystemManager& manager = *loaded.score.GetPart(0)->GetSystemManager();
    // The loaded score gets a pedal refresh in each measure before the dumps are compared, and the
    // first step is then expected to have its copy on the other grouped staff again.
    for (int s = 0; s < 3; ++s)
        for (std::size_t k = 0; k < kSystems; ++k)
            manager.GetStaff(s)->GetMeasure(k)->RefreshPedals();
    EXPECT_EQ(test::DumpScoreModel(loaded.score), test::DumpScoreModel(score));
    // The pedal line was created before the ottava and the trill, so it is expected at the front
    // of the staff's list.
    auto* read = dynamic_cast<CLongPedalChunkData*>(manager.GetStaff(0)->GetLongChunkData().front());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetSteps().size(), 3u);
    EXPECT_EQ(read->GetParam0(), 1280);
    EXPECT_EQ(read->GetSteps().front()->GetVisitingCopies().size(), 1u);
}

} // namespace
} // namespace jx
