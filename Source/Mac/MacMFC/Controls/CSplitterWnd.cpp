/*
 * Divides a window into a grid of panes laid over a Qt splitter, with optional shared scroll bars
 * and draggable dividers. A pane is found by its child id, which encodes its row and column, so
 * deleting a row or column means renumbering the panes behind it. Parallel to the panes, an array
 * of records per row and per column keeps the current, ideal and minimum sizes that splitting, hit
 * testing and tracking work from. A mouse press or a keyboard split turns a hit code into tracker
 * rectangles, which move until tracking stops. Scroll messages are passed along the row or column
 * that shares a bar.
 */
#include "Controls/CSplitterWnd.h"

#include "CFrameWnd.h"
#include "CObject.h"
#include "Controls/CScrollBar.h"
#include "Controls/JXQtSplitter.h"
#include "Controls/SplitterOperations.h"
#include "Document/CCreateContext.h"
#include "Document/CDocument.h"
#include "Document/CScrollView.h"
#include "Document/CView.h"
#include "GDI/CDC.h"
#include "MessageMap.h"
#include "WinApi/NotImplemented.h"
#include "WinApi/WinApiFixedBodies.h"
#include "WinApi/WinApiWindows.h"

#include <QLayout>
#include <QMdiSubWindow>
#include <QVBoxLayout>

#include <algorithm>

namespace jx {

namespace {

// Sixteen ids lie between the two bases, so column bars stay clear of row bars as long as there
// are at most 16 columns.
constexpr int kSplitterHorzBarFirst = 0xEA00;   // shared horizontal bar of column c: + c
constexpr int kSplitterVertBarFirst = 0xEA10;   // shared vertical bar of row r: + r
constexpr int kSplitterRowBar = 101;            // + row
constexpr int kSplitterColumnBar = 201;         // + column
// The crossing of row bar 2 and column bar 3 is 301 + 2 * 15 + 3 = 334. StartTracking and
// OnLButtonDblClk undo this with / 15 and % 15, so the factor must stay the same in all these
// places.
constexpr int kSplitterCrossing = 301;          // + row * 15 + column
constexpr int kSplitterBarLast = 14;
constexpr float kSplitterMaxRatio = 0.95f;

// Null when the window has no widget or one of another kind; the callers test for it.
JXQtSplitter* SplitterWidget(const CWnd* wnd) { return dynamic_cast<JXQtSplitter*>(wnd->HandleWidget()); }

} // namespace

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

BEGIN_MESSAGE_MAP(CSplitterWnd, CWnd)
    ON_WM_SETCURSOR()
    ON_WM_MOUSEMOVE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONUP()
    ON_WM_KEYDOWN()
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_NCCREATE()
    ON_WM_SYSCOMMAND()
    ON_WM_CANCELMODE()
    JX_ON_WM(WM_DISPLAYCHANGE, AfxSig_v_v, OnDisplayChange)
    JX_ON_WM(WM_SETTINGCHANGE, AfxSig_v_v, OnDisplayChange)
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

CSplitterWnd::CSplitterWnd() = default;

// The record arrays allocated in CreateCommon belong to this object.
CSplitterWnd::~CSplitterWnd()
{
    delete[] m_pColInfo;
    delete[] m_pRowInfo;
}

// ---- Creation -----------------------------------------------------------------------

BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID)
{
    // With the maxima equal to the counts, SplitColumn refuses and no split box is offered. No
    // pane is made here: the caller fills each cell through CreateView.
    m_nMaxRows = m_nRows = nRows;
    m_nMaxCols = m_nCols = nCols;
    return CreateCommon(pParentWnd, CSize(0, 0), dwStyle, nID);
}

BOOL CSplitterWnd::Create(CWnd* pParentWnd, int nMaxRows, int nMaxCols, SIZE sizeMin, CCreateContext* pContext,
                          DWORD dwStyle, UINT nID)
{
    // The counts and maxima must be set before CreateCommon, which sizes the record arrays from
    // them.
    m_nMaxRows = nMaxRows;
    m_nMaxCols = nMaxCols;
    // Two rows by one column whatever the maxima.
    m_nRows = 2;
    m_nCols = 1;
    if (!CreateCommon(pParentWnd, sizeMin, dwStyle, nID))
        return FALSE;
    // Kept for SplitColumn, which makes its later panes from the same class.
    m_pDynamicViewClass = pContext != nullptr ? pContext->m_pNewViewClass : nullptr;
    if (!CreateView(0, 0, m_pDynamicViewClass, sizeMin, pContext) ||
        !CreateView(1, 0, m_pDynamicViewClass, sizeMin, pContext)) {
        // One missing pane fails the whole creation, so the half-built window goes too.
        DestroyWindow();
        return FALSE;
    }
    // Both rows exist from the start; ratio 0 is what SetSplitPosition(0) would set. SplitRow
    // later only has to move the divider.
    CollapseSplit();
    m_pColInfo[0].nIdealSize = sizeMin.cx;
    m_pRowInfo[0].nIdealSize = sizeMin.cy;
    return TRUE;
}

BOOL CSplitterWnd::CreateCommon(CWnd* pParentWnd, SIZE sizeMin, DWORD dwStyle, UINT nID)
{
    QWidget* host = pParentWnd != nullptr ? pParentWnd->HandleWidget() : nullptr;
    // Nothing has been allocated or linked yet, so the caller can simply give up.
    if (host == nullptr)
        return FALSE;
    // The frame's sub-window holds its content widget; the splitter fills it.
    QWidget* content = host;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(host); sub != nullptr && sub->widget() != nullptr)
        content = sub->widget();
    QLayout* layout = content->layout();
    if (layout == nullptr) {
        // A new layout gets no margins, so that the splitter reaches the edges. A layout that is
        // already there keeps its margins and contents, and the splitter is appended to it.
        layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    // Made without a parent: addWidget places it under the content widget.
    auto* splitter = new JXQtSplitter(Qt::Vertical);
    layout->addWidget(splitter);
    m_hWnd = splitter;
    m_pWindowWidget = splitter;
    m_bOwnsWidget = TRUE;
    BindHandle();
    m_pParentWnd = pParentWnd;
    // Registered with the parent under nID, which is how the parent finds it among its children.
    pParentWnd->AddChild(static_cast<int>(nID), this);
    ModifyStyle(0, dwStyle);
    splitter->show();

    // One record per row and column that can exist: the maxima, and at least
    // the rows and columns made at once (the dynamic splitter makes two rows
    // even with a maximum of one).
    m_nColRecords = std::max(m_nMaxCols, m_nCols);
    m_nRowRecords = std::max(m_nMaxRows, m_nRows);
    m_pColInfo = new CRowColInfo[static_cast<size_t>(m_nColRecords)];
    for (int col = 0; col < m_nColRecords; ++col)
        m_pColInfo[col] = {sizeMin.cx, sizeMin.cx, -1};
    m_pRowInfo = new CRowColInfo[static_cast<size_t>(m_nRowRecords)];
    for (int row = 0; row < m_nRowRecords; ++row)
        m_pRowInfo[row] = {sizeMin.cy, sizeMin.cy, -1};
    SetScrollStyle(dwStyle);
    return TRUE;
}

