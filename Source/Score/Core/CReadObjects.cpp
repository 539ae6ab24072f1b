#include "Core/CReadObjects.h"

namespace jx {

CReadObjects::CReadObjects(CScoreObjectList& objects) : m_objects(objects), m_next(objects.size(), kNone)
{
    m_first.reserve(objects.size());
    // From the back, so that each id's first place is its earliest and its
    // chain runs on in stream order.
    for (std::size_t i = objects.size(); i-- > 0;) {
        if (!objects[i])
            continue;
        const auto [entry, added] = m_first.try_emplace(objects[i]->GetObjectId(), i);
        if (!added) {
            m_next[i] = entry->second;
            entry->second = i;
        }
    }
}

CScoreObject* CReadObjects::Find(ScoreId id) const
{
    const auto found = m_first.find(id);
    if (id == kNoScoreId || found == m_first.end())
        return nullptr;
    for (std::size_t index = found->second; index != kNone; index = m_next[index])
        if (m_objects[index])
            return m_objects[index].get();
    return nullptr;
}

} // namespace jx
