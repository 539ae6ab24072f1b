/*
 * Writes single settings of a staff, each through a small class with two halves: the constructor
 * hands the old and new value to COpScoreValue, and the static Set puts one of them into the
 * staff. The base class calls the same Set for doing and undoing, with the values swapped, so Set
 * must work for either.
 */
#include "Operations/COpStaffValue.h"

#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

namespace jx {

COpStaffBracketing::COpStaffBracketing(IScorePathModel& score, CStaff& staff, std::uint32_t flags)
    : COpScoreValue(score, staff, 0, staff.GetBracketing(), flags)
{
}

bool COpStaffBracketing::Set(CStaff& staff, const std::uint32_t& flags, std::int32_t)
{
    staff.SetBracketingDirect(flags);
    return true;
}

COpStaffDrumSet::COpStaffDrumSet(IScorePathModel& score, CStaff& staff, const CPercussionMap& map)
    : COpScoreValue(score, staff, 0, staff.PercussionMap(), map)
{
}

bool COpStaffDrumSet::Set(CStaff& staff, const CPercussionMap& map, std::int32_t)
{
    staff.PercussionMap() = map;
    return true;
}

COpStaffNameAbbr::COpStaffNameAbbr(IScorePathModel& score, CStaff& staff, const CString& name,
                                   const CString& abbreviation)
    : COpScoreValue(score, staff, 0, {staff.GetOwnName(), staff.GetOwnShortName()}, {name, abbreviation})
{
}

bool COpStaffNameAbbr::Set(CStaff& staff, const std::pair<CString, CString>& names, std::int32_t)
{
    // Name and abbreviation travel as one pair, so one undo restores both.
    staff.SetName(names.first);
    staff.SetShortName(names.second);
    return true;
}

COpStaffTemplate::COpStaffTemplate(IScorePathModel& score, CStaff& staff, std::int32_t index)
    : COpScoreValue(score, staff, 0, staff.GetVoiceTableIndex(), index)
{
}

bool COpStaffTemplate::Set(CStaff& staff, const std::int32_t& index, std::int32_t)
{
    CPart* part = staff.GetPart();
    CScore* score = part ? part->GetScore() : nullptr;
    // With a table of 5 entries, 0 to 4 are accepted, while -1 and 5 leave the staff as it is. A
    // staff without a part or score has no table to check against and is left alone too.
    if (score && index >= 0 && index < score->GetVoiceTable().GetCount())
        staff.SetVoiceTableIndexDirect(index);
    return true;
}

// The voice is the key of the step. The range test keeps VoiceInstrument from being asked for a
// voice outside the range; Set then refuses that voice and Do returns false.
COpStaffVoiceInstr::COpStaffVoiceInstr(IScorePathModel& score, CStaff& staff, int voice, std::uint8_t program)
    : COpScoreValue(score, staff, voice,
                    voice >= 0 && voice < CStaff::kVoiceCount ? staff.VoiceInstrument(voice).m_nProgram
                                                              : CMidiInstrument::kProgramAsStaff,
                    program)
{
}

bool COpStaffVoiceInstr::Set(CStaff& staff, const std::uint8_t& program, std::int32_t voice)
{
    if (voice < 0 || voice >= CStaff::kVoiceCount)
        return false;
    staff.VoiceInstrument(voice).m_nProgram = program;
    return true;
}

// The old value is the opposite of the new one and is not read from the staff, so the inverse of a
// hold is always a release.
COpStaffChainHold::COpStaffChainHold(IScorePathModel& score, CStaff& staff, bool held)
    : COpScoreValue(score, staff, 0, !held, held)
{
}

bool COpStaffChainHold::Set(CStaff& staff, const bool& held, std::int32_t)
{
    if (held)
        staff.HoldChains();
    else
        staff.ReleaseChains();
    return true;
}

} // namespace jx
