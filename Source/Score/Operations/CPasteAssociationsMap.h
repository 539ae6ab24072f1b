// What one paste has made so far: the new object for each copied object's
// id, so that items referring to each other (spanners, ties, beams,
// arpeggios) find their new partners, and the target measures each copied
// measure landed in. A measure pasted with an offset lands in two target
// measures: its positions from 0 in the first, from 0x8000 minus the offset
// in the next one.
#pragma once

#include "Core/ScoreIds.h"

#include <cstdint>
#include <map>

namespace jx {

class CMeasure;
class CScoreObject;

class CPasteAssociationsMap {
public:
    virtual ~CPasteAssociationsMap();

    // Records the new object unless the id is already present: the first
    // entry wins. Measures are recorded with AddMeasure only.
    void Add(ScoreId oldId, CScoreObject* object);
    // The new object of the id, or null.
    CScoreObject* Find(ScoreId oldId) const;
    // Forgets the new object of the id (it was merged away).
    void Remove(ScoreId oldId);

    // The first entry for a start position wins.
    void AddMeasure(ScoreId sourceMeasureId, std::int32_t start, CMeasure* target);
    // The target measure whose start is the greatest one not after the
    // position; null for an unknown measure or a position before its first start.
    CMeasure* FindMeasure(ScoreId sourceMeasureId, std::int32_t position) const;

    void Clear();

private:
    std::map<ScoreId, CScoreObject*> m_objects;
    std::map<ScoreId, std::map<std::int32_t, CMeasure*>> m_measures;
};

} // namespace jx
