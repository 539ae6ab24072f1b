#include "CDataExchange.h"

#include "CException.h"
#include "CWnd.h"
#include "ControlID.h"

#include <QWidget>

namespace jx {

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{
}

void CDataExchange::Fail()
{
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

} // namespace jx
