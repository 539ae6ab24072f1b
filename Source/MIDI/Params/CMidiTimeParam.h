// An event's start and a note's length as parameters: ticks, or
// measure:beat:tick by the time display option (1282).
#pragma once

#include "CMidiNumericParam.h"

namespace jx {

class CMidiSystem;

class CMidiTimeParam : public CMidiNumericParam {
public:
    CMidiTimeParam(CMidiTrackEvent* event, int column = midiParamTime, int value = 0);

    // Digits, and the colon unless times show as ticks.
    CString GetAcceptedChars() const override;
    // The document's time text of the absolute tick.
    CString GetText() const override;
    // measure:beat:tick with missing parts 1, 1 and 0; measure and beat
    // count from 1.
    bool IsValidText(const CString& text) const override;
    // Needs an event in a document unless times show as ticks.
    bool SetText(const CString& text) override;
    // The event's absolute written start (time basis 1) or played start.
    void Reload() override;
    // Negative values become 0.
    void SetValue(int value) override;

protected:
    static bool ShowsTicks();
    // The three numbers of a measure:beat:tick text, missing ones 1, 1, 0.
    static void ReadMeasureBeatTick(const CString& text, int& measure, int& beat, int& tick);
    bool SetTicksText(const CString& text);
};

class CMidiDurationParam : public CMidiTimeParam {
public:
    CMidiDurationParam(CMidiTrackEvent* event, int column = midiParamDuration, int value = 0);

    // Whole measures, beats and ticks from the event's start in its column.
    CString GetText() const override;
    // measure:beat:tick, all at least 0 (0:0:0 is no length).
    bool IsValidText(const CString& text) const override;
    // Needs an event in a measure unless times show as ticks.
    bool SetText(const CString& text) override;
    // A note's tie chain's written (time basis 1) or played length; other
    // events keep the loaded value.
    void Reload() override;

private:
    CMidiSystem* GetColumn() const;
};

} // namespace jx
