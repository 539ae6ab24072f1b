/*
 * Keeps a staff's list of measures in step with the systems, so that entry k belongs to system k
 * and a null entry marks a system with no measure yet. The measures are only referred to, while
 * the span data in the second list is owned and deleted here. Position queries go to the manager,
 * so Init has to bind one before they give real answers.
 */
#include "Skeleton/CStaff.h"

#include "Items/CLongChunkData.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>

namespace jx {

CStaff::CStaff(ScoreId id) : CScoreObject(kTag, id) {}

CStaff::~CStaff()
{
    // The measures, still there, let go of the spans' pieces, which each
    // span then deletes.
    for (CMeasure* measure : m_measures)
        if (measure && measure->GetStaff() == this)
            measure->ReleaseSpanPieces(*this);
    while (!m_spanData.empty()) {
        CLongChunkData* data = m_spanData.front();
        m_spanData.pop_front();
        delete data;
    }
    // The links are cleared last because the release loop above tests them; a measure now linked
    // to another staff is left alone.
    for (CMeasure* measure : m_measures)
        if (measure && measure->GetStaff() == this)
            measure->SetStaff(nullptr);
}

void CStaff::Init(CSystemManager* manager, int index, std::size_t systemCount)
{
    m_pManager = manager;
    m_nIndex = index;
    m_measures.resize(systemCount, nullptr);
}

CPart* CStaff::GetPart() const
{
    return m_pManager ? m_pManager->GetPart() : nullptr;
}

int CStaff::GetIndex() const
{
    return m_pManager ? m_pManager->GetStaffIndex(this) : kNotFound;
}

int CStaff::GetNumber() const
{
    if (!IsRegular() || !m_pManager)
        return -1;
    const int index = m_pManager->GetRegularStaffIndex(this);
    // The manager's not-found value is 2147483647, which would pass for a huge staff number, so it
    // becomes -1.
    return index == kNotFound ? -1 : index;
}

CMeasure* CStaff::GetMeasure(std::size_t systemIndex) const
{
    return systemIndex < m_measures.size() ? m_measures[systemIndex] : nullptr;
}

void CStaff::PutMeasure(std::size_t systemIndex, CMeasure* measure)
{
    if (systemIndex >= m_measures.size())
        m_measures.resize(systemIndex + 1, nullptr);
    // With three entries and index 5, the list grows to six and entries 3 and 4 stay null.
    m_measures[systemIndex] = measure;
}

void CStaff::InsertMeasure(std::size_t systemIndex, CMeasure* measure)
{
    // Unlike PutMeasure this leaves no gap: index 9 in a list of four inserts at 4.
    const std::size_t at = std::min(systemIndex, m_measures.size());
    m_measures.insert(m_measures.begin() + static_cast<std::ptrdiff_t>(at), measure);
}

CMeasure* CStaff::TakeMeasure(std::size_t systemIndex, bool keepSlot)
{
    if (systemIndex >= m_measures.size())
        return nullptr;
    CMeasure* const measure = m_measures[systemIndex];
    // Only this entry goes: the empty entries of systems whose measures are
    // still to be made keep their places, so entry k stays system k's.
    if (keepSlot)
        m_measures[systemIndex] = nullptr;
    else
        m_measures.erase(m_measures.begin() + static_cast<std::ptrdiff_t>(systemIndex));
    return measure;
}

void CStaff::ForgetMeasure(const CMeasure& measure)
{
    // Entries are emptied, not erased, so later measures keep their system index.
    std::replace(m_measures.begin(), m_measures.end(), const_cast<CMeasure*>(&measure), static_cast<CMeasure*>(nullptr));
}

void CStaff::SetCopyMark(bool marked)
{
    CScoreObject::SetCopyMark(marked);
    for (CMeasure* measure : m_measures)
        if (measure)
            measure->SetCopyMark(marked);
    for (CLongChunkData* data : m_spanData)
        data->SetCopyMark(marked);
}

bool CStaff::MarkCopyFromSelection()
{
    bool marked = std::any_of(m_measures.begin(), m_measures.end(),
                              [](const CMeasure* measure) { return measure && measure->IsCopyMarked(); });
    // After the measures: a span is marked through its markers' measures.
    for (CLongChunkData* data : m_spanData)
        if (data->MarkCopyFromSelection())
            marked = true;
    // The base version marks the staff alone; the override would spread the mark to unselected
    // measures and spans.
    CScoreObject::SetCopyMark(marked);
    return marked;
}

void CStaff::Collect(std::vector<CScoreObject*>& objects)
{
    objects.push_back(this);
    objects.insert(objects.end(), m_spanData.begin(), m_spanData.end());
}

} // namespace jx
