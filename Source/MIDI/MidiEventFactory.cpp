/*
 * Turns a status and a second key into a new event object of the matching class. The status picks
 * the class directly, except for meta events, where a second switch goes by the subtype. Apart
 * from the keys and the id nothing is filled in, so times and content are left to the caller.
 */
#include "MidiEventFactory.h"

#include "CMidiChannelPressure.h"
#include "CMidiControlEvent.h"
#include "CMidiLyricText.h"
#include "CMidiMetaKeySignature.h"
#include "CMidiMetaNumber.h"
#include "CMidiNote.h"
#include "CMidiPitchBend.h"
#include "CMidiProgramChange.h"
#include "CMidiSysExEvent.h"
#include "CMidiTimeSignature.h"

namespace jx {

namespace {

CMidiTrackEvent* CreateMetaEvent(MidiId id, int type)
{
    switch (type) {
    case midiMetaSequenceNumber:
    case midiMetaChannelPrefix:
    // These types share one class, so the type is passed along to tell them apart.
    case midiMetaPortPrefix: return new CMidiMetaNumber(id, -1, type);
    case midiMetaText:
    case midiMetaMarker:
    case midiMetaCuePoint:
    case midiMetaProgramName:
    case midiMetaDeviceName: return new CMidiMetaText(id, type);
    case midiMetaCopyright: return new CMidiCopyrightText(id);
    case midiMetaTrackName: return new CMidiTrackNameText(id);
    case midiMetaInstrumentName: return new CMidiInstrumentNameText(id);
    case midiMetaLyric: return new CMidiLyricText(id);
    case midiMetaEndOfTrack: return new CMidiMetaEOT(id);
    case midiMetaTempo: return new CMidiTempo(id);
    case midiMetaSMPTE: return new CMidiMetaSMPTE(id);
    case midiMetaTimeSignature: return new CMidiTimeSignature(id);
    case midiMetaKeySignature: return new CMidiMetaKeySignature(id);
    // An unknown meta type still gives an event, whereas an unknown status gives null.
    default: return new CMidiMetaData(id, type);
    }
}

} // namespace

CMidiTrackEvent* CreateMidiEvent(MidiId id, int status, int subType)
{
    switch (status) {
    case midiNoteOn: return new CMidiNote(id, midiNoteOn);
    case midiKeyPressure: return new CMidiKeyPressure(id);
    // For a controller the second key is its number; its value starts at 0.
    case midiControlChange: return new CMidiControlEvent(id, subType, 0);
    case midiProgramChange: return new CMidiProgramChange(id);
    case midiChannelPressure: return new CMidiChannelPressure(id);
    case midiPitchBend: return new CMidiPitchBend(id);
    case midiSysEx: return new CMidiSysExEvent(id);
    case midiSysCommon: return new CMidiSysCommon(id, subType);
    case midiMeta: return CreateMetaEvent(id, subType);
    // Note-offs end up here as well, so callers must be ready for null.
    default: return nullptr;
    }
}

} // namespace jx
