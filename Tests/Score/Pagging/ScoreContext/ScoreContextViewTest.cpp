// A zooming test view in an offscreen window around a controller on a real
// three-page score: navigation scrolls the view, zooming keeps a page point
// in place and the bars keep their ranges at the largest zoom.
#include <gtest/gtest.h>

#include "CScoreContext.h"
#include "CScoreLayout.h"
#include "CScrollZoomView.h"
#include "Commands/JXQtActionManager.h"
#include "Options/IPropertiesOwner.h"
#include "Pagging/PageLayoutFixture.h"

#include <QApplication>
#include <QWidget>

#include <cmath>
#include <cstdlib>

namespace jx::test {

namespace {

class ContextViewHost : public CWnd {
public:
    ContextViewHost()
    {
        m_widget = new QWidget;
        m_widget->resize(800, 600);
        m_hWnd = m_widget;
        m_pWindowWidget = m_widget;
        BindHandle();
    }
    ~ContextViewHost() override
    {
        Detach();
        delete m_widget;
    }
    void PostNcDestroy() override {}
    QWidget* m_widget;
};

// The score view's part that matters here: the document size follows the
// controller's page arrangement and the zoom, and the controller scrolls it.
class ContextZoomView : public CScrollZoomView, public IScoreContextView {
public:
    CSize GetContentSize() const override
    {
        if (!context)
            return CSize(0, 0);
        const CScoreDrawContext& dc = const_cast<CScoreContext*>(context)->GetDrawContext();
        return CSize(dc.extentWidth, dc.extentHeight);
    }
    void SetZoomFactor(double z) override
    {
        CScrollZoomView::SetZoomFactor(z);
        if (context) {
            context->SetZoom(m_dZoom);
            context->SyncCursor();
        }
    }
    void OnUpdate(CView* /*sender*/, LPARAM /*hint*/, CObject* /*hint*/) override
    {
        const CSize content = GetContentSize();
        SetScrollSizes(CSize(static_cast<int>(content.cx * m_dZoom / 100), static_cast<int>(content.cy * m_dZoom / 100)),
                       CSize(20, 20));
    }
    void ScrollToPoint(CPoint point, int placement, bool /*redraw*/) override { ScrollToDevicePoint(point, placement); }
    CRect GetClientRect() const override
    {
        CRect client;
        CWnd::GetClientRect(&client);
        return client;
    }
    CPoint GetScrollPosition() const override { return CScrView::GetScrollPosition(); }

    CScoreContext* context = nullptr;
};

class ScoreContextViewTest : public PageLayoutFixture {
protected:
    void SetUp() override
    {
        JXQtActionManager::Instance();
        previousOptions = *GetSettingsApp();
        options.CreatePrefSet(false);
        options.AddInt(48, false, 0);
        options.AddDouble(49, false, 4.3);
        *GetSettingsApp() = &options;

        MakeSystems({10000, 10000, 10000, 10000, 10000});
        auto probe = Line(0, 0);
        probe->BuildStrips();
        const std::int32_t h = probe->GetHeight();
        probe.reset();
        Part().PageFormats().SetMode(1);
        Part().PageFormats().SetDefaultFormat(0, Format(10000, 2 * h));
        layout.RelayoutAll();

        view = new ContextZoomView;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 60), &host, 1);
        view->HandleWidget()->setGeometry(0, 0, 120, 60);
        QCoreApplication::processEvents();
        context = std::make_unique<CScoreContext>(&score, nullptr, view, &layout);
        view->context = context.get();
    }
    void TearDown() override
    {
        view->context = nullptr;
        context.reset();
        view->DestroyWindow();
        delete view;
        *GetSettingsApp() = previousOptions;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    IPropertiesOwner options;
    IPropertiesOwner* previousOptions = nullptr;
    ContextViewHost host;
    CScoreLayout layout{score};
    ContextZoomView* view = nullptr;
    std::unique_ptr<CScoreContext> context;
};

} // namespace

TEST_F(ScoreContextViewTest, NavigationScrollsAndZoomKeepsAPagePointInView)
{
    const double calibration = CScrollZoomView::GetCalibration();
    view->SetZoom(100 / calibration, CPoint(0, 0), 0);
    ASSERT_EQ(layout.GetPageCount(), 3);

    // Each page move brings the page's first staff to the top-left corner,
    // as far as the document reaches.
    for (int page = 1; page < 3; ++page) {
        context->GoNextPage();
        CScoreDrawContext& dc = context->GetDrawContext();
        dc.SelectStaff(layout.GetPage(page)->GetLines()[0]->GetFirstStrip());
        const CPoint corner = dc.SelectedStaffCorner();
        const CPoint expected(std::min(corner.x, view->GetScrollLimit(SB_HORZ)),
                              std::min(corner.y, view->GetScrollLimit(SB_VERT)));
        EXPECT_LE(std::abs(view->GetScrollPosition().x - expected.x), view->m_nStepX) << page;
        EXPECT_LE(std::abs(view->GetScrollPosition().y - expected.y), view->m_nStepY) << page;
    }

    // A point of the middle page keeps its screen place through the zooms.
    // A client much smaller than the pages at 50 %, so that the view can
    // keep the point wherever it lies.
    CPoint pagePoint = context->GetDrawContext().PageOrigin(1);
    pagePoint.Offset(5000, layout.GetPage(1)->GetSize().y / 2);
    const auto screen = [&] {
        const CPoint position = view->GetScrollPosition();
        return CPoint(static_cast<int>(pagePoint.x * view->GetZoom() / 100) - position.x,
                      static_cast<int>(pagePoint.y * view->GetZoom() / 100) - position.y);
    };
    view->SetZoom(100 / calibration, pagePoint, 0);
    for (int percent : {50, 200, 100}) {
        const CPoint before = screen();
        view->ZoomBy(pagePoint, percent / calibration / view->GetZoom());
        EXPECT_EQ(static_cast<int>(std::ceil(view->GetZoomPercent())), percent);
        EXPECT_EQ(context->GetZoom(), view->GetZoom());
        const CPoint after = screen();
        EXPECT_LE(std::abs(after.x - before.x), 1) << percent;
        EXPECT_LE(std::abs(after.y - before.y), 1) << percent;
    }

    view->OnZoomCommand(CScrollZoomView::kLastZoomCommand);
    EXPECT_DOUBLE_EQ(view->GetZoom(), CScrollZoomView::kMaxZoom);
    EXPECT_LE(view->m_sizeBar.cx, CScrView::kMaxBarRange);
    EXPECT_LE(view->m_sizeBar.cy, CScrView::kMaxBarRange);
    int width = 0;
    int height = 0;
    context->GetExtentDevice(width, height);
    EXPECT_EQ(view->m_sizeTotal.cx, width);
    EXPECT_EQ(view->m_sizeTotal.cy, height);
}

} // namespace jx::test
