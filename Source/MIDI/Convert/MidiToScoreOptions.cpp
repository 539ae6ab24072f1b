/*
 * Applies the dialog's choices to a MIDI document before its conversion: it quantises to two
 * grids, trims overlaps for a single voice and then turns the document to format 1. GridChoices
 * feeds both the tolerance and the quantiser, so that they work with the same grids. The file
 * format decides about recording and channel splitting, so it is read before the conversion.
 */
#include "MidiToScoreOptions.h"

#include "CMidi.h"
#include "CMidiQuantizer.h"
#include "Operations/CEditTransaction.h"

#include <algorithm>
#include <utility>

namespace jx {

namespace {

constexpr int kFinestGridChoice = 0;
constexpr unsigned kIdsSnapNotes = 44198;

// The two grid choices, "None" standing for the finest.
std::pair<int, int> GridChoices(const MidiToScoreOptions& options)
{
    return options.noGrid ? std::pair{kFinestGridChoice, kFinestGridChoice}
                          : std::pair{options.noteOnGrid, options.secondGrid};
}

} // namespace

bool IsTripletGridChoice(int index)
{
    return index == 5 || index == 7 || index == 9;
}

int GetMidiToScoreTolerance(const CMidi& midi, const MidiToScoreOptions& options)
{
    const auto [onGrid, secondGrid] = GridChoices(options);
    // Grids of 120 and 80 ticks give 80 / 3 = 26; a grid under 3 ticks would give 0, hence the
    // floor of 1.
    return std::max(1, std::min(GetGridChoiceTicks(midi, onGrid), GetGridChoiceTicks(midi, secondGrid)) / 3);
}

int PrepareMidiForScore(CMidi& midi, const MidiToScoreOptions& options, CEditTransaction* transaction)
{
    midi.StopPlayback();
    CEditTransaction* step = midi.GetFileFormat() == 0 ? nullptr : transaction;
    if (step)
        step->Begin(kIdsSnapNotes);
    const auto [onGrid, secondGrid] = GridChoices(options);
    const int a = GetGridChoiceTicks(midi, onGrid);
    const int b = GetGridChoiceTicks(midi, secondGrid);
    CMidiQuantizer quantizer;
    quantizer.transaction = step;
    quantizer.roundingMode = options.rounding;
    quantizer.tolerance = GetMidiToScoreTolerance(midi, options);
    // With "None" both choices are the finest grid, which is no triplet grid, so tuplets are then
    // not interpreted.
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
    if (step)
        step->End();
    return voiceLimit;
}

} // namespace jx
