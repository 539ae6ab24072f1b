// A crescendo or diminuendo hairpin: its notes' velocities ramp from the
// span's start velocity to its end velocity over their start times.
#pragma once

#include "CMidiNoteGroup.h"

namespace jx {

class CMidiCrescendo : public CMidiNoteGroup {
public:
    CMidiCrescendo() : CMidiNoteGroup(midiGroupCrescendo) {}

    int GetStartVelocity() const { return m_nStartVelocity; }
    int GetEndVelocity() const { return m_nEndVelocity; }
    void SetVelocities(int start, int end)
    {
        m_nStartVelocity = start;
        m_nEndVelocity = end;
    }

    void Render(CMidiMeasure& measure) override;

private:
    int m_nStartVelocity = 0;
    int m_nEndVelocity = 0;
};

} // namespace jx
