/*
 * Exercises arpeggios that stand on the events of several staves and are chained from the top
 * staff down. The fixture builds a part, puts a chord and an arpeggio on an event of each staff
 * and connects them; the cases then draw, edit, paste, delete, save or reload the chain. Edits run
 * inside a Step, which makes them undoable, and ExpectExactUndoRedo checks that an edit can be
 * taken back and repeated without a trace. What the arpeggio rolls is read from the calls recorded
 * by the MIDI link, not from the arpeggio itself.
 */
#include "Support/ScoreEditSetup.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/CArpeggioChunk.h"
#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/COpArpeggio.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"

#include <algorithm>

namespace jx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Note pitches of the own staff: the bottom line is step 0.
constexpr std::int32_t kArpeggioTestStep0 = 0x88000;

class ArpeggioFixture : public ::testing::Test, public test::ScoreEditSetup {
protected:
    // Three staves give a chain a top, a middle and a lowest member; the second system gives paste
    // targets and an arpeggio that may not be connected to the first system.
    ArpeggioFixture() { BuildPart(3, 2); }

    CMeasure& Measure(int staff, std::size_t system = 0) { return *Manager().GetStaff(staff)->GetMeasure(system); }

    // Inside the open step: the event at 0x2000 of the staff's measure with
    // a chord of the steps.
    CVerticalEventChunk* Event(int staff, std::initializer_list<int> steps, std::size_t system = 0)
    {
        CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, Measure(staff, system), 0x2000);
        // The chord goes into voice 0, where NoteIds looks for it again.
        auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, 4));
        for (int step : steps)
            CNoteChunk::Insert(transaction, *chord, kArpeggioTestStep0 + step);
        return event;
    }

    // An arpeggio on each staff's event, covering steps 0 to 8, chained
    // from the first staff down.
    std::vector<CArpeggioChunk*> Chain(int count)
    {
        // All members are made in one step, so a single undo would take back the whole chain.
        // Connect is called on the upper member with the lower one as its argument, which is why
        // the new arpeggio is appended only after the link is made.
        std::vector<CArpeggioChunk*> chain;
        Step([&] {
            for (int staff = 0; staff < count; ++staff) {
                CArpeggioChunk* arpeggio = CArpeggioChunk::Insert(transaction, *Event(staff, {0, 4, 8}), 0);
                arpeggio->ChangePitches(transaction, kArpeggioTestStep0 + 8, kArpeggioTestStep0);
                if (!chain.empty())
                    chain.back()->Connect(transaction, *arpeggio);
                chain.push_back(arpeggio);
            }
        });
        return chain;
    }

    // The notes the arpeggio's MIDI group was last given.
    std::string LastSync(const CArpeggioChunk& arpeggio) const
    {
        // The calls pile up over a test, so the search runs from the newest back. The blank after
        // the id keeps arpeggio 1 from matching a call for arpeggio 12, and since it stays in the
        // returned text, the result begins with a blank just as NoteIds does.
        const std::string head = "arpeggio " + std::to_string(arpeggio.GetObjectId());
        for (auto call = midi->calls.rbegin(); call != midi->calls.rend(); ++call)
            if (call->rfind(head + " ", 0) == 0)
                return call->substr(head.size());
        return "none";
    }

    static std::string NoteIds(const CVerticalEventChunk& event, std::initializer_list<std::size_t> indexes)
    {
        // The indexes count the chord's notes from the lowest step up: for steps 0, 4 and 8, index
        // 1 is step 4. An event without a chord in voice 0 would give a null pointer here.
        const auto* chord = dynamic_cast<const CStemChunk*>(event.GetVoice(0));
        std::string text;
        for (std::size_t i : indexes)
            text += " " + std::to_string(chord->GetNotes()[i]->GetObjectId());
        return text;
    }
};

