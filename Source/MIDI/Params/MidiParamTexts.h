// Text-table ids of the event rows: column captions and the names of the
// undo steps that applying a parameter opens.
#pragma once

#include "CString.h"
#include "WinTypes.h"

namespace jx {

// Captions.
constexpr UINT kIdsParamStatus = 20708;
constexpr UINT kIdsParamTime = 20709;
constexpr UINT kIdsParamDuration = 20710;
constexpr UINT kIdsParamChannel = 20711;
constexpr UINT kIdsParamP1 = 20712;   // to "P5", 20716
constexpr UINT kIdsParamPitch = 20718;
constexpr UINT kIdsParamVoice = 25005;
constexpr UINT kIdsParamPressure = 25006;
constexpr UINT kIdsParamMsb = 25007;
constexpr UINT kIdsParamLsb = 25008;
constexpr UINT kIdsParamControllerValue = 25009;
constexpr UINT kIdsParamVelocity = 25010;
constexpr UINT kIdsParamInstrument = 25011;
constexpr UINT kIdsParamPitchBend = 25012;
constexpr UINT kIdsParamKey = 25013;
constexpr UINT kIdsParamTonality = 25014;
constexpr UINT kIdsParamSmpteHours = 25015;   // to "Ff.", 25019
constexpr UINT kIdsParamTempo = 25020;
constexpr UINT kIdsParamSysExData = 25021;
constexpr UINT kIdsParamNumerator = 25022;   // "Denominator", "MIDI clocks", "Notated 32nds" follow
constexpr UINT kIdsParamMetaValue = 25026;

// Undo steps.
constexpr UINT kIdsStepNotePitch = 137;
constexpr UINT kIdsStepTimeSignature = 44068;
constexpr UINT kIdsStepKeySignature = 44069;
constexpr UINT kIdsStepVoice = 44095;
constexpr UINT kIdsStepTempo = 44111;
constexpr UINT kIdsStepText = 44126;
constexpr UINT kIdsStepMidiChannel = 44140;
constexpr UINT kIdsStepNoteVelocity = 44143;
constexpr UINT kIdsStepInstrument = 44144;
constexpr UINT kIdsStepChannelPressure = 44145;
constexpr UINT kIdsStepKeyPressure = 44146;
constexpr UINT kIdsStepControllerValue = 44147;
constexpr UINT kIdsStepPitchBend = 44148;
constexpr UINT kIdsStepMidiEvent = 44149;
constexpr UINT kIdsStepSmpte = 44150;
constexpr UINT kIdsStepNoteStart = 44152;
constexpr UINT kIdsStepNoteDuration = 44153;

// The text of an id.
CString LoadParamText(UINT id);

} // namespace jx
