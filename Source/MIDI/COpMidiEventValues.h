// The undoable changes of one event's own values: pressure, controller,
// bend, tempo, note key and velocity, key signature, meta number, data
// bytes, SMPTE offset, text and program. Each records the event's path and
// the old and new values; undo is the same change with the two swapped.
#pragma once

#include "CMidiAtomOperation.h"
#include "CString.h"

#include <array>
#include <cstdint>
#include <vector>

namespace jx {

class CMidiChannelPressure;
class CMidiControlEvent;
class CMidiKeyPressure;
class CMidiMetaData;
class CMidiMetaKeySignature;
class CMidiMetaNumber;
class CMidiMetaSMPTE;
class CMidiMetaText;
class CMidiNote;
class CMidiPitchBend;
class CMidiProgramChange;
class CMidiSysExEvent;
class CMidiTempo;

class COpMidiChannelPressureChg
    : public TMidiEventValueChg<COpMidiChannelPressureChg, CMidiChannelPressure, int> {
public:
    COpMidiChannelPressureChg(CMidiChannelPressure& event, int pressure);
    using TMidiEventValueChg::TMidiEventValueChg;
    bool Apply(CMidiChannelPressure& event, int pressure);
};

// The pressure as its base does, then the key.
class COpMidiKeyPressureChg : public COpMidiChannelPressureChg {
public:
    COpMidiKeyPressureChg(CMidiKeyPressure& event, int pressure, int key);
    COpMidiKeyPressureChg(const COpMidiKeyPressureChg& source, bool inverse);
    bool Do() override;
    std::unique_ptr<CAtomOperation> CreateAtomInverse() const override;

private:
    int m_nOldKey;
    int m_nNewKey;
};

struct MidiControlValue {
    int controller = 0;
    int value = 0;
};

// Controllers 0-31 keep 14 bits of the value, the others 7.
class COpMidiControlChg : public TMidiEventValueChg<COpMidiControlChg, CMidiControlEvent, MidiControlValue> {
public:
    COpMidiControlChg(CMidiControlEvent& event, int controller, int value);
    using TMidiEventValueChg::TMidiEventValueChg;
    bool Apply(CMidiControlEvent& event, const MidiControlValue& value);
};

class COpMidiPitchBendChg : public TMidiEventValueChg<COpMidiPitchBendChg, CMidiPitchBend, int> {
public:
    COpMidiPitchBendChg(CMidiPitchBend& event, int bend);
    using TMidiEventValueChg::TMidiEventValueChg;
    bool Apply(CMidiPitchBend& event, int bend);
};

class COpMidiTempoChg : public TMidiEventValueChg<COpMidiTempoChg, CMidiTempo, std::int32_t> {
public:
    COpMidiTempoChg(CMidiTempo& event, std::int32_t microsecondsPerQuarter);
    using TMidiEventValueChg::TMidiEventValueChg;
    bool Apply(CMidiTempo& event, std::int32_t microsecondsPerQuarter);
};

struct MidiNoteValue {
    int key = 0;
    int velocity = 0;
};

// Key and velocity, each kept to 0-127. The velocity goes to the whole tie
// chain; so does the key of a note without a score partner (a partnered
// chain follows its score note).
class COpMidiNoteChg : public TMidiEventValueChg<COpMidiNoteChg, CMidiNote, MidiNoteValue> {
public:
    COpMidiNoteChg(CMidiNote& note, int key, int velocity);
    using TMidiEventValueChg::TMidiEventValueChg;
    // Also the direct form of the change.
    static bool Apply(CMidiNote& note, const MidiNoteValue& value);
};

struct MidiKeyValue {
    int key = 0;    // -7..7
    int mode = 0;   // 0 major, 1 minor
};

class COpMidiKeySignatureChg
    : public TMidiEventValueChg<COpMidiKeySignatureChg, CMidiMetaKeySignature, MidiKeyValue> {
public:
    COpMidiKeySignatureChg(CMidiMetaKeySignature& event, int key, int mode);
    using TMidiEventValueChg::TMidiEventValueChg;
    bool Apply(CMidiMetaKeySignature& event, const MidiKeyValue& value);
};

class COpMidiMetaNumberChg : public TMidiEventValueChg<COpMidiMetaNumberChg, CMidiMetaNumber, std::uint32_t> {
public:
    COpMidiMetaNumberChg(CMidiMetaNumber& event, std::uint32_t number);
    using TMidiEventValueChg::TMidiEventValueChg;
    bool Apply(CMidiMetaNumber& event, std::uint32_t number);
};

using MidiBytes = std::vector<std::uint8_t>;

class COpMidiMetaDataChg : public TMidiEventValueChg<COpMidiMetaDataChg, CMidiMetaData, MidiBytes> {
public:
    COpMidiMetaDataChg(CMidiMetaData& event, const MidiBytes& bytes);
    using TMidiEventValueChg::TMidiEventValueChg;
    bool Apply(CMidiMetaData& event, const MidiBytes& bytes);
};

class COpMidiSysExChg : public TMidiEventValueChg<COpMidiSysExChg, CMidiSysExEvent, MidiBytes> {
public:
    COpMidiSysExChg(CMidiSysExEvent& event, const MidiBytes& bytes);
    using TMidiEventValueChg::TMidiEventValueChg;
    bool Apply(CMidiSysExEvent& event, const MidiBytes& bytes);
};

using MidiSmpteOffset = std::array<std::uint8_t, 5>;

class COpMidiSMPTEChg : public TMidiEventValueChg<COpMidiSMPTEChg, CMidiMetaSMPTE, MidiSmpteOffset> {
public:
    COpMidiSMPTEChg(CMidiMetaSMPTE& event, const MidiSmpteOffset& offset);
    using TMidiEventValueChg::TMidiEventValueChg;
    bool Apply(CMidiMetaSMPTE& event, const MidiSmpteOffset& offset);
};

class COpMidiTextChg : public TMidiEventValueChg<COpMidiTextChg, CMidiMetaText, CString> {
public:
    COpMidiTextChg(CMidiMetaText& event, const CString& text);
    using TMidiEventValueChg::TMidiEventValueChg;
    bool Apply(CMidiMetaText& event, const CString& text);
};

struct MidiProgramValue {
    int program = 0;
    bool followsInstrument = false;
};

// The flag first, then the program.
class COpMidiPChChg : public TMidiEventValueChg<COpMidiPChChg, CMidiProgramChange, MidiProgramValue> {
public:
    COpMidiPChChg(CMidiProgramChange& event, int program, bool followsInstrument);
    using TMidiEventValueChg::TMidiEventValueChg;
    bool Apply(CMidiProgramChange& event, const MidiProgramValue& value);
};

} // namespace jx
