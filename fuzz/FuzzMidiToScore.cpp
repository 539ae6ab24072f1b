// A Standard MIDI File read, readied and converted into a new score as the
// convert command does (up to four voices), then the score laid out and
// page 1 drawn.
#include "FuzzFirstPage.h"
#include "FuzzTarget.h"

#include "CMidi.h"
#include "CMidiScoreConverter.h"
#include "Core/CScoreDocumentCore.h"
#include "File/CMidiFileReader.h"
#include "MidiToScoreOptions.h"
#include "Skeleton/CScore.h"

namespace {

int Run(const std::uint8_t* data, std::size_t size)
{
    if (size > (1u << 18))
        return -1;
    jx::CScoreDocumentCore midiDocument;
    jx::CMidi midi;
    midi.SetDocument(&midiDocument);
    jx::CMidiFileReader reader(static_cast<int>(size), data);
    if (!reader.ReadLoaded(&midi))
        return 0;
    jx::MidiToScoreOptions options;
    options.maxVoices = 3;
    options.byChannel = midi.GetFileFormat() == 0;
    const int voiceLimit = jx::PrepareMidiForScore(midi, options);
    jx::CScoreDocumentCore scoreDocument;
    jx::CScore score;
    score.SetDocument(&scoreDocument);
    bool converted = false;
    {
        jx::CMidiScoreConverter converter(midi);
        converter.SetVoiceLimit(voiceLimit);
        converted = converter.ConvertParts(score, nullptr);
    }
    if (converted)
        jx::LayOutAndDrawFirstPage(score);
    return 0;
}

} // namespace

MELVANE_FUZZ_TARGET("miditoscore", jx::fuzz::StartGuiApplication, Run)
