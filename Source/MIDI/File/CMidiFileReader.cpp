#include "File/CMidiFileReader.h"

#include "CMidi.h"
#include "CMidiControlEvent.h"
#include "CMidiMeasure.h"
#include "CMidiMetaEvent.h"
#include "CMidiMetaNumber.h"
#include "CMidiMetaText.h"
#include "CMidiNote.h"
#include "CMidiPart.h"
#include "CMidiProgramChange.h"
#include "CMidiSysExEvent.h"
#include "CMidiSystem.h"
#include "CMidiTrack.h"
#include "MidiEventFactory.h"
#include "MidiTrackTurns.h"
#include "Tables/CMidiInstrumentList.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace jx {

namespace {

constexpr UINT kTextFileMissing = 24668;
constexpr UINT kTextNotMidi = 24674;
constexpr UINT kTextTrackHeader = 310;
constexpr UINT kTextStatusByte = 311;
constexpr UINT kTextUnexpectedEnd = 312;
constexpr UINT kTextOpenError = 313;
constexpr UINT kTextAtPosition = 315;
constexpr UINT kTextDeltaTooBig = 316;
constexpr UINT kTextNoDivision = 317;
constexpr UINT kTextSmpteDivision = 318;
constexpr UINT kTextEmptyFile = 319;
constexpr int kChunkHeadLength = 8;
constexpr int kPercussionChannel = 9;
// Measures a file may make over all its parts and tracks: a file of many
// tracks far into time must not fill the memory.
constexpr std::int64_t kMaxMeasureCells = 100000;
// The most measures, over all notes of a file, that notes are held into: a
// base share and a few more for each note read so far, kMaxTiePieces at
// most. Music holds few of its notes for long; a file of a few notes held
// for hundreds of measures each would make a score of thousands of tied
// notes that takes seconds to build.
constexpr std::int64_t kMaxTiePieces = 10000;
constexpr std::int64_t kBaseTiePieces = 2000;
constexpr std::int64_t kTiePiecesPerNote = 8;
constexpr UINT kNoText = 0;

std::uint32_t Tag(const std::uint8_t* bytes)
{
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

constexpr std::uint32_t kTagRiff = 0x52494646;   // "RIFF"
constexpr std::uint32_t kTagRmid = 0x524D4944;   // "RMID"
constexpr std::uint32_t kTagData = 0x64617461;   // "data"

} // namespace

CMidiFileReader::CMidiFileReader(const CString& path) : CMidiFileBuffer(path), m_scratchOff(kNoMidiId, midiNoteOff) {}

CMidiFileReader::CMidiFileReader(int size, const void* bytes)
    : CMidiFileBuffer(size, bytes), m_scratchOff(kNoMidiId, midiNoteOff)
{
}

CMidiFileReader::~CMidiFileReader() = default;

bool CMidiFileReader::Read(CMidi* midi)
{
    ClearError();
    if (!LoadFile()) {
        SetError(kTextFileMissing);
        return false;
    }
    return ReadLoaded(midi);
}

CString CMidiFileReader::GetMessage() const
{
    CString text = GetError();
    if (text.IsEmpty())
        text.LoadString(kTextOpenError);
    CString position;
    position.Format(kTextAtPosition, static_cast<unsigned>(GetPosition()));
    return text + position;
}

bool CMidiFileReader::Fail(int index, UINT textId)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_states.size() && m_states[static_cast<std::size_t>(index)].window) {
        const TrackState& state = m_states[static_cast<std::size_t>(index)];
        SetPosition(state.base + state.window->GetPosition());
    }
    if (textId != kNoText)
        SetError(textId);
    return false;
}

void CMidiFileReader::RemoveAllParts()
{
    if (!m_pMidi)
        return;
    m_pMidi->RemoveAllParts();
    m_states.clear();
}

// ---- File and header ------------------------------------------------------------------------------------