BOOL CSplitterWnd::CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit,
                              CCreateContext* pContext)
{
    // The limits are the record counts, since both arrays are written just below. A null class, as
    // when Create had no context, is refused here as well.
    if (row < 0 || col < 0 || row >= m_nRowRecords || col >= m_nColRecords || pViewClass == nullptr)
        return FALSE;
    // Written before the pane exists, so the new ideal sizes stay even if a later step fails.
    m_pColInfo[col].nIdealSize = sizeInit.cx;
    m_pRowInfo[row].nIdealSize = sizeInit.cy;
    // Without a context the new pane shows the document of the active view.
    CCreateContext context;
    // Only an active pane that is a view can supply a document; otherwise the context stays as
    // constructed. SplitColumn relies on this path, as it passes no context.
    if (pContext == nullptr) {
        if (auto* activeView = dynamic_cast<CView*>(GetActivePane())) {
            context.m_pLastView = activeView;
            context.m_pCurrentDoc = activeView->GetDocument();
            if (context.m_pCurrentDoc != nullptr)
                context.m_pNewDocTemplate = context.m_pCurrentDoc->GetDocTemplate();
        }
    }
    // The local context lives until this function returns, which covers the pane's creation below.
    CCreateContext* used = pContext != nullptr ? pContext : &context;

    CObject* object = nullptr;
    try {
        object = pViewClass->CreateObject();
    } catch (...) {
        // An exception while constructing counts as an ordinary failure; there is no object to
        // delete.
        return FALSE;
    }
    // The result is null both for a missing object and for one that is no window. Deleting a null
    // object does nothing, so one branch serves both.
    CWnd* pane = DYNAMIC_DOWNCAST(CWnd, object);
    if (pane == nullptr) {
        delete object;
        return FALSE;
    }
    const UINT id = static_cast<UINT>(IdFromRowCol(row, col));
    if (!pane->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, sizeInit.cx, sizeInit.cy), this, id,
                      used)) {
        delete pane;
        return FALSE;
    }
    // A pane that is a window (not a control) keeps its id as a plain number.
    if (pane->GetDlgCtrlID() != static_cast<int>(id))
        RenamePane(pane, static_cast<int>(id));
    if (QWidget* widget = pane->HandleWidget()) {
        // Widgets lie row by row: with 2 columns, row 1 column 0 belongs at index 2. The cap at
        // count() allows for cells that are still empty: if that pane is made first it goes to
        // index 0, and a later pane for row 0 column 0 pushes it back.
        if (JXQtSplitter* splitter = SplitterWidget(this))
            splitter->insertWidget(std::min(row * m_nCols + col, splitter->count()), widget);
        widget->show();
    }
    // Views are not placed by the native view layer of the original platform.
    WarnNotImplemented("HIView API", "Source/Mac/MacMFC/Controls/SplitterWnd", 400);
    // A pane made from the active view is initialised here; panes made with
    // the frame's context get the frame's initial update.
    if (pContext == nullptr)
        if (auto* view = dynamic_cast<CView*>(pane))
            view->OnInitialUpdate();
    return TRUE;
}

// ---- Divider ---------------------------------------------------------------------------

void CSplitterWnd::CollapseSplit()
{
    // This needs no client size, unlike SetSplitPosition, so it also works before the window has a
    // height.
    if (JXQtSplitter* splitter = SplitterWidget(this))
        SplitterSetRatio(splitter, 0.0f);
}

void CSplitterWnd::SetSplitPosition(int nPixels)
{
    JXQtSplitter* splitter = SplitterWidget(this);
    if (splitter == nullptr)
        return;
    CRect client;
    GetClientRect(&client);
    // A splitter without height has nothing to divide.
    const float ratio = client.Height() > 0 ? static_cast<float>(nPixels) / static_cast<float>(client.Height()) : 0.0f;
    // 120 pixels of 400 give 0.3. 396 pixels would give 0.99 and are held at 0.95, so the second
    // pane keeps a share.
    SplitterSetRatio(splitter, std::min(ratio, kSplitterMaxRatio));
}

int CSplitterWnd::GetFirstPaneSize() const
{
    const JXQtSplitter* splitter = SplitterWidget(this);
    // With no panes the size list is empty and front() must not be called.
    if (splitter == nullptr || splitter->count() == 0)
        return 0;
    return splitter->sizes().front();
}

// ---- Panes ------------------------------------------------------------------------------

CWnd* CSplitterWnd::GetPane(int row, int col) const
{
    // GetDlgItem is not const, hence the cast. Callers treat null as an empty cell.
    return const_cast<CSplitterWnd*>(this)->GetDlgItem(IdFromRowCol(row, col));
}

int CSplitterWnd::IdFromRowCol(int row, int col) const
{
    // Sixteen ids per row: row 1, column 2 is the first pane id + 18. IsChildPane does the
    // reverse, and at most 16 columns fit before ids of two rows collide.
    return static_cast<int>(AFX_IDW_PANE_FIRST) + row * 16 + col;
}

int CSplitterWnd::GetRowCount() const { return m_nRows; }

int CSplitterWnd::GetColumnCount() const { return m_nCols; }

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const
{
    // Out of range leaves both outs untouched, so callers should initialise them.
    if (row < 0 || row >= m_nRowRecords)
        return;
    cyCur = m_pRowInfo[row].nCurSize;
    cyMin = m_pRowInfo[row].nMinSize;
}

