// The records and calls of the VST 2 plug-in interface that the host uses,
// declared here from the interface's published 64-bit layout: the effect
// record a plug-in's entry function returns, its dispatcher, the host
// callback, MIDI event lists, the time record and the editor rectangle.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jx::vst {

struct EffectRecord;

// (effect, opcode, index, value, pointer, opt) → answer; the host callback
// and the plug-in's dispatcher share the form.
using HostCallback = std::intptr_t (*)(EffectRecord* effect, std::int32_t opcode, std::int32_t index,
                                       std::intptr_t value, void* pointer, float opt);
using Dispatcher = HostCallback;
using ProcessFunction = void (*)(EffectRecord* effect, float** inputs, float** outputs, std::int32_t frames);
using SetParameterFunction = void (*)(EffectRecord* effect, std::int32_t index, float value);
using GetParameterFunction = float (*)(EffectRecord* effect, std::int32_t index);
// The library's entry function.
using EntryFunction = EffectRecord* (*)(HostCallback host);

// 'VstP'.
inline constexpr std::int32_t kEffectMagic = 0x56737450;
// Flags: the plug-in has an editor; it can process replacing.
inline constexpr std::int32_t kFlagHasEditor = 1 << 0;
inline constexpr std::int32_t kFlagCanReplacing = 1 << 4;

struct EffectRecord {
    std::int32_t magic;
    Dispatcher dispatcher;
    ProcessFunction processAccumulating;
    SetParameterFunction setParameter;
    GetParameterFunction getParameter;
    std::int32_t programCount;
    std::int32_t parameterCount;
    std::int32_t inputCount;
    std::int32_t outputCount;
    std::int32_t flags;
    std::intptr_t reserved1;
    std::intptr_t reserved2;
    std::int32_t initialDelay;
    std::int32_t realQualities;
    std::int32_t offQualities;
    float ioRatio;
    void* object;
    void* user;
    std::int32_t uniqueId;
    std::int32_t version;
    ProcessFunction processReplacing;
    void* processDoubleReplacing;
    char future[56];
};
static_assert(offsetof(EffectRecord, inputCount) == 48 && offsetof(EffectRecord, flags) == 56);
static_assert(offsetof(EffectRecord, processReplacing) == 120 && sizeof(EffectRecord) == 192);

// One MIDI event of an event list: 32 bytes.
struct MidiEvent {
    std::int32_t type;          // 1: MIDI
    std::int32_t byteSize;      // 32
    std::int32_t deltaFrames;   // frames into the block
    std::int32_t flags;         // 1: played in real time
    std::int32_t noteLength;
    std::int32_t noteOffset;
    char midiData[4];           // status, data 1, data 2, 0
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};
static_assert(sizeof(MidiEvent) == 32);

// An event list: its count and the events' addresses (the interface
// declares two slots; longer lists continue past the end of the record).
struct EventList {
    std::int32_t count;
    std::intptr_t reserved;
    MidiEvent* events[2];
};
static_assert(offsetof(EventList, events) == 16);

struct TimeRecord {
    double samplePosition;
    double sampleRate;
    double systemTimeNs;
    double quarterPosition;
    double tempo;
    double barStartPosition;
    double cycleStartPosition;
    double cycleEndPosition;
    std::int32_t timeSigNumerator;
    std::int32_t timeSigDenominator;
    std::int32_t smpteOffset;
    std::int32_t smpteFrameRate;
    std::int32_t samplesToNextClock;
    std::int32_t flags;
};
static_assert(sizeof(TimeRecord) == 88);

struct EditorRect {
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

// Opcodes of the plug-in's dispatcher that the host calls.
enum EffectOpcode : std::int32_t {
    opOpen = 0,
    opClose = 1,
    opGetParamName = 8,
    opSetSampleRate = 10,
    opSetBlockSize = 11,
    opMainsChanged = 12,
    opEditGetRect = 13,
    opEditOpen = 14,
    opEditClose = 15,
    opEditIdle = 19,
    opProcessEvents = 25,
    opGetPlugCategory = 35,
    opSetBypass = 44,
    opGetEffectName = 45,
    opCanDo = 51,
};

// Opcodes of the host callback the host answers specially.
enum HostOpcode : std::int32_t {
    hostAutomate = 0,
    hostVersion = 1,
    hostGetTime = 7,
    hostSizeWindow = 15,
    hostGetSampleRate = 16,
    hostGetBlockSize = 17,
    hostGetVendorString = 32,
    hostGetProductString = 33,
    hostGetVendorVersion = 34,
    hostCanDo = 37,
    hostGetLanguage = 38,
};

// Plug-in category 2: an instrument.
inline constexpr std::int32_t kCategoryInstrument = 2;

} // namespace jx::vst
