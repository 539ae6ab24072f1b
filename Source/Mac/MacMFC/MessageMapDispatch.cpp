// Entry search and the calling of entries by signature kind: commands for
// OnCmdMsg, window messages for the window procedure.
#include "MessageMap.h"

#include "CCmdUI.h"

namespace jx {

namespace {

CWnd* NoWindow(HWND) { return nullptr; }
CDC* NoDC(HDC) { return nullptr; }
BOOL NotOwnHandle(CCmdTarget*, HWND) { return FALSE; }
void NoDelete(CDC*) {}
CWnd* NoTempWindow(HWND) { return nullptr; }
void NoDeleteWindow(CWnd*) {}
void NoRefresh(CCmdTarget*) {}

// The table in force until a real window layer is installed. Its lookups find nothing and its
// deletes do nothing, so dispatch code can call through the pointer at any time without testing
// for a missing layer.
constexpr AFX_WINDOW_LAYER kNoWindowLayer = {NoWindow, NoDC, NotOwnHandle, NoDC, NoDelete,
                                            NoTempWindow, NoDeleteWindow, NoRefresh};

// Never null: it starts on the default table and AfxSetWindowLayer puts that table back for a null
// argument. constinit fixes the value before any dynamic initialiser runs, so static constructors
// elsewhere can already dispatch or install a layer.
constinit const AFX_WINDOW_LAYER* g_pLayer = &kNoWindowLayer;

// Commands whose handlers leave the cursor as it is: closing a document, and
// one private command.
constexpr UINT kCloseDocumentCommand = 0xE102;
constexpr UINT kNoCursorRefreshCommand = 0x51FF;

} // namespace

// Only the pointer is kept, so the table must outlive its use here. The previous table comes back
// to the caller, who can restore it later by passing it in again.
const AFX_WINDOW_LAYER* AfxSetWindowLayer(const AFX_WINDOW_LAYER* pLayer)
{
    const AFX_WINDOW_LAYER* pOld = g_pLayer;
    g_pLayer = pLayer != nullptr ? pLayer : &kNoWindowLayer;
    return pOld;
}

CWnd* AfxWindowFromHandle(HWND hWnd) { return g_pLayer->pfnWindowFromHandle(hWnd); }
CDC* AfxDCFromHandle(HDC hDC) { return g_pLayer->pfnDCFromHandle(hDC); }
BOOL AfxIsOwnHandle(CCmdTarget* pTarget, HWND hWnd) { return g_pLayer->pfnIsOwnHandle(pTarget, hWnd); }

// lParam carries the address of an AFX_CTLCOLOR record, which must stay valid for the whole call.
// pfnCall gets objects made from its raw handles, and a null window when bWithWindow is FALSE.
LRESULT AfxCallCtlColor(CCmdTarget* pTarget, LPARAM lParam, BOOL bWithWindow,
                        LRESULT (*pfnCall)(CCmdTarget*, CDC*, CWnd*, UINT))
{
    const auto* pRecord = reinterpret_cast<const AFX_CTLCOLOR*>(lParam);
    // Taken once, so the temporaries go back to the layer that made them even if the handler
    // installs another.
    const AFX_WINDOW_LAYER& layer = *g_pLayer;
    CDC* pDC = layer.pfnNewTempDC(pRecord->hDC);
    CWnd* pWnd = nullptr;
    CWnd* pTempWnd = nullptr;
    if (bWithWindow) {
        pWnd = layer.pfnWindowFromHandle(pRecord->hWnd);
        // pTempWnd is set only for a wrapper made here; a window that the lookup found belongs to
        // someone else and must not be deleted below.
        if (pWnd == nullptr)
            pWnd = pTempWnd = layer.pfnNewTempWindow(pRecord->hWnd);
    }
    // The destructor runs after pfnCall has produced its result, and also if the handler throws,
    // so the temporaries last exactly as long as the call.
    struct Cleanup {
        const AFX_WINDOW_LAYER& layer;
        CDC* pDC;
        CWnd* pTempWnd;
        ~Cleanup()
        {
            if (pTempWnd != nullptr)
                layer.pfnDeleteTempWindow(pTempWnd);
            layer.pfnDeleteTempDC(pDC);
        }
    } cleanup{layer, pDC, pTempWnd};
    return pfnCall(pTarget, pDC, pWnd, pRecord->nCtlType);
}

// Takes the first match in table order, so an earlier entry hides a later one that overlaps it.
// Both range ends count: with nID 100 and nLastID 110, ids 100 and 110 match and 111 does not. The
// table must end with an AfxSig_end entry, as nothing else stops the loop.
const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg, UINT nCode, UINT nID)
{
    for (; lpEntry->nSig != AfxSig_end; ++lpEntry) {
        if (lpEntry->nMessage == nMsg && lpEntry->nCode == nCode && lpEntry->nID <= nID && nID <= lpEntry->nLastID)
            return lpEntry;
    }
    return nullptr;
}

