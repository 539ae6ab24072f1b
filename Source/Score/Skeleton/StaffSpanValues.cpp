#include "Skeleton/CStaff.h"

#include "Items/CAccelerandoChunkData.h"
#include "Items/CCrescendoChunkData.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CSlurChunkData.h"
#include "Items/CTrillChunk.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystemManager.h"

#include "Core/IScoreMidiLink.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {
// The spans of one kind, taken before any step runs: a property step may
// rebuild pieces but never changes the staff's list.
template <class Data>
std::vector<Data*> StaffSpanValuesOfKind(const std::list<CLongChunkData*>& spans)
{
    std::vector<Data*> found;
    for (CLongChunkData* data : spans)
        if (data->GetTag() == Data::kTag)
            if (auto* typed = dynamic_cast<Data*>(data))
                found.push_back(typed);
    return found;
}

bool StaffSpanValuesIsLineKind(std::int32_t kind)
{
    return kind == CDynamicCommonChunkData::subtypeGrowing || kind == CDynamicCommonChunkData::subtypeDiminishing;
}
} // namespace

void CStaff::SetAccelerandoValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                                  std::int32_t kind)
{
    for (CAccelerandoChunkData* data : StaffSpanValuesOfKind<CAccelerandoChunkData>(m_spanData))
        if (data->GetSubtype() == kind)
            data->ChangeTempoRange(transaction, begin, end);
}

void CStaff::SetCrescendoValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                                std::int32_t kind)
{
    if (!StaffSpanValuesIsLineKind(kind))
        return;
    for (CCrescendoChunkData* data : StaffSpanValuesOfKind<CCrescendoChunkData>(m_spanData))
        if (data->GetSubtype() == kind)
            data->ChangePermill(transaction, begin, end);
}

void CStaff::SetHairpinValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                              std::int32_t kind)
{
    if (!StaffSpanValuesIsLineKind(kind))
        return;
    for (CHairpinChunkData* data : StaffSpanValuesOfKind<CHairpinChunkData>(m_spanData))
        if (data->GetSubtype() == kind)
            data->ChangePermill(transaction, begin, end);
}

void CStaff::SetSlurValues(CEditTransaction& transaction, std::int32_t value, bool on)
{
    for (CSlurChunkData* data : StaffSpanValuesOfKind<CSlurChunkData>(m_spanData))
        data->SetExtendDurationEx(transaction, value, on);
}

void CStaff::SetTrillValue(CEditTransaction& transaction, std::int32_t value)
{
    for (CTrillChunkData* data : StaffSpanValuesOfKind<CTrillChunkData>(m_spanData))
        ChangeTrillValue(*data, transaction, value);
}

void CStaff::RebuildSpanners(CEditTransaction& transaction)
{
    const std::vector<CLongChunkData*> spans(m_spanData.begin(), m_spanData.end());
    for (CLongChunkData* data : spans) {
        // An earlier removal may have taken this one with it.
        if (std::find(m_spanData.begin(), m_spanData.end(), data) == m_spanData.end())
            continue;
        data->RebuildChunks();
        if (!data->IsValid())
            data->Remove(transaction);
    }
    FlushMidiTrack();
}

void CStaff::FlushMidiTrack()
{
    const CPart* part = GetPart();
    if (IScoreMidiLink* link = ScoreMidiLink(part ? part->GetScore() : nullptr))
        link->FlushTrackUpdates(*this);
}

void CSystemManager::SetAccelerandoValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                                          std::int32_t kind)
{
    for (std::size_t s = 0; s < GetStaffCount(); ++s)
        GetStaff(static_cast<int>(s))->SetAccelerandoValues(transaction, begin, end, kind);
}

void CSystemManager::SetCrescendoValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                                        std::int32_t kind)
{
    for (std::size_t s = 0; s < GetStaffCount(); ++s)
        GetStaff(static_cast<int>(s))->SetCrescendoValues(transaction, begin, end, kind);
}

void CSystemManager::SetHairpinValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                                      std::int32_t kind)
{
    for (std::size_t s = 0; s < GetStaffCount(); ++s)
        GetStaff(static_cast<int>(s))->SetHairpinValues(transaction, begin, end, kind);
}

void CSystemManager::SetSlurValues(CEditTransaction& transaction, std::int32_t value, bool on)
{
    for (std::size_t s = 0; s < GetStaffCount(); ++s)
        GetStaff(static_cast<int>(s))->SetSlurValues(transaction, value, on);
}

void CSystemManager::SetTrillValue(CEditTransaction& transaction, std::int32_t value)
{
    for (std::size_t s = 0; s < GetStaffCount(); ++s)
        GetStaff(static_cast<int>(s))->SetTrillValue(transaction, value);
}

void CPart::SetCrescendoValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                               std::int32_t kind)
{
    if (CSystemManager* manager = GetSystemManager())
        manager->SetCrescendoValues(transaction, begin, end, kind);
}

} // namespace jx
