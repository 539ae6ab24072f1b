// A slur played legato: each slurred note sounds into the next by the slur's
// lengthening (a percentage of its length), never past the end of the
// slur's last note, which keeps its length.
#pragma once

#include "CMidiAddingGroups.h"

namespace jx {

class CMidiSlur : public CMidiNormalNoteAddingGroup {
public:
    // Program option default of the lengthening.
    static constexpr int kDefaultLengthenPercent = 25;

    CMidiSlur() : CMidiNormalNoteAddingGroup(midiGroupSlur) {}

    // Low 7 bits the percentage; bit 7 set: the notes are not lengthened
    // (they are still kept within the slur).
    int GetSlurByte() const { return m_nSlurByte; }
    void SetSlurByte(int value) { m_nSlurByte = value; }

    void Render(CMidiMeasure& measure) override;
    // The group's added notes in the removed note's measure go with it.
    bool RemoveMember(CMidiTrackEvent& event) override;

private:
    int m_nSlurByte = kDefaultLengthenPercent;
};

} // namespace jx
