/*
 * Changes the measures, systems, staves and parts of a score in steps that can each be turned into
 * an opposite step. A constructor records the ids of the target, Do finds the target through them
 * and returns false when it is missing or not in the expected state, and CreateAtomInverse copies
 * the path and the stored settings into the opposite step. Deleting a staff or a part stores its
 * voice instruments during Do, so the inverse of such a step has to be created after Do has run.
 * Systems and staves must be emptied of measures by earlier steps.
 */
#include "Operations/COpScoreStructure.h"

#include "Core/CScoreDocumentCore.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Tables/CPageImageList.h"

namespace jx {

// ---- Measures ---------------------------------------------------------------------

COpMeasureCreate::COpMeasureCreate(IScorePathModel& score, CStaff& staff, CSystem& system, ScoreId measureId,
                                   bool shown)
    : m_nMeasureId(measureId), m_bShown(shown)
{
    SetScore(&score);
    CaptureStaff(score, staff, m_ids, m_objects);
    CaptureSystem(score, system, m_ids, m_objects, false);
}

// The path names the cell by staff and system, and both must still be there. Each run builds a new
// CMeasure under the stored id, so steps that name the measure by id can still find it, although
// the object is another one.
bool COpMeasureCreate::Do()
{
    if (!EnsureResolved())
        return false;
    auto* system = static_cast<CSystem*>(m_objects[pathSystem]);
    auto* staff = static_cast<CStaff*>(m_objects[pathStaff]);
    if (!system || !staff)
        return false;
    // Ownership of the measure passes to the system here. On a null result the step fails before
    // the shown state and the chains are touched.
    CMeasure* measure = system->AttachMeasure(std::make_unique<CMeasure>(m_nMeasureId), *staff);
    if (!measure)
        return false;
    measure->SetShown(m_bShown);
    // A measure made again by an undo takes the clef and key in force, as
    // the measure that stood there had them.
    staff->ChainNewMeasure(*measure);
    return true;
}

std::unique_ptr<CAtomOperation> COpMeasureCreate::CreateAtomInverse() const
{
    std::unique_ptr<COpMeasureDel> inverse(new COpMeasureDel());
    CopyPathTo(*inverse);
    // The path of this step ends at the cell, so the measure's id is added after the path has been
    // copied; the deletion finds its measure by it.
    inverse->m_ids[pathMeasure] = m_nMeasureId;
    inverse->m_bShown = m_bShown;
    return inverse;
}

COpMeasureDel::COpMeasureDel(IScorePathModel& score, CMeasure& measure) : m_bShown(measure.IsShown())
{
    SetScore(&score);
    CaptureMeasure(score, measure, m_ids, m_objects);
}

bool COpMeasureDel::Do()
{
    if (!EnsureResolved())
        return false;
    auto* measure = static_cast<CMeasure*>(m_objects[pathMeasure]);
    CSystem* system = measure ? measure->GetSystem() : nullptr;
    if (!system)
        return false;
    // The MIDI link has to let go of the measure while the reference is still valid, since the
    // removal below deletes it. A score without a document has no link to tell.
    if (CScore* score = measure->GetScore(); score && score->GetDocument())
        score->GetDocument()->GetMidiLink().RemovePartner(*measure);
    system->RemoveMeasure(*measure, nullptr);
    return true;
}

std::unique_ptr<CAtomOperation> COpMeasureDel::CreateAtomInverse() const
{
    std::unique_ptr<COpMeasureCreate> inverse(new COpMeasureCreate());
    CopyPathTo(*inverse);
    // The id moves out of the path into m_nMeasureId: the measure does not exist when the creation
    // runs, so the path has to stop at staff and system, as it does in the public constructor.
    inverse->m_ids[pathMeasure] = kNoScoreId;
    inverse->m_nMeasureId = m_ids[pathMeasure];
    inverse->m_bShown = m_bShown;
    return inverse;
}

// ---- Systems ----------------------------------------------------------------------

COpSystemIns::COpSystemIns(IScorePathModel& score, CPart& part, ScoreId systemId, ScoreId barlineId,
                           std::size_t index, bool barlineBefore)
    : m_nBarlineId(barlineId), m_nIndex(static_cast<std::int32_t>(index)), m_bBarlineBefore(barlineBefore)
{
    SetScore(&score);
    CapturePart(part, m_ids, m_objects);
    // The system does not exist yet: its id waits in the path for the inverse.
    m_ids[pathSystem] = systemId;
}

bool COpSystemIns::Do()
{
    // Only the part is looked up: the system is the one being made.
    if (!m_pScore)
        return false;
    auto* part = dynamic_cast<CPart*>(m_pScore->FindPart(m_ids[pathPart]));
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    // An id that a system of the part already has is refused, so ids stay unique. The sign is
    // tested before the cast to size_t, where -1 would become the largest possible index.
    if (!manager || manager->FindSystemById(m_ids[pathSystem]) || m_nIndex < 0)
        return false;
    return manager->InsertSystem(m_ids[pathSystem], m_nBarlineId, static_cast<std::size_t>(m_nIndex),
                                 m_bBarlineBefore)
        != nullptr;
}

std::unique_ptr<CAtomOperation> COpSystemIns::CreateAtomInverse() const
{
    std::unique_ptr<COpSystemDel> inverse(new COpSystemDel());
    CopyPathTo(*inverse);
    inverse->m_nBarlineId = m_nBarlineId;
    inverse->m_nIndex = m_nIndex;
    // A barline put before the new system is that system's start barline, so the inverse drops the
    // start one; a barline put after it is dropped as the end one.
    inverse->m_bDropStartBarline = m_bBarlineBefore;
    return inverse;
}

COpSystemDel::COpSystemDel(IScorePathModel& score, CSystem& system, bool dropStartBarline)
    : m_nIndex(system.GetIndex()), m_bDropStartBarline(dropStartBarline)
{
    SetScore(&score);
    CaptureSystem(score, system, m_ids, m_objects, true);
    // The id of the barline to be dropped is read now, because the barline is gone once Do has run
    // and the inverse needs the same id to make it again.
    const CBarlineChunk* barline = dropStartBarline ? system.GetStartBarline() : system.GetEndBarline();
    m_nBarlineId = barline ? barline->GetObjectId() : kNoScoreId;
}

// The system is found by its id; m_nIndex plays no part here and only tells the inverse where to
// insert.
bool COpSystemDel::Do()
{
    if (!EnsureResolved())
        return false;
    auto* part = static_cast<CPart*>(m_objects[pathPart]);
    auto* system = static_cast<CSystem*>(m_objects[pathSystem]);
    if (!part || !system || !part->GetSystemManager())
        return false;
    // A system that still holds measures would take them along unrecorded.
    for (std::size_t s = 0; s < system->GetSlotCount(); ++s)
        if (system->GetMeasure(s))
            return false;
    part->GetSystemManager()->DeleteSystem(*system, m_bDropStartBarline, nullptr);
    return true;
}

std::unique_ptr<CAtomOperation> COpSystemDel::CreateAtomInverse() const
{
    std::unique_ptr<COpSystemIns> inverse(new COpSystemIns());
    CopyPathTo(*inverse);
    inverse->m_nBarlineId = m_nBarlineId;
    inverse->m_nIndex = m_nIndex;
    inverse->m_bBarlineBefore = m_bDropStartBarline;
    return inverse;
}

COpSystemResize::COpSystemResize(IScorePathModel& score, CSystem& system, std::int32_t width)
    : m_nOldWidth(system.GetWidth()), m_nNewWidth(width)
{
    m_nMergeKind = mergeSystemResize;
    SetScore(&score);
    CaptureSystem(score, system, m_ids, m_objects, true);
}

bool COpSystemResize::Do()
{
    if (!EnsureResolved() || !m_objects[pathSystem])
        return false;
    static_cast<CSystem*>(m_objects[pathSystem])->SetWidth(m_nNewWidth);
    return true;
}

std::unique_ptr<CAtomOperation> COpSystemResize::CreateAtomInverse() const
{
    std::unique_ptr<COpSystemResize> inverse(new COpSystemResize());
    CopyPathTo(*inverse);
    inverse->m_nMergeKind = m_nMergeKind;
    inverse->m_nOldWidth = m_nNewWidth;
    inverse->m_nNewWidth = m_nOldWidth;
    return inverse;
}

// Two resizes merge when they concern the same system and the second starts at the width where the
// first ended: 100 to 120 and then 120 to 150 qualifies, 100 to 120 and then 130 to 150 does not.
bool COpSystemResize::CanMerge(const COperation& next) const
{
    const auto* other = dynamic_cast<const COpSystemResize*>(&next);
    return other && SameTarget(*other) && other->m_nOldWidth == m_nNewWidth;
}

bool COpSystemResize::Merge(std::unique_ptr<COperation> next)
{
    // The old width stays and the later new width is taken over, so 100 to 120 and 120 to 150
    // become 100 to 150, and one undo returns to 100. The cast is unchecked and relies on CanMerge
    // having accepted the step.
    m_nNewWidth = static_cast<const COpSystemResize&>(*next).m_nNewWidth;
    return true;
}

// ---- Staves -----------------------------------------------------------------------

COpStaffIns::COpStaffIns(IScorePathModel& score, CPart& part, std::size_t index, ScoreId staffId,
                         std::int32_t ossiaKind)
    : m_nIndex(static_cast<std::int32_t>(index)), m_nOssiaKind(ossiaKind)
{
    SetScore(&score);
    CapturePart(part, m_ids, m_objects);
    // The id is stored in the path before such a staff exists. Do therefore looks up just the
    // part, and the inverse receives the id with the copied path.
    m_ids[pathStaff] = staffId;
}

bool COpStaffIns::Do()
{
    if (!m_pScore)
        return false;
    auto* part = dynamic_cast<CPart*>(m_pScore->FindPart(m_ids[pathPart]));
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    if (!manager || m_ids[pathStaff] == kNoScoreId || manager->FindStaffById(m_ids[pathStaff]) || m_nIndex < 0)
        return false;
    CStaff* staff = manager->InsertStaff(m_ids[pathStaff], m_nOssiaKind, static_cast<std::size_t>(m_nIndex));
    // The flag is set when COpStaffDel builds this step as its inverse; a staff made for the first
    // time keeps what InsertStaff gave it. The array has four entries, so kVoiceCount must not
    // exceed four.
    if (staff && m_bInstruments)
        for (int voice = 0; voice < CStaff::kVoiceCount; ++voice)
            staff->VoiceInstrument(voice) = m_instruments[static_cast<std::size_t>(voice)];
    return staff != nullptr;
}

std::unique_ptr<CAtomOperation> COpStaffIns::CreateAtomInverse() const
{
    std::unique_ptr<COpStaffDel> inverse(new COpStaffDel());
    CopyPathTo(*inverse);
    inverse->m_nIndex = m_nIndex;
    inverse->m_nOssiaKind = m_nOssiaKind;
    return inverse;
}

COpStaffDel::COpStaffDel(IScorePathModel& score, CStaff& staff)
    : m_nIndex(staff.GetIndex()), m_nOssiaKind(staff.GetOssiaKind())
{
    SetScore(&score);
    CaptureStaff(score, staff, m_ids, m_objects);
}

bool COpStaffDel::Do()
{
    if (!EnsureResolved())
        return false;
    auto* staff = static_cast<CStaff*>(m_objects[pathStaff]);
    CSystemManager* manager = staff ? staff->GetSystemManager() : nullptr;
    if (!manager)
        return false;
    // A measure still in the staff stops the deletion, because this step stores no measures and
    // its inverse could not bring them back.
    for (std::size_t k = 0; k < staff->GetMeasureCount(); ++k)
        if (staff->GetMeasure(k))
            return false;
    // Taken as they are when the staff goes, whichever redo this is.
    for (int voice = 0; voice < CStaff::kVoiceCount; ++voice)
        m_instruments[static_cast<std::size_t>(voice)] = staff->VoiceInstrument(voice);
    manager->RemoveStaff(*staff);
    return true;
}

// Called before Do, this would pass on default instruments, because m_instruments is filled only
// when the staff goes.
std::unique_ptr<CAtomOperation> COpStaffDel::CreateAtomInverse() const
{
    std::unique_ptr<COpStaffIns> inverse(new COpStaffIns());
    CopyPathTo(*inverse);
    inverse->m_nIndex = m_nIndex;
    inverse->m_nOssiaKind = m_nOssiaKind;
    inverse->m_bInstruments = true;
    inverse->m_instruments = m_instruments;
    return inverse;
}

// ---- Parts ------------------------------------------------------------------------

COpPartIns::COpPartIns(CScore& score, std::size_t index, const ScorePathIds& ids, bool insert)
    : m_nIndex(static_cast<std::int32_t>(index)), m_bInsert(insert)
{
    SetScore(&score);
    // The levels hold the part's ids, not a path to resolve.
    m_ids = ids;
}

bool COpPartIns::Do()
{
    auto* score = dynamic_cast<CScore*>(m_pScore);
    if (!score || m_nIndex < 0)
        return false;
    const auto index = static_cast<std::size_t>(m_nIndex);
    if (!m_bInsert) {
        CPart* part = score->GetPart(index);
        // Index and id must agree: if the order has changed and another part stands at the index,
        // nothing is deleted.
        if (!part || part->GetObjectId() != m_ids[0])
            return false;
        // Taken as they are when the part goes, whichever redo this is.
        if (CStaff* staff = part->GetSystemManager() ? part->GetSystemManager()->GetStaff(0) : nullptr) {
            m_bInstruments = true;
            for (int voice = 0; voice < CStaff::kVoiceCount; ++voice)
                m_instruments[static_cast<std::size_t>(voice)] = staff->VoiceInstrument(voice);
        }
        // The list is made on the first deletion and then reused, because the inverse holds the
        // same pointer. It is cleared before each filling, so images of an earlier round cannot
        // mix with those taken now.
        if (!m_pImages)
            m_pImages = std::make_shared<CPageImageList>();
        m_pImages->Clear();
        m_pImages->TakeFrom(part->PageImages());
        // The part goes last, after its instruments and images have been taken from it.
        score->RemovePartAt(index);
        return true;
    }
    // An insertion needs a valid part id that is not in the score yet; this is checked before the
    // model changes.
    if (m_ids[0] == kNoScoreId || score->FindPart(m_ids[0]))
        return false;
    CPart& part = score->InsertPartAt(index, m_ids[0], m_ids[1], m_ids[2], m_ids[3], m_ids[4], m_ids[5]);
    if (CStaff* staff = m_bInstruments ? part.GetSystemManager()->GetStaff(0) : nullptr)
        for (int voice = 0; voice < CStaff::kVoiceCount; ++voice)
            staff->VoiceInstrument(voice) = m_instruments[static_cast<std::size_t>(voice)];
    // The images are handed over and not kept here, so the shared list is empty afterwards and the
    // next deletion fills it again.
    if (m_pImages) {
        part.PageImages().Clear();
        part.PageImages().TakeFrom(*m_pImages);
        m_pImages->Clear();
    }
    return true;
}

// The inverse is of the same class with m_bInsert flipped, and it shares the image list, so what
// one step stores the other can take. For a first deletion this works only after Do, since the
// list does not exist before.
std::unique_ptr<CAtomOperation> COpPartIns::CreateAtomInverse() const
{
    std::unique_ptr<COpPartIns> inverse(new COpPartIns());
    CopyPathTo(*inverse);
    inverse->m_nIndex = m_nIndex;
    inverse->m_bInsert = !m_bInsert;
    inverse->m_bInstruments = m_bInstruments;
    inverse->m_instruments = m_instruments;
    inverse->m_pImages = m_pImages;
    return inverse;
}

} // namespace jx
