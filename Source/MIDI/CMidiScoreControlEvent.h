// A controller event that a score item made: it knows the item's controller
// changes and its index among them, and the item knows it back, so that an
// item of several changes (a pedal down and up) keeps one event per change.
#pragma once

#include "CMidiControlEvent.h"
#include "Items/IControlChange.h"

namespace jx {

class CMidiScoreControlEvent : public CMidiControlEvent, public IControlEventLink {
public:
    explicit CMidiScoreControlEvent(MidiId id) : CMidiControlEvent(id) {}
    ~CMidiScoreControlEvent() override;

    void SetControlSource(IControlChange* source, int index) override
    {
        m_pSource = source;
        m_nIndex = index;
    }
    IControlChange* GetControlSource() const { return m_pSource; }
    int GetControlIndex() const { return m_nIndex; }

private:
    IControlChange* m_pSource = nullptr;
    int m_nIndex = -1;
};

} // namespace jx
