/*
 * Keeps a drag handle's links to its item and its partner in step. Set moves it between owners,
 * LinkPartner ties two handles by index, and OnRelease undoes both ties.
 */
#include "Items/CChunkHandle.h"

#include "Items/CChunk.h"

namespace jx {

void CChunkHandle::Reset(CChunkHandlePool* pool, int index)
{
    *this = CChunkHandle();
    m_pPool = pool;
    m_nIndex = index;
    m_bFree = false;
}

void CChunkHandle::Set(std::int32_t newX, std::int32_t newY, std::int32_t newKind, CChunk* owner,
                       std::int32_t newRole)
{
    x = newX;
    y = newY;
    kind = newKind;
    role = newRole;
    if (m_pOwner && m_pOwner != owner)
        m_pOwner->DetachHandle(m_nIndex, false);
    m_pOwner = owner;
    if (owner)
        owner->AttachHandle(*m_pPool, m_nIndex);
}

void CChunkHandle::LinkPartner(CChunkHandle& other)
{
    m_nPartner = other.m_nIndex;
    other.m_nPartner = m_nIndex;
}

void CChunkHandle::OnRelease()
{
    CChunk* owner = m_pOwner;
    m_pOwner = nullptr;
    if (owner)
        owner->DetachHandle(m_nIndex, false);
    if (m_pPool && m_pPool->IsLive(m_nPartner)) {
        CChunkHandle& partner = m_pPool->GetAt(m_nPartner);
        // The partner may have been linked anew: after A-B and then A-C, releasing B must leave
        // A's link to C.
        if (partner.m_nPartner == m_nIndex)
            partner.m_nPartner = -1;
    }
    m_nPartner = -1;
    m_pStrip = nullptr;
}

void CChunkHandle::OnPoolDestroyed()
{
    // Only the owner is told; the partner lies in the same pool.
    CChunk* owner = m_pOwner;
    m_pOwner = nullptr;
    if (owner)
        owner->DetachHandle(m_nIndex, false);
}

} // namespace jx
