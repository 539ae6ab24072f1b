/*
 * Checks how a window finds its relatives: the outermost frame, the owner, the siblings and first
 * child, and whether its top parent is active. Frames and owners are found through the parent
 * pointers and owner handles the tests set by hand, while siblings come from the Qt widget tree. A
 * widget without a bound CWnd yields no window.
 */
#include "CWnd.h"

#include "CFrameWnd.h"

#include "WinApi/WinApiWindows.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace jx {
namespace {

// A frame bound to a widget of the test.
class RelativesFrame : public CFrameWnd {
public:
    // Fills in the handle fields before BindHandle, which takes no argument and so has only the
    // object's own state to work from.
    explicit RelativesFrame(QWidget* widget)
    {
        m_hWnd = widget;
        m_pWindowWidget = widget;
        BindHandle();
    }
};

bool Same(const void* a, const void* b) { return a == b; }

TEST(CWndRelatives, TopLevelFrameIsTheOutermostFrame)
{
    QWidget w1, w2, w3, w4, w5;
    RelativesFrame outer(&w1);
    CWnd middle(&w2);
    RelativesFrame inner(&w3);
    CWnd leaf(&w4);
    // Builds the chain leaf, inner, middle, outer. The plain window between the two frames shows
    // that the climb stops neither at the first frame nor at a window that is no frame.
    middle.m_pParentWnd = &outer;
    inner.m_pParentWnd = &middle;
    leaf.m_pParentWnd = &inner;

    EXPECT_TRUE(Same(leaf.GetTopLevelFrame(), &outer));
    EXPECT_TRUE(Same(inner.GetTopLevelFrame(), &outer)) << "a frame climbs to the frames above it";
    EXPECT_TRUE(Same(outer.GetTopLevelFrame(), &outer));

    CWnd alone(&w5);
    EXPECT_EQ(alone.GetTopLevelFrame(), nullptr);
    leaf.m_pParentWnd = nullptr;
    middle.m_pParentWnd = nullptr;
    inner.m_pParentWnd = nullptr;
}

TEST(CWndRelatives, OwnerIsTheOwnerHandlesWindowElseTheParent)
{
    QWidget ownerWidget, loose;
    CWnd owner(&ownerWidget);
    CWnd parent;
    CWnd window;
    window.m_pParentWnd = &parent;
    EXPECT_EQ(window.GetOwner(), &parent);
    window.m_hWndOwner = &ownerWidget;
    EXPECT_EQ(window.GetOwner(), &owner);
    window.m_hWndOwner = &loose;
    EXPECT_EQ(window.GetOwner(), &parent) << "an owner handle without window object";
    window.m_pParentWnd = nullptr;
}

TEST(CWndRelatives, GetWindowAnswersTheSiblingsWindow)
{
    QWidget parent;
    // Qt keeps children in creation order, so the siblings run a, b, c. Only c gets no CWnd, which
    // makes it the missing neighbour of second.
    auto* a = new QWidget(&parent);
    auto* b = new QWidget(&parent);
    auto* c = new QWidget(&parent);
    CWnd first(a);
    CWnd second(b);
    EXPECT_EQ(first.GetWindow(GW_HWNDNEXT), &second);
    EXPECT_EQ(second.GetWindow(GW_HWNDPREV), &first);
    EXPECT_EQ(second.GetWindow(GW_HWNDNEXT), nullptr) << "the next sibling has no window object";
    CWnd top(&parent);
    EXPECT_EQ(top.GetWindow(GW_CHILD), &first);
    (void)c;
}

TEST(CWndRelatives, TopParentActiveFollowsTheActiveWindow)
{
    QWidget form;
    auto* child = new QWidget(&form);
    QWidget other;
    CWnd formWindow(&form);
    CWnd childWindow(child);
    childWindow.m_pParentWnd = &formWindow;

    form.show();
    form.activateWindow();
    QApplication::processEvents();
    // If the platform did not activate the form, the checks below would say nothing about parents.
    ASSERT_EQ(QApplication::activeWindow(), &form);
    EXPECT_TRUE(childWindow.IsTopParentActive());
    EXPECT_TRUE(formWindow.IsTopParentActive()) << "without parent the window itself counts";

    other.show();
    other.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &other);
    EXPECT_FALSE(childWindow.IsTopParentActive());
    childWindow.m_pParentWnd = nullptr;
}

} // namespace
} // namespace jx
