// Undo steps on the values of one staff: its barline grouping, percussion
// map, names, voice-table entry, the programs of its voices, and the hold
// of its clef and key chains.
#pragma once

#include "CString.h"
#include "Operations/COpScoreValue.h"
#include "Tables/CPercussionMap.h"

#include <utility>

namespace jx {

class CStaff;

// The bracketing (staff-group) flags.
class COpStaffBracketing : public COpScoreValue<COpStaffBracketing, CStaff, std::uint32_t, valueAtStaff> {
public:
    COpStaffBracketing(IScorePathModel& score, CStaff& staff, std::uint32_t flags);
    static bool Set(CStaff& staff, const std::uint32_t& flags, std::int32_t);

private:
    friend class COpScoreValue<COpStaffBracketing, CStaff, std::uint32_t, valueAtStaff>;
    COpStaffBracketing() = default;
};

// The whole percussion map, copied.
class COpStaffDrumSet : public COpScoreValue<COpStaffDrumSet, CStaff, CPercussionMap, valueAtStaff> {
public:
    COpStaffDrumSet(IScorePathModel& score, CStaff& staff, const CPercussionMap& map);
    static bool Set(CStaff& staff, const CPercussionMap& map, std::int32_t);

private:
    friend class COpScoreValue<COpStaffDrumSet, CStaff, CPercussionMap, valueAtStaff>;
    COpStaffDrumSet() = default;
};

// The staff's own name and abbreviation (empty: the voice table's).
class COpStaffNameAbbr
    : public COpScoreValue<COpStaffNameAbbr, CStaff, std::pair<CString, CString>, valueAtStaff> {
public:
    COpStaffNameAbbr(IScorePathModel& score, CStaff& staff, const CString& name, const CString& abbreviation);
    static bool Set(CStaff& staff, const std::pair<CString, CString>& names, std::int32_t);

private:
    friend class COpScoreValue<COpStaffNameAbbr, CStaff, std::pair<CString, CString>, valueAtStaff>;
    COpStaffNameAbbr() = default;
};

// The staff's entry in the score's voice table; an index outside the table
// is passed over (the step still counts as done).
class COpStaffTemplate : public COpScoreValue<COpStaffTemplate, CStaff, std::int32_t, valueAtStaff> {
public:
    COpStaffTemplate(IScorePathModel& score, CStaff& staff, std::int32_t index);
    static bool Set(CStaff& staff, const std::int32_t& index, std::int32_t);

private:
    friend class COpScoreValue<COpStaffTemplate, CStaff, std::int32_t, valueAtStaff>;
    COpStaffTemplate() = default;
};

// The program of one voice's instrument; 255 plays the voice-table entry's.
class COpStaffVoiceInstr : public COpScoreValue<COpStaffVoiceInstr, CStaff, std::uint8_t, valueAtStaff> {
public:
    COpStaffVoiceInstr(IScorePathModel& score, CStaff& staff, int voice, std::uint8_t program);
    static bool Set(CStaff& staff, const std::uint8_t& program, std::int32_t voice);

private:
    friend class COpScoreValue<COpStaffVoiceInstr, CStaff, std::uint8_t, valueAtStaff>;
    COpStaffVoiceInstr() = default;
};

// Holding (true) or releasing (false) the staff's clef and key chains; the
// inverse does the other, so an undone hand-over is held too.
class COpStaffChainHold : public COpScoreValue<COpStaffChainHold, CStaff, bool, valueAtStaff> {
public:
    COpStaffChainHold(IScorePathModel& score, CStaff& staff, bool held);
    static bool Set(CStaff& staff, const bool& held, std::int32_t);

private:
    friend class COpScoreValue<COpStaffChainHold, CStaff, bool, valueAtStaff>;
    COpStaffChainHold() = default;
};

} // namespace jx