TEST_F(ArpeggioFixture, AChainIsDrawnOnceByItsLowestMember)
{
    const std::vector<CArpeggioChunk*> chain = Chain(2);
    CChunkBoxPool pool;
    ChunkLayoutArgs args;
    args.staffSpace = 400;
    std::vector<int> boxes;
    for (int k = 0; k < 2; ++k) {
        // Layout appends the index of its new box, so the last entry is the one just made. Each
        // box gets its own strip so that the strips handed to the drawing can be told apart later.
        chain[static_cast<std::size_t>(k)]->Layout(pool, args, boxes);
        pool.GetAt(boxes.back()).SetStrip(test::TestStrip(k));
    }
    CChunkBox& upperBox = pool.GetAt(boxes[0]);
    CChunkBox& lowerBox = pool.GetAt(boxes[1]);
    EXPECT_EQ(upperBox.right, lowerBox.right) << "the members stand the same distance before their chords";
    // Box heights are pitches shifted left by 8 bits. The range ends at step 8 and the box one
    // step further, at 9; max and min keep the check independent of which edge holds the larger
    // value.
    EXPECT_EQ(std::max(upperBox.top, upperBox.bottom), (kArpeggioTestStep0 + 9) << 8) << "one step beyond the range";
    EXPECT_EQ(std::min(lowerBox.top, lowerBox.bottom), (kArpeggioTestStep0 - 1) << 8);

    test::CRecordingDrawContext context;
    chain[0]->Draw(context, upperBox, 0, 0);
    EXPECT_TRUE(context.items.empty()) << "a member with a lower one draws nothing itself";
    chain[1]->Draw(context, lowerBox, 0, 0);
    chain[0]->Draw(context, upperBox, 0, 1);   // handed on to the lowest member
    // The one line spans the whole chain: from a step above the upper member's top to a step below
    // the lower member's bottom, at the lower box's right edge. It is expected twice, once from
    // drawing the lowest member and once from the upper member's call with 1 as last argument.
    const std::string line = "arpeggio " + std::to_string(lowerBox.right) + " " +
        std::to_string((kArpeggioTestStep0 + 9) << 8) + " " + std::to_string((kArpeggioTestStep0 - 1) << 8) + " 0";
    EXPECT_EQ(std::count(context.items.begin(), context.items.end(), line), 2) << context.items.size();
    ASSERT_EQ(context.arpeggioStrips.size(), 2u);
    EXPECT_EQ(context.arpeggioStrips[0], std::make_pair(test::TestStrip(0), test::TestStrip(1)));
}

TEST_F(ArpeggioFixture, ChainMembersRollTheirNotesWithOpenInnerEnds)
{
    std::vector<CArpeggioChunk*> chain = Chain(3);
    CVerticalEventChunk* top = chain[0]->GetEvent();
    CVerticalEventChunk* middle = chain[1]->GetEvent();
    CVerticalEventChunk* bottom = chain[2]->GetEvent();
    // Ranges that leave some notes outside: 4 to 8 on top and bottom, 4 in the middle.
    Step([&] {
        for (CArpeggioChunk* arpeggio : chain)
            arpeggio->ChangePitches(transaction, kArpeggioTestStep0 + (arpeggio == chain[1] ? 4 : 8),
                                    kArpeggioTestStep0 + 4);
    });
    const std::string playback = " / 32";
    // Each chord has steps 0, 4 and 8. The top member's range is 4 to 8, but its lower end is
    // joined to the next member and so sets no limit: step 0 is rolled too.
    EXPECT_EQ(LastSync(*chain[0]), NoteIds(*top, {0, 1, 2}) + playback) << "the topmost rolls up to its top only";
    EXPECT_EQ(LastSync(*chain[1]), NoteIds(*middle, {0, 1, 2}) + playback) << "a middle member has no limit";
    // With nothing below it the range's bottom counts, so step 0 falls out and indexes 1 and 2,
    // steps 4 and 8, remain.
    EXPECT_EQ(LastSync(*chain[2]), NoteIds(*bottom, {1, 2}) + playback) << "the lowest rolls from its bottom up";
    // Alone, an arpeggio keeps to its range.
    Step([&] { chain[1]->Disconnect(transaction, *chain[2]); });
    EXPECT_EQ(LastSync(*chain[2]), NoteIds(*bottom, {1, 2}) + playback);
    // The middle range is step 4 alone. Its lower end is now closed, which drops step 0, while its
    // upper end is still joined to the top member and lets step 8 through.
    EXPECT_EQ(LastSync(*chain[1]), NoteIds(*middle, {1, 2}) + playback) << "its lower end is open no more";
    // The spread reaches every member of the chain.
    Step([&] { chain[0]->SetPlayback(transaction, 64); });
    EXPECT_EQ(chain[1]->GetPlayback(), 64);
    EXPECT_EQ(chain[2]->GetPlayback(), 32) << "no longer in the chain";
}

