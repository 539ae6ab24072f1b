/*
 * Sets the per-staff values to their starting state, at construction and on request.
 */
#include "Tables/CNewScoreParams.h"

namespace jx {

CNewScoreParams::CNewScoreParams()
{
    ResetStaffValues();
}

void CNewScoreParams::ResetStaffValues()
{
    for (auto& pair : staffPairs)
        pair = {1, 1};
    staffValues.fill(0);
}

} // namespace jx
