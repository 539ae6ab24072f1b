/*
 * Makes the control the owner of its paint frame and draws a line whose left end follows m_nLevel.
 */
#include "CGoToCtrl.h"

#include "Controls/JXQtPaintFrame.h"
#include "GDI/CDC.h"

namespace jx {

namespace {

JXQtPaintFrame* GoToPaintFrame(const CWnd& window) { return dynamic_cast<JXQtPaintFrame*>(window.HandleWidget()); }

} // namespace

IMPLEMENT_DYNAMIC(CGoToCtrl, CStatic)

CGoToCtrl::CGoToCtrl() = default;

CGoToCtrl::~CGoToCtrl()
{
    // The frame must not keep a pointer to a destroyed control; a frame that has another owner is
    // left alone.
    if (JXQtPaintFrame* frame = GoToPaintFrame(*this); frame != nullptr && frame->GetOwner() == this)
        frame->SetOwner(nullptr);
}

void CGoToCtrl::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    if (JXQtPaintFrame* frame = GoToPaintFrame(*this))
        frame->SetOwner(this);
}

void CGoToCtrl::OnDraw(CDC* dc)
{
    CRect r;
    GetClientRect(&r);
    dc->MoveTo(r.right, (r.top + r.bottom) / 2);
    // With a client height of 40, levels 0, 1 and 2 end at 0, 20 and 40.
    dc->LineTo(r.left, (r.top + r.bottom) * m_nLevel / 2);
}

} // namespace jx
