// Scrolling and zooming the score window as a user does: the panes' scroll
// bars along the window's edges, the wheel scrolling one line, Ctrl+wheel
// zooming about the point under the cursor, and the zoom menu and the fit
// commands keeping the middle of the window where it was.
#include "CScoreRuler.h"
#include "Controls/CScrollBar.h"
#include "ScoreFrameTestSupport.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace jx::test {
namespace {

const QString kScrollingSample = QStringLiteral(MELVANE_SOURCE_DIR "/samples/minuet.lnf");

class Melvane4ViewScrollingTest : public ScoreFrameTest {
protected:
    CMelvane4View* OpenScoreOnly()
    {
        CMelvane4Doc* document = OpenDocument(kScrollingSample);
        if (document == nullptr)
            return nullptr;
        CEMFFrame* frame = FrameOf(document);
        frame->OnViewScoreOnly();
        Settle();
        return ScorePane(frame);
    }
    static QAbstractScrollArea* Area(CMelvane4View* view)
    {
        return qobject_cast<QAbstractScrollArea*>(view->HandleWidget());
    }
    // A wheel turn of one notch over the drawing area at the point.
    static void Wheel(CMelvane4View* view, QPoint at, int notches, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* viewport = Area(view)->viewport();
        QWheelEvent event(QPointF(at), QPointF(viewport->mapToGlobal(at)), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
        Settle();
    }
    // Where a point of a page (page units from its corner) is in the
    // drawing area, as the draw context places the page. The points followed
    // lie on the second page, to the right of the first, so that no zoom
    // here needs a scroll position left of 0.
    static QPointF ViewPositionOf(CMelvane4View* view, QPointF fromPageCorner, int pageIndex = 1)
    {
        const CScoreDrawContext& dc = view->GetContext()->GetDrawContext();
        const CPoint corner = dc.PageOrigin(pageIndex);
        const CPoint scroll = view->GetScrollPosition();
        return QPointF((corner.x + fromPageCorner.x()) * dc.zoom / 100 + CScoreRuler::kBand - scroll.x,
                       (corner.y + fromPageCorner.y()) * dc.zoom / 100 + CScoreRuler::kBand - scroll.y);
    }
    // Scrolls so that the page point is at the client point.
    static void Bring(CMelvane4View* view, QPointF fromPageCorner, QPoint to)
    {
        const QPointF now = ViewPositionOf(view, fromPageCorner);
        const CPoint scroll = view->GetScrollPosition();
        view->ScrollToPosition(CPoint(scroll.x + static_cast<int>(std::lround(now.x() - to.x())),
                                      scroll.y + static_cast<int>(std::lround(now.y() - to.y()))));
    }
};

TEST_F(Melvane4ViewScrollingTest, TheScrollBarsRunAlongTheEdgesAndScrollTheView)
{
    CMelvane4View* view = OpenScoreOnly();
    ASSERT_NE(view, nullptr);
    QAbstractScrollArea* area = Area(view);
    ASSERT_NE(area, nullptr);
    QScrollBar* vertical = area->verticalScrollBar();
    QScrollBar* horizontal = area->horizontalScrollBar();
    ASSERT_TRUE(vertical->isVisible()) << "the pages are taller than the window";
    ASSERT_TRUE(horizontal->isVisible()) << "two pages side by side are wider than it";
    EXPECT_EQ(vertical, view->GetScrollBarCtrl(SB_VERT)->HandleWidget()) << "the pane's own bar";
    EXPECT_GE(vertical->mapTo(area, QPoint(0, 0)).x(), area->width() - vertical->width() - 1) << "at the right edge";
    EXPECT_GE(horizontal->mapTo(area, QPoint(0, 0)).y(), area->height() - horizontal->height() - 1);
    CRect client;
    view->CScrView::GetClientRect(&client);
    EXPECT_EQ(client.Width(), area->viewport()->width()) << "the bars are not part of the drawing area";
    SaveScreenshot(view->GetParentFrame(), "score-window-scroll-bars.png");

    // A user's page step on the bar moves the view by the drawing area's
    // height less the ruler band.
    vertical->triggerAction(QAbstractSlider::SliderPageStepAdd);
    Settle();
    EXPECT_EQ(view->GetScrollPosition().y, client.Height() - CScoreRuler::kBand);
    horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_GT(view->GetScrollPosition().x, 0);
    EXPECT_EQ(vertical->value(), view->GetScrollPosition().y) << "the bar shows the position";
}

TEST_F(Melvane4ViewScrollingTest, TheWheelScrollsOneLineAndCtrlWheelZoomsAboutTheCursor)
{
    CMelvane4View* view = OpenScoreOnly();
    ASSERT_NE(view, nullptr);
    const int line = std::max(1, static_cast<int>(36 * view->GetZoom()));
    Wheel(view, QPoint(300, 300), -1);
    EXPECT_EQ(view->GetScrollPosition().y, line) << "one line down, once";
    Wheel(view, QPoint(300, 300), 1);
    EXPECT_EQ(view->GetScrollPosition().y, 0);

    // A point well inside the first page, under the cursor in the middle
    // of the window, stays under it zooming in and out.
    const CSize page = view->GetContentSize();
    const QPointF feature(page.cx * 0.6, page.cy * 0.45);
    const QPoint cursor(430, 370);
    Bring(view, feature, cursor);
    for (const int notches : {1, 1, -1, -1, -1}) {
        const double zoom = view->GetZoom();
        const QPointF before = ViewPositionOf(view, feature);
        Wheel(view, cursor, notches, Qt::ControlModifier);
        ASSERT_NE(view->GetZoom(), zoom) << "zoomed";
        const double ratio = view->GetZoom() / zoom;
        const QPointF at = ViewPositionOf(view, feature);
        EXPECT_NEAR(at.x(), cursor.x() + (before.x() - cursor.x()) * ratio, 1.0) << view->GetZoomPercent();
        EXPECT_NEAR(at.y(), cursor.y() + (before.y() - cursor.y()) * ratio, 1.0) << view->GetZoomPercent();
        EXPECT_NEAR(at.x(), cursor.x(), 3.0) << "the feature stays under the cursor";
        EXPECT_NEAR(at.y(), cursor.y(), 3.0);
    }
}

TEST_F(Melvane4ViewScrollingTest, ZoomCommandsKeepTheMiddleOfTheWindow)
{
    CMelvane4View* view = OpenScoreOnly();
    ASSERT_NE(view, nullptr);
    CRect client;
    view->CScrView::GetClientRect(&client);
    const QPoint middle(CScoreRuler::kBand + (client.Width() - CScoreRuler::kBand) / 2,
                        CScoreRuler::kBand + (client.Height() - CScoreRuler::kBand) / 2);
    const CSize page = view->GetContentSize();
    const QPointF feature(page.cx * 0.55, page.cy * 0.5);

    for (const UINT id : {40280u, 40279u, 40281u, 40278u}) {   // 200 %, 100 %, 400 %, 50 %
        view->OnZoomCommand(40279);
        Bring(view, feature, middle);
        // The point under the middle pixel is the feature give or take the
        // half pixel a scroll position rounds to; that rest grows with the
        // zoom, the point itself stays.
        const QPointF before = ViewPositionOf(view, feature);
        const double zoom = view->GetZoom();
        view->OnZoomCommand(id);
        const double ratio = view->GetZoom() / zoom;
        const QPointF at = ViewPositionOf(view, feature);
        EXPECT_NEAR(at.x(), middle.x() + (before.x() - middle.x()) * ratio, 1.0) << id;
        EXPECT_NEAR(at.y(), middle.y() + (before.y() - middle.y()) * ratio, 1.0) << id;
    }

    // Fit page width: the page fills the width, the reading height stays.
    view->OnZoomCommand(40279);
    Bring(view, feature, middle);
    view->OnZoomCommand(CScrollZoomView::kFitWidthCommand);
    EXPECT_NEAR(ViewPositionOf(view, QPointF(0, 0), 0).x(), CScoreRuler::kBand, 1.0) << "the page's left edge";
    EXPECT_NEAR(ViewPositionOf(view, QPointF(page.cx, 0), 0).x(), client.Width(), 1.0) << "its right edge";
    EXPECT_NEAR(ViewPositionOf(view, feature).y(), middle.y(), 1.0);

    // Fit page height: the whole page in the height, the reading place
    // across stays.
    view->OnZoomCommand(40279);
    Bring(view, feature, middle);
    view->OnZoomCommand(CScrollZoomView::kFitHeightCommand);
    EXPECT_NEAR(ViewPositionOf(view, QPointF(0, 0), 0).y(), CScoreRuler::kBand, 1.0) << "the page's top";
    EXPECT_NEAR(ViewPositionOf(view, QPointF(0, page.cy), 0).y(), client.Height(), 1.0) << "its bottom";
    EXPECT_NEAR(ViewPositionOf(view, feature).x(), middle.x(), 1.0);
}

// With both panes shown, the image pane draws the score's pages at the
// score pane's zoom and place: a zoom by the wheel, the menu or the zoom
// tool in either pane is the other's too, the point under the pointer
// staying where it was.
TEST_F(Melvane4ViewScrollingTest, BothPanesZoomTogetherAndKeepShowingOnePlace)
{
    CMelvane4Doc* document = OpenDocument(kScrollingSample);
    ASSERT_NE(document, nullptr);
    CEMFFrame* frame = FrameOf(document);
    frame->OnViewBoth();
    Settle();
    CMelvane4View* view = ScorePane(frame);
    CMelvane4View* image = view->GetOtherPane();
    ASSERT_NE(image, view);
    const auto together = [&](const char* after) {
        EXPECT_DOUBLE_EQ(image->GetZoom(), view->GetZoom()) << after;
        EXPECT_EQ(image->GetScrollPosition().y, view->GetScrollPosition().y) << after << ": the stacked panes' axis";
    };
    const CSize page = view->GetContentSize();
    const QPointF feature(page.cx * 0.6, page.cy * 0.45);
    const QPoint cursor(430, 200);
    Bring(view, feature, cursor);
    for (const int notches : {1, 1, -1}) {
        Wheel(view, cursor, notches, Qt::ControlModifier);
        EXPECT_NEAR(ViewPositionOf(view, feature).x(), cursor.x(), 3.0) << "the feature stays under the cursor";
        EXPECT_NEAR(ViewPositionOf(view, feature).y(), cursor.y(), 3.0);
        together("the wheel over the score pane");
    }
    Wheel(image, cursor, 1, Qt::ControlModifier);
    together("the wheel over the image pane");
    for (const UINT id : {40280u, 40278u}) {
        JXQtActionManager::Instance()->FindAction(static_cast<int>(id))->Dispatch();
        Settle();
        together("a zoom command");
    }
    view->ZoomAround(view->GetVisibleCentre(), 1.5);
    together("the zoom tool");
}

} // namespace
} // namespace jx::test
