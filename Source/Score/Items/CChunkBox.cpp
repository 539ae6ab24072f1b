/*
 * Ties a pooled rectangle to the score item it is drawn for. Reset gives a record its pool and
 * index, which SetOwner needs to attach it to an item, and OnRelease undoes the tie. Draw adds the
 * item's state to the flags and hands over to the item.
 */
#include "Items/CChunkBox.h"

#include "Geometry.h"
#include "Items/CChunk.h"
#include "Items/IScoreDrawContext.h"

#include <algorithm>

namespace jx {

void CChunkBox::Reset(CChunkBoxPool* pool, int index)
{
    *this = CChunkBox();
    m_pPool = pool;
    m_nIndex = index;
    m_bFree = false;
}

void CChunkBox::SetGeometry(CChunk* owner, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                            std::int32_t anchor)
{
    left = std::min(x1, x2);
    top = std::min(y1, y2);
    right = std::max(x1, x2);
    bottom = std::max(y1, y2);
    anchorX = anchor;
    SetOwner(owner);
}

void CChunkBox::SetOwner(CChunk* owner)
{
    if (m_pOwner && m_pOwner != owner)
        m_pOwner->DetachBox(m_nIndex, false);
    m_pOwner = owner;
    if (owner)
        owner->AttachBox(*m_pPool, m_nIndex);
}

bool CChunkBox::OverlapsCentred(const CRect& r) const
{
    // Taken in 64 bits so that extreme coordinates cannot overflow. With left 10 and right 20, an
    // r from 20 to 28 has centre 24 and half width 4, and 24 <= 20 + 4 counts as touching.
    const long long halfWidth = (static_cast<long long>(r.right) - r.left) / 2;
    const long long halfHeight = (static_cast<long long>(r.bottom) - r.top) / 2;
    const long long centreX = (static_cast<long long>(r.left) + r.right) / 2;
    const long long centreY = (static_cast<long long>(r.top) + r.bottom) / 2;
    return centreX >= left - halfWidth && centreX <= right + halfWidth && centreY >= top - halfHeight
        && centreY <= bottom + halfHeight;
}

void CChunkBox::Draw(IScoreDrawContext& context, unsigned flags, int parameter)
{
    if (!m_pOwner || !context.IsBoxVisible(*this))
        return;
    if (m_pOwner->IsSelected())
        flags |= chunkDrawSelected;
    if (m_pOwner->IsHighlighted())
        flags |= chunkDrawHighlighted;
    if (m_pOwner->IsHidden())
        flags |= chunkDrawHidden;
    m_pOwner->Draw(context, *this, flags, parameter);
}

void CChunkBox::OnRelease()
{
    CChunk* owner = m_pOwner;
    // Cleared before DetachBox runs, which then finds the link already gone.
    m_pOwner = nullptr;
    if (owner)
        owner->DetachBox(m_nIndex, false);
    m_pStrip = nullptr;
}

void CChunkBox::OnPoolDestroyed()
{
    OnRelease();
}

} // namespace jx
