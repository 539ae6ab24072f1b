// The dynamic mark in force at a vertical event.
#include "Items/CDynaSymbolChunk.h"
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

} // namespace jx