bool CMidiFileReader::ReadLoaded(CMidi* midi)
{
    ClearError();
    m_pMidi = midi;
    SetPosition(0);
    if (!midi || GetLength() < 8) {
        // A file that is there but holds nothing is no missing file.
        SetError(midi && GetLength() == 0 ? kTextEmptyFile : kTextFileMissing);
        return false;
    }
    if (!ReadWrapper())
        return false;
    RemoveAllParts();

    std::uint32_t headerLength = 0;
    if (!ReadChunkHeader(kTagHeader, headerLength) || headerLength < 6) {
        SetError(kTextNotMidi);
        RemoveAllParts();
        return false;
    }
    const std::int64_t bodyStart = GetPosition();
    std::uint8_t header[6];
    if (!ReadBytes(6, header)) {
        SetError(kTextUnexpectedEnd);
        return false;
    }
    const int format = header[0] << 8 | header[1];
    const int count = header[2] << 8 | header[3];
    const int division = header[4] << 8 | header[5];
    // Every tick conversion divides by the division; SMPTE frames are no
    // ticks per quarter at all.
    if (division == 0 || (division & 0x8000)) {
        SetPosition(static_cast<int>(bodyStart) + 4);
        SetError(division == 0 ? kTextNoDivision : kTextSmpteDivision);
        return false;
    }
    midi->SetDivision(division);
    if (count == 0)
        return true;
    SetPosition(static_cast<int>(std::min<std::int64_t>(bodyStart + headerLength, GetLength())));
    // Each announced chunk takes at least its head: refuse before making them.
    if (std::int64_t{count} * kChunkHeadLength > GetRemaining()) {
        SetError(kTextTrackHeader);
        return false;
    }
    if (!CreateTracks(format, count) || !ReadTrackHeaders() || !ReadTracks()) {
        RemoveAllParts();
        // The instruments made for the refused file go with it.
        if (CMidiInstrumentList* list = midi->GetInstrumentList())
            for (TListedInstrument* instrument : m_created)
                if (list->Contains(instrument))
                    list->Remove(instrument);
        m_created.clear();
        for (Channel& channel : m_channels)
            channel.instrument = nullptr;
        return false;
    }
    return true;
}

bool CMidiFileReader::ReadWrapper()
{
    if (Tag(GetData()) != kTagRiff) {
        SetPosition(0);
        return true;
    }
    SetPosition(4);
    ReadU32LE();
    std::uint8_t id[4];
    if (!ReadBytes(4, id) || Tag(id) != kTagRmid)
        return false;
    std::uint32_t current = kTagRmid;
    std::int64_t skip = 0;
    while (GetRemaining() >= 8 && current != kTagData) {
        const std::int64_t next = GetPosition() + skip;
        if (next + 8 > GetLength())
            break;
        SetPosition(static_cast<int>(next));
        ReadBytes(4, id);
        current = Tag(id);
        skip = ReadU32LE();
    }
    return current == kTagData;
}

bool CMidiFileReader::CreateTracks(int format, int count)
{
    m_states.clear();
    m_states.resize(static_cast<std::size_t>(count));
    CMidiPart* first = m_pMidi->InsertNewPart(0);
    m_states[0].track = first->GetFirstTrack();
    for (int i = 1; i < count; ++i) {
        if (format <= 1) {
            auto* track = new CMidiTrack(m_pMidi->NewObjectId(), false);
            first->AppendTrack(track);
            m_states[static_cast<std::size_t>(i)].track = track;
        } else {
            m_states[static_cast<std::size_t>(i)].track = m_pMidi->InsertNewPart(i - 1)->GetFirstTrack();
        }
    }
    if (format == 0)
        m_pMidi->SetFileFormat(0);
    // Every part starts with one column holding a measure of each track.
    m_nMeasureCells = 0;
    m_nTiePieces = 0;
    m_nNotes = 0;
    m_nCutNotes = 0;
    for (int p = 0; p < m_pMidi->GetPartCount(); ++p) {
        CMidiPart* part = m_pMidi->GetPart(p);
        if (!part->GetFirstSystem())
            part->AppendSystem(true);
        m_nMeasureCells += std::int64_t{part->GetSystemCount()} * part->GetTrackCount(false);
    }
    return true;
}

bool CMidiFileReader::ReadTrackHeaders()
{
    for (std::size_t i = 0; i < m_states.size(); ++i) {
        TrackState& state = m_states[i];
        if (!ReadChunkHeader(kTagTrack, state.length)) {
            SetError(kTextTrackHeader);
            return false;
        }
        // A chunk that claims more than the file holds is damaged, whatever
        // its first bytes say: nothing of it is read.
        state.base = GetPosition();
        if (IsCut(state))
            return Fail(static_cast<int>(i), kTextUnexpectedEnd);
        const std::int64_t end = std::int64_t{state.base} + state.length;
        const int size = static_cast<int>(state.length);
        state.window = std::make_unique<CMidiFileBuffer>(size, GetData() + state.base);
        if (state.length > 0) {
            std::uint32_t delta = 0;
            if (!state.window->ReadVarLen(delta))
                return Fail(static_cast<int>(i), kTextUnexpectedEnd);
            state.nextTick = delta;
        }
        SetPosition(static_cast<int>(end));
    }
    return true;
}

