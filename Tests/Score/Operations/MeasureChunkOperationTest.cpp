/*
 * Tests the atoms on items placed in a measure, first with simple symbols and then with vertical
 * events that carry voices and lyrics. The fixture builds the score through recorded steps, and
 * ExpectExactUndoRedo compares dumps of the whole model around a change, its undo and its redo.
 * The helper leaves the change applied, so the table tests undo once more and fetch their items
 * again before the next case. The event fixture adds its event outside the history, so no undo can
 * take it away.
 */
#include "Skeleton/PartInvariants.h"
#include "Support/ScoreDump.h"
#include "Support/ScoreTestObjects.h"

#include "Core/CScoreDocumentCore.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpMeasureChunk.h"
#include "Operations/COpVerticalEvent.h"
#include "Operations/COperationHistory.h"
#include "Operations/CMultiOperation.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystemManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace jx {
namespace {

// One part of one staff and two systems, built through recorded steps, with
// two symbols in the first measure; the document makes items through the
// test classes.
class MeasureChunkOperations : public ::testing::Test {
protected:
    MeasureChunkOperations() : transaction(&document, &history, document.GetIdCounter())
    {
        document.SetNumberedOption(optionFirstMeasureNumber, 1);
        // The tag table and the links between document, score and history have to be in place
        // before the first step, since the steps below make items through them.
        document.SetTagTable(&table);
        score.SetDocument(&document);
        history.SetDocument(&document);
        Step([this] { score.InsertPart(transaction, 0); });
        Step([this] { Manager().CreateSystem(transaction, 1, true); });
        Step([this] {
            // The positions 0x2000 and 0x6000 put first at index 0 and second at index 1, and
            // later tests rely on this order.
            first = CSimpleMeasureChunk::Insert(transaction, Measure(0), test::kTestSymbolTag, 3, 0x2000);
            second = CSimpleMeasureChunk::Insert(transaction, Measure(0), test::kTestSymbolTag, 5, 0x6000);
        });
    }

    // Runs the change as one history entry. A change that records nothing leaves no entry, and the
    // next Undo then reaches the step before it.
    void Step(const std::function<void()>& change)
    {
        transaction.Begin(1);
        change();
        transaction.End();
    }

    CSystemManager& Manager() { return *score.GetPart(0)->GetSystemManager(); }
    CMeasure& Measure(std::size_t system) { return *Manager().GetSystem(system)->GetMeasure(0); }

    // The step changes the dump; undo gives back the dump before it and redo
    // the dump after it, with every id as it was.
    void ExpectExactUndoRedo(const std::function<void()>& change)
    {
        const std::string before = test::DumpScoreModel(score, true);
        Step(change);
        const std::string after = test::DumpScoreModel(score, true);
        // An unchanged dump would make the comparisons below meaningless, and Undo might then take
        // back a step of the fixture. The assertion leaves this helper but not the test that
        // called it.
        ASSERT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(test::DumpScoreModel(score, true), before);
        EXPECT_TRUE(test::CheckPartInvariants(*score.GetPart(0)));
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(test::DumpScoreModel(score, true), after);
        EXPECT_TRUE(test::CheckPartInvariants(*score.GetPart(0)));
    }

    // The declaration order matters: the transaction is built from document and history, and the
    // document holds a pointer to table. Being destroyed in reverse order, they do not outlive
    // what they point to.
    CChunkTagTable table = test::MakeScoreTableWithTestSymbols();
    CScoreDocumentCore document;
    CScore score;
    COperationHistory history;
    CEditTransaction transaction;
    CSimpleMeasureChunk* first = nullptr;
    CSimpleMeasureChunk* second = nullptr;
};

TEST_F(MeasureChunkOperations, SymbolsAreMadeThroughTheTagTableInPositionOrder)
{
    // The symbols are made in the fixture's constructor, where gtest's ASSERT macros cannot be
    // used, so the pointers are checked here.
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetKind(), 3);
    EXPECT_EQ(first->GetWidth(), 4);   // the class's width rule ran
    EXPECT_EQ(first->GetMeasure(), &Measure(0));
    EXPECT_EQ(Measure(0).GetChunk(0), first);

    // A tag without a symbol class makes nothing.
    Step([this] {
        EXPECT_EQ(CSimpleMeasureChunk::Insert(transaction, Measure(0), test::kTestChunkTag, 0, 0), nullptr);
    });
    EXPECT_EQ(Measure(0).GetChunkCount(), 2u);
    // Without a step the symbol is made directly.
    EXPECT_NE(CSimpleMeasureChunk::Insert(transaction, Measure(1), test::kTestSymbolTag, 1, 0x100), nullptr);
    EXPECT_EQ(Measure(1).GetChunkCount(), 1u);
}

