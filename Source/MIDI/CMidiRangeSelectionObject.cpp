/*
 * Carries each selection or marking call down a tree of objects through ForEachSelectionChild,
 * which subclasses override to name their children. MarkAll, SelectRange and SelectAll act on the
 * object before its children; the other operations act on it after them. withSelf goes down
 * unchanged.
 */
#include "CMidiRangeSelectionObject.h"

#include <limits>

namespace jx {

std::int64_t CMidiRangeSelectionObject::GetSelectionEndTime() const
{
    // Lies above any int start, so SelectRange keeps every range unless a subclass gives an
    // earlier end.
    return std::numeric_limits<std::int64_t>::max();
}

void CMidiRangeSelectionObject::MarkAll(bool withSelf)
{
    if (withSelf)
        Mark();
    ForEachSelectionChild([&](CMidiRangeSelectionObject& child) { child.MarkAll(withSelf); });
}

void CMidiRangeSelectionObject::UnmarkAll(bool withSelf)
{
    ForEachSelectionChild([&](CMidiRangeSelectionObject& child) { child.UnmarkAll(withSelf); });
    if (withSelf)
        Unmark();
}

void CMidiRangeSelectionObject::SelectRange(int start, int end, unsigned typeMask)
{
    if (start < GetSelectionEndTime()) {
        m_nRangeStart = start;
        m_nRangeEnd = end;
    } else {
        m_nRangeStart = -1;
        m_nRangeEnd = -1;
    }
    Select();
    // The children get the stored pair, not the arguments: with an end of 480, a start of 960
    // reaches them as -1, -1.
    ForEachSelectionChild(
        [&](CMidiRangeSelectionObject& child) { child.SelectRange(m_nRangeStart, m_nRangeEnd, typeMask); });
}

void CMidiRangeSelectionObject::SelectAll(bool withSelf)
{
    // The old range is cleared even when withSelf is false.
    m_nRangeStart = -1;
    m_nRangeEnd = -1;
    if (withSelf)
        Select();
    ForEachSelectionChild([&](CMidiRangeSelectionObject& child) { child.SelectAll(withSelf); });
}

void CMidiRangeSelectionObject::DeselectAll(bool withSelf)
{
    m_nRangeStart = -1;
    m_nRangeEnd = -1;
    ForEachSelectionChild([&](CMidiRangeSelectionObject& child) { child.DeselectAll(withSelf); });
    if (withSelf)
        Deselect();
}

void CMidiRangeSelectionObject::SetSavedSelectionAll(bool value, bool withSelf)
{
    ForEachSelectionChild([&](CMidiRangeSelectionObject& child) { child.SetSavedSelectionAll(value, withSelf); });
    if (withSelf)
        SetSavedSelection(value);
}

void CMidiRangeSelectionObject::SaveSelectionAll(bool withSelf)
{
    ForEachSelectionChild([&](CMidiRangeSelectionObject& child) { child.SaveSelectionAll(withSelf); });
    if (withSelf)
        SaveSelection();
}

} // namespace jx
