#include "Core/CReadObjects.h"

namespace jx {

CReadObjects::CReadObjects(CScoreObjectList& objects) : m_objects(objects)
{
    m_index.reserve(objects.size());
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i])
            m_index[objects[i]->GetObjectId()].push_back(i);
}

CScoreObject* CReadObjects::Find(ScoreId id) const
{
    const auto found = m_index.find(id);
    if (id == kNoScoreId || found == m_index.end())
        return nullptr;
    for (std::size_t index : found->second)
        if (m_objects[index])
            return m_objects[index].get();
    return nullptr;
}

} // namespace jx
