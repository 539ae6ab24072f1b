/*
 * Turns a chain of score objects into ids and back, so that an atom can outlast the objects it was
 * made on. The Capture methods climb from a measure, staff or system to the part and fill ids and
 * pointers together. ForgetTarget marks the pointers stale, and EnsureResolved then has
 * ResolvePath walk down from the part by id.
 */
#include "Operations/CScoreAtomOperation.h"

#include "Core/CScoreDocumentCore.h"
#include "Core/IScorePathModel.h"
#include "Items/CChunk.h"

#include <functional>

namespace jx {

void CScoreAtomOperation::SetContext(CScoreDocumentCore* document)
{
    m_pScore = document ? document->GetScorePathModel() : nullptr;
}

bool CScoreAtomOperation::SameTarget(const CAtomOperation& other) const
{
    const auto* score = dynamic_cast<const CScoreAtomOperation*>(&other);
    return CAtomOperation::SameTarget(other) && score && score->m_ids == m_ids;
}

std::size_t CScoreAtomOperation::MergeTargetHash() const
{
    std::size_t hash = 0;
    // The running value feeds each round, so the order of the levels counts. Equal ids give equal
    // hashes, but equal hashes do not prove equal ids; SameTarget has to decide.
    for (ScoreId id : m_ids)
        hash = hash * 1000003u ^ std::hash<ScoreId>{}(id);
    return hash;
}

void CScoreAtomOperation::ForgetTarget()
{
    // The old pointers stay in m_objects but must not be used until EnsureResolved has succeeded.
    m_bResolved = false;
}

void CScoreAtomOperation::CaptureMeasure(IScorePathModel& score, CScoreObject& measure, ScorePathIds& ids,
                                         ScorePathObjects& objects)
{
    ids[pathMeasure] = measure.GetObjectId();
    objects[pathMeasure] = &measure;
    if (CScoreObject* staff = score.GetMeasureStaff(measure))
        CaptureStaff(score, *staff, ids, objects);
    // The system is captured without its part, because the part comes from the staff above.
    if (CScoreObject* system = score.GetMeasureSystem(measure))
        CaptureSystem(score, *system, ids, objects, false);
    // Compared by address: filling a second path must not mark the atom's own path as resolved.
    if (&objects == &m_objects)
        m_bResolved = true;
}

void CScoreAtomOperation::CaptureStaff(IScorePathModel& score, CScoreObject& staff, ScorePathIds& ids,
                                       ScorePathObjects& objects)
{
    ids[pathStaff] = staff.GetObjectId();
    objects[pathStaff] = &staff;
    if (CScoreObject* part = score.GetStaffPart(staff))
        CapturePart(*part, ids, objects);
    if (&objects == &m_objects)
        m_bResolved = true;
}

void CScoreAtomOperation::CaptureSystem(IScorePathModel& score, CScoreObject& system, ScorePathIds& ids,
                                        ScorePathObjects& objects, bool withPart)
{
    ids[pathSystem] = system.GetObjectId();
    objects[pathSystem] = &system;
    if (withPart)
        if (CScoreObject* part = score.GetSystemPart(system))
            CapturePart(*part, ids, objects);
    if (&objects == &m_objects)
        m_bResolved = true;
}

void CScoreAtomOperation::CapturePart(CScoreObject& part, ScorePathIds& ids, ScorePathObjects& objects)
{
    ids[pathPart] = part.GetObjectId();
    objects[pathPart] = &part;
    if (&objects == &m_objects)
        m_bResolved = true;
}

void CScoreAtomOperation::SetPathLevel(int level, CScoreObject* object)
{
    if (level < 0 || level >= kScorePathLevels)
        return;
    m_ids[static_cast<std::size_t>(level)] = object ? object->GetObjectId() : kNoScoreId;
    m_objects[static_cast<std::size_t>(level)] = object;
}

bool CScoreAtomOperation::ResolvePath(IScorePathModel* score, const ScorePathIds& ids,
                                      ScorePathObjects& objects) const
{
    if (!score)
        return false;
    // A path without a part has nothing to look up and counts as resolved; the objects are left
    // untouched.
    if (ids[pathPart] == kNoScoreId)
        return true;
    CScoreObject* part = score->FindPart(ids[pathPart]);
    objects[pathPart] = part;
    if (!part)
        return false;
    // A missing staff fails only after the system lookup, so the system found is still written to
    // objects.
    CScoreObject* staff = ids[pathStaff] != kNoScoreId ? score->FindStaff(*part, ids[pathStaff]) : nullptr;
    objects[pathStaff] = staff;
    CScoreObject* system = nullptr;
    if (ids[pathSystem] != kNoScoreId) {
        system = score->FindSystem(*part, ids[pathSystem]);
        objects[pathSystem] = system;
        if (!system)
            return false;
    }
    if (ids[pathStaff] != kNoScoreId && !staff)
        return false;
    if (ids[pathMeasure] == kNoScoreId)
        return true;
    // Measures are looked up through the system, so a path with a measure id but no system id
    // fails here.
    CScoreObject* measure = system ? score->FindMeasure(*system, ids[pathMeasure]) : nullptr;
    objects[pathMeasure] = measure;
    if (!measure)
        return false;
    if (ids[pathChunk] == kNoScoreId || m_nDepth <= 0)
        return true;
    CChunk* chunk = score->FindChunk(*measure, ids[pathChunk]);
    objects[pathChunk] = chunk;
    if (!chunk)
        return false;
    // Depth 2 admits the child (5 - 4 + 1 = 2) and depth 3 the grandchild as well. An unused level
    // ends the walk early with success.
    for (int level = pathChild; level <= pathGrandchild && m_nDepth >= level - pathChunk + 1; ++level) {
        if (ids[static_cast<std::size_t>(level)] == kNoScoreId)
            return true;
        chunk = chunk->FindChild(ids[static_cast<std::size_t>(level)]);
        objects[static_cast<std::size_t>(level)] = chunk;
        if (!chunk)
            return false;
    }
    return true;
}

bool CScoreAtomOperation::EnsureResolved()
{
    if (!m_bResolved)
        m_bResolved = ResolvePath(m_pScore, m_ids, m_objects);
    return m_bResolved;
}

void CScoreAtomOperation::CopyPathTo(CScoreAtomOperation& inverse) const
{
    inverse.m_ids = m_ids;
    inverse.m_nDepth = m_nDepth;
    inverse.m_pScore = m_pScore;
    // The pointers are not copied, so the inverse has to look up its ids against the score before
    // it can use them.
    inverse.m_bResolved = false;
}

} // namespace jx
