// A scrolling, drawn MIDI view: the time-line views and the karaoke view. It carries the MIDI views' display-mode, snap and
// synchronisation commands.
#pragma once

#include "CMidiView.h"
#include "Pagging/CScrView.h"

namespace jx {

class CCmdUI;

class CMidiScrView : public CScrView, public CMidiView {
    DECLARE_DYNCREATE(CMidiScrView)

public:
    CMidiScrView();

    CMidi* GetMidi() const override;
    void Update(CView* sender, LPARAM hint, CObject* hintObject) override;

    virtual void OnToggleActualPlayback();
    virtual void OnUpdateToggleActualPlayback(CCmdUI* cmdUI);
    virtual void SetSnap(UINT command);
    virtual void OnUpdateSnap(CCmdUI* cmdUI);
    virtual void OnSynchronize();
    virtual void OnUpdateSynchronize(CCmdUI* cmdUI);
    // The selection dialog over the view's model.
    virtual void OnSelect();

    static void RegisterCommands();
};

} // namespace jx
