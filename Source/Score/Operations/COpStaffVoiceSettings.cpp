/*
 * Replaces all of one staff voice's instrument settings at once, keeping the earlier settings as
 * the old value.
 */
#include "Operations/COpStaffVoiceSettings.h"

#include "Skeleton/CStaff.h"

namespace jx {

// An out-of-range voice records default settings as its old value, because VoiceInstrument is read
// only for valid indexes; Set refuses such a voice.
COpStaffVoiceSettings::COpStaffVoiceSettings(IScorePathModel& score, CStaff& staff, int voice,
                                             const CMidiInstrument& settings)
    : COpScoreValue(score, staff, voice,
                    voice >= 0 && voice < CStaff::kVoiceCount ? staff.VoiceInstrument(voice) : CMidiInstrument(),
                    settings)
{
}

bool COpStaffVoiceSettings::Set(CStaff& staff, const CMidiInstrument& settings, std::int32_t voice)
{
    if (voice < 0 || voice >= CStaff::kVoiceCount)
        return false;
    staff.VoiceInstrument(voice) = settings;
    return true;
}

} // namespace jx
