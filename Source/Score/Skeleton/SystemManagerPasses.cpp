// Part-wide passes: each staff (or system) of the part in turn, and the
// passes with logic of their own, the tempo handed from system to system
// and the snapshot of the voices in use.
#include "Items/CTempoMarkChunk.h"
#include "Items/CTempoRubatoChunk.h"
#include "Items/CTempoSymbolChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>

namespace jx {

// Walks the systems in order and writes only into each one's successor, so a system without a
// tempo change hands on the tempo it was itself given a step earlier. No transaction is taken. The
// first system's own tempo is not worked out here: it must be right beforehand, since it is what
// gets passed on until a change turns up.
void CSystemManager::PropagateTempo()
{
    for (auto& system : m_systems) {
        // -1 stands for no change found, so a change at time 0 still counts. The comparison runs
        // across all slots: with 120 at time 0 in one staff and 90 at time 960 in another, 90 is
        // handed on whichever staff comes first.
        std::int32_t latest = -1;
        int tempo = 0;
        for (std::size_t slot = 0; slot < system->GetSlotCount(); ++slot) {
            // A slot may have no measure; the inner loop's condition then ends it at once.
            const CMeasure* measure = system->GetMeasure(slot);
            for (std::size_t i = 0; measure && i < measure->GetChunkCount(); ++i) {
                CMeasureChunk* chunk = measure->GetChunk(i);
                const std::uint32_t tag = chunk->GetTag();
                if (tag != CTempoMarkChunk::kTag && tag != CTempoRubatoChunk::kTag && tag != CTempoSymbolChunk::kTag)
                    continue;
                const auto* change = dynamic_cast<const ITempoChange*>(chunk);
                // Among equal positions the first met wins.
                if (change && change->GetTempoTime() > latest) {
                    latest = change->GetTempoTime();
                    tempo = change->GetQuarterTempo();
                }
            }
        }
        // The last system has no successor, so what was found in it goes nowhere.
        if (CSystem* next = system->GetNextSystem())
            next->SetTempo(latest != -1 ? tempo : system->GetTempo());
    }
}

// The table is flat, one row of kVoiceCount entries per staff, and the caller must supply it at
// full size. Rows past the last staff are filled with 0; staves past kVoiceUsageStaves are not
// recorded.
void CSystemManager::GetVoiceUsage(int table[kVoiceUsageStaves * CStaff::kVoiceCount]) const
{
    for (std::size_t s = 0; s < kVoiceUsageStaves; ++s)
        for (int voice = 0; voice < CStaff::kVoiceCount; ++voice)
            table[s * CStaff::kVoiceCount + static_cast<std::size_t>(voice)] =
                s < m_staves.size() && m_staves[s]->UsesVoice(voice) ? 1 : 0;
}

// Takes a table laid out as GetVoiceUsage fills it and empties each voice whose entry is 0, so
// content that arrived in such a voice after the snapshot goes. Rows are matched by staff
// position: adding, removing or reordering staves between the two calls would clear the wrong
// voices. Staves beyond the table are left alone.
void CSystemManager::ClearUnusedVoices(CEditTransaction& transaction,
                                       const int table[kVoiceUsageStaves * CStaff::kVoiceCount])
{
    for (std::size_t s = 0; s < m_staves.size() && s < kVoiceUsageStaves; ++s)
        for (int voice = 0; voice < CStaff::kVoiceCount; ++voice)
            if (table[s * CStaff::kVoiceCount + static_cast<std::size_t>(voice)] == 0)
                m_staves[s]->DeleteVoiceRange(transaction, nullptr, nullptr, voice);
}

void CSystemManager::RetimeAll(CEditTransaction& transaction)
{
    for (auto& system : m_systems)
        system->RetimeAndLayout(&transaction);
}

void CSystemManager::ResetClefs(CEditTransaction& transaction, bool subOption)
{
    for (auto& staff : m_staves)
        staff->ResetClefs(transaction, subOption);
}

void CSystemManager::ResetKeySignatures(CEditTransaction& transaction)
{
    for (auto& staff : m_staves)
        staff->ResetKeySignatures(transaction);
}

void CSystemManager::RemoveRepeatedKeySignatures(CEditTransaction& transaction)
{
    for (auto& staff : m_staves)
        staff->RemoveRepeatedKeySignatures(transaction);
}

void CSystemManager::RemoveRedundantClefs(CEditTransaction& transaction)
{
    for (auto& staff : m_staves)
        staff->RemoveRedundantClefs(transaction);
}

void CSystemManager::SplitVoices(CEditTransaction& transaction)
{
    for (auto& staff : m_staves)
        staff->SplitVoices(transaction);
}

void CSystemManager::PropagateKeySignatures()
{
    for (auto& staff : m_staves) {
        staff->PropagateKeySignatures();
        staff->UpdateClefChain();
    }
}

// The table maps old index to new. With {0, 2, 1} a staff at 1 goes to 2 and one at 2 goes to 1;
// each staff is looked up once, so a swap does not undo itself.
void CSystemManager::RemapVoiceIndices(CEditTransaction& transaction, const std::vector<int>& table)
{
    for (auto& staff : m_staves) {
        const std::int32_t index = staff->GetVoiceTableIndex();
        // The sign is tested before the cast, which would turn a negative index into a huge one.
        // Indices outside the table or mapped to themselves cause no edit.
        if (index >= 0 && static_cast<std::size_t>(index) < table.size() && table[static_cast<std::size_t>(index)] != index)
            staff->SetTemplate(transaction, table[static_cast<std::size_t>(index)]);
    }
}

void CSystemManager::RemoveEmptyOssiaStaves(CEditTransaction& transaction)
{
    // Plain pointers are gathered first so that the deleting loop does not iterate over m_staves
    // while staves are being removed.
    std::vector<CStaff*> staves;
    for (auto& staff : m_staves)
        staves.push_back(staff.get());
    // Regular staves are skipped before TidyOssiaMeasures is called; an ossia staff goes when that
    // call returns false.
    for (CStaff* staff : staves)
        if (!staff->IsRegular() && !staff->TidyOssiaMeasures(transaction))
            staff->Delete(transaction);
}

std::int32_t CSystemManager::MinPitchOfTag(std::uint32_t tag, bool selectedOnly) const
{
    // kNotFound is both the start value and the answer for nothing found, which works with
    // std::min only while it is larger than any real pitch.
    std::int32_t lowest = CStaff::kNotFound;
    for (const auto& staff : m_staves)
        lowest = std::min(lowest, staff->MinPitchOfTag(tag, selectedOnly));
    return lowest;
}

// The minimum over all staves is complete before the first staff is written, so every staff
// receives the same value: staff minima of 5, 3 and 8 give 3 throughout. When nothing matches it
// returns false and edits nothing.
bool CSystemManager::ApplyCommonMinimum(CEditTransaction& transaction, std::uint32_t tag, bool selectedOnly)
{
    const std::int32_t lowest = MinPitchOfTag(tag, selectedOnly);
    if (lowest == CStaff::kNotFound)
        return false;
    for (auto& staff : m_staves)
        staff->SetPitchOfTag(transaction, tag, selectedOnly, lowest);
    return true;
}

// Here the minimum comes from the selected items only, but the setter is told not to restrict
// itself to the selection.
bool CSystemManager::ApplyCommonMinimum(CEditTransaction& transaction, std::uint32_t tag)
{
    const std::int32_t lowest = MinPitchOfTag(tag, true);
    if (lowest == CStaff::kNotFound)
        return false;
    for (auto& staff : m_staves)
        staff->SetPitchOfTag(transaction, tag, false, lowest);
    return true;
}

} // namespace jx
