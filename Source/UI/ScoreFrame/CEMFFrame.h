// The window of a score document: an MDI child whose client is the
// two-pane splitter. Its commands switch the split direction and choose
// which panes show; closing the window runs the File Close command, so that
// the document's save prompt can still cancel it.
#pragma once

#include "CEMFSplitter.h"
#include "CMDIChildWnd.h"

namespace jx {

class CCmdUI;

class CEMFFrame : public CMDIChildWnd {
    DECLARE_DYNCREATE(CEMFFrame)

public:
    static constexpr UINT kSplitHorizontal = 852;
    static constexpr UINT kSplitVertical = 853;
    static constexpr UINT kOverlay = 854;
    static constexpr UINT kCloseOverlay = 865;
    static constexpr UINT kSplitterSlider = 1216;
    static constexpr UINT kViewBoth = 33218;
    static constexpr UINT kViewScoreOnly = 33219;
    static constexpr UINT kViewImageOnly = 33220;
    static constexpr UINT kFileClose = 57602;
    // Program options of the overlay question.
    static constexpr UINT kOptionAskOverlay = 1809;
    static constexpr UINT kOptionAlwaysOverlay = 73;

    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // Every pane gets its initial update; the score pane ends up active.
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) override;
    void OnClose() override;
    // A frame of another document taking over moves the console to it.
    void OnActivate(UINT state, CWnd* other, BOOL minimized) override;
    // The splitter is part of the frame: its panes go with the frame.
    void OnDestroy() override;

    virtual void OnSplitVertical();
    virtual void OnSplitHorizontal();
    virtual void OnCloseOverlay();
    // No overlay presentation exists: the command changes nothing.
    virtual void OnOverlay() {}
    virtual void OnUpdateSplitVertical(CCmdUI* pCmdUI);
    virtual void OnUpdateSplitHorizontal(CCmdUI* pCmdUI);
    virtual void OnUpdateOverlay(CCmdUI* pCmdUI);
    // The toolbox slider it reads does not exist: nothing happens.
    virtual void OnSplitterSlider() {}
    virtual void OnUpdateSplitterSlider(CCmdUI* pCmdUI);
    virtual void OnUpdateViewBoth(CCmdUI* pCmdUI);
    virtual void OnViewBoth();
    virtual void OnUpdateViewImageOnly(CCmdUI* pCmdUI);
    virtual void OnViewImageOnly();
    virtual void OnUpdateViewScoreOnly(CCmdUI* pCmdUI);
    virtual void OnViewScoreOnly();

    CEMFSplitter& GetSplitter() { return m_splitter; }
    static void RegisterCommands();

    static constexpr int kStatusBarHeight = 20;

private:
    // The status bar the first view made goes below the splitter.
    void PlaceStatusBar();
    // Views of the document update after a change of the panes.
    void UpdateDocumentViews();

    CEMFSplitter m_splitter;
};

} // namespace jx
