// The ribbon of the running program's main window: what each page holds,
// the pages each kind of document brings forward and enables, the voice
// buttons, the undo drop-down under the Undo List button, the Symbol
// Selection keys and the drum-pattern banner over a part of one percussion
// staff.
#include "CBlueTabBar.h"
#include "CDialogUndoRedo.h"
#include "CJXMiniConsoleWidget.h"
#include "CJXToolBtn.h"
#include "CPaletteSelectorDlg.h"
#include "JXQtBluePageWidget.h"
#include "JXQtBlueTabWidget.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Options/ProgramOptions.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "StartupEditingWindow.h"
#include "Support/ScoreDump.h"

#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>

namespace jx::test {
namespace {

// The Voice Color button's icons for voices 1 to 4.
constexpr int kVoiceIcons[] = {32839, 647906, 647907, 647908};

// A page's row as text: a command's number (with its size when it is not
// 44 x 44), "[a:wxh b:wxh]" for a group of spacing 3 without margins, "|"
// for a separator with margins of 11, "~" for a horizontal stretch.
std::string DescribeToolboxPage(const CBlueTabBar& ribbon, std::uint32_t flag)
{
    std::string text;
    // The first word gets no space before it, so the result compares equal to a row written by
    // hand.
    const auto add = [&text](const std::string& word) { text += (text.empty() ? "" : " ") + word; };
    // Anything that is not a tool button, a null widget included, becomes "?", so an unexpected
    // item breaks the comparison instead of vanishing from the row.
    const auto button = [](const QWidget* widget) -> std::string {
        const auto* tool = qobject_cast<const CJXToolBtn*>(widget);
        if (tool == nullptr)
            return "?";
        std::string word = std::to_string(tool->GetCommand());
        // A button that can still be resized gets its size too, even at 44 x 44, so a missing
        // fixed size shows up as "57601:44x44".
        if (tool->size() != QSize(44, 44) || tool->minimumSize() != tool->maximumSize())
            word += ":" + std::to_string(tool->width()) + "x" + std::to_string(tool->height());
        return word;
    };
    QHBoxLayout* row = ribbon.GetPage(flag)->GetContentsLayout();
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem* item = row->itemAt(i);
        // Layouts are asked for first; for such an item widget() returns null and the later
        // branches would not see the group.
        if (QLayout* group = item->layout()) {
            std::string words;
            for (int k = 0; k < group->count(); ++k)
                words += (k != 0 ? " " : "") + button(group->itemAt(k)->widget());
            // A group with other spacing or margins keeps its buttons in the text but gains a
            // trailing "?", which tells a wrong gap from a wrong button.
            const bool tight = group->spacing() == 3 && group->contentsMargins() == QMargins();
            add("[" + words + "]" + (tight ? "" : "?"));
        } else if (auto* tool = qobject_cast<CJXToolBtn*>(item->widget())) {
            add(button(tool));
        } else if (qobject_cast<CJXMiniConsoleWidget*>(item->widget()) != nullptr) {
            // The console is a plain widget to the next branch, which would describe it as "?", so
            // it has to be recognised before that.
            add("console");
        } else if (QWidget* widget = item->widget()) {
            const auto* line = widget->findChild<QFrame*>();
            // A widget without a layout counts as having zero margins and therefore cannot pass
            // for a separator.
            const QMargins margins = widget->layout() != nullptr ? widget->layout()->contentsMargins() : QMargins();
            const bool separator = line != nullptr && line->frameShape() == QFrame::VLine && margins.left() == 11 &&
                                   margins.right() == 11;
            add(separator ? "|" : "?");
        } else if (QSpacerItem* spacer = item->spacerItem()) {
            add(spacer->expandingDirections().testFlag(Qt::Horizontal) ? "~" : "?");
        }
    }
    return text;
}

// Adds ribbon helpers to the editing fixture: they read tabs and buttons as text or pointers,
// click them, and make small undoable steps. Tests open their own score where they need one. The
// main window and its pop-ups are shared, so TearDown hides the pop-ups before it closes the
// document.
class WindowToolboxTest : public StartupEditingWindowTest {
protected:
    void TearDown() override
    {
        if (CPaletteSelectorDlg* selector = Main()->GetPaletteSelector())
            selector->ShowWindow(SW_HIDE);
        if (CDialogUndoRedo* popup = Main()->GetUndoRedoList(); popup != nullptr && popup->IsWindowVisible())
            popup->ShowWindow(SW_HIDE);
        CloseEditedDocument();
        // Objects given to deleteLater are destroyed now, so that the next test does not come
        // across widgets of the closed document.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CBlueTabBar* Ribbon() const { return Main()->GetRibbon(); }
    // Tab captions in order, "*" after the current one, "-" after disabled ones.
    std::string Tabs() const
    {
        QTabWidget* tabs = Ribbon()->GetTabWidget();
        std::string text;
        for (int i = 0; i < tabs->count(); ++i) {
            text += (i != 0 ? ", " : "") + tabs->tabText(i).toStdString();
            // The "-" is written before the "*", so a current tab that is disabled would read
            // "Tools-*".
            if (!tabs->isTabEnabled(i))
                text += "-";
            if (i == tabs->currentIndex())
                text += "*";
        }
        return text;
    }
    CJXToolBtn* Button(std::uint32_t page, int command) const { return Ribbon()->FindButton(page, command); }
    void Click(QWidget* widget)
    {
        // A null button fails here instead of crashing, but the ASSERT only leaves this helper;
        // the calling test goes on.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
        StartupSettleFor(50);
    }
    void Shoot(const char* name)
    {
        const QString folder = qEnvironmentVariable("MELVANE_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        // The style is set for the whole application and not put back, which happens only when
        // screenshots were asked for.
        QApplication::setStyle("Fusion");
        StartupSettleFor(150);
        Main()->grab().save(folder + QLatin1Char('/') + QLatin1String(name), "PNG");
    }
    // One undoable step that moves the first measure's staff down a little.
    void Step(int k)
    {
        CEditTransaction& transaction = *document->GetTransaction();
        CMeasure* measure = document->GetScore()->GetPart(0)->GetSystemManager()->GetFirstSystem()->GetMeasure(0);
        // Everything between Begin and End forms one step. The new space is the current one plus
        // 10 + k, so each call changes the value even for k = 0; calls with k from 0 to 4 add 10,
        // 11, 12, 13 and 14.
        transaction.Begin(44100);
        measure->SetGeometry(&transaction, measure->GetParam(measureParamSpaceAbove) + 10 + k,
                             measure->GetParam(measureParamSpaceBelow), measure->GetParam(measureParamLineSpacing));
        transaction.End();
    }
    CDialogUndoRedo* OpenUndoList()
    {
        // The actions are refreshed first, because steps made by Step did not come from a command
        // and a button still disabled would ignore the click.
        JXQtActionManager::Instance()->UpdateAllActions();
        Click(Button(CBlueTabBar::tabNoteEditor, 34110));
        StartupSettleFor(50);
        return Main()->GetUndoRedoList();
    }
    static QListWidget* ListOf(CDialogUndoRedo* popup)
    {
        return qobject_cast<QListWidget*>(popup->m_list.HandleWidget());
    }
};

// Compares each page's layout, written as one line of text, with the expected line, so a moved,
// missing or resized button appears in the failure message. No document has to be opened for it.
TEST_F(WindowToolboxTest, EveryPageHoldsItsButtonsGroupsAndSeparatorsInOrder)
{
    const std::string undo = "[57643:33x45 34110:15x45]";
    const std::string redo = "[57644:33x45 34111:15x45]";
    // The flags are single bits, one for each page, and not tab indexes.
    const struct {
        std::uint32_t flag;
        std::string row;
    } pages[] = {
        {1, "57601 57603 32867 32863 32818 34109 57607 | 57600 32807 32808 | 32925 64719 | console ~"},
        {2, "57601 57603 32818 | 33186 32855 32872 32935 32834 32836 32851 33189 32839 33159 16529 | " + undo + " " +
                redo + " 375 33207 32807 32808 | console ~"},
        {4, "57601 57603 32818 | 33186 32855 32872 32935 32851 33189 32839 33159 32853 63505 63506 " + undo + " " +
                redo + " 375 32807 32808 | console ~"},
        {8, "57601 57603 | 33186 32855 32872 32935 22464 33174 | 33131 33133 33132 375 " + undo + " " + redo +
                " 32807 32808 32809 | console ~"},
        {16, "57601 57603 32867 32863 | 375 57607 32807 32808 142 143 | 371 32805 374 32771 365 373 372 33194 33173 "
             "34107 " + undo + " " + redo + " ~"},
        {32, "57607 375 32818 33199 ~"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports every page that differs.
    for (const auto& page : pages)
        EXPECT_EQ(DescribeToolboxPage(*Ribbon(), page.flag), page.row) << "page " << page.flag;
    // Each button is its command's action, so it shares the menus' state.
    CJXToolBtn* save = Button(CBlueTabBar::tabNoteEditor, 57603);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->defaultAction(), JXQtActionManager::Instance()->FindAction(57603));
}

TEST_F(WindowToolboxTest, ModesChooseTheShownEnabledAndCurrentPages)
{
    // A score with the Note Editor in front.
    OpenForEditing(QStringLiteral("toolbox-modes.lnf"));
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Main()->GetToolboxMode(), CMainFrame::modeScore);
    EXPECT_EQ(Tabs(), "Input/Output, Note Editor*, Tools, Playback, Image Editor-");
    Shoot("ribbon-note-editor.png");
    // Leaving Tools in front matters further down: when the score mode is set after the preview,
    // the Note Editor is expected in front and not the page shown last.
    Ribbon()->SetCurrentTab(CBlueTabBar::tabTools);
    Shoot("ribbon-tools.png");

    // Print preview keeps its page when the score view is activated again.
    view->OnFilePrintPreview();
    StartupSettleFor(50);
    EXPECT_EQ(Main()->GetToolboxMode(), CMainFrame::modePrintPreview);
    EXPECT_EQ(Tabs(), "Input/Output, Note Editor-, Tools-, Playback-, Image Editor-, Print Preview*");
    // Reporting a score editor does not end the preview; the explicit score mode below does.
    Main()->SetEditorKind(CMainFrame::kindScore, false);
    EXPECT_EQ(Tabs(), "Input/Output, Note Editor-, Tools-, Playback-, Image Editor-, Print Preview*");
    Main()->SetToolboxMode(CMainFrame::modeScore, true);
    EXPECT_EQ(Tabs(), "Input/Output, Note Editor*, Tools, Playback, Image Editor-");
    // So far only the ribbon has gone back to the score; the view still has to leave its own
    // preview.
    view->OnReturnToMainView();
    StartupSettleFor(50);

    Main()->SetToolboxMode(CMainFrame::modeMidi, false);
    EXPECT_EQ(Tabs(), "Input/Output, Note Editor-, Tools-, Playback*, Image Editor-");
    EXPECT_FALSE(Ribbon()->GetPage(CBlueTabBar::tabTools)->isEnabled());
    // A disabled tab cannot be chosen with the mouse.
    QTabBar* bar = Ribbon()->GetTabWidget()->tabBar();
    // Tab 2, counted from zero, is Tools, which the MIDI mode has disabled; the current page must
    // stay Playback.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(Ribbon()->GetCurrentTab(), CBlueTabBar::tabPlayback);

    // Outside the modes: everything enabled, page and stored mode kept.
    Main()->SetToolboxMode(7, false);
    EXPECT_EQ(Tabs(), "Input/Output, Note Editor, Tools, Playback*, Image Editor");
    EXPECT_EQ(Main()->GetToolboxMode(), CMainFrame::modeMidi);
    // The second argument makes no difference to a mode outside the range: the stored one stays
    // MIDI in both cases.
    Main()->SetToolboxMode(-3, true);
    EXPECT_EQ(Main()->GetToolboxMode(), CMainFrame::modeMidi);

    Main()->SetEditorKind(CMainFrame::kindImage, false);
    EXPECT_EQ(Tabs(), "Input/Output, Note Editor-, Tools-, Playback-, Image Editor*");

    // The last document gone: back to Input/Output. The files the start-up
    // opened go for the while and come back in their order.
    const std::vector<QString> started = StartupOpenPaths();
    for (const QString& other : started)
        if (CDocument* open = OpenDocument(other); open != nullptr && open != document)
            open->OnCloseDocument();
    CloseEditedDocument();
    // The closed frames are destroyed before the mode is read, so that the ribbon is judged with
    // no document left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    StartupSettleFor(50);
    EXPECT_EQ(Main()->GetToolboxMode(), CMainFrame::modeNone);
    EXPECT_EQ(Tabs(), "Input/Output*, Note Editor-, Tools-, Playback-, Image Editor-");
    // The test's own file is left out, since it was closed for good.
    for (const QString& other : started)
        if (other != path)
            TestApp().OpenDocumentFile(CString(other));
    StartupSettleFor(100);
}

TEST_F(WindowToolboxTest, ToolsBringTheNoteEditorForwardAndHiddenSymbolsModeShowsOnItsButtons)
{
    OpenForEditing(QStringLiteral("toolbox-tools.lnf"));
    ASSERT_FALSE(HasFatalFailure());
    // A tool chosen through its action, and a key of the editing commands.
    for (int command : {16404, 32848}) {
        // Playback is put in front each time, otherwise the second command would find the Note
        // Editor already there and prove nothing.
        Ribbon()->SetCurrentTab(CBlueTabBar::tabPlayback);
        JXQtActionManager::Instance()->FindAction(command)->trigger();
        StartupSettleFor(50);
        EXPECT_EQ(Ribbon()->GetCurrentTab(), CBlueTabBar::tabNoteEditor) << command;
    }

    // The option's value is kept and put back at the end; it is 0 while the command is triggered.
    const int notice = GetProgramOption(1061, 1);
    SetProgramOption(1061, 0);
    // The command is a toggle: the first trigger changes the icon on both pages to 33162, the
    // second brings 33159 back.
    JXQtActionManager::Instance()->FindAction(33159)->trigger();
    StartupSettleFor(50);
    for (std::uint32_t page : {CBlueTabBar::tabNoteEditor, CBlueTabBar::tabTools}) {
        ASSERT_NE(Button(page, 33159), nullptr) << page;
        EXPECT_EQ(Button(page, 33159)->GetIconKey(), 33162) << page;
    }
    Shoot("ribbon-hidden-symbols-mode.png");
    JXQtActionManager::Instance()->FindAction(33159)->trigger();
    StartupSettleFor(50);
    EXPECT_EQ(Button(CBlueTabBar::tabTools, 33159)->GetIconKey(), 33159) << "the mode is off again";
    SetProgramOption(1061, notice);
}

TEST_F(WindowToolboxTest, VoiceButtonsShowTheVoiceAndTheMenuOpensUnderVoiceColor)
{
    OpenForEditing(QStringLiteral("toolbox-voices.lnf"));
    ASSERT_FALSE(HasFatalFailure());
    // Voices count from 1 and the array from 0, so voice 1 takes kVoiceIcons[0], which is 32839.
    EXPECT_EQ(Button(CBlueTabBar::tabNoteEditor, 32839)->GetIconKey(), kVoiceIcons[context->GetVoice() - 1])
        << "the opened score's voice";
    // Voice 3 means kVoiceIcons[2], 647907. The two pages have separate buttons for the same
    // command, so both are checked.
    Main()->UpdateVoiceButtons(3, false);
    for (std::uint32_t page : {CBlueTabBar::tabNoteEditor, CBlueTabBar::tabTools}) {
        ASSERT_NE(Button(page, 32839), nullptr);
        EXPECT_EQ(Button(page, 32839)->GetIconKey(), 647907) << page;
        EXPECT_EQ(Button(page, 33189)->GetIconKey(), 647958) << page;
    }
    // The arguments act independently: voice 7 is refused and the voice icon stays, yet the second
    // argument still takes effect and gives button 33189 its own icon back.
    Main()->UpdateVoiceButtons(7, true);
    EXPECT_EQ(Button(CBlueTabBar::tabNoteEditor, 32839)->GetIconKey(), 647907) << "no such voice: unchanged";
    EXPECT_EQ(Button(CBlueTabBar::tabNoteEditor, 33189)->GetIconKey(), 33189);

    // Choosing voice 2 through its command shows it on the buttons.
    JXQtActionManager::Instance()->FindAction(64755)->trigger();
    StartupSettleFor(50);
    EXPECT_EQ(Button(CBlueTabBar::tabTools, 32839)->GetIconKey(), 647906);

    // Colour by voice enables the button; its menu opens below it.
    const int colours = GetProgramOption(160, 0);
    // Only the two lowest bits are replaced, by the value 1, and the others are kept: 6 would
    // become 5.
    SetProgramOption(160, (colours & ~3) | 1);
    JXQtActionManager::Instance()->UpdateAllActions();
    CJXToolBtn* voiceColor = Button(CBlueTabBar::tabNoteEditor, 32839);
    ASSERT_TRUE(voiceColor->isEnabled());
    const QPoint corner = voiceColor->mapToGlobal(QPoint(0, 0));
    const CRect rect = Main()->GetVoiceButtonRect();
    // The rectangle is in screen coordinates with the button's 44 x 44 size, so a corner at (100,
    // 50) would give (100, 50, 144, 94).
    EXPECT_EQ(rect, CRect(corner.x(), corner.y(), corner.x() + 44, corner.y() + 44));
    Click(voiceColor);
    QMenu* menu = view->GetVoiceColorMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos().y(), rect.bottom);
    menu->close();
    SetProgramOption(160, colours);
    StartupSettleFor(50);

    // The Print Preview page has no Voice Color button: the menu opens at
    // the pointer, not in the screen's corner.
    Main()->SetToolboxMode(CMainFrame::modePrintPreview, true);
    // An empty rectangle at the origin is the answer for a page without the button; used as a
    // position it would put the menu in the screen's corner.
    EXPECT_EQ(Main()->GetVoiceButtonRect(), CRect(0, 0, 0, 0));
    // The pointer is moved away from the origin, because there the two outcomes could not be told
    // apart. The menu is then compared with the position actually reported, not with the numbers
    // set here.
    QCursor::setPos(300, 200);
    view->OnVoiceColorMenu();
    menu = view->GetVoiceColorMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->pos(), QCursor::pos());
    EXPECT_NE(menu->pos(), QPoint(0, 0));
    menu->close();
    StartupSettleFor(50);
    // The main window outlives the test, so it gets its score mode back.
    Main()->SetToolboxMode(CMainFrame::modeScore, true);
}

TEST_F(WindowToolboxTest, UndoListButtonOpensTheStepsUnderUndoAndUndoesTheHighlightedOnes)
{
    OpenForEditing(QStringLiteral("toolbox-undo.lnf"));
    ASSERT_FALSE(HasFatalFailure());
    COperationHistory& history = document->GetHistory();
    // The dump taken before the first step is what the score must equal again once all five are
    // undone.
    const std::string start = DumpScoreModel(*document->GetScore(), true);
    for (int k = 0; k < 5; ++k)
        Step(k);
    ASSERT_EQ(history.GetUndoCount(), 5);

    CDialogUndoRedo* popup = OpenUndoList();
    ASSERT_TRUE(popup->IsWindowVisible());
    const QRect under = Button(CBlueTabBar::tabNoteEditor, 57643)->rect();
    // The bottom of a QRect is its last row inside, so one more pixel is needed: for a button 45
    // high that is row 44, and the list starts at 45.
    const QPoint below = Button(CBlueTabBar::tabNoteEditor, 57643)->mapToGlobal(under.bottomLeft() + QPoint(0, 1));
    EXPECT_EQ(popup->m_pWindowWidget->pos(), below) << "directly below the Undo button";
    QListWidget* list = ListOf(popup);
    ASSERT_EQ(list->count(), 5);
    // Row 4 is the fifth and last, so releasing there covers all five steps and leaves an undo
    // count of 0.
    const QPoint row4 = list->visualItemRect(list->item(4)).center();
    QTest::mouseMove(list->viewport(), row4);
    // Press and release are sent separately to show that the press does nothing yet; the steps are
    // undone on release.
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, row4);
    StartupSettleFor(50);
    EXPECT_EQ(history.GetUndoCount(), 5) << "a press alone";
    EXPECT_TRUE(popup->IsWindowVisible());
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, row4);
    StartupSettleFor(50);
    EXPECT_FALSE(popup->IsWindowVisible());
    EXPECT_EQ(history.GetUndoCount(), 0);
    EXPECT_EQ(DumpScoreModel(*document->GetScore(), true), start);

    // 2 steps: 3 rows and the label; 40 steps: 31 rows and the label.
    for (const auto& [steps, rows] : {std::pair{2, 3}, std::pair{40, 31}}) {
        // The history is empty after the undo above, so this makes 2 steps in the first round and
        // only the 38 still lacking in the second.
        while (history.GetUndoCount() < steps)
            Step(history.GetUndoCount());
        popup = OpenUndoList();
        ASSERT_TRUE(popup->IsWindowVisible()) << steps;
        // The label takes the fixed 19 pixels. With rows 20 high, 2 steps would give 79 and 40
        // steps 639, since the height stops growing at 31 rows.
        EXPECT_EQ(popup->m_pWindowWidget->height(), popup->GetRowHeight() * rows + 19) << steps;
        EXPECT_EQ(popup->m_pWindowWidget->width(), 200);
        popup->ShowWindow(SW_HIDE);
    }

    // No Undo button on the current page: nothing opens.
    Main()->SetToolboxMode(CMainFrame::modePrintPreview, true);
    // The return value 0 says that no list was shown. The pop-up itself still exists from before,
    // so its pointer can be asked again.
    EXPECT_EQ(Main()->ShowUndoRedoList(57643, view), 0);
    EXPECT_FALSE(popup->IsWindowVisible());
    Main()->SetToolboxMode(CMainFrame::modeScore, true);
}

