/*
 * Inserts, deletes and alters the clefs of a measure. Do first resolves the recorded path to live
 * objects and gives up if that fails. The depth says how many levels below the measure must
 * already exist: 0 for an insertion, whose clef is still to be made, and 1 for the steps on an
 * existing clef. Insertion and deletion are each other's inverse, so they switch the depth when
 * they copy the path.
 */
#include "Operations/COpClef.h"

#include "Items/CClefChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"

namespace jx {

namespace {
void ClefOpPropagate(CStaff* staff)
{
    // A measure may stand outside a staff; there is then no chain to update.
    if (staff)
        staff->PropagateClefs();
}
} // namespace

// ---- Base ---------------------------------------------------------------------------------

COpClefAtom::COpClefAtom(IScorePathModel& score, CClefChunk& clef)
{
    SetScore(&score);
    if (CMeasure* measure = clef.GetMeasure())
        CaptureMeasure(score, *measure, m_ids, m_objects);
    SetPathLevel(pathChunk, &clef);
    m_nDepth = 1;
}

CClefChunk* COpClefAtom::ResolveClef()
{
    if (!EnsureResolved())
        return nullptr;
    return dynamic_cast<CClefChunk*>(m_objects[pathChunk]);
}

// ---- Insert and delete --------------------------------------------------------------------

COpClefIns::COpClefIns(IScorePathModel& score, CMeasure& measure, std::int32_t position, ScoreId id)
    : m_nPosition(position)
{
    SetScore(&score);
    CaptureMeasure(score, measure, m_ids, m_objects);
    // Just the id is entered, as there is no clef object yet; Do creates the clef under it, so
    // later steps that name this id still find it after undo and redo.
    m_ids[pathChunk] = id;
    m_nDepth = 0;
}

CClefChunk* COpClefIns::Apply(CMeasure& measure, std::int32_t position, ScoreId id)
{
    // A missing id or one already in the measure is refused before anything is created, so the
    // measure stays as it was.
    if (id == kNoScoreId || measure.FindChunkById(id))
        return nullptr;
    auto clef = std::make_unique<CClefChunk>(id);
    clef->SetPositionRaw(position);
    // The measure takes ownership here; the pointer returned to the caller is borrowed from it.
    auto& inserted = static_cast<CClefChunk&>(measure.InsertChunk(std::move(clef)));
    ClefOpPropagate(measure.GetStaff());
    return &inserted;
}

bool COpClefIns::Do()
{
    if (!EnsureResolved())
        return false;
    auto* measure = dynamic_cast<CMeasure*>(m_objects[pathMeasure]);
    return measure && Apply(*measure, m_nPosition, m_ids[pathChunk]);
}

std::unique_ptr<CAtomOperation> COpClefIns::CreateAtomInverse() const
{
    std::unique_ptr<COpClefDel> inverse(new COpClefDel());
    CopyPathTo(*inverse);
    inverse->m_nDepth = 1;
    inverse->m_nPosition = m_nPosition;
    return inverse;
}

COpClefDel::COpClefDel(IScorePathModel& score, CClefChunk& clef)
    : COpClefAtom(score, clef), m_nPosition(clef.GetPosition())
{
}

bool COpClefDel::Do()
{
    CClefChunk* clef = ResolveClef();
    CMeasure* measure = clef ? clef->GetMeasure() : nullptr;
    if (!measure)
        return false;
    // The staff is fetched before the removal, which deletes the clef; from there on the clef must
    // not be touched.
    CStaff* staff = measure->GetStaff();
    measure->RemoveChunk(*clef, true, nullptr);
    ClefOpPropagate(staff);
    return true;
}

std::unique_ptr<CAtomOperation> COpClefDel::CreateAtomInverse() const
{
    std::unique_ptr<COpClefIns> inverse(new COpClefIns());
    CopyPathTo(*inverse);
    inverse->m_nDepth = 0;
    // The position was read when the deletion was built, because by the time of the undo there is
    // no clef left to ask.
    inverse->m_nPosition = m_nPosition;
    return inverse;
}

// ---- Values ----------------------------------------------------------------------------------

COpClefChg::COpClefChg(IScorePathModel& score, CClefChunk& clef, int kind)
    : COpClefAtom(score, clef), m_nOldKind(clef.GetKind()), m_nNewKind(kind)
{
}

bool COpClefChg::Do()
{
    CClefChunk* clef = ResolveClef();
    if (!clef)
        return false;
    clef->SetKindRaw(m_nNewKind);
    // A new kind can change the clef in force further along the staff, so the chain is renewed
    // here too. The string pitch step leaves the chain alone.
    ClefOpPropagate(clef->GetStaff());
    return true;
}

std::unique_ptr<CAtomOperation> COpClefChg::CreateAtomInverse() const
{
    std::unique_ptr<COpClefChg> inverse(new COpClefChg());
    CopyPathTo(*inverse);
    inverse->m_nOldKind = m_nNewKind;
    inverse->m_nNewKind = m_nOldKind;
    return inverse;
}

COpClefTabStringPitch::COpClefTabStringPitch(IScorePathModel& score, CClefChunk& clef, int index, std::int32_t pitch)
    : COpClefAtom(score, clef), m_nIndex(index), m_nNewPitch(pitch), m_nOldPitch(clef.GetStringPitch(index))
{
}

bool COpClefTabStringPitch::Do()
{
    CClefChunk* clef = ResolveClef();
    // Only a negative index is refused here; a high one is passed on, since the table grows to
    // reach it.
    if (!clef || m_nIndex < 0)
        return false;
    clef->SetStringPitchRaw(m_nIndex, m_nNewPitch);
    return true;
}

std::unique_ptr<CAtomOperation> COpClefTabStringPitch::CreateAtomInverse() const
{
    std::unique_ptr<COpClefTabStringPitch> inverse(new COpClefTabStringPitch());
    CopyPathTo(*inverse);
    inverse->m_nIndex = m_nIndex;
    inverse->m_nNewPitch = m_nOldPitch;
    inverse->m_nOldPitch = m_nNewPitch;
    return inverse;
}

} // namespace jx
