// The heads of one stemless chord as the whole-note searches hand them to
// the stem lists: up to twenty head boxes, each with its staff position
// code.
#pragma once

#include "Geometry.h"

#include <array>

namespace jx {

class CWholeNoteHeads {
public:
    static constexpr int kMaxHeads = 20;

    void ClearHeads() { m_nCount = 0; }
    // Further heads past the twentieth are dropped.
    void AddHead(const CRect& box, int position);
    // Later heads move up.
    void RemoveHead(int i);
    int GetHeadCount() const { return m_nCount; }
    const CRect& GetHead(int i) const { return m_boxes[static_cast<std::size_t>(i)]; }
    int GetPosition(int i) const { return m_positions[static_cast<std::size_t>(i)]; }
    bool HasPosition(int position) const;

private:
    std::array<CRect, kMaxHeads> m_boxes{};
    std::array<int, kMaxHeads> m_positions{};
    int m_nCount = 0;
};

} // namespace jx
