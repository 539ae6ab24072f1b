/*
 * Supplies the defaults shared by score items and keeps each item's lists of pooled box and handle
 * indices. Item and record name each other: a record that gets an owner calls AttachBox or
 * AttachHandle, and a detach clears the record's owner before the record may go back to the pool.
 * Because an index can outlive its record, detaching, destruction and drawing ask the pool whether
 * it is live before using it. Drawing switches the context's current strip while it walks the
 * boxes and puts the former one back.
 */
#include "Items/CChunk.h"

#include "Core/CLnfWriter.h"
#include "Items/IScoreDrawContext.h"

#include <algorithm>

namespace jx {

CChunk::CChunk(std::uint32_t tag, ScoreId id) : CScoreObject(tag, id) {}

CChunk::~CChunk()
{
    if (m_pBoxPool) {
        const std::vector<int> boxes = std::move(m_boxes);
        m_boxes.clear();
        for (int index : boxes) {
            // An index can have been given to another item since, so only a live record that still
            // names this item is released.
            if (m_pBoxPool->IsLive(index) && m_pBoxPool->GetAt(index).GetOwner() == this) {
                // With the owner cleared first, the box's OnRelease has no item to call back, and
                // DetachBox is not entered on an object being destroyed.
                m_pBoxPool->GetAt(index).ClearOwner();
                m_pBoxPool->Release(index);
            }
        }
    }
    if (m_pHandlePool) {
        const std::vector<int> handles = std::move(m_handles);
        m_handles.clear();
        for (int index : handles) {
            if (m_pHandlePool->IsLive(index) && m_pHandlePool->GetAt(index).GetOwner() == this) {
                m_pHandlePool->GetAt(index).ClearOwner();
                m_pHandlePool->Release(index);
            }
        }
    }
}

void CChunk::Read(CLnfReader&)
{
    InitReferenceRows();
}

void CChunk::Write(CLnfWriter& writer, bool selectedOnly)
{
    writer.BeginChunk(GetTag(), GetId());
    WriteBody(writer, selectedOnly);
    writer.EndChunk();
    WriteChildren(writer, selectedOnly);
}

void CChunk::WriteChildren(CLnfWriter&, bool) {}

void CChunk::WriteBody(CLnfWriter&, bool) {}

void CChunk::AdoptChildren(CReadObjects&) {}

void CChunk::WriteChild(CLnfWriter& writer, CChunk& child, bool selectedOnly)
{
    // The mark is asked of the child alone; Write on an item puts that item out whatever its own
    // mark.
    if (!selectedOnly || child.IsCopyMarked())
        child.Write(writer, selectedOnly);
}

void CChunk::InitReferenceRows()
{
    // assign replaces the rows, so ids already stored in them are lost.
    m_referenceRows.assign(3, {});
}

bool CChunk::IsHidden() const
{
    return m_bHidden != 0;
}

void CChunk::SetHiddenFlag(bool hidden)
{
    m_bHidden = hidden ? 1 : 0;
}

ScoreId CChunk::GetId() const
{
    return m_nId;
}

bool CChunk::IsSelectedOrChild() const
{
    return IsSelected();
}

bool CChunk::HasContent() const
{
    return true;
}

int CChunk::GetVoice() const
{
    return -1;
}

void CChunk::SetVoice(CEditTransaction&, int) {}

CChunk* CChunk::FindChild(ScoreId)
{
    return nullptr;
}

bool CChunk::Delete(CEditTransaction&, CChunkBox*)
{
    return false;
}

void CChunk::Layout(CChunkBoxPool&, const ChunkLayoutArgs&, std::vector<int>&) {}

void CChunk::BuildHandles(CChunkHandlePool&, std::vector<int>&, CChunkBox&) {}

void CChunk::OnHandleMoved(CChunkHandle&, std::int32_t, std::int32_t, CEditTransaction&) {}

void CChunk::AttachBox(CChunkBoxPool& pool, int index)
{
    m_boxes.push_back(index);
    m_pBoxPool = &pool;
}

void CChunk::DetachBox(int index, bool release)
{
    const auto removed = std::remove(m_boxes.begin(), m_boxes.end(), index);
    if (removed == m_boxes.end() || !m_pBoxPool)
        return;
    m_boxes.erase(removed, m_boxes.end());
    // The pool is kept in a local because the member goes null with the last box, while the record
    // still has to be looked up.
    CChunkBoxPool* pool = m_pBoxPool;
    if (m_boxes.empty())
        m_pBoxPool = nullptr;
    if (!pool->IsLive(index))
        return;
    CChunkBox& box = pool->GetAt(index);
    // Ownership may already have passed on or been cleared by OnRelease; another owner's link
    // stays as it is.
    if (box.GetOwner() == this)
        box.ClearOwner();
    if (release)
        pool->Release(index);
}

void CChunk::ForgetBoxes()
{
    m_boxes.clear();
    // Without the pool pointer the destructor skips the box loop and so leaves the records alone.
    m_pBoxPool = nullptr;
}

void CChunk::AttachHandle(CChunkHandlePool& pool, int index)
{
    m_handles.push_back(index);
    m_pHandlePool = &pool;
}

// Works in the order of DetachBox: list entry, pool pointer, owner, then release, so that
// OnRelease finds no owner to call.
void CChunk::DetachHandle(int index, bool release)
{
    const auto removed = std::remove(m_handles.begin(), m_handles.end(), index);
    if (removed == m_handles.end() || !m_pHandlePool)
        return;
    m_handles.erase(removed, m_handles.end());
    CChunkHandlePool* pool = m_pHandlePool;
    if (m_handles.empty())
        m_pHandlePool = nullptr;
    if (!pool->IsLive(index))
        return;
    CChunkHandle& handle = pool->GetAt(index);
    if (handle.GetOwner() == this)
        handle.ClearOwner();
    if (release)
        pool->Release(index);
}

bool CChunk::AcceptsTool(CChunkBox*, unsigned, int, unsigned)
{
    return false;
}

int CChunk::GetExtraToolId1(CChunkBox*)
{
    return 0;
}

int CChunk::GetExtraToolId2(CChunkBox*)
{
    return 0;
}

int CChunk::GetExtraToolId3(CChunkBox*)
{
    return 0;
}

int CChunk::GetExtraToolId4(CChunkBox*)
{
    return 0;
}

CChunkBox* CChunk::GetFirstBox()
{
    return FindBox(nullptr);
}

CChunkBox* CChunk::FindBox(CMeasureStrip* strip)
{
    if (!m_pBoxPool)
        return nullptr;
    for (int index : m_boxes) {
        CChunkBox& box = m_pBoxPool->GetAt(index);
        if (!strip || box.GetStrip() == strip)
            return &box;
    }
    return nullptr;
}

void CChunk::DrawBoxes(IScoreDrawContext& context, CMeasureStrip* strip, unsigned flags, int parameter)
{
    if (!m_pBoxPool)
        return;
    CChunkBoxPool* pool = m_pBoxPool;
    CMeasureStrip* previous = context.GetCurrentStrip();
    // A copy: drawing may not change the list, but must not be able to break the walk.
    const std::vector<int> boxes = m_boxes;
    for (int index : boxes) {
        // An earlier draw may have released this box; its saved index is then skipped.
        if (!pool->IsLive(index))
            continue;
        CChunkBox& box = pool->GetAt(index);
        context.SetCurrentStrip(box.GetStrip());
        // A null strip counts every box as on the strip; otherwise the flag is taken from boxes
        // elsewhere even when the caller passed it.
        const bool onStrip = !strip || box.GetStrip() == strip;
        box.Draw(context, onStrip ? flags | chunkDrawOnStrip : flags & ~unsigned(chunkDrawOnStrip), parameter);
    }
    context.SetCurrentStrip(previous);
}

void CChunk::DrawBoxesOnStrip(CMeasureStrip* strip, IScoreDrawContext& context, CMeasureStrip* highlightStrip,
                              unsigned flags, int parameter)
{
    if (!m_pBoxPool)
        return;
    CChunkBoxPool* pool = m_pBoxPool;
    CMeasureStrip* previous = context.GetCurrentStrip();
    context.SetCurrentStrip(highlightStrip);
    // One value serves the whole loop, since it draws only boxes whose strip equals strip.
    const unsigned boxFlags =
        strip == highlightStrip ? flags | chunkDrawOnStrip : flags & ~unsigned(chunkDrawOnStrip);
    const std::vector<int> boxes = m_boxes;
    for (int index : boxes) {
        if (pool->IsLive(index) && pool->GetAt(index).GetStrip() == strip)
            pool->GetAt(index).Draw(context, boxFlags, parameter);
    }
    context.SetCurrentStrip(previous);
}

void CChunk::SetOwnerReferenceId(ScoreId id)
{
    if (m_referenceRows.size() != 3)
        InitReferenceRows();
    // Only the first entry is replaced; further ids in row 0 stay.
    if (m_referenceRows[0].empty())
        m_referenceRows[0].push_back(id);
    else
        m_referenceRows[0][0] = id;
}

} // namespace jx
