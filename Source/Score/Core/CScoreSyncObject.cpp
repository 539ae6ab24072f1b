/*
 * Keeps the two pointers of a score-MIDI link in step, whichever end starts the change or is
 * destroyed first. Neither end owns the other.
 */
#include "Core/CScoreSyncObject.h"

#include "Core/CMidiSyncObject.h"

namespace jx {

CScoreSyncObject::~CScoreSyncObject()
{
    CScoreSyncObject::DetachPartner();
}

CMidiSyncObject* CScoreSyncObject::DetachPartner()
{
    CMidiSyncObject* partner = m_pMidiPartner;
    if (partner && partner->m_pScorePartner == this)
        partner->m_pScorePartner = nullptr;
    m_pMidiPartner = nullptr;
    return partner;
}

void CScoreSyncObject::SetMidiPartner(CMidiSyncObject* partner)
{
    if (partner == m_pMidiPartner)
        return;
    // Both ends drop their earlier partners before the new pointers are set; otherwise a former
    // partner would keep pointing at an object now linked elsewhere.
    DetachPartner();
    if (partner) {
        partner->DetachPartner();
        partner->m_pScorePartner = this;
        m_pMidiPartner = partner;
    }
}

CMidiSyncObject::~CMidiSyncObject()
{
    DetachPartner();
}

CScoreSyncObject* CMidiSyncObject::DetachPartner()
{
    CScoreSyncObject* partner = m_pScorePartner;
    if (partner && partner->m_pMidiPartner == this)
        partner->m_pMidiPartner = nullptr;
    m_pScorePartner = nullptr;
    return partner;
}

} // namespace jx