TEST_F(MeasureChunkOperations, EveryAtomUndoesAndRedoesExactly)
{
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"insert", [this] { CSimpleMeasureChunk::Insert(transaction, Measure(1), test::kTestSymbolTag, 2, 0x10); }},
        {"move", [this] { first->SetPosition(&transaction, 0x7000); }},
        {"hide", [this] { first->SetHidden(transaction, true); }},
        {"pitch", [this] { first->SetPitch(&transaction, 0x20801000); }},
        {"name", [this] { first->SetUncommonName(transaction, "rit."); }},
        {"change measure", [this] { first->MoveTo(&transaction, Measure(1), 0x10); }},
        {"drag past the end", [this] {
             // Dragging the handle to 300 beyond the width of the first system carries the symbol
             // into the measure of the next one. The pitch changes with the same drag.
             CChunkHandle handle;
             handle.role = CMeasureChunk::kHandleRolePitch;
             first->OnHandleMoved(handle, CSystem::kDefaultWidth + 300, 0x08801000, transaction);
             EXPECT_EQ(first->GetMeasure(), &Measure(1));
         }},
        {"paste", [this] {
             // The map starts empty, as this paste has no earlier copies to relate to.
             CPasteAssociationsMap associations;
             first->PasteInto(Measure(1), transaction, associations, nullptr, 0x100);
         }},
        {"delete", [this] { second->Delete(transaction, nullptr); }},
        {"delete as a placed item", [this] {
             second->SetHidden(transaction, true);
             // The qualified name skips virtual dispatch and runs the base class's deletion
             // directly. The symbol is hidden first in the same step, so the undo has two changes
             // to take back.
             EXPECT_TRUE(second->CMeasureSimplePosChunk::Delete(transaction, nullptr));
         }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        ExpectExactUndoRedo(change);
        ASSERT_TRUE(history.Undo());
        // The casts rely on the undo having put both symbols back at their old places in the list.
        first = static_cast<CSimpleMeasureChunk*>(Measure(0).GetChunk(0));
        second = static_cast<CSimpleMeasureChunk*>(Measure(0).GetChunk(1));
    }
}

TEST_F(MeasureChunkOperations, DeletingAHiddenSymbolGivesItBackHiddenWithItsPitch)
{
    Step([this] {
        // Pitch and hiding get a step of their own, so the undo of the deletion must restore them
        // by itself.
        second->SetPitch(&transaction, 0x01801080);
        second->SetHidden(transaction, true);
    });
    const std::string before = test::DumpScoreModel(score, true);
    Step([this] { EXPECT_TRUE(second->Delete(transaction, nullptr)); });
    EXPECT_EQ(Measure(0).GetChunkCount(), 1u);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(test::DumpScoreModel(score, true), before);
    // The symbol is fetched from the measure because the deleted object is gone and the undo has
    // made another.
    const auto* back = dynamic_cast<const CSimpleMeasureChunk*>(Measure(0).GetChunk(1));
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->IsHidden());
    EXPECT_EQ(back->GetPitch(), 0x01801080);
}

TEST_F(MeasureChunkOperations, ManySmallMovesOfOneDragAreOneAtom)
{
    const std::string before = test::DumpScoreModel(score, true);
    Step([this] {
        // The loop makes 80 moves, from 0x2100 to 0x7000 in steps of 0x100. They merge into one
        // atom that leads from 0x2000 to 0x7000, so one undo takes back the whole drag.
        for (std::int32_t x = 0x2100; x <= 0x7000; x += 0x100)
            first->SetPosition(&transaction, x);
    });
    ASSERT_NE(history.GetCurrentStep(), nullptr);
    EXPECT_EQ(history.GetCurrentStep()->GetCount(), 1);
    // Past the other symbol: the list follows.
    EXPECT_EQ(Measure(0).GetChunk(1), first);
    const std::string after = test::DumpScoreModel(score, true);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(test::DumpScoreModel(score, true), before);
    EXPECT_EQ(Measure(0).GetChunk(0), first);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(test::DumpScoreModel(score, true), after);
}

