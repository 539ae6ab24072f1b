// The splitter of the piano roll's frame: the piano roll in the top row and
// a controller lane in the row below. Each row creates its own view class;
// the panes carry their own scroll bars, the top pane is never removed, and
// resizing keeps the ratio of the two rows.
#pragma once

#include "Controls/CSplitterWnd.h"
#include "Document/CCreateContext.h"

namespace jx {

class CMidiFrame;

// The rows' heights after a resize to an inside height, keeping the ratio
// h0 : h1 of the rows before, never below the rows' minima m0 and m1 where
// both fit. A lower row without height keeps the layout as it was.
struct MidiPaneHeights {
    int top = 0;
    int bottom = 0;
};
MidiPaneHeights KeepMidiPaneRatio(int h0, int h1, int m0, int m1, int inside);

class CMidiSplitter : public CSplitterWnd {
    DECLARE_DYNCREATE(CMidiSplitter)

public:
    static constexpr int kRows = 2;

    void SetScrollStyle(DWORD dwStyle) override;
    // Row 0 makes the template's view, row 1 the controller lane; the lower
    // pane comes in step with the top one and keeps its scroll position.
    BOOL CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit,
                    CCreateContext* pContext) override;
    // The panes carry their own scroll bars: none is shared.
    BOOL CreateScrollBarCtrl(DWORD dwStyle, UINT nID) override;
    // The top row stays; with one row nothing goes.
    void DeleteRow(int rowDelete) override;
    // Splitting a frame without a lower pane makes it again.
    BOOL SplitRow(int cyBefore) override;
    // Both rows show from the start; the piano roll gives the top its share.
    void CollapseSplit() override {}
    void OnSize(UINT nType, int cx, int cy) override;

    // The current pixel heights of the rows (0 for a row that does not exist).
    int GetRowHeight(int row) const;
    // The top row gets this height, the lower row the rest.
    void SetTopRowHeight(int height);
    // The inside height shared by the rows.
    int GetInsideHeight() const;

    CMidiFrame* frame = nullptr;
    const CRuntimeClass* paneClass[kRows] = {};
    CCreateContext paneContext[kRows];
    BOOL verticalBars = FALSE;
    BOOL horizontalBars = FALSE;
};

} // namespace jx
