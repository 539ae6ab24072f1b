/*
 * Checks that parts, systems, staves, measures and their items can be found again by their ids,
 * and that an operation can rely on this after undo and redo. COpTestMeasureShown captures the
 * path of a measure when it is made, resolves it in Do, and hands the path on to its inverse. The
 * ScorePaths fixture gives the first part several systems and staves and adds a second part, so
 * that ids can be tried against the wrong owner.
 */
#include "PartInvariants.h"
#include "SkeletonFixture.h"

#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Operations/CScoreAtomOperation.h"
#include "Skeleton/CMeasure.h"
#include "Support/ScoreTestObjects.h"

namespace jx {
namespace {

// Shows or hides a measure, found again by its path on every later Do.
class COpTestMeasureShown : public CScoreAtomOperation {
public:
    COpTestMeasureShown(CScore& score, CMeasure& measure, bool shown) : m_bShown(shown)
    {
        SetScore(&score);
        // Records the measure's path as ids and as object pointers; the ids are what a later
        // lookup starts from.
        CaptureMeasure(score, measure, m_ids, m_objects);
    }

    bool Do() override
    {
        // Must come before m_objects is read, and an unresolved path ends the step with nothing
        // changed.
        if (!EnsureResolved())
            return false;
        auto* measure = static_cast<CMeasure*>(m_objects[pathMeasure]);
        // The old state is taken before the change. CreateAtomInverse builds on it, so the inverse
        // is right only after Do has run.
        m_bOld = measure->IsShown();
        measure->SetShown(m_bShown);
        return true;
    }

    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override
    {
        // make_unique cannot reach the private constructor, hence the plain new.
        auto inverse = std::unique_ptr<COpTestMeasureShown>(new COpTestMeasureShown(m_bOld));
        CopyPathTo(*inverse);
        return inverse;
    }

private:
    // Leaves the score and path unset; the caller has to fill them with CopyPathTo before Do can
    // work.
    explicit COpTestMeasureShown(bool shown) : m_bShown(shown) {}
    bool m_bShown;
    bool m_bOld = false;
};

class ScorePaths : public test::SkeletonFixture {
protected:
    ScorePaths()
    {
        GrowTo(3);
        // The position 99 lies far past the end; the part is expected as number 1, right behind
        // the first.
        AddStaff(1);
        score.InsertPartAt(99, document.NextObjectId(), document.NextObjectId(), document.NextObjectId(),
                           document.NextObjectId(), document.NextObjectId(), document.NextObjectId());
    }
};

TEST_F(ScorePaths, EveryPartSystemStaffAndMeasureIsFoundByItsIds)
{
    IScorePathModel& paths = *document.GetScorePathModel();
    // The document's path model has to be this very score, or the lookups below would test
    // something else.
    ASSERT_EQ(&paths, static_cast<IScorePathModel*>(&score));
    ASSERT_EQ(score.GetPartCount(), 2u);
    for (std::size_t p = 0; p < score.GetPartCount(); ++p) {
        CPart& part = *score.GetPart(p);
        EXPECT_EQ(part.GetNumber(), static_cast<int>(p));
        EXPECT_EQ(paths.FindPart(part.GetObjectId()), &part);
        CSystemManager& manager = *part.GetSystemManager();
        for (std::size_t k = 0; k < manager.GetSystemCount(); ++k) {
            CSystem& system = *manager.GetSystem(k);
            EXPECT_EQ(paths.FindSystem(part, system.GetObjectId()), &system);
            EXPECT_EQ(paths.GetSystemPart(system), &part);
            for (std::size_t s = 0; s < manager.GetStaffCount(); ++s) {
                CMeasure& measure = *system.GetMeasure(s);
                EXPECT_EQ(paths.FindMeasure(system, measure.GetObjectId()), &measure);
                EXPECT_EQ(paths.GetMeasureSystem(measure), &system);
                EXPECT_EQ(paths.GetMeasureStaff(measure), manager.GetStaff(static_cast<int>(s)));
            }
        }
        for (std::size_t s = 0; s < manager.GetStaffCount(); ++s) {
            CStaff& staff = *manager.GetStaff(static_cast<int>(s));
            EXPECT_EQ(paths.FindStaff(part, staff.GetObjectId()), &staff);
            EXPECT_EQ(paths.GetStaffPart(staff), &part);
        }
    }
    // Ids of another level, another part or no object find nothing, and an
    // object of the wrong kind answers null rather than being misread.
    CPart& first = *score.GetPart(0);
    CPart& second = *score.GetPart(1);
    EXPECT_EQ(paths.FindSystem(second, System(0).GetObjectId()), nullptr);
    EXPECT_EQ(paths.FindStaff(first, System(0).GetObjectId()), nullptr);
    EXPECT_EQ(paths.FindPart(9999), nullptr);
    EXPECT_EQ(paths.FindMeasure(first, System(0).GetMeasure(0)->GetObjectId()), nullptr);
    EXPECT_EQ(paths.GetMeasureStaff(System(0)), nullptr);
}

TEST_F(ScorePaths, ItemsOfAMeasureAreFoundThroughIt)
{
    CMeasure& measure = *System(1).GetMeasure(1);
    CChunk& chunk = measure.InsertChunk(std::make_unique<test::CTestSymbol>(document.NextObjectId()));
    EXPECT_EQ(score.FindChunk(measure, chunk.GetObjectId()), &chunk);
    // The chunk hangs below a measure of this system, but the search looks only among a measure's
    // own items, so asking the system gives null.
    EXPECT_EQ(score.FindChunk(System(1), chunk.GetObjectId()), nullptr);
    std::vector<CScoreObject*> objects;
    score.Collect(objects);
    EXPECT_NE(std::find(objects.begin(), objects.end(), &chunk), objects.end());
}

TEST_F(ScorePaths, UndoFindsTheMeasureAgainByItsPath)
{
    COperationHistory history;
    history.SetDocument(&document);
    CEditTransaction transaction(&document, &history, document.GetIdCounter());
    CMeasure& measure = *System(2).GetMeasure(0);
    ASSERT_TRUE(measure.IsShown());
    transaction.Begin(44000);
    ASSERT_TRUE(transaction.Execute(std::make_unique<COpTestMeasureShown>(score, measure, false)));
    transaction.End();
    EXPECT_FALSE(measure.IsShown());
    ASSERT_TRUE(history.Undo());
    EXPECT_TRUE(measure.IsShown());
    ASSERT_TRUE(history.Redo());
    EXPECT_FALSE(measure.IsShown());

    // Once the system is gone, the path leads nowhere.
    const COpTestMeasureShown probe(score, measure, true);
    Manager().DeleteSystem(System(2), true, nullptr);
    // Value-initialised, so the pointers start as null.
    ScorePathObjects objects{};
    EXPECT_FALSE(probe.ResolvePath(&score, probe.GetTargetIds(), objects));
    EXPECT_TRUE(test::CheckPartInvariants(Part()));
}

} // namespace
} // namespace jx
