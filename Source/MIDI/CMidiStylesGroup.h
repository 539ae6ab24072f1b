// The styles a CMidi, a part or a track plays with, in the order they act:
// swing first, random variation last. Rendering the group renders each
// style; the last group to drop a style deletes it.
#pragma once

#include "CMidiAddingGroups.h"

#include <vector>

namespace jx {

class CMidiStyle;

class CMidiStylesGroup : public CMidiNormalEventAddingGroup {
public:
    CMidiStylesGroup() : CMidiNormalEventAddingGroup(midiGroupStyles, 0) {}
    ~CMidiStylesGroup() override { Clear(); }
    CMidiStylesGroup(const CMidiStylesGroup&) = delete;
    CMidiStylesGroup& operator=(const CMidiStylesGroup&) = delete;

    const std::vector<CMidiStyle*>& GetStyles() const { return m_styles; }
    // Nothing for null. The style takes the first style's ordering (0 for
    // an empty group) and one more reference; a random style goes last,
    // any other first.
    void AddStyle(CMidiStyle* style);
    CMidiStyle* FindStyle(int kind) const;
    // The first style of the kind lets go of this group; null when none.
    void RemoveStyle(int kind);
    // Every style is let go.
    void Clear();
    // The source's styles, in its order, after Clear.
    void CopyStyles(const CMidiStylesGroup& source);

    void Render(CMidiMeasure& measure) override;
    // The measure and what each style reaches from it are queued.
    void OnMeasureChanged(CMidiMeasure& measure) override;
    void RenderBefore(CMidiMeasure& measure);
    void RenderAfter(CMidiMeasure& measure);

private:
    static void Release(CMidiStyle* style);

    std::vector<CMidiStyle*> m_styles;
};

} // namespace jx
