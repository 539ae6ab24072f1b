// How an object path of ids finds its objects in a score: the score answers
// the lookups of each level by id, and the owners that a path records above
// a measure, a staff or a system. Edit operations keep only ids from one
// performance to the next and find their targets through this again.
#pragma once

#include "Core/ScoreIds.h"

namespace jx {

class CChunk;
class CScoreObject;

class IScorePathModel {
public:
    virtual ~IScorePathModel() = default;

    virtual CScoreObject* FindPart(ScoreId id) = 0;
    virtual CScoreObject* FindSystem(CScoreObject& part, ScoreId id) = 0;
    // Ossia staves included.
    virtual CScoreObject* FindStaff(CScoreObject& part, ScoreId id) = 0;
    // Among the system's measures, empty cells skipped.
    virtual CScoreObject* FindMeasure(CScoreObject& system, ScoreId id) = 0;
    virtual CChunk* FindChunk(CScoreObject& measure, ScoreId id) = 0;

    virtual CScoreObject* GetMeasureStaff(CScoreObject& measure) = 0;
    virtual CScoreObject* GetMeasureSystem(CScoreObject& measure) = 0;
    virtual CScoreObject* GetStaffPart(CScoreObject& staff) = 0;
    virtual CScoreObject* GetSystemPart(CScoreObject& system) = 0;
};

} // namespace jx
