/*
 * Applies the enable, check and text state of one command to its QAction, or to a menu item found
 * by position. DoUpdate drives it: the target's update handler calls back into this object, and
 * m_bEnableChanged records whether the handler decided the enable state.
 */
#include "CCmdUI.h"

#include "CCmdTarget.h"

#include <QAction>
#include <QString>
#include <QWidget>

namespace jx {

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pMenu != nullptr) {
        // A sub-menu item keeps its state; other items are addressed by position.
        if (m_pSubMenu != nullptr)
            return;
        const QList<QAction*> actions = m_pMenu->actions();
        // An index past the end changes no item, but the request still counts as an enable
        // decision below.
        if (m_nIndex < static_cast<UINT>(actions.size()))
            actions[static_cast<qsizetype>(m_nIndex)]->setEnabled(bOn != FALSE);
    } else if (m_pAction != nullptr) {
        m_pAction->setEnabled(bOn != FALSE);
    }
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pAction == nullptr)
        return;
    // A QAction shows a check only when it is checkable, so that is switched on first. Any
    // non-zero nCheck, 2 included, becomes plainly checked.
    if (!m_pAction->isCheckable())
        m_pAction->setCheckable(true);
    m_pAction->setChecked(nCheck != 0);
}

void CCmdUI::SetRadio(BOOL bOn) { SetCheck(bOn); }

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (m_pAction != nullptr)
        m_pAction->setText(QString::fromUtf8(lpszText != nullptr ? lpszText : ""));
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler)
{
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE;
    // Cleared first so that a decision from an earlier update does not suppress the default below.
    m_bEnableChanged = FALSE;
    const BOOL bResult = pTarget->OnCmdMsg(m_nID, static_cast<int>(AFX_UPDATE_CODE), this, nullptr);
    if (bDisableIfNoHandler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info = {nullptr, nullptr};
        // The handler-info record makes this call a lookup only, so the command itself does not
        // run.
        Enable(pTarget->OnCmdMsg(m_nID, 0, this, &info));
    }
    return bResult;
}

} // namespace jx