// An event with the syllables A and B in lines 0 and 1 and two voices,
// put into the first measure without a step.
class VerticalEventOperations : public MeasureChunkOperations {
protected:
    // The position 0x4000 lies between the two symbols, so the event gets index 1 in the measure.
    // Its voices stand in slots 0 and 2, leaving a gap that a reordering or an undo has to keep.
    VerticalEventOperations()
    {
        auto made = std::make_unique<CVerticalEventChunk>(document.NextObjectId());
        made->SetPositionRaw(0x4000);
        made->SetLyric(CLyricLine("A", ' ', 0), 0);
        made->SetLyric(CLyricLine("B", '-', 1), 1);
        for (int slot : {0, 2})
            made->RegisterVoice(std::make_unique<test::CTestChunk>(document.NextObjectId()), slot);
        // The measure takes over ownership; event is a plain pointer that dangles once the event
        // is deleted.
        event = static_cast<CVerticalEventChunk*>(&Measure(0).InsertChunk(std::move(made)));
    }

    // Gives each line as its text and verse number, such as "A/0", so that one comparison shows
    // both the order and the numbering.
    std::vector<std::string> Lyrics() const
    {
        std::vector<std::string> lines;
        for (std::size_t k = 0; k < event->GetLyricLineCount(); ++k) {
            const CLyricLine line = event->GetLyric(k);
            lines.push_back(std::string(static_cast<const char*>(line.m_strText)) + "/" + std::to_string(line.m_nVerse));
        }
        return lines;
    }

    IScorePathModel& Paths() { return score; }

    CVerticalEventChunk* event = nullptr;
};

TEST_F(VerticalEventOperations, InsertingAndDeletingALyricLineShiftsTheVerses)
{
    const std::string before = test::DumpScoreModel(score, true);
    Step([this] { event->InsertLyricLine(transaction, 0); });
    // The new line at index 0 is empty and pushes A and B down by one, and their verse numbers go
    // up with them.
    EXPECT_EQ(Lyrics(), (std::vector<std::string>{"/0", "A/1", "B/2"}));
    EXPECT_TRUE(event->GetLyric(0).m_bEmpty);
    Step([this] { event->DeleteLyricLine(transaction, 0); });
    EXPECT_EQ(Lyrics(), (std::vector<std::string>{"A/0", "B/1"}));
    EXPECT_EQ(test::DumpScoreModel(score, true), before);
    Step([this] { event->DeleteLyricLine(transaction, 5); });   // past the end: nothing
    EXPECT_EQ(test::DumpScoreModel(score, true), before);

    // The step that changed nothing left no trace in the history.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Lyrics(), (std::vector<std::string>{"/0", "A/1", "B/2"}));
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(test::DumpScoreModel(score, true), before);
}

TEST_F(VerticalEventOperations, EventAtomsUndoAndRedoExactly)
{
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"lyric", [this] { event->SetLyricStep(transaction, 3, CLyricLine("C", '_', 3)); }},
        {"delete lyric", [this] { event->DeleteLyricLine(transaction, 1); }},
        {"grace", [this] { transaction.Execute(std::make_unique<COpVeGrace>(Paths(), *event, graceAcciaccatura)); }},
        {"reorder", [this] {
             // The array exchanges slots 0 and 1 with slots 2 and 3, so the voices in 0 and 2
             // trade places. Applied twice it gives the old order.
             transaction.Execute(std::make_unique<COpVeReorderVoices>(Paths(), *event, std::array<int, 4>{2, 3, 0, 1}));
         }},
        {"delete event", [this] {
             // The grace kind is set in the same step as the deletion, so the undo must first
             // remake the event and then take the grace kind back.
             event->SetGrace(transaction, graceAppoggiatura);
             EXPECT_TRUE(event->Delete(transaction, nullptr));
             EXPECT_EQ(Measure(0).CountEvents(), 0);
         }},
        {"paste event", [this] {
             CPasteAssociationsMap associations;
             // The offset is added to the event's own position: 0x4000 + 0x9000 is 0xD000. That is
             // past the 0x8000 of one measure, so the copy lands in the next one at 0x5000.
             event->PasteInto(Measure(0), transaction, associations, nullptr, 0x9000);
             // The map leads from the id of the source event to its copy, which has an id of its
             // own.
             auto* pasted = dynamic_cast<CVerticalEventChunk*>(associations.Find(event->GetObjectId()));
             ASSERT_NE(pasted, nullptr);
             EXPECT_EQ(pasted->GetMeasure(), &Measure(1));
             EXPECT_EQ(pasted->GetPosition(), 0x4000 + 0x9000 - 0x8000);
             EXPECT_EQ(pasted->GetLyricLineCount(), 2u);
         }},
        {"drag", [this] {
             CChunkHandle handle;
             handle.role = CMeasureChunk::kHandleRolePosition;
             // The drag arrives as seven separate handle moves within one step.
             for (std::int32_t x = 5400; x <= 6000; x += 100)
                 event->OnHandleMoved(handle, x, 0, transaction);
         }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        ExpectExactUndoRedo(change);
        ASSERT_TRUE(history.Undo());
        // The search by tag finds the event wherever it stands among the symbols. The first
        // measure has just this one event, as the pasted copy went to the second measure and was
        // undone.
        event = static_cast<CVerticalEventChunk*>(Measure(0).FindChunkByTag(CVerticalEventChunk::kTag));
    }
}

