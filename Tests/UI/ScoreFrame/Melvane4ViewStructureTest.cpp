// The score view's structure commands through their actions: staves,
// bracketing and the entries whose dialogs are still to come.
#include "CScoreLayout.h"
#include "Commands/JXQtAction.h"
#include "Melvane4ViewToolsFixture.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

namespace jx::test {
namespace {

// Dispatches menu commands by id and checks the model, the undo history and the state of the
// actions afterwards. SetUp activates the score's sub-window and makes the view the active one of
// its frame, so that the commands reach this view. Run fires an action, while Updated refreshes
// one before a test reads whether it is enabled or checked. Dump turns the model into text, so
// that undo and redo can be compared with the states before and after a command.
class Melvane4ViewStructureTest : public Melvane4ViewToolsTest {
protected:
    void SetUp() override
    {
        Melvane4ViewToolsTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so this test stops
        // here before it uses a document or view that was not made.
        if (HasFatalFailure())
            return;
        auto* frame = FrameOf(document);
        main->m_area->setActiveSubWindow(static_cast<QMdiSubWindow*>(frame->HandleWidget()));
        frame->SetActiveView(view);
        Settle();
    }
    static void Run(int id)
    {
        JXQtAction* action = JXQtActionManager::Instance()->FindAction(id);
        // ASSERT leaves Run alone, so the calling test goes on after a missing id; the message
        // carries the id to tell the calls apart.
        ASSERT_NE(action, nullptr) << id;
        action->Dispatch();
    }
    static JXQtAction* Updated(int id)
    {
        JXQtAction* action = JXQtActionManager::Instance()->FindAction(id);
        // EXPECT is used because ASSERT needs a function that returns void.
        EXPECT_NE(action, nullptr) << id;
        if (action != nullptr)
            action->UpdateState();
        return action;
    }
    CSystemManager& Manager() { return *document->GetScore()->GetPart(0)->GetSystemManager(); }
    std::string Dump() { return DumpScoreModel(*document->GetScore(), true); }
    CString LastStep()
    {
        // The newest step comes first in the list. An empty history gives an empty text, since
        // front() on an empty vector is undefined.
        const std::vector<CString> names = document->GetHistory().GetStepNames(kIdEditUndo);
        return names.empty() ? CString() : names.front();
    }
};

TEST_F(Melvane4ViewStructureTest, InsertStaffBelowAddsAnEmptyStaffUnderAMelody)
{
    // The sample's bass staff goes first, leaving the melody alone.
    CEditTransaction& transaction = *document->GetTransaction();
    // This edit goes straight to the model and not through an action, so the layout and the cursor
    // are brought up to date by hand afterwards.
    transaction.Begin(1);
    ASSERT_TRUE(Manager().GetStaff(1)->Delete(transaction));
    transaction.End();
    document->GetLayout()->RelayoutAll();
    context->SyncCursor();
    ASSERT_EQ(Manager().GetStaffCount(), 1u);

    ASSERT_TRUE(Updated(64775)->isEnabled());
    const std::string before = Dump();
    Run(64775);
    ASSERT_EQ(Manager().GetStaffCount(), 2u);
    EXPECT_EQ(LastStep(), CString("Insert staff"));
    // The insertion changes the line's strips, so the context is brought up to date before they
    // are read.
    context->ResyncIfStale();
    ASSERT_EQ(context->GetLine()->GetStrips().size(), 2u);
    EXPECT_EQ(context->GetLine()->GetStrips()[1]->GetStaff(), Manager().GetStaff(1));
    const std::string after = Dump();
    // Only one staff below the first one.
    EXPECT_FALSE(Updated(64775)->isEnabled());

    // The whole first line in view.
    view->SetZoomFactor(1.0);
    view->ScrollToPosition(CPoint(0, 0));
    view->RedrawNow();
    // The picture is only checked for existence; its pixels are not compared. It is written to
    // disk only when the environment variable is set.
    QImage image(view->HandleWidget()->size(), QImage::Format_RGB32);
    view->HandleWidget()->render(&image);
    EXPECT_FALSE(image.isNull());
    if (qEnvironmentVariableIsSet("MELVANE_WRITE_SCREENSHOTS"))
        EXPECT_TRUE(image.save(QStringLiteral(MELVANE_SOURCE_DIR "/docs/screenshots/score-insert-staff-below.png")));

    // The first id undoes the insertion and the second redoes it, so the two dumps must match
    // exactly.
    Run(57643);
    EXPECT_EQ(Dump(), before);
    Run(57644);
    EXPECT_EQ(Dump(), after);
}

TEST_F(Melvane4ViewStructureTest, BracketingIsARadioOfThePartsBraceAndGrandStaffBits)
{
    // Starting from no bracket gives the grand staff command something to change, whatever the
    // sample opened with.
    Run(CScoreContext::kCmdBracketNone);
    Run(CScoreContext::kCmdBracketGrandStaff);
    EXPECT_EQ(LastStep(), CString("Change bracketing"));
    EXPECT_TRUE(Updated(CScoreContext::kCmdBracketGrandStaff)->isChecked());
    EXPECT_FALSE(Updated(CScoreContext::kCmdBracketNone)->isChecked());
    Run(CScoreContext::kCmdBracketNone);
    EXPECT_TRUE(Updated(CScoreContext::kCmdBracketNone)->isChecked());
    EXPECT_FALSE(Updated(CScoreContext::kCmdBracketBrace)->isChecked());
    EXPECT_FALSE(Updated(CScoreContext::kCmdBracketGrandStaff)->isChecked());
    // The masked bits must be clear on all the staves, not just the first; bits outside the mask
    // are not checked.
    for (std::size_t s = 0; s < Manager().GetStaffCount(); ++s)
        EXPECT_EQ(Manager().GetStaff(static_cast<int>(s))->GetBracketing() & 0x770u, 0u);
}

// Only the enabled states are read. No command is dispatched, so no dialog opens.
TEST_F(Melvane4ViewStructureTest, PartsMayBeInsertedButTheOnlyPartNotRemoved)
{
    // Inserting asks the new-score dialog for the part.
    for (int id : {32828, 32829})
        EXPECT_TRUE(Updated(id)->isEnabled()) << id;
    // The sample has one part.
    EXPECT_FALSE(Updated(32831)->isEnabled());
}

TEST_F(Melvane4ViewStructureTest, SystemsGoAboveAndBelowTheCurrentLine)
{
    // The two commands add one system apiece, so a count of 4 would become 6.
    const std::size_t systems = Manager().GetSystemCount();
    Run(32827);
    EXPECT_EQ(LastStep(), CString("Insert system"));
    Run(32830);
    EXPECT_EQ(Manager().GetSystemCount(), systems + 2);
    // The system inserted above takes the first system's place and keeps
    // the part's opening time signature.
    EXPECT_TRUE(Manager().GetSystem(0)->TimeSignatureStartsHere());
    EXPECT_FALSE(Manager().GetSystem(1)->TimeSignatureStartsHere());
}

} // namespace
} // namespace jx::test
