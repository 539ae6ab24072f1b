// Text ids of the undo steps that part and score-wide operations open, and
// of the staff names they give.
#pragma once

#include "WinTypes.h"

namespace jx {

constexpr UINT kPartStepDynamicsProperties = 44104;
constexpr UINT kPartStepSlurProperties = 44105;
constexpr UINT kPartStepTrillProperties = 44107;
constexpr UINT kPartStepAccelerandoProperties = 44108;
constexpr UINT kPartStepDynamicSymbolProperties = 44109;
constexpr UINT kPartStepTempoProperties = 44111;
constexpr UINT kPartStepCreateStaff = 44112;
constexpr UINT kPartStepChangeVelocity = 44130;
constexpr UINT kPartStepUnify = 44157;
constexpr UINT kPartStepEditTempo = 63503;
// "Part %i" and "Prt%i": names of staves beyond the preferences' templates.
constexpr UINT kPartTextStaffName = 63524;
constexpr UINT kPartTextStaffShortName = 63525;

} // namespace jx
