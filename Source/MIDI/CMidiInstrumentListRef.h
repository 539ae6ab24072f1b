// The document's instrument list as the MIDI model uses it: channel
// allocation through the output router, the lookups that allocate first,
// the instrument the piano roll draws a track's notes with, the clean-up of
// unused instruments, and the set-up and controller state of all
// instruments around playback. It refers to the list and holds nothing
// itself.
#pragma once

#include "Tables/CMidiInstrumentList.h"

#include <cstdint>

namespace jx {

class CEditTransaction;
class CMidi;
class CMidiTrack;

class CMidiInstrumentListRef {
public:
    explicit CMidiInstrumentListRef(CMidiInstrumentList& list) : m_list(list) {}

    CMidiInstrumentList& Get() const { return m_list; }
    // The document's MIDI rendition, or the own one of a list without document.
    CMidi* GetMidi() const;

    // True without document. False, changing nothing, while the router
    // knows any of the instruments. Otherwise the pending flags are
    // cleared; when any was set, the list is sorted and the router assigns
    // devices and channels to the instruments of the rendition.
    bool AllocateChannels();
    // After the allocation (with a document), the first instrument on the
    // channel (low 8 bits), or null.
    TListedInstrument* FindByChannel(int channel);
    // A staff track: the staff's instrument for the voice (the channel, kept
    // to 0..3). Any other: the first instrument on the channel (kept to
    // 0..16, above 16 read as 15) after the allocation, else a new one
    // inserted as an undoable step with transposition 0.
    TListedInstrument* GetTrackInstrument(CEditTransaction& transaction, CMidiTrack& track, int channel, int program,
                                          bool percussion);
    // One step: every instrument no channel event uses, except the drum
    // instrument, is deleted.
    void DeleteUnusedInstruments(CEditTransaction& transaction);
    // Every instrument in use sends its set-up.
    void SendSetupAll();
    void SendSustainOffAll();
    // Every instrument in use takes its pan, volume and current program at
    // the tick from the last track (in part and track order) that uses it.
    void UpdateAtTime(std::int64_t tick);

private:
    CMidiInstrumentList& m_list;
};

} // namespace jx
