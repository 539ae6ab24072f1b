// Reads a Standard MIDI File of format 0, 1 or 2, bare or inside a RIFF
// "RMID" wrapper, into an empty MIDI document: note-on and note-off pairs
// become notes with lengths (last in, first out per key), a 14-bit
// controller pair one controller, program changes instruments, and the
// measure columns are made as the events' ticks need them. Every byte is
// treated as hostile: each track chunk is read through a window of its own
// bytes cut at the end of the file, so no read leaves the chunk; counts,
// lengths and tick sums are checked before they are trusted, and the piece
// is held to a fixed number of measure columns.
#pragma once

#include "CMidiFileBuffer.h"
#include "CMidiNote.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace jx {

class CMidi;
class CMidiControlEvent;
class CMidiMeasure;
class CMidiSystem;
class CMidiTrack;
class CMidiTrackEvent;
struct TListedInstrument;

class CMidiFileReader : public CMidiFileBuffer {
public:
    // The most measure columns a part read from a file may have.
    static constexpr int kMaxColumns = 10000;
    static constexpr std::int64_t kMaxTick = 0x7FFFFFFF;

    explicit CMidiFileReader(const CString& path);
    // A reader over bytes in memory.
    CMidiFileReader(int size, const void* bytes);
    ~CMidiFileReader() override;

    // Loads the file at the path and fills the document. On false the error
    // text says why (empty for some failures) and the cursor where reading
    // stopped. Text 316 may be set on success: a track was dropped.
    bool Read(CMidi* midi);
    // The same over the bytes given at construction.
    bool ReadLoaded(CMidi* midi);
    // The error text (or "Error while opening MIDI file" without one)
    // followed by the cursor's offset.
    CString GetMessage() const;
    // Notes held on into so many measures, for the notes the file has, that
    // the read cut them short at the end of their first measure (a file
    // whose note-offs are missing, or a few notes held for hundreds of measures).
    int GetCutNotes() const { return m_nCutNotes; }

private:
    struct PendingNote {
        CMidiNote* note;
        std::int64_t tick;
        int track;
    };
    struct Channel {
        TListedInstrument* instrument = nullptr;
        std::array<std::vector<PendingNote>, 128> notes;
        std::array<CMidiControlEvent*, 32> controllers{};
        std::array<std::int64_t, 32> controllerTicks{};
    };
    struct TrackState {
        CMidiTrack* track = nullptr;
        CMidiSystem* column = nullptr;
        // The cached column's bounds and the track's measure in it, good
        // while no time signature has been read since they were taken.
        std::int64_t columnStart = 0;
        std::int64_t columnEnd = 0;
        CMidiMeasure* measure = nullptr;
        int meterChanges = -1;
        std::uint8_t runningStatus = 0;
        std::uint8_t lastChannel = 0xFF;
        // The chunk's bytes, cut at the end of the file; `base` is their
        // offset in the file.
        std::unique_ptr<CMidiFileBuffer> window;
        int base = 0;
        bool ended = false;
        std::int64_t nextTick = 0;
        std::uint32_t length = 0;
        int pendingNotes = 0;
    };

    bool ReadWrapper();
    bool CreateTracks(int format, int count);
    bool ReadTrackHeaders();
    bool ReadTracks();
    // The tick whose measure the track's next event goes to: a note-off or
    // an end of track at a barline belongs to the measure it ends.
    std::int64_t PlacementTick(const TrackState& state) const;
    // Where something that ends at the tick lies: the tick before it.
    static std::int64_t EndTick(std::int64_t tick) { return tick > 0 ? tick - 1 : 0; }
    // The file ends before the chunk's declared end.
    bool IsCut(const TrackState& state) const;
    // One event of the track at its next tick; false ends the reading.
    bool ReadEvent(int index);
    bool ReadChannelEvent(int index, std::uint8_t status);
    bool ReadMetaEvent(int index, std::uint8_t type);
    bool ReadSysExEvent(int index, std::uint8_t status);
    // A declared data length that fits the rest of the chunk; text 312 else.
    bool ReadDataLength(int index, int& length);
    void PlaceEvent(std::int64_t tick, int index, CMidiTrackEvent* event);
    // The measure of the track holding the tick, columns appended as needed;
    // null beyond the column limit.
    CMidiMeasure* LocateMeasure(std::int64_t tick, int index);
    // A note-off ends the latest pending note-on of its channel and key.
    void EndPendingNote(int channel, const CMidiNote& off, std::int64_t tick);
    void EndNote(const PendingNote& pending, std::int64_t tick);
    void CloseTrackNotes(int index, std::int64_t tick);
    TListedInstrument* GetChannelInstrument(int channel);
    TListedInstrument* NewChannelInstrument(int channel);
    // The cursor goes where the track's reading stopped.
    bool Fail(int index, UINT textId);
    void RemoveAllParts();

    CMidi* m_pMidi = nullptr;
    std::array<Channel, 16> m_channels;
    std::vector<TrackState> m_states;
    // The instruments this reader added to the document's list.
    std::vector<TListedInstrument*> m_created;
    // Measures made over all parts and tracks.
    std::int64_t m_nMeasureCells = 0;
    // Measures notes were held into, the notes begun, and the notes cut
    // short for the cap.
    std::int64_t m_nTiePieces = 0;
    std::int64_t m_nNotes = 0;
    int m_nCutNotes = 0;
    // Time signatures read so far: each may move the starts of the columns.
    int m_nMeterChanges = 0;
    // Note-offs are read into this one note.
    CMidiNote m_scratchOff;
};

} // namespace jx
