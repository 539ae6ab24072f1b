// Measure passes run along a staff for commands that act on a whole part.
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"

namespace jx {

namespace {

// Every measure runs the pass, whatever the ones before answered.
template <class Pass>
bool StaffPassAny(const std::vector<CMeasure*>& measures, Pass pass)
{
    bool any = false;
    for (CMeasure* measure : measures)
        if (measure && pass(*measure))
            any = true;
    return any;
}

} // namespace

bool CStaff::SmoothTempoMarks(CEditTransaction& transaction, double factor)
{
    return StaffPassAny(m_measures, [&](CMeasure& m) { return m.SmoothTempoMarks(transaction, factor); });
}

bool CStaff::SmoothVelocities(CEditTransaction& transaction, double factor)
{
    return StaffPassAny(m_measures, [&](CMeasure& m) { return m.SmoothVelocities(transaction, factor); });
}

bool CStaff::ResetVelocities(CEditTransaction& transaction)
{
    return StaffPassAny(m_measures, [&](CMeasure& m) { return m.ResetVelocities(transaction); });
}

bool CStaff::DeleteRubatos(CEditTransaction& transaction)
{
    return StaffPassAny(m_measures, [&](CMeasure& m) { return m.DeleteRubatos(transaction); });
}

} // namespace jx
