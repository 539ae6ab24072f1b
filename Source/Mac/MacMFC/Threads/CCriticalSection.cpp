/*
 * Forwards Lock and the plain Unlock to a std::recursive_mutex.
 */
#include "CCriticalSection.h"

namespace jx {

IMPLEMENT_DYNAMIC(CCriticalSection, CSyncObject)

CCriticalSection::CCriticalSection()
    : CSyncObject(nullptr)
{
}

CCriticalSection::~CCriticalSection() = default;

BOOL CCriticalSection::Lock(DWORD)
{
    m_mutex.lock();
    return TRUE;
}

BOOL CCriticalSection::Unlock()
{
    // Must run on the thread that holds the lock; the mutex requires it.
    m_mutex.unlock();
    return TRUE;
}

BOOL CCriticalSection::Unlock(LONG, LONG*)
{
    return TRUE;
}

} // namespace jx
