/*
 * Gives the notes it applies to in the rendered measure a velocity by linear interpolation between
 * the first and last members' start times.
 */
#include "CMidiCrescendo.h"

#include "CMidiNote.h"

#include <algorithm>

namespace jx {

void CMidiCrescendo::Render(CMidiMeasure& measure)
{
    const auto& members = GetMembers();
    if (m_nStartVelocity == m_nEndVelocity || members.empty())
        return;
    const long long first = members.front()->GetTime();
    const long long last = members.back()->GetTime();
    for (CMidiTrackEvent* member : members) {
        auto* note = dynamic_cast<CMidiNote*>(member);
        if (!note || note->GetMeasure() != &measure || !AppliesTo(*note))
            continue;
        long long velocity = m_nStartVelocity;
        // From 40 to 100 over 960 ticks, a note 480 in gets 40 + 480 * 60 / 960 = 70. If the first
        // and last members start together, the start velocity holds and nothing is divided by
        // zero.
        if (last > first)
            velocity += (note->GetTime() - first) * (m_nEndVelocity - m_nStartVelocity) / (last - first);
        const int clamped = static_cast<int>(std::clamp<long long>(velocity, 0, 127));
        note->SetVelocities(clamped, clamped, false);
        note->SetReleaseVelocities(clamped, clamped, false);
    }
}

} // namespace jx