TEST_F(ArpeggioFixture, DeletingTheMiddleOfThreeDeletesTheChainAndUndoBringsItBack)
{
    std::vector<CArpeggioChunk*> chain = Chain(3);
    Step([&] {
        // Set on the top member only, yet expected on the lowest one after the undo, so the check
        // also covers the spread along the chain.
        chain[0]->SetPlayback(transaction, 96);
        chain[2]->ChangePitches(transaction, kArpeggioTestStep0 + 6, kArpeggioTestStep0 + 2);
    });
    // The events outlive the deletion, so they are kept here and the arpeggios are reached through
    // them afterwards instead of through the pointers in chain.
    std::vector<CVerticalEventChunk*> events;
    for (CArpeggioChunk* arpeggio : chain)
        events.push_back(arpeggio->GetEvent());
    ExpectExactUndoRedo([&] { EXPECT_TRUE(chain[1]->Delete(transaction, nullptr)); });
    for (CVerticalEventChunk* event : events)
        EXPECT_EQ(event->GetArpeggio(), nullptr);
    // ExpectExactUndoRedo leaves the edit in force, as the null checks above show; this undo is
    // the one that brings the chain back.
    ASSERT_TRUE(history.Undo());
    CArpeggioChunk* upper = events[0]->GetArpeggio();
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(upper->GetLower(), nullptr);
    EXPECT_EQ(upper->GetLower()->GetLower(), events[2]->GetArpeggio());
    EXPECT_EQ(events[2]->GetArpeggio()->GetPlayback(), 96);
    EXPECT_EQ(events[2]->GetArpeggio()->GetBottom(), kArpeggioTestStep0 + 2);
}

TEST_F(ArpeggioFixture, PastingTheLowerMemberAloneGivesAnUnconnectedArpeggio)
{
    std::vector<CArpeggioChunk*> chain = Chain(2);
    Step([&] { chain[1]->SetPlayback(transaction, 128); });
    CVerticalEventChunk* target = nullptr;
    CVerticalEventChunk* other = nullptr;
    Step([&] {
        // The target chords hold only step 2, so a top of step 8 in the copy can only have come
        // from the original's range, not from the chord it lands on.
        target = Event(1, {2}, 1);
        other = Event(0, {2}, 1);
    });
    CPasteAssociationsMap associations;
    CArpeggioChunk* alone = nullptr;
    Step([&] { alone = chain[1]->PasteInto(*target, transaction, associations); });
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->GetUpper(), nullptr);
    EXPECT_EQ(alone->GetPlayback(), 128);
    EXPECT_EQ(alone->GetTop(), kArpeggioTestStep0 + 8);
    EXPECT_EQ(associations.Find(chain[1]->GetObjectId()), alone);
    // Both members pasted: the chain is made again.
    Step([&] { EXPECT_TRUE(alone->Delete(transaction, nullptr)); });
    // A new map is needed because the first one still ties the original's id to the copy that was
    // just deleted. Both pastes share this one, and the copies must be linked to each other rather
    // than to the originals.
    CPasteAssociationsMap both;
    Step([&] {
        chain[0]->PasteInto(*other, transaction, both);
        chain[1]->PasteInto(*target, transaction, both);
    });
    ASSERT_NE(other->GetArpeggio(), nullptr);
    EXPECT_EQ(other->GetArpeggio()->GetLower(), target->GetArpeggio());
}

TEST_F(ArpeggioFixture, UndoOfAConnectLeavesTheArpeggioWithoutPartner)
{
    std::vector<CArpeggioChunk*> chain = Chain(2);
    CArpeggioChunk* third = nullptr;
    Step([&] { third = CArpeggioChunk::Insert(transaction, *Event(2, {4}), 0); });
    Step([&] { EXPECT_TRUE(chain[0]->Connect(transaction, *third)); });
    EXPECT_EQ(chain[0]->GetLower(), third);
    EXPECT_EQ(third->GetUpper(), chain[0]);
    EXPECT_EQ(chain[1]->GetUpper(), nullptr) << "the former lower member was let go";
    ASSERT_TRUE(history.Undo());
    // Undo removes the new link only. The former lower member is not put back, so the result is
    // null and not chain[1].
    EXPECT_EQ(chain[0]->GetLower(), nullptr);
    EXPECT_EQ(third->GetUpper(), nullptr);
    // Arpeggios of two systems never chain.
    CArpeggioChunk* later = nullptr;
    Step([&] { later = CArpeggioChunk::Insert(transaction, *Event(1, {4}, 1), 0); });
    Step([&] { EXPECT_FALSE(chain[0]->Connect(transaction, *later)); });
    EXPECT_EQ(chain[0]->GetLower(), nullptr);
}