TEST_F(WindowToolboxTest, FunctionKeysOpenSwitchAndHideTheSymbolSelectionPages)
{
    OpenForEditing(QStringLiteral("toolbox-keys.lnf"));
    ASSERT_FALSE(HasFatalFailure());
    CPaletteSelectorDlg* selector = Main()->GetPaletteSelector();
    ASSERT_NE(selector, nullptr);
    // The test counts on a hidden selector, since the first F2 would otherwise hide it; TearDown
    // hides it after each test for that reason.
    ASSERT_FALSE(selector->IsWindowVisible());
    Press(Qt::Key_F2);
    EXPECT_TRUE(selector->IsWindowVisible());
    EXPECT_EQ(selector->GetCurrentPage(), 0) << "Accidentals";
    // The score window is made active again before the next key, as when a user clicks back into
    // the score.
    view->HandleWidget()->activateWindow();
    Press(Qt::Key_F2);
    EXPECT_FALSE(selector->IsWindowVisible()) << "its page again hides it";
    Press(Qt::Key_F2);
    view->HandleWidget()->activateWindow();
    // A key for another page switches an open selector instead of hiding it, as F2 did for its own
    // page.
    Press(Qt::Key_F5);
    EXPECT_TRUE(selector->IsWindowVisible());
    EXPECT_EQ(selector->GetCurrentPage(), 1) << "Articulations";

    // 64349 shows and hides it, checked while it shows.
    JXQtAction* show = JXQtActionManager::Instance()->FindAction(64349);
    ASSERT_NE(show, nullptr);
    show->trigger();
    StartupSettleFor(50);
    EXPECT_FALSE(selector->IsWindowVisible());
    show->trigger();
    StartupSettleFor(50);
    EXPECT_TRUE(selector->IsWindowVisible());
    // The check mark is brought up to date by the refresh, so it is read only after that.
    JXQtActionManager::Instance()->UpdateAllActions();
    EXPECT_TRUE(show->isChecked());
}

