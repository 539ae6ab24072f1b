// The splitter of a score frame: two score views of one document, stacked
// (split mode 0) or side by side (1), one showing the page images and one
// the editable score. The splitter numbers the panes: the score pane has
// number 1, the image pane 0; a lone pane has number 0 and count 1.
#pragma once

#include "Controls/CSplitterWnd.h"

namespace jx {

class CEMFSplitter : public CSplitterWnd {
    DECLARE_DYNCREATE(CEMFSplitter)

public:
    enum SplitMode { splitHorizontal = 0, splitVertical = 1, splitOverlay = 2 };
    // Answers of GetVisiblePanes.
    enum VisiblePanes { visibleBoth = 0, visibleImageOnly = 1, visibleScoreOnly = 2 };
    // A bar placed by pixels never goes further than this share.
    static constexpr double kMaxSplitShare = 0.95;

    void SetScrollStyle(DWORD dwStyle) override;
    BOOL CreateView(int row, int col, const CRuntimeClass* pViewClass, SIZE sizeInit,
                    CCreateContext* pContext) override;
    void DeleteView(int row, int col) override;
    // Collapsing the first pane leaves only the score pane in either mode.
    void CollapseSplit() override { ShowScoreOnly(); }
    // The pixel placement: the share of the extent, capped, reversed side
    // by side where the first pane is the score pane.
    void SetSplitPosition(int nPixels) override;

    // Moves the bar only.
    virtual void SplitAt(int nPixels);
    // The first pane's share of the extent, 0.0 to 1.0.
    virtual void SetSplitPosition(double fraction);
    virtual double GetSplitPosition() const;
    virtual int GetVisiblePanes() const;
    virtual int SetSplitPixels(int nPixels);

    void ShowScoreOnly();
    // Both panes, the bar in the middle.
    void CenterSplitter();
    // The extent along the split direction: width side by side, else height.
    int GetExtent() const;
    // Panes along the split direction.
    int GetPaneCountAlong() const;
    // The second pane along the split direction, or null.
    CWnd* GetSecondPane() const;
    // Switches between stacked and side-by-side panes; the same mode
    // changes nothing.
    void SwitchMode(int mode);
    // Gives the first pane this many pixels and the second the rest.
    void SetFirstPaneSize(int nPixels);

    int m_nSplitMode = splitHorizontal;

private:
    void NumberPanes();
};

} // namespace jx
