/*
 * Sets single values of events, with a constructor and an Apply for each kind. The constructor
 * reads the event's present value as the old one and passes it with the new one to the template
 * base, paired settings travelling as one value so that they are undone together. Controller
 * values, notes and key signatures are limited in Apply, not when recorded, so a stored new value
 * may lie outside the range that takes effect. Key pressure adds its key in a Do of its own.
 */
#include "COpMidiEventValues.h"

#include "CMidiChannelPressure.h"
#include "CMidiControlEvent.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiMetaNumber.h"
#include "CMidiMetaText.h"
#include "CMidiNote.h"
#include "CMidiPitchBend.h"
#include "CMidiProgramChange.h"
#include "CMidiSysExEvent.h"

#include <algorithm>

namespace jx {

COpMidiChannelPressureChg::COpMidiChannelPressureChg(CMidiChannelPressure& event, int pressure)
    : TMidiEventValueChg(event, event.GetPressure(), pressure)
{
}

// The pressure is passed on as given, with no range applied here.
bool COpMidiChannelPressureChg::Apply(CMidiChannelPressure& event, int pressure)
{
    event.SetPressure(pressure);
    return true;
}

// The base records only the pressure, so the old and new key are kept here.
COpMidiKeyPressureChg::COpMidiKeyPressureChg(CMidiKeyPressure& event, int pressure, int key)
    : COpMidiChannelPressureChg(event, pressure), m_nOldKey(event.GetKey()), m_nNewKey(key)
{
}

// The base constructor takes care of the pressure; the key has to be swapped separately.
COpMidiKeyPressureChg::COpMidiKeyPressureChg(const COpMidiKeyPressureChg& source, bool inverse)
    : COpMidiChannelPressureChg(source, inverse), m_nOldKey(source.m_nNewKey), m_nNewKey(source.m_nOldKey)
{
}

// The base goes first: it finds the event and sets the pressure, and its failure leaves the key
// unchanged.
bool COpMidiKeyPressureChg::Do()
{
    if (!COpMidiChannelPressureChg::Do())
        return false;
    auto* event = dynamic_cast<CMidiKeyPressure*>(TargetEvent());
    if (!event)
        return false;
    event->SetKey(m_nNewKey);
    return true;
}

// Overridden because an inverse made by the base would carry no key and leave the new one in
// place.
std::unique_ptr<CAtomOperation> COpMidiKeyPressureChg::CreateAtomInverse() const
{
    return std::make_unique<COpMidiKeyPressureChg>(*this, true);
}

COpMidiControlChg::COpMidiControlChg(CMidiControlEvent& event, int controller, int value)
    : TMidiEventValueChg(event, {event.GetController(), event.GetValue()}, {controller, value})
{
}

bool COpMidiControlChg::Apply(CMidiControlEvent& event, const MidiControlValue& value)
{
    event.SetController(value.controller);
    // Extra bits are cut off, not clamped: 200 for controller 64 becomes 72, while controller 7
    // keeps 200. A negative controller number also gets the 7-bit mask.
    event.SetRawValue(value.value & (value.controller >= 0 && value.controller < 32 ? 0x3FFF : 0x7F));
    return true;
}

COpMidiPitchBendChg::COpMidiPitchBendChg(CMidiPitchBend& event, int bend)
    : TMidiEventValueChg(event, event.GetBend(), bend)
{
}

bool COpMidiPitchBendChg::Apply(CMidiPitchBend& event, int bend)
{
    event.SetBend(bend);
    return true;
}

// Tempo is recorded as the length of a quarter note, so a larger number is slower: 500000 is 120
// quarters a minute.
COpMidiTempoChg::COpMidiTempoChg(CMidiTempo& event, std::int32_t microsecondsPerQuarter)
    : TMidiEventValueChg(event, event.GetTempo(), microsecondsPerQuarter)
{
}

bool COpMidiTempoChg::Apply(CMidiTempo& event, std::int32_t microsecondsPerQuarter)
{
    event.SetTempo(microsecondsPerQuarter);
    return true;
}

COpMidiNoteChg::COpMidiNoteChg(CMidiNote& note, int key, int velocity)
    : TMidiEventValueChg(note, {note.GetPitch(), note.GetVelocity()}, {key, velocity})
{
}

bool COpMidiNoteChg::Apply(CMidiNote& note, const MidiNoteValue& value)
{
    // Clamped, not masked: 130 becomes 127 and -5 becomes 0.
    const int key = std::clamp(value.key, 0, 127);
    const int velocity = std::clamp(value.velocity, 0, 127);
    if (note.GetScorePartner()) {
        note.SetPitch(key);
    } else {
        // Starts from the first note of the chain, so that a change made through a continuation
        // also reaches the notes before it.
        for (CMidiNote* tied = note.GetFirstTied(); tied; tied = tied->GetTiedTo())
            tied->SetPitch(key);
    }
    note.SetVelocities(velocity, velocity, true);
    return true;
}

COpMidiKeySignatureChg::COpMidiKeySignatureChg(CMidiMetaKeySignature& event, int key, int mode)
    : TMidiEventValueChg(event, {event.GetSharps(), event.GetMode()}, {key, mode})
{
}

bool COpMidiKeySignatureChg::Apply(CMidiMetaKeySignature& event, const MidiKeyValue& value)
{
    // A key of 9 is stored as 7. The mode is passed on unchecked.
    event.SetSharps(std::clamp(value.key, -7, 7));
    event.SetMode(value.mode);
    return true;
}

COpMidiMetaNumberChg::COpMidiMetaNumberChg(CMidiMetaNumber& event, std::uint32_t number)
    : TMidiEventValueChg(event, event.GetValue(), number)
{
}

bool COpMidiMetaNumberChg::Apply(CMidiMetaNumber& event, std::uint32_t number)
{
    event.SetValue(number);
    return true;
}

COpMidiMetaDataChg::COpMidiMetaDataChg(CMidiMetaData& event, const MidiBytes& bytes)
    : TMidiEventValueChg(event, event.GetData(), bytes)
{
}

// Replaces the data as a whole, so the change may also alter its length.
bool COpMidiMetaDataChg::Apply(CMidiMetaData& event, const MidiBytes& bytes)
{
    event.AssignData(bytes);
    return true;
}

COpMidiSysExChg::COpMidiSysExChg(CMidiSysExEvent& event, const MidiBytes& bytes)
    : TMidiEventValueChg(event, event.GetDataBytes(), bytes)
{
}

bool COpMidiSysExChg::Apply(CMidiSysExEvent& event, const MidiBytes& bytes)
{
    event.AssignData(bytes);
    return true;
}

// The five bytes are recorded and restored as one value, not field by field.
COpMidiSMPTEChg::COpMidiSMPTEChg(CMidiMetaSMPTE& event, const MidiSmpteOffset& offset)
    : TMidiEventValueChg(event, event.GetOffsetBytes(), offset)
{
}

bool COpMidiSMPTEChg::Apply(CMidiMetaSMPTE& event, const MidiSmpteOffset& offset)
{
    event.SetOffset(offset);
    return true;
}

COpMidiTextChg::COpMidiTextChg(CMidiMetaText& event, const CString& text)
    : TMidiEventValueChg(event, event.GetText(), text)
{
}

bool COpMidiTextChg::Apply(CMidiMetaText& event, const CString& text)
{
    event.SetText(text);
    return true;
}

// The flag is recorded with the program, so undo also restores whether the event followed its
// instrument.
COpMidiPChChg::COpMidiPChChg(CMidiProgramChange& event, int program, bool followsInstrument)
    : TMidiEventValueChg(event, {event.GetProgram(), event.FollowsInstrument()}, {program, followsInstrument})
{
}

bool COpMidiPChChg::Apply(CMidiProgramChange& event, const MidiProgramValue& value)
{
    event.SetFollowsInstrument(value.followsInstrument);
    event.SetProgram(value.program);
    return true;
}

} // namespace jx
