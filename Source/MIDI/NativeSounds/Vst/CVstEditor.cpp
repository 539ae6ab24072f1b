/*
 * Passes the editor calls on to the plug-in through the wrapper's Dispatch and remembers the
 * window from Open until Close. That pointer marks the editor as open, so a second Close sends
 * nothing.
 */
#include "CVstEditor.h"

#include "CVstEffectWrapper.h"
#include "CWnd.h"

#include <QWidget>

namespace jx {

bool CVstEditor::GetRect(RECT& rect)
{
    // The plug-in answers by pointing this at a rectangle of its own; it stays null when the
    // opcode is ignored or no effect is attached.
    vst::EditorRect* area = nullptr;
    m_pWrapper->Dispatch(vst::opEditGetRect, 0, 0, &area, 0);
    if (area == nullptr)
        return false;
    rect.left = area->left;
    rect.top = area->top;
    rect.right = area->right;
    rect.bottom = area->bottom;
    return true;
}

bool CVstEditor::Open(CWnd* window)
{
    QWidget* widget = window != nullptr ? window->HandleWidget() : nullptr;
    if (widget == nullptr || m_pWrapper->GetEffect() == nullptr)
        return false;
    m_pWrapper->Dispatch(vst::opEditOpen, 0, 0, reinterpret_cast<void*>(widget->winId()), 0);
    m_pWindow = window;
    return true;
}

bool CVstEditor::Close()
{
    if (m_pWindow == nullptr || m_pWrapper->GetEffect() == nullptr)
        return false;
    m_pWrapper->Dispatch(vst::opEditClose, 0, 0, nullptr, 0);
    m_pWindow = nullptr;
    return true;
}

bool CVstEditor::Idle()
{
    m_pWrapper->Dispatch(vst::opEditIdle, 0, 0, nullptr, 0);
    // Tells whether an effect is attached, not whether the plug-in did anything.
    return m_pWrapper->GetEffect() != nullptr;
}

} // namespace jx
