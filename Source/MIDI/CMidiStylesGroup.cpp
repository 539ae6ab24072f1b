/*
 * Holds an ordered list of shared styles and forwards render and change calls to them in that
 * order. Each list entry stands for one reference, taken on adding and given back through Release.
 */
#include "CMidiStylesGroup.h"

#include "CMidiMeasure.h"
#include "CMidiStyle.h"

#include <algorithm>

namespace jx {

void CMidiStylesGroup::Release(CMidiStyle* style)
{
    if (style->ReleaseReference() < 1)
        delete style;
}

void CMidiStylesGroup::AddStyle(CMidiStyle* style)
{
    if (!style)
        return;
    // Read before the insertion, while the front is still the earlier first style.
    style->SetOrdering(m_styles.empty() ? 0 : m_styles.front()->GetOrdering());
    style->AddReference();
    // Other styles go to the front, so the latest added acts first. Adding the same style twice
    // makes two entries with two references.
    if (style->GetKind() == midiGroupRandom)
        m_styles.push_back(style);
    else
        m_styles.insert(m_styles.begin(), style);
}

CMidiStyle* CMidiStylesGroup::FindStyle(int kind) const
{
    const auto found = std::find_if(m_styles.begin(), m_styles.end(),
                                    [&](const CMidiStyle* style) { return style->GetKind() == kind; });
    return found == m_styles.end() ? nullptr : *found;
}

void CMidiStylesGroup::RemoveStyle(int kind)
{
    const auto found = std::find_if(m_styles.begin(), m_styles.end(),
                                    [&](const CMidiStyle* style) { return style->GetKind() == kind; });
    if (found == m_styles.end())
        return;
    CMidiStyle* const style = *found;
    // Erased first, so the list never holds a style that Release has deleted.
    m_styles.erase(found);
    Release(style);
}

void CMidiStylesGroup::Clear()
{
    std::vector<CMidiStyle*> styles;
    // The member list is already empty when the first style is deleted.
    styles.swap(m_styles);
    for (CMidiStyle* style : styles)
        Release(style);
}

void CMidiStylesGroup::CopyStyles(const CMidiStylesGroup& source)
{
    // Clearing would otherwise empty the source too.
    if (&source == this)
        return;
    Clear();
    for (CMidiStyle* style : source.m_styles) {
        // Orderings stay as they are, unlike in AddStyle.
        style->AddReference();
        m_styles.push_back(style);
    }
}

void CMidiStylesGroup::Render(CMidiMeasure& measure)
{
    for (CMidiStyle* style : m_styles)
        style->Render(measure);
}

void CMidiStylesGroup::OnMeasureChanged(CMidiMeasure& measure)
{
    measure.Invalidate(false);
    for (CMidiStyle* style : m_styles)
        style->OnMeasureChanged(measure);
}

void CMidiStylesGroup::RenderBefore(CMidiMeasure& measure)
{
    for (CMidiStyle* style : m_styles)
        style->RenderBefore(measure);
}

void CMidiStylesGroup::RenderAfter(CMidiMeasure& measure)
{
    for (CMidiStyle* style : m_styles)
        style->RenderAfter(measure);
}

} // namespace jx
