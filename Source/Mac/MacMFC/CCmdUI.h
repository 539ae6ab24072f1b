// The update-state object of one command: update handlers enable, check or
// rename the command's action (or its item in a menu) through it.
#pragma once

#include "WinTypes.h"

class QAction;
class QWidget;

namespace jx {

class CCmdTarget;

class CCmdUI {
public:
    CCmdUI() = default;
    virtual ~CCmdUI() = default;

    virtual void Enable(BOOL bOn = TRUE);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetRadio(BOOL bOn = TRUE);
    virtual void SetText(LPCTSTR lpszText);

    // Passes the update on to the next command target.
    void ContinueRouting() { m_bContinueRouting = TRUE; }

    // Offers the update to pTarget; when no update handler changed the enable
    // state and bDisableIfNoHandler is set, enables the command exactly when
    // the target has a handler for it. Answers whether the update was taken.
    BOOL DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHandler);

    UINT m_nID = 0;
    UINT m_nIndex = 0;                  // position of the item in m_pMenu
    QAction* m_pAction = nullptr;       // null when built for a menu walk
    QWidget* m_pMenu = nullptr;
    QWidget* m_pSubMenu = nullptr;
    void* m_pOther = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;    // read and cleared by the dispatch
    UINT m_nIndexMax = 0;               // number of items of m_pMenu
    void* m_pParentMenu = nullptr;
};

} // namespace jx
