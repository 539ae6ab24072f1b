// The undoable changes of what an event plays with or names: its channel
// (the document's instrument on that channel), its instrument, and the
// instrument an instrument-name text stands for. Instruments are recorded
// by their id in the document's list, 0 for none.
#pragma once

#include "CMidiAtomOperation.h"
#include "Core/ScoreIds.h"

namespace jx {

class CMidiEvent;
class CMidiInstrumentNameText;
struct TListedInstrument;

// The first instrument of the list on the channel (every instrument given a
// channel first), or a new one made for the channel.
class COpMidiEventChanChg : public TMidiEventValueChg<COpMidiEventChanChg, CMidiEvent, int> {
public:
    COpMidiEventChanChg(CMidiEvent& event, int channel);
    using TMidiEventValueChg::TMidiEventValueChg;
    bool Apply(CMidiEvent& event, int channel);
};

class COpMidiEventInstrChg : public TMidiEventValueChg<COpMidiEventInstrChg, CMidiEvent, ScoreId> {
public:
    COpMidiEventInstrChg(CMidiEvent& event, const TListedInstrument* instrument);
    using TMidiEventValueChg::TMidiEventValueChg;
    bool Apply(CMidiEvent& event, ScoreId instrument);
};

class COpMidiTextInstrChg
    : public TMidiEventValueChg<COpMidiTextInstrChg, CMidiInstrumentNameText, ScoreId> {
public:
    COpMidiTextInstrChg(CMidiInstrumentNameText& event, const TListedInstrument* instrument);
    using TMidiEventValueChg::TMidiEventValueChg;
    bool Apply(CMidiInstrumentNameText& event, ScoreId instrument);
};

} // namespace jx
