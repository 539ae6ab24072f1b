/*
 * Arranges the two panes of a score window and turns requests in pixels or fractions into sizes
 * for the Qt splitter underneath. Stacked, the image pane is first (top) and the score pane
 * second; side by side the score pane is first (left), so the methods that place or read the bar
 * depend on the mode. Creating or deleting a pane renumbers the views, and the numbers tell them
 * their roles. Switching the mode swaps the places of the panes but keeps their numbers, since
 * each view keeps its role.
 */
#include "CEMFSplitter.h"

#include "CMelvane4View.h"
#include "Controls/JXQtSplitter.h"
#include "Controls/SplitterOperations.h"

#include <algorithm>

namespace jx {

IMPLEMENT_DYNCREATE(CEMFSplitter, CSplitterWnd)

namespace {

// Null when there is no widget or it is of another type; callers test for that before they touch
// the sizes.
JXQtSplitter* EmfSplitterWidget(const CEMFSplitter* splitter)
{
    return dynamic_cast<JXQtSplitter*>(splitter->HandleWidget());
}

} // namespace

void CEMFSplitter::SetScrollStyle(DWORD dwStyle)
{
    m_bHasHScroll = (dwStyle & WS_HSCROLL) != 0;
    m_bHasVScroll = (dwStyle & WS_VSCROLL) != 0;
}

int CEMFSplitter::GetPaneCountAlong() const
{
    return m_nSplitMode == splitVertical ? m_nCols : m_nRows;
}

CWnd* CEMFSplitter::GetSecondPane() const
{
    return m_nSplitMode == splitVertical ? GetPane(0, 1) : GetPane(1, 0);
}

// The count comes first because the numbers depend on it. Side by side with two panes, pane 0 gets
// 2 - 1 - 0 = 1 (the score) and pane 1 gets 0; stacked, the index is the number. A first pane made
// alone is number 0 of 1 and gets its final number when the second arrives.
void CEMFSplitter::NumberPanes()
{
    int count = 0;
    for (int i = 0; i < 2; ++i)
        if ((m_nSplitMode == splitVertical ? GetPane(0, i) : GetPane(i, 0)) != nullptr)
            ++count;
    for (int i = 0; i < 2; ++i) {
        CWnd* pane = m_nSplitMode == splitVertical ? GetPane(0, i) : GetPane(i, 0);
        if (auto* view = dynamic_cast<CMelvane4View*>(pane))
            view->SetPaneNumbers(m_nSplitMode == splitVertical ? count - 1 - i : i, count);
    }
}

// An exception from making the view becomes FALSE, the same answer as an ordinary failure.
BOOL CEMFSplitter::CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext)
{
    BOOL created = FALSE;
    try {
        created = CSplitterWnd::CreateView(row, col, pViewClass, sizeInit, pContext);
    } catch (...) {
        return FALSE;
    }
    if (created)
        NumberPanes();
    return created;
}

void CEMFSplitter::DeleteView(int row, int col)
{
    // The pane that stays becomes number 0 of 1 before the other goes. The 1 - col and 1 - row
    // pick the other pane only for indexes 0 and 1.
    if (GetPaneCountAlong() == 2) {
        CWnd* remaining = m_nSplitMode == splitVertical ? GetPane(0, 1 - col) : GetPane(1 - row, 0);
        if (auto* view = dynamic_cast<CMelvane4View*>(remaining))
            view->SetPaneNumbers(0, 1);
    }
    CSplitterWnd::DeleteView(row, col);
}

int CEMFSplitter::GetExtent() const
{
    const JXQtSplitter* splitter = EmfSplitterWidget(this);
    if (splitter == nullptr)
        return 0;
    return splitter->orientation() == Qt::Horizontal ? splitter->width() : splitter->height();
}

// With an extent of 800, a fraction of 0.25 asks for 200 and 600 pixels. A size of 0 hides that
// pane, which is how the single-pane views work; values outside 0.0 to 1.0 are clamped.
void CEMFSplitter::SetSplitPosition(double fraction)
{
    JXQtSplitter* splitter = EmfSplitterWidget(this);
    if (splitter == nullptr)
        return;
    const int extent = GetExtent();
    const int first = static_cast<int>(extent * std::clamp(fraction, 0.0, 1.0));
    splitter->setSizes({first, extent - first});
}

double CEMFSplitter::GetSplitPosition() const
{
    const JXQtSplitter* splitter = EmfSplitterWidget(this);
    return splitter != nullptr ? SplitterGetRatio(splitter) : 1.0;
}