// ---- Events ------------------------------------------------------------------------------------------------

bool CMidiFileReader::ReadTracks()
{
    // At equal ticks the track put last goes first: the first tracks are put
    // last, so that they read first.
    MidiTrackTurns turns(m_states.size());
    for (std::size_t i = m_states.size(); i-- > 0;)
        if (m_states[i].window->GetRemaining() > 0)
            turns.Put(static_cast<int>(i), m_states[i].nextTick);
    int index = -1;
    while (index >= 0 || !turns.IsEmpty()) {
        if (index < 0)
            index = turns.Take();
        TrackState& state = m_states[static_cast<std::size_t>(index)];
        // A tick past the 32-bit range or past the column limit: the track
        // is dropped and the others go on.
        if (state.nextTick > kMaxTick || !LocateMeasure(PlacementTick(state), index)) {
            SetError(kTextDeltaTooBig);
            index = -1;
            continue;
        }
        if (!ReadEvent(index))
            return false;
        CMidiFileBuffer& window = *state.window;
        if (!state.ended && window.GetRemaining() > 0) {
            std::uint32_t delta = 0;
            if (!window.ReadVarLen(delta))
                return Fail(index, kTextUnexpectedEnd);
            state.nextTick += delta;
        }
        if (state.ended) {
            index = -1;
            continue;
        }
        if (window.GetRemaining() == 0) {
            index = -1;
            continue;
        }
        // The track goes on while no other waits at an earlier tick (it would
        // be put back in front anyway).
        if (turns.HasEarlier(state.nextTick)) {
            turns.Put(index, state.nextTick);
            index = -1;
        }
    }
    return true;
}

bool CMidiFileReader::IsCut(const TrackState& state) const
{
    return std::int64_t{state.base} + state.length > GetLength();
}

bool CMidiFileReader::ReadEvent(int index)
{
    TrackState& state = m_states[static_cast<std::size_t>(index)];
    CMidiFileBuffer& window = *state.window;
    std::uint8_t byte = 0;
    if (!window.ReadByte(byte))
        return Fail(index, kTextUnexpectedEnd);
    std::uint8_t status = byte;
    if (byte < 0x80) {
        window.SetPosition(window.GetPosition() - 1);
        if (!state.runningStatus)
            return Fail(index, kTextStatusByte);
        status = state.runningStatus;
    } else if (byte < 0xF0) {
        state.runningStatus = byte;
    }
    if (status < 0xF0)
        return ReadChannelEvent(index, status);
    if (status == 0xFF) {
        std::uint8_t type = 0;
        if (!window.ReadByte(type))
            return Fail(index, kTextUnexpectedEnd);
        return ReadMetaEvent(index, type);
    }
    if (status == midiSysEx || status == midiSysCommon)
        return ReadSysExEvent(index, status);
    window.SetPosition(window.GetPosition() - 1);
    return Fail(index, kTextStatusByte);
}

