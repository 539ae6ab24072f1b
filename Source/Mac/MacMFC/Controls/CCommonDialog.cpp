/*
 * Routes OK, Cancel and paint to Default() without calling EndDialog; OK gets there only if the
 * data exchange succeeds.
 */
#include "Controls/CCommonDialog.h"

#include "MessageMap.h"

namespace jx {

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)

BEGIN_MESSAGE_MAP(CCommonDialog, CDialog)
END_MESSAGE_MAP()

CCommonDialog::CCommonDialog(CWnd* pParentWnd) : CDialog(pParentWnd) {}

void CCommonDialog::OnOK()
{
    if (UpdateData(TRUE))
        Default();
}

void CCommonDialog::OnCancel() { Default(); }

void CCommonDialog::OnPaint() { Default(); }

} // namespace jx
