// The tool search in the running program's status bar: what typing offers,
// Enter choosing the first match, the whole list on an empty field, greyed
// tools and Ctrl+F selecting the previous search.
#include "CMainFrame.h"
#include "CStatusBarMac.h"
#include "CToolSearchModel.h"
#include "CToolSearchWidget.h"
#include "StartupEditingWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QLineEdit>
#include <QSignalSpy>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStatusBar>

namespace jx::test {
namespace {

// Types into the status bar's search field and follows the effect through the completer's pop-up
// to the chosen tool, the keyboard focus and the next active frame. SetUp opens a score and keeps
// that frame's search widget; Type replaces the field's text and Offered reads back the commands
// the pop-up lists. The main window, its tool model and the actions are shared by the tests, so
// text, pop-up and action state are put back after use.
class WindowToolSearchTest : public StartupEditingWindowTest {
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        OpenForEditing(QStringLiteral("search.lnf"));
        // A fatal failure inside OpenForEditing only returns from that function, so it has to be
        // asked for before the main window's search field is used.
        if (HasFatalFailure())
            return;
        search = Main()->GetToolSearch();
        ASSERT_NE(search, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp failed, and then there is no search field to clear.
        if (search != nullptr) {
            search->GetCompleter()->popup()->hide();
            search->SetText(QString());
        }
        CloseEditedDocument();
    }

    // Types into the field as a user does, replacing what it held.
    void Type(const QString& text)
    {
        QLineEdit* edit = search->GetLineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        StartupSettleFor(30);
    }
    std::vector<int> Offered() const
    {
        std::vector<int> commands;
        // This is the completer's filtered model, so its rows are the matches on offer and not the
        // whole tool list.
        QAbstractItemModel* model = search->GetCompleter()->completionModel();
        for (int row = 0; row < model->rowCount(); ++row)
            commands.push_back(model->index(row, 0).data(CToolSearchModel::kCommandRole).toInt());
        return commands;
    }

