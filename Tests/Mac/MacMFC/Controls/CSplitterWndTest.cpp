/*
 * Drives CSplitterWnd over a real QSplitter: it creates dynamic and static panes, splits and
 * deletes rows, moves the active pane and drags the bar. The fixture binds a frame window to an
 * MDI sub-window and names CSplitterTestPane as the view class in the creation context, so the
 * splitter makes its panes through their run-time class. Each pane enters itself in a static list,
 * by which the fixture deletes the pane objects once their windows are gone. Panes are told apart
 * by control id, 0xE900 + 16 * row + column.
 */
#include "Controls/CSplitterWnd.h"

#include "CObject.h"
#include "Document/CCreateContext.h"
#include "../WinApi/WarningCapture.h"

#include <QMdiSubWindow>
#include <QSplitter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace jx {

// A plain window where a view will go: it makes its own widget.
class CSplitterTestPane : public CWnd {
    DECLARE_DYNCREATE(CSplitterTestPane)

public:
    // The splitter makes panes through the run-time class, so this list is how the fixture finds
    // them again to delete them.
    CSplitterTestPane() { s_made.push_back(this); }

    BOOL CreateWidget(QWidget* parentWidget, const RECT&, DWORD, LPCSTR, UINT) override
    {
        // The widget becomes a Qt child of parentWidget; the pane only keeps the pointer.
        m_pWindowWidget = new QWidget(parentWidget);
        return TRUE;
    }

    static std::vector<CSplitterTestPane*> s_made;
};

std::vector<CSplitterTestPane*> CSplitterTestPane::s_made;

IMPLEMENT_DYNCREATE(CSplitterTestPane, CWnd)

namespace {

// The program's splitters take their scroll bars from the style.
class TestSplitter : public CSplitterWnd {
public:
    void SetScrollStyle(DWORD dwStyle) override
    {
        // The comparison reduces the masked style bit to 0 or 1 before it goes into the flag.
        m_bHasVScroll = (dwStyle & WS_VSCROLL) != 0;
        m_bHasHScroll = (dwStyle & WS_HSCROLL) != 0;
    }
};

// Carries the WS_VSCROLL bit, which must arrive in SetScrollStyle for m_bHasVScroll to come out
// true.
constexpr DWORD kFrameSplitterStyle = 0x50300001;

// A frame's MDI sub-window with its content widget, the splitter's home.
class CSplitterWndTest : public ::testing::Test {
protected:
    CSplitterWndTest() : sub(std::make_unique<QMdiSubWindow>())
    {
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        // The sub-window takes ownership of the content widget, so deleting sub also deletes the
        // content and its layout.
        sub->setWidget(content);
        frame.Attach(sub.get());
        context.m_pNewViewClass = RUNTIME_CLASS(CSplitterTestPane);
    }
    // The order matters: panes and splitter give up their windows while the frame is still bound,
    // then the frame lets go of the sub-window, which sub still owns. Only then are the pane
    // objects deleted, since the splitter refers to them until DestroyPanes has run. The list is
    // static and outlives the fixture, so it must be emptied or the next test would find dangling
    // pointers and wrong indices in it.
    ~CSplitterWndTest() override
    {
        splitter.DestroyPanes();
        splitter.DestroyWindow();
        frame.Detach();
        for (CSplitterTestPane* pane : CSplitterTestPane::s_made)
            delete pane;
        CSplitterTestPane::s_made.clear();
    }

    BOOL CreateDynamic(int maxRows, int maxCols)
    {
        test::ScopedNotImplementedMode quiet("ignore");
        // The CSize is the smallest pane size, which GetRowInfo later reports as a minimum of 10.
        return splitter.Create(&frame, maxRows, maxCols, CSize(10, 10), &context, kFrameSplitterStyle, 0xE900);
    }

    // The cast is unchecked, so call this only after the splitter has been created.
    QSplitter* Qt() const { return static_cast<QSplitter*>(splitter.HandleWidget()); }