bool CMidiFileReader::ReadChannelEvent(int index, std::uint8_t status)
{
    TrackState& state = m_states[static_cast<std::size_t>(index)];
    const int kind = status & 0xF0;
    const int channel = status & 0x0F;
    const std::int64_t tick = state.nextTick;
    if (kind == midiNoteOff || kind == midiNoteOn) {
        // A note-off (or a note-on of velocity 0) only ends a pending note:
        // it is read into a scratch note, not made.
        const int start = state.window->GetPosition();
        m_scratchOff.SetStatusValue(kind);
        if (!m_scratchOff.ReadData(*state.window))
            return Fail(index, kTextUnexpectedEnd);
        state.lastChannel = static_cast<std::uint8_t>(channel);
        if (m_scratchOff.GetStatusValue() == midiNoteOff) {
            EndPendingNote(channel, m_scratchOff, tick);
            return true;
        }
        state.window->SetPosition(start);
    }
    std::unique_ptr<CMidiTrackEvent> owned(CreateMidiEvent(m_pMidi->NewObjectId(), kind, 0));
    CMidiEvent* event = owned ? owned->AsChannelEvent() : nullptr;
    if (!event)
        return Fail(index, kTextStatusByte);
    TListedInstrument* instrument = GetChannelInstrument(channel);
    if (instrument && !instrument->HasOwnProgram())
        instrument->SetProgram(0);
    event->SetInstrument(instrument);
    if (!event->ReadData(*state.window))
        return Fail(index, kTextUnexpectedEnd);
    state.lastChannel = static_cast<std::uint8_t>(channel);
    Channel& record = m_channels[static_cast<std::size_t>(channel)];

    if (kind == midiProgramChange && instrument) {
        auto& change = static_cast<CMidiProgramChange&>(*event);
        const int program = change.GetProgram();
        // An instrument nothing else plays yet takes the program; otherwise
        // the channel continues with a new instrument.
        if (program != instrument->GetProgram() && instrument->eventUses > 1) {
            record.instrument = nullptr;
            instrument = GetChannelInstrument(channel);
            event->SetInstrument(instrument);
        }
        if (instrument) {
            instrument->SetProgram(program);
            change.SetFollowsInstrument(true);
        }
    }
    if (kind == midiControlChange) {
        auto& control = static_cast<CMidiControlEvent&>(*event);
        const int number = control.GetController();
        if (number >= 0 && number < 32) {
            record.controllers[static_cast<std::size_t>(number)] = &control;
            record.controllerTicks[static_cast<std::size_t>(number)] = tick;
        } else if (number >= 32 && number < 64) {
            const auto coarse = static_cast<std::size_t>(number - 32);
            if (CMidiControlEvent* pair = record.controllers[coarse]; pair && record.controllerTicks[coarse] == tick) {
                pair->SetFineValue(control.GetValue());
                record.controllers[coarse] = nullptr;
                return true;
            }
        }
    }
    PlaceEvent(tick, index, owned.release());
    if (kind == midiNoteOn) {
        auto* note = static_cast<CMidiNote*>(event);
        record.notes[static_cast<std::size_t>(note->GetPitch() & 127)].push_back({note, tick, index});
        ++state.pendingNotes;
        ++m_nNotes;
    }
    return true;
}

void CMidiFileReader::EndPendingNote(int channel, const CMidiNote& off, std::int64_t tick)
{
    auto& stack = m_channels[static_cast<std::size_t>(channel)].notes[static_cast<std::size_t>(off.GetPitch() & 127)];
    if (stack.empty())
        return;
    // The latest note of the key ends, unless it was struck at this very
    // tick while an older one still sounds: a file that strikes a key again
    // before it lets the old note go ends the old note, not the new one.
    auto ending = std::prev(stack.end());
    if (ending->tick == tick)
        for (auto older = ending; older != stack.begin();)
            if ((--older)->tick < tick) {
                ending = older;
                break;
            }
    const PendingNote pending = *ending;
    stack.erase(ending);
    --m_states[static_cast<std::size_t>(pending.track)].pendingNotes;
    const int release = ClampMidi7Bit(off.GetVelocity());
    pending.note->SetReleaseVelocities(release, release, false);
    EndNote(pending, tick);
}

bool CMidiFileReader::ReadDataLength(int index, int& length)
{
    CMidiFileBuffer& window = *m_states[static_cast<std::size_t>(index)].window;
    std::uint32_t value = 0;
    if (!window.ReadVarLen(value) || value > static_cast<std::uint32_t>(window.GetRemaining()))
        return Fail(index, kTextUnexpectedEnd);
    length = static_cast<int>(value);
    return true;
}

bool CMidiFileReader::ReadMetaEvent(int index, std::uint8_t type)
{
    TrackState& state = m_states[static_cast<std::size_t>(index)];
    CMidiFileBuffer& window = *state.window;
    int length = 0;
    if (!ReadDataLength(index, length))
        return false;
    const int dataStart = window.GetPosition();
    const std::int64_t tick = state.nextTick;
    if (type == midiMetaEndOfTrack) {
        window.SetPosition(dataStart + length);
        CloseTrackNotes(index, tick);
        CMidiTrack* track = state.track;
        if (!track->GetEndOfTrack()) {
            auto* end = new CMidiMetaEOT(m_pMidi->NewObjectId());
            PlaceEvent(tick, index, end);
            track->AdoptEndOfTrack(end);
        }
        state.ended = true;
        return true;
    }
    CMidiTrackEvent* event = CreateMidiEvent(m_pMidi->NewObjectId(), midiMeta, type);
    auto* meta = dynamic_cast<CMidiMetaEvent*>(event);
    if (!meta) {
        delete event;
        return Fail(index, kNoText);
    }
    PlaceEvent(tick, index, meta);
    if (auto* name = dynamic_cast<CMidiInstrumentNameText*>(meta); name && state.lastChannel < 16)
        name->SetInstrument(GetChannelInstrument(state.lastChannel));
    // A data reader that refuses its bytes fails the file (the parts go
    // with everything placed in them).
    if (length > 0 && (!meta->ReadData(length, window) || window.GetPosition() > dataStart + length))
        return Fail(index, kNoText);
    if (type == midiMetaTimeSignature)
        ++m_nMeterChanges;
    if (type == midiMetaChannelPrefix)
        if (const auto* prefix = dynamic_cast<const CMidiMetaNumber*>(meta))
            state.lastChannel = static_cast<std::uint8_t>(std::min<std::uint32_t>(prefix->GetValue(), 0xFF));
    window.SetPosition(dataStart + length);
    return true;
}

