// The score frame around a new score: its two panes and their numbers, the
// split commands, the pane choices with their checks, the overlay question
// and closing through the File Close command.
#include "CCmdUI.h"
#include "ScoreFrameTestSupport.h"

#include <QSplitter>

namespace jx::test {
namespace {

// Stands in for a menu item and records what an update handler does to it. The check starts at -1,
// so a handler that never sets it differs from one that clears it to 0.
class FrameCheckCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override { enabled = bOn != FALSE; }
    void SetCheck(int nCheck) override { check = nCheck; }
    bool enabled = false;
    int check = -1;
};

// The pane sizes in pixels, read from the Qt splitter behind the frame's splitter. Comparing two
// such lists shows whether a command moved the bar.
QList<int> FrameSizes(CEMFFrame* frame) { return dynamic_cast<QSplitter*>(frame->GetSplitter().HandleWidget())->sizes(); }

// Runs one update handler on a new probe and returns the check it set. It also expects the handler
// to enable the item, since the probe starts disabled.
int FrameCheck(CEMFFrame* frame, void (CEMFFrame::*update)(CCmdUI*))
{
    FrameCheckCmdUI ui;
    (frame->*update)(&ui);
    EXPECT_TRUE(ui.enabled);
    return ui.check;
}

using EMFFrameTest = ScoreFrameTest;

TEST_F(EMFFrameTest, NewScoreOpensWithTheScorePaneAloneAndDrawn)
{
    CMelvane4Doc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    CEMFFrame* frame = FrameOf(document);
    ASSERT_NE(frame, nullptr);
    // In the stacked layout row 0 holds the image pane and row 1 the score pane. Both exist from
    // the start, even though only the score is visible.
    CMelvane4View* image = Pane(frame, 0, 0);
    CMelvane4View* score = Pane(frame, 1, 0);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(image->GetPaneNumber(), 0);
    EXPECT_EQ(score->GetPaneNumber(), 1);
    EXPECT_EQ(score->GetPaneCount(), 2);
    EXPECT_EQ(image->GetOtherPane(), score);
    EXPECT_EQ(score->GetOtherPane(), image);
    EXPECT_EQ(frame->GetSplitter().GetVisiblePanes(), CEMFSplitter::visibleScoreOnly);
    EXPECT_EQ(frame->GetActiveView(), score);
    ASSERT_NE(score->GetContext(), nullptr);
    EXPECT_GT(score->GetContentSize().cx, 0);
    EXPECT_EQ(image->GetZoom(), score->GetZoom()) << "the second pane takes the first one's zoom";
}

TEST_F(EMFFrameTest, SplitCommandsSwapPanesAndAreIdempotent)
{
    CEMFFrame* frame = FrameOf(NewDocument());
    ASSERT_NE(frame, nullptr);
    // The pointer is taken before any split command, so the later checks follow the same view from
    // one layout to the other.
    CMelvane4View* score = ScorePane(frame);
    frame->OnSplitVertical();
    Settle();
    EXPECT_EQ(frame->GetSplitter().m_nSplitMode, CEMFSplitter::splitVertical);
    EXPECT_EQ(Pane(frame, 0, 0), score) << "side by side the score pane is on the left";
    // The tolerance leaves room for the bar's own width and for rounding to whole pixels: anything
    // from 0.48 to 0.52 passes.
    EXPECT_NEAR(frame->GetSplitter().GetSplitPosition(), 0.5, 0.02);
    EXPECT_EQ(FrameCheck(frame, &CEMFFrame::OnUpdateSplitVertical), 1);
    EXPECT_EQ(FrameCheck(frame, &CEMFFrame::OnUpdateSplitHorizontal), 0);

    // Moves the bar off the middle first. If a repeated command centred it again, the sizes would
    // change; at 0.5 that would go unnoticed.
    frame->GetSplitter().SetSplitPosition(0.3);
    const QList<int> before = FrameSizes(frame);
    frame->OnSplitVertical();
    EXPECT_EQ(FrameSizes(frame), before) << "Vertical in vertical mode changes nothing";

    frame->OnSplitHorizontal();
    Settle();
    EXPECT_EQ(frame->GetSplitter().m_nSplitMode, CEMFSplitter::splitHorizontal);
    EXPECT_EQ(Pane(frame, 1, 0), score) << "stacked the score pane is below";
    // The numbers follow the position, so back in the stacked layout the score pane is number 1
    // again.
    EXPECT_EQ(score->GetPaneNumber(), 1);
    const QList<int> stacked = FrameSizes(frame);
    frame->OnSplitHorizontal();
    EXPECT_EQ(FrameSizes(frame), stacked);
    frame->OnOverlay();
    EXPECT_EQ(frame->GetSplitter().m_nSplitMode, CEMFSplitter::splitHorizontal) << "no overlay presentation";
}

TEST_F(EMFFrameTest, PaneChoicesAreCheckedInBothModesAndTheBarStopsAt95Percent)
{
    CEMFFrame* frame = FrameOf(NewDocument());
    ASSERT_NE(frame, nullptr);
    CEMFSplitter& splitter = frame->GetSplitter();
    // A new frame is already stacked, so only the second round needs a command to change the mode.
    for (int mode : {CEMFSplitter::splitHorizontal, CEMFSplitter::splitVertical}) {
        if (mode == CEMFSplitter::splitVertical)
            frame->OnSplitVertical();
        Settle();
        frame->OnViewImageOnly();
        EXPECT_EQ(FrameCheck(frame, &CEMFFrame::OnUpdateViewImageOnly), 1) << mode;
        EXPECT_EQ(FrameCheck(frame, &CEMFFrame::OnUpdateViewScoreOnly), 0) << mode;
        frame->OnViewScoreOnly();
        EXPECT_EQ(FrameCheck(frame, &CEMFFrame::OnUpdateViewScoreOnly), 1) << mode;
        frame->OnViewBoth();
        EXPECT_EQ(FrameCheck(frame, &CEMFFrame::OnUpdateViewBoth), 1) << mode;
        EXPECT_NEAR(splitter.GetSplitPosition(), 0.5, 0.02) << mode;

        // Beyond 95 % of the extent the bar stays where 95 % puts it.
        splitter.SetSplitPixels(splitter.GetExtent() * 95 / 100);
        // The position is read back instead of being compared with 0.95, because the pixel count
        // is rounded. With an extent of 800 the bar is first put at 760; the request for 1600 that
        // follows must leave it there.
        const double capped = splitter.GetSplitPosition();
        splitter.SetSplitPixels(splitter.GetExtent() * 2);
        EXPECT_DOUBLE_EQ(splitter.GetSplitPosition(), capped) << mode;
        // A bar pushed to its limit still leaves both panes visible; it does not turn into a
        // one-pane view.
        EXPECT_EQ(splitter.GetVisiblePanes(), CEMFSplitter::visibleBoth) << mode;
    }
}

TEST_F(EMFFrameTest, ClosingTheOverlayAsksOnlyWhileTheQuestionIsOn)
{
    CEMFFrame* frame = FrameOf(NewDocument());
    ASSERT_NE(frame, nullptr);
    // With the question off, no box may appear and the overlay option must read false.
    options.SetBool(CEMFFrame::kOptionAskOverlay, false);
    frame->OnCloseOverlay();
    EXPECT_TRUE(checkedBoxes.empty());
    EXPECT_FALSE(options.GetPrefBool(CEMFFrame::kOptionAlwaysOverlay));

    options.SetBool(CEMFFrame::kOptionAskOverlay, true);
    // The reply the fixture gives to the next checked box: Yes, with the box ticked. The answer
    // decides the overlay option, and the tick separately turns the question off.
    checkedAnswer = IDYES;
    checkedTick = 1;
    frame->OnCloseOverlay();
    EXPECT_EQ(checkedBoxes.size(), 1u);
    EXPECT_TRUE(options.GetPrefBool(CEMFFrame::kOptionAlwaysOverlay)) << "Keep Overlay";
    EXPECT_FALSE(options.GetBool(CEMFFrame::kOptionAskOverlay)) << "the ticked box stops the question";
    EXPECT_EQ(frame->GetSplitter().m_nSplitMode, CEMFSplitter::splitHorizontal);
}

TEST_F(EMFFrameTest, ClosingTheWindowRunsFileCloseWhichTheSavePromptCanCancel)
{
    CMelvane4Doc* document = NewDocument();
    ASSERT_NE(document, nullptr);
    CEMFFrame* frame = FrameOf(document);
    // Closing goes through a command, so this window is made the active one before the command
    // runs.
    main->m_area->setActiveSubWindow(static_cast<QMdiSubWindow*>(frame->HandleWidget()));
    Settle();
    // An unmodified score would close without a prompt, and there would be nothing to cancel.
    document->SetModifiedFlag(TRUE);
    ScoreFrameBoxes::Answer() = IDCANCEL;
    // OnClose works through this action, so its absence is reported here and not as a close that
    // did nothing.
    ASSERT_NE(JXQtActionManager::Instance()->FindAction(CEMFFrame::kFileClose), nullptr);
    frame->OnClose();
    Settle();
    EXPECT_EQ(ScoreFrameBoxes::Texts().size(), 1u) << "the save prompt";
    // The template's first position is null only when it has no open documents, so a non-null one
    // shows that the score survived the cancel.
    EXPECT_NE(docTemplate->GetFirstDocPosition(), nullptr) << "cancelled: the document stays";

    // No discards the changes and lets the close go through. The check that follows asks the
    // template and uses neither `document` nor `frame`, which may be gone by then.
    ScoreFrameBoxes::Answer() = IDNO;
    frame->OnClose();
    Settle();
    EXPECT_EQ(docTemplate->GetFirstDocPosition(), nullptr);
}

TEST_F(EMFFrameTest, ALonePaneNumberedZeroEditsItself)
{
    CEMFFrame* frame = FrameOf(NewDocument());
    ASSERT_NE(frame, nullptr);
    CMelvane4View* image = Pane(frame, 0, 0);
    // As number 0 of two panes, the image pane leaves editing to the other one.
    EXPECT_FALSE(image->IsEditingPane());
    EXPECT_EQ(image->GetEditingPane(), image->GetOtherPane());
    // What the splitter leaves when one of two panes goes.
    image->SetPaneNumbers(0, 1);
    // The number is still 0, but the count is now 1, so the pane must not look for a partner and
    // edits itself.
    EXPECT_TRUE(image->IsEditingPane());
    EXPECT_EQ(image->GetEditingPane(), image);
    // Puts back 0 of 2, which is what the splitter really holds, before the frame is taken down.
    image->SetPaneNumbers(0, 2);
}

} // namespace
} // namespace jx::test
