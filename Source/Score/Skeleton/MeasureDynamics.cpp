// The dynamic marks in force in a measure and the staff-wide changes of
// dynamic marks and tempo words that pass through it.
#include "Core/CScoreDocumentCore.h"
#include "Core/IScoreMidiLink.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CTempoSymbolChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

namespace jx {

namespace {

// Moves one of the measure's dynamics links, keeping the marks' measure
// lists in step.
void MeasureDynamicsRelink(CMeasure& measure, CDynaSymbolChunk*& link, CDynaSymbolChunk* mark, int list)
{
    if (link == mark)
        return;
    if (link)
        link->RemoveMeasure(measure, list);
    link = mark;
    if (mark)
        mark->AddMeasure(measure, list);
}

} // namespace

void CMeasure::SetStartDynamicsLink(CDynaSymbolChunk* mark)
{
    MeasureDynamicsRelink(*this, m_pStartDynamics, mark, CDynaSymbolChunk::kEnteringMeasures);
}

void CMeasure::SetEndDynamicsLink(CDynaSymbolChunk* mark)
{
    MeasureDynamicsRelink(*this, m_pEndDynamics, mark, CDynaSymbolChunk::kLeavingMeasures);
}

CDynaSymbolChunk* CMeasure::SetStartDynamicsAndRecompute(CDynaSymbolChunk* mark)
{
    SetStartDynamicsLink(mark);
    auto* last = static_cast<CDynaSymbolChunk*>(FindLastChunk(CDynaSymbolChunk::kTag));
    SetEndDynamicsLink(last ? last : mark);
    ApplyDynamics();
    return m_pEndDynamics;
}

void CMeasure::ApplyDynamics()
{
    CDynaSymbolChunk* current = m_pStartDynamics;
    for (const auto& chunk : m_chunks) {
        if (chunk->GetTag() == CDynaSymbolChunk::kTag)
            current = static_cast<CDynaSymbolChunk*>(chunk.get());
        else if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk.get()))
            event->SetDynamics(current);
    }
    const CScore* score = GetScore();
    if (CScoreDocumentCore* document = score ? score->GetDocument() : nullptr)
        document->GetMidiLink().InvalidateMeasure(*this);
}

void CMeasure::OnDynamicsChanged()
{
    // While a file is being linked the measures get their systems last; the
    // linker chains every staff once at the end.
    if (m_pStaff && m_pSystem)
        m_pStaff->UpdateDynamicsChain();
}

void CMeasure::SetDynamicSymbolVolume(CEditTransaction& transaction, int volume, int kind)
{
    for (std::size_t i = 0; i < m_chunks.size(); ++i)
        if (auto* mark = dynamic_cast<CDynaSymbolChunk*>(m_chunks[i].get());
            mark && mark->GetKind() == kind && mark->GetVolume() != volume)
            mark->ChangeVolume(transaction, volume);
}

void CMeasure::SetTempoMarkValue(CEditTransaction& transaction, int tempo, int kind)
{
    for (std::size_t i = 0; i < m_chunks.size(); ++i)
        if (auto* word = dynamic_cast<CTempoSymbolChunk*>(m_chunks[i].get());
            word && word->GetKind() == kind && word->GetTempo() != tempo)
            word->ChangeTempo(transaction, tempo);
}

} // namespace jx
