// The scrolling and zooming view bases in a plain parent window offscreen:
// bar steps for large documents, scroll codes and clamping, the wheel, zoom
// limits and calibration, zooming about a page point and the zoom commands.
#include <gtest/gtest.h>

#include "CCmdUI.h"
#include "CScrView.h"
#include "CScrollZoomView.h"
#include "Commands/JXQtAction.h"
#include "Commands/JXQtActionManager.h"
#include "Controls/CScrollBar.h"
#include "Controls/CSplitterWnd.h"
#include "Options/IPropertiesOwner.h"

#include <QApplication>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace jx::test {

namespace {

// A parent window over a plain widget: no frame, no splitter, so the views
// use their scroll area's own bars.
class ScrViewTestHost : public CWnd {
public:
    ScrViewTestHost()
    {
        // One widget serves as both window handle and window widget, and both members are set
        // before BindHandle runs.
        m_widget = new QWidget;
        m_widget->resize(1200, 1000);
        m_hWnd = m_widget;
        m_pWindowWidget = m_widget;
        BindHandle();
    }
    ~ScrViewTestHost() override
    {
        // Detached first, so the window object no longer refers to the widget when it is deleted.
        Detach();
        delete m_widget;
    }
    // Empty because the host is a member of the fixture and must not delete itself when its window
    // goes.
    void PostNcDestroy() override {}

    QWidget* m_widget;
};

// Counts the zoom calls without zooming, so the wheel test can tell a zoom from a scroll.
class ZoomCountingScrView : public CScrView {
public:
    void ZoomIn(UINT /*flags*/, CPoint /*point*/) override { ++m_zoomIns; }
    void ZoomOut(UINT /*flags*/, CPoint /*point*/) override { ++m_zoomOuts; }
    int m_zoomIns = 0;
    int m_zoomOuts = 0;
};

// Three A4 pages stacked (page units of 1/360 mm); the document size follows
// the zoom as a score view's does.
class ThreePageZoomView : public CScrollZoomView {
public:
    // An A4 page is 210 * 360 = 75600 units wide and 297 * 360 = 106920 units high.
    CSize GetContentSize() const override { return CSize(75600, 3 * 106920); }
    void OnUpdate(CView* /*sender*/, LPARAM /*hint*/, CObject* /*hint*/) override
    {
        // The zoom is in pixels per hundred page units: at 1.0 the document measures 756 by 3207
        // pixels, truncated. A line step stays at 20 pixels whatever the zoom.
        const CSize content = GetContentSize();
        SetScrollSizes(CSize(static_cast<int>(content.cx * m_dZoom / 100), static_cast<int>(content.cy * m_dZoom / 100)),
                       CSize(20, 20));
    }
};

class ZoomTestCmdUI : public CCmdUI {
public:
    void Enable(BOOL bOn) override { m_enabled = bOn != FALSE; }
    void SetCheck(int nCheck) override { m_check = nCheck; }
    bool m_enabled = false;
    // Stays at -1 when the handler never calls SetCheck, which differs from 0 for an explicit
    // uncheck.
    int m_check = -1;
};

// The expected ranges and fitted zooms below follow from this client size, for example 100000 -
// 1000 = 99000.
constexpr int kScrViewClientWidth = 1000;
constexpr int kScrViewClientHeight = 800;

template <class View>
View* MakeScrTestView(ScrViewTestHost& host, int width = kScrViewClientWidth, int height = kScrViewClientHeight)
{
    auto* view = new View;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, width, height), &host, 1);
    // The size is set on the widget and the events are run before the view is returned, so the
    // tests start with the client size already in place. The caller owns the view.
    view->HandleWidget()->setGeometry(0, 0, width, height);
    QCoreApplication::processEvents();
    return view;
}

class ScrollZoomViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry the views refresh on resizing, without a main window.
        JXQtActionManager::Instance();
        // GetSettingsApp gives the place where the settings pointer is kept. The old pointer is
        // put back in TearDown, since options dies with the fixture.
        previousOptions = *GetSettingsApp();
        options.CreatePrefSet(false);
        // The calibration depends on settings 48 and 49. Setting 48 picks the unit, and the tests
        // change it.
        options.AddInt(48, false, 0);
        options.AddDouble(49, false, 4.3);
        *GetSettingsApp() = &options;
    }
    void TearDown() override
    {
        *GetSettingsApp() = previousOptions;
        // Carries out pending deferred deletions while the host member still exists, so nothing
        // leaks into the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ScrViewTestHost host;
    IPropertiesOwner options;
    IPropertiesOwner* previousOptions = nullptr;
};

class ScrViewTestSplitter : public CSplitterWnd {
public:
    void SetScrollStyle(DWORD /*dwStyle*/) override {}
};

// Without a frame nothing deletes the view after its widget went.
struct ScrViewDeleter {
    void operator()(CScrView* view) const
    {
        // The window goes before the object, while the view is still complete. The deleter takes
        // the base pointer, so it also serves the derived test views.
        view->DestroyWindow();
        delete view;
    }
};

} // namespace

TEST_F(ScrollZoomViewTest, LargeDocumentGetsABarStepKeepingItsRangeWithinTheLimit)
{
    std::unique_ptr<CScrView, ScrViewDeleter> view(MakeScrTestView<CScrView>(host));
    view->SetScrollSizes(CSize(100000, 600), CSize(10, 10));
    // The range is 100000 - 1000 = 99000 pixels. With a step of 4 the bar itself counts only 99000
    // / 4 = 24750 positions.
    EXPECT_EQ(view->m_sizeRange.cx, 99000);
    EXPECT_EQ(view->m_nStepX, 4);
    EXPECT_EQ(view->m_sizeBar.cx, 24750);
    EXPECT_EQ(view->GetScrollLimit(SB_HORZ), 99000);
    auto* area = qobject_cast<QAbstractScrollArea*>(view->HandleWidget());
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);

    // The requested 4001 is no multiple of 4, so it lands on bar position 1000, that is pixel
    // 4000.
    view->ScrollToX(SB_THUMBTRACK, 4001);
    EXPECT_EQ(view->GetScrollPos(SB_HORZ), 4000) << "bar position 1000 times the step";
    // A line is shorter than a step: the bar takes the nearest whole step.
    view->OnHScroll(SB_LINEDOWN, 0, nullptr);
    // 4000 + 10 = 4010 would be bar position 1002.5; it becomes 1003, and 1003 * 4 = 4012.
    EXPECT_EQ(view->GetScrollPos(SB_HORZ), 4012);
    view->OnHScroll(SB_BOTTOM, 0, nullptr);
    EXPECT_EQ(view->GetScrollPos(SB_HORZ), 99000);
    view->ScrollToX(SB_THUMBTRACK, -50);
    EXPECT_EQ(view->GetScrollPos(SB_HORZ), 0) << "left of the start clamps to the start";

    // Narrower than the client: no range, the position goes back to 0.
    view->SetScrollSizes(CSize(900, 600), CSize(10, 10));
    EXPECT_EQ(view->m_nStepX, 1);
    EXPECT_EQ(view->m_sizeBar.cx, 0);
    EXPECT_EQ(area->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << "the bar is hidden";
    EXPECT_EQ(view->GetScrollPos(SB_HORZ), 0);
    EXPECT_EQ(view->GetScrollLimit(SB_HORZ), 0);
}