void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin)
{
    if (row < 0 || row >= m_nRowRecords)
        return;
    // Only the record changes; no layout is run here.
    m_pRowInfo[row].nIdealSize = cyIdeal;
    m_pRowInfo[row].nMinSize = cyMin;
}

void CSplitterWnd::DestroyPanes()
{
    for (int col = 0; col < m_nCols; ++col)
        for (int row = 0; row < m_nRows; ++row)
            if (CWnd* pane = GetPane(row, col)) {
                // The child entry goes first, while the pane is still whole. OnNcDestroy comes
                // last because a view deletes itself there, so the pointer is not used afterwards.
                // The row and column counts are left as they are.
                RemoveChild(pane);
                pane->DestroyWindow();
                pane->OnNcDestroy();
            }
}

void CSplitterWnd::DeleteView(int row, int col)
{
    CWnd* pane = GetPane(row, col);
    if (pane == nullptr)
        return;
    // Activation moves on while the pane still has its id and parent, which GetActivePane needs to
    // recognise it.
    if (GetActivePane() == pane)
        ActivateNext(FALSE);
    // ActivateNext can land on the same pane again, as in a grid of 1 by 1, so the remembered
    // widget is cleared here if it is still this one.
    if (m_pActivePaneWidget == pane->HandleWidget())
        m_pActivePaneWidget = nullptr;
    // A view leaves its document before it goes: a document that still
    // listed it would update, and at closing reach into, a deleted view.
    auto* view = dynamic_cast<CView*>(pane);
    if (view != nullptr && view->GetDocument() != nullptr)
        view->GetDocument()->RemoveView(view);
    // The splitter forgets the pane first, so that its id is free for the
    // pane renamed into its place.
    RemoveChild(pane);
    pane->DestroyWindow();
    // A view deletes itself once its window is gone.
    if (view != nullptr)
        view->OnNcDestroy();
}

BOOL CSplitterWnd::SplitRow(int cyBefore)
{
    // No pane is made: the second row already exists and the divider just moves. The answer is
    // TRUE in every case.
    SetSplitPosition(cyBefore);
    return TRUE;
}

BOOL CSplitterWnd::SplitColumn(int cxBefore)
{
    const int colNew = m_nCols;
    // At the maximum there is no record for another column.
    if (colNew >= m_nMaxCols || colNew >= m_nColRecords)
        return FALSE;
    // From here on cxBefore is the width kept by the last column, without the border. For example,
    // with a current width of 300, a border of 2 and a splitter of 7, a request for 102 keeps 100
    // and leaves 300 - 7 - 100 = 193 for the new column. Each part must reach its own minimum.
    cxBefore -= m_cxBorder;
    const int colLast = m_nCols - 1;
    if (cxBefore < m_pColInfo[colLast].nMinSize)
        return FALSE;
    const int cxNew = m_pColInfo[colLast].nCurSize - m_cxSplitter - cxBefore;
    if (cxNew < m_pColInfo[colNew].nMinSize || cxNew == -1)
        return FALSE;
    // The new column's shared bar comes before its panes, and is taken down again below if one of
    // them cannot be made.
    if (m_bHasHScroll && !CreateScrollBarCtrl(SBS_HORZ, static_cast<UINT>(kSplitterHorzBarFirst + colNew)))
        return FALSE;
    // Raised before the panes are made because CreateView computes the insertion index from it.
    // Going from 1 to 2 columns, the new pane of row 1 belongs at 1 * 2 + 1 = 3; the old count
    // would give 2.
    m_nCols++;
    for (int row = 0; row < m_nRows; ++row) {
        if (CreateView(row, colNew, m_pDynamicViewClass, CSize(cxNew, m_pRowInfo[row].nCurSize), nullptr))
            continue;
        // The panes made so far are removed while the count still includes the new column, so that
        // DeleteView can recognise an active one among them.
        for (int made = row - 1; made >= 0; --made)
            DeleteView(made, colNew);
        if (m_bHasHScroll)
            if (CWnd* bar = GetDlgItem(kSplitterHorzBarFirst + colNew))
                bar->DestroyWindow();
        m_nCols--;
        return FALSE;
    }
    // The ideal sizes must be in place before the layout is recalculated.
    m_pColInfo[colLast].nIdealSize = cxBefore;
    m_pColInfo[colNew].nIdealSize = cxNew;
    RecalcLayout();
    return TRUE;
}

void CSplitterWnd::DeleteRow(int rowDelete)
{
    int rowActive = -1;
    int colActive = -1;
    // Activation leaves the doomed row first, for the next one or, after the last, for row 0.
    if (GetActivePane(&rowActive, &colActive) != nullptr && rowActive == rowDelete) {
        if (++rowActive >= m_nRows)
            rowActive = 0;
        SetActivePane(rowActive, colActive);
    }
    // Fetched before the renumbering: afterwards this id belongs to the bar of the following row.
    CWnd* barDeleted = m_bHasVScroll ? GetDlgItem(kSplitterVertBarFirst + rowDelete) : nullptr;
    for (int col = 0; col < m_nCols; ++col) {
        DeleteView(rowDelete, col);
        // Each later pane moves up one row, in ascending order, so its new id has just been freed.
        // Deleting row 0 of 3 renames row 1 to 0, then row 2 to 1.
        for (int row = rowDelete + 1; row < m_nRows; ++row) {
            if (CWnd* pane = GetPane(row, col))
                RenamePane(pane, IdFromRowCol(row - 1, col));
            // There is one bar per row, not per pane, so the bars are renumbered once, during the
            // last column.
            if (m_bHasVScroll && col == m_nCols - 1)
                if (CWnd* bar = GetDlgItem(kSplitterVertBarFirst + row))
                    bar->SetDlgCtrlID(kSplitterVertBarFirst + row - 1);
        }
    }
    // Lowered only after the loops, which still have to reach the old last row.
    m_nRows--;
    if (barDeleted != nullptr)
        barDeleted->DestroyWindow();
    RecalcLayout();
}

