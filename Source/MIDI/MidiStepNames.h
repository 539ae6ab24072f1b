// The names of the undo steps that MIDI edits open when nothing opened a
// step around them (text ids; inside a caller's step the caller's name
// stands).
#pragma once

namespace jx {

constexpr unsigned kIdsMidiChangeKeySignature = 44069;
constexpr unsigned kIdsMidiChangeControllerValue = 44147;
constexpr unsigned kIdsChangeStaffName = 44133;
constexpr unsigned kIdsChangeMidiEvent = 44149;
constexpr unsigned kIdsChangeSmpteOffset = 44150;
constexpr unsigned kIdsAddMidiTrack = 44170;
constexpr unsigned kIdsRemoveMidiTrack = 44171;
constexpr unsigned kIdsAddMidiSystem = 44174;
constexpr unsigned kIdsAddMidiMeasure = 44176;
constexpr unsigned kIdsRemoveMidiMeasure = 44177;

} // namespace jx
