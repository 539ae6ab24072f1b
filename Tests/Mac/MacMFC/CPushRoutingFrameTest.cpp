/*
 * Checks the scope objects that set the current routing frame and view in a thread state. Each
 * constructor stores its target and its own address there, and the destructor puts back what it
 * replaced. They must therefore end in the reverse order of their creation, which nested blocks
 * ensure. Frames and views are kept in separate pairs of fields.
 */
#include "CPushRoutingFrame.h"
#include "Document/CPushRoutingView.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace jx {
namespace {

// The frame and view values are mere numbers to compare; no object stands behind them, so they
// must not be dereferenced.
CFrameWnd* Frame(std::uintptr_t v) { return reinterpret_cast<CFrameWnd*>(v); }
CView* View(std::uintptr_t v) { return reinterpret_cast<CView*>(v); }

// Nested records restore the target and the record of the enclosing one.
TEST(CPushRouting, NestedRecordsRestoreTheEnclosingTarget)
{
    _AFX_THREAD_STATE state;
    {
        CPushRoutingFrame outer(Frame(0x10), &state);
        CPushRoutingView outerView(View(0x30), &state);
        {
            CPushRoutingFrame inner(Frame(0x20), &state);
            CPushRoutingView innerView(View(0x40), &state);
            EXPECT_EQ(state.m_pRoutingFrame, Frame(0x20));
            EXPECT_EQ(state.m_pPushRoutingFrame, &inner);
            EXPECT_EQ(state.m_pRoutingView, View(0x40));
            EXPECT_EQ(state.m_pPushRoutingView, &innerView);
        }
        EXPECT_EQ(state.m_pRoutingFrame, Frame(0x10));
        EXPECT_EQ(state.m_pPushRoutingFrame, &outer);
        EXPECT_EQ(state.m_pRoutingView, View(0x30));
        EXPECT_EQ(state.m_pPushRoutingView, &outerView);
    }
    EXPECT_EQ(state.m_pRoutingFrame, nullptr);
    EXPECT_EQ(state.m_pPushRoutingFrame, nullptr);
    EXPECT_EQ(state.m_pRoutingView, nullptr);
    EXPECT_EQ(state.m_pPushRoutingView, nullptr);
}

TEST(CPushRouting, WithoutThreadStateNothingChanges)
{
    _AFX_THREAD_STATE* const state = AfxGetThreadState();
    // The thread's own state may already have a target, so the test compares with this value and
    // not with null.
    CFrameWnd* const frameBefore = state->m_pRoutingFrame;
    {
        // An explicit null state turns the object into a no-op; only leaving the argument out
        // selects the thread's own state.
        CPushRoutingFrame frame(Frame(0x10), nullptr);
        CPushRoutingView view(View(0x30), nullptr);
        EXPECT_EQ(state->m_pRoutingFrame, frameBefore);
    }
    {
        CPushRoutingFrame frame(Frame(0x10));
        EXPECT_EQ(state->m_pRoutingFrame, Frame(0x10)) << "the thread's own state by default";
    }
    EXPECT_EQ(state->m_pRoutingFrame, frameBefore);
}

} // namespace
} // namespace jx
