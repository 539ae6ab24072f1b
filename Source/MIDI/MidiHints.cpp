/*
 * Defines the run-time class data of the four hints, based on CObject because CMidiHint declares
 * none.
 */
#include "MidiHints.h"

namespace jx {

IMPLEMENT_DYNAMIC(CMidiTrackRemoveHint, CObject)
IMPLEMENT_DYNAMIC(CMidiTrackInsertHint, CObject)
IMPLEMENT_DYNAMIC(CMidiPartRemoveHint, CObject)
IMPLEMENT_DYNAMIC(CMidiPartInsertHint, CObject)

} // namespace jx
