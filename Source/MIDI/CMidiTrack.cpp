#include "CMidiTrack.h"

#include "CMidiMeasure.h"
#include "CMidiPart.h"

#include <algorithm>

namespace jx {

CMidiTrack::CMidiTrack(MidiId id, bool created) : CMidiRangeSelectionObject(id), m_bCreated(created) {}

CMidiTrack::~CMidiTrack()
{
    for (CMidiMeasure* measure : m_measures) {
        if (m_pPart)
            m_pPart->GetUpdateQueue().Remove(measure);
        delete measure;
    }
}

int CMidiTrack::GetGlobalIndex() const
{
    return (m_pPart ? m_pPart->GetFirstGlobalTrack() : 0) + m_nIndex;
}

void CMidiTrack::InsertMeasure(int index, CMidiMeasure* measure)
{
    const std::size_t at = std::min(static_cast<std::size_t>(std::max(index, 0)), m_measures.size());
    m_measures.insert(m_measures.begin() + static_cast<std::ptrdiff_t>(at), measure);
    measure->SetTrack(this);
}

void CMidiTrack::RemoveMeasure(CMidiMeasure* measure)
{
    const auto found = std::find(m_measures.begin(), m_measures.end(), measure);
    if (found == m_measures.end())
        return;
    m_measures.erase(found);
    if (m_pPart)
        m_pPart->GetUpdateQueue().Remove(measure);
    delete measure;
}

} // namespace jx
