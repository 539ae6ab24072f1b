// The tool button: icons before a command has an action, the command's
// action as the button's own, the pop-up of alternatives on a long press or
// a right click, and the palette bar's lookups.
#include "AfxState.h"
#include "CJXToolBtn.h"
#include "CMelvane4Doc.h"
#include "CPaletteBar.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "CWinApp.h"
#include "JXQtToolBtnMenu.h"
#include "Themes/CurrentTheme.h"

#include <QApplication>
#include <QProxyStyle>
#include <QTest>

#include <map>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// Commands of this test only, far from the program's.
constexpr int kToolBtnTestFirst = 61901;
constexpr int kToolBtnTestSecond = 61902;
constexpr int kToolBtnTestThird = 61903;

class CJXToolBtnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallApplicationTheme();
        // The shared registry, made without a main window so that its
        // actions outlive the fixture's; commands resolve only while there
        // is one, and go to the application object.
        previousMain = AfxGetModuleState()->m_pMainWnd;
        AfxGetModuleState()->m_pMainWnd = nullptr;
        // The registry is made once for every test of the program: the
        // document commands must be registered before, as the score frame
        // tests do, whichever runs first.
        { CMelvane4Doc registering; }
        JXQtActionManager* registry = JXQtActionManager::Instance();
        main.Attach(&mainWidget);
        AfxGetModuleState()->m_pMainWnd = &main;
        JXQtActionManager::SetTargetSource([] {
            JXQtCommandTargets targets{};
            targets[TargetApp] = AfxGetApp();
            return targets;
        });
        for (int command : {kToolBtnTestFirst, kToolBtnTestSecond, kToolBtnTestThird}) {
            if (registry->FindAction(command) != nullptr)
                continue;
            JXQtCommandBinding binding;
            binding.m_targetKind = TargetApp;
            binding.m_test = [](CObject*) { return true; };
            binding.m_handler = [command](CObject*) { ++Triggered()[command]; };
            binding.m_update = &NoUpdateHandler;
            registry->RegisterCommand(command, std::move(binding));
        }
        Triggered().clear();
        registry->UpdateAllActions();
    }
    void TearDown() override
    {
        JXQtActionManager::SetTargetSource(nullptr);
        AfxGetModuleState()->m_pMainWnd = previousMain;
        main.Detach();
        ReleaseApplicationTheme();
    }

    static std::map<int, int>& Triggered()
    {
        static std::map<int, int> counts;
        return counts;
    }
    // A press held for the time, then released.
    static void Hold(QWidget* widget, int milliseconds)
    {
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QTest::qWait(milliseconds);
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QApplication::processEvents();
    }
    QWidget mainWidget;
    CWnd main;
    CWnd* previousMain = nullptr;

    static bool MenuShown(const CJXToolBtn& button) { return button.GetMenu() != nullptr && button.GetMenu()->isVisible(); }
};

TEST_F(CJXToolBtnTest, EmptySlotShowsIconsWithoutActionUntilARealCommandComes)
{
    QWidget parent;
    CJXToolBtn button(kPaletteIconSize, -1, &parent, 1, true);
    EXPECT_EQ(button.GetCommand(), -1);
    EXPECT_EQ(button.defaultAction(), nullptr);
    EXPECT_NE(dynamic_cast<const QProxyStyle*>(button.style()), nullptr) << "the icon style paints it";
    EXPECT_EQ(button.size(), kPaletteIconSize);

    button.SetCommand(kToolBtnTestFirst);
    ASSERT_NE(button.defaultAction(), nullptr);
    EXPECT_EQ(static_cast<JXQtAction*>(button.defaultAction())->m_commandId, kToolBtnTestFirst);
    EXPECT_TRUE(button.text().isEmpty()) << "the action's text stays off the button";
    button.defaultAction()->setText(QStringLiteral("Changed"));
    EXPECT_TRUE(button.text().isEmpty());
    EXPECT_TRUE(button.isEnabled());
    parent.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(Triggered()[kToolBtnTestFirst], 1);

    // Back to an empty slot: no action is left behind.
    button.SetCommand(-1);
    EXPECT_EQ(button.defaultAction(), nullptr);
    EXPECT_TRUE(button.actions().isEmpty());
}

TEST_F(CJXToolBtnTest, WithoutAPopUpLongPressAndRightClickOnlyClick)
{
    QWidget parent;
    CJXToolBtn button(kPaletteIconSize, kToolBtnTestFirst, &parent, 1, true);
    parent.show();
    Hold(&button, 1200);
    QTest::mouseClick(&button, Qt::RightButton);
    QApplication::processEvents();
    EXPECT_EQ(button.GetMenu(), nullptr);
    EXPECT_EQ(Triggered()[kToolBtnTestFirst], 1) << "the long press still clicked once";
}

TEST_F(CJXToolBtnTest, ShortPressClicksLongPressAndRightClickOpenThePopUpWhoseChoiceTheButtonKeeps)
{
    QWidget parent;
    CPaletteBar bar(&parent);
    AddToolButtons(&bar, {kToolBtnTestThird, kToolBtnTestFirst}, kPaletteIconSize);
    SetButtonMenu(&bar, kToolBtnTestFirst, {kToolBtnTestFirst, kToolBtnTestSecond});
    SetButtonMenu(&bar, 1234, {kToolBtnTestSecond});   // no such button: nothing
    EXPECT_EQ(GetToolButton(&bar, 2), nullptr);
    EXPECT_EQ(GetToolButton(&bar, -1), nullptr);
    ASSERT_NE(GetToolButton(&bar, 0), nullptr);
    EXPECT_EQ(GetToolButton(&bar, 0)->GetMenu(), nullptr);
    CJXToolBtn* button = GetToolButton(&bar, 1);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->GetMenu(), nullptr);
    parent.show();

    Hold(button, 300);
    EXPECT_FALSE(MenuShown(*button));
    EXPECT_EQ(Triggered()[kToolBtnTestFirst], 1);

    Hold(button, 1200);
    EXPECT_TRUE(MenuShown(*button)) << "held for more than a second";
    EXPECT_EQ(Triggered()[kToolBtnTestFirst], 2);
    // Beside the button, the first item level with it.
    const QPoint corner = button->mapToGlobal(QPoint(button->width(), -detail::JXQtToolBtnMenu::kMargin));
    EXPECT_NEAR(button->GetMenu()->pos().x(), corner.x(), 3);
    EXPECT_NEAR(button->GetMenu()->pos().y(), corner.y(), 3);
    button->GetMenu()->close();

    QTest::mouseClick(button, Qt::RightButton);
    ASSERT_TRUE(MenuShown(*button));
    const std::vector<CJXToolBtn*> items = button->GetMenu()->GetItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->GetCommand(), kToolBtnTestSecond);
    QTest::mouseClick(items[1], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(MenuShown(*button));
    EXPECT_EQ(Triggered()[kToolBtnTestSecond], 1) << "the choice triggers its command";
    EXPECT_EQ(button->GetCommand(), kToolBtnTestSecond);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(Triggered()[kToolBtnTestSecond], 2) << "and the button triggers it from then on";

    // A disabled button keeps its pop-up closed.
    button->setEnabled(false);
    button->ShowMenu();
    EXPECT_FALSE(MenuShown(*button));
}

} // namespace
} // namespace jx::test
