// The playback console's stand-in in its document's view list: an
// invisible view that passes every update hint on to the console as a
// notification of the same code.
#pragma once

#include "CMidiView.h"
#include "Document/CView.h"

#include <QWidget>

namespace jx {

class CMidiConsoleViewProxy : public QWidget, public CView, public CMidiView {
    DECLARE_DYNCREATE(CMidiConsoleViewProxy)

public:
    CMidiConsoleViewProxy();

    CMidi* GetMidi() const override;
    void Update(CView* sender, LPARAM hint, CObject* hintObject) override { OnUpdate(sender, hint, hintObject); }
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnDraw(CDC*) override {}
};

} // namespace jx
