// Holds a critical section for the guard's scope.
#pragma once

#include "Threads/CCriticalSection.h"

namespace jx {

// The held flag makes the release happen once, either through an early Unlock or in the
// destructor. The section is kept by reference and must outlive the guard.
class CriticalSectionGuard {
public:
    explicit CriticalSectionGuard(CCriticalSection& section) : m_section(section) { m_section.Lock(); }
    ~CriticalSectionGuard()
    {
        if (m_bHeld)
            m_section.Unlock();
    }
    CriticalSectionGuard(const CriticalSectionGuard&) = delete;
    CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

    void Unlock()
    {
        if (m_bHeld)
            m_section.Unlock();
        // Makes a repeated Unlock and the destructor do nothing.
        m_bHeld = false;
    }

private:
    CCriticalSection& m_section;
    bool m_bHeld = true;
};

} // namespace jx
