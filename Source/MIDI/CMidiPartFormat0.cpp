// A format-0 file holds every channel in one track; before it is written as
// notation the part spreads the channels over tracks of their own.
#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "MidiInstrumentUse.h"
#include "Tables/TListedInstrument.h"

#include <array>

namespace jx {

namespace {

constexpr std::size_t kMidiChannels = 16;

// A new track of the part at the index with a measure in every column and
// its end of track at the tick.
CMidiTrack* InsertSplitTrack(CMidiPart& part, int index, std::int64_t end)
{
    CMidi* midi = part.GetMidi();
    auto* track = new CMidiTrack(midi ? midi->NewObjectId() : 0, false);
    part.InsertTrack(index, track);
    for (CMidiSystem* column = part.GetFirstSystem(); column; column = column->GetNext())
        track->AppendMeasure(new CMidiMeasure(midi ? midi->NewObjectId() : 0), column);
    auto* endOfTrack = new CMidiMetaEOT(midi ? midi->NewObjectId() : 0);
    if (track->PlaceEvent(endOfTrack, end, true))
        track->AdoptEndOfTrack(endOfTrack);
    else
        delete endOfTrack;
    return track;
}

} // namespace

void CMidiPart::SplitFormat0Track(bool byChannel)
{
    CMidiTrack* first = GetFirstTrack();
    if (!first || !GetFirstSystem())
        return;
    std::int64_t end = GetLastSystem()->GetEndTime();
    if (const CMidiMetaEOT* endOfTrack = first->GetEndOfTrack(); endOfTrack && endOfTrack->GetMeasure())
        end = endOfTrack->GetTime();
    std::vector<CMidiTrack*> channelTracks(kMidiChannels, nullptr);
    CMidiTrack* fallback = nullptr;
    if (byChannel) {
        for (const auto& [instrument, uses] : first->GetInstrumentUses()) {
            if (!instrument || uses <= 0)
                continue;
            const auto channel = static_cast<std::size_t>(instrument->GetChannel() & 15);
            if (channelTracks[channel])
                continue;
            int below = 0;
            for (std::size_t c = 0; c < channel; ++c)
                below += channelTracks[c] ? 1 : 0;
            channelTracks[channel] = InsertSplitTrack(*this, 1 + below, end);
        }
        fallback = GetTrackCount(false) > 1 ? GetTrack(1) : first;
    } else {
        fallback = InsertSplitTrack(*this, GetTrackCount(false), end);
        channelTracks.assign(kMidiChannels, fallback);
    }
    first->MoveEventsToTracks(channelTracks, fallback);
}

void CMidi::ConvertToFormat1(bool byChannel)
{
    if (m_nFileFormat != 0)
        return;
    for (CMidiPart* part : m_parts)
        part->SplitFormat0Track(byChannel);
    m_nFileFormat = 1;
}

} // namespace jx
