// Staccato and tenuto of a chord: each note of the chord plays shorter (by
// the staccato length, a percentage of its length) or longer (by the tenuto
// lengthening); its written length stays.
#pragma once

#include "CMidiArticulationGroup.h"

namespace jx {

class CMidiStaccatoTenuto : public CMidiArticulationNoteAddingGroup {
public:
    // Program option defaults: staccato plays half the length, tenuto
    // lengthens by 30 %.
    static constexpr int kDefaultStaccatoPercent = 50;
    static constexpr int kDefaultTenutoPercent = 30;

    explicit CMidiStaccatoTenuto(bool staccato)
        : CMidiArticulationNoteAddingGroup(staccato ? midiGroupStaccato : midiGroupTenuto),
          m_bStaccato(staccato),
          m_nPercentByte(staccato ? kDefaultStaccatoPercent : kDefaultTenutoPercent)
    {
    }

    bool IsStaccato() const { return m_bStaccato; }
    // The chord's staccato or tenuto byte (low 7 bits the percentage, bit 7
    // switches the performance off); without a chord the group's own.
    int GetPercentByte() const;
    void SetPercentByte(int value) { m_nPercentByte = value; }

    void Render(CMidiMeasure& measure) override;
    // The group's added notes in the removed note's measure go with it.
    bool RemoveMember(CMidiTrackEvent& event) override;

private:
    bool m_bStaccato;
    int m_nPercentByte;
};

} // namespace jx