// The counterpart of DeleteRow: columns behind the deleted one move left by one, and the
// horizontal bars are renumbered during the last row.
void CSplitterWnd::DeleteColumn(int colDelete)
{
    int rowActive = -1;
    int colActive = -1;
    if (GetActivePane(&rowActive, &colActive) != nullptr && colActive == colDelete) {
        if (++colActive >= m_nCols)
            colActive = 0;
        SetActivePane(rowActive, colActive);
    }
    // As in DeleteRow, the bar must be found before its id passes to its neighbour.
    CWnd* barDeleted = m_bHasHScroll ? GetDlgItem(kSplitterHorzBarFirst + colDelete) : nullptr;
    for (int row = 0; row < m_nRows; ++row) {
        DeleteView(row, colDelete);
        for (int col = colDelete + 1; col < m_nCols; ++col) {
            if (CWnd* pane = GetPane(row, col))
                RenamePane(pane, IdFromRowCol(row, col - 1));
            if (m_bHasHScroll && row == m_nRows - 1)
                if (CWnd* bar = GetDlgItem(kSplitterHorzBarFirst + col))
                    bar->SetDlgCtrlID(kSplitterHorzBarFirst + col - 1);
        }
    }
    m_nCols--;
    if (barDeleted != nullptr)
        barDeleted->DestroyWindow();
    RecalcLayout();
}

void CSplitterWnd::RenamePane(CWnd* pane, int id)
{
    // Controls re-enter the child map themselves; windows do not.
    RemoveChild(pane);
    pane->SetDlgCtrlID(id);
    AddChild(id, pane);
}

// ---- Active pane ----------------------------------------------------------------------

BOOL CSplitterWnd::IsChildPane(const CWnd* pWnd, int* pRow, int* pCol) const
{
    if (pWnd != nullptr && pWnd->GetParent() == this) {
        // The reverse of IdFromRowCol: an offset of 18 is row 1, column 2. The 256 limit is 16
        // rows of 16. Only direct children qualify, so a control inside a pane is not itself a
        // pane.
        const int offset = pWnd->GetDlgCtrlID() - static_cast<int>(AFX_IDW_PANE_FIRST);
        if (offset >= 0 && offset < 256 && offset / 16 < m_nRows && offset % 16 < m_nCols) {
            if (pRow != nullptr)
                *pRow = offset / 16;
            if (pCol != nullptr)
                *pCol = offset % 16;
            return TRUE;
        }
    }
    // Failure sets both outs to -1; GetActivePane passes null on purpose to get this reset.
    if (pRow != nullptr)
        *pRow = -1;
    if (pCol != nullptr)
        *pCol = -1;
    return FALSE;
}

CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol)
{
    CFrameWnd* frame = GetParentFrame();
    // Tried in this order: the frame's active view, the focus window, then the pane last given to
    // SetActivePane. The first that is one of this splitter's panes wins.
    CWnd* candidates[] = {frame != nullptr ? static_cast<CWnd*>(frame->m_pViewActive) : nullptr, GetFocus(),
                          CWnd::FromHandle(m_pActivePaneWidget.data())};
    bool anyCandidate = false;
    for (CWnd* candidate : candidates) {
        if (candidate == nullptr)
            continue;
        anyCandidate = true;
        if (IsChildPane(candidate, pRow, pCol))
            return candidate;
    }
    // Without any candidate the outs stay as they were.
    if (anyCandidate)
        IsChildPane(nullptr, pRow, pCol);
    return nullptr;
}

void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd)
{
    // An explicit window takes precedence over the row and column.
    CWnd* pane = pWnd != nullptr ? pWnd : GetPane(row, col);
    if (pane == nullptr)
        return;
    // Remembered before the activation, so that GetActivePane can still find the pane when neither
    // the frame nor the focus points to it.
    m_pActivePaneWidget = pane->HandleWidget();
    auto* view = dynamic_cast<CView*>(pane);
    // A view is activated through its frame, which keeps the frame's active view in step. Other
    // panes, and views without a frame, just get the focus.
    CFrameWnd* frame = view != nullptr ? GetParentFrame() : nullptr;
    if (frame != nullptr)
        frame->SetActiveView(view, TRUE);
    else
        pane->SetFocus();
}

BOOL CSplitterWnd::CanActivateNext(BOOL)
{
    if (GetActivePane() == nullptr)
        return FALSE;
    // A single pane has no other to go to.
    return m_nRows != 1 || m_nCols != 1;
}

void CSplitterWnd::ActivateNext(BOOL bPrev)
{
    int row = 0;
    int col = 0;
    if (GetActivePane(&row, &col) == nullptr)
        return;
    // Steps along the row and wraps at its ends. In a 2 by 2 grid, forward from (0, 1) leads to
    // (1, 0) and from (1, 1) to (0, 0); backward from (0, 0) leads to (1, 1).
    if (bPrev) {
        if (--col < 0) {
            col = m_nCols - 1;
            if (--row < 0)
                row = m_nRows - 1;
        }
    } else if (++col >= m_nCols) {
        col = 0;
        if (++row >= m_nRows)
            row = 0;
    }
    SetActivePane(row, col);
}

BOOL CSplitterWnd::DoKeyboardSplit()
{
    int ht = 0;
    // Existing dividers come before new splits, and the first bar of its kind is taken. With
    // neither a divider nor room for a split there is nothing to track.
    if (m_nRows > 1 && m_nCols > 1)
        ht = kSplitterCrossing;
    else if (m_nRows > 1)
        ht = kSplitterRowBar;
    else if (m_nCols > 1)
        ht = kSplitterColumnBar;
    else if (m_nMaxRows > 1 && m_nMaxCols > 1)
        ht = 3;
    else if (m_nMaxRows > 1)
        ht = 1;
    else if (m_nMaxCols > 1)
        ht = 2;
    else
        return FALSE;
    StartTracking(ht);
    CPoint point;
    if (ht == 3 || ht == kSplitterCrossing) {
        // In the two-bar cases m_rectTracker is the horizontal bar and m_rectTracker2 the vertical
        // one, so y comes from the first and x from the second.
        point = CPoint(m_rectTracker2.CenterPoint().x, m_rectTracker.CenterPoint().y);
    } else if (ht == 1 || ht == kSplitterRowBar) {
        point = CPoint(m_rectTracker.CenterPoint().x, m_rectTracker.top);
    } else {
        point = CPoint(m_rectTracker.left, m_rectTracker.CenterPoint().y);
    }
    // OnMouseMove adds this offset, so it is taken off here. With an offset of -3 the cursor goes
    // to top + 3, and a move at that point puts the tracker back at top.
    point.x -= m_ptTrackOffset.x;
    point.y -= m_ptTrackOffset.y;
    ClientToScreen(&point);
    SetCursorPos(point.x, point.y);
    return TRUE;
}

