/*
 * Switches the instrument that an event or an instrument-name text refers to. The operations
 * record a channel number or an instrument id, and Apply turns it into a list entry each time it
 * runs. The two id-based classes share one lookup, which tells the id for none, which clears the
 * link, from an id the list does not have, which fails the change.
 */
#include "COpMidiEventLinks.h"

#include "CMidi.h"
#include "CMidiEvent.h"
#include "CMidiMetaText.h"
#include "Tables/CMidiInstrumentList.h"
#include "Tables/TListedInstrument.h"

namespace jx {

namespace {

ScoreId InstrumentId(const TListedInstrument* instrument)
{
    return instrument ? instrument->id : kNoScoreId;
}

// The list's instrument of the id; false when the id names none.
bool FindListedInstrument(const CMidi* midi, ScoreId id, TListedInstrument*& found)
{
    found = nullptr;
    CMidiInstrumentList* list = midi ? midi->GetInstrumentList() : nullptr;
    // Succeeds with a null result, even without a document or list, since clearing a link needs no
    // lookup.
    if (id == kNoScoreId)
        return true;
    found = list ? list->FindById(id) : nullptr;
    return found != nullptr;
}

} // namespace

// The mask keeps the channel in 0-15, so 17 becomes 1. An event without an instrument records 0 as
// its old channel.
COpMidiEventChanChg::COpMidiEventChanChg(CMidiEvent& event, int channel)
    : TMidiEventValueChg(event, event.GetInstrument() ? event.GetInstrument()->GetChannel() : 0, channel & 15)
{
}

bool COpMidiEventChanChg::Apply(CMidiEvent& event, int channel)
{
    CMidiInstrumentList* list = m_pMidi->GetInstrumentList();
    if (!list)
        return false;
    // Comes before the search, which could otherwise miss an instrument that has no channel yet
    // and make another.
    m_pMidi->AllocateChannels();
    TListedInstrument* instrument = list->FindFirstOnChannel(channel);
    if (!instrument) {
        instrument = list->NewInstrument();
        if (!instrument)
            return false;
        instrument->SetChannel(channel);
    }
    event.SetInstrument(instrument);
    return true;
}

COpMidiEventInstrChg::COpMidiEventInstrChg(CMidiEvent& event, const TListedInstrument* instrument)
    : TMidiEventValueChg(event, InstrumentId(event.GetInstrument()), InstrumentId(instrument))
{
}

bool COpMidiEventInstrChg::Apply(CMidiEvent& event, ScoreId id)
{
    TListedInstrument* instrument = nullptr;
    if (!FindListedInstrument(m_pMidi, id, instrument))
        return false;
    event.SetInstrument(instrument);
    return true;
}

COpMidiTextInstrChg::COpMidiTextInstrChg(CMidiInstrumentNameText& event, const TListedInstrument* instrument)
    : TMidiEventValueChg(event, InstrumentId(event.GetInstrument()), InstrumentId(instrument))
{
}

bool COpMidiTextInstrChg::Apply(CMidiInstrumentNameText& event, ScoreId id)
{
    TListedInstrument* instrument = nullptr;
    if (!FindListedInstrument(m_pMidi, id, instrument))
        return false;
    event.SetInstrument(instrument);
    return true;
}

} // namespace jx
