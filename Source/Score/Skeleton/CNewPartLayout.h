// What laying out a newly inserted part needs of the new-score settings:
// header flags and name, the grid of lines and measures, the staves with
// their groups, voice-table entries, clefs, keys and spacing.
#pragma once

#include "CString.h"
#include "Tables/CNewScoreParams.h"

#include <cstdint>
#include <vector>

namespace jx {

class CNewScoreStaffData;

struct CNewPartLayout {
    // Score type 1: a piano part, whose two staves are panned apart; the
    // custom choice: every staff takes the clef given for staff 1 and none
    // gets a key signature.
    static constexpr int kScoreTypePiano = 1;
    static constexpr int kScoreTypeSingleClef = CNewScoreParams::kCustomChoice;

    struct Staff {
        std::uint32_t bracketing = 7;
        std::int32_t voiceIndex = 0;
        int clefKind = 1;
        // Accidentals: above 0 sharps, otherwise flats.
        int key = 0;
        // Both in tenths of a point: the room above and below the staff
        // together, and the staff's size.
        std::int32_t distance = 316;
        std::int32_t size = 43;
    };

    // The settings of the parameters with the staves of the staff data:
    // its lines of a page, measures per line, and per staff the group
    // flags, voice, size, spacing, clef (the first further value) and key
    // (the second).
    static CNewPartLayout FromNewScore(const CNewScoreParams& params, const CNewScoreStaffData& staffData);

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
    std::vector<Staff> staves;
};

} // namespace jx
