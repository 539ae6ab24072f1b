/*
 * Exercises the transaction and the step history on a small test model, with atoms that set a
 * chunk's value or insert and remove a chunk. Begin opens a step, Execute applies an atom and
 * records it, and the End that matches the outermost Begin hands the step to the history. Cancel
 * takes the open step back instead. The history then undoes and redoes whole steps and tells the
 * document about edits. The tests cover nesting, merging of atoms, path lookup, targets that have
 * gone, and a transaction without a history.
 */
#include "Core/CScoreDocumentCore.h"
#include "Operations/CEditTransaction.h"
#include "Operations/CMultiOperation.h"
#include "Operations/COperationHistory.h"
#include "Support/TestScoreModel.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

using test::COpTestChunkInsert;
using test::COpTestChunkValue;
using test::CTestScoreModel;

constexpr UINT kTransactionTestInsertNote = 44009;      // "Insert note"
constexpr UINT kTransactionTestShowHide = 44000; // "Show / hide measure"

// A document with a small score, its history and its transaction.
class EditTransaction : public ::testing::Test {
protected:
    EditTransaction() : score(document, 2, 2, 2), transaction(&document, &history, document.GetIdCounter())
    {
        document.SetScorePathModel(&score);
        history.SetDocument(&document);
    }

    // Builds the atom without applying it. The caller moves it into Execute, or alters it first to
    // set up a special case.
    std::unique_ptr<COpTestChunkValue> SetValue(int system, int staff, int chunk, std::uint16_t value)
    {
        return std::make_unique<COpTestChunkValue>(score, score.Chunk(system, staff, chunk), value);
    }

    // The declaration order matters: score is built from document, and transaction from document
    // and history. Members are destroyed in reverse, so the transaction goes before what it points
    // to.
    CScoreDocumentCore document;
    CTestScoreModel score;
    COperationHistory history;
    CEditTransaction transaction;
};

TEST_F(EditTransaction, NestedBeginsMakeOneStepNamedByTheOuterBegin)
{
    transaction.Begin(kTransactionTestInsertNote);
    transaction.Begin(kTransactionTestShowHide);
    // The two value atoms have different targets, so they do not merge, and with the insertion the
    // step counts three atoms.
    EXPECT_TRUE(transaction.Execute(SetValue(0, 0, 0, 1)));
    EXPECT_TRUE(transaction.Execute(SetValue(0, 1, 0, 2)));
    // The last argument chooses the direction: true inserts the chunk under the given id, false
    // removes it.
    EXPECT_TRUE(transaction.Execute(std::make_unique<COpTestChunkInsert>(score, score.Measure(1, 0),
                                                                         transaction.NextId(), 3, true)));
    transaction.End();
    EXPECT_EQ(history.GetUndoCount(), 0) << "the inner End closes nothing";
    EXPECT_FALSE(document.IsModified());
    transaction.End();

    ASSERT_EQ(history.GetUndoCount(), 1);
    EXPECT_EQ(history.GetCurrentStep()->GetCount(), 3);
    EXPECT_EQ(history.GetStepNames(kIdEditUndo), std::vector<CString>{"Insert note"});
    EXPECT_TRUE(document.IsModified());
    // The counter goes up by one for the step, not by one for each of its three atoms.
    EXPECT_EQ(document.GetAutosaveEdits(), 1);
}

TEST_F(EditTransaction, EmptyStepLeavesNoTrace)
{
    transaction.Begin(kTransactionTestInsertNote);
    transaction.End();
    EXPECT_EQ(history.GetUndoCount(), 0);
    EXPECT_FALSE(document.IsModified());

    transaction.Begin(kTransactionTestInsertNote);
    // The atom is built while its chunk is still there. Then the measure is emptied and the atom
    // drops its target, so Execute has nothing to apply it to and returns false.
    auto lost = SetValue(1, 0, 0, 9);
    score.Measure(1, 0).chunks.clear();
    lost->ForgetTarget();
    EXPECT_FALSE(transaction.Execute(std::move(lost))) << "a target that has gone changes nothing";
    transaction.End();
    EXPECT_EQ(history.GetUndoCount(), 0) << "a step whose atoms all failed leaves no entry";
    EXPECT_FALSE(document.IsModified());
    EXPECT_EQ(document.GetAutosaveEdits(), 0);
}

