#include "Skeleton/PartInvariants.h"
#include "Support/ScoreDump.h"

#include "Core/CScoreDocumentCore.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystemManager.h"

#include <gtest/gtest.h>

#include <functional>

namespace jx {
namespace {

// A document whose score is built through recorded steps: two parts, the
// first of two staves and three systems, the second of one staff and two.
class StructureOperations : public ::testing::Test {
protected:
    StructureOperations() : transaction(&document, &history, document.GetIdCounter())
    {
        document.SetNumberedOption(optionFirstMeasureNumber, 1);
        score.SetDocument(&document);
        history.SetDocument(&document);
        Step([this] {
            score.InsertPart(transaction, 0);
            score.InsertPart(transaction, 1);
        });
        Step([this] {
            CSystemManager& first = Manager(0);
            first.CreateStaff(transaction, ossiaNone, 5);
            first.CreateSystem(transaction, 1, true);
            first.CreateSystem(transaction, 0, true);
            Manager(1).CreateSystem(transaction, 1, true);
            first.GetSystem(1)->GetEndBarline()->SetParam(transaction, barlineParamKind, barlineDouble);
        });
    }

    void Step(const std::function<void()>& change)
    {
        transaction.Begin(1);
        change();
        transaction.End();
    }

    CSystemManager& Manager(std::size_t part) { return *score.GetPart(part)->GetSystemManager(); }

    ::testing::AssertionResult Consistent()
    {
        for (std::size_t p = 0; p < score.GetPartCount(); ++p)
            if (auto result = test::CheckPartInvariants(*score.GetPart(p)); !result)
                return result;
        return ::testing::AssertionSuccess();
    }

    // The step changes the dump; undo gives back the dump before it and redo
    // the dump after it, with every id as it was.
    void ExpectExactUndoRedo(const std::function<void()>& change)
    {
        const std::string before = test::DumpScoreModel(score, true);
        Step(change);
        ASSERT_TRUE(Consistent());
        const std::string after = test::DumpScoreModel(score, true);
        ASSERT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        ASSERT_TRUE(Consistent());
        EXPECT_EQ(test::DumpScoreModel(score, true), before);
        ASSERT_TRUE(history.Redo());
        ASSERT_TRUE(Consistent());
        EXPECT_EQ(test::DumpScoreModel(score, true), after);
    }

    CScoreDocumentCore document;
    CScore score;
    COperationHistory history;
    CEditTransaction transaction;
};

TEST_F(StructureOperations, RecordedCreationBuildsConsistentParts)
{
    ASSERT_EQ(score.GetPartCount(), 2u);
    EXPECT_EQ(Manager(0).GetStaffCount(), 2u);
    EXPECT_EQ(Manager(0).GetSystemCount(), 3u);
    EXPECT_EQ(Manager(1).GetSystemCount(), 2u);
    EXPECT_TRUE(Consistent());
    EXPECT_EQ(Manager(0).GetSystem(1)->GetEndBarline()->GetKind(), barlineDouble);
    // Both recorded steps undo to an empty score and redo to the same one.
    const std::string built = test::DumpScoreModel(score, true);
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(score.GetPartCount(), 0u);
    ASSERT_TRUE(history.Redo());
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(test::DumpScoreModel(score, true), built);
}

TEST_F(StructureOperations, DeletingSystemsUndoesAndRedoesExactly)
{
    for (std::size_t k : {0u, 1u, 2u}) {
        SCOPED_TRACE(k);
        ExpectExactUndoRedo([this, k] { Manager(0).GetSystem(k)->DeleteWithContents(transaction); });
        ASSERT_TRUE(history.Undo());
    }
}

TEST_F(StructureOperations, DeletingStavesUndoesAndRedoesExactly)
{
    for (int s : {0, 1}) {
        SCOPED_TRACE(s);
        ExpectExactUndoRedo([this, s] { Manager(0).GetStaff(s)->Delete(transaction); });
        ASSERT_TRUE(history.Undo());
    }
}

TEST_F(StructureOperations, InsertingAndDeletingPartsUndoesAndRedoesExactly)
{
    ExpectExactUndoRedo([this] { score.DeletePart(transaction, 0); });
    EXPECT_EQ(score.GetPartCount(), 1u);
    ASSERT_TRUE(history.Undo());
    ExpectExactUndoRedo([this] { score.DeletePart(transaction, 1); });
    ASSERT_TRUE(history.Undo());
    ExpectExactUndoRedo([this] { score.InsertPart(transaction, 1); });
    EXPECT_EQ(score.GetPartCount(), 3u);
}

TEST_F(StructureOperations, CreatingSystemsAndStavesAndBarlineParamsUndoExactly)
{
    ExpectExactUndoRedo([this] { Manager(1).CreateSystem(transaction, 0, true); });
    ExpectExactUndoRedo([this] { Manager(1).CreateStaff(transaction, ossiaAbove, 0); });
    ExpectExactUndoRedo([this] {
        CBarlineChunk& barline = *Manager(1).GetSystem(0)->GetStartBarline();
        barline.SetParam(transaction, barlineParamRepeatCount, 4);
        barline.SetParam(transaction, barlineParamHidden, 1);
    });
}

} // namespace
} // namespace jx
