// A MIDI object that selects and marks its whole content at once (the MIDI
// document, its parts, tracks and measures): each operation handles the
// object itself and passes the same call on to every child.
#pragma once

#include "CMidiObject.h"

#include <functional>

namespace jx {

class CMidiRangeSelectionObject : public CMidiObject {
public:
    using CMidiObject::CMidiObject;

    // Marks itself first when withSelf.
    virtual void MarkAll(bool withSelf);
    // Unmarks itself last when withSelf.
    virtual void UnmarkAll(bool withSelf);
    // Keeps the range only when it starts before the end of the content
    // (else no range), selects itself and passes the kept range on.
    virtual void SelectRange(int start, int end, unsigned typeMask);
    virtual void SelectAll(bool withSelf);
    virtual void DeselectAll(bool withSelf);
    virtual void SetSavedSelectionAll(bool value, bool withSelf);
    virtual void SaveSelectionAll(bool withSelf);

    // -1 when no range is selected.
    int GetRangeStart() const { return m_nRangeStart; }
    int GetRangeEnd() const { return m_nRangeEnd; }

protected:
    void SetSelectedRange(int start, int end)
    {
        m_nRangeStart = start;
        m_nRangeEnd = end;
    }
    using ChildVisitor = std::function<void(CMidiRangeSelectionObject&)>;
    // The children the recursive operations reach; none by default.
    virtual void ForEachSelectionChild(const ChildVisitor&) {}
    // The tick at which the object's content ends; a range starting there
    // or later selects nothing.
    virtual std::int64_t GetSelectionEndTime() const;

private:
    int m_nRangeStart = -1;
    int m_nRangeEnd = -1;
};

} // namespace jx
