#include "Core/CReadObjects.h"

namespace jx {

CReadObjects::CReadObjects(CScoreObjectList& objects) : CReadObjects(objects, ReadObjectKeysOf(objects)) {}

CReadObjects::CReadObjects(CScoreObjectList& objects, const ReadObjectKeys& keys)
    : m_objects(objects), m_first(ObjectIdsOf(objects, keys), kNone), m_next(objects.size(), kNone)
{
    // From the back, so that each id's first place is its earliest and its
    // chain runs on in stream order.
    for (std::size_t i = objects.size(); i-- > 0;) {
        if (!objects[i])
            continue;
        std::size_t& first = m_first[keys[i].id];
        m_next[i] = first;
        first = i;
    }
}

CScoreObject* CReadObjects::Find(ScoreId id) const
{
    if (id == kNoScoreId)
        return nullptr;
    for (std::size_t index = m_first.Find(id); index != kNone; index = m_next[index])
        if (m_objects[index])
            return m_objects[index].get();
    return nullptr;
}

} // namespace jx
