// The event classes by status and second key, as a file, an undo step or
// the clipboard names them.
#pragma once

#include "CMidiObject.h"

namespace jx {

class CMidiTrackEvent;

// 144 note, 160 key pressure, 176 controller, 192 program change, 208
// channel pressure, 224 pitch bend, 240 system exclusive, 247 system common
// of the subtype, 255 meta event of the subtype (a number, text, end of
// track, tempo, SMPTE offset, time or key signature, or raw data for any
// other type); null for any other status. The caller owns the event.
CMidiTrackEvent* CreateMidiEvent(MidiId id, int status, int subType);

} // namespace jx
