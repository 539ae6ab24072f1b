// The layout record of a score item: the rectangle it occupies (x in page
// units, y as pitch words), the measure strip it is drawn in, and the item
// it belongs to. Hit tests and drawing reach the item through its boxes.
// Boxes live in a CChunkBoxPool and are named by index.
#pragma once

#include "Items/CLayoutRecordPool.h"

#include <cstdint>

namespace jx {

class CChunk;
class CChunkBox;
class CMeasureStrip;
class IScoreDrawContext;
class CRect;

using CChunkBoxPool = CLayoutRecordPool<CChunkBox>;

class CChunkBox {
public:
    // Part flags: which part of its owner a box stands for.
    static constexpr std::int32_t kPartMain = 0;

    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::int32_t anchorX = 0;     // the x from which the owner measures offsets
    std::int32_t partFlags = kPartMain;

    CChunk* GetOwner() const { return m_pOwner; }
    CMeasureStrip* GetStrip() const { return m_pStrip; }
    CChunkBoxPool* GetPool() const { return m_pPool; }
    int GetIndex() const { return m_nIndex; }

    // The rectangle from two corners in any order, its anchor and its owner,
    // which attaches the box.
    void SetGeometry(CChunk* owner, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                     std::int32_t anchor);
    // Stores the owner, which attaches the box; null only clears it.
    void SetOwner(CChunk* owner);
    void SetStrip(CMeasureStrip* strip) { m_pStrip = strip; }
    // The owner forgets the box without it being released.
    void ClearOwner() { m_pOwner = nullptr; }

    // True when the centre of r lies in this box grown on each side by half
    // of r's width and height: the two overlap or touch.
    bool OverlapsCentred(const CRect& r) const;
    bool IsCentreAbove(std::int32_t y) const { return (top + bottom) / 2 < y; }

    // Draws the owner for this box, with the owner's state added to the
    // flags; nothing without an owner or outside the drawn area.
    void Draw(IScoreDrawContext& context, unsigned flags, int parameter);

    // Pool protocol.
    void Reset(CChunkBoxPool* pool, int index);
    bool IsFree() const { return m_bFree; }
    void MarkFree() { m_bFree = true; }
    void OnRelease();
    void OnPoolDestroyed();

private:
    CChunk* m_pOwner = nullptr;
    CMeasureStrip* m_pStrip = nullptr;
    CChunkBoxPool* m_pPool = nullptr;
    int m_nIndex = -1;
    bool m_bFree = true;
};

} // namespace jx
