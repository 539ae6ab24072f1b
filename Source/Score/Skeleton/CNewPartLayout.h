// What laying out a newly inserted part needs of the new-score settings:
// header flags and name, the grid of lines and measures, the staves with
// their groups, voice-table entries, clefs and keys, and the spacing.
#pragma once

#include "CString.h"

#include <cstdint>
#include <vector>

namespace jx {

struct CNewPartLayout {
    // Score type 1: a piano part, whose two staves are panned apart; score
    // type 7: every staff takes the clef given for staff 1 and none gets a
    // key signature.
    static constexpr int kScoreTypePiano = 1;
    static constexpr int kScoreTypeSingleClef = 7;

    struct Staff {
        std::uint32_t bracketing = 7;
        std::int32_t voiceIndex = 0;
        int clefKind = 1;
        // Accidentals: above 0 sharps, otherwise flats.
        int key = 0;
    };

    bool titleShown = true;
    bool composerShown = true;
    CString name;
    int lines = 1;
    int measuresPerLine = 1;
    // The systems' line spacing is (right - left) × 127 / 2.
    std::int32_t leftValue = 0;
    std::int32_t rightValue = 0;
    int scoreType = 0;
    bool withClefs = true;
    // Both in tenths of a point.
    std::int32_t staffDistance = 316;
    std::int32_t staffSize = 43;
    std::vector<Staff> staves;
};

} // namespace jx
