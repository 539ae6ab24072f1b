// One value of a container of the score (measure, system, staff, part, the
// score itself) or of a barline or jump sign, changed from an old to a new
// value; the inverse swaps the two. The atom keeps the path of its target
// and, where the target has several such values, a key (the parameter
// number or the voice index).
#pragma once

#include "Operations/CScoreAtomOperation.h"

#include <utility>

namespace jx {

// Where the target of a value atom is found.
enum ScoreValueLevel {
    valueAtScore = -1,     // the score of its own, kept by pointer
    valueAtPart = pathPart,
    valueAtSystem = pathSystem,
    valueAtStaff = pathStaff,
    valueAtMeasure = pathMeasure,
    valueAtBarline = pathChunk,   // the barline's id at the chunk level, looked up in the part
    valueAtJump = pathChild,      // and the jump's id below it
};

class COpScoreValueBase : public CScoreAtomOperation {
public:
    // Also: the same key (a change of another parameter is another target).
    bool SameTarget(const CAtomOperation& other) const override;

protected:
    // Writes the path (or the own pointer) of a target at the level.
    void CaptureTarget(IScorePathModel& score, CScoreObject& target, int level);
    // The target as the path finds it now; null when it is gone.
    CScoreObject* ResolveTarget(int level);

    CScoreObject* m_pOwnTarget = nullptr;
    std::int32_t m_nKey = 0;
};

// `Derived` supplies `static bool Set(Target&, const Value&, std::int32_t key)`,
// which answers false when the target cannot take the value.
template <class Derived, class Target, class Value, int Level>
class COpScoreValue : public COpScoreValueBase {
public:
    bool Do() override
    {
        auto* target = static_cast<Target*>(ResolveTarget(Level));
        return target && Derived::Set(*target, m_newValue, m_nKey);
    }

    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override
    {
        std::unique_ptr<Derived> inverse(new Derived());
        CopyPathTo(*inverse);
        inverse->m_pOwnTarget = m_pOwnTarget;
        inverse->m_nMergeKind = m_nMergeKind;
        inverse->m_nKey = m_nKey;
        inverse->m_oldValue = m_newValue;
        inverse->m_newValue = m_oldValue;
        return inverse;
    }

    const Value& GetOldValue() const { return m_oldValue; }
    const Value& GetNewValue() const { return m_newValue; }

protected:
    COpScoreValue() = default;
    COpScoreValue(IScorePathModel& score, Target& target, std::int32_t key, Value oldValue, Value newValue)
        : m_oldValue(std::move(oldValue)), m_newValue(std::move(newValue))
    {
        m_nKey = key;
        CaptureTarget(score, target, Level);
    }

    Value m_oldValue{};
    Value m_newValue{};
};

} // namespace jx
