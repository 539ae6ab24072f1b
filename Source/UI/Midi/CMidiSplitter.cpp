/*
 * Stacks two views in a QSplitter and keeps their height ratio when the frame is resized.
 * CreateView remembers a view class and a creation context for each row, and SplitRow uses those
 * of the second row to make a lower pane again after DeleteRow took it away. Heights pass through
 * SetTopRowHeight or, on a resize, through KeepMidiPaneRatio. The frame's sync guard is raised
 * while a pane is being created.
 */
#include "CMidiSplitter.h"

#include "CMidiFrame.h"
#include "CMidiViewBase.h"
#include "Document/CView.h"

#include <QSplitter>

#include <algorithm>
#include <cmath>

namespace jx {

IMPLEMENT_DYNCREATE(CMidiSplitter, CSplitterWnd)

namespace {

constexpr DWORD kVerticalBarBit = 0x200000;
constexpr DWORD kHorizontalBarBit = 0x100000;

QSplitter* MidiSplitterWidget(const CSplitterWnd* splitter)
{
    return qobject_cast<QSplitter*>(splitter->HandleWidget());
}

} // namespace

// Shares the inside height in the old ratio, rounding the lower row to the nearest pixel. Rows of
// 300 and 100 in 600 give 600 / (3 + 1) = 150 below and 450 above. With a lower minimum of 200
// they become 400 and 200, provided both minima fit. If they do not, the top's minimum wins and
// the lower row gets the rest, down to 0.
MidiPaneHeights KeepMidiPaneRatio(int h0, int h1, int m0, int m1, int inside)
{
    // A lower row without height gives no ratio to keep.
    if (h1 <= 0 || inside <= 0)
        return {h0, h1};
    int lower = static_cast<int>(inside / (static_cast<double>(h0) / h1 + 1.0) + 0.5);
    if (lower < m1 && m0 + m1 < inside)
        lower = m1;
    const int top = std::max(inside - lower, m0);
    return {top, std::max(inside - top, 0)};
}

void CMidiSplitter::SetScrollStyle(DWORD dwStyle)
{
    // No shared scroll bars: the panes keep their own.
    CreateScrollBarCtrl(dwStyle, 0);
}

// Only records which bars were asked for and creates none. The result tells whether a horizontal
// bar was among them.
BOOL CMidiSplitter::CreateScrollBarCtrl(DWORD dwStyle, UINT /*nID*/)
{
    verticalBars = (dwStyle & kVerticalBarBit) != 0;
    horizontalBars = (dwStyle & kHorizontalBarBit) != 0;
    m_bHasHScroll = FALSE;
    m_bHasVScroll = FALSE;
    return horizontalBars;
}

BOOL CMidiSplitter::CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit,
                               CCreateContext* pContext)
{
    // A row without a usable view class takes the one passed in, together with its context. A
    // class set beforehand is kept, which is how the rows come to differ.
    for (int record = 0; record < kRows; ++record) {
        if (paneClass[record] == nullptr || !paneClass[record]->IsDerivedFrom(RUNTIME_CLASS(CView))) {
            paneClass[record] = pViewClass;
            if (pContext != nullptr)
                paneContext[record] = *pContext;
        }
    }
    const int record = row <= 0 ? 0 : 1;
    // Set only when the lower row is being made. The top's horizontal position is read before the
    // creation and restored after the panes are synchronised.
    auto* top = row > 0 ? dynamic_cast<CMidiViewBase*>(GetPane(0, 0)) : nullptr;
    const int scrollX = top != nullptr ? top->GetScrollPosition().x : 0;
    if (frame != nullptr)
        frame->syncGuard = 1;
    // Works on a copy, so the stored context stays unchanged for a later split.
    CCreateContext context = paneContext[record];
    context.m_pNewViewClass = paneClass[record];
    const BOOL created = CSplitterWnd::CreateView(row, col, paneClass[record], sizeInit, &context);
    if (frame != nullptr)
        frame->syncGuard = 0;
    if (created && top != nullptr && frame != nullptr) {
        frame->SyncPart(top);
        top->ScrollToX(SB_THUMBTRACK, scrollX);
    }
    return created;
}

void CMidiSplitter::DeleteRow(int rowDelete)
{
    if (m_nRows < kRows)
        return;
    // A request for row 0 is turned into one for row 1, so the top pane survives.
    CSplitterWnd::DeleteRow(rowDelete <= 0 ? rowDelete + 1 : rowDelete);
}

BOOL CMidiSplitter::SplitRow(int cyBefore)
{
    if (m_nRows < kRows) {
        CRect client;
        GetClientRect(&client);
        // Raised before CreateView so that row 1 counts as existing while it is made, and put back
        // to 1 if that fails.
        m_nRows = kRows;
        if (!CreateView(1, 0, paneClass[1], CSize(client.Width(), std::max(client.Height() - cyBefore, 0)),
                        &paneContext[1])) {
            m_nRows = 1;
            return FALSE;
        }
        // A pane made after the frame's first update gets its own.
        if (auto* lower = dynamic_cast<CView*>(GetPane(1, 0)))
            lower->OnInitialUpdate();
        if (auto* top = dynamic_cast<CMidiViewBase*>(GetPane(0, 0)); top != nullptr && frame != nullptr)
            frame->SyncPart(top);
    }
    SetTopRowHeight(cyBefore);
    return TRUE;
}

int CMidiSplitter::GetRowHeight(int row) const
{
    const QSplitter* splitter = MidiSplitterWidget(this);
    // Both counts are checked, since m_nRows runs ahead of the widget while SplitRow creates the
    // pane.
    if (splitter == nullptr || row < 0 || row >= splitter->count() || row >= m_nRows)
        return 0;
    return splitter->sizes().at(row);
}

int CMidiSplitter::GetInsideHeight() const
{
    const QSplitter* splitter = MidiSplitterWidget(this);
    if (splitter == nullptr)
        return 0;
    // The handle takes space only between two rows: a height of 605 with a handle of 5 leaves 600.
    return std::max(splitter->height() - (m_nRows > 1 ? splitter->handleWidth() : 0), 0);
}

void CMidiSplitter::SetTopRowHeight(int height)
{
    QSplitter* splitter = MidiSplitterWidget(this);
    if (splitter == nullptr || splitter->count() < kRows)
        return;
    const int inside = GetInsideHeight();
    // A height beyond the inside gives the top everything and the lower row 0.
    const int top = std::clamp(height, 0, inside);
    m_pRowInfo[0].nIdealSize = top;
    splitter->setSizes({top, inside - top});
}

void CMidiSplitter::OnSize(UINT nType, int cx, int cy)
{
    QSplitter* splitter = MidiSplitterWidget(this);
    if (splitter != nullptr && m_nRows >= kRows && splitter->count() >= kRows) {
        const QList<int> sizes = splitter->sizes();
        // Based on cy, the height being applied, and not on the widget's present height.
        const int inside = std::max(cy - splitter->handleWidth(), 0);
        const MidiPaneHeights heights =
            KeepMidiPaneRatio(sizes.at(0), sizes.at(1), m_pRowInfo[0].nMinSize, m_pRowInfo[1].nMinSize, inside);
        m_pRowInfo[0].nIdealSize = heights.top;
        splitter->setSizes({heights.top, heights.bottom});
    }
    CSplitterWnd::OnSize(nType, cx, cy);
}

} // namespace jx
