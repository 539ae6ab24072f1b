/*
 * Lends span numbers by scanning the slots from the lowest up, so a freed low number is reused
 * first: with 1 and 3 held, Acquire gives 2.
 */
#include "MusicXmlNumberPool.h"

namespace jx {

int TNumberPool::Acquire(ScoreId id)
{
    if (id == kNoScoreId)
        return 0;
    for (int i = 0; i < kSlots; ++i)
        if (ids[i] == kNoScoreId) {
            ids[i] = id;
            return i + 1;
        }
    return 0;
}

int TNumberPool::Find(ScoreId id) const
{
    if (id == kNoScoreId)
        return 0;
    for (int i = 0; i < kSlots; ++i)
        if (ids[i] == id)
            return i + 1;
    return 0;
}

int TNumberPool::Release(ScoreId id)
{
    // Find returns 0 for kNoScoreId, so releasing it touches no slot.
    const int number = Find(id);
    if (number != 0)
        ids[number - 1] = kNoScoreId;
    return number;
}

} // namespace jx