bool CMidiFileReader::ReadSysExEvent(int index, std::uint8_t status)
{
    TrackState& state = m_states[static_cast<std::size_t>(index)];
    CMidiFileBuffer& window = *state.window;
    int length = 0;
    if (!ReadDataLength(index, length))
        return false;
    const int dataStart = window.GetPosition();
    auto* event = dynamic_cast<CMidiSysExEvent*>(CreateMidiEvent(m_pMidi->NewObjectId(), status, 0));
    if (!event)
        return Fail(index, kNoText);
    PlaceEvent(state.nextTick, index, event);
    if (!event->ReadData(length, window) || window.GetPosition() > dataStart + length)
        return Fail(index, kNoText);
    window.SetPosition(dataStart + length);
    return true;
}

// ---- Placement --------------------------------------------------------------------------------------------

CMidiMeasure* CMidiFileReader::LocateMeasure(std::int64_t tick, int index)
{
    TrackState& state = m_states[static_cast<std::size_t>(index)];
    // Most events fall in the column the track's previous event used.
    if (state.meterChanges == m_nMeterChanges && tick >= state.columnStart && tick < state.columnEnd)
        return state.measure;
    CMidiPart* part = state.track->GetPart();
    CMidiSystem* column = state.column ? state.column : part->GetFirstSystem();
    if (!column || tick < 0)
        return nullptr;
    // A time signature read on the way may have moved the starts.
    while (column->GetPrev() && tick < column->GetStart())
        column = column->GetPrev();
    while (column->GetNext() && tick >= column->GetStart() + column->GetLength())
        column = column->GetNext();
    while (tick >= column->GetStart() + column->GetLength()) {
        const int tracks = part->GetTrackCount(false);
        if (part->GetSystemCount() >= kMaxColumns || m_nMeasureCells + tracks > kMaxMeasureCells)
            return nullptr;
        m_nMeasureCells += tracks;
        const MidiTimeSignature meter = part->GetLastSystem()->GetTimeSignature();
        // Each track's measure is linked at the end of its chain directly.
        column = part->AppendSystem(false);
        for (int t = 0; t < part->GetTrackCount(false); ++t)
            part->GetTrack(t)->AppendMeasure(new CMidiMeasure(m_pMidi->NewObjectId()), column);
        column->SetMeter(meter);
        // A column of no length (a tiny division) would never reach the tick.
        if (column->GetLength() <= 0)
            return nullptr;
    }
    state.column = column;
    state.columnStart = column->GetStart();
    state.columnEnd = column->GetStart() + column->GetLength();
    state.measure = column->GetTrackMeasure(*state.track);
    state.meterChanges = m_nMeterChanges;
    return state.measure;
}

std::int64_t CMidiFileReader::PlacementTick(const TrackState& state) const
{
    // What ends something (a note-off, the end of track) at a barline makes
    // no measure after it.
    const CMidiFileBuffer& window = *state.window;
    const std::uint8_t* at = window.GetData() + window.GetPosition();
    const int left = window.GetRemaining();
    if (left >= 2 && at[0] == 0xFF && at[1] == midiMetaEndOfTrack)
        return EndTick(state.nextTick);
    const bool own = left >= 1 && at[0] >= 0x80;
    const std::uint8_t status = own ? at[0] : state.runningStatus;
    const std::uint8_t* data = own ? at + 1 : at;
    const int dataLeft = own ? left - 1 : left;
    const bool noteOff = (status & 0xF0) == midiNoteOff || ((status & 0xF0) == midiNoteOn && dataLeft >= 2 && data[1] == 0);
    return noteOff ? EndTick(state.nextTick) : state.nextTick;
}

