// Which instrument a part's channel events play with after their program
// changes moved or changed: the last program change on the event's channel
// and port decides, in the event's own track first.
#include "CMidiPart.h"

#include "CMidiEvent.h"
#include "CMidiMeasure.h"
#include "CMidiProgramChange.h"
#include "CMidiTrack.h"
#include "Operations/CEditTransaction.h"
#include "Tables/TListedInstrument.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace jx {

namespace {

constexpr unsigned kIdsChangeMidiChannel = 44140;

using ChannelKey = std::pair<int, int>; // port, channel

// The mask folds the channel into 0 to 15, so channels 17 and 1 on one port share a key, while the
// port is taken as it is.
ChannelKey KeyOf(const MidiInstrument& instrument) { return {instrument.GetPort(), instrument.GetChannel() & 15}; }

} // namespace

// A hit in the event's own track wins at once, even when another track has a later program change.
// With no hit in any track the result is null.
MidiInstrument* CMidiPart::FindChannelInstrument(const CMidiTrackEvent& event, int channel, int port) const
{
    const std::int64_t tick = event.GetTime();
    if (const CMidiTrack* own = event.GetTrack())
        if (MidiInstrument* instrument = own->FindChannelInstrument(tick, channel, port))
            return instrument;
    const CMidiProgramChange* latest = nullptr;
    // On equal ticks the strict comparison keeps the program change of the track that comes first
    // in m_tracks.
    for (const CMidiTrack* track : m_tracks)
        if (const CMidiProgramChange* program = track->FindChannelProgramChange(tick, channel, port);
            program != nullptr && (latest == nullptr || program->GetTime() > latest->GetTime()))
            latest = program;
    return latest != nullptr ? latest->GetInstrument() : nullptr;
}

// One pass in played order: program changes fill two tables, and every other event looks up the
// latest entry for its port and channel. An event ahead of the first matching program change keeps
// its instrument.
void CMidiPart::ReassignChannelInstruments(CEditTransaction& transaction)
{
    // The part's channel events in played order; on equal ticks the track
    // order, then the order within the track.
    struct Entry {
        std::int64_t tick;
        std::size_t track;
        CMidiEvent* event;
    };
    std::vector<Entry> entries;
    for (std::size_t t = 0; t < m_tracks.size(); ++t)
        for (const CMidiMeasure* measure = m_tracks[t]->GetFirstMeasure(); measure != nullptr; measure = measure->GetNext())
            for (CMidiTrackEvent* event : measure->GetEvents())
                if (auto* channelEvent = dynamic_cast<CMidiEvent*>(event);
                    channelEvent != nullptr && channelEvent->GetInstrument() != nullptr && event->GetMeasure() == measure)
                    entries.push_back({event->GetTime(), t, channelEvent});
    // Entries were gathered track by track, so a stable sort keeps the order within a track. A
    // note of track 0 at tick 480 comes before a program change of track 1 at 480 and does not
    // take it.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.track < b.track;
    });

    transaction.Begin(kIdsChangeMidiChannel);
    std::map<ChannelKey, MidiInstrument*> partWide;
    std::map<std::pair<std::size_t, ChannelKey>, MidiInstrument*> perTrack;
    for (const Entry& entry : entries) {
        MidiInstrument* const current = entry.event->GetInstrument();
        const ChannelKey key = KeyOf(*current);
        if (dynamic_cast<CMidiProgramChange*>(entry.event) != nullptr) {
            // Later program changes overwrite earlier ones, so both tables hold the state as of
            // the event being handled.
            partWide[key] = current;
            perTrack[{entry.track, key}] = current;
            continue;
        }
        MidiInstrument* recorded = nullptr;
        if (auto own = perTrack.find({entry.track, key}); own != perTrack.end())
            recorded = own->second;
        else if (auto any = partWide.find(key); any != partWide.end())
            recorded = any->second;
        if (recorded != nullptr && recorded != current)
            entry.event->ChangeInstrument(transaction, recorded);
    }
    transaction.End();
}

} // namespace jx
