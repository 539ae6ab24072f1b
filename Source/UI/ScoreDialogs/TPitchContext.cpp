/*
 * Moves one note at a time from a source staff to a target staff, as a staff step and an
 * accidental code. ComputeShift stores the diatonic and chromatic shifts on the target, and
 * TransposePosition applies them, so clefs, shifts and alterations must be set before the first
 * note. Notes may change the alterations of both sides, so the result depends on the order in
 * which they are passed.
 */
#include "TPitchContext.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

constexpr int kPitchLetterPitches[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kPitchSharpOrder[7] = {3, 0, 4, 1, 5, 2, 6};   // F C G D A E B
constexpr int kPitchFlatOrder[7] = {6, 2, 5, 1, 4, 0, 3};    // B E A D G C F
// Staff steps per half step: 1 an augmented unison, 3 a minor third, 6 an
// augmented fourth, 8 a minor sixth and 10 a minor seventh.
constexpr int kPitchDegreeOfHalfSteps[13] = {0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6, 7};

constexpr int kPitchLetterC = 0, kPitchLetterE = 2, kPitchLetterF = 3, kPitchLetterB = 6;

// C++ division rounds toward zero and leaves a negative rest for a negative value; adding the
// divisor brings it into range, so PitchFloorMod(-3, 7) is 4.
int PitchFloorMod(int value, int divisor)
{
    const int rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

int PitchFloorDiv(int value, int divisor)
{
    return (value - PitchFloorMod(value, divisor)) / divisor;
}

// The tonic of a major key: its letter and pitch class.
int PitchTonicLetter(int key) { return PitchFloorMod(4 * key, 7); }
// A fifth is four staff steps and seven half steps: key 2 gives letter 1 (D) and class 2, key -1
// gives letter 3 (F) and class 5.
int PitchTonicClass(int key) { return PitchFloorMod(7 * key, 12); }

// Staff steps of a signed number of half steps; whole octaves add seven.
int PitchDegreeOf(int halfSteps)
{
    // The sign is taken off and put back so that down mirrors up: 14 half steps give 7 + 1 = 8
    // steps, -14 give -8.
    const int size = std::abs(halfSteps);
    const int steps = 7 * (size / 12) + kPitchDegreeOfHalfSteps[size % 12];
    return halfSteps < 0 ? -steps : steps;
}

} // namespace

void TPitchContext::Reset()
{
    *this = TPitchContext{};
}

void TPitchContext::LoadKey(int key)
{
    std::array<int, 7> letters{};
    // Key 2 raises letters 3 and 0 (F and C), key -1 lowers letter 6 (B). The count stops at
    // seven, the length of the order tables.
    const int count = std::min(std::abs(key), 7);
    for (int i = 0; i < count; ++i)
        letters[static_cast<std::size_t>(key > 0 ? kPitchSharpOrder[i] : kPitchFlatOrder[i])] = key > 0 ? 1 : -1;
    for (int index = 0; index < kSlots; ++index)
        alterations[static_cast<std::size_t>(index)] =
            static_cast<std::int8_t>(index < kKeyedSlots ? letters[static_cast<std::size_t>(index % 7)] : 0);
}

int TPitchContext::GetAlteration(int index) const
{
    return index >= 0 && index < kSlots ? alterations[static_cast<std::size_t>(index)] : 0;
}

void TPitchContext::SetAlteration(int index, int alteration)
{
    // A write outside the slots is dropped; the clamp keeps the value within the int8_t it is
    // stored in.
    if (index >= 0 && index < kSlots)
        alterations[static_cast<std::size_t>(index)] = static_cast<std::int8_t>(std::clamp(alteration, -128, 127));
}

int TPitchContext::ClefOffset(int clefKind)
{
    switch (clefKind) {
    case 2: return -12;
    case 3: return -4;
    case 4: return -6;
    case 5: return -8;
    case 6: return 7;
    case 7: return -7;
    case 8: return -5;
    case 9: return -19;
    case 12: return -2;
    default: return 0;
    }
}

int TPitchContext::Letter(int index)
{
    return PitchFloorMod(index, 7);
}

int TPitchContext::NaturalPitch(int index)
{
    // Index 37 is letter 2 in octave 5, so 4 + 60 = 64. Floor division keeps this right below
    // zero: index -1 gives 11 - 12 = -1.
    return kPitchLetterPitches[Letter(index)] + 12 * PitchFloorDiv(index, 7);
}

bool TPitchContext::CodeAlteration(std::uint8_t code, int& alteration)
{
    switch (code) {
    case 0x08: alteration = 0; return true;
    case 0x20: alteration = -1; return true;
    case 0x30: alteration = -2; return true;
    case 0x80: alteration = 1; return true;
    case 0xC0: alteration = 2; return true;
    default: return false;
    }
}

std::uint8_t TPitchContext::AlterationCode(int alteration)
{
    switch (alteration) {
    case 0: return 0x08;
    case 1: return 0x80;
    case 2: return 0xC0;
    case -1: return 0x20;
    case -2: return 0x30;
    default: return 0;
    }
}

int TPitchContext::WrapKey(int key)
{
    // Keys twelve fifths apart sound the same: 8 becomes -4, while 7 and -7 stay as they are.
    while (key > 7)
        key -= 12;
    while (key < -7)
        key += 12;
    return key;
}

void TPitchContext::ComputeShift(TPitchContext& source, int direction, int interval)
{
    const int wrapped = WrapKey(toKey);
    // The source's key moves by the same amount, so the distance between the two sides' keys is
    // kept.
    source.toKey += wrapped - toKey;
    toKey = wrapped;
    int d = 0;
    int c = 0;
    if (mode == modePitch) {
        c = interval;
        d = PitchDegreeOf(interval);
    } else if (mode == modeClef) {
        c = 12 * interval;
        // The offset difference keeps the note at its pitch under the new clef: from clef 1 to
        // clef 2 without octaves, d is 0 + 12, and both steps mean the same index.
        d = 7 * interval + ClefOffset(source.clef) - ClefOffset(clef);
    } else if (direction != directionNone && fromKey != toKey) {
        // Key mode starts from the upward distance between the tonics, both parts taken modulo an
        // octave; key 0 to key 1 gives d = 4, c = 7.
        d = PitchFloorMod(PitchTonicLetter(toKey) - PitchTonicLetter(fromKey), 7);
        c = PitchFloorMod(PitchTonicClass(toKey) - PitchTonicClass(fromKey), 12);
        // The two remainders can fall in different octaves. Key 0 to key -7 gives d = 0, c = 11,
        // which is really -1; key -7 to key 5 gives d = 6, c = 0, which is really 12.
        if (d == 0 && c >= 10)
            c -= 12;
        if (d == 6 && c <= 2)
            c += 12;
        // Closest turns downward past a fourth or six half steps, so d = 4, c = 7 becomes -3, -5.
        if (direction == directionDown || (direction == directionClosest && (d > 3 || c > 6))) {
            d -= 7;
            c -= 12;
        } else if (direction == directionUp && d == 0) {
            d = 7;
            c += 12;
        }
    } else if (direction == directionDown) {
        // Reached when the keys are equal after wrapping: up or down then means a whole octave,
        // and the other directions leave both shifts at 0.
        d = -7;
        c = -12;
    } else if (direction == directionUp) {
        d = 7;
        c = 12;
    }
    diatonicShift = d;
    chromaticShift = c;
}

TPitchResult TPitchContext::TransposePosition(TPitchContext& source, int step, std::uint8_t code, int strategy)
{
    const int b = DiatonicIndex(step, source.clef);
    int stated = 0;
    // A bracketed accidental is a reminder of what is in force already.
    if (CodeAlteration(code, stated))
        source.SetAlteration(b, stated);
    else if ((code & 0xFC) != 0 && (code & 0x04) == 0)
        source.SetAlteration(b, 0);
    // The target is a sounding pitch, so everything below only chooses how to spell it.
    const int target = NaturalPitch(b) + source.GetAlteration(b) + chromaticShift;

    int candidate = step + diatonicShift;
    int index = DiatonicIndex(candidate, clef);
    int gap = 0;
    for (int tries = 1;; ++tries) {
        index = DiatonicIndex(candidate, clef);
        // The key or an earlier note already gives this pitch here, so no accidental is written.
        if (NaturalPitch(index) + GetAlteration(index) == target)
            return {candidate, 0};
        gap = target - NaturalPitch(index);
        // AlterationCode can write only -2 to 2, so the search walks toward the target until the
        // gap fits; the count of tries bounds it.
        if (std::abs(gap) <= 2)
            break;
        if (tries == 12) {
            const std::uint8_t written = AlterationCode(GetAlteration(index));
            SetAlteration(index, gap);
            return {candidate, written};
        }
        candidate += gap > 2 ? 1 : -1;
    }

    const int letter = Letter(index);
    int neighbour = 0;
    if (gap != 0 && strategy == strategyLinkAccidentals) {
        // The gap would need an accidental, so the next letter may spell the note better: in a
        // flat key, G with gap 1 is tried as A, and E with gap 1 is tried as F in every key.
        if (gap == 2 || (gap == 1 && (toKey < 0 || letter == kPitchLetterE || letter == kPitchLetterB)))
            neighbour = 1;
        else if (gap == -2 || (gap == -1 && (toKey > 0 || letter == kPitchLetterC || letter == kPitchLetterF)))
            neighbour = -1;
    }
    if (neighbour != 0) {
        const int other = candidate + neighbour;
        const int otherIndex = DiatonicIndex(other, clef);
        if (NaturalPitch(otherIndex) + GetAlteration(otherIndex) == target)
            return {other, 0};
        const int otherGap = target - NaturalPitch(otherIndex);
        // The neighbour must need no more than a single accidental that suits the key. For A flat
        // in a flat key otherGap is -1, which is accepted and written as 0x20; otherwise the first
        // spelling stands.
        const bool accepted = otherGap == 0 || (otherGap == 1 && toKey >= 0) || (otherGap == -1 && toKey <= 0) ||
                              (gap == -1 && (letter == kPitchLetterC || letter == kPitchLetterF)) ||
                              (gap == 1 && (letter == kPitchLetterE || letter == kPitchLetterB));
        if (accepted) {
            SetAlteration(otherIndex, otherGap);
            return {other, AlterationCode(otherGap)};
        }
    }
    // Storing the gap lets a later note on this line or space go without a repeated accidental. A
    // gap of 0 gets here when the slot was altered, and writes the natural.
    SetAlteration(index, gap);
    return {candidate, AlterationCode(gap)};
}

} // namespace jx