void CMidiFileReader::PlaceEvent(std::int64_t tick, int index, CMidiTrackEvent* event)
{
    // An end of track at a barline closes the measure before it.
    const bool end = event->GetStatusValue() == midiMeta && event->GetSubType() == midiMetaEndOfTrack;
    CMidiMeasure* measure = LocateMeasure(end ? EndTick(tick) : tick, index);
    CMidiSystem* column = measure->GetSystem();
    // A time signature past the middle of its measure starts the next one.
    const bool meter = event->GetStatusValue() == midiMeta && event->GetSubType() == midiMetaTimeSignature;
    if (meter && tick - column->GetStart() > column->GetLength() / 2)
        if (CMidiMeasure* next = LocateMeasure(column->GetStart() + column->GetLength(), index)) {
            measure = next;
            column = next->GetSystem();
            tick = column->GetStart();
        }
    const int offset = static_cast<int>(tick - column->GetStart());
    event->SetTimes(offset, offset);
    measure->AddEvent(event);
}

void CMidiFileReader::EndNote(const PendingNote& pending, std::int64_t tick)
{
    CMidiMeasure* measure = pending.note->GetMeasure();
    CMidiTrack* track = measure ? measure->GetTrack() : nullptr;
    // The columns up to the end must exist (and stay within the limit)
    // before the track splits the note across them; a note that ends at a
    // barline makes no measure after it.
    CMidiMeasure* last = track ? LocateMeasure(EndTick(tick), pending.track) : nullptr;
    if (!last)
        return;
    int length = static_cast<int>(tick - pending.tick);
    // Each measure a note is held into is one more piece of its tie chain.
    // Notes that never end (note-offs missing in a file whose track runs on
    // for thousands of measures) would make millions of them: past the
    // file's share such a note ends with its own measure.
    const std::int64_t pieces = std::max(0, last->GetSystem()->GetIndex() - measure->GetSystem()->GetIndex());
    const std::int64_t share = std::min(kMaxTiePieces, kBaseTiePieces + kTiePiecesPerNote * m_nNotes);
    if (m_nTiePieces + pieces > share) {
        length = static_cast<int>(std::max<std::int64_t>(1, measure->GetLength() - pending.note->GetOffset()));
        ++m_nCutNotes;
    } else {
        m_nTiePieces += pieces;
    }
    // A note that ends in its own measure needs no tie chain.
    if (pending.note->GetOffset() + std::int64_t{length} <= measure->GetLength())
        pending.note->SetDurations(length, length);
    else
        track->SetNoteLength(pending.note, length);
}

void CMidiFileReader::CloseTrackNotes(int index, std::int64_t tick)
{
    TrackState& state = m_states[static_cast<std::size_t>(index)];
    if (state.pendingNotes <= 0)
        return;
    for (Channel& channel : m_channels)
        for (auto& stack : channel.notes) {
            auto kept = stack.begin();
            for (auto it = stack.begin(); it != stack.end(); ++it) {
                if (it->track != index) {
                    *kept++ = *it;
                    continue;
                }
                const int release = it->note->GetVelocity();
                it->note->SetReleaseVelocities(release, release, false);
                EndNote(*it, tick);
            }
            stack.erase(kept, stack.end());
        }
    state.pendingNotes = 0;
}

// ---- Instruments ----------------------------------------------------------------------------------------------

TListedInstrument* CMidiFileReader::GetChannelInstrument(int channel)
{
    if (channel < 0 || channel > 15)
        return nullptr;
    Channel& record = m_channels[static_cast<std::size_t>(channel)];
    if (!record.instrument)
        record.instrument = NewChannelInstrument(channel);
    return record.instrument;
}

TListedInstrument* CMidiFileReader::NewChannelInstrument(int channel)
{
    CMidiInstrumentList* list = m_pMidi->GetInstrumentList();
    if (!list)
        return nullptr;
    auto instrument = std::make_unique<TListedInstrument>();
    instrument->SetPort(0);
    instrument->SetChannel(channel);
    instrument->sound.m_nTransposition = 0;
    // The file fixed the channel: the router keeps it.
    instrument->SetVstFlag(true);
    instrument->SetPercussion(channel == kPercussionChannel);
    m_created.push_back(&list->Add(std::move(instrument)));
    return m_created.back();
}

} // namespace jx
