// The Standard MIDI File reader: the bytes read into a MIDI-only document,
// as opening a MIDI file does.
#include "FuzzTarget.h"

#include "CMidi.h"
#include "Core/CScoreDocumentCore.h"
#include "File/CMidiFileReader.h"

namespace {

int Run(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 20))
        return -1;
    jx::CScoreDocumentCore document;
    jx::CMidi midi;
    midi.SetDocument(&document);
    jx::CMidiFileReader reader(static_cast<int>(size), data);
    reader.ReadLoaded(&midi);
    (void)reader.GetMessage();
    return 0;
}

} // namespace

MELVANE_FUZZ_TARGET("midifile", jx::fuzz::StartCoreApplication, Run)
