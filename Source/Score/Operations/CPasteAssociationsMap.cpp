/*
 * Keeps two lookup tables that a paste fills as it creates objects and reads to connect them. The
 * pointers are stored without ownership, so an entry is good only while its object lives.
 */
#include "Operations/CPasteAssociationsMap.h"

#include <iterator>

namespace jx {

CPasteAssociationsMap::~CPasteAssociationsMap() = default;

void CPasteAssociationsMap::Add(ScoreId oldId, CScoreObject* object)
{
    m_objects.emplace(oldId, object);
}

CScoreObject* CPasteAssociationsMap::Find(ScoreId oldId) const
{
    const auto found = m_objects.find(oldId);
    return found == m_objects.end() ? nullptr : found->second;
}

void CPasteAssociationsMap::Remove(ScoreId oldId)
{
    m_objects.erase(oldId);
}

void CPasteAssociationsMap::AddMeasure(ScoreId sourceMeasureId, std::int32_t start, CMeasure* target)
{
    m_measures[sourceMeasureId].emplace(start, target);
}

CMeasure* CPasteAssociationsMap::FindMeasure(ScoreId sourceMeasureId, std::int32_t position) const
{
    const auto measure = m_measures.find(sourceMeasureId);
    if (measure == m_measures.end())
        return nullptr;
    // The entry before the first start beyond the position is the match: with starts 0 and 0x6000,
    // position 0x5FFF gives the first and 0x6000 the second.
    auto after = measure->second.upper_bound(position);
    if (after == measure->second.begin())
        return nullptr;
    return std::prev(after)->second;
}

void CPasteAssociationsMap::Clear()
{
    m_objects.clear();
    m_measures.clear();
}

} // namespace jx