// The sample's part made of the staves the test keeps, the first one turned
// into a percussion staff, saved and opened again as a user would.
class WindowDrumBannerTest : public WindowToolboxTest {
protected:
    void OpenDrumScore(const QString& name, bool keepSecondStaff)
    {
        OpenForEditing(name);
        ASSERT_FALSE(HasFatalFailure());
        CSystemManager* manager = document->GetScore()->GetPart(0)->GetSystemManager();
        ASSERT_EQ(manager->GetStaffCount(), 2u);
        CEditTransaction& transaction = *document->GetTransaction();
        // Deleting the second staff and converting the first form one step. The first staff's
        // index 0 is not affected by the deletion.
        transaction.Begin(1);
        if (!keepSecondStaff)
            ASSERT_TRUE(manager->GetStaff(1)->Delete(transaction));
        manager->GetStaff(0)->ConvertToPercussion(transaction);
        transaction.End();
        ASSERT_TRUE(manager->GetStaff(0)->IsPercussion());
        ASSERT_TRUE(document->OnSaveDocument(CString(path)));
        // The path is copied while the document is still open, because the same file is opened
        // again below.
        const QString saved = path;
        CloseEditedDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // From here on the fixture's document and view are the reopened ones; the old pointers
        // belonged to the closed document and must not be used.
        document = dynamic_cast<CMelvane4Doc*>(TestApp().OpenDocumentFile(CString(saved)));
        ASSERT_NE(document, nullptr);
        view = StartupScorePane(document);
        ASSERT_NE(view, nullptr);
        auto* frame = dynamic_cast<CEMFFrame*>(view->GetParentFrame());
        ASSERT_NE(frame, nullptr);
        Main()->ActivateChildFrame(frame);
        frame->ActivateFrame(SW_SHOWMAXIMIZED);
        StartupSettleFor(300);
    }
};