    CToolSearchWidget* search = nullptr;
};

TEST_F(WindowToolSearchTest, TypingOffersMatchesAnywhereInAnyCaseAndEnterChoosesTheFirst)
{
    // With a score open, only its frame's status bar shows a search field.
    EXPECT_EQ(search->parentWidget()->objectName(), "CStatusBarMac");
    EXPECT_TRUE(search->isVisible());
    EXPECT_FALSE(Main()->statusBar()->isVisible());
    EXPECT_EQ(search->maximumWidth(), 250);
    EXPECT_EQ(search->GetLineEdit()->placeholderText(), "Tool Search");
    EXPECT_EQ(Main()->GetToolSearchModel()->rowCount(), 166);

    // Commands 16416 and 16417 are expected twice, at the start and at the end: the matches keep
    // their order and repeated commands are not merged.
    const std::vector<int> sharps = {16416, 16417, 16483, 16484, 16485, 16486, 16487, 16488, 16489, 16416, 16417};
    for (const QString& typed : {QStringLiteral("sharp"), QStringLiteral("ShArP")}) {
        Type(typed);
        EXPECT_EQ(Offered(), sharps) << typed.toStdString();
    }
    EXPECT_TRUE(search->GetCompleter()->popup()->isVisible());
    if (const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR"); !folder.isEmpty())
        search->GetCompleter()->popup()->grab().save(folder + QStringLiteral("/tool-search-sharp.png"), "PNG");

    Type(QStringLiteral("1/4"));
    EXPECT_EQ(Offered(), (std::vector<int>{16403, 16425}));
    // The spy must exist before the key is sent, or the signal would go uncounted.
    QSignalSpy activated(search, &CToolSearchWidget::Activated);
    // The key goes to the pop-up, which has the keyboard while it is open. No row was picked, so
    // Enter has to take the first of the two matches, 16403.
    QTest::keyClick(search->GetCompleter()->popup(), Qt::Key_Return);
    StartupSettleFor(30);
    EXPECT_EQ(activated.count(), 1);
    EXPECT_EQ(CPaletteManager::Instance().GetCurrentTool(), 16403) << "Note 1/4 chosen";
    EXPECT_FALSE(search->GetLineEdit()->hasFocus()) << "the focus goes back";
}

TEST_F(WindowToolSearchTest, EmptyFieldShowsAllAndCtrlFSelectsThePreviousSearch)
{
    Type(QStringLiteral("tempo"));
    // The focus leaves the field first, because setFocus on a widget that already has it sends no
    // focus event, and it is that event which should open the list.
    view->HandleWidget()->setFocus();
    search->SetText(QString());
    search->GetCompleter()->popup()->hide();
    search->GetLineEdit()->setFocus();
    StartupSettleFor(30);
    EXPECT_TRUE(search->GetCompleter()->popup()->isVisible());
    EXPECT_EQ(search->GetCompleter()->completionCount(), 166);

    Type(QStringLiteral("clef"));
    search->GetCompleter()->popup()->hide();
    view->HandleWidget()->setFocus();
    Press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(search->GetLineEdit()->hasFocus());
    EXPECT_EQ(search->GetLineEdit()->selectedText(), "clef");
    // Nothing is selected by the test here: had Ctrl+F left the old text unselected, the field
    // would hold both words instead of "dot" alone.
    QTest::keyClicks(search->GetLineEdit(), QStringLiteral("dot"));
    EXPECT_EQ(search->GetText(), "dot") << "typing replaced the search";
}

// A click into the score while the pop-up offers tools closes the pop-up
// and takes the focus there, so that the score window's shortcuts reach it.
TEST_F(WindowToolSearchTest, AClickIntoTheScoreWhileThePopupIsOpenTakesTheFocusThere)
{
    Type(QStringLiteral("sharp"));
    QWidget* popup = search->GetCompleter()->popup();
    ASSERT_TRUE(popup->isVisible());
    // The window system gives a press outside an open pop-up to the pop-up.
    const QPoint at = Viewport()->mapToGlobal(QPoint(Viewport()->width() - 20, 300));
    // The event carries the same point twice, in the pop-up's coordinates, where it lies outside
    // its rectangle, and on the screen.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(popup->mapFromGlobal(at)), QPointF(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(popup, &press);
    StartupSettleFor(30);
    EXPECT_FALSE(search->GetCompleter()->popup()->isVisible());
    EXPECT_FALSE(search->GetLineEdit()->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), view->HandleWidget()) << "the score view has the focus";
    // Ctrl+A reaches the score: Select All selects its measures, not the
    // field's text.
    context->ClearSelection(true);
    // Starting from no selection makes the later non-null one proof that Ctrl+A arrived in the
    // score.
    ASSERT_EQ(context->GetSelection(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    StartupSettleFor(50);
    EXPECT_NE(context->GetSelection(), nullptr);
    EXPECT_EQ(search->GetLineEdit()->selectedText(), "");
}

// The field a user sees is the active frame's, and what was typed follows it
// from frame to frame.
TEST_F(WindowToolSearchTest, TheSearchTextFollowsTheFieldOfTheNextActiveFrame)
{
    Type(QStringLiteral("clef"));
    search->GetCompleter()->popup()->hide();
    CFrameWnd* edited = view->GetParentFrame();
    CFrameWnd* other = nullptr;
    for (QMdiSubWindow* window : Main()->findChildren<QMdiSubWindow*>())
        if (CFrameWnd* frame = CFrameWnd::FromWidget(window); frame != nullptr && frame != edited && other == nullptr)
            other = frame;
    ASSERT_NE(other, nullptr) << "the start's scores are open";

    Main()->ActivateChildFrame(other);
    StartupSettleFor(30);
    CToolSearchWidget* next = Main()->GetToolSearch();
    // Each frame has a field of its own, so the widget must be fetched again after a frame change.
    ASSERT_NE(next, search);
    EXPECT_EQ(next->parentWidget(), static_cast<QWidget*>(other->GetExistingStatusBar()));
    EXPECT_TRUE(next->isVisible());
    EXPECT_EQ(next->GetText(), "clef");
    EXPECT_FALSE(Main()->statusBar()->isVisible());
    // Emptied before the first frame returns, since the text travels with the activation.
    next->SetText(QString());
    Main()->ActivateChildFrame(edited);
}

TEST_F(WindowToolSearchTest, ToolOfADisabledActionShowsItsDisabledIcon)
{
    CToolSearchModel* model = Main()->GetToolSearchModel();
    QStandardItem* beam = nullptr;
    for (int row = 0; row < model->rowCount() && beam == nullptr; ++row)
        if (model->item(row)->data(CToolSearchModel::kCommandRole).toInt() == 16410)
            beam = model->item(row);
    ASSERT_NE(beam, nullptr);
    EXPECT_FALSE(beam->text().isEmpty()) << "the command's name";
    // Both pictures are asked for at the same size, so a difference lies in the picture and not in
    // its dimensions.
    const QImage normal = beam->icon().pixmap(40, QIcon::Normal).toImage();
    EXPECT_NE(normal, beam->icon().pixmap(40, QIcon::Disabled).toImage()) << "a picture of its own";

    JXQtAction* action = JXQtActionManager::Instance()->FindAction(16410);
    ASSERT_NE(action, nullptr);
    action->setEnabled(false);
    EXPECT_FALSE(beam->isEnabled());
    // The action belongs to the whole program, so it is enabled again for the tests that follow.
    action->setEnabled(true);
    EXPECT_TRUE(beam->isEnabled());
}

} // namespace
} // namespace jx::test
