// The piano roll's frame: a splitter with the piano roll on top and a
// controller lane below, over the status bar the views fill. The frame keeps
// both panes on the same part, track, display mode, horizontal zoom, label
// width and horizontal scroll position.
#pragma once

#include "CMidiBaseFrame.h"
#include "CMidiSplitter.h"

namespace jx {

class CMidiViewBase;

class CMidiFrame : public CMidiBaseFrame {
    DECLARE_DYNCREATE(CMidiFrame)

public:
    static constexpr int kMinPaneSize = 10;
    static constexpr UINT kFirstPaneId = 0xE900;

    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // Every pane gets its initial update and is active in turn; the top
    // pane stays active.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) override;
    // The panes go before the frame.
    void OnDestroy() override;

    // The pane of the other row, when it is a time-line view.
    CMidiViewBase* GetOtherPane(const CMidiViewBase* view) const;
    // The other pane takes the view's label width, zoom and scroll position.
    void SyncScroll(CMidiViewBase* view);
    // The other pane takes the view's part, track and mode, then as SyncScroll.
    void SyncPart(CMidiViewBase* view);
    void SyncMode(CMidiViewBase* view);

    CMidiSplitter& GetSplitter() { return splitter; }

    CMidiSplitter splitter;
    // Set while one pane's settings are copied to the other.
    BYTE syncGuard = 0;

private:
    void PlaceStatusBar();
    void CopyScroll(CMidiViewBase& from, CMidiViewBase& to);
};

} // namespace jx
