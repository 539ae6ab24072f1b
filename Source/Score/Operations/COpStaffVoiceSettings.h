// Every setting of one voice's instrument at once (port, channel, program,
// transposition, volume, balance, mute and solo), as a pasted staff takes
// them from its source.
#pragma once

#include "Operations/COpScoreValue.h"
#include "Tables/CMidiInstrument.h"

namespace jx {

class CStaff;

class COpStaffVoiceSettings
    : public COpScoreValue<COpStaffVoiceSettings, CStaff, CMidiInstrument, valueAtStaff> {
public:
    COpStaffVoiceSettings(IScorePathModel& score, CStaff& staff, int voice, const CMidiInstrument& settings);
    static bool Set(CStaff& staff, const CMidiInstrument& settings, std::int32_t voice);

private:
    friend class COpScoreValue<COpStaffVoiceSettings, CStaff, CMidiInstrument, valueAtStaff>;
    COpStaffVoiceSettings() = default;
};

} // namespace jx