// The first staff is percussion here as well, so the second staff alone accounts for the missing
// banner. None is created at all: the pointer is null, not a hidden widget.
TEST_F(WindowDrumBannerTest, APartOfTwoStavesShowsNoBanner)
{
    OpenDrumScore(QStringLiteral("drums-two-staves.lnf"), true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(view->GetDrumPatternBanner(), nullptr);
}

TEST_F(WindowDrumBannerTest, OnePercussionStaffShowsTheBannerUntilCancelled)
{
    OpenDrumScore(QStringLiteral("drums-one-staff.lnf"), false);
    ASSERT_FALSE(HasFatalFailure());
    QWidget* banner = view->GetDrumPatternBanner();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->y(), 0) << "at the top of the view";
    auto* openMap = banner->findChild<QPushButton*>(QStringLiteral("btnOpenMap"));
    auto* savePattern = banner->findChild<QPushButton*>(QStringLiteral("btnSavePattern"));
    ASSERT_NE(openMap, nullptr);
    ASSERT_NE(savePattern, nullptr);
    EXPECT_EQ(openMap->text(), "Open Map");
    EXPECT_EQ(savePattern->text(), "Save Pattern");
    JXQtActionManager::Instance()->UpdateAllActions();
    // Each button is compared with its own action, whatever state that has at the moment; for a
    // command without an action the button has to be disabled.
    for (const auto& [button, command] : {std::pair{openMap, 22446}, std::pair{savePattern, 22466}}) {
        const JXQtAction* action = JXQtActionManager::Instance()->FindAction(command);
        EXPECT_EQ(button->isEnabled(), action != nullptr && action->isEnabled()) << command;
    }
    Shoot("drum-pattern-banner.png");

    // Cancel puts it away for this view only.
    CMelvane4View* image = view->GetOtherPane();
    Click(banner->findChild<QPushButton*>(QStringLiteral("btnCancel")));
    EXPECT_FALSE(banner->isVisible());
    // Cancel hides the banner without destroying it, so the view returns the same pointer as
    // before.
    EXPECT_EQ(view->GetDrumPatternBanner(), banner) << "kept hidden with the view";
    // The other pane may be the view itself, which does have a banner, so that case is allowed
    // for.
    EXPECT_TRUE(image == view || image->GetDrumPatternBanner() == nullptr) << "the image pane never had one";
}

// Binds plain buttons, which are on no ribbon page, to commands and checks that they take over the
// command's enabled state and run it when clicked.
TEST_F(WindowToolboxTest, BoundButtonsFollowTheirCommand)
{
    OpenForEditing(QStringLiteral("toolbox-binding.lnf"));
    ASSERT_FALSE(HasFatalFailure());
    QPushButton undo;
    BindButtonToCommand(&undo, 57643);
    JXQtActionManager::Instance()->UpdateAllActions();
    EXPECT_FALSE(undo.isEnabled()) << "nothing to undo";
    Step(0);
    // Step changes the history without going through a command, so the button's state is read only
    // after a refresh.
    JXQtActionManager::Instance()->UpdateAllActions();
    ASSERT_TRUE(undo.isEnabled());
    undo.click();
    StartupSettleFor(50);
    EXPECT_EQ(document->GetHistory().GetUndoCount(), 0) << "the click undid the step";
    QPushButton nobody;
    // No refresh follows here: binding alone has to leave a button without a handler disabled.
    BindButtonToCommand(&nobody, 1);
    EXPECT_FALSE(nobody.isEnabled()) << "a command nobody handles";
}

} // namespace
} // namespace jx::test
