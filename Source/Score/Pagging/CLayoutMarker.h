// A marker of the graphical velocity or tempo controller on a measure
// strip: a rectangle (x in page units from the strip's left edge, y as
// pitch words) and the item it shows. Markers live in a pool by index.
#pragma once

#include "Items/CLayoutRecordPool.h"

#include <cstdint>

namespace jx {

class CChunk;
class CLayoutMarker;

using CLayoutMarkerPool = CLayoutRecordPool<CLayoutMarker>;

class CLayoutMarker {
public:
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    CChunk* chunk = nullptr;

    // Pool protocol.
    void Reset(CLayoutMarkerPool*, int)
    {
        *this = CLayoutMarker();
        m_bFree = false;
    }
    bool IsFree() const { return m_bFree; }
    void MarkFree() { m_bFree = true; }
    void OnRelease() { chunk = nullptr; }
    void OnPoolDestroyed() { OnRelease(); }

private:
    bool m_bFree = true;
};

} // namespace jx
