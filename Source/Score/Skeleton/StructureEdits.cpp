// The recorded forms of creating and deleting systems, staves and parts:
// every change is an undo step of the transaction, and deletions record
// what undo needs to give the same objects back under their ids.
#include "Core/CScoreDocumentCore.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpBarlineParam.h"
#include "Operations/COpScoreStructure.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

bool CBarlineChunk::SetParam(CEditTransaction& transaction, int index, std::int32_t value)
{
    return transaction.Execute(std::make_unique<COpBarlineParam>(*this, index, value));
}

CSystem* CSystemManager::CreateSystem(CEditTransaction& transaction, std::size_t index, bool barlineBefore)
{
    CScore* score = m_pPart ? m_pPart->GetScore() : nullptr;
    if (!score)
        return nullptr;
    const ScoreId systemId = transaction.NextId();
    const ScoreId barlineId = transaction.NextId();
    if (!transaction.Execute(
            std::make_unique<COpSystemIns>(*score, *m_pPart, systemId, barlineId, index, barlineBefore)))
        return nullptr;
    CSystem* system = FindSystemById(systemId);
    for (auto& staff : m_staves)
        transaction.Execute(std::make_unique<COpMeasureCreate>(*score, *staff, *system, transaction.NextId(), true));
    return system;
}

CStaff* CSystemManager::CreateStaff(CEditTransaction& transaction, std::int32_t ossiaKind, std::size_t index)
{
    CScore* score = m_pPart ? m_pPart->GetScore() : nullptr;
    if (!score)
        return nullptr;
    const ScoreId staffId = transaction.NextId();
    const std::size_t at = index < m_staves.size() ? index : m_staves.size();
    if (!transaction.Execute(std::make_unique<COpStaffIns>(*score, *m_pPart, at, staffId, ossiaKind)))
        return nullptr;
    CStaff* staff = FindStaffById(staffId);
    for (auto& system : m_systems)
        if (!system->GetMeasure(at))
            transaction.Execute(
                std::make_unique<COpMeasureCreate>(*score, *staff, *system, transaction.NextId(), true));
    return staff;
}

bool CSystem::DeleteWithContents(CEditTransaction& transaction)
{
    CPart* part = GetPart();
    CScore* score = part ? part->GetScore() : nullptr;
    if (!score)
        return false;
    for (auto& measure : m_measures)
        if (measure)
            transaction.Execute(std::make_unique<COpMeasureDel>(*score, *measure));
    transaction.Execute(std::make_unique<COpSystemResize>(*score, *this, m_nWidth));
    for (CBarlineChunk* barline : {m_pStartBarline, m_pEndBarline})
        if (barline)
            barline->SetParam(transaction, barlineParamKind, barline->GetKind());
    return transaction.Execute(std::make_unique<COpSystemDel>(*score, *this, true));
}

bool CStaff::Delete(CEditTransaction& transaction)
{
    CPart* part = GetPart();
    CScore* score = part ? part->GetScore() : nullptr;
    if (!score)
        return false;
    for (CMeasure* measure : m_measures)
        if (measure)
            transaction.Execute(std::make_unique<COpMeasureDel>(*score, *measure));
    return transaction.Execute(std::make_unique<COpStaffDel>(*score, *this));
}

CPart* CScore::InsertPart(CEditTransaction& transaction, std::size_t position)
{
    ScorePathIds ids{};
    // Drawn as a new part draws them: part, staff, system, measure, start
    // and end barline.
    for (std::size_t level = 0; level < 6; ++level)
        ids[level] = transaction.NextId();
    const std::size_t at = position < m_parts.size() ? position : m_parts.size();
    if (!transaction.Execute(std::make_unique<COpPartIns>(*this, at, ids, true)))
        return nullptr;
    return FindPart(ids[0]);
}

bool CScore::DeletePart(CEditTransaction& transaction, std::size_t index)
{
    CPart* part = GetPart(index);
    CSystemManager* manager = part ? part->GetSystemManager() : nullptr;
    if (!manager || manager->GetSystemCount() == 0 || manager->GetStaffCount() == 0)
        return false;
    while (manager->GetStaffCount() > 1)
        if (!manager->GetStaff(static_cast<int>(manager->GetStaffCount()) - 1)->Delete(transaction))
            return false;
    while (manager->GetSystemCount() > 1)
        if (!manager->GetLastSystem()->DeleteWithContents(transaction))
            return false;
    // What a re-created part does not have by itself is recorded first.
    CSystem& system = *manager->GetFirstSystem();
    CMeasure* measure = system.GetMeasure(0);
    CBarlineChunk* start = system.GetStartBarline();
    CBarlineChunk* end = system.GetEndBarline();
    if (!measure || !start || !end)
        return false;
    transaction.Execute(std::make_unique<COpSystemResize>(*this, system, system.GetWidth()));
    start->SetParam(transaction, barlineParamKind, start->GetKind());
    end->SetParam(transaction, barlineParamKind, end->GetKind());
    const ScorePathIds ids{part->GetObjectId(),  manager->GetStaff(0)->GetObjectId(),
                           system.GetObjectId(), measure->GetObjectId(),
                           start->GetObjectId(), end->GetObjectId(),
                           kNoScoreId};
    return transaction.Execute(std::make_unique<COpPartDel>(*this, index, ids));
}

} // namespace jx
