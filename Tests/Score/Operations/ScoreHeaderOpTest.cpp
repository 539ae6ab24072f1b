/*
 * Checks that changes to a score's title, composer and drum track come back exactly through undo
 * and redo. The changes run as operations inside recorded steps, so one undo takes back the whole
 * step. The fixture sets up two parts, which lets the drum track move from one to the other and
 * lose its part.
 */
#include "Support/ScoreEditSetup.h"

#include "Operations/COpScoreHeader.h"

namespace jx {
namespace {

class ScoreHeaderOps : public ::testing::Test, public test::ScoreEditSetup {
protected:
    ScoreHeaderOps()
    {
        BuildPart(1, 1);
        Step([this] { score.InsertPart(transaction, 1); });
    }

    static CScore::DrumTrackSetting Pattern(const char* style)
    {
        CScore::DrumTrackSetting setting;
        setting.patterns.InsertPattern(CString(style), 1);
        return setting;
    }
};

TEST_F(ScoreHeaderOps, TitleAndComposerUndoAndRedoAsOneStep)
{
    // Set directly and not through the transaction, so these two values are the baseline an undo
    // returns to.
    score.SetTitle("Old");
    score.SetComposer("Someone");
    ExpectExactUndoRedo([&] {
        transaction.Execute(std::make_unique<COpScoreTitleComposer>(score, CString("New"), CString("Other")));
    });
    EXPECT_EQ(score.GetTitle(), CString("New"));
    // The helper leaves the change redone, as the title check shows, so one more undo brings back
    // both old values.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(score.GetTitle(), CString("Old"));
    EXPECT_EQ(score.GetComposer(), CString("Someone"));
}

TEST_F(ScoreHeaderOps, DrumTrackUndoRestoresThePatternAndPartAndARemovedPartIsNotRedone)
{
    CPart* first = score.GetPart(0);
    CPart* second = score.GetPart(1);
    Step([&] { transaction.Execute(std::make_unique<COpScoreDrumTrack>(score, Pattern("Rock"), first)); });
    Step([&] { transaction.Execute(std::make_unique<COpScoreDrumTrack>(score, Pattern("Swing"), second)); });
    EXPECT_EQ(score.GetDrumTrackPart(), second);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(score.GetDrumTrackPart(), first);
    EXPECT_EQ(score.GetDrumTrack().patterns.GetRange(1).GetName(), CString("Rock"));

    ExpectExactUndoRedo([&] {
        transaction.Execute(std::make_unique<COpScoreDrumTrack>(score, Pattern("Waltz"), second));
    });

    // A change whose part is gone by the time it is done again leaves the
    // score with no drum part.
    COpScoreDrumTrack redo(score, Pattern("Waltz"), second);
    Step([&] { score.DeletePart(transaction, 1); });
    ASSERT_EQ(score.GetPartCount(), 1u);
    // Do still succeeds without the part: it installs the pattern and leaves the part pointer
    // null.
    EXPECT_TRUE(redo.Do());
    EXPECT_EQ(score.GetDrumTrackPart(), nullptr);
    EXPECT_EQ(score.GetDrumTrack().patterns.GetRange(1).GetName(), CString("Waltz"));
}

} // namespace
} // namespace jx
