// An accelerando or ritardando span: tempo events every tenth of the span
// ramp the tempo in force at its start from the start percentage towards the
// end percentage; the last one, at the span's end, restores that tempo.
#pragma once

#include "CMidiAddingGroups.h"

namespace jx {

class CMidiAccelerando : public CMidiNormalEventAddingGroup {
public:
    CMidiAccelerando() : CMidiNormalEventAddingGroup(midiGroupAccelerando) {}

    int GetStartPercent() const { return m_nStartPercent; }
    int GetEndPercent() const { return m_nEndPercent; }
    void SetPercents(int start, int end)
    {
        m_nStartPercent = start;
        m_nEndPercent = end;
    }

    // The members' measures and, for each, the first measure of its column
    // (where tempo events live).
    void CollectMeasures(std::vector<CMidiMeasure*>& measures) const override;
    void Render(CMidiMeasure& measure) override;

private:
    int m_nStartPercent = 100;
    int m_nEndPercent = 100;
};

} // namespace jx
