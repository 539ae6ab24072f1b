// The score window's status bar as the program builds it: the view-mode
// panes are themed icon buttons (a plain button shows the command's name cut
// to its 30 pixels) and the search box completes over the main window's
// tool list.
#include "CJXToolBtn.h"
#include "CStatusBarMac.h"
#include "CToolSearchModel.h"
#include "CToolSearchWidget.h"
#include "StartupEditingWindow.h"

#include <QCompleter>

namespace jx::test {
namespace {

class WindowStatusBarTest : public StartupEditingWindowTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        OpenForEditing(QStringLiteral("status-bar.lnf"));
    }
    void TearDown() override { CloseEditedDocument(); }
};

TEST_F(WindowStatusBarTest, ViewModePanesAreIconButtonsAndTheSearchCompletesOverTheTools)
{
    CStatusBarMac* bar = view->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    for (int pane = 4; pane <= 8; ++pane) {
        auto* button = qobject_cast<CJXToolBtn*>(bar->GetPane(pane));
        ASSERT_NE(button, nullptr) << pane;
        EXPECT_TRUE(button->text().isEmpty()) << pane;
        EXPECT_FALSE(button->toolTip().isEmpty()) << pane;
        EXPECT_EQ(button->size(), QSize(30, 20)) << pane;
    }
    auto* search = bar->findChild<CToolSearchWidget*>();
    ASSERT_NE(search, nullptr);
    ASSERT_NE(search->GetCompleter(), nullptr);
    EXPECT_EQ(search->GetCompleter()->model(), Main()->GetToolSearchModel());
}

} // namespace
} // namespace jx::test
