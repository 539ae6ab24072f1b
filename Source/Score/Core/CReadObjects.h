// The objects read from a stream that no place has taken yet, found by id.
// Items take their voices and children from here after loading; an index
// built once keeps that linear in the size of the file.
#pragma once

#include "Core/CScoreIdTable.h"
#include "Core/ChunkFactory.h"

#include <memory>
#include <vector>

namespace jx {

class CReadObjects {
public:
    // Indexes what the list holds now; the list must outlive this object and
    // gives up the objects taken through it.
    explicit CReadObjects(CScoreObjectList& objects);
    // The same from the keys of the list's places, which the list's objects
    // must still carry.
    CReadObjects(CScoreObjectList& objects, const ReadObjectKeys& keys);

    // The first object of that id still in the list, or null.
    CScoreObject* Find(ScoreId id) const;

    // The first object of that id still in the list that is a T and that
    // accept(T&) answers true for; it leaves the list, owned by the caller.
    template <class T, class Accept>
    std::unique_ptr<T> Take(ScoreId id, Accept accept)
    {
        if (id == kNoScoreId)
            return nullptr;
        for (std::size_t index = m_first.Find(id); index != kNone; index = m_next[index]) {
            auto* object = dynamic_cast<T*>(m_objects[index].get());
            if (object && accept(*object)) {
                m_objects[index].release();
                return std::unique_ptr<T>(object);
            }
        }
        return nullptr;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    CScoreObjectList& m_objects;
    // Ids repeat only in damaged files; the first in stream order wins. The
    // index holds the first place of each id, and each place the next one
    // of its id: no list of its own for every id of a large file.
    CScoreIdTable<std::size_t> m_first;
    std::vector<std::size_t> m_next;
};

} // namespace jx
