// A MIDI view that is a form of controls: the event list. It carries the MIDI views' display-mode, snap and
// synchronisation commands.
#pragma once

#include "CMidiView.h"
#include "Document/CFormView.h"

namespace jx {

class CCmdUI;

class CMidiFormView : public CFormView, public CMidiView {
    DECLARE_DYNAMIC(CMidiFormView)

public:
    explicit CMidiFormView(UINT templateId);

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
