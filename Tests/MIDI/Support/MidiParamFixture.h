// The MIDI event fixture with the two display options the parameters read
// (time as measure:beat:tick, velocity as a value) and the recording
// stand-in for the views' in-place controls.
#pragma once

#include "CMidiNumericParam.h"
#include "CMidiPart.h"
#include "Options/IPropertiesOwner.h"
#include "Options/ProgramOptions.h"
#include "Support/MidiEventFixture.h"
#include "Support/MidiParamEditorFakes.h"

namespace jx::test {

class MidiParamFixture : public MidiEventFixture {
protected:
    MidiParamFixture() : previous(*GetSettingsApp())
    {
        options.CreateMainSet(false);
        options.AddInt(kOptionTimeDisplay, false, 0);
        options.AddInt(kOptionVelocityDisplay, false, 1);
        *GetSettingsApp() = &options;
    }
    ~MidiParamFixture() override { *GetSettingsApp() = previous; }

    IPropertiesOwner* previous;
    IPropertiesOwner options;
    CRecordingMidiParamEditors editors;
};

} // namespace jx::test