// A pane counts as visible when its size is not 0. If both sizes are 0 or there is no widget, the
// answer is the one for a collapsed first pane.
int CEMFSplitter::GetVisiblePanes() const
{
    const JXQtSplitter* splitter = EmfSplitterWidget(this);
    const QList<int> sizes = splitter != nullptr ? splitter->sizes() : QList<int>();
    const int first = sizes.size() > 0 ? sizes[0] : 0;
    const int second = sizes.size() > 1 ? sizes[1] : 0;
    if (first != 0) {
        if (second != 0)
            return visibleBoth;
        return m_nSplitMode == splitHorizontal ? visibleImageOnly : visibleScoreOnly;
    }
    return m_nSplitMode == splitHorizontal ? visibleScoreOnly : visibleImageOnly;
}

void CEMFSplitter::SplitAt(int nPixels)
{
    if (m_nSplitMode == splitVertical)
        SplitColumn(nPixels);
    else
        SplitRow(nPixels);
}

// Of 1000 pixels, 300 gives 0.3 stacked and 1.0 - 0.3 = 0.7 side by side, so the number is the
// image pane's size in both modes. 980 is capped to 0.95. An extent of 0 skips the division.
void CEMFSplitter::SetSplitPosition(int nPixels)
{
    const int extent = GetExtent();
    double fraction = extent > 0 ? std::min(kMaxSplitShare, static_cast<double>(nPixels) / extent) : 0.0;
    if (m_nSplitMode == splitVertical)
        fraction = 1.0 - fraction;
    // The double argument selects the other overload; an int would call this method again.
    SetSplitPosition(fraction);
}

int CEMFSplitter::SetSplitPixels(int nPixels)
{
    SetSplitPosition(nPixels);
    return 0;
}

void CEMFSplitter::ShowScoreOnly() { SetSplitPosition(m_nSplitMode == splitVertical ? 1.0 : 0.0); }

void CEMFSplitter::SetFirstPaneSize(int nPixels)
{
    JXQtSplitter* splitter = EmfSplitterWidget(this);
    if (splitter == nullptr)
        return;
    // The panes share what the handle leaves, not the whole extent.
    int room = 0;
    // The sum of the present sizes excludes the handle, unlike GetExtent.
    for (const int size : splitter->sizes())
        room += size;
    const int first = std::clamp(nPixels, 0, room);
    splitter->setSizes({first, room - first});
}

void CEMFSplitter::CenterSplitter()
{
    ShowScoreOnly();
    SetSplitPosition(GetExtent() / 2);
}

void CEMFSplitter::SwitchMode(int mode)
{
    // The overlay mode can be left through here but not entered.
    if (mode == m_nSplitMode || (mode != splitHorizontal && mode != splitVertical))
        return;
    if (m_nSplitMode == splitOverlay)
        CenterSplitter();
    // Both panes are looked up under the old mode; GetSecondPane would look in the wrong cell once
    // the mode has changed.
    CWnd* first = GetPane(0, 0);
    CWnd* second = GetSecondPane();
    JXQtSplitter* splitter = EmfSplitterWidget(this);
    if (splitter == nullptr)
        return;
    // The first two widgets change places with the orientation, so that
    // pane (0, 0) stays the top or left one.
    SplitterSetOrientation(splitter, mode == splitVertical ? 2 : 1);
    // The limits move with the panes: a maximum of 2 rows by 1 column becomes 1 row by 2 columns.
    // The old limit is copied before it is overwritten.
    if (mode == splitVertical) {
        m_nRows = 1;
        m_nCols = splitter->count();
        m_nMaxCols = m_nMaxRows;
        m_nMaxRows = 1;
    } else if (m_nSplitMode == splitVertical) {
        m_nRows = m_nCols;
        m_nMaxRows = m_nMaxCols;
        m_nMaxCols = 1;
        m_nCols = 1;
    }
    // The first pane must leave cell (0, 0) before the second takes it; in the other order both
    // would carry the same id for a while.
    if (first != nullptr)
        RenamePane(first, IdFromRowCol(mode == splitVertical ? 0 : 1, mode == splitVertical ? 1 : 0));
    if (second != nullptr)
        RenamePane(second, IdFromRowCol(0, 0));
    m_nSplitMode = mode;
    auto* moved = dynamic_cast<CScrView*>(first);
    auto* other = dynamic_cast<CScrView*>(second);
    // The pane now on the right or at the bottom shows both bars. The other shows one: horizontal
    // side by side, vertical when stacked.
    if (moved != nullptr) {
        moved->ShowScrollBar(SB_HORZ, true);
        moved->ShowScrollBar(SB_VERT, true);
    }
    if (other != nullptr) {
        other->ShowScrollBar(SB_HORZ, mode == splitVertical);
        other->ShowScrollBar(SB_VERT, mode != splitVertical);
    }
    // Stacking again leaves the bar where the Qt splitter puts it.
    if (mode == splitVertical)
        SetSplitPosition(0.5);
}

} // namespace jx
