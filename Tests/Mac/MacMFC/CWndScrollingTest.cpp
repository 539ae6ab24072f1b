/*
 * Drives a window's scrolling calls against real QScrollBar widgets and reads the outcome from
 * those widgets. ScrollingWindow supplies the bars through its GetScrollBarCtrl override; a plain
 * CWnd shows what the same calls answer when there are none. The last test covers RepositionBars,
 * which fills its output rectangle only when asked for the layout.
 */
#include "CWnd.h"

#include "Controls/CScrollBar.h"

#include <QScrollBar>
#include <QWidget>

#include <gtest/gtest.h>

namespace jx {
namespace {

// A window whose scroll bars are two bound QScrollBars.
class ScrollingWindow : public CWnd {
public:
    ScrollingWindow()
    {
        horz.Attach(new QScrollBar(Qt::Horizontal, &widget));
        vert.Attach(new QScrollBar(Qt::Vertical, &widget));
        Attach(&widget);
    }
    // The members go before the base: let go of the widget first.
    ~ScrollingWindow() override { Detach(); }
    // Answers null for a bar code other than SB_HORZ or SB_VERT. The casts are needed because a
    // const method has to hand out a control that callers can change.
    CScrollBar* GetScrollBarCtrl(int bar) const override
    {
        return bar == SB_HORZ ? const_cast<CScrollBar*>(&horz) : bar == SB_VERT ? const_cast<CScrollBar*>(&vert)
                                                                                 : nullptr;
    }
    // Pass only SB_HORZ or SB_VERT: the control pointer is used without a null check.
    QScrollBar* Bar(int bar) const { return static_cast<QScrollBar*>(GetScrollBarCtrl(bar)->m_hWnd); }

    // Declared before the bars, so it is destroyed after them. As the parent it owns both
    // QScrollBars, which therefore still exist while horz and vert are destroyed.
    QWidget widget;
    CScrollBar horz;
    CScrollBar vert;
};

TEST(CWndScrolling, ScrollInfoSetsPageRangeLineAndPosition)
{
    ScrollingWindow window;
    QScrollBar* bar = window.Bar(SB_VERT);
    int changes = 0;
    QObject::connect(bar, &QScrollBar::valueChanged, [&] { ++changes; });

    SCROLLINFO info{sizeof(SCROLLINFO), SIF_PAGE | SIF_RANGE | SIF_POS | SIF_LINESIZE, 0, 99, 10, 40, 0, 3};
    EXPECT_TRUE(window.SetScrollInfo(SB_VERT, &info));
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 90) << "the last page starts at 90";
    EXPECT_EQ(bar->pageStep(), 10);
    EXPECT_EQ(bar->singleStep(), 3);
    EXPECT_EQ(window.GetScrollPos(SB_VERT), 40);

    // Only the range is taken from the record now, yet the stored page of 10 still shortens it:
    // 199 - 10 + 1 = 190.
    info.fMask = SIF_RANGE;   // the page given before still counts
    info.nMax = 199;
    EXPECT_TRUE(window.SetScrollInfo(SB_VERT, &info));
    EXPECT_EQ(bar->maximum(), 190);
    EXPECT_EQ(window.GetScrollLimit(SB_VERT), 190);

    EXPECT_TRUE(window.SetScrollPos(SB_VERT, 77));
    EXPECT_EQ(window.GetScrollPos(SB_VERT), 77);
    EXPECT_EQ(changes, 0) << "the program's changes are silent";
    EXPECT_EQ(window.GetScrollPos(SB_HORZ), 0) << "the other bar is untouched";
}

TEST(CWndScrolling, HidingABarEmptiesAndDisablesIt)
{
    ScrollingWindow window;
    window.SetScrollRange(SB_HORZ, 0, 50);
    window.SetScrollRange(SB_VERT, 0, 60);
    window.ShowScrollBar(SB_BOTH, FALSE);
    for (int bar : {SB_HORZ, SB_VERT}) {
        EXPECT_EQ(window.Bar(bar)->maximum(), 0) << bar;
        EXPECT_FALSE(window.Bar(bar)->isEnabled()) << bar;
    }
    window.ShowScrollBar(SB_VERT, TRUE);
    EXPECT_TRUE(window.Bar(SB_VERT)->isEnabled());
    EXPECT_FALSE(window.Bar(SB_HORZ)->isEnabled());
}

TEST(CWndScrolling, WithoutScrollBarControls)
{
    QWidget widget;
    CWnd window(&widget);
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 10, 1, 5, 0, 0};
    EXPECT_FALSE(window.SetScrollInfo(SB_VERT, &info));
    // The result is TRUE even without a bar, so it does not tell that a position was stored; the
    // next line reads back 0.
    EXPECT_TRUE(window.SetScrollPos(SB_VERT, 5));
    EXPECT_EQ(window.GetScrollPos(SB_VERT), 0);
    EXPECT_EQ(window.GetScrollLimit(SB_VERT), 0);
    window.SetScrollRange(SB_HORZ, 0, 10);
    window.ShowScrollBar(SB_BOTH, FALSE);
}

TEST(CWndScrolling, RepositionBarsAnswersOnlyTheLayoutQuery)
{
    QWidget widget;
    widget.resize(120, 80);
    CWnd window(&widget);
    const CRect given(1, 2, 30, 40);
    struct Case {
        UINT flags;
        LPCRECT client;
        BOOL stretch;
        CRect expected;
    };
    // A value that no query case expects, so an output left alone can be told from one set to an
    // empty rectangle.
    const CRect untouched(7, 7, 7, 7);
    // A query without a client rectangle answers the widget's whole 120 by 80 area, and with one
    // it answers that rectangle. Without stretch the answer is empty. The two rows that lack the
    // query flag leave the output as it was.
    const Case cases[] = {
        {CWnd::reposQuery, nullptr, TRUE, CRect(0, 0, 120, 80)},
        {CWnd::reposQuery, &given, TRUE, given},
        {CWnd::reposQuery | CWnd::reposNoPosLeftOver, &given, TRUE, given},
        {CWnd::reposQuery, &given, FALSE, CRect(0, 0, 0, 0)},
        {CWnd::reposDefault, &given, TRUE, untouched},
        {CWnd::reposExtra, &given, TRUE, untouched},
    };
    for (const Case& c : cases) {
        CRect out = untouched;
        window.RepositionBars(0, 0xFFFF, 0, c.flags, &out, c.client, c.stretch);
        EXPECT_EQ(out, c.expected) << c.flags << " " << c.stretch;
    }
}

} // namespace
} // namespace jx
