// An accent of a chord (sforzato, sforzando, soft accent, accent): each note
// of the chord plays louder than its dynamics give, by 30 % for the two
// sforzato kinds and by the chord's accent percentage for the others.
#pragma once

#include "CMidiArticulationGroup.h"

namespace jx {

class CMidiAccent : public CMidiArticulationGroup {
public:
    // Program option default of the accent percentage.
    static constexpr int kDefaultRaisePercent = 15;
    static constexpr int kSforzatoRaisePercent = 30;

    // kind: midiGroupSforzato .. midiGroupAccent.
    explicit CMidiAccent(int kind) : CMidiArticulationGroup(kind) {}

    // The chord's accent byte (low 7 bits the percentage, bit 7 switches
    // the soft and plain accents off); without a chord the group's own.
    int GetPercentByte() const;
    void SetPercentByte(int value) { m_nPercentByte = value; }

    void Render(CMidiMeasure& measure) override;

private:
    int m_nPercentByte = kDefaultRaisePercent;
};

} // namespace jx
