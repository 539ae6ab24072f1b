/*
 * Inserts, deletes, changes and hides time signatures by working on runs of consecutive systems
 * that share one signature object. Every atom finds its system through the path and then takes
 * whatever signature is in force there, not the one with the recorded id. Insertion splits a run
 * at the system and deletion joins a run to the one before it, so the two serve as each other's
 * inverse. Changing and hiding keep the runs and swap old and new values to undo.
 */
#include "Operations/COpTimeSignature.h"

#include "Items/CTimeSignatureChunk.h"
#include "Skeleton/CSystem.h"

#include <memory>
#include <vector>

namespace jx {

// ---- Base ---------------------------------------------------------------------------------

COpTimeSignatureAtom::COpTimeSignatureAtom(IScorePathModel& score, CSystem& system, ScoreId id)
{
    SetScore(&score);
    CaptureSystem(score, system, m_ids, m_objects, true);
    m_ids[pathChunk] = id;
    // Resolution stops at the system; the id in the chunk slot is only carried along, so an
    // insertion whose signature does not exist yet can still resolve.
    m_nDepth = 0;
}

CSystem* COpTimeSignatureAtom::ResolveSystem()
{
    if (!EnsureResolved())
        return nullptr;
    return dynamic_cast<CSystem*>(m_objects[pathSystem]);
}

CTimeSignatureChunk* COpTimeSignatureAtom::ResolveTimeSignature()
{
    CSystem* system = ResolveSystem();
    return system ? system->GetTimeSignature() : nullptr;
}

// ---- Insert and delete ----------------------------------------------------------------------

COpTimeSignatureIns::COpTimeSignatureIns(IScorePathModel& score, CSystem& system, ScoreId id)
    : COpTimeSignatureAtom(score, system, id)
{
}

// Takes over the rest of the run from the given system on. With systems 1 to 4 under one signature
// and 5 under another, inserting at 3 moves 3 and 4 and leaves 5 alone. With no signature in
// force, it covers the following systems up to the first that has one.
CTimeSignatureChunk* COpTimeSignatureIns::Apply(CSystem& system, ScoreId id)
{
    CTimeSignatureChunk* old = system.GetTimeSignature();
    // Owned by its systems from here on.
    auto* inserted = new CTimeSignatureChunk(id);
    // The run is collected before anything moves, because moving a system changes the signature
    // that the loop condition compares.
    std::vector<CSystem*> moving;
    for (CSystem* next = &system; next && next->GetTimeSignature() == old; next = next->GetNextSystem())
        moving.push_back(next);
    // Each column leaves the old run as it joins the new one, timed once under
    // its new meter; the old signature goes with its last column.
    for (CSystem* member : moving)
        inserted->AddSystem(*member, true);
    return inserted;
}

bool COpTimeSignatureIns::Do()
{
    CSystem* system = ResolveSystem();
    return system && Apply(*system, m_ids[pathChunk]);
}

std::unique_ptr<CAtomOperation> COpTimeSignatureIns::CreateAtomInverse() const
{
    // The id travels with the path, so a later redo makes the signature again under the same id.
    std::unique_ptr<COpTimeSignatureDel> inverse(new COpTimeSignatureDel());
    CopyPathTo(*inverse);
    return inverse;
}

// The signature must be in force in at least one system, since its first system is dereferenced to
// capture the path.
COpTimeSignatureDel::COpTimeSignatureDel(IScorePathModel& score, CTimeSignatureChunk& timeSignature)
    : COpTimeSignatureAtom(score, *timeSignature.GetFirstSystem(), timeSignature.GetObjectId())
{
}

bool COpTimeSignatureDel::Apply(CSystem& system)
{
    CTimeSignatureChunk* deleted = system.GetTimeSignature();
    if (!deleted)
        return false;
    // A copy, since the signature's own list changes as systems leave it during the loop.
    const std::vector<CSystem*> run = deleted->GetSystems();
    // Read before the loop, while the run still has its first system and the signature still
    // exists.
    CSystem* before = run.front()->GetPreviousSystem();
    CTimeSignatureChunk* previous = before ? before->GetTimeSignature() : nullptr;
    // The last system to leave deletes it. A column joining the previous run
    // is timed once, under that run's meter.
    for (CSystem* member : run) {
        if (previous)
            previous->AddSystem(*member, true);
        else
            deleted->RemoveSystem(*member, true);
    }
    return true;
}

bool COpTimeSignatureDel::Do()
{
    CSystem* system = ResolveSystem();
    return system && Apply(*system);
}

std::unique_ptr<CAtomOperation> COpTimeSignatureDel::CreateAtomInverse() const
{
    // The insertion carries the id but no meter values, so bringing those back takes atoms of
    // their own.
    std::unique_ptr<COpTimeSignatureIns> inverse(new COpTimeSignatureIns());
    CopyPathTo(*inverse);
    return inverse;
}

// ---- Values ----------------------------------------------------------------------------------

COpTimeSignatureChg::COpTimeSignatureChg(IScorePathModel& score, CTimeSignatureChunk& timeSignature,
                                         std::int32_t numerator, std::int32_t denominator, bool courtesy)
    : COpTimeSignatureAtom(score, *timeSignature.GetFirstSystem(), timeSignature.GetObjectId()),
      m_nNewNumerator(numerator), m_nNewDenominator(denominator), m_bNewCourtesy(courtesy),
      m_nOldNumerator(timeSignature.GetNumerator()), m_nOldDenominator(timeSignature.GetDenominator()),
      m_bOldCourtesy(timeSignature.GetShowCourtesy()), m_oldBeatGroups(timeSignature.GetBeatGroups())
{
}

bool COpTimeSignatureChg::Do()
{
    CTimeSignatureChunk* timeSignature = ResolveTimeSignature();
    // Values that SetValues refuses end the step here, before the beat groups are touched.
    if (!timeSignature || !timeSignature->SetValues(m_nNewNumerator, m_nNewDenominator, m_bNewCourtesy))
        return false;
    // Set after the numerator, which would otherwise clear them. A change made by the user has no
    // new groups; an inverse has the old ones. Going from numerator 7 with groups 2, 2, 3 to 4,
    // undo sets 7 first and then 2, 2, 3.
    if (!m_newBeatGroups.empty())
        timeSignature->SetBeatGroups(m_newBeatGroups);
    return true;
}

std::unique_ptr<CAtomOperation> COpTimeSignatureChg::CreateAtomInverse() const
{
    std::unique_ptr<COpTimeSignatureChg> inverse(new COpTimeSignatureChg());
    CopyPathTo(*inverse);
    inverse->m_nNewNumerator = m_nOldNumerator;
    inverse->m_nNewDenominator = m_nOldDenominator;
    inverse->m_bNewCourtesy = m_bOldCourtesy;
    inverse->m_nOldNumerator = m_nNewNumerator;
    inverse->m_nOldDenominator = m_nNewDenominator;
    inverse->m_bOldCourtesy = m_bNewCourtesy;
    inverse->m_newBeatGroups = m_oldBeatGroups;
    inverse->m_oldBeatGroups = m_newBeatGroups;
    return inverse;
}

COpHideTimeSignature::COpHideTimeSignature(IScorePathModel& score, CTimeSignatureChunk& timeSignature, bool hide)
    : COpTimeSignatureAtom(score, *timeSignature.GetFirstSystem(), timeSignature.GetObjectId()),
      m_bOldHidden(timeSignature.IsHidden()), m_bNewHidden(hide)
{
}

bool COpHideTimeSignature::Do()
{
    CTimeSignatureChunk* timeSignature = ResolveTimeSignature();
    if (!timeSignature)
        return false;
    timeSignature->SetHiddenFlag(m_bNewHidden);
    return true;
}

std::unique_ptr<CAtomOperation> COpHideTimeSignature::CreateAtomInverse() const
{
    std::unique_ptr<COpHideTimeSignature> inverse(new COpHideTimeSignature());
    CopyPathTo(*inverse);
    inverse->m_bOldHidden = m_bNewHidden;
    inverse->m_bNewHidden = m_bOldHidden;
    return inverse;
}

} // namespace jx
