// The tempo event's place in its column and its edits.
#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "IMidiEditOperations.h"
#include "Items/ITempoChange.h"
#include "MidiEventEdits.h"
#include "MidiScoreRender.h"
#include "Skeleton/CScore.h"
#include "Operations/CEditTransaction.h"

namespace jx {

namespace {

// A score's default tempo counts beats of this value when it names none.
constexpr std::int32_t kQuarterNoteValue = 4;

} // namespace

bool CMidiTempo::SetMeasure(CMidiMeasure* measure)
{
    CMidiMeasure* const first = FirstMeasureOfColumn(measure);
    if (first == measure)
        return CMidiMetaEvent::SetMeasure(measure);
    // Another track's measure never holds it: it goes to the first one.
    CMidiMetaEvent::SetMeasure(first);
    return true;
}

bool CMidiTempo::RemoveFromMeasure(CMidiMeasure* measure, bool deleteIt)
{
    CMidiMeasure* const first = FirstMeasureOfColumn(measure);
    if (!first || GetMeasure() != first)
        return false;
    if (deleteIt && m_pDefaultOf && m_pDefaultOf->GetDefaultTempoEvent() == this)
        m_pDefaultOf->ForgetDefaultTempo();
    return CMidiMetaEvent::RemoveFromMeasure(first, deleteIt);
}

bool CMidiTempo::IsOverriddenDefault() const
{
    const CMidiMeasure* measure = GetMeasure();
    if (!m_pDefaultOf || !measure)
        return false;
    for (const CMidiTrackEvent* event : measure->GetEvents())
        if (event != this && event->GetOffset() == GetOffset() && event->GetStatusValue() == midiMeta &&
            event->GetSubType() == midiMetaTempo)
            return true;
    return false;
}

void CMidiTempo::ChangeTempo(CEditTransaction& transaction, std::int32_t microsecondsPerQuarter)
{
    if (microsecondsPerQuarter == m_nTempo)
        return;
    // A tempo item of the score takes the tempo and renders the event again.
    if (auto* item = dynamic_cast<ITempoChange*>(GetScorePartner())) {
        item->SetQuarterTempo(transaction, TempoToBpm(microsecondsPerQuarter));
        return;
    }
    if (HasScoreMetaItem()) {
        m_nTempo = microsecondsPerQuarter;
        RefreshScorePartner(transaction);
        return;
    }
    // The default tempo of a score's rendition is the score's own: the score
    // takes it in its beat unit and renders this event again, so the next
    // render keeps it.
    if (CScore* score = m_pDefaultOf ? m_pDefaultOf->GetScore() : nullptr) {
        std::int32_t unit = 0, dots = 0, rate = 0;
        score->GetDefaultTempo(unit, dots, rate);
        unit = unit == 0 ? kQuarterNoteValue : unit;
        score->SetDefaultTempo(transaction, unit, dots, BeatTempo(TempoToBpm(microsecondsPerQuarter), unit, dots));
        return;
    }
    GetMidiEditOperations().ChangeTempo(transaction, *this, microsecondsPerQuarter);
}

CMidiTempo* CMidiTempo::Insert(CEditTransaction& transaction, CMidiMeasure& measure, int offset,
                               std::int32_t microsecondsPerQuarter)
{
    transaction.Begin(kIdsInsertMidiEvent);
    auto* event = dynamic_cast<CMidiTempo*>(InsertMidiPathEvent(transaction, measure, offset, midiMeta, midiMetaTempo));
    if (event)
        event->ChangeTempo(transaction, microsecondsPerQuarter);
    transaction.End();
    return event;
}

CMidiTrackEvent* CMidiTempo::InsertCopy(CEditTransaction& transaction, CMidiMeasure& measure, int offset) const
{
    return Insert(transaction, measure, offset, m_nTempo);
}

} // namespace jx
