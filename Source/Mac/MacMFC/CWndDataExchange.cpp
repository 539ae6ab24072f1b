/*
 * Runs a window's DoDataExchange in the direction saveAndValidate selects and turns a thrown
 * CUserException into FALSE.
 */
#include "CWnd.h"

#include "CDataExchange.h"
#include "CException.h"

namespace jx {

BOOL CWnd::UpdateData(BOOL saveAndValidate)
{
    CDataExchange exchange(this, saveAndValidate);
    try {
        DoDataExchange(&exchange);
    } catch (CUserException* e) {
        // The exception object belongs to this handler once caught.
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

} // namespace jx
