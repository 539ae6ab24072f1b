// The custom palette tools' dialogs on their own: tool windows with their
// numbers, the denominator kept at 1 or an even value, and the rhythmic
// group's range check.
#include "AfxMessageBox.h"
#include "CPalCustomRestDlg.h"
#include "CPalCustomRhytmicGroupDlg.h"
#include "CPalCustomTimeSignatureDlg.h"
#include "CPaletteManager.h"
#include "Controls/JXQtSpinBox.h"
#include "Themes/CurrentTheme.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// The list is a function-local static, so the plain function used as box handler and the tests
// reach the same one. It outlives a test, which is why SetUp empties it.
std::vector<std::string>& PalCustomBoxes()
{
    static std::vector<std::string> texts;
    return texts;
}

// Takes the place of the message box: it records the text and answers IDOK at once, so a failing
// range check can't leave the run waiting on a box.
int PalCustomAnswer(const char* text, UINT /*type*/, UINT /*helpId*/)
{
    PalCustomBoxes().emplace_back(text);
    return IDOK;
}

class PalCustomDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousBox = AfxSetMessageBoxHandler(&PalCustomAnswer);
        PalCustomBoxes().clear();
        // The manager is one shared object. Resetting it here and in TearDown keeps a test's
        // custom values from reaching the next one.
        CPaletteManager::Instance().ResetToInitialState();
    }
    void TearDown() override
    {
        AfxSetMessageBoxHandler(previousBox);
        CPaletteManager::Instance().ResetToInitialState();
    }

    // Looks the control up by its object name. The result is null when no child has both that name
    // and that type.
    static JXQtSpinBox* Spin(CDialog& dialog, const char* name)
    {
        return dialog.m_pWindowWidget->findChild<JXQtSpinBox*>(QLatin1String(name));
    }
    // Replaces the spin box's text by typing, as a user does.
    static void Type(JXQtSpinBox* spin, const QString& text)
    {
        // Without the selection the typed digit would join the old text: "3" typed into "4" would
        // give 34 or 43, not 3.
        spin->selectAll();
        QTest::keyClicks(spin, text);
        QApplication::processEvents();
    }

    AfxMessageBoxHandler previousBox = nullptr;
};

TEST_F(PalCustomDialogsTest, DenominatorTakesOnlyOneAndEvenValuesInTheDirectionTyped)
{
    CPalCustomTimeSignatureDlg dialog(nullptr);
    ASSERT_TRUE(dialog.Create(CPalCustomTimeSignatureDlg::kTemplateId, nullptr));
    EXPECT_TRUE(dialog.m_pWindowWidget->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(dialog.m_pWindowWidget->windowTitle(), "Time Signature");
    JXQtSpinBox* denominator = Spin(dialog, "scrollBar2");
    ASSERT_NE(denominator, nullptr);
    EXPECT_EQ(denominator->value(), 4);
    EXPECT_EQ(denominator->maximum(), 64);

    const struct {
        const char* typed;
        int shown;
    } cases[] = {{"3", 2}, {"5", 6}, {"1", 1}, {"8", 8}};
    for (const auto& c : cases) {
        // Each case starts again from 4, because the outcome depends on the old value. 3 lies
        // below 4 and goes on down to 2, 5 lies above it and goes on up to 6, while 1 and 8 are
        // taken as typed.
        denominator->setValue(4);
        ASSERT_EQ(dialog.m_nDenominator, 4);
        Type(denominator, QString::fromLatin1(c.typed));
        EXPECT_EQ(denominator->value(), c.shown) << c.typed;
        EXPECT_EQ(dialog.m_nDenominator, c.shown) << c.typed;
    }
    Type(Spin(dialog, "scrollBar1"), QStringLiteral("7"));
    EXPECT_EQ(dialog.m_nNumerator, 7);
    // Not the palette's dialog: the custom values stay.
    EXPECT_EQ(CPaletteManager::Instance().m_nCustomNumerator, 4);
}

TEST_F(PalCustomDialogsTest, RhythmicGroupValueOutOfRangeFailsWithTheRangeMessageAndKeepsTheOldValue)
{
    CPalCustomRhytmicGroupDlg dialog(nullptr);
    ASSERT_TRUE(dialog.Create(CPalCustomRhytmicGroupDlg::kTemplateId, nullptr));
    EXPECT_EQ(dialog.m_pWindowWidget->windowTitle(), "Rhythmic Groups");
    JXQtSpinBox* divisions = Spin(dialog, "scrollBar1");
    ASSERT_NE(divisions, nullptr);
    EXPECT_EQ(divisions->value(), 3);
    Type(divisions, QStringLiteral("5"));
    EXPECT_EQ(dialog.m_nDivisions, 5);

    // The field the exchange reads is the spin box's edit.
    divisions->GetEdit()->setText(QStringLiteral("65"));
    // UpdateData(TRUE) copies from the controls to the members. 65 is one past the upper limit, so
    // the call fails with a single box and the 5 read earlier stays in m_nDivisions.
    EXPECT_FALSE(dialog.UpdateData(TRUE));
    ASSERT_EQ(PalCustomBoxes().size(), 1u);
    EXPECT_EQ(PalCustomBoxes()[0], "Please enter an integer between 1 and 64.");
    EXPECT_EQ(dialog.m_nDivisions, 5);
    EXPECT_EQ(dialog.m_nValue, 1);

    // 64 is the limit itself and must still be accepted.
    divisions->GetEdit()->setText(QStringLiteral("64"));
    EXPECT_TRUE(dialog.UpdateData(TRUE));
    EXPECT_EQ(dialog.m_nDivisions, 64);
}

TEST_F(PalCustomDialogsTest, RestDialogCountsOneTo127)
{
    CPalCustomRestDlg dialog;
    // The count is set before Create, which fills the spin box from the member.
    dialog.m_nCount = 12;
    ASSERT_TRUE(dialog.Create(CPalCustomRestDlg::kTemplateId, nullptr));
    EXPECT_EQ(dialog.m_pWindowWidget->windowTitle(), "Multiple-measure Rest");
    JXQtSpinBox* count = Spin(dialog, "scrollBar1");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->value(), 12);
    EXPECT_EQ(count->maximum(), 127);
    // The keys arrive one by one, so the box passes through 1 and 12 before 120; these lie within
    // the range too.
    Type(count, QStringLiteral("120"));
    EXPECT_EQ(dialog.m_nCount, 120);
}

} // namespace
} // namespace jx::test
