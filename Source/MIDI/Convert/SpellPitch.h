// How the conversion writes a MIDI key: letter, alteration and octave in a
// key signature, so that the written note sounds the key.
#pragma once

namespace jx {

// signatureKind 0x20 (flats) or 0x80 (sharps) with its count; any other
// kind reads as no signature. step 0 = C .. 6 = B; accidental 0x30 double
// flat, 0x20 flat, 0 none, 0x80 sharp, 0xC0 double sharp. Octave 5 holds
// middle C (key 60).
void SpellPitch(int key, int signatureKind, int signatureCount, int& octave, int& step, int& accidental);

} // namespace jx
