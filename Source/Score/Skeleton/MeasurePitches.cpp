// How a measure's notes learn what they sound: the clef each event is read
// under, the accidental state that runs through the events, and the notes
// that ties join across systems.
#include "Core/CScoreDocumentCore.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/CVisitingVe.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

#include <vector>

namespace jx {

namespace {
IScoreMidiLink* MeasurePitchesMidiLink(const CMeasure& measure)
{
    return ScoreMidiLink(measure.GetScore());
}

// Whether a tie reaches a note of the measure from a measure of an earlier
// system (backward), or leaves one for a later system (forward).
bool MeasureTieCrossesSystem(const CMeasure& measure, bool forward)
{
    const int here = measure.GetSystemIndex();
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i) {
        const auto* event = dynamic_cast<const CVerticalEventChunk*>(measure.GetChunk(i));
        for (int slot = 0; event && slot < kEventVoiceSlots; ++slot) {
            const auto* chord = dynamic_cast<const CStemChunk*>(event->GetVoice(slot));
            if (!chord)
                continue;
            for (const auto& note : chord->GetNotes()) {
                const CNoteChunk* other = forward ? note->GetNextTiedNote() : note->GetPrevTiedNote();
                const CStemChunk* otherChord = other ? other->GetChord() : nullptr;
                const CMeasure* otherMeasure = otherChord ? otherChord->GetMeasure() : nullptr;
                if (otherMeasure && (forward ? otherMeasure->GetSystemIndex() > here
                                             : otherMeasure->GetSystemIndex() < here))
                    return true;
            }
        }
    }
    return false;
}
} // namespace

void CMeasure::UpdatePitches()
{
    // Every event is read under the clef change standing before it; null
    // while the start clef is in force.
    CClefChunk* current = m_pStartClef;
    std::vector<CMeasure*> visitedMeasures;
    for (const auto& chunk : m_chunks) {
        if (chunk->GetTag() == CClefChunk::kTag) {
            current = static_cast<CClefChunk*>(chunk.get());
        } else if (auto* event = dynamic_cast<CVeBaseChunk*>(chunk.get())) {
            event->SetClef(current == m_pStartClef ? nullptr : current);
            const auto* visiting = dynamic_cast<const CVisitingVe*>(event);
            const CVerticalEventChunk* visited = visiting ? visiting->GetVisitedEvent() : nullptr;
            if (CMeasure* other = visited ? visited->GetMeasure() : nullptr)
                visitedMeasures.push_back(other);
        }
    }
    std::int32_t keyTable[11][7] = {};
    if (m_pKeySignature)
        m_pKeySignature->GetAlterations(keyTable);
    AccidentalTable state{};
    for (std::size_t octave = 0; octave < state.size(); ++octave)
        for (std::size_t letter = 0; letter < state[octave].size(); ++letter)
            state[octave][letter] = static_cast<std::int8_t>(keyTable[octave][letter]);
    for (std::size_t i = 0; i < GetChunkCount(); ++i)
        if (auto* event = dynamic_cast<CVeBaseChunk*>(GetChunk(i)))
            event->UpdateAccidentals(state);
    if (IScoreMidiLink* link = MeasurePitchesMidiLink(*this)) {
        link->RespellMeasure(*this);
        // Notes of another staff drawn here were spelled anew too.
        for (CMeasure* other : visitedMeasures)
            link->RespellMeasure(*other);
    }
}

void CMeasure::GetTieSpan(CMeasure*& first, CMeasure*& last)
{
    // A staff has at most one measure per system: the walks end after that many.
    const std::size_t limit = m_pStaff ? m_pStaff->GetMeasureCount() : 0;
    first = this;
    for (std::size_t n = 0; n < limit && MeasureTieCrossesSystem(*first, false); ++n) {
        CMeasure* previous = first->GetPrevSystemMeasure();
        if (!previous)
            break;
        first = previous;
    }
    last = this;
    for (std::size_t n = 0; n < limit && MeasureTieCrossesSystem(*last, true); ++n) {
        CMeasure* next = last->GetNextSystemMeasure();
        if (!next)
            break;
        last = next;
    }
}

void CMeasure::CollectNotes(NoteKeyList& list) const
{
    for (const auto& chunk : m_chunks)
        if (const auto* event = dynamic_cast<const CVeBaseChunk*>(chunk.get()))
            event->CollectNotes(list);
}

} // namespace jx
