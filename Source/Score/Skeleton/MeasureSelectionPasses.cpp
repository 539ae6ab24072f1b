// Clearing the selection and highlight of a whole measure, and asking it
// for a selected item of a kind.
#include "Skeleton/CMeasure.h"

#include "Items/CKeySignatureChunk.h"
#include "Items/CVerticalEventChunk.h"

namespace jx {

void CMeasure::DeselectAll()
{
    for (std::size_t i = 0; i < GetChunkCount(); ++i)
        GetChunk(i)->Deselect();
    if (m_pKeySignature)
        m_pKeySignature->Deselect();
    DeselectMeasure();
}

void CMeasure::UnhighlightAll()
{
    // A vertical event clears its chords, rests and arpeggio too.
    for (std::size_t i = 0; i < GetChunkCount(); ++i)
        GetChunk(i)->UnhighlightAll();
    if (m_pKeySignature)
        m_pKeySignature->Unhighlight();
    UnhighlightMeasure();
}

bool CMeasure::AnySelected(std::uint32_t tag) const
{
    for (std::size_t i = 0; i < GetChunkCount(); ++i) {
        const CMeasureChunk* chunk = GetChunk(i);
        if (chunk->GetTag() == tag && chunk->IsSelected())
            return true;
        if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(chunk); event && event->IsSelectedPart(tag))
            return true;
    }
    return m_pKeySignature && m_pKeySignature->IsSelected();
}

} // namespace jx
