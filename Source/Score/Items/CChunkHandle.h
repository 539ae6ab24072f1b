// A drag handle of a score item: a point (x in page units, y as a pitch
// word) that the editor lets the user move, the item it belongs to, the
// role the item gets back when it moves, and an optional partner handle.
// Handles live in a CChunkHandlePool and are named by index.
#pragma once

#include "Items/CLayoutRecordPool.h"

#include <cstdint>

namespace jx {

class CChunk;
class CChunkHandle;
class CMeasureStrip;
class IScoreDrawContext;

using CChunkHandlePool = CLayoutRecordPool<CChunkHandle>;

class CChunkHandle {
public:
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t kind = 0;
    std::int32_t role = 0;
    // Subtracted from the dragged x before the owner moves (a span's drawn
    // end may stand off its marker).
    std::int32_t xOffset = 0;
    // Where the handle was last drawn, device units: its link is drawn to it.
    std::int32_t deviceX = 0, deviceY = 0;

    CChunk* GetOwner() const { return m_pOwner; }
    int GetPartner() const { return m_nPartner; }
    CMeasureStrip* GetStrip() const { return m_pStrip; }
    void SetStrip(CMeasureStrip* strip) { m_pStrip = strip; }
    // The layout the strip was placed in: it turns a strip x into a measure
    // x for owners whose drag crosses measures. Null when not placed.
    const IScoreDrawContext* GetLayout() const { return m_pLayout; }
    void SetLayout(const IScoreDrawContext* layout) { m_pLayout = layout; }
    int GetIndex() const { return m_nIndex; }

    // Stores the values; the owner attaches the handle.
    void Set(std::int32_t x, std::int32_t y, std::int32_t kind, CChunk* owner, std::int32_t role);
    // Makes two handles of one pool partners (a vertical event's upper and
    // lower handle move as a pair).
    void LinkPartner(CChunkHandle& other);
    void ClearOwner() { m_pOwner = nullptr; }
    // The handle stands alone again; its former partner is not told.
    void ClearPartner() { m_nPartner = -1; }

    // Pool protocol.
    void Reset(CChunkHandlePool* pool, int index);
    bool IsFree() const { return m_bFree; }
    void MarkFree() { m_bFree = true; }
    void OnRelease();
    void OnPoolDestroyed();

private:
    CChunk* m_pOwner = nullptr;
    CMeasureStrip* m_pStrip = nullptr;
    const IScoreDrawContext* m_pLayout = nullptr;
    CChunkHandlePool* m_pPool = nullptr;
    int m_nIndex = -1;
    int m_nPartner = -1;
    bool m_bFree = true;
};

} // namespace jx