// ---- Scrolling --------------------------------------------------------------------------

BOOL CSplitterWnd::DoScroll(CView* pViewFrom, UINT nScrollCode, BOOL bDoScroll)
{
    int rowFrom = 0;
    int colFrom = 0;
    // A view that is no pane of this splitter is refused before anything scrolls.
    if (!IsChildPane(pViewFrom, &rowFrom, &colFrom))
        return FALSE;
    BOOL result = pViewFrom->OnScroll(nScrollCode, 0, bDoScroll);
    // The panes that share the view's bars follow, each from the bar's old
    // position; the panes of a splitter of views are views.
    CScrollBar* vert = pViewFrom->GetScrollBarCtrl(SB_VERT);
    const int oldVert = vert != nullptr ? vert->GetScrollPos() : 0;
    CScrollBar* horz = pViewFrom->GetScrollBarCtrl(SB_HORZ);
    const int oldHorz = horz != nullptr ? horz->GetScrollPos() : 0;
    if (vert != nullptr)
        for (int row = 0; row < m_nRows; ++row) {
            CWnd* pane = GetPane(row, colFrom);
            if (row == rowFrom || pane == nullptr)
                continue;
            vert->SetScrollPos(oldVert, FALSE);
            // Panes in the same column share only the vertical bar, so the horizontal half of the
            // code is replaced by 0xFF: 0x0103 becomes 0x01FF.
            if (static_cast<CView*>(pane)->OnScroll(MAKEWORD(0xFF, HIBYTE(nScrollCode)), 0, bDoScroll))
                result = TRUE;
        }
    if (horz != nullptr)
        for (int col = 0; col < m_nCols; ++col) {
            CWnd* pane = GetPane(rowFrom, col);
            if (col == colFrom || pane == nullptr)
                continue;
            horz->SetScrollPos(oldHorz, FALSE);
            // The other way round for panes in the same row: 0x0103 becomes 0xFF03.
            if (static_cast<CView*>(pane)->OnScroll(MAKEWORD(LOBYTE(nScrollCode), 0xFF), 0, bDoScroll))
                result = TRUE;
        }
    return result;
}

BOOL CSplitterWnd::DoScrollBy(CView* pViewFrom, CSize sizeScroll, BOOL bDoScroll)
{
    int rowFrom = 0;
    int colFrom = 0;
    if (!IsChildPane(pViewFrom, &rowFrom, &colFrom))
        return FALSE;
    // The source pane scrolls by the full size, its neighbours only along the bar they share. With
    // (5, 20), panes in its column get (0, 20) and panes in its row (5, 0). The result is TRUE if
    // one of them reports TRUE.
    BOOL result = pViewFrom->OnScrollBy(sizeScroll, bDoScroll);
    if (pViewFrom->GetScrollBarCtrl(SB_VERT) != nullptr)
        for (int row = 0; row < m_nRows; ++row)
            if (CWnd* pane = GetPane(row, colFrom); row != rowFrom && pane != nullptr &&
                                                   static_cast<CView*>(pane)->OnScrollBy(CSize(0, sizeScroll.cy), bDoScroll))
                result = TRUE;
    if (pViewFrom->GetScrollBarCtrl(SB_HORZ) != nullptr)
        for (int col = 0; col < m_nCols; ++col)
            if (CWnd* pane = GetPane(rowFrom, col); col != colFrom && pane != nullptr &&
                                                   static_cast<CView*>(pane)->OnScrollBy(CSize(sizeScroll.cx, 0), bDoScroll))
                result = TRUE;
    return result;
}

void CSplitterWnd::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar == nullptr)
        return;
    // The bar's id tells which column it serves; a bar with another id finds no pane, and the loop
    // ends.
    const int col = pScrollBar->GetDlgCtrlID() - kSplitterHorzBarFirst;
    const int oldPos = pScrollBar->GetScrollPos();
    for (int row = 0; row < m_nRows; ++row) {
        CWnd* pane = GetPane(row, col);
        if (pane == nullptr)
            break;
        pane->OnHScroll(nSBCode, nPos, pScrollBar);
        // Each pane must start from the same position, so the bar is put back between panes and
        // only the last one leaves its result. At 40 with three rows, rows 0 and 1 are followed by
        // a return to 40.
        if (row < m_nRows - 1)
            pScrollBar->SetScrollPos(oldPos, FALSE);
    }
}

void CSplitterWnd::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    if (pScrollBar == nullptr)
        return;
    const int row = pScrollBar->GetDlgCtrlID() - kSplitterVertBarFirst;
    const int oldPos = pScrollBar->GetScrollPos();
    for (int col = 0; col < m_nCols; ++col) {
        CWnd* pane = GetPane(row, col);
        if (pane == nullptr)
            break;
        pane->OnVScroll(nSBCode, nPos, pScrollBar);
        // As in OnHScroll, with the last column's pane deciding where the bar stays.
        if (col < m_nCols - 1)
            pScrollBar->SetScrollPos(oldPos, FALSE);
    }
}

BOOL CSplitterWnd::OnMouseWheel(UINT nFlags, short zDelta, CPoint /*pt*/)
{
    // Every scroll-view pane scrolls; the bar shared along a row or column
    // moves once, by its last pane.
    const bool horizontal = (nFlags & 0x8000) != 0;
    for (int row = 0; row < m_nRows; ++row) {
        for (int col = 0; col < m_nCols; ++col) {
            auto* view = dynamic_cast<CScrollView*>(GetPane(row, col));
            if (view == nullptr)
                continue;
            CScrollBar* bar = view->GetScrollBarCtrl(horizontal ? SB_HORZ : SB_VERT);
            if (bar == nullptr || !bar->IsWindowEnabled())
                continue;
            const int oldPos = bar->GetScrollPos();
            view->DoMouseWheel(nFlags, zDelta);
            // A horizontal bar is shared down a column, so its last pane is in the last row; a
            // vertical bar is shared along a row, so its last pane is in the last column.
            const bool last = horizontal ? row == m_nRows - 1 : col == m_nCols - 1;
            if (!last)
                bar->SetScrollPos(oldPos, FALSE);
        }
    }
    return TRUE;
}

