// How a MIDI key is written in a key signature: which letter and which
// accidental, by the spelling table of keys against signatures (seven flats
// to seven sharps), and in which octave so that the written note sounds
// the key.
#pragma once

#include <cstdint>

namespace jx {

struct SpelledKey {
    int octave = 0;   // octave 5 holds middle C
    int letter = 0;   // 0 = C .. 6 = B
    std::uint8_t accidental = 0;   // 0, or the flat, double-flat, sharp, double-sharp byte
};

// Signature kind 0x20 (flats) or 0x80 (sharps) with its count; any other
// kind, or count 0, is spelled without signature. Counts past seven are
// read as seven.
SpelledKey SpellKey(int key, int signatureKind, int signatureCount);

// Semitones of a letter above C (C D E F G A B: 0 2 4 5 7 9 11).
int LetterSemitone(int letter);
// The alteration an accidental byte writes: -2 .. 2; 0 for none or a natural.
int AccidentalAlteration(std::uint8_t accidental);

} // namespace jx