// A splitter pane scrolls with bar controls of its own, which end at the bar
// maximum too.
TEST_F(ScrollZoomViewTest, SplitterPaneUsesItsOwnBarsWithTheStep)
{
    ScrViewTestSplitter splitter;
    ASSERT_TRUE(splitter.CreateStatic(&host, 1, 1));
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CScrView), CSize(kScrViewClientWidth, kScrViewClientHeight),
                                    nullptr));
    auto* pane = dynamic_cast<CScrView*>(splitter.GetPane(0, 0));
    ASSERT_NE(pane, nullptr);
    // The pane is made by the splitter and not by the helper above, so its size is set here to get
    // the same numbers as with the area's own bars.
    pane->HandleWidget()->setGeometry(0, 0, kScrViewClientWidth, kScrViewClientHeight);
    CScrollBar* horz = pane->GetScrollBarCtrl(SB_HORZ);
    CScrollBar* vert = pane->GetScrollBarCtrl(SB_VERT);
    ASSERT_TRUE(horz != nullptr && vert != nullptr);
    EXPECT_EQ(pane->GetDlgItem(static_cast<int>(CScrView::kHorzBarId)), horz);
    EXPECT_EQ(pane->GetDlgItem(static_cast<int>(CScrView::kVertBarId)), vert);

    pane->SetScrollSizes(CSize(100000, 600), CSize(10, 10));
    int minimum = -1;
    int maximum = -1;
    horz->GetScrollRange(&minimum, &maximum);
    EXPECT_EQ(maximum, 24750);
    pane->OnHScroll(SB_BOTTOM, 0, horz);
    // The bar control holds bar positions and the view reports pixels: 24750 * 4 = 99000.
    EXPECT_EQ(horz->GetScrollPos(), 24750);
    EXPECT_EQ(pane->GetScrollPos(SB_HORZ), 99000);
    // A height of 600 fits into the client's 800. A bar control is disabled in that case, whereas
    // the scroll area's own bar is hidden.
    EXPECT_FALSE(vert->IsWindowEnabled()) << "nothing to scroll vertically";

    // The panes go before the splitter that holds them, and the deferred deletions run while the
    // splitter object is still alive.
    splitter.DestroyPanes();
    splitter.DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(ScrollZoomViewTest, ScrollCodesMoveByLineAndPageLessTheInsetAndClampAtBothEnds)
{
    std::unique_ptr<CScrView, ScrViewDeleter> view(MakeScrTestView<CScrView>(host));
    // Has to be set before SetScrollSizes, which takes the inset off the page: 800 - 30 = 770,
    // leaving a limit of 5000 - 770 = 4230.
    view->m_nInsetY = 30;
    view->SetScrollSizes(CSize(800, 5000), CSize(10, 25));
    EXPECT_EQ(view->m_sizePage.cy, kScrViewClientHeight - 30);
    EXPECT_EQ(view->GetScrollLimit(SB_VERT), 5000 - (kScrViewClientHeight - 30));

    view->OnVScroll(SB_PAGEDOWN, 0, nullptr);
    EXPECT_EQ(view->GetScrollPos(SB_VERT), kScrViewClientHeight - 30);
    view->OnVScroll(SB_LINEUP, 0, nullptr);
    // One page down reaches 770, and one line of 25 back up gives 745.
    EXPECT_EQ(view->GetScrollPos(SB_VERT), kScrViewClientHeight - 55);
    view->OnVScroll(SB_BOTTOM, 0, nullptr);
    EXPECT_EQ(view->GetScrollPos(SB_VERT), view->GetScrollLimit(SB_VERT));
    // At the limit a further page down changes nothing, and below a line up at the top stays at 0.
    view->OnVScroll(SB_PAGEDOWN, 0, nullptr);
    EXPECT_EQ(view->GetScrollPos(SB_VERT), view->GetScrollLimit(SB_VERT));
    view->OnVScroll(SB_TOP, 0, nullptr);
    view->OnVScroll(SB_LINEUP, 0, nullptr);
    EXPECT_EQ(view->GetScrollPos(SB_VERT), 0);

    // The origin moves by the insets and back by the position.
    view->m_nInsetX = 12;
    view->OnVScroll(SB_THUMBTRACK, 100, nullptr);
    // Neither inset, 12 or 30, may show in the reported position.
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 100));
}