// ---- Hit testing and tracking ----------------------------------------------------------

void CSplitterWnd::GetInsideRect(CRect& rect) const
{
    GetClientRect(&rect);
    rect.DeflateRect(m_cxBorder, m_cyBorder);
}

int CSplitterWnd::HitTest(CPoint pt) const
{
    CRect inner;
    GetClientRect(&inner);
    inner.DeflateRect(m_cxBorder, m_cyBorder);
    CRect inside;
    GetInsideRect(inside);
    if (m_bHasVScroll && m_nRows < m_nMaxRows &&
        CRect(inside.right, inner.top, inner.right, inner.top + m_cySplitter - 1).PtInRect(pt))
        return 1;
    if (m_bHasHScroll && m_nCols < m_nMaxCols &&
        CRect(inner.left, inside.bottom, inner.left + m_cxSplitter - 1, inner.bottom).PtInRect(pt))
        return 2;
    int colHit = -1;
    int x = inner.left;
    // One bar follows each column but the last. With a left edge of 2, a first column of 100 and a
    // gap of 7, the first bar covers x from 102 to 108.
    for (int col = 0; col < m_nCols - 1; ++col) {
        x += m_pColInfo[col].nCurSize;
        if (pt.x >= x && pt.x < x + m_cxSplitterGap && pt.y >= inner.top && pt.y < inner.bottom) {
            colHit = col;
            break;
        }
        x += m_cxSplitterGap;
    }
    int rowHit = -1;
    int y = inner.top;
    for (int row = 0; row < m_nRows - 1; ++row) {
        y += m_pRowInfo[row].nCurSize;
        if (pt.y >= y && pt.y < y + m_cySplitterGap && pt.x >= inner.left && pt.x < inner.right) {
            rowHit = row;
            break;
        }
        y += m_cySplitterGap;
    }
    // The crossing is tested first, since there both single-bar results are set as well.
    if (colHit >= 0 && rowHit >= 0)
        return kSplitterCrossing + rowHit * 15 + colHit;
    if (colHit >= 0)
        return kSplitterColumnBar + colHit;
    if (rowHit >= 0)
        return kSplitterRowBar + rowHit;
    return 0;
}

void CSplitterWnd::GetHitRect(int ht, CRect& rect)
{
    // Besides filling rect, this resets the track offset and narrows m_rectLimit in place. The
    // caller must therefore set the limit first and save an offset it still needs.
    m_ptTrackOffset = CPoint(0, 0);
    CRect inner;
    GetClientRect(&inner);
    inner.DeflateRect(m_cxBorder, m_cyBorder);
    int cx = inner.Width();
    int cy = inner.Height();
    int x = inner.top;
    int y = inner.left;
    if (ht == 1) {
        // With a splitter height of 7 and a border of 2 the tracker is 7 - 4 + 1 = 4 high and the
        // offset is -2, which centres it on the cursor. The limit shrinks by the same 4 so that
        // the tracker's lower edge stays inside.
        cy = m_cySplitter - 2 * m_cyBorder + 1;
        m_ptTrackOffset.y = -(cy / 2);
        m_rectLimit.bottom -= cy;
    } else if (ht == 2) {
        cx = m_cxSplitter - 2 * m_cxBorder + 1;
        m_ptTrackOffset.x = -(cx / 2);
        m_rectLimit.right -= cx;
    } else if (ht >= kSplitterRowBar && ht <= kSplitterRowBar + kSplitterBarLast) {
        cy = m_cySplitter - 2 * m_cyBorder + 1;
        m_ptTrackOffset.y = -(cy / 2);
        const int rowBar = ht - kSplitterRowBar;
        for (int row = 0; row < rowBar && row < m_nRowRecords; ++row)
            y += m_pRowInfo[row].nCurSize + m_cySplitterGap;
        // Taken after the rows above are added and before the bar's own row is, so a drag can
        // shrink that row but not enter the ones above.
        m_rectLimit.top = y;
        if (rowBar < m_nRowRecords)
            y += m_pRowInfo[rowBar].nCurSize + m_cyBorderShare + 1;
        m_rectLimit.bottom -= cy;
    } else if (ht >= kSplitterColumnBar && ht <= kSplitterColumnBar + kSplitterBarLast) {
        cx = m_cxSplitter - 2 * m_cxBorder + 1;
        m_ptTrackOffset.x = -(cx / 2);
        const int colBar = ht - kSplitterColumnBar;
        for (int col = 0; col < colBar && col < m_nColRecords; ++col)
            x += m_pColInfo[col].nCurSize + m_cxSplitterGap;
        m_rectLimit.left = x;
        if (colBar < m_nColRecords)
            x += m_pColInfo[colBar].nCurSize + m_cxBorderShare + 1;
        m_rectLimit.right -= cx;
    }
    rect = CRect(x, y, x + cx, y + cy);
}