TEST_F(ArpeggioFixture, EachArpeggioStepUndoesAndRedoesExactly)
{
    CVerticalEventChunk* first = nullptr;
    CVerticalEventChunk* second = nullptr;
    Step([&] {
        first = Event(0, {0, 4});
        second = Event(1, {2});
    });
    ExpectExactUndoRedo([&] { ASSERT_NE(CArpeggioChunk::Insert(transaction, *first, 1), nullptr); });
    Step([&] { CArpeggioChunk::Insert(transaction, *second, 0); });
    // Both arpeggios are looked up through their events at every use, so no pointer is carried
    // over the undo and redo that each check performs.
    const auto upper = [&] { return first->GetArpeggio(); };
    const auto lower = [&] { return second->GetArpeggio(); };
    ExpectExactUndoRedo([&] { upper()->ChangePitches(transaction, kArpeggioTestStep0 + 4, kArpeggioTestStep0); });
    ExpectExactUndoRedo([&] { upper()->SetPlayback(transaction, 64); });
    ExpectExactUndoRedo([&] { upper()->Connect(transaction, *lower()); });
    // Called from the lower member here, while an earlier case calls it from the upper one: either
    // end can undo the link.
    ExpectExactUndoRedo([&] { lower()->Disconnect(transaction, *upper()); });
    ExpectExactUndoRedo([&] { upper()->Delete(transaction, nullptr); });
}

TEST_F(ArpeggioFixture, HandlesDragTheRangeAndEventMovesTakeTheChainAlong)
{
    std::vector<CArpeggioChunk*> chain = Chain(2);
    CChunkHandle handle;
    handle.role = 1;   // the bottom handle, dragged above the top
    Step([&] { chain[1]->OnHandleMoved(handle, 0, (kArpeggioTestStep0 + 10) << 8, transaction); });
    // A range never turns upside down: the bottom was dragged from step 0 to step 10, past the top
    // at step 8, and took the top along, so both are 10.
    EXPECT_EQ(chain[1]->GetBottom(), kArpeggioTestStep0 + 10);
    EXPECT_EQ(chain[1]->GetTop(), kArpeggioTestStep0 + 10);
    CChunkHandlePool handles;
    CChunkBoxPool pool;
    std::vector<int> boxes;
    ChunkLayoutArgs args;
    args.staffSpace = 400;
    chain[0]->Layout(pool, args, boxes);
    std::vector<int> made;
    chain[0]->BuildHandles(handles, made, pool.GetAt(boxes.front()));
    // The upper member's lower end is joined to the next arpeggio, which leaves its top end, role
    // 0, as the only one to drag.
    ASSERT_EQ(made.size(), 1u) << "only the chain's open end has a handle";
    EXPECT_EQ(handles.GetAt(made.front()).role, 0);
    // Moving one member's event moves the other's.
    Step([&] { chain[1]->GetEvent()->SetPosition(&transaction, 0x3000); });
    EXPECT_EQ(chain[0]->GetEvent()->GetPosition(), 0x3000);
    EXPECT_EQ(chain[1]->GetEvent()->GetPosition(), 0x3000);
}

