// Print preview as a state of the score view: what it saves, what it turns
// to, what the return gives back, and the image pane handing both commands on.
#include "CEMFSplitter.h"
#include "CPaletteManager.h"
#include "CTestCmdUI.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "CMenu.h"
#include "CStatusBarMac.h"
#include "ScoreFrameTestSupport.h"
#include "Skeleton/CScore.h"

#include <QAbstractScrollArea>
#include <QToolButton>
#include <QTest>
#include <QToolBar>

#include <utility>
#include <vector>

namespace jx::test {
namespace {

// Takes a score view into print preview and back, by direct calls, registered actions, toolbar
// clicks and Esc, and compares the state before, during and after. The tests open the sample with
// both panes shown and check that the panes enter and leave together. What the return restores
// sits in a record that the view holds only between entry and return, so a null record means the
// main view. The fixture collects the view's toolbox requests through a hook.
const QString kPreviewTestSample = QStringLiteral(MELVANE_SOURCE_DIR "/samples/minuet.lnf");

// The palette manager and the toolbox hook outlive a single test, so SetUp puts both into a known
// state and TearDown undoes that. The document and frame stay null until OpenBothPanes has run.
class Melvane4ViewPreviewTest : public ScoreFrameTest {
protected:
    void SetUp() override
    {
        ScoreFrameTest::SetUp();
        CPaletteManager::Instance().ResetToInitialState();
        // The setter hands back the hook it replaces, which is kept for TearDown. The lambda
        // writes into this fixture, so it must not stay installed once the test object is gone.
        previousHook = CMelvane4View::SetToolboxModeHook(
            [this](int mode, bool force) { toolboxRequests.emplace_back(mode, force); });
    }
    void TearDown() override
    {
        CMelvane4View::SetToolboxModeHook(std::move(previousHook));
        CPaletteManager::Instance().ResetToInitialState();
        ScoreFrameTest::TearDown();
    }
    // The sample with both panes shown.
    CMelvane4View* OpenBothPanes()
    {
        document = OpenDocument(kPreviewTestSample);
        if (document == nullptr)
            return nullptr;
        frame = FrameOf(document);
        frame->OnViewBoth();
        Settle();
        return ScorePane(frame);
    }
    // Runs the view's own update handler on a test command object and reads the flag left there,
    // so the answer is the one a menu item would get.
    static bool PreviewEnabled(CMelvane4View* view)
    {
        CTestCmdUI ui;
        view->OnUpdateFilePrintPreview(&ui);
        return ui.m_bEnabled != FALSE;
    }

