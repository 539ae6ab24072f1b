// How a measure's notes learn what they sound: the clef each event is read
// under, the accidental state that runs through the events, the notes added
// by time spelled together, and the notes that ties join across systems.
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

#include <unordered_map>
#include <vector>

namespace jx {

namespace {
// Events and the stand-ins of other staves' events are the only items read
// under a clef, and their tags say so: every item of every measure is asked.
CVeBaseChunk* MeasurePitchEvent(CMeasureChunk* chunk)
{
    if (auto* event = AsTagged<CVerticalEventChunk>(chunk))
        return event;
    return AsTagged<CVisitingVe>(chunk);
}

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
        const auto* event = AsTagged<CVerticalEventChunk>(measure.GetChunk(i));
        for (int slot = 0; event && slot < kEventVoiceSlots; ++slot) {
            const auto* chord = AsTagged<CStemChunk>(event->GetVoice(slot));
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

AccidentalTable MeasureStartAccidentals(const CMeasure& measure)
{
    std::int32_t keyTable[11][7] = {};
    if (const CKeySignatureChunk* signature = measure.GetKeySignature())
        signature->GetAlterations(keyTable);
    AccidentalTable state{};
    for (std::size_t octave = 0; octave < state.size(); ++octave)
        for (std::size_t letter = 0; letter < state[octave].size(); ++letter)
            state[octave][letter] = static_cast<std::int8_t>(keyTable[octave][letter]);
    return state;
}
} // namespace

void CMeasure::LinkEventClefs(std::vector<CMeasure*>* visitedMeasures)
{
    // Null while the start clef is in force.
    CClefChunk* current = m_pStartClef;
    for (const auto& chunk : m_chunks) {
        if (chunk->GetTag() == CClefChunk::kTag) {
            current = static_cast<CClefChunk*>(chunk.get());
        } else if (auto* event = MeasurePitchEvent(chunk.get())) {
            event->SetClef(current == m_pStartClef ? nullptr : current);
            const auto* visiting = AsTagged<CVisitingVe>(event);
            const CVerticalEventChunk* visited = visiting ? visiting->GetVisitedEvent() : nullptr;
            if (CMeasure* other = visited ? visited->GetMeasure() : nullptr; other && visitedMeasures)
                visitedMeasures->push_back(other);
        }
    }
}

void CMeasure::UpdatePitches()
{
    // The notes still coming in are spelled, and the state run, at the end.
    if (m_nAddingNotes > 0)
        return;
    if (m_nPitchHolds > 0) {
        m_bPitchesAsked = true;
        return;
    }
    std::vector<CMeasure*> visitedMeasures;
    LinkEventClefs(&visitedMeasures);
    AccidentalTable state = MeasureStartAccidentals(*this);
    for (std::size_t i = 0; i < GetChunkCount(); ++i)
        if (auto* event = MeasurePitchEvent(GetChunk(i)))
            event->UpdateAccidentals(state);
    if (IScoreMidiLink* link = MeasurePitchesMidiLink(*this)) {
        link->RespellMeasure(*this);
        // Notes of another staff drawn here were spelled anew too.
        for (CMeasure* other : visitedMeasures)
            link->RespellMeasure(*other);
    }
}

void CMeasure::ReleasePitches()
{
    if (m_nPitchHolds == 0 || --m_nPitchHolds > 0 || !m_bPitchesAsked)
        return;
    m_bPitchesAsked = false;
    UpdatePitches();
}

void CMeasure::SpellAddedNotes(CEditTransaction& transaction)
{
    std::unordered_map<const CNoteChunk*, std::int32_t> wanted;
    for (const auto& [note, key] : m_addedKeys)
        wanted[note] = key;
    m_addedKeys.clear();
    if (wanted.empty())
        return;
    LinkEventClefs(nullptr);
    // Event by event: the state before an event is what the events before
    // it left, its notes are spelled against that, and then it passes the
    // state on with their accidentals. Only notes found among the measure's
    // own are touched.
    AccidentalTable state = MeasureStartAccidentals(*this);
    for (std::size_t i = 0; i < GetChunkCount(); ++i) {
        auto* event = MeasurePitchEvent(GetChunk(i));
        if (!event)
            continue;
        AccidentalTable before = state;
        event->UpdateAccidentals(before);
        if (auto* vertical = AsTagged<CVerticalEventChunk>(event))
            for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
                auto* chord = AsTagged<CStemChunk>(vertical->GetVoice(slot));
                for (std::size_t n = 0; chord && n < chord->GetNotes().size(); ++n) {
                    CNoteChunk* note = chord->GetNotes()[n].get();
                    if (const auto found = wanted.find(note); found != wanted.end())
                        note->SpellMidiKey(found->second, transaction);
                }
            }
        event->UpdateAccidentals(state);
    }
}

void CMeasure::EndAddingNotes(CEditTransaction& transaction)
{
    if (m_nAddingNotes == 0 || --m_nAddingNotes > 0)
        return;
    // Held while spelling: each spelled note would otherwise run the whole
    // measure again.
    ++m_nAddingNotes;
    SpellAddedNotes(transaction);
    --m_nAddingNotes;
    // Each chord sorts and places its heads once, each event its
    // accidentals once, then the state runs once.
    for (std::size_t i = 0; i < GetChunkCount(); ++i)
        if (auto* event = AsTagged<CVerticalEventChunk>(GetChunk(i))) {
            bool chords = false;
            for (int slot = 0; slot < kEventVoiceSlots; ++slot)
                if (auto* chord = AsTagged<CStemChunk>(event->GetVoice(slot))) {
                    chord->UpdateNoteRange(false);
                    chords = true;
                }
            if (chords)
                event->LayoutEventPitches();
        }
    UpdatePitches();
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
        if (const auto* event = MeasurePitchEvent(chunk.get()))
            event->CollectNotes(list);
}

} // namespace jx
