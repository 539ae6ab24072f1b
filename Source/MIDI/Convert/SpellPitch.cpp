#include "SpellPitch.h"

#include "Tables/KeySpelling.h"

namespace jx {

namespace {

constexpr int kSpellFlatKind = 0x20;
constexpr int kSpellSharpKind = 0x80;

} // namespace

void SpellPitch(int key, int signatureKind, int signatureCount, int& octave, int& step, int& accidental)
{
    // The score's spelling table is the one the conversion writes with.
    const bool signature = signatureKind == kSpellFlatKind || signatureKind == kSpellSharpKind;
    const SpelledKey spelled = SpellKey(key, signature ? signatureKind : 0, signature ? signatureCount : 0);
    octave = spelled.octave;
    step = spelled.letter;
    accidental = spelled.accidental;
}

} // namespace jx
