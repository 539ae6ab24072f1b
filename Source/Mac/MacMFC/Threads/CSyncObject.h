// Base of the lock classes: a lock that can be taken and released.
#pragma once

#include "CObject.h"

namespace jx {

class CSyncObject : public CObject {
    DECLARE_DYNAMIC(CSyncObject)
public:
    // Locks are never named or shared between processes; the name is ignored.
    explicit CSyncObject(LPCTSTR pstrName);
    ~CSyncObject() override;

    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;

    // Time-outs are not supported: a lock that can be taken waits until it is.
    virtual BOOL Lock(DWORD dwTimeout = INFINITE);
    // Releases lCount holds; lpPrevCount, when given, receives the count before.
    virtual BOOL Unlock(LONG lCount, LONG* lpPrevCount = nullptr);
    virtual BOOL Unlock() = 0;

    // No operating-system object stands behind a lock; always null.
    HANDLE m_hObject = nullptr;
};

} // namespace jx