TEST_F(ScrollZoomViewTest, WheelScrollsOneLineAndControlWheelZooms)
{
    std::unique_ptr<ZoomCountingScrView, ScrViewDeleter> view(MakeScrTestView<ZoomCountingScrView>(host));
    view->SetScrollSizes(CSize(3000, 3000), CSize(10, 25));
    // A negative delta of one notch moves down by the vertical line of 25.
    view->OnMouseWheel(0, -120, CPoint());
    EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 25));
    // The flag 0x8000 turns the same notch sideways, by the horizontal line of 10.
    view->OnMouseWheel(0x8000, -120, CPoint());
    EXPECT_EQ(view->GetScrollPosition(), CPoint(10, 25));
    view->OnMouseWheel(0, 120, CPoint());
    EXPECT_EQ(view->GetScrollPosition(), CPoint(10, 0));

    view->OnMouseWheel(0x0008, 120, CPoint());
    view->OnMouseWheel(0x0008, -120, CPoint());
    // With both flags set the wheel neither zooms nor scrolls, so the counts stay at 1 and the
    // position is unchanged.
    view->OnMouseWheel(0x0008 | 0x8000, 120, CPoint());
    EXPECT_EQ(view->m_zoomIns, 1);
    EXPECT_EQ(view->m_zoomOuts, 1);
    EXPECT_EQ(view->GetScrollPosition(), CPoint(10, 0)) << "the control wheel does not scroll";
}

TEST_F(ScrollZoomViewTest, CalibrationFollowsTheMeasurementAndUnits)
{
    EXPECT_NEAR(CScrollZoomView::GetCalibration(), 90.0936, 1e-9);
    // Centimetres divide the value for inches by 2.54: 90.0936 / 2.54 = 35.4699.
    options.SetPrefInt(48, 1);
    EXPECT_NEAR(CScrollZoomView::GetCalibration(), 35.4699, 1e-4);
    // A unit value of 2 gives 0, so code dividing by the calibration must not run in that state.
    options.SetPrefInt(48, 2);
    EXPECT_EQ(CScrollZoomView::GetCalibration(), 0.0);
}

TEST_F(ScrollZoomViewTest, ZoomFactorStaysWithinItsLimitsAndCommandsFollowTheCalibration)
{
    std::unique_ptr<ThreePageZoomView, ScrViewDeleter> view(MakeScrTestView<ThreePageZoomView>(host));
    view->SetZoomFactor(20);
    // The upper limit is about 14.11 and the lower one about 0.216, so 20 is cut down and 0.1 is
    // raised.
    EXPECT_DOUBLE_EQ(view->GetZoom(), 127.0 / 9.0);
    view->SetZoomFactor(0.1);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 6223.0 / 28800.0);

    view->OnZoomCommand(40279);
    // The command stands for 100 %, and the shown percentage is zoom times calibration, so the
    // zoom becomes 100 / 90.0936, about 1.11.
    EXPECT_NEAR(view->GetZoom(), 100 / 90.0936, 1e-12);
    EXPECT_EQ(static_cast<int>(std::ceil(view->GetZoomPercent())), 100);

    const auto update = [&](UINT id) {
        // A fresh object for each call, so a check mark from an earlier update cannot carry over.
        ZoomTestCmdUI ui;
        ui.m_nID = id;
        view->OnUpdateZoomCommand(&ui);
        return ui;
    };
    EXPECT_EQ(update(40279).m_check, 1);
    EXPECT_EQ(update(40280).m_check, 0);
    // Inches: 8 % to 16 % lie below the lowest zoom, 1600 % above the highest.
    for (UINT id = 40270; id <= 40286; ++id) {
        // The command ids do not follow the order of the percentages: 40283 is too large while the
        // ids after it are enabled.
        const bool expected = id >= 40275 && id != 40283;
        EXPECT_EQ(update(id).m_enabled, expected) << id;
    }
    // Centimetres: the highest zoom shows 501 %.
    options.SetPrefInt(48, 1);
    for (UINT id : {40281u, 40282u, 40283u, 40284u})
        EXPECT_EQ(update(id).m_enabled, id == 40281u || id == 40284u) << id;
    // Not a percentage of the table: the marks stay.
    view->SetZoomFactor(1.0);
    // Zoom 1.0 is about 35.5 % in centimetres. No entry matches, so SetCheck is not called and the
    // -1 remains.
    EXPECT_EQ(update(40279).m_check, -1);

    // Registered with the registry for zooming views only.
    JXQtAction* action = JXQtActionManager::Instance()->FindAction(40279);
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->m_bindings.size(), 1u);
    // Never gets a window: the binding's test is asked about the kind of view only.
    CScrView plain;
    EXPECT_TRUE(action->m_bindings[0].m_test(view.get()));
    EXPECT_FALSE(action->m_bindings[0].m_test(&plain));
    EXPECT_EQ(action->m_bindings[0].m_targetKind, TargetView);
    action->m_bindings[0].m_handler(view.get());
    EXPECT_EQ(static_cast<int>(std::ceil(view->GetZoomPercent())), 100);

    view->OnZoomCommand(40286);
    EXPECT_DOUBLE_EQ(view->GetZoom(), 127.0 / 9.0) << "100 is beyond the largest zoom";
    EXPECT_LE(view->m_sizeBar.cx, CScrView::kMaxBarRange);
    EXPECT_LE(view->m_sizeBar.cy, CScrView::kMaxBarRange);
    // At the top zoom the document is about 45262 pixels high, so the vertical bar needs a step
    // above 1.
    EXPECT_GT(view->m_nStepY, 1);
}

