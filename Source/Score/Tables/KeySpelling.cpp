/*
 * Spells a MIDI key by table lookup: the pitch class picks the row, the key signature the column,
 * and the cell gives letter and accidental. SpellKey then corrects the octave where the letter
 * lies across the C boundary. LetterSemitone and AccidentalAlteration lead back: octave * 12 plus
 * their two results is the key again.
 */
#include "Tables/KeySpelling.h"

#include <algorithm>

namespace jx {

namespace {

constexpr std::uint8_t kSpellFl = 0x20;
constexpr std::uint8_t kSpellDf = 0x30;
constexpr std::uint8_t kSpellSh = 0x80;
constexpr std::uint8_t kSpellDs = 0xC0;

// One spelling. In each cell of the table the letter's semitones plus the accidental's alteration
// equal the row, modulo 12; an edited cell must keep this or the written note sounds another key.
struct SpellCell {
    int letter;
    std::uint8_t accidental;
};

// Row: key mod 12. Column: the signature, 7 flats (0) .. none (7) .. 7 sharps (14).
constexpr SpellCell kSpellTable[12][15] = {
    {{1, kSpellDf}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {6, kSpellSh},
     {0, 0}, {6, kSpellSh}, {6, kSpellSh}},
    {{1, kSpellFl}, {1, kSpellFl}, {1, kSpellFl}, {1, kSpellFl}, {1, kSpellFl}, {1, kSpellFl}, {0, kSpellSh},
     {1, kSpellFl}, {0, kSpellSh}, {0, kSpellSh}, {0, kSpellSh}, {0, kSpellSh}, {0, kSpellSh}, {0, kSpellSh},
     {0, kSpellSh}},
    {{2, kSpellDf}, {1, 0}, {2, kSpellDf}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0},
     {1, 0}, {0, kSpellDs}, {1, 0}},
    {{2, kSpellFl}, {2, kSpellFl}, {2, kSpellFl}, {2, kSpellFl}, {2, kSpellFl}, {2, kSpellFl}, {2, kSpellFl},
     {2, kSpellFl}, {1, kSpellSh}, {2, kSpellFl}, {1, kSpellSh}, {1, kSpellSh}, {1, kSpellSh}, {1, kSpellSh},
     {1, kSpellSh}},
    {{3, kSpellFl}, {3, kSpellFl}, {3, kSpellFl}, {2, 0}, {3, kSpellFl}, {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0},
     {2, 0}, {2, 0}, {2, 0}, {2, 0}, {2, 0}},
    {{3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 0}, {3, 0}, {2, kSpellSh}, {3, 0},
     {2, kSpellSh}, {2, kSpellSh}, {2, kSpellSh}},
    {{4, kSpellFl}, {4, kSpellFl}, {4, kSpellFl}, {4, kSpellFl}, {4, kSpellFl}, {3, kSpellSh}, {4, kSpellFl},
     {3, kSpellSh}, {3, kSpellSh}, {3, kSpellSh}, {3, kSpellSh}, {3, kSpellSh}, {3, kSpellSh}, {3, kSpellSh},
     {3, kSpellSh}},
    {{4, 0}, {5, kSpellDf}, {4, 0}, {4, 0}, {4, 0}, {4, 0}, {4, 0}, {4, 0}, {4, 0}, {4, 0}, {4, 0}, {4, 0},
     {3, kSpellDs}, {4, 0}, {3, kSpellDs}},
    {{5, kSpellFl}, {5, kSpellFl}, {5, kSpellFl}, {5, kSpellFl}, {5, kSpellFl}, {5, kSpellFl}, {5, kSpellFl},
     {4, kSpellSh}, {5, kSpellFl}, {4, kSpellSh}, {4, kSpellSh}, {4, kSpellSh}, {4, kSpellSh}, {4, kSpellSh},
     {4, kSpellSh}},
    {{6, kSpellDf}, {6, kSpellDf}, {5, 0}, {6, kSpellDf}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0}, {5, 0},
     {5, 0}, {5, 0}, {5, 0}, {4, kSpellDs}},
    {{6, kSpellFl}, {6, kSpellFl}, {6, kSpellFl}, {6, kSpellFl}, {6, kSpellFl}, {6, kSpellFl}, {6, kSpellFl},
     {6, kSpellFl}, {6, kSpellFl}, {5, kSpellSh}, {6, kSpellFl}, {5, kSpellSh}, {5, kSpellSh}, {5, kSpellSh},
     {5, kSpellSh}},
    {{0, kSpellFl}, {0, kSpellFl}, {0, kSpellFl}, {0, kSpellFl}, {6, 0}, {0, kSpellFl}, {6, 0}, {6, 0}, {6, 0},
     {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}, {6, 0}},
};

constexpr int kSpellNoSignatureColumn = 7;

// Three flats give column 7 - 3 = 4, three sharps 7 + 3 = 10. The clamp keeps the result within
// the table's 0 to 14, and a negative count reads as no signature.
int SpellColumn(int signatureKind, int signatureCount)
{
    const int count = std::clamp(signatureCount, 0, 7);
    if (signatureKind == kSpellFl)
        return kSpellNoSignatureColumn - count;
    if (signatureKind == kSpellSh)
        return kSpellNoSignatureColumn + count;
    return kSpellNoSignatureColumn;
}

} // namespace

int LetterSemitone(int letter)
{
    static constexpr int kSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
    // Letters outside 0 to 6 wrap around, without any octave being added: -1 is read as 6 and
    // gives 11.
    return kSemitones[((letter % 7) + 7) % 7];
}

int AccidentalAlteration(std::uint8_t accidental)
{
    switch (accidental) {
    case kSpellFl: return -1;
    case kSpellDf: return -2;
    case kSpellSh: return 1;
    case kSpellDs: return 2;
    default: return 0;
    }
}

SpelledKey SpellKey(int key, int signatureKind, int signatureCount)
{
    // Floor division, so that a key below 0 still lands in its own octave.
    const int pitchClass = ((key % 12) + 12) % 12;
    // Taking off the pitch class first makes the division exact: key -1 has pitch class 11, and
    // -12 / 12 is octave -1, where -1 / 12 would give 0.
    int octave = (key - pitchClass) / 12;
    // Key 60 under seven sharps reads row 0, column 14: B sharp. Its octave drops from 5 to 4, and
    // 4 * 12 + 11 + 1 is 60 again.
    const SpellCell& cell = kSpellTable[pitchClass][SpellColumn(signatureKind, signatureCount)];
    // B sharp is written in the octave below, C flat in the one above.
    if (pitchClass == 0 && cell.letter == 6)
        --octave;
    else if (pitchClass == 11 && cell.letter == 0)
        ++octave;
    return {octave, cell.letter, cell.accidental};
}

} // namespace jx