const AFX_MSGMAP_ENTRY* AfxFindRegisteredMessageEntry(const AFX_MSGMAP_ENTRY* lpEntry, UINT nMsg)
{
    for (; lpEntry->nSig != AfxSig_end; ++lpEntry) {
        // A registered message gets its number at run time, so the entry holds a pointer to the
        // variable and the number is read at each search. Entries with no variable are passed
        // over.
        if (lpEntry->nMessage == WM_REGISTERED_MESSAGE && lpEntry->pnRegisteredMessage != nullptr &&
            *lpEntry->pnRegisteredMessage == nMsg)
            return lpEntry;
    }
    return nullptr;
}

BOOL AfxDispatchCmdMsg(CCmdTarget* pTarget, UINT nID, int /*nCode*/, AFX_PMSG pfn, void* pExtra, UINT nSig,
                       AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // A non-null pHandlerInfo turns the call into a query: it reports who would handle the command
    // and calls nothing, even for a signature the switch below would refuse.
    if (pHandlerInfo != nullptr) {
        pHandlerInfo->pTarget = pTarget;
        pHandlerInfo->pmf = pfn;
        return TRUE;
    }

    AFX_MSGCALL call;
    call.nID = nID;
    call.pExtra = pExtra;
    // Stays TRUE for handlers without a result of their own, so having been called counts as
    // having handled the command.
    BOOL bResult = TRUE;
    bool bRefreshCursor = false;
    switch (nSig) {
    case AfxSig_v_v:
        pfn(pTarget, call);
        break;
    case AfxSig_cmd:
    case AfxSig_cmd_range:
    case AfxSig_cmd_extra:
        pfn(pTarget, call);
        bRefreshCursor = true;
        break;
    case AfxSig_cmd_b:
    case AfxSig_cmd_ex:
    case AfxSig_cmd_extra_b:
        // These handlers decide for themselves: a zero result reports the command as not handled,
        // yet the cursor is still refreshed because the handler did run.
        bResult = static_cast<BOOL>(pfn(pTarget, call));
        bRefreshCursor = true;
        break;
    case AfxSig_notify:
    case AfxSig_notify_range:
    case AfxSig_notify_b:
    case AfxSig_notify_ex_range: {
        // The handlers write through the record's result pointer; without a
        // record there is nothing to hand them.
        if (pExtra == nullptr)
            return FALSE;
        const LRESULT lResult = pfn(pTarget, call);
        if (nSig == AfxSig_notify_b || nSig == AfxSig_notify_ex_range)
            bResult = static_cast<BOOL>(lResult);
        break;
    }
    case AfxSig_cmdui:
    case AfxSig_cmdui_id: {
        auto* pCmdUI = static_cast<CCmdUI*>(pExtra);
        if (pCmdUI == nullptr)
            return TRUE;
        pfn(pTarget, call);
        // The handler asks for more routing by setting the flag, so the answer is its inverse:
        // flag TRUE gives FALSE here. The flag is then cleared so that the request does not carry
        // over to the next handler given the same object.
        bResult = !pCmdUI->m_bContinueRouting;
        pCmdUI->m_bContinueRouting = FALSE;
        break;
    }
    default:
        return FALSE;
    }

    if (bRefreshCursor && nID != kCloseDocumentCommand && nID != kNoCursorRefreshCommand)
        g_pLayer->pfnRefreshCursor(pTarget);
    return bResult;
}

