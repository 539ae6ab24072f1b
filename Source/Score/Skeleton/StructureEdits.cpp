// The recorded forms of creating and deleting systems, staves and parts:
// every change is an undo step of the transaction, and deletions record
// what undo needs to give the same objects back under their ids. Without
// an open step the same changes are made directly.
#include "Core/CScoreDocumentCore.h"
#include "Items/CJumpChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpBarlineJump.h"
#include "Operations/COpBarlineParam.h"
#include "Operations/COpMeasureSystemValue.h"
#include "Operations/COpPartScoreValue.h"
#include "Operations/COpScoreStructure.h"
#include "Operations/COpStaffValue.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Skeleton/StaffEditStep.h"

namespace jx {

namespace {

// A barline about to be deleted: what a new barline of its id lacks is
// recorded, and its jump signs are deleted one by one (last first, so that
// undo puts them back in their order).
void StructureRecordGoingBarline(CEditTransaction& transaction, CScore& score, CBarlineChunk& barline)
{
    // Each parameter is set to the value it already has: nothing changes, but an open step then
    // holds the value for undo. The loop relies on the parameter numbers being consecutive.
    for (int index = barlineParamKind; index <= barlineParamRepeatCount; ++index)
        barline.SetParam(transaction, index, barline.GetParam(index));
    transaction.ExecuteOrApply(std::make_unique<COpBarlineAltRepeatNum>(score, barline, barline.GetEndingNumbers()));
    transaction.ExecuteOrApply(std::make_unique<COpBarlineAltRepeatEnd>(score, barline, barline.EndsEnding()));
    for (std::size_t j = barline.GetJumpCount(); j-- > 0;) {
        CJumpChunk& jump = *barline.GetJump(j);
        // Position and visibility are recorded before the deletion. Undo runs backwards, so the
        // sign exists again by the time they are restored.
        transaction.ExecuteOrApply(std::make_unique<COpJumpSymbolPos>(score, jump, jump.GetPitch(), jump.GetOffsetX()));
        transaction.ExecuteOrApply(std::make_unique<COpHideJumpSymbol>(score, jump, jump.IsHidden()));
        transaction.ExecuteOrApply(std::make_unique<COpJumpSymbolDel>(score, jump));
    }
}

// What a new staff of the staff's id lacks; its voice instruments go with
// the staff's deletion itself.
void StructureRecordStaffSettings(CEditTransaction& transaction, CScore& score, CStaff& staff)
{
    // As with barlines, the present values are written back to themselves, so the steps exist only
    // for undo.
    transaction.ExecuteOrApply(std::make_unique<COpStaffBracketing>(score, staff, staff.GetBracketing()));
    staff.ChangeDrumSet(transaction, staff.PercussionMap());
    transaction.ExecuteOrApply(
        std::make_unique<COpStaffNameAbbr>(score, staff, staff.GetOwnName(), staff.GetOwnShortName()));
    transaction.ExecuteOrApply(std::make_unique<COpStaffTemplate>(score, staff, staff.GetVoiceTableIndex()));
}

// The system's values beyond its width, which ClearForDeletion records.
void StructureRecordSystemValues(CEditTransaction& transaction, CScore& score, CSystem& system)
{
    transaction.ExecuteOrApply(std::make_unique<COpSystemFavSysParam>(score, system, systemParamMeterPlayback,
                                                               system.GetParam(systemParamMeterPlayback)));
    transaction.ExecuteOrApply(std::make_unique<COpSystemSetMultiRest>(score, system, system.GetMultiRestCount()));
}

} // namespace

bool CBarlineChunk::SetParam(CEditTransaction& transaction, int index, std::int32_t value)
{
    // Without an open step the value is written straight away and the call succeeds; with one, the
    // result is that of the recorded operation.
    if (!transaction.IsStepOpen()) {
        SetParamRaw(index, value);
        return true;
    }
    return transaction.Execute(std::make_unique<COpBarlineParam>(*this, index, value));
}

// ---- Systems ----------------------------------------------------------------------------

CSystem* CSystemManager::CreateSystem(CEditTransaction& transaction, std::size_t index, bool barlineBefore)
{
    CScore* score = m_pPart ? m_pPart->GetScore() : nullptr;
    if (!score)
        return nullptr;
    // The ids are drawn in a fixed order: system, barline, then one per staff for the measures
    // below.
    const ScoreId systemId = transaction.NextId();
    const ScoreId barlineId = transaction.NextId();
    if (!transaction.ExecuteOrApply(
            std::make_unique<COpSystemIns>(*score, *m_pPart, systemId, barlineId, index, barlineBefore)))
        return nullptr;
    CSystem* system = FindSystemById(systemId);
    // Every staff gets a measure in the new system, so the grid of staves and systems stays full.
    for (auto& staff : m_staves)
        transaction.ExecuteOrApply(std::make_unique<COpMeasureCreate>(*score, *staff, *system, transaction.NextId(), true));
    return system;
}

// Empties the system but leaves it and its measures standing. CSystemManager::Clear runs this over
// all systems before it deletes any staff or system.
void CSystem::ClearForDeletion(CEditTransaction& transaction)
{
    CPart* part = GetPart();
    CScore* score = part ? part->GetScore() : nullptr;
    if (!score)
        return;
    transaction.ExecuteOrApply(std::make_unique<COpSystemResize>(*score, *this, m_nWidth));
    for (CBarlineChunk* barline : {m_pStartBarline, m_pEndBarline})
        if (barline)
            barline->SetParam(transaction, barlineParamKind, barline->GetKind());
    // Only a time signature that starts in this system is deleted here.
    if (TimeSignatureStartsHere())
        m_pTimeSignature->Delete(transaction, nullptr);
    for (auto& measure : m_measures)
        if (measure)
            measure->DeleteContents(transaction, false);
}

// Hands what starts here to the next system, records the rest and then deletes the system. With
// dropStartBarline the end barline survives, otherwise the start barline does.
bool CSystem::DeleteWithContents(CEditTransaction& transaction, bool dropStartBarline)
{
    CPart* part = GetPart();
    CScore* score = part ? part->GetScore() : nullptr;
    if (!score)
        return false;
    // The time signature, key signatures and clefs starting here go on in
    // the next column. A clef change inside a measure is handed on first:
    // the clef in force at the column's end is the one the music after it
    // was written in, and a starting clef handed over must not replace it.
    if (CSystem* next = GetNextSystem()) {
        for (auto& measure : m_measures)
            if (measure)
                measure->HandOnClefChange(transaction);
        HandOverTo(transaction, *next);
    }
    // Set to 0 through the transaction while the system still exists, so that undo can give the
    // old values back to the re-created one.
    for (int index = systemParamLineSpacing; index <= systemParamTopOffset; ++index)
        SetFavSysParam(transaction, index, 0);
    StructureRecordSystemValues(transaction, *score, *this);
    for (auto& measure : m_measures)
        if (measure)
            measure->DeleteWithContents(transaction);
    transaction.ExecuteOrApply(std::make_unique<COpSystemResize>(*score, *this, m_nWidth));
    // One of the two barlines goes with the system. The staying one needs only its kind recorded,
    // the going one everything a new barline would lack, its jump signs included.
    CBarlineChunk* staying = dropStartBarline ? m_pEndBarline : m_pStartBarline;
    CBarlineChunk* going = dropStartBarline ? m_pStartBarline : m_pEndBarline;
    if (staying)
        staying->SetParam(transaction, barlineParamKind, staying->GetKind());
    if (going)
        StructureRecordGoingBarline(transaction, *score, *going);
    // Asked after the hand-over above, so it concerns only a time signature that is still this
    // system's own.
    if (TimeSignatureStartsHere())
        m_pTimeSignature->Delete(transaction, nullptr);
    // This must come last: the steps before it read the system, its measures and its barlines.
    return transaction.ExecuteOrApply(std::make_unique<COpSystemDel>(*score, *this, dropStartBarline));
}

// ---- Measures ---------------------------------------------------------------------------

CMeasure* CSystemManager::CreateMeasure(std::size_t systemIndex, std::size_t staffIndex,
                                        CEditTransaction& transaction, ScoreId& idCounter)
{
    CScore* score = m_pPart ? m_pPart->GetScore() : nullptr;
    CSystem* system = GetSystem(systemIndex);
    CStaff* staff = staffIndex < m_staves.size() ? m_staves[staffIndex].get() : nullptr;
    if (!score || !system || !staff)
        return nullptr;
    // The id comes from the caller's counter, not from the transaction, and the counter is
    // advanced first: at 40 the measure gets 41 and the counter stays there.
    const ScoreId id = ++idCounter;
    transaction.ExecuteOrApply(std::make_unique<COpMeasureCreate>(*score, *staff, *system, id, true));
    // The operation makes the measure, so it is looked up by id afterwards. If none was made, the
    // search finds nothing and the result is null.
    for (auto& each : m_systems)
        if (CMeasure* measure = each->FindMeasureById(id))
            return measure;
    return nullptr;
}

void CSystemManager::FillStaffMeasures(std::size_t staffIndex, CEditTransaction& transaction, ScoreId& idCounter)
{
    CScore* score = m_pPart ? m_pPart->GetScore() : nullptr;
    CStaff* staff = staffIndex < m_staves.size() ? m_staves[staffIndex].get() : nullptr;
    if (!score || !staff)
        return;
    // Only empty cells are filled, and the counter moves only for those: with 2 of 5 systems
    // lacking a measure and the counter at 40, the ids are 41 and 42.
    for (auto& system : m_systems)
        if (!system->GetMeasure(staffIndex))
            transaction.ExecuteOrApply(
                std::make_unique<COpMeasureCreate>(*score, *staff, *system, ++idCounter, true));
}

// Fills the staff's empty cells and copies each new measure's settings from the model's measure in
// the same column. Without a model, or where it has no measure there, the new measure keeps its
// initial settings.
CStaff* CSystemManager::CreateStaffMeasures(CEditTransaction& transaction, ScoreId staffId, const CStaff* model)
{
    CScore* score = m_pPart ? m_pPart->GetScore() : nullptr;
    CStaff* staff = FindStaffById(staffId);
    if (!score || !staff)
        return nullptr;
    // The index k stands for the system and for the staff's measure alike, so the two orders must
    // agree.
    for (std::size_t k = 0; k < m_systems.size(); ++k) {
        CSystem& system = *m_systems[k];
        if (staff->GetMeasure(k))
            continue;   // a cell holds one measure
        const ScoreId id = transaction.NextId();
        transaction.ExecuteOrApply(std::make_unique<COpMeasureCreate>(*score, *staff, system, id, true));
        CMeasure* measure = system.FindMeasureById(id);
        CMeasure* pattern = model ? model->GetMeasure(k) : nullptr;
        if (measure && pattern)
            pattern->CopySettingsTo(*measure, transaction, true, false);
    }
    return staff;
}

// ---- Staves -----------------------------------------------------------------------------

CStaff* CSystemManager::CreateStaff(CEditTransaction& transaction, std::int32_t ossiaKind, std::size_t index)
{
    CScore* score = m_pPart ? m_pPart->GetScore() : nullptr;
    if (!score)
        return nullptr;
    const ScoreId staffId = transaction.NextId();
    // An index past the end appends: with 3 staves, index 7 becomes 3. The clamped value is also
    // the cell checked in each system below.
    const std::size_t at = index < m_staves.size() ? index : m_staves.size();
    if (!transaction.ExecuteOrApply(std::make_unique<COpStaffIns>(*score, *m_pPart, at, staffId, ossiaKind)))
        return nullptr;
    CStaff* staff = FindStaffById(staffId);
    // A cell that is already filled after the insertion is left as it is, so no system gets two
    // measures for the staff.
    for (auto& system : m_systems)
        if (!system->GetMeasure(at))
            transaction.ExecuteOrApply(
                std::make_unique<COpMeasureCreate>(*score, *staff, *system, transaction.NextId(), true));
    return staff;
}

bool CStaff::Delete(CEditTransaction& transaction)
{
    CPart* part = GetPart();
    CScore* score = part ? part->GetScore() : nullptr;
    if (!score)
        return false;
    StaffEditStep step(transaction, kIdsDeleteStaff);
    // An ossia belongs to its staff: it goes first, so that undo gives the
    // staff back with its ossias around it.
    if (IsRegular()) {
        // The neighbour is read again after every deletion, since the next ossia has moved up
        // beside the staff. A failed deletion ends the method, or the same ossia would come up for
        // ever.
        for (CStaff* above = GetPreviousStaff(); above && above->GetOssiaKind() == ossiaAbove;
             above = GetPreviousStaff())
            if (!above->Delete(transaction))
                return false;
        for (CStaff* below = GetNextStaff(); below && below->GetOssiaKind() == ossiaBelow; below = GetNextStaff())
            if (!below->Delete(transaction))
                return false;
    }
    // The spans first, each recorded, so that undo makes them again too.
    DeleteSpanners(transaction);
    // Back to front, so that undo, which runs the other way, makes the measures again from the
    // first to the last.
    for (auto measure = m_measures.rbegin(); measure != m_measures.rend(); ++measure)
        if (*measure)
            (*measure)->DeleteWithContents(transaction);
    // The settings are read from the staff and so have to be recorded before the operation that
    // deletes it.
    StructureRecordStaffSettings(transaction, *score, *this);
    // The programs too, so that undo does not depend on the instruments the
    // deletion keeps.
    for (int voice = 0; voice < kVoiceCount; ++voice)
        transaction.ExecuteOrApply(
            std::make_unique<COpStaffVoiceInstr>(*score, *this, voice, m_instruments[voice].m_nProgram));
    if (!transaction.ExecuteOrApply(std::make_unique<COpStaffDel>(*score, *this)))
        return false;
    // The bracketing is put in order once the staff is out of the part. From here on only the part
    // pointer taken at the start is used, not the staff.
    part->NormalizeBracketing(transaction);
    return true;
}

// Brings the part down to one staff and one system, which DeletePart requires. The spans go first,
// because they may reach across several measures and would otherwise lose their ends one by one.
void CSystemManager::Clear(CEditTransaction& transaction)
{
    for (auto& staff : m_staves)
        staff->DeleteSpanners(transaction);
    for (auto& system : m_systems)
        system->ClearForDeletion(transaction);
    // The count is read anew each time, as deleting a staff may take its ossias along. A failed
    // deletion stops the loop, so more than one staff can remain; the systems below follow the
    // same rule.
    while (m_staves.size() >= 2)
        if (!m_staves.back()->Delete(transaction))
            break;
    while (m_systems.size() >= 2)
        if (!m_systems.back()->DeleteWithContents(transaction))
            break;
    // The measures that remain must not stay selected.
    if (CSystem* first = GetFirstSystem())
        for (std::size_t s = 0; s < first->GetSlotCount(); ++s)
            if (CMeasure* measure = first->GetMeasure(s))
                measure->DeselectMeasure();
}

// ---- Parts ------------------------------------------------------------------------------

CPart* CScore::InsertPart(CEditTransaction& transaction, std::size_t position)
{
    // The list starts out zeroed and only its first six places are filled, one for each object of
    // the new part.
    ScorePathIds ids{};
    // Drawn as a new part draws them: part, staff, system, measure, start
    // and end barline.
    for (std::size_t level = 0; level < 6; ++level)
        ids[level] = transaction.NextId();
    // A position past the end appends the part, as CreateStaff does for a staff.
    const std::size_t at = position < m_parts.size() ? position : m_parts.size();
    if (!transaction.ExecuteOrApply(std::make_unique<COpPartIns>(*this, at, ids, true)))
        return nullptr;
    // The first id is the part's own, so it finds what the operation has just made.
    return FindPart(ids[0]);
}

bool CScore::DeletePart(CEditTransaction& transaction, std::size_t index)
{
    CPart* part = GetPart(index);
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    // A part without systems or staves cannot be described by the ids that the deletion needs, so
    // it is refused before anything changes.
    if (!manager || manager->GetSystemCount() == 0 || manager->GetStaffCount() == 0)
        return false;
    manager->Clear(transaction);
    // Clear stops early when a deletion fails. The final operation names just one staff, one
    // system and one measure, so any further ones rule it out.
    if (manager->GetStaffCount() != 1 || manager->GetSystemCount() != 1)
        return false;
    // What a re-created part does not have by itself is recorded first.
    CSystem& system = *manager->GetFirstSystem();
    CStaff& staff = *manager->GetStaff(0);
    CMeasure* measure = system.GetMeasure(0);
    CBarlineChunk* start = system.GetStartBarline();
    CBarlineChunk* end = system.GetEndBarline();
    if (!measure || !start || !end)
        return false;
    // The last measure, system and staff do not pass through their own deletion methods. What
    // those would have recorded is therefore recorded here, one object after the other.
    measure->RecordSettings(transaction);
    for (int q = systemParamLineSpacing; q <= systemParamTopOffset; ++q)
        transaction.ExecuteOrApply(std::make_unique<COpSystemFavSysParam>(*this, system, q, system.GetParam(q)));
    StructureRecordSystemValues(transaction, *this, system);
    // Both barlines go with the part, so each gets the full record, unlike in a system's deletion,
    // where one stays.
    StructureRecordGoingBarline(transaction, *this, *start);
    StructureRecordGoingBarline(transaction, *this, *end);
    StructureRecordStaffSettings(transaction, *this, staff);
    transaction.ExecuteOrApply(std::make_unique<COpPartName>(*this, *part, part->GetName()));
    for (int q = partParamTitleShown; q <= partParamComposerOffset; ++q)
        transaction.ExecuteOrApply(std::make_unique<COpPartParam>(*this, *part, q, part->GetParam(q)));
    transaction.ExecuteOrApply(std::make_unique<COpPartPageTemplates>(*this, *part, part->PageFormats()));
    // The order is the one InsertPart draws its ids in: part, staff, system, measure, start and
    // end barline. Undo depends on it to give each object its own id back.
    const ScorePathIds ids{part->GetObjectId(),  staff.GetObjectId(), system.GetObjectId(), measure->GetObjectId(),
                           start->GetObjectId(), end->GetObjectId(),  kNoScoreId};
    return transaction.ExecuteOrApply(std::make_unique<COpPartDel>(*this, index, ids));
}

} // namespace jx
