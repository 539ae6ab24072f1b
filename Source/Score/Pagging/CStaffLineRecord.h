// Where a page line puts one staff of its part: the strip showing it (none
// for a staff the line hides) and its vertical offset from the top line of
// the line's first strip. The editor finds a staff's handle through it.
#pragma once

#include "Geometry.h"
#include "Items/CLayoutRecordPool.h"

#include <cstdint>

namespace jx {

class CMeasureStrip;
class CPageLine;
class CStaff;
class CStaffLineRecord;

using CStaffLineRecordPool = CLayoutRecordPool<CStaffLineRecord>;

class CStaffLineRecord {
public:
    CStaff* staff = nullptr;
    CMeasureStrip* strip = nullptr;
    CPageLine* line = nullptr;
    std::int32_t xOffset = 0;
    std::int32_t yOffset = 0;
    // Device rectangle of the staff's marker, filled when it is drawn.
    CRect deviceRect;

    // Pool protocol.
    void Reset(CStaffLineRecordPool*, int index)
    {
        *this = CStaffLineRecord();
        m_nIndex = index;
        m_bFree = false;
    }
    bool IsFree() const { return m_bFree; }
    void MarkFree() { m_bFree = true; }
    void OnRelease() { strip = nullptr; line = nullptr; staff = nullptr; }
    void OnPoolDestroyed() { OnRelease(); }
    int GetIndex() const { return m_nIndex; }

private:
    int m_nIndex = -1;
    bool m_bFree = true;
};

} // namespace jx