TEST_F(EditTransaction, UndoRedoAndCancelAtDepthTwoRestoreTheModel)
{
    const std::string before = score.Dump();
    transaction.Begin(kTransactionTestInsertNote);
    transaction.Begin(kTransactionTestInsertNote);
    transaction.Execute(SetValue(0, 0, 1, 11));
    // The reference is used again after undo and redo. That works because no atom here removes
    // this chunk; they change just the value of its child.
    auto& chunk = score.Chunk(1, 1, 0);
    transaction.Execute(std::make_unique<COpTestChunkValue>(score, chunk, *chunk.children[0], 22));
    // The id is taken before the atom is built so that the test can look for it again after the
    // redo.
    const ScoreId inserted = transaction.NextId();
    transaction.Execute(std::make_unique<COpTestChunkInsert>(score, score.Measure(0, 1), inserted, 33, true));
    transaction.End();
    transaction.End();
    const std::string after = score.Dump();
    ASSERT_NE(before, after);
    EXPECT_EQ(chunk.children[0]->value, 22);

    EXPECT_TRUE(history.Undo());
    EXPECT_EQ(score.Dump(), before);
    EXPECT_TRUE(history.Redo());
    EXPECT_EQ(score.Dump(), after);
    EXPECT_EQ(score.Measure(0, 1).chunks.back()->GetObjectId(), inserted) << "re-created under its old id";

    // One Cancel closes both levels of nesting and takes back the three atoms, among them a
    // removal whose chunk has to return. The step recorded earlier stays in the history.
    transaction.Begin(kTransactionTestShowHide);
    transaction.Begin(kTransactionTestShowHide);
    transaction.Execute(SetValue(1, 0, 0, 44));
    transaction.Execute(std::make_unique<COpTestChunkInsert>(score, score.Measure(0, 1), inserted, 33, false));
    transaction.Execute(std::make_unique<COpTestChunkValue>(score, chunk, *chunk.children[0], 55));
    transaction.Cancel();
    EXPECT_EQ(transaction.GetNesting(), 0);
    EXPECT_FALSE(transaction.IsStepOpen());
    EXPECT_EQ(score.Dump(), after);
    EXPECT_EQ(history.GetUndoCount(), 1);
}

TEST_F(EditTransaction, RepeatedMovesOfOneTargetMergeAcrossOtherAtoms)
{
    transaction.Begin(kTransactionTestInsertNote);
    // The first chunk gets 50 changes, with a change of another chunk after each tenth. The atoms
    // in between do not stop the merging, so the first chunk ends with one atom from 0 to 50 and
    // the second chunk likewise.
    for (std::uint16_t i = 1; i <= 50; ++i) {
        transaction.Execute(SetValue(0, 0, 0, i));
        if (i % 10 == 0)
            transaction.Execute(SetValue(1, 1, 1, i));
    }
    transaction.Execute(SetValue(0, 0, 1, 7));
    transaction.Execute(SetValue(0, 0, 1, 3));   // starts at 7, where the last one ended
    transaction.End();

    const CMultiOperation& step = *history.GetCurrentStep();
    // One atom remains for each of the three targets, in the order in which the targets were first
    // changed. The third joins 0 to 7 and 7 to 3 into 0 to 3.
    ASSERT_EQ(step.GetCount(), 3);
    // The static_cast relies on this step holding nothing but value atoms.
    EXPECT_EQ(static_cast<const COpTestChunkValue&>(step.GetAt(0)).oldValue, 0);
    EXPECT_EQ(static_cast<const COpTestChunkValue&>(step.GetAt(0)).newValue, 50);
    EXPECT_EQ(static_cast<const COpTestChunkValue&>(step.GetAt(2)).newValue, 3);

    history.Undo();
    EXPECT_EQ(score.Chunk(0, 0, 0).value, 0);
    EXPECT_EQ(score.Chunk(1, 1, 1).value, 0);
    EXPECT_EQ(score.Chunk(0, 0, 1).value, 0);
}

