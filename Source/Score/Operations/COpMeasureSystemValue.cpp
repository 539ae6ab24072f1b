/*
 * Records changes to one measure or system as undoable values, and exchanges two measures of a
 * part. Each value constructor reads the value in force before anything changes and passes it,
 * with the new one, to the COpScoreValue base; the static Set then writes one value into the
 * object. The swap keeps no values, only two id paths, and finds its staves and systems again each
 * time it runs.
 */
#include "Operations/COpMeasureSystemValue.h"

#include "Core/CScoreDocumentCore.h"
#include "Core/IScorePathModel.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>

namespace jx {

// ---- Measure values ----------------------------------------------------------------

COpMeasureParam::COpMeasureParam(IScorePathModel& score, CMeasure& measure, int index, std::int32_t value)
    : COpScoreValue(score, measure, index, measure.GetParam(index), value)
{
}

bool COpMeasureParam::Set(CMeasure& measure, const std::int32_t& value, std::int32_t index)
{
    // One class serves all parameter numbers, so the index here must be the one the constructor
    // used to read the old value.
    measure.SetParamDirect(index, value);
    return true;
}

COpMeasureMakeRepeatLast::COpMeasureMakeRepeatLast(IScorePathModel& score, CMeasure& measure, bool repeat)
    : COpScoreValue(score, measure, 0, measure.IsRepeatLast(), repeat)
{
}

bool COpMeasureMakeRepeatLast::Set(CMeasure& measure, const bool& repeat, std::int32_t)
{
    measure.SetRepeatLastDirect(repeat);
    return true;
}

COpHideMeasure::COpHideMeasure(IScorePathModel& score, CMeasure& measure, bool hidden)
    : COpScoreValue(score, measure, 0, !measure.IsShown(), hidden)
{
}

// The atom stores hidden while the measure stores shown, so both places negate. A visible measure
// gives an old value of false, and writing that false back calls SetShown(true).
bool COpHideMeasure::Set(CMeasure& measure, const bool& hidden, std::int32_t)
{
    measure.SetShown(!hidden);
    return true;
}

COpMeasureRecogRect::COpMeasureRecogRect(IScorePathModel& score, CMeasure& measure, const CImageArea& area)
    : COpScoreValue(score, measure, 0, measure.GetImageArea(), area)
{
}

bool COpMeasureRecogRect::Set(CMeasure& measure, const CImageArea& area, std::int32_t)
{
    measure.SetImageArea(area);
    return true;
}

// ---- Swap ---------------------------------------------------------------------------

COpSwapMeasures::COpSwapMeasures(IScorePathModel& score, CStaff& firstStaff, CSystem& firstSystem,
                                 CStaff& secondStaff, CSystem& secondSystem)
{
    SetScore(&score);
    CaptureStaff(score, firstStaff, m_ids, m_objects);
    CaptureSystem(score, firstSystem, m_ids, m_objects, false);
    // These object pointers are dropped when the constructor ends; only m_secondIds lasts, so Do
    // has to resolve the second cell itself.
    ScorePathObjects second{};
    CaptureStaff(score, secondStaff, m_secondIds, second);
    CaptureSystem(score, secondSystem, m_secondIds, second, false);
}

bool COpSwapMeasures::Do()
{
    if (!EnsureResolved())
        return false;
    // Both cells lie in the first path's part.
    ScorePathIds second = m_secondIds;
    second[pathPart] = m_ids[pathPart];
    ScorePathObjects objects{};
    if (!ResolvePath(m_pScore, second, objects))
        return false;
    auto* part = static_cast<CPart*>(m_objects[pathPart]);
    auto* firstStaff = static_cast<CStaff*>(m_objects[pathStaff]);
    auto* firstSystem = static_cast<CSystem*>(m_objects[pathSystem]);
    auto* secondStaff = static_cast<CStaff*>(objects[pathStaff]);
    auto* secondSystem = static_cast<CSystem*>(objects[pathSystem]);
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    if (!manager || !firstStaff || !firstSystem || !secondStaff || !secondSystem)
        return false;
    // System positions are asked for only now: the atom holds ids, and an index saved earlier
    // would be wrong once systems were added or removed before it.
    return manager->SwapMeasures(*firstStaff, manager->GetSystemIndex(firstSystem), *secondStaff,
                                 manager->GetSystemIndex(secondSystem));
}

// Copies both paths in the same order, because exchanging the same two cells a second time puts
// each measure back.
std::unique_ptr<CAtomOperation> COpSwapMeasures::CreateAtomInverse() const
{
    std::unique_ptr<COpSwapMeasures> inverse(new COpSwapMeasures());
    CopyPathTo(*inverse);
    inverse->m_secondIds = m_secondIds;
    inverse->m_secondIds[pathPart] = m_ids[pathPart];
    return inverse;
}

// ---- System values ------------------------------------------------------------------

COpSystemFavSysParam::COpSystemFavSysParam(IScorePathModel& score, CSystem& system, int index, std::int32_t value)
    : COpScoreValue(score, system, index, system.GetParam(index), value)
{
}

bool COpSystemFavSysParam::Set(CSystem& system, const std::int32_t& value, std::int32_t index)
{
    system.SetParam(index, value);
    return true;
}

COpSystemSetMultiRest::COpSystemSetMultiRest(IScorePathModel& score, CSystem& system, std::int32_t count)
    : COpScoreValue(score, system, 0, system.GetMultiRestCount(), count)
{
}

bool COpSystemSetMultiRest::Set(CSystem& system, const std::int32_t& count, std::int32_t)
{
    // The count must be stored before Renumber runs, so that the new numbering can take it into
    // account.
    system.SetMultiRestCount(count);
    if (CSystemManager* manager = system.GetSystemManager())
        manager->Renumber();
    // The MIDI system plays the rest's measures, at least one.
    if (CPart* part = system.GetPart())
        if (CScore* score = part->GetScore(); score && score->GetDocument())
            score->GetDocument()->GetMidiLink().SetSystemMeasureCount(system, std::max<std::int32_t>(1, count));
    // A missing manager, part, score or document skips only the step that needs it. The count
    // itself is set by then, so the atom reports success. With a count of 0 the system stores 0
    // while the MIDI side is given 1; a count of 4 goes to both as 4.
    return true;
}

} // namespace jx
