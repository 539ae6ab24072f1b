// The thirteen ways of naming MIDI programs (sets 0 to 6) and drum keys
// (sets 7 to 12), and the two custom tables that a user file fills.
#pragma once

#include "CString.h"

#include <array>
#include <vector>

namespace jx {

constexpr int kNameSetCount = 13;
constexpr int kNameSetGeneralMidi = 0;
constexpr int kNameSetNumeric = 4;
constexpr int kNameSetGeneralUser = 5;
constexpr int kNameSetCustomPrograms = 6;
constexpr int kNameSetNoDrums = 7;
constexpr int kNameSetGeneralMidiDrums = 8;
constexpr int kNameSetCustomDrums = 12;
constexpr int kMidiNameCount = 128;

// The custom program names (set 6) and custom drum names (set 12).
class CInstrumentNames {
public:
    // Fills the tables from an instrument-names file: "[InstrumentNames]"
    // and "[DrumNames]" select a table, "key = name" lines with keys 0 to 127
    // fill it, everything else is ignored. False, nothing changed, when the
    // file does not open.
    bool ReadFile(const CString& path);
    // Every entry the General MIDI name of its program or key, or its number.
    void FillDefaults();

    const CString& GetProgramName(int program) const;
    const CString& GetDrumName(int key) const;

private:
    std::array<CString, kMidiNameCount> m_programs;
    std::array<CString, kMidiNameCount> m_drums;
};

// The start-up step: reads the file, or falls back to the defaults, once for
// the process; later calls change nothing. Answers whether the file was read
// (the caller then keeps its path in the options).
bool LoadInstrumentNames(const CString& path);
// The custom tables of the process; empty until LoadInstrumentNames.
const CInstrumentNames& GetCustomInstrumentNames();

// Names with the process's custom tables, or with the given ones. A program
// or set outside the tables is shown by its number: " - %u - " of program + 1.
CString GetMidiProgramName(int program, int set);
CString GetMidiProgramName(int program, int set, const CInstrumentNames& custom);
CString GetMidiDrumName(int key, int set);
CString GetMidiDrumName(int key, int set, const CInstrumentNames& custom);
CString GetNameSetLabel(int set);
// The names of set 5, translated once on first use.
const std::vector<CString>& GetGeneralUserProgramNames();

} // namespace jx