TEST_F(EditTransaction, UnchainedChangesAndKindZeroAtomsStayApart)
{
    transaction.Begin(kTransactionTestInsertNote);
    transaction.Execute(SetValue(0, 0, 0, 5));
    // The first atom goes from 0 to 5. This one claims to go from 1 to 6, and since 1 is not 5 the
    // two are not joined.
    auto unchained = SetValue(0, 0, 0, 6);
    unchained->oldValue = 1;   // does not start where the first ended
    transaction.Execute(std::move(unchained));
    const ScoreId id = transaction.NextId();
    transaction.Execute(std::make_unique<COpTestChunkInsert>(score, score.Measure(0, 0), id, 1, true));
    // The removal cancels the insertion of the same id, yet both are kept, which gives four atoms
    // with the two value changes.
    transaction.Execute(std::make_unique<COpTestChunkInsert>(score, score.Measure(0, 0), id, 1, false));
    transaction.End();
    EXPECT_EQ(history.GetCurrentStep()->GetCount(), 4);

    // Undone last atom first: the removal is taken back before the insertion.
    const std::string done = score.Dump();
    EXPECT_TRUE(history.Undo());
    EXPECT_EQ(score.Measure(0, 0).chunks.size(), 2u);
    EXPECT_TRUE(history.Redo());
    EXPECT_EQ(score.Dump(), done);
}

TEST_F(EditTransaction, PathsResolveLevelByLevel)
{
    // The atom is not executed; it serves as a source of target ids for the lookup.
    COpTestChunkValue atom(score, score.Chunk(0, 1, 1), 3);
    ScorePathObjects objects{};
    // With no ids there is nothing to find, so the lookup succeeds. Without a root model the next
    // call fails even for a valid path.
    EXPECT_TRUE(atom.ResolvePath(&score, ScorePathIds{}, objects)) << "an empty path";
    EXPECT_FALSE(atom.ResolvePath(nullptr, atom.GetTargetIds(), objects));
    ASSERT_TRUE(atom.ResolvePath(&score, atom.GetTargetIds(), objects));
    EXPECT_EQ(objects[pathPart], score.parts[0].get());
    EXPECT_EQ(objects[pathStaff], score.parts[0]->staves[1].get());
    EXPECT_EQ(objects[pathSystem], score.parts[0]->systems[0].get());
    EXPECT_EQ(objects[pathMeasure], &score.Measure(0, 1));
    EXPECT_EQ(objects[pathChunk], &score.Chunk(0, 1, 1));

    // This removes the chunk the atom points at, so the lookup now gets as far as the measure and
    // fails at the chunk level.
    score.Measure(0, 1).chunks.pop_back();
    EXPECT_FALSE(atom.ResolvePath(&score, atom.GetTargetIds(), objects));
    EXPECT_EQ(objects[pathMeasure], &score.Measure(0, 1)) << "what was found before the failing level stays";

    COpTestChunkInsert measureOnly(score, score.Measure(1, 0), 999, 0, true);
    ScorePathIds ids = measureOnly.GetTargetIds();
    ids[pathChunk] = 12345;   // at depth 0 a chunk id is neither resolved nor required
    EXPECT_TRUE(measureOnly.ResolvePath(&score, ids, objects));
}

TEST_F(EditTransaction, ExecuteWithoutAnOpenStepIsRefused)
{
    // In the threadsafe style gtest runs the death test in a freshly started process, not in a
    // plain fork of this one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a debug build the statement must die with this message. With NDEBUG it simply runs here,
    // and the inner expectation checks that Execute returns false.
    EXPECT_DEBUG_DEATH(EXPECT_FALSE(transaction.Execute(SetValue(0, 0, 0, 1))), "open step");
    EXPECT_EQ(score.Chunk(0, 0, 0).value, 0);
}

