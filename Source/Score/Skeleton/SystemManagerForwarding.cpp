// Part-wide commands that each staff, system or measure carries out alike.
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

void CSystemManager::CreateTupletsByPattern(CEditTransaction& transaction, const CString& pattern, int mode,
                                            int voice, std::int32_t actual, std::int32_t normal,
                                            const CString& text)
{
    for (const auto& staff : m_staves)
        staff->CreateTupletsByPattern(transaction, pattern, mode, voice, actual, normal, text);
}

void CSystemManager::RehomeSpanners(CEditTransaction& transaction)
{
    for (const auto& staff : m_staves)
        staff->RehomeSpanners(transaction);
}

void CSystemManager::UpdateSpans()
{
    for (const auto& staff : m_staves)
        staff->UpdateSpans();
}

// Staves are asked in order and the first non-null answer ends the search, so later staves are not
// consulted. The result is null when no staff has the id, which includes a part without staves.
CLongChunkData* CSystemManager::FindLongChunkData(ScoreId id) const
{
    for (const auto& staff : m_staves)
        if (CLongChunkData* data = staff->FindLongChunkData(id))
            return data;
    return nullptr;
}

void CSystemManager::SetDynamicSymbolVolume(CEditTransaction& transaction, int volume, int kind)
{
    for (const auto& staff : m_staves)
        staff->SetDynamicSymbolVolume(transaction, volume, kind);
}

void CSystemManager::SetTempoMarkValue(CEditTransaction& transaction, int tempo, int kind)
{
    for (const auto& staff : m_staves)
        staff->SetTempoMarkValue(transaction, tempo, kind);
}

void CSystemManager::UpdateMidiMeterFlags()
{
    for (const auto& system : m_systems)
        system->UpdateMidiMeterFlag();
}

void CSystemManager::RecalcTimes()
{
    for (const auto& system : m_systems)
        system->RecalcTimes();
}

void CSystemManager::RetimeSystems(CEditTransaction& transaction)
{
    for (const auto& system : m_systems)
        system->RetimeAndLayout(&transaction);
}

void CSystemManager::RefreshPedals()
{
    // Measures are reached through their staff by index, and a slot may hold null, so each pointer
    // is tested before use.
    for (const auto& staff : m_staves)
        for (std::size_t k = 0; k < staff->GetMeasureCount(); ++k)
            if (CMeasure* measure = staff->GetMeasure(k))
                measure->RefreshPedals();
}

bool CSystemManager::SmoothTempoMarks(CEditTransaction& transaction, double factor)
{
    bool any = false;
    // The staff call must stay left of the ||. With any first, a staff that returns true would
    // short-circuit the rest: for results true, false, true, only the first staff would be
    // smoothed.
    for (const auto& staff : m_staves)
        any = staff->SmoothTempoMarks(transaction, factor) || any;
    return any;
}

bool CSystemManager::SmoothVelocities(CEditTransaction& transaction, double factor)
{
    bool any = false;
    // The call comes before any here too, so a true from one staff does not keep the later ones
    // from being processed.
    for (const auto& staff : m_staves)
        any = staff->SmoothVelocities(transaction, factor) || any;
    return any;
}

bool CSystemManager::ResetVelocities(CEditTransaction& transaction)
{
    bool any = false;
    // Every staff is reset even after one has returned true; any only collects the results.
    for (const auto& staff : m_staves)
        any = staff->ResetVelocities(transaction) || any;
    return any;
}

bool CSystemManager::DeleteRubatos(CEditTransaction& transaction)
{
    bool any = false;
    // Same order of operands: deletion has to reach all staves, not stop at the first that returns
    // true.
    for (const auto& staff : m_staves)
        any = staff->DeleteRubatos(transaction) || any;
    return any;
}

void CSystemManager::NormalizeFirstSystem(CEditTransaction& transaction)
{
    // front() on an empty vector is undefined, so this test has to come first.
    if (m_staves.empty() || m_systems.empty())
        return;
    CMeasure* measure = m_systems.front()->GetMeasure(0);
    // Hidden measures at the top are passed over. If none is shown, measure ends up null and the
    // loop below does nothing.
    while (measure && !measure->IsShown())
        measure = measure->GetNextInSystem(false);
    for (; measure; measure = measure->GetNextInSystem(true))
        measure->NormalizeVoices(transaction, false, true);
}

} // namespace jx
