/*
 * Gives an instrument's voice as its staff index, or -1 when it has no staff.
 */
#include "MidiInstrumentUse.h"

#include "Tables/TListedInstrument.h"

namespace jx {

int GetMidiStaffIndex(const MidiInstrument& instrument)
{
    return instrument.staff != kNoScoreId ? instrument.voice : -1;
}

} // namespace jx
