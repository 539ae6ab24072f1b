// An atom whose target lies in the score. Its path is seven ids, from the
// part down to a note head: part, system, staff, measure, chunk of the
// measure, child of that chunk, child of that child (0 marks an unused
// level). Depth says how far below the measure a resolution goes: 0 stops
// at the measure, 1 resolves the chunk, 2 its child, 3 the grandchild.
//
// The constructor of a concrete atom captures the path on live objects, so
// its first Do needs no lookup. Once the atom is stored in a step its
// objects are forgotten, and every later Do resolves the ids against the
// model as it is then.
#pragma once

#include "Core/ScoreIds.h"
#include "Operations/COperation.h"

#include <array>
#include <cstddef>

namespace jx {

class CChunk;
class CScoreObject;
class IScorePathModel;

enum ScorePathLevel {
    pathPart = 0,
    pathSystem = 1,
    pathStaff = 2,
    pathMeasure = 3,
    pathChunk = 4,
    pathChild = 5,
    pathGrandchild = 6,
    kScorePathLevels = 7,
};

using ScorePathIds = std::array<ScoreId, kScorePathLevels>;
using ScorePathObjects = std::array<CScoreObject*, kScorePathLevels>;

// An item put back by undo stands where it stood among the items of its
// position in the measure; one inserted anew goes after them.
constexpr std::size_t kLastAtPosition = static_cast<std::size_t>(-1);

class CScoreAtomOperation : public CAtomOperation {
public:
    CScoreAtomOperation() { m_objects.fill(nullptr); m_ids.fill(kNoScoreId); }

    // The document's score.
    void SetContext(CScoreDocumentCore* document) override;
    // Also: the other is a score atom and all seven ids are equal.
    bool SameTarget(const CAtomOperation& other) const override;
    // From the target's path ids, which SameTarget compares.
    std::size_t MergeTargetHash() const override;
    void ForgetTarget() override;

    void SetScore(IScorePathModel* score) { m_pScore = score; }
    IScorePathModel* GetScore() const { return m_pScore; }
    const ScorePathIds& GetTargetIds() const { return m_ids; }
    bool IsResolved() const { return m_bResolved; }

    // Captures write ids and objects into the given arrays (a class may keep
    // a second path); into the atom's own arrays they also set Resolved.
    void CaptureMeasure(IScorePathModel& score, CScoreObject& measure, ScorePathIds& ids, ScorePathObjects& objects);
    void CaptureStaff(IScorePathModel& score, CScoreObject& staff, ScorePathIds& ids, ScorePathObjects& objects);
    void CaptureSystem(IScorePathModel& score, CScoreObject& system, ScorePathIds& ids, ScorePathObjects& objects,
                       bool withPart);
    void CapturePart(CScoreObject& part, ScorePathIds& ids, ScorePathObjects& objects);
    // One level of the atom's own path; Resolved is left alone.
    void SetPathLevel(int level, CScoreObject* object);
    // Looks the path up, writing what it finds as it goes.
    bool ResolvePath(IScorePathModel* score, const ScorePathIds& ids, ScorePathObjects& objects) const;

protected:
    // Resolves the own path unless it is resolved already.
    bool EnsureResolved();
    // Copies the ids, depth and score into an inverse atom.
    void CopyPathTo(CScoreAtomOperation& inverse) const;

    ScorePathIds m_ids;
    ScorePathObjects m_objects;
    bool m_bResolved = false;
    IScorePathModel* m_pScore = nullptr;
    int m_nDepth = 0;
};

} // namespace jx
