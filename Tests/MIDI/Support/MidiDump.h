// A canonical text of a MIDI document, the MIDI side of the score tests'
// DumpScoreModel: the division and instrument list, then part by part its
// measure columns and its tracks with their measures and events, every
// object with its id. Two documents that hold the same dump alike, so an
// undone step must give back the dump from before it.
#pragma once

#include <string>

namespace jx {
class CMidi;
}

namespace jx::test {

std::string DumpMidiModel(CMidi& midi);

} // namespace jx::test
