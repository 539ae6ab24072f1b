// What key-signature location shares with its callers: the record of a
// stave's accidental rectangles, the key result word, the staff position
// codes of every clef's sharps and flats, and the accidental codes of notes.
#pragma once

#include "Locator/PageImageHeader.h"
#include "Locator/RectHelpers.h"

#include <array>
#include <cstdint>

namespace jx {

// Rectangle i holds the i-th accidental found. Before a search, rectangle 0
// carries the start: left and right the start x, top the accidental kind
// code, bottom the clef's bottom; callers hand it the clef's rectangle.
struct TKeyAccidentalRects {
    std::array<TShortRect, 8> r{};
};

// A row of accidentals one key-signature recognizer found on a stave.
struct TKeySigCandidate {
    std::int32_t stave = 0;
    std::int32_t clef = 0;      // the key clef index the row was read with
    std::int32_t kind = 0;      // 0 sharps, 1 flats, 2 cancelling naturals
    std::array<TXYWHRect, 7> rects{};
    std::int32_t count = 0;     // valid rectangles, left to right
    std::int32_t reserved = 0;
};
// The union of the candidate's first count rectangles (empty ones left out).
TXYWHRect KeySigCandidateBounds(const TKeySigCandidate& candidate);

// Accidental kind codes of the location search.
constexpr int kKeyKindSharp = 16;
constexpr int kKeyKindFlat = 1;

// Accidental codes of notes, as the page result stores them.
constexpr int kNoteNatural = 8;
constexpr int kNoteFlat = 32;
constexpr int kNoteDoubleFlat = 48;
constexpr int kNoteSharp = 128;
constexpr int kNoteDoubleSharp = 192;

// The key result word: the accidental count in bits 0 to 7.
constexpr int kKeyWordSharps = 0x100;
constexpr int kKeyWordFlats = 0x200;

// The key word of a stave from the rows of both kinds (their counts and
// the left edges of their first accidentals): flats only when they start
// at least T left of the sharps, equal counts none (0).
int ChooseKeyWord(int sharpCount, int sharpLeft, int flatCount, int flatLeft, int T);

// Whether the first count accidentals of a row are one glyph repeated: the
// narrowest at least three quarters as wide as the widest.
bool AccidentalsAlike(const TKeyAccidentalRects& rects, int count);

// The staff position code an accidental missed at code is looked for once
// more, an octave away, when the search allows it: 0 when it does not, or
// for the middle codes 131 to 133, whose octave lies outside the stave.
int OctaveRetryCode(int code, bool allowed);

// Extremes and rounded mean of a profile of count entries.
struct TKeyProfile {
    int minimum = 0;
    int maximum = 0;
    int average = 0;
    int count = 0;
};

// Staff position codes: 128 + half line spaces up from the bottom line
// (128 the bottom line, 136 the top line). For a clef code, the codes of the
// seven sharps and the seven flats in key order; null for a clef without
// key lists (0, 6, 9 and above).
struct TKeyPositions {
    std::array<std::uint8_t, 7> sharps;
    std::array<std::uint8_t, 7> flats;
};
const TKeyPositions* KeyAccidentalPositions(int clefCode);
// The clef whose places a stave's key signature is read at: a percussion
// stave carries its part's key where the treble clef puts it.
int KeyPlacesClef(int clefCode);

// Peak searches of a profile of count entries. FindFirstPeak scans from
// entry 0: an entry equal to target is returned at once; an entry above
// target - tolerance that is larger than the one remembered is remembered;
// an entry below both the remembered one and target - tolerance ends the
// scan with the remembered index (0 when the profile ends first without
// one). FindLastPeak is its mirror from entry last down to 0 (-1 for none).
int FindFirstPeak(const std::int16_t* buffer, int count, int target, int tolerance);
int FindLastPeak(const std::int16_t* buffer, int last, int target, int tolerance);
// The smallest of entries from .. to - 1; entry from when from >= to.
int RangeMinimum(const std::int16_t* buffer, int from, int to);
// The zero entries among the first bottom - top entries; 0 for top >= bottom.
int CountZeroEntries(const TShortRect& rect, const std::int16_t* buffer);

} // namespace jx