TEST_F(ArpeggioFixture, LinksThatWouldCloseARingAreRefused)
{
    std::vector<CArpeggioChunk*> chain = Chain(2);
    // chain[0] already stands above chain[1]; taking it as the lower member as well would close a
    // ring of two.
    Step([&] { chain[1]->Connect(transaction, *chain[0]); });
    EXPECT_EQ(chain[1]->GetLower(), nullptr);
    EXPECT_EQ(chain[0]->GetUpper(), nullptr);
    // Two damaged records that each name the other as the arpeggio above.
    const auto body = [](CLnfWriter& writer, ScoreId upper) {
        writer.WriteU32(0);
        // The one value that differs between the two records: the id of the arpeggio above.
        writer.WriteU32(upper);
        writer.WriteU32(0);
        writer.WriteU8(0);
        writer.WriteU32(0x88008);
        writer.WriteU32(0x88000);
        writer.WriteU8(32);
    };
    CArpeggioChunk a(501);
    CArpeggioChunk b(502);
    CLnfWriter forA;
    CLnfWriter forB;
    body(forA, 502);
    body(forB, 501);
    CLnfReader readA(forA, nullptr);
    CLnfReader readB(forB, nullptr);
    a.Read(readA);
    b.Read(readB);
    // The first link is accepted and puts b above a. The second would put a above b, so it is
    // dropped, and the walk up from a ends at b instead of going round for ever.
    a.ResolveReference(b);
    b.ResolveReference(a);
    EXPECT_EQ(a.GetUpper(), &b);
    EXPECT_EQ(b.GetLower(), &a);
    EXPECT_EQ(b.GetUpper(), nullptr);
    EXPECT_EQ(a.GetTopmost(), &b);
}

TEST_F(ArpeggioFixture, ArpeggiosRoundTripThroughTheScoreFile)
{
    std::vector<CArpeggioChunk*> chain = Chain(3);
    Step([&] {
        chain[0]->SetPlayback(transaction, 96);
        CArpeggioChunk::Insert(transaction, *Event(0, {3}, 1), CArpeggioChunk::kKindArrowDown);
    });
    CLnfWriter writer;
    score.Write(writer, false);
    const Bytes bytes(writer.GetData(), writer.GetData() + writer.GetLength());
    CScoreDocumentCore document2;
    CScore loaded;
    CString message;
    // The reader is built on a writer, so the saved bytes are first put into a fresh one. The
    // score is loaded into a document of its own and shares nothing with the original.
    CLnfWriter raw;
    raw.WriteRaw(bytes.data(), static_cast<int>(bytes.size()));
    CLnfReader reader(raw, &document2);
    ASSERT_TRUE(loaded.LoadFile(document2, reader, &message)) << static_cast<const char*>(message);
    const std::string dump = test::DumpScoreModel(loaded);
    EXPECT_EQ(dump, test::DumpScoreModel(score));
    // Two equal dumps would also result if the kind were missing from both, so the arrow's kind is
    // looked for by itself.
    EXPECT_NE(dump.find("kind 1"), std::string::npos) << dump;
}

TEST_F(ArpeggioFixture, DeletingTheSelectionOfAnEventTakesItsSelectedArpeggioChain)
{
    std::vector<CArpeggioChunk*> chain = Chain(2);
    CVerticalEventChunk* upper = chain[0]->GetEvent();
    CVerticalEventChunk* lower = chain[1]->GetEvent();
    // Nothing selected: nothing goes.
    Step([&] { EXPECT_EQ(lower->DeleteSelected(transaction), 0); });
    EXPECT_EQ(lower->GetArpeggio(), chain[1]);
    chain[1]->Select();
    // Zero is returned even though the chain is deleted, so the return value does not tell whether
    // an arpeggio went; the event has to be asked.
    ExpectExactUndoRedo([&] { EXPECT_EQ(lower->DeleteSelected(transaction), 0); });
    EXPECT_EQ(lower->GetArpeggio(), nullptr);
    EXPECT_EQ(upper->GetArpeggio(), nullptr) << "the chain goes as a whole";
    EXPECT_NE(lower->GetVoice(0), nullptr) << "the unselected chord stays";
}

TEST_F(ArpeggioFixture, ANoteAddedToTheChordIsRolledByTheArpeggio)
{
    std::vector<CArpeggioChunk*> chain = Chain(1);
    CVerticalEventChunk* event = chain[0]->GetEvent();
    auto* chord = dynamic_cast<CStemChunk*>(event->GetVoice(0));
    ASSERT_NE(chord, nullptr);
    Step([&] { CNoteChunk::Insert(transaction, *chord, kArpeggioTestStep0 + 6); });
    ASSERT_EQ(chord->GetNotes().size(), 4u);
    // Only the chord was edited, yet the MIDI group must have been given the new note. Step 6 lies
    // inside the range of 0 to 8, so all four notes are rolled.
    EXPECT_EQ(LastSync(*chain[0]), NoteIds(*event, {0, 1, 2, 3}) + " / 32");
}

} // namespace
} // namespace jx