TEST_F(ScrollZoomViewTest, ZoomingStepsAndFitsAroundPagePoints)
{
    std::unique_ptr<ThreePageZoomView, ScrViewDeleter> view(MakeScrTestView<ThreePageZoomView>(host));
    view->SetZoom(1.0, CPoint(37800, 160000), 0);
    // Four steps in double the zoom, and the same four steps out must undo them.
    for (int step = 0; step < 4; ++step)
        view->ZoomIn(0, CPoint());
    EXPECT_NEAR(view->GetZoom(), 2.0, 1e-9);
    for (int step = 0; step < 4; ++step)
        view->ZoomOut(0, CPoint());
    EXPECT_NEAR(view->GetZoom(), 1.0, 1e-9);

    view->ZoomToRect(CRect(0, 0, 20000, 8000), 0);
    // The rectangle has to fit both ways: the width allows 100 * 1000 / 20000 = 5 and the height
    // 100 * 800 / 8000 = 10, so the smaller one wins.
    EXPECT_DOUBLE_EQ(view->GetZoom(), 5.0);

    // A click zooms by the square root of two about the clicked point.
    view->ZoomToRect(CRect(1000, 2000, 1000, 2000), 0);
    EXPECT_NEAR(view->GetZoom(), 5.0 * std::sqrt(2.0), 1e-9);
}

// The page point under the cursor keeps its screen place at 50, 100 and
// 200 %, also with a ruler inset; the client is small enough for the page
// to scroll at 50 %.
TEST_F(ScrollZoomViewTest, ZoomByKeepsThePagePointOnScreen)
{
    std::unique_ptr<ThreePageZoomView, ScrViewDeleter> view(MakeScrTestView<ThreePageZoomView>(host, 300, 300));
    const double calibration = CScrollZoomView::GetCalibration();
    for (int inset : {0, 24}) {
        view->m_nInsetX = inset;
        view->m_nInsetY = inset;
        // Puts zoom and position back to the same start for each inset, so the second round does
        // not depend on the first.
        view->SetZoom(100 / calibration, CPoint(37800, 160000), 0);
        const CPoint page(36000, 150000);
        // Maps a page point to client pixels: scaled by the zoom, less the scroll position, plus
        // the inset. It reads the view at each call, so the results before and after a zoom can be
        // compared.
        const auto screen = [&](CPoint p) {
            const CPoint position = view->GetScrollPosition();
            return CPoint(static_cast<int>(p.x * view->GetZoom() / 100) - position.x + view->m_nInsetX,
                          static_cast<int>(p.y * view->GetZoom() / 100) - position.y + view->m_nInsetY);
        };
        for (int percent : {50, 200, 100}) {
            const CPoint before = screen(page);
            // ZoomBy takes a factor relative to the current zoom. From 100 % the three rounds pass
            // about 0.5, 4 and 0.5.
            view->ZoomBy(page, percent / calibration / view->GetZoom());
            EXPECT_EQ(static_cast<int>(std::ceil(view->GetZoomPercent())), percent);
            const CPoint after = screen(page);
            // One pixel is allowed because scaled points and scroll positions are whole numbers.
            EXPECT_LE(std::abs(after.x - before.x), 1) << percent << "% inset " << inset;
            EXPECT_LE(std::abs(after.y - before.y), 1) << percent << "% inset " << inset;
        }
    }
}

} // namespace jx::test
