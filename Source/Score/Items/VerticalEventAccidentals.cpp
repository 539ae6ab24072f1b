// The accidentals of an event's chords in the running state of their staff,
// for the event itself and for its stand-ins on the staves above and below,
// and the notes an event hands out with their keys.
#include "Items/CClefChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/CVisitingVe.h"

namespace jx {

namespace {
// The chords of the event's notes on the anchor's staff enter the state
// under the clef; then they spell those notes from it.
void EventAccidentalsThrough(const CVerticalEventChunk& event, AccidentalTable& running, std::int32_t anchor,
                             const CClefChunk& clef, AccidentalTable& before, AccidentalTable& after)
{
    before = running;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (const auto* chord = dynamic_cast<const CStemChunk*>(event.GetVoice(slot)))
            chord->ApplyAccidentals(running, anchor, &clef);
    after = running;
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (auto* chord = dynamic_cast<CStemChunk*>(event.GetVoice(slot)))
            chord->UpdateSpelling(running, anchor, &clef);
}
} // namespace

void CVerticalEventChunk::UpdateAccidentals(AccidentalTable& running)
{
    EventAccidentalsThrough(*this, running, kNoteAnchorOwn, *GetClef(), m_accidentalsBefore, m_accidentalsAfter);
}

void CVerticalEventChunk::CollectNotes(NoteKeyList& list) const
{
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (const CDurationChunk* chunk = GetDurationVoice(slot))
            chunk->CollectNotesWithKeys(list);
}

void CVisitingVe::UpdateAccidentals(AccidentalTable& running)
{
    if (!m_pVisited) {
        CVeBaseChunk::UpdateAccidentals(running);
        return;
    }
    EventAccidentalsThrough(*m_pVisited, running, m_nAnchor, *GetClef(), m_accidentalsBefore, m_accidentalsAfter);
}

void CVisitingVe::CollectNotes(NoteKeyList& list) const
{
    if (m_pVisited)
        m_pVisited->CollectNotes(list);
}

} // namespace jx
