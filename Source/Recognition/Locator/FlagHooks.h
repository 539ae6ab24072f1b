// How many hooks a flag has, from the flag net's name and the strokes
// traced from the stem.
#pragma once

#include "Geometry.h"

namespace jx {

struct TFlagReading {
    int named = 0;            // hooks the flag net named, 1 to 5
    int traced = 0;           // strokes traced from the stem's flag end
    bool flagsAtTop = false;  // an up stem: the flag hangs from its top
    bool fine = false;        // the page's spacing traces hooks apart
    int stemHeight = 0;       // pixels
    int spacing = 0;          // the stave's line spacing, pixels
    bool inkRight = false;    // ink stands clear right of the traced flag
    int crossed = 0;          // most strokes a row of the flag crosses apart
    int alongFoot = 0;        // hooks a column beside a down stem's foot crosses
    int outFromFoot = 0;      // hooks columns further out from a down stem's foot cross
    int alongTop = 0;         // hooks a column beside an up stem's top crosses
};

// The hooks hanging from an up stem's top are traced apart on a fine page,
// so there each traced stroke is one hook. More named than traced: a sign
// close by (a rest, a grace note, a dot) was seen as hooks; a lone stroke
// may still be two hooks run together, and is held to the trace only with
// ink standing clear right of it in the net's square, unless rows of the
// flag cross as many strokes apart as the net named. Where thickened ink
// ran two hooks together at the stem, a column beside the stem's top
// crossing as many hooks as named keeps the net's count. More traced than
// named on a stem of full length: the net took hooks joined near the stem
// for one, provided the column beside the stem's top crosses as many; a
// worn hook that white specks split traces as two strokes but meets that
// column as one. A short stem is left to the net, as the slash across a
// grace note's flag traces as a stroke. The hooks of a down stem
// leave its foot one above the other, so on a fine page a column close
// beside the foot crosses each of them; where hooks lie so close that the
// net names one fewer, that count stands. Worn, thickened ink makes a lone
// hook look like two to the net; a lone hook is one stroke out from the
// foot too, where two hooks that meet at the stem lie apart.
int FlagHooks(const TFlagReading& reading);

// Whether the flag found beside a stem runs into another stem of the same
// direction, whose free end stands level with the flag's: then the ink
// from one stem's end to the other's is a beam joining the two, no flag.
bool FlagMeetsStem(const CRect& stem, const CRect& flag, bool flagsAtTop, const CRect& other, int staveHeight);

} // namespace jx
