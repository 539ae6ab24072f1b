/*
 * Finds and runs command handlers by walking message maps from the most derived class to the root,
 * and forwards wait-cursor brackets to one installed procedure. That procedure is shared by the
 * CCmdTarget methods and CWaitCursor, and is looked up anew at every call.
 */
#include "CCmdTarget.h"

namespace jx {

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

namespace {

constinit AFX_WAITCURSOR_PROC g_pfnWaitCursor = nullptr;

// The AfxSig_end entry terminates the table, and the null base pointer in the map below ends the
// walk in OnCmdMsg.
constexpr AFX_MSGMAP_ENTRY kRootEntries[] = {{0, 0, 0, 0, AfxSig_end, nullptr, nullptr}};
constexpr AFX_MSGMAP kRootMap = {nullptr, &kRootEntries[0]};

} // namespace

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() { return &kRootMap; }

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    UINT nMsg = WM_COMMAND;
    UINT nNotify = static_cast<UINT>(nCode);
    // An update code is kept whole; splitting it would turn it into message 0xFFFF. Other codes
    // are split: 0x004E0002 becomes message 0x4E with notification 2, while 5 has a zero high word
    // and becomes WM_COMMAND with notification 5.
    if (nNotify != AFX_UPDATE_CODE) {
        nMsg = HIWORD(nNotify);
        nNotify = LOWORD(nNotify);
        if (nMsg == 0)
            nMsg = WM_COMMAND;
    }
    for (const AFX_MSGMAP* pMap = GetMessageMap(); pMap != nullptr;
         pMap = pMap->pfnGetBaseMap != nullptr ? pMap->pfnGetBaseMap() : nullptr) {
        // The first match ends the search, so a derived class's entry hides a base entry for the
        // same command.
        if (const AFX_MSGMAP_ENTRY* pEntry = AfxFindMessageEntry(pMap->lpEntries, nMsg, nNotify, nID))
            return AfxDispatchCmdMsg(this, nID, nCode, pEntry->pfn, pExtra, pEntry->nSig, pHandlerInfo);
    }
    return FALSE;
}

AFX_WAITCURSOR_PROC AfxSetWaitCursorProc(AFX_WAITCURSOR_PROC pfn)
{
    AFX_WAITCURSOR_PROC pfnOld = g_pfnWaitCursor;
    g_pfnWaitCursor = pfn;
    return pfnOld;
}

void CCmdTarget::BeginWaitCursor()
{
    if (g_pfnWaitCursor != nullptr)
        g_pfnWaitCursor(1);
}

void CCmdTarget::EndWaitCursor()
{
    if (g_pfnWaitCursor != nullptr)
        g_pfnWaitCursor(-1);
}

CWaitCursor::CWaitCursor()
{
    if (g_pfnWaitCursor != nullptr)
        g_pfnWaitCursor(1);
}

CWaitCursor::~CWaitCursor()
{
    if (g_pfnWaitCursor != nullptr)
        g_pfnWaitCursor(-1);
}

} // namespace jx
