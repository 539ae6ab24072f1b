/*
 * Ends a failed dialog exchange and binds control objects to the dialog's widgets. The two are
 * linked by m_idLastControl: an exchange records its control id there, and Fail uses it to find
 * the widget to focus before throwing.
 */
#include "CDataExchange.h"

#include "CException.h"
#include "CWnd.h"
#include "ControlID.h"
#include "WinApi/WinApiWindows.h"

#include <QWidget>

namespace jx {

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

void CDataExchange::Fail()
{
    // Without a recorded control or a dialog window the focus step is skipped, but the exception
    // is still thrown.
    if (m_bSaveAndValidate && m_idLastControl != 0 && m_pDlgWnd != nullptr && m_pDlgWnd->m_hWnd != nullptr) {
        // The control of any kind: the id alone names it within the dialog.
        for (QWidget* child : m_pDlgWnd->m_hWnd->findChildren<QWidget*>()) {
            ControlID identity;
            if (GetControlID(child, identity) == 0 && identity.id == m_idLastControl) {
                child->setFocus();
                break;
            }
        }
    }
    AfxThrowUserException();
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    if (pDX == nullptr || pDX->m_pDlgWnd == nullptr)
        return;
    CWnd* dialog = pDX->m_pDlgWnd;
    QWidget* dialogWidget = dialog->m_pWindowWidget;
    if (dialogWidget == nullptr || !IsWindowHandle(dialogWidget))
        return;
    // Recorded before the lookup, so the id is set even when no matching widget is found.
    pDX->m_idLastControl = nIDC;
    QWidget* found = nullptr;
    if (FindChildByControlID(dialogWidget, ControlID{nIDC, rControl.m_nKindTag}, found) != 0)
        return;
    // The control gets its widget, parent and dialog widget before PreSubclassWindow and
    // ConnectSignals run, so both can rely on them.
    rControl.Attach(found);
    rControl.m_pParentWnd = dialog;
    rControl.m_pWindowWidget = dialogWidget;
    rControl.PreSubclassWindow();
    rControl.ConnectSignals();
    dialog->AddChild(nIDC, &rControl);
}

} // namespace jx
