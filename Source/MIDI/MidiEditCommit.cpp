/*
 * Brings a part or track back in order after an edit. Where a score part or staff is attached, the
 * score measures are rebuilt; otherwise events are pointed at the instrument of the program change
 * that precedes them. The edits all go through the caller's transaction.
 */
#include "MidiEditCommit.h"

#include "CMidiEvent.h"
#include "CMidiMeasure.h"
#include "CMidiPart.h"
#include "CMidiProgramChange.h"
#include "CMidiTrack.h"
#include "IMidiEditOperations.h"
#include "MidiScoreRebuild.h"
#include "Tables/TListedInstrument.h"

#include <map>
#include <utility>

namespace jx {

void ReassignInstruments(CEditTransaction& transaction, CMidiTrack& track)
{
    // One walk in event order, remembering the program change in force on
    // each channel of each port.
    std::map<std::pair<int, int>, MidiInstrument*> inForce;
    // Changes are collected first and applied after the walk, so each comparison sees the
    // instruments as they stood before.
    std::vector<std::pair<CMidiEvent*, MidiInstrument*>> changes;
    for (CMidiMeasure* m = track.GetFirstMeasure(); m; m = m->GetNext()) {
        for (CMidiTrackEvent* event : m->GetEvents()) {
            auto* channel = dynamic_cast<CMidiEvent*>(event);
            MidiInstrument* own = channel ? channel->GetInstrument() : nullptr;
            if (!own)
                continue;
            // The mask reduces the channel to 0 to 15, so 17 counts as 1; equal channels on
            // different ports stay apart.
            const std::pair<int, int> key{own->GetChannel() & 15, own->GetPort()};
            if (dynamic_cast<CMidiProgramChange*>(event)) {
                inForce[key] = own;
                continue;
            }
            // Events ahead of the first program change for their key keep their own instrument.
            const auto found = inForce.find(key);
            if (found != inForce.end() && found->second != own)
                changes.emplace_back(channel, found->second);
        }
    }
    for (const auto& [event, instrument] : changes)
        GetMidiEditOperations().ChangeEventInstrument(transaction, *event, instrument);
}

void ReassignInstruments(CEditTransaction& transaction, CMidiPart& part)
{
    // Each track starts with no program change in force; one track's changes do not reach the
    // next.
    for (int t = 0; t < part.GetTrackCount(false); ++t)
        ReassignInstruments(transaction, *part.GetTrack(t));
}

void CommitPartEdit(CEditTransaction& transaction, CMidiPart& part, const std::vector<CMidiMeasure*>& touched)
{
    if (part.GetScorePart()) {
        // With a score part but no touched measures nothing is done; instruments are not
        // reassigned either.
        if (!touched.empty())
            RebuildScoreMeasures(touched, transaction);
        return;
    }
    ReassignInstruments(transaction, part);
}

void CommitTrackEdit(CEditTransaction& transaction, CMidiTrack& track, const std::vector<CMidiMeasure*>& touched)
{
    if (track.GetStaff()) {
        if (!touched.empty())
            RebuildScoreMeasures(touched, transaction);
        return;
    }
    ReassignInstruments(transaction, track);
}

void CommitWholePartEdit(CEditTransaction& transaction, CMidiPart& part)
{
    if (part.GetScorePart())
        RebuildPartMeasures(part, transaction);
    else
        ReassignInstruments(transaction, part);
}

void CommitWholeTrackEdit(CEditTransaction& transaction, CMidiTrack& track)
{
    if (track.GetStaff())
        RebuildTrackMeasures(track, transaction);
    else
        ReassignInstruments(transaction, track);
}

} // namespace jx
