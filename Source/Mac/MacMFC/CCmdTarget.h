// Base of every class that receives commands: windows, documents, templates
// and the application. Commands are looked up in the class's message map and
// its base maps.
#pragma once

#include "CObject.h"
#include "MessageMap.h"

namespace jx {

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)

public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Dispatches a command, notification or update request to the first
    // handler of this class's maps. nCode 0xFFFFFFFF is an update request;
    // otherwise a non-zero high word is the message and the low word the
    // notification code (a zero high word means WM_COMMAND). With a handler-
    // info record the handler is only looked up.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

    virtual const AFX_MSGMAP* GetMessageMap() const;
    // The root map: no entries and no base.
    static const AFX_MSGMAP* GetThisMessageMap();

    // Bracket a lengthy operation; forwarded to the application's wait-cursor
    // operation with 1 and -1.
    void BeginWaitCursor();
    void EndWaitCursor();
};

// The application installs its wait-cursor operation here; without one the
// brackets do nothing. Answers the previous operation.
using AFX_WAITCURSOR_PROC = void (*)(int nCode);
AFX_WAITCURSOR_PROC AfxSetWaitCursorProc(AFX_WAITCURSOR_PROC pfn);

// Scope form of BeginWaitCursor / EndWaitCursor.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

} // namespace jx
