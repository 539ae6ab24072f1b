// A MIDI document with one MIDI-only part of 4/4 columns (480 ticks each),
// instruments of the document's list, and helpers that build events and
// read a measure's order back as text.
#pragma once

#include "CMidiMeasure.h"
#include "CMidiNote.h"
#include "CMidiNoteGroup.h"
#include "CMidiTrack.h"
#include "Support/MidiFixture.h"
#include "Tables/CMidiInstrumentList.h"

#include <cstdint>
#include <string>
#include <vector>

namespace jx::test {

using Bytes = std::vector<std::uint8_t>;

// The bytes an event writes to a MIDI file in a mode.
Bytes Written(const CMidiTrackEvent& event, int mode = 0);

// A performance group that does nothing but exist.
class CStandInNoteGroup : public CMidiNoteGroup {
public:
    CStandInNoteGroup() : CMidiNoteGroup(midiGroupSlur) {}
};

class MidiEventFixture : public MidiFixture {
protected:
    MidiEventFixture() : part(AddPart({{}, {}, {}, {}})), track(*part.GetFirstTrack()) {}

    CMidiMeasure& Measure(int index) { return *track.GetMeasure(index); }

    // A user note in a measure, played and written alike.
    CMidiNote* AddNote(CMidiMeasure& measure, int offset, int length, int pitch = 60,
                       TListedInstrument* instrument = nullptr)
    {
        auto* note = new CMidiNote(midi.NewObjectId(), pitch, 100, offset, length);
        note->SetInstrument(instrument);
        measure.AddEvent(note);
        return note;
    }

    // A staff voice's instrument of the document's list.
    TListedInstrument& StaffInstrument(int voice, int channel = 0)
    {
        auto listed = std::make_unique<TListedInstrument>();
        listed->staff = 7;
        listed->voice = voice;
        listed->sound.m_nChannel = static_cast<std::uint8_t>(channel);
        return document.GetMidiInstruments().Add(std::move(listed));
    }

    // "kind@offset" for each event in list order: on, off, pc, ctl<n>=<v>,
    // key<sharps>/<mode>, text, tempo (any other meta event), eot.
    static std::string Order(const CMidiMeasure& measure);

    CMidiPart& part;
    CMidiTrack& track;
};

} // namespace jx::test
