/*
 * Narrows what was hit in the score view down to items and measures, and answers questions about
 * them. Data flows from the boxes to the objects in CollectObjects, from the objects to the
 * measures in CollectMeasures, and FillMeasureBlock then widens the measures to a rectangle. Each
 * step reads the list the step before it filled, so the order of calls matters. The lists hold
 * plain pointers and free nothing, so a selection must not be used once its boxes, chunks or
 * measures are gone.
 */
#include "CScoreSelection.h"

#include "CPaletteManager.h"
#include "CSelectionRect.h"
#include "Items/CChunk.h"
#include "Items/CChunkBox.h"
#include "Items/CMeasureChunk.h"
#include "Items/CStemChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>

namespace jx {

namespace {

int SelectionMeasureNumber(const CMeasure* measure)
{
    return measure->GetSystem() ? measure->GetSystem()->GetNumber() : 0;
}

int SelectionStaffIndex(const CMeasure* measure)
{
    return measure->GetStaff() ? measure->GetStaff()->GetIndex() : -1;
}

int SelectionSystemIndex(const CMeasure* measure)
{
    return measure->GetSystem() ? measure->GetSystem()->GetIndex() : -1;
}

} // namespace

void CScoreSelection::SetBand(CSelectionRect* band)
{
    m_pBand = band;
    if (band) {
        const TBandPoint start = band->GetStart();
        const TBandPoint current = band->GetCurrent();
        // The corners keep the direction of the drag: from (50, 80) to (10, 20), left is 50 and
        // right is 10. A null band leaves the corners of the last one in place.
        m_bandCorners = CRect(start.deviceX, start.deviceY, current.deviceX, current.deviceY);
    }
}

void CScoreSelection::CollectObjects(const CPaletteManager& palette)
{
    m_objects.clear();
    const unsigned mode = palette.GetMode() & modeGroup;
    const int tool = palette.GetCurrentTool();
    for (CChunkBox* box : m_boxes) {
        CChunk* owner = box->GetOwner();
        if (owner && owner->AcceptsTool(box, mode, tool, 0))
            m_objects.push_back(owner);
    }
}

void CScoreSelection::CollectMeasures()
{
    std::list<CMeasure*> previous;
    // The old measures are set aside, so that they can come back below if no object yields a
    // measure.
    previous.swap(m_measures);
    for (CChunk* object : m_objects) {
        CMeasure* measure = nullptr;
        if (auto* item = dynamic_cast<CMeasureChunk*>(object))
            measure = item->GetMeasure();
        else if (auto* stem = dynamic_cast<CStemChunk*>(object))
            measure = stem->GetMeasure();
        // Several items of one measure give it a single entry, at the place where it first turned
        // up.
        if (measure && std::find(m_measures.begin(), m_measures.end(), measure) == m_measures.end())
            m_measures.push_back(measure);
    }
    if (m_measures.empty())
        m_measures.swap(previous);
}

void CScoreSelection::FillMeasureBlock(CSystemManager& manager)
{
    if (m_measures.empty())
        return;
    // The bounds start inverted, so the first measure sets all four. Measures at staff 0, system 2
    // and staff 1, system 4 span staves 0 to 1 and systems 2 to 4, which makes up to six measures.
    int firstSystem = INT_MAX, lastSystem = INT_MIN, firstStaff = INT_MAX, lastStaff = INT_MIN;
    for (const CMeasure* measure : m_measures) {
        firstSystem = std::min(firstSystem, SelectionSystemIndex(measure));
        lastSystem = std::max(lastSystem, SelectionSystemIndex(measure));
        firstStaff = std::min(firstStaff, SelectionStaffIndex(measure));
        lastStaff = std::max(lastStaff, SelectionStaffIndex(measure));
    }
    m_measures.clear();
    for (int staffIndex = firstStaff; staffIndex <= lastStaff; ++staffIndex) {
        CStaff* staff = manager.GetStaff(staffIndex);
        if (!staff)
            continue;
        for (int systemIndex = firstSystem; systemIndex <= lastSystem; ++systemIndex) {
            // A measure without a system brings in index -1, which would turn into a huge number
            // in the cast to size_t.
            if (systemIndex < 0)
                continue;
            if (CMeasure* measure = staff->GetMeasure(static_cast<std::size_t>(systemIndex))) {
                m_measures.push_back(measure);
                measure->HighlightMeasure();
            }
        }
    }
}

void CScoreSelection::MarkSelected()
{
    for (CChunk* object : m_objects)
        object->Select();
    for (CMeasure* measure : m_measures)
        measure->SelectMeasure();
}

// Only what is still listed is reached, so this has to run before the lists are emptied or
// rebuilt; otherwise items dropped from them stay marked.
void CScoreSelection::ClearSelectedFlags()
{
    for (CChunk* object : m_objects)
        object->Deselect();
    for (CMeasure* measure : m_measures)
        measure->DeselectMeasure();
}

int CScoreSelection::GetCommonVoice() const
{
    if (m_objects.empty())
        return kNoVoice;
    const int voice = m_objects.front()->GetVoice();
    for (const CChunk* object : m_objects)
        if (object->GetVoice() != voice)
            return kMixedVoices;
    return voice;
}

int CScoreSelection::GetFirstMeasureNumber() const
{
    // Without measures this stays INT_MAX while GetLastMeasureNumber gives -1, so a loop from
    // first to last runs zero times.
    int first = INT_MAX;
    for (const CMeasure* measure : m_measures)
        first = std::min(first, SelectionMeasureNumber(measure));
    return first;
}

int CScoreSelection::GetLastMeasureNumber() const
{
    int last = -1;
    for (const CMeasure* measure : m_measures)
        last = std::max(last, SelectionMeasureNumber(measure));
    return last;
}

CMeasure* CScoreSelection::GetTopLeftMeasure(int staff) const
{
    CMeasure* best = nullptr;
    for (CMeasure* measure : m_measures) {
        const int staffIndex = SelectionStaffIndex(measure);
        if (staff != -1 && staffIndex != staff)
            continue;
        if (!best) {
            best = measure;
            continue;
        }
        const int bestStaff = SelectionStaffIndex(best);
        // The staff decides first and the system only breaks ties: staff 0, system 5 wins over
        // staff 1, system 2.
        if (staffIndex < bestStaff ||
            (staffIndex == bestStaff && SelectionSystemIndex(measure) < SelectionSystemIndex(best)))
            best = measure;
    }
    return best;
}

// Entries are compared by pointer. The result has no objects, band or rectangle; its objects have
// to be collected from its boxes.
std::unique_ptr<CScoreSelection> CScoreSelection::Subtract(const CScoreSelection& other) const
{
    auto result = std::make_unique<CScoreSelection>();
    const auto holds = [](const auto& list, const auto* item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    };
    for (CChunkBox* box : m_boxes)
        if (!holds(other.m_boxes, box))
            result->AddBox(box);
    for (CMeasure* measure : m_measures)
        if (!holds(other.m_measures, measure))
            result->AddMeasure(measure);
    return result;
}

} // namespace jx
