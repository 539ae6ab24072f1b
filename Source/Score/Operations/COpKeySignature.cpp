/*
 * Inserts, deletes, changes and hides a staff's key signatures as undoable atoms. Each atom holds
 * the path of a measure plus the key's id, and finds the live objects anew in Do, so a key that
 * was deleted and made again under its id is still found. Insertion and deletion are each other's
 * inverses, while the value atoms swap their old and new fields. Steps that alter which key
 * applies end by propagating the keys along the staff.
 */
#include "Operations/COpKeySignature.h"

#include "Items/CKeySignatureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"

namespace jx {

namespace {
void KeyOpPropagate(CStaff* staff)
{
    if (staff)
        staff->PropagateKeySignatures();
}
} // namespace

// ---- Base ---------------------------------------------------------------------------------

COpKeySignatureAtom::COpKeySignatureAtom(IScorePathModel& score, CMeasure& measure, ScoreId id)
{
    SetScore(&score);
    CaptureMeasure(score, measure, m_ids, m_objects);
    // With depth 0 the path ends at the measure. The id in the chunk slot is plain data:
    // ResolveKeySignature compares it, and an insertion gives it to the new key.
    m_ids[pathChunk] = id;
    m_nDepth = 0;
}

CMeasure* COpKeySignatureAtom::ResolveMeasure()
{
    if (!EnsureResolved())
        return nullptr;
    return dynamic_cast<CMeasure*>(m_objects[pathMeasure]);
}

CKeySignatureChunk* COpKeySignatureAtom::ResolveKeySignature()
{
    CMeasure* measure = ResolveMeasure();
    CKeySignatureChunk* keySignature = measure ? measure->GetKeySignature() : nullptr;
    // When another key is in force in the measure, the id differs and the result is null, so the
    // calling Do fails instead of altering the wrong key.
    return keySignature && keySignature->GetObjectId() == m_ids[pathChunk] ? keySignature : nullptr;
}

// ---- Insert and delete ----------------------------------------------------------------------

COpKeySignatureIns::COpKeySignatureIns(IScorePathModel& score, CMeasure& measure, ScoreId id)
    : COpKeySignatureAtom(score, measure, id)
{
}

CKeySignatureChunk* COpKeySignatureIns::Apply(CMeasure& measure, ScoreId id)
{
    // The old key may be deleted by this call if this was its last measure, so the pointer must
    // not be used afterwards.
    if (CKeySignatureChunk* old = measure.GetKeySignature())
        old->RemoveMeasure(measure, true, nullptr);
    // Owned by its measures from here on.
    auto* inserted = new CKeySignatureChunk(id);
    inserted->AddMeasure(measure);
    KeyOpPropagate(measure.GetStaff());
    return inserted;
}

bool COpKeySignatureIns::Do()
{
    CMeasure* measure = ResolveMeasure();
    return measure && Apply(*measure, m_ids[pathChunk]);
}

std::unique_ptr<CAtomOperation> COpKeySignatureIns::CreateAtomInverse() const
{
    std::unique_ptr<COpKeySignatureDel> inverse(new COpKeySignatureDel());
    CopyPathTo(*inverse);
    return inverse;
}

// The key must still have a first measure, because the base constructor receives it by reference.
COpKeySignatureDel::COpKeySignatureDel(IScorePathModel& score, CKeySignatureChunk& keySignature)
    : COpKeySignatureAtom(score, *keySignature.GetFirstMeasure(), keySignature.GetObjectId())
{
}

bool COpKeySignatureDel::Apply(CKeySignatureChunk& keySignature)
{
    // The staff has to be fetched before the delete, since it is reached through the key.
    // Propagation follows the delete so that it no longer meets this key.
    CMeasure* first = keySignature.GetFirstMeasure();
    CStaff* staff = first ? first->GetStaff() : nullptr;
    delete &keySignature;
    KeyOpPropagate(staff);
    return true;
}

bool COpKeySignatureDel::Do()
{
    CKeySignatureChunk* keySignature = ResolveKeySignature();
    return keySignature && Apply(*keySignature);
}

std::unique_ptr<CAtomOperation> COpKeySignatureDel::CreateAtomInverse() const
{
    // Only the path and id travel to the inverse. Count, kind, courtesy and visibility are not
    // part of it, and Apply creates a key without accidentals.
    std::unique_ptr<COpKeySignatureIns> inverse(new COpKeySignatureIns());
    CopyPathTo(*inverse);
    return inverse;
}

// ---- Values ----------------------------------------------------------------------------------

COpKeySignatureChg::COpKeySignatureChg(IScorePathModel& score, CKeySignatureChunk& keySignature, int count, int kind,
                                       bool courtesy)
    : COpKeySignatureAtom(score, *keySignature.GetFirstMeasure(), keySignature.GetObjectId()), m_nNewCount(count),
      m_nNewKind(kind), m_bNewCourtesy(courtesy), m_nOldCount(keySignature.GetCount()),
      m_nOldKind(keySignature.GetAccidentalKind()), m_bOldCourtesy(keySignature.GetShowCourtesy())
{
}

bool COpKeySignatureChg::Do()
{
    CKeySignatureChunk* keySignature = ResolveKeySignature();
    if (!keySignature)
        return false;
    keySignature->SetKey(m_nNewCount, m_nNewKind, m_bNewCourtesy);
    if (CMeasure* first = keySignature->GetFirstMeasure())
        KeyOpPropagate(first->GetStaff());
    return true;
}

std::unique_ptr<CAtomOperation> COpKeySignatureChg::CreateAtomInverse() const
{
    std::unique_ptr<COpKeySignatureChg> inverse(new COpKeySignatureChg());
    CopyPathTo(*inverse);
    // Old and new trade places: for a change of count from 1 to 3 the inverse sets 1 and remembers
    // 3, so inverting it again gives the redo.
    inverse->m_nNewCount = m_nOldCount;
    inverse->m_nNewKind = m_nOldKind;
    inverse->m_bNewCourtesy = m_bOldCourtesy;
    inverse->m_nOldCount = m_nNewCount;
    inverse->m_nOldKind = m_nNewKind;
    inverse->m_bOldCourtesy = m_bNewCourtesy;
    return inverse;
}

COpHideKeySignature::COpHideKeySignature(IScorePathModel& score, CKeySignatureChunk& keySignature, bool hide)
    : COpKeySignatureAtom(score, *keySignature.GetFirstMeasure(), keySignature.GetObjectId()),
      m_bOldHidden(keySignature.IsHidden()), m_bNewHidden(hide)
{
}

bool COpHideKeySignature::Do()
{
    CKeySignatureChunk* keySignature = ResolveKeySignature();
    if (!keySignature)
        return false;
    keySignature->SetHiddenFlag(m_bNewHidden);
    return true;
}

std::unique_ptr<CAtomOperation> COpHideKeySignature::CreateAtomInverse() const
{
    std::unique_ptr<COpHideKeySignature> inverse(new COpHideKeySignature());
    CopyPathTo(*inverse);
    inverse->m_bOldHidden = m_bNewHidden;
    inverse->m_bNewHidden = m_bOldHidden;
    return inverse;
}

} // namespace jx
