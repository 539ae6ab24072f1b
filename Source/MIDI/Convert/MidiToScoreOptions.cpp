#include "MidiToScoreOptions.h"

#include "CMidi.h"
#include "CMidiQuantizer.h"

#include <algorithm>

namespace jx {

namespace {

constexpr int kFinestGridChoice = 0;

} // namespace

bool IsTripletGridChoice(int index)
{
    return index == 5 || index == 7 || index == 9;
}

int PrepareMidiForScore(CMidi& midi, const MidiToScoreOptions& options)
{
    midi.StopPlayback();
    const int onGrid = options.noGrid ? kFinestGridChoice : options.noteOnGrid;
    const int secondGrid = options.noGrid ? kFinestGridChoice : options.secondGrid;
    const int a = GetGridChoiceTicks(midi, onGrid);
    const int b = GetGridChoiceTicks(midi, secondGrid);
    CMidiQuantizer quantizer;
    quantizer.roundingMode = options.rounding;
    quantizer.tolerance = std::max(1, std::min(a, b) / 3);
    quantizer.interpretTuplets =
        options.interpretTuplets && (IsTripletGridChoice(onGrid) || IsTripletGridChoice(secondGrid));
    if (options.timing == 1)
        quantizer.QuantizeByDuration(midi, a, b);
    else
        quantizer.QuantizeByNoteOff(midi, a, b);
    const int voiceLimit = std::clamp(options.maxVoices, 0, 3);
    if (voiceLimit == 0)
        quantizer.TrimChordOverlaps(midi, true);
    midi.ConvertToFormat1(options.byChannel && midi.GetFileFormat() == 0);
    return voiceLimit;
}

} // namespace jx
