// Undo steps on clefs. The path names the clef's measure and the clef
// (level 4). Every step that changes which clef is in force re-chains the
// clefs of the measure's staff.
#pragma once

#include "Operations/CScoreAtomOperation.h"

namespace jx {

class CClefChunk;
class CMeasure;

class COpClefAtom : public CScoreAtomOperation {
protected:
    COpClefAtom() = default;
    COpClefAtom(IScorePathModel& score, CClefChunk& clef);
    CClefChunk* ResolveClef();
};

// A new treble clef with the id at the position.
class COpClefIns : public CScoreAtomOperation {
public:
    COpClefIns(IScorePathModel& score, CMeasure& measure, std::int32_t position, ScoreId id);
    // Without undo; null when the id is taken in the measure.
    static CClefChunk* Apply(CMeasure& measure, std::int32_t position, ScoreId id);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpClefDel;
    COpClefIns() = default;
    std::int32_t m_nPosition = 0;
};

// The clef leaves its measure and is deleted. Its kind, visibility and
// strings are for the deleting method to record first: the inverse makes a
// default clef under the same id.
class COpClefDel : public COpClefAtom {
public:
    explicit COpClefDel(IScorePathModel& score, CClefChunk& clef);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpClefIns;
    COpClefDel() = default;
    std::int32_t m_nPosition = 0;
};

class COpClefChg : public COpClefAtom {
public:
    COpClefChg(IScorePathModel& score, CClefChunk& clef, int kind);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpClefChg() = default;
    int m_nOldKind = 1;
    int m_nNewKind = 1;
};

// One string's pitch; the table grows to reach the string and undo leaves
// it grown, with the pitch the string had read before.
class COpClefTabStringPitch : public COpClefAtom {
public:
    COpClefTabStringPitch(IScorePathModel& score, CClefChunk& clef, int index, std::int32_t pitch);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpClefTabStringPitch() = default;
    int m_nIndex = 0;
    std::int32_t m_nNewPitch = 0;
    std::int32_t m_nOldPitch = 0;
};

} // namespace jx
