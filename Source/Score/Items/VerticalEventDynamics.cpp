// The dynamic mark in force at a vertical event.
#include "Items/CDynaSymbolChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"

namespace jx {

void CVerticalEventChunk::SetDynamics(CDynaSymbolChunk* mark)
{
    if (m_pDynamics == mark)
        return;
    if (m_pDynamics)
        m_pDynamics->RemoveEvent(*this);
    m_pDynamics = mark;
    if (mark)
        mark->AddEvent(*this);
}

int CVerticalEventChunk::ScaleVelocityByDynamics(int velocity) const
{
    return CDynaSymbolChunk::ScaleVelocity(m_pDynamics, velocity);
}

int CVerticalEventChunk::GetPlayedVelocity() const
{
    int sum = 0, count = 0;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (const auto* chord = dynamic_cast<const CStemChunk*>(GetVoice(slot)))
            for (const auto& note : chord->GetNotes()) {
                sum += note->GetSoundingVelocity();
                ++count;
            }
    return count > 0 ? sum / count : -1;
}

void CVerticalEventChunk::SetPlayedVelocity(CEditTransaction& transaction, int value)
{
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (auto* chord = dynamic_cast<CStemChunk*>(GetVoice(slot)))
            for (const auto& note : chord->GetNotes())
                note->SetVelocityFromMidi(transaction, value);
}

} // namespace jx
