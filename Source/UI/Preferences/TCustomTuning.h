// The tuning of a tablature staff: how many strings, and the MIDI note of
// each. Only the first count notes are meaningful; the others keep their
// values so that they come back when the count grows again.
#pragma once

namespace jx {

inline constexpr int kCustomTuningMaxStrings = 20;

struct TCustomTuning {
    // Six strings of standard guitar tuning; E-5 for strings 7 to 20.
    TCustomTuning();

    int m_notes[kCustomTuningMaxStrings];   // string 1 first
    int m_nStrings;
};

} // namespace jx
