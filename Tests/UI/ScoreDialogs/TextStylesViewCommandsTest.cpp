// Through the sample's score window: Score > Text Styles opens the style
// editor and applies it as one step, and the expression tool inserts the
// text chosen in the expression dialog as one step.
#include "CExpressionDlg.h"
#include "CTextStylesDlg.h"

#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "DialogDriver.h"
#include "Items/CBreathExpressionChunk.h"
#include "Melvane4ViewToolsFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>

namespace jx::test {
namespace {

constexpr int kTextStylesCommand = 33212;
constexpr std::int32_t kExpressionAboveStaff = 0x8800A;

// Adds one thing to the tool fixture: the document's window and its view are made active, so that
// a command sent through an action has a current score to work on.
class TextStylesViewCommandsTest : public Melvane4ViewToolsTest {
protected:
    void SetUp() override
    {
        Melvane4ViewToolsTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the lines below would go on with a document or view that may not have been made.
        if (HasFatalFailure())
            return;
        auto* frame = FrameOf(document);
        main->m_area->setActiveSubWindow(static_cast<QMdiSubWindow*>(frame->HandleWidget()));
        frame->SetActiveView(view);
        Settle();
    }
};

TEST_F(TextStylesViewCommandsTest, TheMenuCommandAppliesTheEditorAsOneStep)
{
    JXQtAction* action = JXQtActionManager::Instance()->FindAction(kTextStylesCommand);
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(action->isEnabled());
    CScore* score = document->GetScore();
    // The check below expects bit 0 to be added, as 4 would become 5. Because a click toggles the
    // check box, this holds only while style 0 starts without a frame; otherwise the click would
    // clear the bit.
    const int framedBefore = score->GetTextStyles().GetAt(0).flags;
    DialogDriver driver;
    ExpectStep(
        "Change text styles",
        [&] {
            // Dispatch does not return until the style editor closes, so the editor is handled by
            // a step. The command makes the dialog itself, which is why the step asks for the
            // current modal dialog. Once RunCommand is back, the flags can be compared.
            driver.RunCommand([action] { action->Dispatch(); },
                              {[] {
                                  auto* dialog = dynamic_cast<CTextStylesDlg*>(DialogDriver::ModalDialog());
                                  ASSERT_NE(dialog, nullptr) << "the style editor is not open";
                                  dialog->HandleWidget()->findChild<QCheckBox*>("checkBoxFrame")->click();
                                  DialogDriver::Click(*dialog, IDOK);
                              }});
            EXPECT_EQ(score->GetTextStyles().GetAt(0).flags, framedBefore | 1);
        },
        false);
}

TEST_F(TextStylesViewCommandsTest, TheExpressionToolInsertsTheChosenTermAsOneStep)
{
    // The palette manager is shared by all tests of the program, so a tool left chosen by an
    // earlier test is cleared before this one is picked.
    CPaletteManager::Instance().ClearToolSelection(true);
    Tool(CExpressionChunk::kToolId);
    // A horizontal place in measure 2 for the click; the search at the end looks in the same
    // measure.
    const std::int32_t x = FreeX(2, kExpressionAboveStaff);
    DialogDriver driver;
    ExpectStep("Insert expression", [&] {
        driver.RunCommand([&] { Click(ClientPoint(x, kExpressionAboveStaff)); },
                          {[] {
                              // The cast gives null when no dialog or a different one is open, and
                              // the step then fails with the message instead of using a wrong
                              // pointer.
                              auto* dialog = dynamic_cast<CExpressionDlg*>(DialogDriver::ModalDialog());
                              ASSERT_NE(dialog, nullptr) << "the expression dialog is not open";
                              auto* combo = dialog->HandleWidget()->findChild<QComboBox*>("combo1");
                              // findText returns -1 when the list has no "dolce". That would leave
                              // the combo box without a current item, and the search below would
                              // then have to find the term missing.
                              combo->setCurrentIndex(combo->findText("dolce"));
                              DialogDriver::Click(*dialog, IDOK);
                          }});
    });
    // Both the tag and the name must match on the same chunk, so another kind of chunk with that
    // text does not count.
    bool found = false;
    for (std::size_t c = 0; c < Measure(2)->GetChunkCount(); ++c)
        found = found || (Measure(2)->GetChunk(c)->GetTag() == CExpressionChunk::kTag &&
                          Measure(2)->GetChunk(c)->GetUncommonName() == CString("dolce"));
    EXPECT_TRUE(found);
}

} // namespace
} // namespace jx::test
