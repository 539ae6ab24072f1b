// A playback style (swing, random variation): a group that acts on every
// measure of the tracks that hold it, before and after the measure's note
// groups. One style is shared by the style groups of the CMidi, its parts
// and their tracks, and counts how many hold it.
#pragma once

#include "CMidiAddingGroups.h"

namespace jx {

class CMidiStyle : public CMidiNormalEventAddingGroup {
public:
    explicit CMidiStyle(int kind) : CMidiNormalEventAddingGroup(kind) {}

    virtual void RenderBefore(CMidiMeasure& /*measure*/) {}
    virtual void RenderAfter(CMidiMeasure& /*measure*/) {}

    std::int32_t GetOrdering() const { return m_nOrdering; }
    void SetOrdering(std::int32_t ordering) { m_nOrdering = ordering; }
    std::int32_t GetReferenceCount() const { return m_nReferences; }
    // The new count.
    std::int32_t AddReference() { return ++m_nReferences; }
    std::int32_t ReleaseReference() { return --m_nReferences; }

private:
    std::int32_t m_nOrdering = 0;
    std::int32_t m_nReferences = 0;
};

} // namespace jx
