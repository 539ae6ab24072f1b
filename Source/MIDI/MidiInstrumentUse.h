// The instrument a channel event plays with is the entry of the document's
// instrument list; the events count their uses on it and take their port,
// channel and program from it.
#pragma once

namespace jx {

struct TListedInstrument;

using MidiInstrument = TListedInstrument;

// The instrument's index in its staff's instrument table, -1 when it stands
// for no staff.
int GetMidiStaffIndex(const MidiInstrument& instrument);

} // namespace jx
