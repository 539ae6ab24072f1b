// One guitar chord as the chord dialogs and the chord library exchange it:
// a fixed-size record of root and bass notes, the kind, extension and
// alteration texts, and the fretboard diagram.
#pragma once

#include "CString.h"

#include <cstdint>

namespace jx {

class CLnfReader;
class CLnfWriter;

// Note bytes: the low six bits index " CDEFGAB" (0 none), then the marks.
constexpr std::uint8_t kChordNoteSharp = 0x40;
constexpr std::uint8_t kChordNoteFlat = 0x80;
// String words: fret within the diagram in the low four bits, then the marks;
// a barre reaches string (word >> 12) at fret (word >> 8) & 0xF.
constexpr std::uint16_t kChordStringPlayed = 0x10;
constexpr std::uint16_t kChordStringMuted = 0x20;
constexpr std::uint16_t kChordStringBarre = 0x80;
// Six strings, five frets.
constexpr std::uint8_t kChordDefaultFrame = 0x65;

// The drawer reads the record as bytes: frame at 22, base fret at 23 and the
// string words from 24, so the layout must not change.
class CGuitarChord {
public:
    CGuitarChord() = default;

    int GetStringCount() const { return Frame >> 4; }
    int GetFretCount() const { return Frame & 0xF; }

    // The record part of the chord item's body; reading takes as many
    // string words as the frame names.
    void Read(CLnfReader& reader);
    void Write(CLnfWriter& writer) const;

    bool operator==(const CGuitarChord&) const = default;

    std::uint8_t Root = 0;
    std::uint8_t Bass = 0;
    char KindText[4] = {};
    char ExtensionText[6] = {};
    char AlterationText[10] = {};
    std::uint8_t Frame = kChordDefaultFrame;
    std::uint8_t BaseFret = 0;
    std::uint16_t Strings[16] = {};
};

static_assert(sizeof(CGuitarChord) == 56, "the chord drawer reads the record by offset");

// A major form ("maj", "ma", "M") becomes "maj" with long names, else "M";
// a minor form ("min", "mi", "m") becomes "min" or "m". Only whole texts
// match; anything else is returned unchanged.
CString NormalizeChordKind(const CString& kind, bool longNames);

// The note's letter (a blank for none) followed by "#" and "b" for its marks.
CString ChordNoteName(std::uint8_t note);

} // namespace jx