TEST_F(EditTransaction, UndoSkipsAtomsWhoseTargetsHaveGone)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    transaction.Begin(kTransactionTestInsertNote);
    transaction.Execute(SetValue(0, 0, 0, 1));
    transaction.Execute(SetValue(1, 0, 0, 2));
    transaction.End();
    // The first atom loses its target behind the history's back, while the target of the second
    // stays.
    score.Measure(0, 0).chunks.clear();
    EXPECT_DEBUG_DEATH(
        {
            history.Undo();
            EXPECT_EQ(score.Chunk(1, 0, 0).value, 0) << "the other atoms still apply";
        },
        "lost the target");
}

// Adds a helper that records one step per value, so that the history tests can speak in numbers of
// steps.
class OperationHistory : public EditTransaction {
protected:
    void Step(std::uint16_t value)
    {
        transaction.Begin(kTransactionTestInsertNote);
        transaction.Execute(SetValue(0, 0, 0, value));
        transaction.End();
    }
};

TEST_F(OperationHistory, NewStepDropsUndoneSteps)
{
    // Undo and redo on an empty history return false and do not count as edits for the autosave.
    EXPECT_FALSE(history.Undo());
    EXPECT_FALSE(history.Redo());
    EXPECT_EQ(document.GetAutosaveEdits(), 0);
    EXPECT_EQ(history.GetCurrentStep(), nullptr);

    Step(1);
    Step(2);
    Step(3);
    history.Undo();
    history.Undo();
    EXPECT_EQ(history.GetUndoCount(), 1);
    EXPECT_EQ(history.GetRedoCount(), 2);
    EXPECT_EQ(score.Chunk(0, 0, 0).value, 1);
    history.Undo();
    EXPECT_EQ(history.GetUndoCount(), 0);
    EXPECT_EQ(history.GetRedoCount(), 3);
    EXPECT_TRUE(history.Redo());
    // One step is applied and two are undone at this point. The new step drops those two and
    // leaves two to undo.
    Step(4);
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.GetUndoCount(), 2);
    // Steps, undos and redos count alike: four steps, three undos and one redo make eight.
    EXPECT_EQ(document.GetAutosaveEdits(), 4 + 3 + 1);

    // The pointer is kept for comparison and must not be followed, since DropRedo discards the
    // step it points to.
    const CMultiOperation* mark = history.GetCurrentStep();
    history.Undo();
    history.DropRedo();
    EXPECT_NE(history.GetCurrentStep(), mark);
    EXPECT_EQ(history.GetRedoCount(), 0);
}

TEST_F(OperationHistory, ListsShowTheNearestThousandStepsFirst)
{
    for (int i = 0; i < 1500; ++i)
        Step(static_cast<std::uint16_t>(i % 2 ? 1 : 2));
    EXPECT_EQ(history.GetStepNames(kIdEditUndo).size(), 1000u);
    EXPECT_TRUE(history.GetStepNames(kIdEditRedo).empty());
    history.Undo();
    EXPECT_EQ(history.GetStepNames(kIdEditRedo), std::vector<CString>{"Insert note"});
    // An id that is neither the undo nor the redo command gives an empty list.
    EXPECT_TRUE(history.GetStepNames(1).empty());
}

TEST(EditTransactionIds, OwnCounterStartsAtOne)
{
    // Without a counter passed in, the transaction numbers from its own, and the first id is 1,
    // not 0.
    CEditTransaction transaction(nullptr, nullptr, nullptr);
    EXPECT_EQ(transaction.NextId(), 1u);
    EXPECT_EQ(transaction.NextId(), 2u);
    EXPECT_EQ(transaction.NextId(), 3u);
}

TEST(EditTransactionIds, WithoutHistoryStepsAreThrownAway)
{
    CScoreDocumentCore document;
    CTestScoreModel score(document, 1, 1, 1);
    document.SetScorePathModel(&score);
    // The transaction has a document but no history. Atoms are still applied, but End has nowhere
    // to put the step, so it cannot be undone and the document is not marked as modified.
    CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    transaction.Begin(0);
    EXPECT_TRUE(transaction.Execute(std::make_unique<COpTestChunkValue>(score, score.Chunk(0, 0, 0), 8)));
    transaction.End();
    EXPECT_EQ(score.Chunk(0, 0, 0).value, 8) << "the change stays";
    EXPECT_FALSE(document.IsModified());
}

} // namespace
} // namespace jx
