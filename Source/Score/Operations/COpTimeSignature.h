// Undo steps on time signatures. A time signature is named by its part and
// the system where it starts; its id (level 4) only serves to make it again
// under the same id. Each step acts on the time signature in force in the
// resolved system when it runs.
#pragma once

#include "Operations/CScoreAtomOperation.h"

#include <cstdint>
#include <vector>

namespace jx {

class CSystem;
class CTimeSignatureChunk;

class COpTimeSignatureAtom : public CScoreAtomOperation {
protected:
    COpTimeSignatureAtom() = default;
    // The part and the system (the time signature's first), the id at level 4.
    COpTimeSignatureAtom(IScorePathModel& score, CSystem& system, ScoreId id);
    CSystem* ResolveSystem();
    // The time signature in force in the resolved system; null when none.
    CTimeSignatureChunk* ResolveTimeSignature();
};

// A new time signature with the id, in force from the system on over every
// following system that had the same one in force.
class COpTimeSignatureIns : public COpTimeSignatureAtom {
public:
    COpTimeSignatureIns(IScorePathModel& score, CSystem& system, ScoreId id);
    static CTimeSignatureChunk* Apply(CSystem& system, ScoreId id);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpTimeSignatureDel;
    COpTimeSignatureIns() = default;
};

// The time signature leaves its systems, which come under the one in force
// before them (none at the part's start); it is deleted.
class COpTimeSignatureDel : public COpTimeSignatureAtom {
public:
    COpTimeSignatureDel(IScorePathModel& score, CTimeSignatureChunk& timeSignature);
    // False when no time signature is in force in the system.
    static bool Apply(CSystem& system);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpTimeSignatureIns;
    COpTimeSignatureDel() = default;
};

class COpTimeSignatureChg : public COpTimeSignatureAtom {
public:
    COpTimeSignatureChg(IScorePathModel& score, CTimeSignatureChunk& timeSignature, std::int32_t numerator,
                        std::int32_t denominator, bool courtesy);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpTimeSignatureChg() = default;
    std::int32_t m_nNewNumerator = 4;
    std::int32_t m_nNewDenominator = 0;
    bool m_bNewCourtesy = true;
    std::int32_t m_nOldNumerator = 4;
    std::int32_t m_nOldDenominator = 0;
    bool m_bOldCourtesy = true;
    // The groups of beats go with a new numerator; undo brings them back.
    std::vector<std::int32_t> m_newBeatGroups;
    std::vector<std::int32_t> m_oldBeatGroups;
};

class COpHideTimeSignature : public COpTimeSignatureAtom {
public:
    COpHideTimeSignature(IScorePathModel& score, CTimeSignatureChunk& timeSignature, bool hide);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpHideTimeSignature() = default;
    bool m_bOldHidden = false;
    bool m_bNewHidden = false;
};

} // namespace jx