    std::unique_ptr<QMdiSubWindow> sub;
    CWnd frame;
    CCreateContext context;
    TestSplitter splitter;
};

// The maxima passed are one row and two columns, yet the result is two rows and one column: a
// dynamic splitter takes its shape from neither argument.
TEST_F(CSplitterWndTest, DynamicSplitterMakesTwoRowsWhateverTheMaxima)
{
    // The score frame's maxima: one row, two columns.
    ASSERT_TRUE(CreateDynamic(1, 2));
    EXPECT_EQ(splitter.GetRowCount(), 2);
    EXPECT_EQ(splitter.GetColumnCount(), 1);
    ASSERT_NE(splitter.GetPane(0, 0), nullptr);
    EXPECT_EQ(splitter.GetPane(0, 0)->GetDlgCtrlID(), 0xE900);
    ASSERT_NE(splitter.GetPane(1, 0), nullptr);
    // One row further adds 16 to the id: 0xE900 + 16 * 1 + 0 = 0xE910.
    EXPECT_EQ(splitter.GetPane(1, 0)->GetDlgCtrlID(), 0xE910);
    EXPECT_EQ(frame.FindDlgItem(0xE900), &splitter);
    EXPECT_EQ(Qt()->count(), 2);
    Qt()->resize(200, 400);
    // The first pane starts collapsed, so it has no height even after the splitter has grown to
    // 400.
    EXPECT_EQ(splitter.GetFirstPaneSize(), 0);
    int current = 0;
    int minimum = 0;
    splitter.GetRowInfo(1, current, minimum);
    // A row that was never laid out reports -1 as its current size, not the height Qt gives it.
    EXPECT_EQ(current, -1);
    EXPECT_EQ(minimum, 10);
    EXPECT_TRUE(splitter.m_bHasVScroll);
}

TEST_F(CSplitterWndTest, SplitRowAsksForTheRatioCappedAtNinetyFivePercent)
{
    ASSERT_TRUE(CreateDynamic(2, 1));
    // Without a handle the two sizes add up to the full 400, which keeps the expected numbers
    // exact.
    Qt()->setHandleWidth(0);
    Qt()->resize(200, 400);
    EXPECT_TRUE(splitter.SplitRow(300));
    EXPECT_EQ(Qt()->sizes(), (QList<int>{300, 100}));
    // The cap is 95% of 400 = 380, so 300 passes unchanged while 390 is cut to 380 and leaves 20
    // for the second pane.
    EXPECT_TRUE(splitter.SplitRow(390));
    EXPECT_EQ(Qt()->sizes(), (QList<int>{380, 20}));
    splitter.CollapseSplit();
    // Collapsing gives the whole height to the second pane; the first one stays in the splitter
    // with size 0.
    EXPECT_EQ(Qt()->sizes(), (QList<int>{0, 400}));
}

TEST_F(CSplitterWndTest, StaticSplitterPanesAndTheWarningOfEachView)
{
    // The warnings must really be written here, because they are captured and counted below.
    test::ScopedNotImplementedMode warn(nullptr);
    ASSERT_TRUE(splitter.CreateStatic(&frame, 1, 3));
    const std::string warnings = test::CapturedStderrOf([this] {
        // An ASSERT inside the lambda leaves only the lambda; the warning count below would then
        // fail as well.
        for (int col = 0; col < 3; ++col)
            ASSERT_TRUE(splitter.CreateView(0, col, RUNTIME_CLASS(CSplitterTestPane), CSize(50, 50), nullptr));
    });
    EXPECT_EQ(test::CountLines(test::WarningTexts(warnings)), 3);
    EXPECT_NE(warnings.find("NOT_IMPLEMENTED_WARN: HIView API at Source/Mac/MacMFC/Controls/SplitterWnd:400"),
              std::string::npos);
    for (int col = 0; col < 3; ++col)
        EXPECT_EQ(splitter.GetPane(0, col)->GetDlgCtrlID(), 0xE900 + col);
    // Panes are listed in the order they were made, so index 2 is the one for column 2.
    EXPECT_EQ(splitter.GetPane(0, 2), CSplitterTestPane::s_made[2]);
    // A class that makes no window fails.
    EXPECT_FALSE(splitter.CreateView(0, 0, RUNTIME_CLASS(CObject), CSize(1, 1), nullptr));
    // At the maximum there is no room for another column.
    EXPECT_FALSE(splitter.SplitColumn(20));
    EXPECT_EQ(splitter.GetColumnCount(), 3);
}

TEST_F(CSplitterWndTest, DeleteRowRenamesTheFollowingPanes)
{
    ASSERT_TRUE(CreateDynamic(2, 1));
    // Both pointers are taken before the deletion, because the panes change places and ids
    // afterwards.
    CWnd* second = splitter.GetPane(1, 0);
    CWnd* first = splitter.GetPane(0, 0);
    splitter.DeleteRow(0);
    EXPECT_EQ(splitter.GetRowCount(), 1);
    // The pane object outlives its window, since the fixture deletes it later, so it can still be
    // asked for its handle.
    EXPECT_EQ(first->GetSafeHwnd(), nullptr) << "destroyed";
    EXPECT_EQ(splitter.GetPane(0, 0), second);
    // The remaining pane moves from row 1 to row 0, and its id drops from 0xE910 to 0xE900 to
    // match.
    EXPECT_EQ(second->GetDlgCtrlID(), 0xE900);
    EXPECT_EQ(splitter.GetPane(1, 0), nullptr);
}

TEST_F(CSplitterWndTest, ActivePaneIsKeptAndMovesOn)
{
    ASSERT_TRUE(CreateDynamic(2, 1));
    // 7 is no valid row or column here, so the 1 and 0 read later must have been written by
    // GetActivePane.
    int row = 7;
    int col = 7;
    EXPECT_EQ(splitter.GetActivePane(&row, &col), nullptr);
    EXPECT_FALSE(splitter.CanActivateNext());

    splitter.SetActivePane(1, 0);
    EXPECT_EQ(splitter.GetActivePane(&row, &col), splitter.GetPane(1, 0));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(col, 0);
    EXPECT_TRUE(splitter.CanActivateNext());
    // Row 1 is the last pane, so the next one is row 0 again; with TRUE the walk goes backwards
    // and wraps from row 0 to row 1.
    splitter.ActivateNext();
    EXPECT_EQ(splitter.GetActivePane(&row, &col), splitter.GetPane(0, 0)) << "wraps to the first";
    splitter.ActivateNext(TRUE);
    EXPECT_EQ(splitter.GetActivePane(), splitter.GetPane(1, 0)) << "back to the last";

    // Deleting the active row hands activity to the next row (wrapping).
    CWnd* first = splitter.GetPane(0, 0);
    // Row 1 is active at this point, so its deletion has to pass activity on to the pane that
    // remains.
    splitter.DeleteRow(1);
    EXPECT_EQ(splitter.GetActivePane(&row, &col), first);
    EXPECT_EQ(row, 0);
    EXPECT_FALSE(splitter.CanActivateNext()) << "one pane left";
    EXPECT_FALSE(splitter.DoScroll(nullptr, 0));
    EXPECT_FALSE(splitter.DoScrollBy(nullptr, CSize(1, 1)));
}

TEST_F(CSplitterWndTest, TrackingStartsOnTheBarAndEndsOnRelease)
{
    ASSERT_TRUE(CreateDynamic(2, 1));
    Qt()->resize(200, 400);
    // Never laid out: the row bar sits after a current size of -1.
    EXPECT_EQ(splitter.HitTest(CPoint(50, 1)), 101);
    // The hit zone reaches down to y = 7 and ends before 8, near the top edge although the
    // splitter is 400 high.
    EXPECT_EQ(splitter.HitTest(CPoint(50, 7)), 101);
    EXPECT_EQ(splitter.HitTest(CPoint(50, 8)), 0);
    EXPECT_EQ(splitter.HitTest(CPoint(50, 200)), 0);

    splitter.OnLButtonDown(0, CPoint(50, 3));
    EXPECT_TRUE(splitter.m_bTracking);
    EXPECT_EQ(splitter.m_htTrack, 101);
    EXPECT_EQ(CWnd::GetCapture(), &splitter);
    splitter.OnMouseMove(0, CPoint(50, 100));
    // The tracker keeps its offset from the mouse, so its top is the mouse position plus that
    // offset and not 100 itself.
    EXPECT_EQ(splitter.m_rectTracker.top, 100 + splitter.m_ptTrackOffset.y);
    splitter.OnLButtonUp(0, CPoint(50, 100));
    EXPECT_FALSE(splitter.m_bTracking);
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(splitter.GetRowCount(), 2) << "the Qt splitter moved the divider; no row goes";

    // A new press starts tracking again; Escape ends it.
    splitter.OnLButtonDown(0, CPoint(50, 3));
    EXPECT_TRUE(splitter.m_bTracking);
    splitter.OnKeyDown(27, 1, 0);
    EXPECT_FALSE(splitter.m_bTracking);
}

} // namespace
} // namespace jx
