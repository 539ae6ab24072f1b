// Part operations that the system manager carries out on every staff or
// system, and the passes over the part's measures that need nothing more.
#include "Items/CMeasureChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

namespace jx {

void CPart::SetAccelerandoValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end,
                                 std::int32_t kind)
{
    if (m_pManager)
        m_pManager->SetAccelerandoValues(transaction, begin, end, kind);
}

void CPart::SetHairpinValues(CEditTransaction& transaction, std::int32_t begin, std::int32_t end, std::int32_t kind)
{
    if (m_pManager)
        m_pManager->SetHairpinValues(transaction, begin, end, kind);
}

void CPart::SetSlurValues(CEditTransaction& transaction, std::int32_t value, bool on)
{
    if (m_pManager)
        m_pManager->SetSlurValues(transaction, value, on);
}

void CPart::SetTrillValue(CEditTransaction& transaction, std::int32_t value)
{
    if (m_pManager)
        m_pManager->SetTrillValue(transaction, value);
}

void CPart::SetDynamicMarkVolume(CEditTransaction& transaction, int volume, int kind)
{
    if (m_pManager)
        m_pManager->SetDynamicSymbolVolume(transaction, volume, kind);
}

void CPart::SetTempoMarkValue(CEditTransaction& transaction, int value, int kind)
{
    if (m_pManager)
        m_pManager->SetTempoMarkValue(transaction, value, kind);
}

bool CPart::SmoothTempoMarks(CEditTransaction& transaction, double factor)
{
    return m_pManager && m_pManager->SmoothTempoMarks(transaction, factor);
}

bool CPart::SmoothVelocities(CEditTransaction& transaction, double factor)
{
    return m_pManager && m_pManager->SmoothVelocities(transaction, factor);
}

bool CPart::DeleteRubatos(CEditTransaction& transaction)
{
    return m_pManager && m_pManager->DeleteRubatos(transaction);
}

bool CPart::ResetVelocities(CEditTransaction& transaction)
{
    return m_pManager && m_pManager->ResetVelocities(transaction);
}

void CPart::CreateTupletsByPattern(CEditTransaction& transaction, const CString& pattern, int mode, int voice,
                                   std::int32_t actual, std::int32_t normal, const CString& text)
{
    if (m_pManager)
        m_pManager->CreateTupletsByPattern(transaction, pattern, mode, voice, actual, normal, text);
}

void CPart::SplitVoices(CEditTransaction& transaction)
{
    if (!m_pManager)
        return;
    m_pManager->SplitVoices(transaction);
    DeselectAll();
}

void CPart::DeleteMarked(CEditTransaction& transaction)
{
    if (!m_pManager)
        return;
    m_pManager->DeleteSelection(transaction);
    DeselectAll();
}

void CPart::RemoveRedundantClefs(CEditTransaction& transaction)
{
    if (m_pManager)
        m_pManager->RemoveRedundantClefs(transaction);
}

void CPart::DeleteVoiceContent(CEditTransaction& transaction, const int flags[400])
{
    if (m_pManager)
        m_pManager->ClearUnusedVoices(transaction, flags);
}

void CPart::CollectMeasures(std::vector<CMeasure*>& list, int first, int last, int staffIndex) const
{
    if (!m_pManager)
        return;
    const int count = static_cast<int>(m_pManager->GetSystemCount());
    const int from = first < 0 ? 0 : first;
    const int to = last < 0 ? count - 1 : std::min(last, count - 1);
    for (int k = from; k <= to; ++k) {
        const CSystem& system = *m_pManager->GetSystem(static_cast<std::size_t>(k));
        for (std::size_t s = 0; s < system.GetSlotCount(); ++s)
            if (CMeasure* measure = system.GetMeasure(s); measure && (staffIndex < 0 || s == std::size_t(staffIndex)))
                list.push_back(measure);
    }
}

