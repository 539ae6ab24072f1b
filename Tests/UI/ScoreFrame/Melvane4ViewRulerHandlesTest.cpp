// The rulers' handles on the off-screen score window: dragging the top
// ruler's left-indent marker moves the line's start as one step.
#include "Melvane4ViewToolsFixture.h"

#include "CZoomWnd.h"
#include "Skeleton/CScore.h"

#include "Options/ProgramOptions.h"
#include "Threads/CMacProgressThread.h"

namespace jx::test {
namespace {

// Drags the left-indent marker of the top ruler with simulated mouse events and checks the line's
// indent, the single undo step and when the Scan View Window opens; a last test covers a notice
// that an option switches off. A drag starts by refreshing the rulers, finding the marker by id
// and turning its page position into a client x. The fixture keeps the indent's worker from
// opening a modal dialog, which would hold up the test.
class Melvane4ViewRulerHandlesTest : public Melvane4ViewToolsTest {
protected:
    void SetUp() override
    {
        Melvane4ViewToolsTest::SetUp();
        // The old value is kept so that TearDown restores what was there instead of assuming
        // false.
        progressInline = g_bProgressInline;
        // The indent's worker runs without its modal dialog here.
        g_bProgressInline = true;
    }
    void TearDown() override
    {
        g_bProgressInline = progressInline;
        Melvane4ViewToolsTest::TearDown();
    }

    // The client x of a page position along the top ruler.
    int TopRulerX(std::int32_t position)
    {
        // The context's zoom is pixels per 100 page units: position 1000 at zoom 50 is 500 pixels.
        // Page origin and scroll are pixels already, so they are applied after the scaling.
        const double zoom = context->GetZoom();
        return static_cast<int>(std::lround(position * zoom / 100)) + context->GetCurrentPageOrigin().x -
               view->GetScrollPosition().x + CScoreRuler::kBand;
    }
    const ScoreRulerMarker* TopMarker(int id)
    {
        for (const ScoreRulerMarker& marker : view->GetTopRuler().GetMarkers())
            if (marker.id == id)
                return &marker;
        return nullptr;
    }

    bool progressInline = false;
};

TEST_F(Melvane4ViewRulerHandlesTest, DraggingTheLeftIndentMarkerMovesTheLineStartAsOneStep)
{
    view->UpdateRulers();
    const ScoreRulerMarker* marker = TopMarker(CScoreContext::kRulerLeftIndent);
    ASSERT_NE(marker, nullptr);
    const std::int32_t start = marker->position;
    const std::int32_t indent = context->GetLine()->GetLeftIndent();
    const std::int32_t left = Strip()->GetLeft();
    const int x = TopRulerX(start);
    const int shift = 40;
    QWidget* viewport = qobject_cast<QAbstractScrollArea*>(view->HandleWidget())->viewport();
    ExpectStep("Change position", [&] {
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(x, 3));
        // The drag goes through a halfway point, and both moves together must still make one undo
        // step.
        QTest::mouseMove(viewport, QPoint(x + shift / 2, 3));
        QTest::mouseMove(viewport, QPoint(x + shift, 3));
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(x + shift, 3));
        Settle();
    });
    context->SyncCursor();
    // Turns the drag back into page units: 40 pixels at zoom 50 are 80 units. The tolerance below
    // is then 100 / 50 + 1 = 3 units, one pixel plus a unit for rounding.
    const std::int32_t moved = static_cast<std::int32_t>(shift * 100 / context->GetZoom());
    EXPECT_NEAR(context->GetLine()->GetLeftIndent(), indent + moved, 100 / context->GetZoom() + 1);
    EXPECT_GT(Strip()->GetLeft(), left) << "the line starts further right";
    view->UpdateRulers();
    ASSERT_NE(TopMarker(CScoreContext::kRulerLeftIndent), nullptr);
    EXPECT_NEAR(TopMarker(CScoreContext::kRulerLeftIndent)->position, start + moved, 100);
}

// A drag that ends the recognized layout shows the Scan View Window at once;
// in print preview it waits for the return to the main view.
TEST_F(Melvane4ViewRulerHandlesTest, ADragThatEndsTheRecognizedLayoutShowsTheScanViewWindow)
{
    CZoomWnd scanWindow;
    // scanWindow lives on this function's stack, so the earlier pointer is kept and put back at
    // the end.
    CZoomWnd* previousWindow = GetScanViewWindow();
    SetScanViewWindow(&scanWindow);
    CScore& score = *document->GetScore();
    QWidget* viewport = qobject_cast<QAbstractScrollArea*>(view->HandleWidget())->viewport();
    // A failed ASSERT_NE in here leaves just the lambda. The rulers are refreshed on each call
    // because the previous drag moved the marker.
    const auto dragIndent = [&] {
        view->UpdateRulers();
        const ScoreRulerMarker* marker = TopMarker(CScoreContext::kRulerLeftIndent);
        ASSERT_NE(marker, nullptr);
        const int x = TopRulerX(marker->position);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(x, 3));
        QTest::mouseMove(viewport, QPoint(x + 20, 3));
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(x + 20, 3));
        Settle();
    };

    dragIndent();
    EXPECT_FALSE(scanWindow.IsOpen()) << "a score laid out by hand already";
    // Parameter 0 at 1 marks the recognized layout; the drag sets it to 0, and that change opens
    // the window. The first drag started from 0 and so opened nothing.
    score.ApplyParam(0, 1);
    dragIndent();
    EXPECT_EQ(score.GetParam(0), 0);
    EXPECT_TRUE(scanWindow.IsOpen());

    scanWindow.SetOpen(0);
    scanWindow.ShowWindow(SW_HIDE);
    score.ApplyParam(0, 1);
    view->OnFilePrintPreview();
    Settle();
    // Goes through the steps of an edit by hand: the value 1 is sampled, then becomes 0, and
    // AfterEdit finds the difference. Sampling after ApplyParam would hide the change.
    view->SampleRecognizedLayout();
    score.ApplyParam(0, 0);
    view->AfterEdit(true);
    EXPECT_FALSE(scanWindow.IsOpen()) << "not over the preview";
    ASSERT_NE(view->GetPrintPreviewState(), nullptr);
    // The request to show the window waits in the preview's record, and the return carries it out.
    EXPECT_TRUE(view->GetPrintPreviewState()->bShowScanWindow);
    view->OnReturnToMainView();
    Settle();
    EXPECT_TRUE(scanWindow.IsOpen()) << "on the return";
    scanWindow.SetOpen(0);
    scanWindow.ShowWindow(SW_HIDE);
    SetScanViewWindow(previousWindow);
}

TEST_F(Melvane4ViewRulerHandlesTest, ThePianoNoticeShowsOnlyWhileItsOptionIsOn)
{
    options.AddBool(8365, false, true);
    SetProgramOption(8365, 0);
    view->PostPianoDynamicsNotice();
    Settle();
    EXPECT_TRUE(checkedBoxes.empty()) << "switched off: no notice";

    SetProgramOption(8365, 1);
    // The scripted answer ticks the box in the notice, which must set the option to 0.
    checkedTick = 1;
    view->PostPianoDynamicsNotice();
    Settle();
    ASSERT_EQ(checkedBoxes.size(), 1u);
    EXPECT_EQ(checkedBoxes[0], "Dynamic Markings for Piano");
    EXPECT_EQ(GetProgramOption(8365, 1), 0) << "the ticked box turns the notice off";
}

} // namespace
} // namespace jx::test
