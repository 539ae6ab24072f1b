// A double click on a multiple-measure rest in Properties mode runs the
// rest dialog modally through the view's own dialog factory; its answer
// changes the count as one undoable step.
#include "Melvane4ViewToolsFixture.h"

#include "CPalCustomRestDlg.h"
#include "DialogDriver.h"
#include "PalCustomForms.h"

#include <QSpinBox>

namespace jx::test {
namespace {

class Melvane4ViewMultiRestTest : public Melvane4ViewToolsTest {
protected:
    void SetUp() override
    {
        Melvane4ViewToolsTest::SetUp();
        if (HasFatalFailure())
            return;
        Edit(44164, [&](CEditTransaction& transaction) { Measure(3)->GetSystem()->SetMultiRest(transaction, 4); });
        ASSERT_EQ(Count(), 4);
        CPaletteManager::Instance().SetModeFlags(modeGroup, modeProperties);
    }

    int Count() { return Measure(3)->GetSystem()->GetMultiRestCount(); }

    // Double-clicks the rest's staff and answers the dialog: the count it
    // showed is kept, the new one set through the spin box and the button
    // clicked.
    void DoubleClickAndAnswer(int newCount, int button)
    {
        const QPoint point = ClientPoint(FreeX(3, kSecondLine), kSecondLine);
        auto* area = qobject_cast<QAbstractScrollArea*>(view->HandleWidget());
        ASSERT_NE(area, nullptr);
        int opened = 0;
        DialogDriver driver;
        driver.RunCommand(
            [&] {
                QTest::mouseDClick(area->viewport(), Qt::LeftButton, Qt::NoModifier, point);
                QTest::mouseRelease(area->viewport(), Qt::LeftButton, Qt::NoModifier, point);
            },
            {[&] {
                 auto* dialog = dynamic_cast<CPalCustomRestDlg*>(DialogDriver::ModalDialog());
                 ASSERT_NE(dialog, nullptr);
                 ++opened;
                 CWnd* spinControl = dialog->GetDlgItem(kPalCustomFirstSpin);
                 auto* spin = spinControl ? qobject_cast<QSpinBox*>(spinControl->HandleWidget()) : nullptr;
                 ASSERT_NE(spin, nullptr);
                 shown = spin->value();
                 spin->setValue(newCount);
             },
             [&] { DialogDriver::Click(*DialogDriver::ModalDialog(), button); }});
        Settle();
        EXPECT_EQ(opened, 1) << "one dialog for the double click";
    }

    int shown = 0;
};

TEST_F(Melvane4ViewMultiRestTest, OkChangesTheCountAsOnePropertiesStep)
{
    ExpectStep("Properties", [&] { DoubleClickAndAnswer(7, IDOK); });
    EXPECT_EQ(shown, 4) << "the dialog starts from the rest's count";
    EXPECT_EQ(Count(), 7);
    EXPECT_EQ(CPaletteManager::Instance().m_nMultiRestCount, 2) << "the tool's own count is left alone";
}

TEST_F(Melvane4ViewMultiRestTest, CancelLeavesTheRestAndTheHistoryAlone)
{
    const std::string before = Dump();
    const int steps = document->GetHistory().GetUndoCount();
    DoubleClickAndAnswer(9, IDCANCEL);
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(document->GetHistory().GetUndoCount(), steps);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Count(), 4);
}

} // namespace
} // namespace jx::test
