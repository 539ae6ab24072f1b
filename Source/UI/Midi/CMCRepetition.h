// Auto-repeat for a held fader button: a 50 ms timer on the owning window;
// the first repeat comes after 350 ms, the second 150 ms later, then one
// every tick, and only while the pointer stays inside the window.
#pragma once

#include "WinTypes.h"

namespace jx {

class CWnd;

class CMCRepetition {
public:
    static constexpr UINT kPeriodMs = 50;
    static constexpr UINT_PTR kFirstTimerId = 1753;
    static constexpr UINT_PTR kLastTimerId = 1772;
    static constexpr int kFirstThreshold = 7;

    explicit CMCRepetition(CWnd* owner = nullptr) : m_pOwner(owner) {}
    virtual ~CMCRepetition() = default;

    virtual void OnRepeat() {}

    void Start();
    void Stop();
    // The variant that keeps a repeat the caller wants to go on.
    void Stop(bool keep);
    void OnMouseMove(UINT flags, CPoint point);
    void OnTick();

    bool IsActive() const { return m_bActive; }
    bool IsRepeatingAllowed() const { return m_bAllowed; }
    int GetThreshold() const { return m_nThreshold; }
    int GetRepeatCount() const { return m_nRepeats; }
    UINT_PTR GetTimerId() const { return m_nTimerId; }

protected:
    CWnd* m_pOwner;

private:
    int m_nTicks = 0;
    int m_nRepeats = 0;
    int m_nSinceRepeat = 0;
    int m_nThreshold = kFirstThreshold;
    bool m_bAllowed = false;
    bool m_bActive = false;
    UINT_PTR m_nTimerId = 0;
};

} // namespace jx
