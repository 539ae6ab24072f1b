/*
 * Pairs, identifies, releases and drags the handle that an index names in the pool. The object
 * holds only the pool and the index, so each operation looks the record up again and needs it to
 * be live. A drag turns a page position into an offset within a measure with the help of the
 * strip, then leaves the actual move to the owning item.
 */
#include "CHitArea.h"

#include "CMeasureStrip.h"
#include "Items/CChunk.h"
#include "Items/CLongChunk.h"
#include "Items/CLongChunkData.h"
#include "Items/CMeasureChunk.h"

namespace jx {

void CHitArea::Unlink(int index)
{
    if (!m_pool.IsLive(index))
        return;
    CChunkHandle& record = m_pool.GetAt(index);
    const int partner = record.GetPartner();
    // The other side is cleared only when it points back here, so a partner that has since been
    // paired elsewhere keeps its new link.
    if (m_pool.IsLive(partner) && m_pool.GetAt(partner).GetPartner() == index) {
        m_pool.GetAt(partner).ClearPartner();
    }
    record.ClearPartner();
}

void CHitArea::LinkPartner(int otherIndex)
{
    if (!m_pool.IsLive(otherIndex) || otherIndex == m_nIndex)
        return;
    // Both old pairs are dissolved before the new one is made; otherwise a former partner would
    // still name one of these two.
    Unlink(m_nIndex);
    Unlink(otherIndex);
    Record().LinkPartner(m_pool.GetAt(otherIndex));
}

CChunkHandle* CHitArea::Partner() const
{
    const int partner = Record().GetPartner();
    return m_pool.IsLive(partner) ? &m_pool.GetAt(partner) : nullptr;
}

void CHitArea::Release()
{
    // The strip drops the index first, so its list never names a record that has gone back to the
    // pool.
    if (CMeasureStrip* strip = Record().GetStrip())
        strip->ForgetHitArea(m_nIndex);
    m_pool.Release(m_nIndex);
}

THitAreaReference CHitArea::GetReference() const
{
    const CChunkHandle& record = Record();
    return {record.GetOwner() ? record.GetOwner()->GetId() : kNoScoreId, record.kind, record.role};
}

bool CHitArea::IsOwnerSelected() const
{
    const CChunk* owner = Record().GetOwner();
    return owner && owner->IsSelectedOrChild();
}

void CHitArea::MoveTo(std::int32_t x, std::int32_t pitchWord, CEditTransaction& transaction)
{
    CMeasureStrip* strip = Record().GetStrip();
    if (!IsOwnerSelected() || !strip) {
        MoveDirect(x, pitchWord, transaction);
        return;
    }
    // Distance, kind and number are read before anything moves, because this area is itself in the
    // group and its record may change. Going from x 100 to 110 moves another area from 40 to 50.
    const std::int32_t dx = x - Record().x, dy = pitchWord - Record().y;
    const std::int32_t kind = Record().kind, number = Record().role;
    // Over a copy: moving an owner may lay the strip out again.
    const std::vector<int> group = strip->GetHitAreas();
    for (int index : group) {
        // An earlier move in this loop may have released the area.
        if (!m_pool.IsLive(index))
            continue;
        CHitArea other(m_pool, index);
        if (other.Record().kind == kind && other.Record().role == number && other.IsOwnerSelected())
            other.MoveBy(dx, dy, transaction);
    }
}

namespace {

CLongChunkData* HitAreaSpanData(const CChunkHandle& record)
{
    const auto* piece = dynamic_cast<const CLongChunk*>(record.GetOwner());
    return piece ? piece->GetData() : nullptr;
}

} // namespace

void CHitArea::BeginDrag()
{
    if (CLongChunkData* data = HitAreaSpanData(Record()))
        data->SetDragState(1);
}

void CHitArea::MoveBy(std::int32_t dx, std::int32_t dy, CEditTransaction& transaction)
{
    MoveDirect(dx + Record().x, dy + Record().y, transaction);
}

void CHitArea::MoveDirect(std::int32_t x, std::int32_t pitchWord, CEditTransaction& transaction)
{
    CChunkHandle& record = Record();
    CChunk* owner = record.GetOwner();
    CMeasureStrip* strip = record.GetStrip();
    if (!owner || !strip)
        return;
    std::int32_t offset = 0;
    bool found = false;
    const auto* item = dynamic_cast<const CMeasureChunk*>(owner);
    if (item && item->GetMeasure()) {
        // An item with a measure of its own is placed relative to that measure even when x lies
        // outside it, so the offset can be negative or exceed the width. Other owners need a
        // measure under x.
        found = strip->MeasureOffset(item->GetMeasure(), x, offset);
    } else {
        CMeasure* measure = nullptr;
        found = strip->XToMeasure(x, measure, &offset, false);
    }
    // The span is moved as a whole, out of its dragged state, and goes
    // back into it for the rest of the drag.
    CLongChunkData* span = HitAreaSpanData(record);
    if (span)
        span->SetDragState(0);
    if (found)
        owner->OnHandleMoved(record, offset, pitchWord, transaction);
    if (span)
        span->SetDragState(1);
}

} // namespace jx
