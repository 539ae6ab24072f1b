/*
 * Turns a document into the bytes of a Standard MIDI File in memory, body first and header last,
 * because the chunk lengths and the chunk count are known only once the tracks are written. Build
 * resets the shared state, WriteBody leaves room for the header and walks the tracks, and
 * WritePosition decides whether an event is written, dropped or held back. WriteEvent and
 * WriteRawEvent turn absolute ticks into delta times against the chunk record's lastTick and add
 * to its byte count, from which the chunk length and the file size are taken. A failure travels up
 * as false, and Save then skips saving.
 */
#include "File/CMidiFileWriter.h"

#include "CMidi.h"
#include "CMidiDurationEvent.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiSystem.h"
#include "CMidiTimeSignature.h"
#include "CMidiTrack.h"
#include "Iterators/CMidiFlatIterator.h"
#include "Iterators/CMidiTrackIterator.h"
#include "Skeleton/CSystemSequence.h"

#include <algorithm>

namespace jx {

namespace {

// The MThd tag, a four-byte length and six bytes of data: 4 + 4 + 6 = 14.
constexpr int kHeaderLength = 14;
// The MTrk tag and the four-byte length. A chunk's declared length leaves these 8 bytes out, but
// the file size counts them.
constexpr int kChunkHead = 8;
constexpr int kReserveStep = 1024;
// The largest delta time four bytes of a variable-length quantity hold.
constexpr std::int64_t kLargestDelta = 0x0FFFFFFF;
// The top bit of the division word marks SMPTE timing, so ticks per quarter note have 15 bits.
constexpr int kLargestDivision = 0x7FFF;

bool IsTrackEnd(const CMidiTrackEvent& event)
{
    return event.GetStatusValue() == midiMeta && event.GetSubType() == midiMetaEndOfTrack;
}

// Every measure of the document in the order of a mode.
void SortAllMeasures(CMidi& midi, int mode)
{
    for (int p = 0; p < midi.GetPartCount(); ++p) {
        CMidiPart* part = midi.GetPart(p);
        for (int t = 0; t < part->GetTrackCount(false); ++t)
            part->GetTrack(t)->SortEventsByMode(mode);
    }
}

// A save as written sorts the measures by written offsets and gives the
// played order back however the save ends.
class WrittenOrderScope {
public:
    WrittenOrderScope(CMidi& midi, int mode) : m_midi(midi), m_bSorted(mode != 0)
    {
        // Mode 0 needs no sort on entry or exit, as the measures are already kept in that order.
        if (m_bSorted)
            SortAllMeasures(m_midi, mode);
    }
    ~WrittenOrderScope()
    {
        if (m_bSorted)
            SortAllMeasures(m_midi, 0);
    }
    // A copy would put the played order back when it died, while the tracks were still being
    // written in the written order.
    WrittenOrderScope(const WrittenOrderScope&) = delete;
    WrittenOrderScope& operator=(const WrittenOrderScope&) = delete;

private:
    CMidi& m_midi;
    bool m_bSorted;
};

} // namespace

CMidiFileWriter::CMidiFileWriter(CMidi* midi) : m_pMidi(midi) {}

std::vector<CMidiTrack*> CMidiFileWriter::WrittenTracks(const CMidi& midi)
{
    std::vector<CMidiTrack*> tracks;
    // This track becomes chunk 0, the one WriteMeters writes to. The loop below skips master
    // tracks, so it isn't listed twice. Two parts with a master and two other tracks each give 1 +
    // 4 = 5 entries.
    if (CMidiTrack* first = midi.GetFirstTrack())
        tracks.push_back(first);
    for (int p = 0; p < midi.GetPartCount(); ++p) {
        const CMidiPart* part = midi.GetPart(p);
        for (int t = 0; t < part->GetTrackCount(false); ++t)
            if (CMidiTrack* track = part->GetTrack(t); !track->IsMaster())
                tracks.push_back(track);
    }
    return tracks;
}

bool CMidiFileWriter::Save(int mode, const CString& path)
{
    SetPath(path);
    // SaveFile runs only after a complete build, so a failed build never reaches the disk.
    return Build(mode) && SaveFile(true);
}

bool CMidiFileWriter::Build(int mode)
{
    if (!m_pMidi)
        return false;
    m_nMode = mode;
    m_nTotal = 0;
    m_chunks.clear();
    // The meters come from the first part alone; a document without parts has none.
    m_meters = m_pMidi->GetPartCount() > 0 ? PlayedMeters(*m_pMidi->GetPart(0)) : std::vector<PlayedMeter>();
    m_nNextMeter = 0;
    // The body must come first: WriteHeader takes the track count from the chunk records the body
    // leaves behind.
    return WriteBody() && WriteHeader();
}

bool CMidiFileWriter::WriteBody()
{
    SetPosition(0);
    Reserve(std::max(kHeaderLength, kReserveStep));
    SetPosition(kHeaderLength);
    bool written = true;
    {
        // Has to outlive the writing of the last chunk; the closing brace of this block puts the
        // played order back, on failure too.
        const WrittenOrderScope order(*m_pMidi, m_nMode);
        if (m_pMidi->GetFileFormat() != 0) {
            const std::vector<CMidiTrack*> tracks = WrittenTracks(*m_pMidi);
            for (std::size_t i = 0; written && i < tracks.size(); ++i)
                written = WriteTrack(static_cast<int>(i), tracks[i]);
            // Must wait for the last track, because it moves the position back to the chunk heads
            // and BeginChunk starts a new chunk wherever the position stands.
            written = written && WriteTrackHeaders();
        } else {
            written = WriteMergedTrack();
        }
    }
    if (written)
        SetSize(kHeaderLength + m_nTotal);
    return written;
}

bool CMidiFileWriter::WriteHeader()
{
    // A division outside 1 to 0x7FFF fails the whole build here, after the body has been built.
    const int division = m_pMidi->GetDivision();
    if (division <= 0 || division > kLargestDivision)
        return false;
    SetPosition(0);
    // Any format other than 0 is written as 1, so a document of format 2 is saved as format 1.
    return WriteTag(CString("MThd")) && WriteU32(6) && WriteU16(m_pMidi->GetFileFormat() == 0 ? 0 : 1) &&
           WriteU16(static_cast<std::uint32_t>(m_chunks.size())) && WriteU16(static_cast<std::uint32_t>(division));
}

bool CMidiFileWriter::BeginChunk()
{
    ChunkRecord record;
    record.offset = GetPosition();
    m_chunks.push_back(record);
    if (!Reserve(kReserveStep))
        return false;
    // Skips the chunk head, which WriteTrackHeaders fills in once the byte count is known.
    SetPosition(record.offset + kChunkHead);
    return true;
}

bool CMidiFileWriter::WriteTrackHeaders()
{
    for (const ChunkRecord& record : m_chunks) {
        SetPosition(record.offset);
        if (!WriteTag(CString("MTrk")) || !WriteU32(static_cast<std::uint32_t>(record.bytes)))
            return false;
    }
    return true;
}

bool CMidiFileWriter::WriteEvent(int chunk, const CMidiTrackEvent* event, std::int64_t tick)
{
    if (chunk < 0 || static_cast<std::size_t>(chunk) >= m_chunks.size() || !event)
        return false;
    // An event left out counts as success and leaves lastTick alone, so its time goes into the
    // next event's delta.
    if (!event->IsExported(m_nMode))
        return true;
    ChunkRecord& record = m_chunks[static_cast<std::size_t>(chunk)];
    // With lastTick 480, an event at 960 gets a delta of 480. A tick before lastTick gets 0, since
    // the format has no negative delta.
    const std::int64_t delta = std::max<std::int64_t>(tick - record.lastTick, 0);
    if (delta > kLargestDelta)
        return false;
    const int before = GetPosition();
    if (!WriteVarLen(static_cast<std::uint32_t>(delta)) || !event->WriteSmf(*this, m_nMode))
        return false;
    record.lastTick = tick;
    // Counts the delta time along with the event, as the chunk length must cover both.
    record.bytes += GetPosition() - before;
    return true;
}

bool CMidiFileWriter::WriteRawEvent(int chunk, std::int64_t tick, const std::uint8_t* bytes, int length)
{
    ChunkRecord& record = m_chunks[static_cast<std::size_t>(chunk)];
    const std::int64_t delta = std::max<std::int64_t>(tick - record.lastTick, 0);
    if (delta > kLargestDelta)
        return false;
    const int before = GetPosition();
    if (!WriteVarLen(static_cast<std::uint32_t>(delta)) || !WriteBytes(length, bytes))
        return false;
    // An event that comes late must not pull the time back: with lastTick 480, a meter at 470 is
    // written with delta 0 and lastTick stays 480, so an event at 500 still gets 20.
    record.lastTick = std::max(tick, record.lastTick);
    record.bytes += GetPosition() - before;
    return true;
}

bool CMidiFileWriter::WriteMeters(int chunk, std::int64_t tick, bool before)
{
    if (chunk != 0)
        return true;
    // The index lives on between calls, so each meter is written once as the walk passes it. With
    // meters at 0 and 1920, a call for tick 1920 writes both, but with before set it stops ahead
    // of the second.
    for (; m_nNextMeter < m_meters.size(); ++m_nNextMeter) {
        const PlayedMeter& played = m_meters[m_nNextMeter];
        if (played.tick > tick || (before && played.tick == tick))
            break;
        const MidiTimeSignature& meter = played.meter;
        // The format stores the denominator as a power of two: 6/8 goes out as 6 and 3.
        const std::uint8_t bytes[] = {0xFF,
                                      midiMetaTimeSignature,
                                      4,
                                      static_cast<std::uint8_t>(meter.numerator),
                                      static_cast<std::uint8_t>(CMidiTimeSignature::DenominatorPower(meter.denominator)),
                                      static_cast<std::uint8_t>(meter.clocksPerClick),
                                      static_cast<std::uint8_t>(meter.thirtySecondsPerQuarter)};
        // Uses the meter's own tick rather than the caller's, so a change between two events keeps
        // its place.
        if (!WriteRawEvent(chunk, played.tick, bytes, sizeof bytes))
            return false;
    }
    return true;
}

bool CMidiFileWriter::WriteTrackName(int chunk, const CMidiTrack& track)
{
    // A staff's track; MIDI data alone names its tracks with its own events.
    const CString name = track.GetStaff() ? track.GetName() : CString();
    if (name.IsEmpty() || track.FindNextEvent(nullptr, midiMeta, midiMetaTrackName))
        return true;
    // A meta event's length is a variable-length quantity: a name of any
    // length fits, but nobody reads one of megabytes.
    const int length = std::min(name.GetLength(), 0x3FFF);
    // The length is encoded by hand in one or two bytes, which is why it is capped at 0x3FFF. A
    // name of 200 bytes gives 0x81 0x48: 200 >> 7 is 1, and the low seven bits are 72.
    std::vector<std::uint8_t> bytes = {0xFF, midiMetaTrackName};
    if (length >= 0x80)
        bytes.push_back(static_cast<std::uint8_t>(0x80 | (length >> 7)));
    bytes.push_back(static_cast<std::uint8_t>(length & 0x7F));
    const char* text = name;
    bytes.insert(bytes.end(), text, text + length);
    return WriteRawEvent(chunk, 0, bytes.data(), static_cast<int>(bytes.size()));
}

bool CMidiFileWriter::EndPendingNotes(int chunk, std::int64_t tick, PendingNotes& pending)
{
    // The list holds the first note of each tie, and the end event comes from there. A note
    // without an end event is dropped from the list with nothing written.
    for (CMidiNote* head : pending)
        if (const CMidiDurationEndEvent* end = head->GetTieEndEvent(); end && !WriteEvent(chunk, end, tick))
            return false;
    pending.clear();
    return true;
}

bool CMidiFileWriter::WritePosition(int chunk, const MidiPosition& position, std::int64_t tick,
                                    const CMidiSystem* adjacent, PendingNotes& pending, HeldEnd& end)
{
    CMidiTrackEvent* event = position.event;
    // A position without event: the play order jumped, the sounding notes end.
    if (!event)
        return EndPendingNotes(chunk, tick, pending);
    if (!event->IsExported(m_nMode))
        return true;
    // Meters due by now go ahead of the event, so that a change on the same tick already holds for
    // it.
    if (!WriteMeters(chunk, tick, false))
        return false;
    if (const auto* tempo = dynamic_cast<const CMidiTempo*>(event); tempo && tempo->IsOverriddenDefault())
        return true;
    if (IsTrackEnd(*event)) {
        // Held back because notes may still have to be ended, and in a merged chunk other tracks
        // may go on after this one.
        end = {event, tick};
        return true;
    }
    if (event->GetStatusValue() == midiNoteOn) {
        if (CMidiNote* note = event->AsNote()) {
            // A continuation sounds on from its note when that was played
            // just before; after a jump it is struck again.
            if (const CMidiNote* from = note->GetTiedFrom()) {
                const CMidiMeasure* fromMeasure = from->GetMeasure();
                if (fromMeasure && (fromMeasure == note->GetMeasure() ||
                                    (adjacent && fromMeasure->GetSystem() == adjacent)))
                    return true;
            }
            // Stored as the head of the tie, so that the note-off of any note in the chain finds
            // the entry again.
            pending.push_back(note->GetFirstTied());
        }
    } else if (event->GetStatusValue() == midiNoteOff) {
        if (const CMidiDurationEndEvent* endEvent = event->AsDurationEnd())
            if (CMidiNote* start = endEvent->GetStart() ? endEvent->GetStart()->AsNote() : nullptr) {
                CMidiNote* head = start->GetFirstTied();
                // Removes each entry for this head, so a note struck twice is not ended again at a
                // jump or at the chunk's end.
                pending.erase(std::remove(pending.begin(), pending.end(), head), pending.end());
            }
    }
    return WriteEvent(chunk, event, tick);
}

bool CMidiFileWriter::FinishChunk(int chunk, PendingNotes& pending, const HeldEnd& end)
{
    ChunkRecord& record = m_chunks[static_cast<std::size_t>(chunk)];
    if (!EndPendingNotes(chunk, record.lastTick, pending))
        return false;
    // A meter that would start at the end starts nothing.
    if (!WriteMeters(chunk, std::max(end.tick, record.lastTick), true))
        return false;
    // In a merged chunk the held end may lie before the last event written; the end of track then
    // follows with delta 0.
    const std::int64_t tick = std::max(end.tick, record.lastTick);
    if (end.event)
        return WriteEvent(chunk, end.event, tick);
    // A track without its end-of-track event still ends with one.
    const int before = GetPosition();
    // Delta 0, then the end-of-track meta event with no data.
    const std::uint8_t bytes[] = {0x00, 0xFF, 0x2F, 0x00};
    if (!WriteBytes(sizeof bytes, bytes))
        return false;
    record.bytes += GetPosition() - before;
    return true;
}

bool CMidiFileWriter::WriteTrack(int index, CMidiTrack* track)
{
    if (!BeginChunk())
        return false;
    PendingNotes pending;
    HeldEnd end;
    // The index must equal the number of chunks begun before this one, since it picks the record
    // BeginChunk has just added.
    if (!WriteTrackName(index, *track))
        return false;
    CMidiPart* part = track->GetPart();
    CMidiTrackIterator iterator(true, track, part ? part->BuildPlayOrder().release() : nullptr, true);
    iterator.Seek(m_nMode, 0);
    while (iterator.Next())
        if (!WritePosition(index, iterator.GetPosition(), iterator.GetTime(m_nMode), iterator.GetAdjacentColumn(),
                           pending, end))
            return false;
    if (!FinishChunk(index, pending, end))
        return false;
    m_nTotal += m_chunks[static_cast<std::size_t>(index)].bytes + kChunkHead;
    return true;
}

bool CMidiFileWriter::WriteMergedTrack()
{
    if (!BeginChunk())
        return false;
    // One list per part, because a jump in one part must not end the notes sounding in another. At
    // least one list exists, so index 0 is valid.
    std::vector<PendingNotes> pending(static_cast<std::size_t>(std::max(m_pMidi->GetPartCount(), 1)));
    HeldEnd end;
    CMidiFlatIterator iterator(true, WrittenTracks(*m_pMidi), true);
    iterator.Seek(m_nMode, 0);
    while (iterator.Next()) {
        const CMidiTrackIterator* current = iterator.GetCurrent();
        const int partIndex = std::max(current->GetTrack()->GetPart()->GetPartIndex(), 0);
        HeldEnd trackEnd;
        if (!WritePosition(0, iterator.GetPosition(), iterator.GetTime(m_nMode), current->GetAdjacentColumn(),
                           pending[static_cast<std::size_t>(partIndex)], trackEnd))
            return false;
        // A chunk may hold just one end of track, so of all the tracks' ends only the last one met
        // is kept.
        if (trackEnd.event)
            end = trackEnd;
    }
    for (PendingNotes& notes : pending)
        if (!EndPendingNotes(0, m_chunks[0].lastTick, notes))
            return false;
    // The parts' notes have been ended above, so FinishChunk gets an empty list and adds only
    // remaining meters and the end of track.
    PendingNotes none;
    if (!FinishChunk(0, none, end))
        return false;
    m_nTotal += m_chunks[0].bytes + kChunkHead;
    return WriteTrackHeaders();
}

} // namespace jx