void CSplitterWnd::StartTracking(int ht)
{
    if (ht == 0)
        return;
    // GetHitRect narrows this limit, so it has to be set afresh for each drag.
    GetInsideRect(m_rectLimit);
    if (ht >= kSplitterCrossing && ht < kSplitterCrossing + 15 * 15) {
        // Code 334 has offset 33, which becomes row bar 101 + 2 and column bar 201 + 3.
        const int offset = ht - kSplitterCrossing;
        GetHitRect(kSplitterRowBar + offset / 15, m_rectTracker);
        // The second GetHitRect resets the offset, so the y part of the first is saved and put
        // back; x comes from the second.
        const int offsetY = m_ptTrackOffset.y;
        GetHitRect(kSplitterColumnBar + offset % 15, m_rectTracker2);
        m_ptTrackOffset.y = offsetY;
        m_bTracking2 = TRUE;
    } else if (ht == 3) {
        GetHitRect(1, m_rectTracker);
        const int offsetY = m_ptTrackOffset.y;
        GetHitRect(2, m_rectTracker2);
        m_ptTrackOffset.y = offsetY;
        m_bTracking2 = TRUE;
        // A new split in both directions starts with its trackers moved by half the limit's height
        // and width.
        m_rectTracker.OffsetRect(0, m_rectLimit.Height() / 2);
        m_rectTracker2.OffsetRect(m_rectLimit.Width() / 2, 0);
    } else {
        GetHitRect(ht, m_rectTracker);
    }
    // With the capture the moves keep coming when the pointer leaves the window; OnMouseMove stops
    // tracking once it is lost.
    SetCapture();
    SetFocus();
    // Pending painting is done before the trackers are drawn, or it would wipe them out.
    RedrawWindow(nullptr, nullptr, RDW_ALLCHILDREN | RDW_UPDATENOW);
    m_bTracking = TRUE;
    OnInvertTracker(m_rectTracker);
    if (m_bTracking2)
        OnInvertTracker(m_rectTracker2);
    m_htTrack = ht;
    SetSplitCursor(ht);
}

void CSplitterWnd::StopTracking(BOOL bAccept)
{
    // Callers may stop at any time; without tracking this does nothing.
    if (!m_bTracking)
        return;
    if (GetCapture() == this)
        ReleaseCapture();
    // The second OnInvertTracker on the same rectangle undoes the first. It must come before the
    // flags are cleared, since m_bTracking2 tells whether there is a second tracker.
    OnInvertTracker(m_rectTracker);
    if (m_bTracking2)
        OnInvertTracker(m_rectTracker2);
    m_bTracking = FALSE;
    m_bTracking2 = FALSE;
    m_htTrack = 0;
}

void CSplitterWnd::TrackRowSize(int y, int row)
{
    if (row < 0 || row >= m_nRowRecords)
        return;
    // The position is converted through the screen into the pane's own coordinates, which makes it
    // the row's new height: y 150 with a pane starting at 50 gives 100.
    CPoint point(0, y);
    ClientToScreen(&point);
    if (CWnd* pane = GetPane(row, 0))
        pane->ScreenToClient(&point);
    m_pRowInfo[row].nIdealSize = point.y;
    // Dragged below its minimum, the row gets ideal size 0, and a dynamic splitter deletes it.
    if (point.y < m_pRowInfo[row].nMinSize) {
        m_pRowInfo[row].nIdealSize = 0;
        if ((GetStyle() & SPLS_DYNAMIC_SPLIT) != 0)
            DeleteRow(row);
    } else if (row + 1 < m_nRows && row + 1 < m_nRowRecords &&
               m_pRowInfo[row].nCurSize + m_pRowInfo[row + 1].nCurSize < point.y + m_pRowInfo[row + 1].nMinSize) {
        if ((GetStyle() & SPLS_DYNAMIC_SPLIT) != 0)
            DeleteRow(row + 1);
    }
}

void CSplitterWnd::TrackColumnSize(int x, int col)
{
    if (col < 0 || col >= m_nColRecords)
        return;
    CPoint point(x, 0);
    ClientToScreen(&point);
    if (CWnd* pane = GetPane(0, col))
        pane->ScreenToClient(&point);
    // As in TrackRowSize, measured from the left edge of the column's pane in row 0.
    m_pColInfo[col].nIdealSize = point.x;
    if (point.x < m_pColInfo[col].nMinSize) {
        m_pColInfo[col].nIdealSize = 0;
        if ((GetStyle() & SPLS_DYNAMIC_SPLIT) != 0)
            DeleteColumn(col);
    } else if (col + 1 < m_nCols && col + 1 < m_nColRecords &&
               m_pColInfo[col].nCurSize + m_pColInfo[col + 1].nCurSize < point.x + m_pColInfo[col + 1].nMinSize) {
        if ((GetStyle() & SPLS_DYNAMIC_SPLIT) != 0)
            DeleteColumn(col + 1);
    }
}

// ---- Message handlers -------------------------------------------------------------------

void CSplitterWnd::OnLButtonDown(UINT, CPoint pt)
{
    // Tracking begun by DoKeyboardSplit is under way already, and a press must not restart it.
    if (!m_bTracking)
        StartTracking(HitTest(pt));
    // The Qt splitter drags its own divider.
    Default();
}

void CSplitterWnd::OnLButtonUp(UINT, CPoint)
{
    StopTracking(TRUE);
    Default();
}

void CSplitterWnd::OnCancelMode() { StopTracking(FALSE); }

void CSplitterWnd::OnLButtonDblClk(UINT, CPoint pt)
{
    const int ht = HitTest(pt);
    StopTracking(FALSE);
    if ((GetStyle() & SPLS_DYNAMIC_SPLIT) == 0)
        return;
    // GetActivePane can leave these untouched, and -1 then matches no row or column.
    int rowActive = -1;
    int colActive = -1;
    GetActivePane(&rowActive, &colActive);
    if (ht == 1) {
        SplitRow(m_pRowInfo[0].nCurSize / 2);
    } else if (ht == 2) {
        SplitColumn(m_pColInfo[0].nCurSize / 2);
    } else if (ht >= kSplitterRowBar && ht <= kSplitterRowBar + kSplitterBarLast) {
        const int row = ht - kSplitterRowBar;
        // Bar n lies between rows n and n + 1, and the one that is not active goes. For bar 0,
        // active row 0 deletes row 1, while active row 1 deletes row 0.
        DeleteRow(row == rowActive ? row + 1 : row);
    } else if (ht >= kSplitterColumnBar && ht <= kSplitterColumnBar + kSplitterBarLast) {
        const int col = ht - kSplitterColumnBar;
        DeleteColumn(col == colActive ? col + 1 : col);
    } else if (ht >= kSplitterCrossing && ht < kSplitterCrossing + 15 * 15) {
        const int row = (ht - kSplitterCrossing) / 15;
        const int col = (ht - kSplitterCrossing) % 15;
        DeleteRow(row == rowActive ? row + 1 : row);
        DeleteColumn(col == colActive ? col + 1 : col);
    }
}

