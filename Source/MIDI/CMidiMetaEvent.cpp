/*
 * Turns MIDI meta events into file bytes and back, and carries out their edits. The end-of-track
 * and tempo events write themselves through WriteMeta, and the base class builds on that: GetData
 * recovers the data bytes from a scratch WriteSmf, and SetData hands bytes to ReadData.
 * RefreshScorePartner passes the same bytes on to the score item. Edits run between a
 * transaction's Begin and End or go through the edit operations. The tempo event also packs its
 * value into a message for the player.
 */
#include "CMidiMetaEvent.h"

#include "CMidiFileBuffer.h"
#include "CMidiMeasure.h"
#include "CMidiTrack.h"
#include "CMidiSystem.h"
#include "IMidiEditOperations.h"
#include "MidiEventEdits.h"
#include "Items/CMidiChunk.h"
#include "Operations/CEditTransaction.h"

#include <algorithm>

namespace jx {

CMidiMetaEvent::CMidiMetaEvent(MidiId id, int type) : CMidiTrackEvent(id), m_nType(type)
{
    SetStatusValue(midiMeta);
}

std::vector<std::uint8_t> CMidiMetaEvent::GetData() const
{
    CMidiFileBuffer scratch;
    if (!WriteSmf(scratch, 0))
        return {};
    // Position 2 lies past the FF byte and the type. A tempo of 500000 is written as FF 51 03 07
    // A1 20, so reading resumes at the length 03 and returns 07 A1 20.
    scratch.SetPosition(2);
    std::uint32_t length = 0;
    if (!scratch.ReadVarLen(length))
        return {};
    // The length is capped before the cast so that it can't turn negative, and then limited to the
    // bytes actually present.
    const int count = std::min(static_cast<int>(std::min<std::uint32_t>(length, 0x7FFFFFFF)), scratch.GetRemaining());
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    scratch.ReadBytes(count, bytes.data());
    return bytes;
}

// The answer is that of the type's own ReadData; a tempo, for example, refuses fewer than three
// bytes and keeps its value.
bool CMidiMetaEvent::SetData(const std::vector<std::uint8_t>& bytes)
{
    CMidiFileBuffer reader(static_cast<int>(bytes.size()), bytes.data());
    return ReadData(static_cast<int>(bytes.size()), reader);
}

bool CMidiMetaEvent::HasScoreMetaItem() const
{
    return dynamic_cast<const CMetaEvChunk*>(GetScorePartner()) != nullptr;
}

// A partner of another kind counts as none, and the transaction is then left alone.
bool CMidiMetaEvent::RefreshScorePartner(CEditTransaction& transaction)
{
    auto* item = dynamic_cast<CMetaEvChunk*>(GetScorePartner());
    if (item == nullptr)
        return false;
    item->SetData(transaction, GetData());
    return true;
}

void CMidiMetaEvent::Delete(CEditTransaction& transaction)
{
    transaction.Begin(kIdsDeleteMidiEvent);
    CMidiTrackEvent::Delete(transaction);
    transaction.End();
}

// Falls back to the given measure when it has no column or the column has no first measure; null
// gives null.
CMidiMeasure* CMidiMetaEvent::FirstMeasureOfColumn(CMidiMeasure* measure)
{
    const CMidiSystem* column = measure ? measure->GetSystem() : nullptr;
    CMidiMeasure* first = column ? column->GetFirstMeasure() : nullptr;
    return first ? first : measure;
}

CString CMidiMetaEvent::GetMetaTypeName(int type)
{
    // Set in advance, so that a type without a case below still gets a name.
    UINT id = 20521;   // "# Undefined"
    switch (type) {
    case midiMetaSequenceNumber: id = 20506; break;
    case midiMetaText: id = 20507; break;
    case midiMetaCopyright: id = 20508; break;
    case midiMetaTrackName: id = 20509; break;
    case midiMetaInstrumentName: id = 20510; break;
    case midiMetaLyric: id = 20511; break;
    case midiMetaMarker: id = 20512; break;
    case midiMetaCuePoint: id = 20513; break;
    case midiMetaProgramName: id = 20542; break;
    case midiMetaDeviceName: id = 20541; break;
    case midiMetaChannelPrefix: id = 20514; break;
    case midiMetaPortPrefix: id = 20540; break;
    case midiMetaEndOfTrack: id = 20515; break;
    case midiMetaTempo: id = 20516; break;
    case midiMetaSMPTE: id = 20517; break;
    case midiMetaTimeSignature: id = 20518; break;
    case midiMetaKeySignature: id = 20519; break;
    case midiMetaSequencerSpecific: id = 20520; break;
    default: break;
    }
    CString name;
    name.LoadString(id);
    return name;
}

// The type is kept to seven bits, and writing stops at the first failure. The bytes may be null
// when the length is 0, as the end of track passes them.
bool CMidiMetaEvent::WriteMeta(CMidiFileBuffer& buffer, const std::uint8_t* bytes, int length) const
{
    const std::uint8_t head[2] = {0xFF, static_cast<std::uint8_t>(m_nType & 0x7F)};
    return buffer.WriteBytes(2, head) && buffer.WriteVarLen(static_cast<std::uint32_t>(length)) &&
           buffer.WriteBytes(length, bytes);
}

CMidiMetaEOT* CMidiMetaEOT::Insert(CEditTransaction& transaction, CMidiMeasure& measure, int offset)
{
    transaction.Begin(kIdsInsertMidiEvent);
    // The cast gives null when no event was inserted or it is of another class; the step is closed
    // in either case.
    auto* event =
        dynamic_cast<CMidiMetaEOT*>(InsertMidiPathEvent(transaction, measure, offset, midiMeta, midiMetaEndOfTrack));
    transaction.End();
    return event;
}

// The copy takes over the id and both offsets, played and written, but is not placed in a measure.
CMidiTrackEvent* CMidiMetaEOT::Clone() const
{
    auto* copy = new CMidiMetaEOT(GetId());
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    return copy;
}

bool CMidiMetaEOT::RemoveFromMeasure(CMidiMeasure* measure, bool deleteIt)
{
    // The track has to forget the event before the base call, which may destroy it. An event that
    // is merely moved, or that sits in another measure, stays known to the track.
    if (deleteIt && measure && GetMeasure() == measure)
        if (CMidiTrack* track = measure->GetTrack())
            track->ForgetEndOfTrack(this);
    return CMidiMetaEvent::RemoveFromMeasure(measure, deleteIt);
}

bool CMidiMetaEOT::WriteSmf(CMidiFileBuffer& buffer, int /*mode*/) const
{
    return WriteMeta(buffer, nullptr, 0);
}

void CMidiMetaEOT::ChangeTime(CEditTransaction& transaction, std::int64_t tick)
{
    // An event already at that tick needs no edit. Without a measure the comparison is skipped and
    // the request is passed on.
    if (GetMeasure() && tick == GetTime())
        return;
    GetMidiEditOperations().ChangeEventTime(transaction, *this, tick);
}

void CMidiMetaEOT::Delete(CEditTransaction& transaction)
{
    GetMidiEditOperations().DeleteEvent(transaction, *this);
}

CMidiTrackEvent* CMidiTempo::Clone() const
{
    auto* copy = new CMidiTempo(GetId(), m_nTempo);
    copy->SetTimes(GetOffset(), GetWrittenOffset());
    return copy;
}

std::uint32_t CMidiTempo::GetShortMessage(int index) const
{
    if (index < 0) {
        // The tempo in force before this one, for playing backwards over it.
        const CMidiTrack* track = GetTrack();
        const CMidiTrackEvent* before = track ? track->FindLastEventBefore(GetTime(), midiMeta, midiMetaTempo) : nullptr;
        // Negating the index makes it positive, so the earlier tempo returns its own value instead
        // of searching further back. Without an earlier tempo this event's own value is used.
        if (before && before != this)
            return before->GetShortMessage(-index);
    }
    // The message code fills the top byte and the tempo the lower 24 bits: 500000 gives
    // 0x8907A120. The mask keeps a larger value from spilling into the code.
    return kDriverTempo << 24 | (static_cast<std::uint32_t>(m_nTempo) & 0xFFFFFF);
}

bool CMidiTempo::WriteSmf(CMidiFileBuffer& buffer, int /*mode*/) const
{
    const auto tempo = static_cast<std::uint32_t>(m_nTempo);
    const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(tempo >> 16), static_cast<std::uint8_t>(tempo >> 8),
                                   static_cast<std::uint8_t>(tempo)};
    return WriteMeta(buffer, bytes, 3);
}

bool CMidiTempo::ReadData(int length, CMidiFileBuffer& reader)
{
    std::uint8_t bytes[3];
    // On failure the tempo keeps its old value; data bytes beyond the third are not read.
    if (length < 3 || !reader.ReadBytes(3, bytes))
        return false;
    m_nTempo = bytes[0] << 16 | bytes[1] << 8 | bytes[2];
    return true;
}

} // namespace jx
