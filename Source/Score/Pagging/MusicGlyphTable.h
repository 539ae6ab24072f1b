// Which character of the music font draws which symbol. The drawing
// routines address symbols by their entry in this one table: single entries,
// runs that start at an entry, and entries found by adding a code to a base.
#pragma once

#include <array>
#include <cstdint>

namespace jx {

constexpr int kMusicGlyphCount = 152;

extern const std::array<std::uint8_t, kMusicGlyphCount> kMusicGlyphCodes;

// Entries the routines name.
enum MusicGlyphEntry : int {
    glyphDigitZero = 0,
    glyphWholeHead = 10,
    glyphHalfHead = 11,
    glyphQuarterHead = 12,
    glyphTrebleClef = 24,
    glyphSharp = 31,
    glyphCommonTime = 41,
    glyphCutTime = 42,
    glyphRestBase = 42,          // + duration code 1 to 9
    glyphDot = 52,
    glyphFermataAbove = 68,
    glyphFermataBelow = 69,
    glyphUpBow = 121,
    glyphDownBow = 122,
    glyphPercussionClef = 119,
    // The small percussion clef cannot be the large one plus 3 like the other
    // clefs, because that entry is the second bow mark.
    glyphSmallPercussionClef = 129,
};

// The entry of a clef glyph (types 1, 2, 4 and 10), or -1 for a clef type
// that has no glyph.
int ClefGlyphEntry(int type, bool small);

// The character code of an entry clamped into the table.
std::uint8_t MusicGlyphCode(int entry);

} // namespace jx
