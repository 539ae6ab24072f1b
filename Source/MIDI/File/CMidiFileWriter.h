// Writes a MIDI document as a Standard MIDI File of format 0 (every track
// merged into one chunk) or 1 (a chunk per track), in one of two
// renditions: mode 0 for playback (played values, the events the
// performance rendering generated included) and mode 1 for notation
// programs (written values, generated events left out). Tracks are walked
// in the part's play order: a repeat jump ends the notes sounding there and
// strikes a tie continuation again. Every chunk ends with its end of track.
// The file is built in memory and saved in one piece through a mirror file,
// so a failed save leaves the old file.
#pragma once

#include "CMidiFileBuffer.h"
#include "File/MidiPlayedMeters.h"

#include <cstdint>
#include <vector>

namespace jx {

class CMidi;
class CMidiNote;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;
struct MidiPosition;

class CMidiFileWriter : public CMidiFileBuffer {
public:
    explicit CMidiFileWriter(CMidi* midi);

    // Builds the file in the document's format word and saves it at the
    // path; false when anything fails, nothing written then.
    bool Save(int mode, const CString& path);
    // The whole file in the buffer without saving it.
    bool Build(int mode);

    // The master track of the first part, then every other track that is not
    // a master track, parts and tracks in order.
    static std::vector<CMidiTrack*> WrittenTracks(const CMidi& midi);

private:
    struct ChunkRecord {
        int offset = 0;
        std::int64_t lastTick = 0;
        int bytes = 0;
    };
    // The end of track of a chunk, held back so that it comes last.
    struct HeldEnd {
        const CMidiTrackEvent* event = nullptr;
        std::int64_t tick = -1;
    };
    using PendingNotes = std::vector<CMidiNote*>;

    bool WriteBody();
    bool WriteHeader();
    bool BeginChunk();
    bool WriteTrack(int index, CMidiTrack* track);
    bool WriteMergedTrack();
    bool WriteTrackHeaders();
    bool WriteEvent(int chunk, const CMidiTrackEvent* event, std::int64_t tick);
    // One position of the walk: a marker ends the sounding notes, a tie
    // continuation played right after its note is passed over.
    bool WritePosition(int chunk, const MidiPosition& position, std::int64_t tick, const CMidiSystem* adjacent,
                       PendingNotes& pending, HeldEnd& end);
    bool EndPendingNotes(int chunk, std::int64_t tick, PendingNotes& pending);
    // The first chunk carries the first part's sounding time signatures:
    // those up to the tick (all of them before it with before set).
    bool WriteMeters(int chunk, std::int64_t tick, bool before);
    // A track's name opens its chunk, unless an event of its own names it.
    bool WriteTrackName(int chunk, const CMidiTrack& track);
    bool WriteRawEvent(int chunk, std::int64_t tick, const std::uint8_t* bytes, int length);
    // Notes still sounding, then the end of track, at the chunk's end.
    bool FinishChunk(int chunk, PendingNotes& pending, const HeldEnd& end);

    CMidi* m_pMidi;
    int m_nMode = 0;
    int m_nTotal = 0;
    std::vector<ChunkRecord> m_chunks;
    std::vector<PlayedMeter> m_meters;
    std::size_t m_nNextMeter = 0;
};

} // namespace jx