    CMelvane4View::ToolboxModeHook previousHook;
    // One (mode, force) pair per request, oldest first: entering the preview adds {4, false},
    // returning adds {1, true}.
    std::vector<std::pair<int, bool>> toolboxRequests;
    CMelvane4Doc* document = nullptr;
    CEMFFrame* frame = nullptr;
};

TEST_F(Melvane4ViewPreviewTest, PreviewShowsWholePagesAndTheReturnGivesEverythingBack)
{
    CMelvane4View* score = OpenBothPanes();
    ASSERT_NE(score, nullptr);
    CMelvane4View* image = score->GetOtherPane();
    ASSERT_NE(image, score);
    CEMFSplitter& splitter = frame->GetSplitter();
    CScore* model = document->GetScore();
    CPaletteManager& palette = CPaletteManager::Instance();

    // A state unlike the preview's in every field.
    splitter.SetFirstPaneSize(splitter.GetExtent() / 3);
    const int firstPane = splitter.GetFirstPaneSize();
    ASSERT_GT(firstPane, 0);
    score->OnViewMode(905);   // Vertical
    score->SetZoomFactor(2.0);
    image->SetZoomFactor(2.0);
    // The mask covers all 32 bits, so the mode becomes exactly 0x1001 whatever was set before.
    palette.SetModeFlags(~std::uint32_t{0}, 0x1001);
    ASSERT_EQ(palette.ToggleTool(toolNoteEighth), 1);
    const int tool = palette.GetCurrentTool();
    ASSERT_NE(tool, 0);
    score->ScrollToPosition(CPoint(40, 120));
    const CPoint scroll = score->GetScrollPosition();
    // From (0, 0) a return that merely went to the top would pass as a restored position.
    ASSERT_NE(scroll, CPoint(0, 0));

    score->OnFilePrintPreview();
    ASSERT_NE(score->GetPrintPreviewState(), nullptr);
    // A reference into the record the view holds, so its fields are read before the return, after
    // which the view has no record.
    const CMelvane4View::TPrintPreviewState& saved = *score->GetPrintPreviewState();
    EXPECT_EQ(saved.nSplitterSize, firstPane);
    EXPECT_DOUBLE_EQ(saved.dZoom, 2.0);
    // Command 905 above set view mode 1; the preview puts 0 in its place, and the return must
    // bring the 1 back.
    EXPECT_EQ(saved.nViewMode, 1);
    EXPECT_EQ(saved.nMode, 0x1001u);
    EXPECT_EQ(saved.nTool, tool);
    EXPECT_EQ(saved.nScrollX, scroll.x);
    EXPECT_EQ(saved.nScrollY, scroll.y);
    EXPECT_FALSE(saved.bShowScanWindow);

    // Comparing the whole list also proves that there was one request, not one per pane.
    EXPECT_EQ(toolboxRequests, (std::vector<std::pair<int, bool>>{{4, false}}));
    EXPECT_EQ(splitter.GetVisiblePanes(), CEMFSplitter::visibleScoreOnly);
    EXPECT_NEAR(score->GetZoomPercent(), 50.0, 0.5);
    EXPECT_EQ(model->GetViewMode(), 0);
    EXPECT_EQ(palette.GetMode(), 0x200000u) << "the hand tool alone";
    EXPECT_TRUE(score->IsPrintPreview());
    EXPECT_TRUE(image->IsPrintPreview()) << "the image pane follows the score pane";

    score->OnReturnToMainView();
    EXPECT_EQ(toolboxRequests.back(), std::make_pair(1, true));
    EXPECT_EQ(score->GetPrintPreviewState(), nullptr);
    EXPECT_FALSE(score->IsPrintPreview());
    EXPECT_FALSE(image->IsPrintPreview());
    EXPECT_EQ(splitter.GetFirstPaneSize(), firstPane);
    EXPECT_EQ(splitter.GetVisiblePanes(), CEMFSplitter::visibleBoth);
    EXPECT_EQ(model->GetViewMode(), 1);
    EXPECT_DOUBLE_EQ(score->GetZoom(), 2.0);
    EXPECT_DOUBLE_EQ(image->GetZoom(), 2.0);
    // The hand bit 0x200000 is masked out before comparing; the remaining bits must equal the
    // 0x1001 set before the preview.
    EXPECT_EQ(palette.GetMode() & ~std::uint32_t{0x200000}, 0x1001u);
    EXPECT_EQ(palette.GetCurrentTool(), tool);
    EXPECT_EQ(score->GetScrollPosition(), scroll);
}

TEST_F(Melvane4ViewPreviewTest, CommandsAreOfferedOnlyOutsidePreview)
{
    CMelvane4View* score = OpenBothPanes();
    ASSERT_NE(score, nullptr);
    CMelvane4View* image = score->GetOtherPane();
    // The same object is asked in both states: it leaves the preview loop with false, so the true
    // after the return must have been written by the handler.
    CTestCmdUI lastUsed;
    for (CMelvane4View* view : {score, image})
        EXPECT_TRUE(PreviewEnabled(view)) << view->GetPaneNumber();

    score->OnFilePrintPreview();
    for (CMelvane4View* view : {score, image}) {
        EXPECT_FALSE(PreviewEnabled(view)) << view->GetPaneNumber();
        view->OnUpdateShowLastUsedSymbols(&lastUsed);
        EXPECT_FALSE(lastUsed.m_bEnabled) << view->GetPaneNumber();
    }

    image->OnReturnToMainView();
    for (CMelvane4View* view : {score, image}) {
        EXPECT_TRUE(PreviewEnabled(view)) << view->GetPaneNumber();
        view->OnUpdateShowLastUsedSymbols(&lastUsed);
        EXPECT_TRUE(lastUsed.m_bEnabled) << view->GetPaneNumber();
    }
}

TEST_F(Melvane4ViewPreviewTest, MenuCommandsEnterAndLeaveThePreviewOfTheActiveView)
{
    CMelvane4View* score = OpenBothPanes();
    ASSERT_NE(score, nullptr);
    // The commands go to the active view, so the subwindow and then the score pane are activated
    // before an action is asked or dispatched.
    main->m_area->setActiveSubWindow(static_cast<QMdiSubWindow*>(frame->HandleWidget()));
    frame->SetActiveView(score);
    Settle();
    JXQtActionManager* registry = JXQtActionManager::Instance();
    // UpdateState refreshes the action before it is read. A missing action also gives false, but
    // 57609 and 34109 must first read true, so their later false means disabled.
    const auto enabled = [registry](int id) {
        JXQtAction* action = registry->FindAction(id);
        if (action == nullptr)
            return false;
        action->UpdateState();
        return action->isEnabled();
    };
    EXPECT_TRUE(enabled(57609));
    EXPECT_TRUE(enabled(34109));
    EXPECT_TRUE(enabled(32818)) << "page setup of the active score";

    // 34109 enters the preview and is then disabled along with 57609, while 33199, the way back,
    // is enabled.
    registry->FindAction(34109)->Dispatch();
    EXPECT_TRUE(score->IsPrintPreview());
    EXPECT_FALSE(enabled(57609));
    EXPECT_FALSE(enabled(34109));
    EXPECT_TRUE(enabled(33199));

    registry->FindAction(33199)->Dispatch();
    EXPECT_FALSE(score->IsPrintPreview());
    EXPECT_TRUE(enabled(57609));
}

TEST_F(Melvane4ViewPreviewTest, ImagePaneHandsPreviewAndReturnToTheScorePane)
{
    CMelvane4View* score = OpenBothPanes();
    ASSERT_NE(score, nullptr);
    CMelvane4View* image = score->GetOtherPane();
    ASSERT_EQ(image->GetPaneNumber(), 0);
    const double zoom = score->GetZoom();

    image->OnFilePrintPreview();
    ASSERT_NE(score->GetPrintPreviewState(), nullptr) << "the score pane keeps what the preview changed";
    // The command went to the image pane, yet the score pane's record must hold the zoom from
    // before the entry.
    EXPECT_DOUBLE_EQ(score->GetPrintPreviewState()->dZoom, zoom);
    EXPECT_NE(image->GetPrintPreviewState(), nullptr);
    EXPECT_EQ(toolboxRequests, (std::vector<std::pair<int, bool>>{{4, false}}));

    // Entering again keeps the main view's state, not the preview's.
    image->OnFilePrintPreview();
    // If a repeated entry saved again, dZoom would be overwritten with the preview's zoom and the
    // main view's would be lost.
    score->OnFilePrintPreview();
    EXPECT_DOUBLE_EQ(score->GetPrintPreviewState()->dZoom, zoom);

    image->OnReturnToMainView();
    EXPECT_EQ(image->GetPrintPreviewState(), nullptr);
    EXPECT_EQ(score->GetPrintPreviewState(), nullptr);
    EXPECT_EQ(toolboxRequests.back(), std::make_pair(1, true));
    EXPECT_DOUBLE_EQ(score->GetZoom(), zoom);

    // Returning through the score pane leaves no preview in the image pane.
    image->OnFilePrintPreview();
    score->OnReturnToMainView();
    EXPECT_EQ(image->GetPrintPreviewState(), nullptr);
    EXPECT_FALSE(image->IsPrintPreview());
}

// The preview's toolbar and Esc: the ways back a user sees. The menu's
// Print Preview reads as enabled again without anyone asking it.
TEST_F(Melvane4ViewPreviewTest, ToolbarTurnsPagesZoomsAndClosesThePreview)
{
    CMelvane4View* score = OpenBothPanes();
    ASSERT_NE(score, nullptr);
    main->m_area->setActiveSubWindow(static_cast<QMdiSubWindow*>(frame->HandleWidget()));
    frame->SetActiveView(score);
    score->OnViewMode(905);   // Vertical
    Settle();
    JXQtAction* previewItem = JXQtActionManager::Instance()->FindAction(57609);
    ASSERT_NE(previewItem, nullptr);

    // The menu row's prompt shows while it is hovered; once its menu closes
    // the bar is ready again.
    CMenu menu;
    menu.addAction(previewItem);
    // popup returns at once, where exec would wait for the menu to close. The hovered signal is
    // emitted by hand because no pointer moves over the row.
    menu.popup(QPoint(0, 0));
    emit previewItem->hovered();
    const auto prompt = [score] { return score->GetStatusBar()->GetPane(0)->text(); };
    EXPECT_EQ(prompt(), QStringLiteral("Display full pages"));
    menu.hide();
    EXPECT_EQ(prompt(), QStringLiteral("Ready"));

    score->OnFilePrintPreview();
    Settle();
    QToolBar* bar = score->GetPreviewBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_FALSE(previewItem->isEnabled());
    QStringList texts;
    for (QAction* action : bar->actions())
        texts << action->text();
    EXPECT_EQ(texts, QStringList({"Print", "Next page", "Previous page", "Zoom In/Out", "Main View"}));
    SaveScreenshot(frame, "print-preview-minuet.png");
    // Clicks the button the toolbar made for the action with that text, so the path from the mouse
    // to the view is covered too. An unknown text clicks nothing.
    const auto press = [bar](const QString& text) {
        for (QAction* action : bar->actions())
            if (action->text() == text)
                QTest::mouseClick(bar->widgetForAction(action), Qt::LeftButton);
        Settle();
    };

    press("Next page");
    EXPECT_EQ(score->GetContext()->GetPageIndex(), 1);
    press("Previous page");
    EXPECT_EQ(score->GetContext()->GetPageIndex(), 0);
    // One button toggles: from the 50 % of whole pages to 100 %, and on the next press back to 50
    // %.
    press("Zoom In/Out");
    EXPECT_NEAR(score->GetZoomPercent(), 100.0, 0.5) << "the page at full size";
    press("Zoom In/Out");
    EXPECT_NEAR(score->GetZoomPercent(), 50.0, 0.5) << "whole pages again";

    press("Main View");
    EXPECT_FALSE(score->IsPrintPreview());
    // The bar is hidden on the return, not destroyed, so the pointer fetched during the preview
    // can still be asked.
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(document->GetScore()->GetViewMode(), 1) << "the view mode the preview replaced";
    EXPECT_TRUE(previewItem->isEnabled()) << "the menu item is back to normal";
}

TEST_F(Melvane4ViewPreviewTest, EscClosesThePreviewFromEitherPane)
{
    CMelvane4View* score = OpenBothPanes();
    ASSERT_NE(score, nullptr);
    score->OnViewMode(905);   // Vertical
    // The preview is entered through the score pane in both rounds; only the pane that gets Esc
    // changes. The second round also shows that the preview can be entered again after Esc.
    for (CMelvane4View* pressed : {score, score->GetOtherPane()}) {
        score->OnFilePrintPreview();
        Settle();
        ASSERT_TRUE(score->IsPrintPreview());
        QTest::keyClick(pressed->HandleWidget(), Qt::Key_Escape);
        Settle();
        EXPECT_FALSE(score->IsPrintPreview()) << pressed->GetPaneNumber();
        EXPECT_FALSE(score->GetPreviewBar()->isVisible());
        EXPECT_EQ(document->GetScore()->GetViewMode(), 1);
    }
    // Outside the preview Esc leaves the view as it is.
    QTest::keyClick(score->HandleWidget(), Qt::Key_Escape);
    EXPECT_FALSE(score->IsPrintPreview());
    EXPECT_EQ(document->GetScore()->GetViewMode(), 1);
}

} // namespace
} // namespace jx::test
