// The key and tempo of a measure column as the file settings and measure
// properties dialogs set them: undoable edits inside the caller's step.
#include "CMidiMeasure.h"
#include "CMidiSystem.h"

#include "CMidi.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiPart.h"
#include "CMidiTrack.h"
#include "IMidiEditOperations.h"
#include "Items/CKeySignatureChunk.h"
#include "Skeleton/CMeasure.h"

#include <cstdlib>

namespace jx {

namespace {

// The search may land on a key event further into the measure, so the offset check turns that into
// null: an event at 0 counts, one at 480 does not.
CMidiMetaKeySignature* KeyEventAtStart(const CMidiMeasure& measure)
{
    auto* event = dynamic_cast<CMidiMetaKeySignature*>(measure.FindEventFrom(0, midiMeta, midiMetaKeySignature));
    return event && event->GetOffset() == 0 ? event : nullptr;
}

} // namespace

void CMidiMeasure::SetKeySignature(CEditTransaction& transaction, int key, int mode)
{
    // Stored as the event would store them, so that equal keys compare equal.
    const CMidiMetaKeySignature wanted(0, key, mode);
    // With a score measure behind it the key is set there and no MIDI event is inserted here. The
    // signed count is split into number and kind: -3 becomes 3 with keyFlats, while 0 goes with
    // keySharps.
    if (auto* scoreMeasure = GetScoreMeasure()) {
        scoreMeasure->SetKeySignature(transaction, std::abs(wanted.GetSharps()),
                                      wanted.GetSharps() < 0 ? keyFlats : keySharps, false);
        // The score gives its key events no mode: the rendered one takes it.
        if (CMidiMetaKeySignature* event = KeyEventAtStart(*this))
            event->ChangeMode(transaction, wanted.GetMode());
        return;
    }
    // An event already at the start is changed in place, so no second one is put beside it.
    if (CMidiMetaKeySignature* event = KeyEventAtStart(*this)) {
        event->ChangeKey(transaction, wanted.GetSharps(), wanted.GetMode());
        return;
    }
    const CMidiSystem* column = GetSystem();
    // An event at the column's start was ruled out above, so the search takes the last key event
    // before it. Without a track or column nothing is found and C major is assumed.
    const auto* inForce = m_pTrack && column ? dynamic_cast<const CMidiMetaKeySignature*>(m_pTrack->FindLastEventBefore(
                                                   column->GetStart(), midiMeta, midiMetaKeySignature))
                                             : nullptr;
    // Before any key event a track plays in C major.
    const int sharpsInForce = inForce ? inForce->GetSharps() : 0;
    const int modeInForce = inForce ? inForce->GetMode() : 0;
    // A key equal to the one in force needs no event of its own.
    if (sharpsInForce == wanted.GetSharps() && modeInForce == wanted.GetMode())
        return;
    CMidiMetaKeySignature::Insert(transaction, *this, 0, wanted.GetSharps(), wanted.GetMode());
}

CMidiMetaKeySignature* CMidiMeasure::GetColumnKeySignature(bool fallback) const
{
    const CMidiSystem* column = GetSystem();
    if (!m_pTrack || !column)
        return nullptr;
    // The track's own column key comes first; with fallback set, a missing one is replaced by that
    // of track 0, which may be null too.
    CMidiMetaKeySignature* event = column->GetKeySignature(m_pTrack->GetIndex());
    return event || !fallback ? event : column->GetKeySignature(0);
}

void CMidiMeasure::SetColumnKey(int key, int mode)
{
    if (CMidiSystem* column = GetSystem(); m_pTrack && m_pTrack->GetPart() && column)
        column->SetKeySignatureEvent(m_pTrack->GetIndex(), key, mode);
}

void CMidiMeasure::ClearColumnKey()
{
    if (CMidiSystem* column = GetSystem(); m_pTrack && m_pTrack->GetPart() && column)
        column->RemoveKeySignatureEvent(m_pTrack->GetIndex());
}

CMeasure* CMidiMeasure::GetScoreMeasure() const
{
    return dynamic_cast<CMeasure*>(GetScorePartner());
}

void CMidiMeasure::SetRepeatPrevious(CEditTransaction& transaction, bool repeat)
{
    if (CMeasure* measure = GetScoreMeasure())
        measure->SetRepeatLast(transaction, repeat);
    else if (m_bRepeatPrevious != repeat)
        GetMidiEditOperations().ChangeRepeatPrevious(transaction, *this, repeat);
}

void CMidiMeasure::NormalizeScoreVoices(CEditTransaction& transaction)
{
    if (CMeasure* measure = GetScoreMeasure())
        measure->NormalizeVoicesHere(transaction);
}

void CMidiSystem::SetKeySignature(CEditTransaction& transaction, int key, int mode)
{
    // A column may have empty slots, hence the null check.
    for (CMidiMeasure* measure : m_measures)
        if (measure)
            measure->SetKeySignature(transaction, key, mode);
}

CMidiTempo* CMidiSystem::GetTempoEvent() const
{
    const CMidiTrack* track = m_pPart ? m_pPart->GetFirstTrack() : nullptr;
    // The + 1 lets an event exactly at the column's start count: with a start of 1920 the search
    // runs before 1921. With no such event the document's default is returned, or null without a
    // document.
    if (track)
        if (auto* event = dynamic_cast<CMidiTempo*>(track->FindLastEventBefore(m_nStart + 1, midiMeta, midiMetaTempo)))
            return event;
    const CMidi* midi = GetMidi();
    return midi ? midi->GetDefaultTempoEvent() : nullptr;
}

void CMidiSystem::SetTempo(CEditTransaction& transaction, std::int32_t microsecondsPerQuarter)
{
    CMidiTempo* event = GetTempoEvent();
    // The event in force may lie in an earlier column and is then changed there. One that lies in
    // no measure is left alone, and a new event goes in at offset 0 of the first measure.
    if (event && event->GetMeasure()) {
        event->ChangeTempo(transaction, microsecondsPerQuarter);
        return;
    }
    if (CMidiMeasure* first = GetFirstMeasure())
        CMidiTempo::Insert(transaction, *first, 0, microsecondsPerQuarter);
}

} // namespace jx
