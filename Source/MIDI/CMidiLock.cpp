// The instrument-assignment lock of the playback console.
#include "CMidi.h"
#include "CMidiTrack.h"
#include "Tables/TListedInstrument.h"

namespace jx {

void CMidi::SetLock(bool lock)
{
    m_bLocked = lock;
    for (CMidiTrack* track = GetFirstTrack(); track; track = GetNextTrack(track))
        for (const auto& [instrument, uses] : track->GetInstrumentUses())
            if (instrument) {
                instrument->SetVstFlag(lock);
                // Unlocking frees the instruments the user placed one by one too.
                if (!lock)
                    instrument->SetPinned(false);
            }
}

} // namespace jx
