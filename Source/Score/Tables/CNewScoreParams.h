// What the new-score dialog asks of a new score: its texts, the template
// chosen, the page and clef settings and the default tempo, and a pair of
// values and one wide value per staff.
#pragma once

#include "CString.h"

#include <array>
#include <cstdint>

namespace jx {

constexpr int kNewScoreParamStaves = 32;

class CNewScoreParams {
public:
    // The choice of the custom page: past every entry of the template table,
    // so that it never names a template.
    static constexpr std::int32_t kCustomChoice = 17;

    CNewScoreParams();

    // Every staff's pair becomes (1, 1) and its wide value 0.
    void ResetStaffValues();

    CString title{"Untitled"};
    CString composer;
    CString thirdText;
    // Also the score type of a new part: 1 is the piano.
    std::int32_t templateChoice = 0;
    // A new part gets clefs, shows the title and shows the composer line.
    std::int32_t insertClefs = 1;
    std::int32_t titleShown = 1;
    std::int32_t composerShown = 1;
    CString partName;
    // In tenths of a point: the room of a staff and of a whole line; the
    // line's own spacing is what the second leaves beyond the first.
    std::int32_t staffSpacing = 0;
    std::int32_t systemSpacing = 0;
    std::int32_t tempoBeatUnit = 4;
    std::int32_t tempoDots = 0;
    std::int32_t tempoRate = 120;
    // Per staff: the size and voice-table index as one word (size in the low
    // byte), and the spacing.
    std::array<std::array<std::uint16_t, 2>, kNewScoreParamStaves> staffPairs{};
    std::array<std::int64_t, kNewScoreParamStaves> staffValues{};
};

} // namespace jx
