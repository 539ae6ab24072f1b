// The frame of every MIDI window. A MIDI-only document's first window says
// once that the data can become a score, and activating a MIDI window keeps
// the process-wide console on that window's document.
#pragma once

#include "CChildFrame.h"

namespace jx {

// Program option 8345: show the hint that MIDI data can be converted.
constexpr UINT kOptionConvertMidiHint = 8345;

class CMidiBaseFrame : public CChildFrame {
    DECLARE_DYNCREATE(CMidiBaseFrame)

public:
    static constexpr int kStatusBarHeight = 20;

    // The view's status bar, when it made one, runs along the bottom.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) override;
    void OnActivate(UINT state, CWnd* other, BOOL minimized) override;

protected:
    // The base frame's initial update and the convert hint, for frames that
    // update their panes themselves.
    void ShowConvertHint(CDocument* document);
};

} // namespace jx