void CPart::UnhighlightAll()
{
    if (m_pManager)
        m_pManager->UnhighlightAll();
}

void CPart::DeselectAll()
{
    if (m_pManager)
        m_pManager->DeselectAll();
}

void CPart::DrawPrepare(IScoreDrawContext& context)
{
    ForEachMeasure([&](CMeasure& measure) { measure.MeasureTexts(context); });
}

namespace {

bool PartForwardingHasSelectedChord(const CStaff& staff)
{
    for (std::size_t k = 0; k < staff.GetMeasureCount(); ++k) {
        const CMeasure* measure = staff.GetMeasure(k);
        for (std::size_t c = 0; measure && c < measure->GetChunkCount(); ++c) {
            const CMeasureChunk& chunk = *measure->GetChunk(c);
            if (chunk.IsSelectedPart(CStemChunk::kTag) || chunk.IsSelectedPart(CTabulatureStemChunk::kTag))
                return true;
        }
    }
    return false;
}

// Every selected chord or rest of the part's events.
void PartForwardingSelectedDurations(const CPart& part, const std::function<void(CDurationChunk&)>& functor)
{
    part.ForEachMeasure([&](CMeasure& measure) {
        for (std::size_t c = 0; c < measure.GetChunkCount(); ++c) {
            auto* event = dynamic_cast<CVerticalEventChunk*>(measure.GetChunk(c));
            if (!event || !event->IsSelectedOrChild())
                continue;
            for (int slot = 0; slot < kEventVoiceSlots; ++slot)
                if (CDurationChunk* chunk = event->GetDurationVoice(slot); chunk && chunk->IsSelected())
                    functor(*chunk);
        }
    });
}

} // namespace

void CPart::ClearPermanentVoices(CEditTransaction& transaction)
{
    PartForwardingSelectedDurations(*this, [&](CDurationChunk& chunk) { chunk.ClearPermanentVoice(transaction); });
    DeselectAll();
}

void CPart::BeamSelection(CEditTransaction& transaction)
{
    if (!m_pManager)
        return;
    for (std::size_t s = 0; s < m_pManager->GetStaffCount(); ++s) {
        CStaff& staff = *m_pManager->GetStaff(static_cast<int>(s));
        if (!PartForwardingHasSelectedChord(staff))
            continue;
        if (!staff.UnbeamSelected(transaction))
            for (bool grace : {false, true})
                for (int slot = 0; slot < 4; ++slot)
                    staff.BeamSelectedInVoice(transaction, slot, grace);
        staff.DissolveSingleBeams(transaction);
        staff.RebuildSpanners(transaction);
    }
    DeselectAll();
}

void CPart::AlignSelectedChords(CEditTransaction& transaction)
{
    if (!m_pManager || m_pManager->GetStaffCount() == 0)
        return;
    int selected = 0;
    ForEachMeasure([&](CMeasure& measure) {
        for (std::size_t c = 0; c < measure.GetChunkCount(); ++c)
            if (measure.GetChunk(c)->GetTag() == CVerticalEventChunk::kTag && measure.GetChunk(c)->IsSelectedOrChild())
                ++selected;
    });
    if (selected == 0)
        return;
    for (std::size_t s = 0; s < m_pManager->GetStaffCount(); ++s) {
        const CStaff& staff = *m_pManager->GetStaff(static_cast<int>(s));
        for (std::size_t k = 0; k < staff.GetMeasureCount(); ++k)
            if (CMeasure* measure = staff.GetMeasure(k)) {
                if (selected == 1)
                    measure->SplitSelectedEvents(transaction);
                else
                    measure->JoinSelectedEvents(transaction);
            }
    }
    DeselectAll();
}

CStaff* CPart::InsertStaffRaw(ScoreId id, std::size_t index, std::int32_t ossiaKind)
{
    return m_pManager ? m_pManager->InsertStaff(id, ossiaKind, index) : nullptr;
}

} // namespace jx
