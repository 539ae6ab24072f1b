// A chord's velocity sent as a modulation controller (for instruments whose
// loudness follows the modulation wheel): one controller event at the
// chord's start carries the mean velocity of its notes, scaled to 14 bits.
#pragma once

#include "CMidiNoteGroup.h"

namespace jx {

class CMidiControlEvent;

class CMidiVelocityAsMod : public CMidiNoteGroup {
public:
    CMidiVelocityAsMod() : CMidiNoteGroup(midiGroupVelocityAsMod) {}
    // The controller event goes first.
    ~CMidiVelocityAsMod() override;

    CMidiControlEvent* GetController() const { return m_pController; }

    void OnAddedEventDestroyed(CMidiTrackEvent& event) override;
    // Without notes (a rest, or notes without a measure) the controller goes.
    void Render(CMidiMeasure& measure) override;

private:
    void RemoveController();

    CMidiControlEvent* m_pController = nullptr;
    bool m_bRemoving = false;
};

} // namespace jx
