#include "MidiScoreSync.h"

namespace jx {

bool MidiScoreSyncEnabled = false;

} // namespace jx
