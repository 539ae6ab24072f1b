// The pitch arithmetic of a transposition, for one side of it: the music as
// it is (source) or as it will be (target). Staff steps count lines and
// spaces from the bottom line; under a clef a step becomes an absolute
// diatonic index (35 is middle C) whose letter and octave give a natural
// pitch. Each side keeps the alterations in force in the current measure,
// one slot per diatonic index, so that only the accidentals the target key
// and the earlier notes do not already imply are written.
#pragma once

#include <array>
#include <cstdint>

namespace jx {

// What the pitch step gives for one note: its new staff step and the
// accidental code to write (0 none, 8 natural, 0x20 flat, 0x30 double flat,
// 0x80 sharp, 0xC0 double sharp).
struct TPitchResult {
    int step = 0;
    std::uint8_t accidental = 0;
};

struct TPitchContext {
    static constexpr int kSlots = 80;
    // Indexes 0 to 69 cover ten octaves; the rest of the slots stay natural.
    static constexpr int kKeyedSlots = 70;
    // The diatonic index of the treble clef's bottom line (E above middle C).
    static constexpr int kTrebleBottomIndex = 37;

    enum Mode { modeClef = 0, modeKey = 1, modePitch = 2 };
    enum Strategy { strategyKeepLineSpace = 0, strategyLinkAccidentals = 1 };
    enum Direction { directionNone = 0, directionUp = 1, directionClosest = 2, directionDown = -1 };

    int clef = 1;
    int chordKey = 0;
    int chromaticShift = 0;
    int diatonicShift = 0;
    int fromKey = 0;
    int toKey = 0;
    int mode = 0;
    std::array<std::int8_t, kSlots> alterations{};

    void Reset();
    // Slots 0 to 69 take the key's letter alterations, the others 0.
    void LoadKey(int key);
    // Positions outside the slots count as unaltered.
    int GetAlteration(int index) const;
    void SetAlteration(int index, int alteration);

    // Staff steps from the treble clef's bottom line to this clef's.
    static int ClefOffset(int clefKind);
    static int DiatonicIndex(int step, int clefKind) { return step + kTrebleBottomIndex + ClefOffset(clefKind); }
    // Letter 0 (C) to 6 (B) of an index, and its natural pitch (60 for 35).
    static int Letter(int index);
    static int NaturalPitch(int index);
    // The half steps a code alters by; false for a code that states none.
    static bool CodeAlteration(std::uint8_t code, int& alteration);
    // The code writing an alteration of -2 to 2 (0 gives the natural).
    static std::uint8_t AlterationCode(int alteration);
    // The key brought into -7..7 by steps of twelve fifths.
    static int WrapKey(int key);

    // On the target: its shifts for the mode, the direction and the interval
    // (fifths in key mode, half steps in pitch mode, octaves in clef mode).
    // The target's to key is wrapped first, the source's following it.
    void ComputeShift(TPitchContext& source, int direction, int interval);
    // On the target: the note at the source step with the accidental code
    // moved by the shifts, reading and updating both alteration states.
    TPitchResult TransposePosition(TPitchContext& source, int step, std::uint8_t code, int strategy);
    int AddChromaticShift(int pitch) const { return pitch + chromaticShift; }
};

} // namespace jx