TEST_F(VerticalEventOperations, EventsInsertedAndDeletedComeBackWithTheirVoicesAndLyrics)
{
    // The helper ends with the redo, so the event looked up next is the one that the redo made.
    ExpectExactUndoRedo([this] { EXPECT_NE(CVerticalEventChunk::Insert(transaction, Measure(1), 0x2000), nullptr); });
    auto* inserted = dynamic_cast<CVerticalEventChunk*>(Measure(1).GetChunk(0));
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(inserted->GetPosition(), 0x2000);
    ASSERT_TRUE(history.Undo());

    // The plain item deletion; the event's own comes with its layout.
    event->SetHiddenFlag(true);
    ExpectExactUndoRedo([this] { EXPECT_TRUE(event->CMeasureChunk::Delete(transaction, nullptr)); });
    EXPECT_EQ(Measure(0).CountEvents(), 0);
    ASSERT_TRUE(history.Undo());
    // The event must return to index 1, between the two symbols.
    auto* back = dynamic_cast<CVerticalEventChunk*>(Measure(0).GetChunk(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->CountVoices(), 2);
    event = back;   // the deleted event came back as a new object
    EXPECT_EQ(Lyrics(), (std::vector<std::string>{"A/0", "B/1"}));
    EXPECT_TRUE(back->IsHidden());
}

TEST_F(VerticalEventOperations, AnEventWithLyricsDraggedInSmallMovesUndoesToTheEarlierDump)
{
    const std::string before = test::DumpScoreModel(score, true);
    Step([this] {
        // These are 192 moves of 0x40 each, from 0x4040 to 0x7000, and they merge into a single
        // atom. On the way the event passes the symbol at 0x6000, which makes it the last of three
        // items.
        for (std::int32_t x = 0x4040; x <= 0x7000; x += 0x40)
            event->SetPosition(&transaction, x);
    });
    EXPECT_EQ(history.GetCurrentStep()->GetCount(), 1);
    EXPECT_EQ(event->GetPosition(), 0x7000);
    EXPECT_EQ(Measure(0).GetChunk(2), event);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(test::DumpScoreModel(score, true), before);
    EXPECT_EQ(event->GetLyricLineCount(), 2u);
}

TEST_F(VerticalEventOperations, AnEventInsertedWithTwoLinesAndDraggedUndoesStepByStep)
{
    const std::string empty = test::DumpScoreModel(score, true);
    CVerticalEventChunk* made = nullptr;
    Step([&] {
        made = CVerticalEventChunk::Insert(transaction, Measure(1), 0x1000);
        // A failed assertion leaves just this lambda, which keeps the lines below from using a
        // null pointer.
        ASSERT_NE(made, nullptr);
        made->SetLyricStep(transaction, 0, CLyricLine("Al", '-', 0));
        made->SetLyricStep(transaction, 1, CLyricLine("Lu", ' ', 1));
    });
    const std::string inserted = test::DumpScoreModel(score, true);
    Step([&] {
        // The drag makes 512 moves of 0x10 in a step of its own. The first undo must therefore
        // return to the inserted event with both lines, and the second must remove the event.
        for (std::int32_t x = 0x1010; x <= 0x3000; x += 0x10)
            made->SetPosition(&transaction, x);
    });
    ASSERT_NE(history.GetCurrentStep(), nullptr);
    EXPECT_EQ(history.GetCurrentStep()->GetCount(), 1);
    EXPECT_EQ(made->GetPosition(), 0x3000);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(test::DumpScoreModel(score, true), inserted);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(test::DumpScoreModel(score, true), empty);
    EXPECT_EQ(Measure(1).CountEvents(), 0);
}

} // namespace
} // namespace jx
