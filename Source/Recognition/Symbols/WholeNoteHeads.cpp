/*
 * Keeps a chord's boxes and position codes in two parallel fixed arrays of which only the first
 * m_nCount entries are valid.
 */
#include "Symbols/WholeNoteHeads.h"

namespace jx {

void CWholeNoteHeads::AddHead(const CRect& box, int position)
{
    if (m_nCount >= kMaxHeads)
        return;
    m_boxes[static_cast<std::size_t>(m_nCount)] = box;
    m_positions[static_cast<std::size_t>(m_nCount)] = position;
    ++m_nCount;
}

void CWholeNoteHeads::RemoveHead(int i)
{
    if (i < 0 || i >= m_nCount)
        return;
    // Both arrays shift together; removing 1 of 4 moves 2 and 3 up, and the stale last entry lies
    // past the count.
    for (int k = i; k + 1 < m_nCount; ++k) {
        m_boxes[static_cast<std::size_t>(k)] = m_boxes[static_cast<std::size_t>(k + 1)];
        m_positions[static_cast<std::size_t>(k)] = m_positions[static_cast<std::size_t>(k + 1)];
    }
    --m_nCount;
}

bool CWholeNoteHeads::HasPosition(int position) const
{
    for (int k = 0; k < m_nCount; ++k)
        if (m_positions[static_cast<std::size_t>(k)] == position)
            return true;
    return false;
}

} // namespace jx