BOOL AfxCallWndMsg(const AFX_MSGMAP_ENTRY* pEntry, CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam,
                   LRESULT* pResult)
{
    AFX_MSGCALL call;
    call.wParam = wParam;
    call.lParam = lParam;
    const UINT nSig = pEntry->nSig;
    LRESULT lResult = 0;
    switch (nSig) {
    // int results, sign-extended
    case AfxSig_b_dc: case AfxSig_b_w32: case AfxSig_b_w32_2: case AfxSig_i_w: case AfxSig_b_wnd_hit_msg:
    case AfxSig_i_wnd_l: case AfxSig_b_l: case AfxSig_i_lo_wnd_hi: case AfxSig_i_lo_hi:
    case AfxSig_i_wnd_hit_msg: case AfxSig_i_create: case AfxSig_i_w32: case AfxSig_i_v: case AfxSig_i_w32_l:
        // The cast keeps the low 32 bits and widens them with their sign, so 0xFFFFFFFF becomes
        // -1.
        lResult = static_cast<int>(pEntry->pfn(pTarget, call));
        break;
    // unsigned 32-bit results
    case AfxSig_u_w32: case AfxSig_u_pt: case AfxSig_u_v:
        // The same 0xFFFFFFFF widens here to 4294967295, since the cast is unsigned.
        lResult = static_cast<UINT>(pEntry->pfn(pTarget, call));
        break;
    // 64-bit results
    case AfxSig_h_dc_wnd_ctl: case AfxSig_h_dc_ctl: case AfxSig_l_w_l: case AfxSig_l_lo_hi_menu: case AfxSig_l_v:
        lResult = pEntry->pfn(pTarget, call);
        break;
    // no result
    case AfxSig_v_v: case AfxSig_v_w32: case AfxSig_v_w32_l32: case AfxSig_v_lo_hi: case AfxSig_v_slol_shil:
    case AfxSig_v_key: case AfxSig_v_size: case AfxSig_v_w32_wnd: case AfxSig_v_w_l: case AfxSig_v_mdiactivate:
    case AfxSig_v_dc: case AfxSig_v_menu: case AfxSig_v_menu_lo_hi: case AfxSig_v_wnd: case AfxSig_v_wndl:
    case AfxSig_v_wnd_lo_hi: case AfxSig_v_wnd_pt: case AfxSig_v_wnd_l: case AfxSig_v_lo_wnd_hi:
    case AfxSig_v_slo_shi_wnd: case AfxSig_v_slo_shi: case AfxSig_v_l: case AfxSig_v_w32_l:
    case AfxSig_v_w32_l_2: case AfxSig_v_l_2: case AfxSig_v_lo_hi_l: case AfxSig_v_w32_pt:
        pEntry->pfn(pTarget, call);
        break;
    // Whatever the handler returns is dropped and the message is answered with 1.
    case AfxSig_one_w32_l: case AfxSig_one_w32_l_2:
        pEntry->pfn(pTarget, call);
        lResult = 1;
        break;
    case AfxSig_b_wheel:
        lResult = static_cast<int>(pEntry->pfn(pTarget, call));
        // Zero means the handler declined; leaving here keeps *pResult untouched for whoever
        // handles the message next.
        if (lResult == 0)
            return FALSE;
        break;
    case AfxSig_l_v_unhandled:
        lResult = pEntry->pfn(pTarget, call);
        // The reverse of the wheel case: a nonzero value means not handled, so a handled message
        // has the result 0.
        if (lResult != 0)
            return FALSE;
        break;
    default:   // command kinds and unknown kinds: handled, nothing called
        break;
    }
    if (pResult != nullptr)
        *pResult = lResult;
    return TRUE;
}

} // namespace jx
