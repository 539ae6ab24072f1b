// Undo steps on key signatures. A key signature is named by the staff's
// measure that owns it (its first measure); its id (level 4) serves to make
// it again under the same id. Every step but hiding re-chains the staff's
// key signatures.
#pragma once

#include "Operations/CScoreAtomOperation.h"

namespace jx {

class CKeySignatureChunk;
class CMeasure;

class COpKeySignatureAtom : public CScoreAtomOperation {
protected:
    COpKeySignatureAtom() = default;
    COpKeySignatureAtom(IScorePathModel& score, CMeasure& measure, ScoreId id);
    CMeasure* ResolveMeasure();
    // The key signature in force in the resolved measure when it is the one
    // of the path's id; null otherwise.
    CKeySignatureChunk* ResolveKeySignature();
};

// A new key signature without accidentals with the id, owned by the measure.
class COpKeySignatureIns : public COpKeySignatureAtom {
public:
    COpKeySignatureIns(IScorePathModel& score, CMeasure& measure, ScoreId id);
    // Without undo: the measure leaves its former key signature (deleted
    // when left without measures) and the staff is re-chained.
    static CKeySignatureChunk* Apply(CMeasure& measure, ScoreId id);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpKeySignatureDel;
    COpKeySignatureIns() = default;
};

// The key signature is deleted; its measures come under the key before.
class COpKeySignatureDel : public COpKeySignatureAtom {
public:
    COpKeySignatureDel(IScorePathModel& score, CKeySignatureChunk& keySignature);
    static bool Apply(CKeySignatureChunk& keySignature);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    friend class COpKeySignatureIns;
    COpKeySignatureDel() = default;
};

class COpKeySignatureChg : public COpKeySignatureAtom {
public:
    COpKeySignatureChg(IScorePathModel& score, CKeySignatureChunk& keySignature, int count, int kind, bool courtesy);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpKeySignatureChg() = default;
    int m_nNewCount = 0;
    int m_nNewKind = 0;
    bool m_bNewCourtesy = false;
    int m_nOldCount = 0;
    int m_nOldKind = 0;
    bool m_bOldCourtesy = false;
};

class COpHideKeySignature : public COpKeySignatureAtom {
public:
    COpHideKeySignature(IScorePathModel& score, CKeySignatureChunk& keySignature, bool hide);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    COpHideKeySignature() = default;
    bool m_bOldHidden = false;
    bool m_bNewHidden = false;
};

} // namespace jx
