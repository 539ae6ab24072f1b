#include "Items/CClefChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"

namespace jx {

void CVerticalEventChunk::UpdateAccidentals(AccidentalTable& running)
{
    m_accidentalsBefore = running;
    CMeasure* measure = GetMeasure();
    const CClefChunk* clef = measure ? measure->ClefAt(GetPosition()) : nullptr;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (const auto* chord = dynamic_cast<const CStemChunk*>(GetVoice(slot)))
            chord->ApplyAccidentals(running, kNoteAnchorOwn, clef);
    m_accidentalsAfter = running;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (auto* chord = dynamic_cast<CStemChunk*>(GetVoice(slot)))
            chord->UpdateSpelling(running, kNoteAnchorOwn, clef);
}

} // namespace jx