void CSplitterWnd::OnMouseMove(UINT, CPoint pt)
{
    // Another window may have taken the capture without a button release arriving here; the
    // trackers must not stay drawn.
    if (GetCapture() != this)
        StopTracking(FALSE);
    if (!m_bTracking) {
        SetSplitCursor(HitTest(pt));
        return;
    }
    pt.x += m_ptTrackOffset.x;
    pt.y += m_ptTrackOffset.y;
    // std::clamp needs ordered bounds, but a narrowed limit can end up with right below left. With
    // left 10 and right 4, the upper bound becomes 10 and the tracker stays at 10.
    pt.x = std::clamp(pt.x, m_rectLimit.left, std::max(m_rectLimit.left, m_rectLimit.right));
    pt.y = std::clamp(pt.y, m_rectLimit.top, std::max(m_rectLimit.top, m_rectLimit.bottom));
    const bool rowBar = m_htTrack == 1 || (m_htTrack >= kSplitterRowBar && m_htTrack <= kSplitterRowBar + kSplitterBarLast);
    const bool colBar = m_htTrack == 2 ||
                        (m_htTrack >= kSplitterColumnBar && m_htTrack <= kSplitterColumnBar + kSplitterBarLast);
    if (rowBar || colBar) {
        // Undraw at the old place, move, draw at the new one: a move without the first call would
        // leave a trace behind. A single bar moves along one axis only.
        OnInvertTracker(m_rectTracker);
        if (rowBar)
            m_rectTracker.OffsetRect(0, pt.y - m_rectTracker.top);
        else
            m_rectTracker.OffsetRect(pt.x - m_rectTracker.left, 0);
        OnInvertTracker(m_rectTracker);
    } else {
        OnInvertTracker(m_rectTracker);
        OnInvertTracker(m_rectTracker2);
        // The horizontal bar follows y and the vertical one x, so their crossing stays with the
        // pointer.
        m_rectTracker.OffsetRect(0, pt.y - m_rectTracker.top);
        m_rectTracker2.OffsetRect(pt.x - m_rectTracker2.left, 0);
        OnInvertTracker(m_rectTracker);
        OnInvertTracker(m_rectTracker2);
    }
}

void CSplitterWnd::OnKeyDown(UINT nChar, UINT, UINT)
{
    // 13 is Enter and 27 Escape; 37 to 40 are left, up, right and down.
    if (nChar == 13) {
        StopTracking(TRUE);
        return;
    }
    if (nChar == 27) {
        StopTracking(FALSE);
        return;
    }
    if (nChar < 37 || nChar > 40) {
        Default();
        return;
    }
    // Arrows move in steps of 16 pixels, or of 1 with Control held for fine placement.
    const int step = (GetKeyState(VK_CONTROL) & 0x8000) != 0 ? 1 : 16;
    const bool rowBar = m_htTrack == 1 || (m_htTrack >= kSplitterRowBar && m_htTrack <= kSplitterRowBar + kSplitterBarLast);
    const bool colBar = m_htTrack == 2 ||
                        (m_htTrack >= kSplitterColumnBar && m_htTrack <= kSplitterColumnBar + kSplitterBarLast);
    // The cursor position is the tracker's; moving the cursor does nothing here.
    CPoint pt(m_rectTracker.left, m_rectTracker.top);
    // An arrow that a single bar cannot follow is ignored; a crossing accepts all four.
    if ((nChar == 37 || nChar == 39) && !rowBar)
        pt.x += nChar == 37 ? -step : step;
    if ((nChar == 38 || nChar == 40) && !colBar)
        pt.y += nChar == 38 ? -step : step;
    pt.x = std::clamp(pt.x, m_rectLimit.left, std::max(m_rectLimit.left, m_rectLimit.right));
    pt.y = std::clamp(pt.y, m_rectLimit.top, std::max(m_rectLimit.top, m_rectLimit.bottom));
    ClientToScreen(&pt);
    SetCursorPos(pt.x, pt.y);
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Over its own client area OnMouseMove has chosen the cursor by hit code; answering TRUE keeps
    // the base class from replacing it.
    if (nHitTest == HTCLIENT && pWnd == this && !m_bTracking)
        return TRUE;
    return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect inner;
    GetClientRect(&inner);
    inner.DeflateRect(m_cxBorder, m_cyBorder);
    CRect inside;
    GetInsideRect(inside);
    // A split box is drawn only while another row or column may still be added, the same condition
    // HitTest uses.
    if (m_bHasVScroll && m_nRows < m_nMaxRows)
        OnDrawSplitter(&dc, splitBox, CRect(inside.right, inner.top, inner.right, inner.top + m_cySplitter));
    if (m_bHasHScroll && m_nCols < m_nMaxCols)
        OnDrawSplitter(&dc, splitBox, CRect(inner.left, inside.bottom, inner.left + m_cxSplitter, inner.bottom));
    DrawAllSplitBars(&dc, inside.right, inside.bottom);
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy)
{
    // A minimised or empty window would give the layout no usable sizes; the base class is told in
    // either case.
    if (nType != SIZE_MINIMIZED && cx > 0 && cy > 0)
        RecalcLayout();
    CWnd::OnSize(nType, cx, cy);
}

void CSplitterWnd::OnDisplayChange()
{
    // Serves both display and setting changes; a hidden or minimised window is left alone.
    if (IsWindowVisible() && !IsIconic())
        RecalcLayout();
}

BOOL CSplitterWnd::OnNcCreate(LPCREATESTRUCT lpcs)
{
    CWnd::OnNcCreate(lpcs);
    return FALSE;
}

BOOL CSplitterWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    // Offered to the parent frame; the emulated send answers 0.
    if (CWnd* frame = GetParentFrame())
        ::jx::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, wParam, lParam);
    // TRUE whether or not the frame did anything, so the command counts as handled here.
    return TRUE;
}

BOOL CSplitterWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (CWnd::OnNotify(wParam, lParam, pResult))
        return TRUE;
    CWnd* frame = GetParentFrame();
    // The frame's answer, or 0 without a frame, becomes the result; pResult may be null.
    const LRESULT sent = frame != nullptr ? ::jx::SendMessage(frame->GetSafeHwnd(), WM_NOTIFY, wParam, lParam) : 0;
    if (pResult != nullptr)
        *pResult = sent;
    return TRUE;
}

} // namespace jx
