/*
 * Stores MIDI events as measure items, each with one MidiChunkData record that holds its time,
 * voice and values. The setters change a copy or a single field of that record and pass it on, as
 * an atom when a step is open and through SetMidiData otherwise. SetMidiData then derives the
 * position from the time, has the measure sort its list and tells the MIDI link. Inserting runs
 * through InsertWithData, which creates the item from the record's kind and then fills in the
 * whole record. Derived kinds add the fields they store after the common ones.
 */
#include "Items/CMidiChunk.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Core/IScoreMidiLink.h"
#include "Items/MeasureItemInsert.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpMidiChunkChg.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"

namespace jx {

CMidiChunk::CMidiChunk(ScoreId id, std::uint32_t tag)
    : CMeasureChunk(id, tag)
{
    m_data.kind = tag;
}

void CMidiChunk::Read(CLnfReader& reader)
{
    CMeasureChunk::Read(reader);
    m_data.type = static_cast<std::int32_t>(reader.ReadU32());
    m_data.time = static_cast<std::int32_t>(reader.ReadU32());
    // Read back as a signed byte, so the -1 of items without a voice survives as 0xFF.
    m_data.voice = static_cast<std::int8_t>(reader.ReadU8());
    ReadKindFields(reader);
}

void CMidiChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CMeasureChunk::WriteBody(writer, selectedOnly);
    writer.WriteU32(static_cast<std::uint32_t>(m_data.type));
    writer.WriteU32(static_cast<std::uint32_t>(m_data.time));
    writer.WriteU8(static_cast<std::uint8_t>(static_cast<std::int8_t>(m_data.voice)));
    WriteKindFields(writer);
}

MidiChunkData CMidiChunk::GetMidiData() const
{
    return m_data;
}

void CMidiChunk::SetMidiData(const MidiChunkData& data)
{
    // Compared before the record is overwritten; afterwards the old time is gone.
    const bool moved = data.time != m_data.time;
    m_data = data;
    // The kind follows the item's tag whatever the record says, so a record of another kind cannot
    // make the two disagree.
    m_data.kind = GetTag();
    // The list stays in time order: the position follows the time.
    if (CMeasure* measure = GetMeasure(); measure && moved) {
        SetPositionRaw(measure->TimeToEventPosition(m_data.time));
        measure->SortChunks();
    }
    // Comes last, so that the link finds the new record and the new position in place. A detached
    // item has stored the record and does nothing here.
    SyncEvent();
}

void CMidiChunk::SyncEvent()
{
    if (CMeasure* measure = GetMeasure())
        if (IScoreMidiLink* link = GetMidiLink(*measure))
            link->SyncMidiEvent(*this);
}

void CMidiChunk::ApplyMidiData(CEditTransaction& transaction, const MidiChunkData& data)
{
    IScorePathModel* score = RecordsHistory(&transaction) ? GetPathModel(transaction) : nullptr;
    if (!score) {
        SetMidiData(data);
        return;
    }
    transaction.Execute(std::make_unique<COpMidiChunkChg>(*score, *this, data));
}

void CMidiChunk::SetVoice(CEditTransaction& transaction, int voice)
{
    // An unchanged voice leaves no atom behind.
    if (voice != m_data.voice)
        ApplyChanged(transaction, [voice](MidiChunkData& data) { data.voice = voice; });
}

void CMidiChunk::MoveTo(CEditTransaction& transaction, CSystem* scoreSystem, std::int32_t time)
{
    // The system comes first: when that move is refused, the time stays as it was too.
    if (!MoveItemToSystem(*this, &transaction, scoreSystem))
        return;
    if (time != m_data.time)
        ApplyChanged(transaction, [time](MidiChunkData& data) { data.time = time; });
}

void CMidiChunk::SetTimeRaw(std::int32_t time)
{
    m_data.time = time;
    CMeasure* measure = GetMeasure();
    // A detached item has no measure to convert the time, so it waits at position 0. Unlike
    // SetMidiData, this sets the position even when the time is the same.
    SetPositionRaw(measure ? measure->TimeToEventPosition(time) : 0);
    if (measure)
        measure->SortChunks();
    SyncEvent();
}

void CMidiChunk::SetData(CEditTransaction& transaction, const std::vector<std::uint8_t>& bytes)
{
    ApplyChanged(transaction, [&bytes](MidiChunkData& data) { data.data = bytes; });
}

bool CMidiChunk::Delete(CEditTransaction& transaction, CChunkBox* box)
{
    // Applies the item's own record unchanged. With history this puts an atom holding the record
    // ahead of the deletion; without it the item is merely synced once more. It has to come before
    // the base call, after which the item may no longer exist.
    ApplyMidiData(transaction, m_data);
    return CMeasureChunk::Delete(transaction, box);
}

void CMidiChunk::PasteInto(CMeasure& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                           const PasteOptions*, std::int32_t offset)
{
    // A track name is left out of the copy, and nothing is recorded for it.
    if (GetTag() == CMetaEvChunk::kTag && m_data.type == kMidiMetaTrackName)
        return;
    std::int32_t position = GetPosition() + offset;
    CMeasure* measure = &target;
    // Carries the item on by one system for each full width: 40000 becomes 7232 in the next
    // system's measure, while exactly 0x8000 stays at the right edge. If the systems run out,
    // nothing is pasted.
    while (position > kMeasureRightEdge) {
        position -= kMeasureRightEdge;
        measure = measure->GetNextSystemMeasure();
        if (!measure)
            return;
    }
    MidiChunkData data = m_data;
    // The copied time belongs to the source measure, so it is worked out again from the new
    // position.
    data.time = measure->PositionToLinearTime(position);
    const bool payload = GetTag() == CMetaEvChunk::kTag || GetTag() == CSysExEvChunk::kTag;
    if (payload)
        data.voice = -1;
    // The association is made under the source's id, and only once the copy exists.
    if (CMidiChunk* pasted = InsertWithData(transaction, *measure, transaction.NextId(), data))
        associations.Add(GetObjectId(), pasted);
}

CMidiChunk* CMidiChunk::InsertWithData(CEditTransaction& transaction, CMeasure& measure, ScoreId id,
                                       const MidiChunkData& data)
{
    const std::int32_t position = measure.TimeToEventPosition(data.time);
    // The record's kind selects what is created. The cast turns a refused insertion, or an item
    // that is no MIDI item, into null, which callers have to expect.
    auto* chunk =
        dynamic_cast<CMidiChunk*>(InsertMeasureItem(transaction, measure, data.kind, position, id, data.type));
    // The insertion was given just kind, type, position and id; time, voice, values and bytes
    // arrive with the record.
    if (chunk)
        chunk->ApplyMidiData(transaction, data);
    return chunk;
}

// ---- Pressure, controllers, bend and program ------------------------------------------------------

namespace {
// The two values mean different things by kind: channel pressure uses param2, key pressure the key
// in param1 and the pressure in param2, a controller its number in param1 and its value in param2,
// and a bend param1 alone. Type and bytes keep their defaults until the caller sets them.
MidiChunkData MidiChunkRecord(std::uint32_t kind, std::int32_t time, int voice, int param1, int param2)
{
    MidiChunkData data;
    data.kind = kind;
    data.time = time;
    data.voice = voice;
    data.param1 = param1;
    data.param2 = param2;
    return data;
}
} // namespace

void CChanPressureChunk::SetPressure(CEditTransaction& transaction, int pressure)
{
    if (pressure != m_data.param2)
        ApplyChanged(transaction, [pressure](MidiChunkData& data) { data.param2 = pressure; });
}

CChanPressureChunk* CChanPressureChunk::Insert(CEditTransaction& transaction, CMeasure& measure, ScoreId id,
                                               std::int32_t time, int voice, int pressure)
{
    return dynamic_cast<CChanPressureChunk*>(
        InsertWithData(transaction, measure, id, MidiChunkRecord(kTag, time, voice, 0, pressure)));
}

void CChanPressureChunk::ReadKindFields(CLnfReader& reader)
{
    m_data.param2 = static_cast<std::int32_t>(reader.ReadU32());
}

void CChanPressureChunk::WriteKindFields(CLnfWriter& writer)
{
    writer.WriteU32(static_cast<std::uint32_t>(m_data.param2));
}

void CKeyPressureChunk::SetKey(CEditTransaction& transaction, int key)
{
    if (key != m_data.param1)
        ApplyChanged(transaction, [key](MidiChunkData& data) { data.param1 = key; });
}

CKeyPressureChunk* CKeyPressureChunk::Insert(CEditTransaction& transaction, CMeasure& measure, ScoreId id,
                                             std::int32_t time, int voice, int pressure, int key)
{
    return dynamic_cast<CKeyPressureChunk*>(
        InsertWithData(transaction, measure, id, MidiChunkRecord(kTag, time, voice, key, pressure)));
}

void CKeyPressureChunk::ReadKindFields(CLnfReader& reader)
{
    // The pressure is stored before the key, so param2 comes ahead of param1, the reverse of
    // CControlEvChunk. WriteKindFields has to keep the same order.
    CChanPressureChunk::ReadKindFields(reader);
    m_data.param1 = static_cast<std::int32_t>(reader.ReadU32());
}

void CKeyPressureChunk::WriteKindFields(CLnfWriter& writer)
{
    CChanPressureChunk::WriteKindFields(writer);
    writer.WriteU32(static_cast<std::uint32_t>(m_data.param1));
}

CControlEvChunk* CControlEvChunk::Insert(CEditTransaction& transaction, CMeasure& measure, ScoreId id,
                                         std::int32_t time, int voice, int controller, int value)
{
    return dynamic_cast<CControlEvChunk*>(
        InsertWithData(transaction, measure, id, MidiChunkRecord(kTag, time, voice, controller, value)));
}

void CControlEvChunk::SetControlValue(CEditTransaction& transaction, int, int value)
{
    // The item holds a single value, so the unnamed argument selects nothing and goes unused.
    if (value != m_data.param2)
        ApplyChanged(transaction, [value](MidiChunkData& data) { data.param2 = value; });
}

void CControlEvChunk::SetControlTime(CEditTransaction& transaction, CSystem* scoreSystem, int, int time)
{
    MoveTo(transaction, scoreSystem, time);
}

void CControlEvChunk::ReadKindFields(CLnfReader& reader)
{
    m_data.param1 = static_cast<std::int32_t>(reader.ReadU32());
    m_data.param2 = static_cast<std::int32_t>(reader.ReadU32());
}

void CControlEvChunk::WriteKindFields(CLnfWriter& writer)
{
    writer.WriteU32(static_cast<std::uint32_t>(m_data.param1));
    writer.WriteU32(static_cast<std::uint32_t>(m_data.param2));
}

CPitchBendChunk* CPitchBendChunk::Insert(CEditTransaction& transaction, CMeasure& measure, ScoreId id,
                                         std::int32_t time, int voice, int bend)
{
    // The unused second value is set to 0 and is not stored with the item.
    return dynamic_cast<CPitchBendChunk*>(
        InsertWithData(transaction, measure, id, MidiChunkRecord(kTag, time, voice, bend, 0)));
}

void CPitchBendChunk::ReadKindFields(CLnfReader& reader)
{
    m_data.param1 = static_cast<std::int32_t>(reader.ReadU32());
}

void CPitchBendChunk::WriteKindFields(CLnfWriter& writer)
{
    writer.WriteU32(static_cast<std::uint32_t>(m_data.param1));
}

// ---- Payload items -------------------------------------------------------------------------------------

void CPayloadMidiChunk::ReadKindFields(CLnfReader& reader)
{
    // The type was read with the common fields, so the bytes are all that these kinds add; param1
    // and param2 are not stored for them.
    reader.ReadBlob(m_data.data);
}

void CPayloadMidiChunk::WriteKindFields(CLnfWriter& writer)
{
    writer.WriteBlob(m_data.data.data(), static_cast<int>(m_data.data.size()));
}

CMetaEvChunk::CMetaEvChunk(ScoreId id, int metaType)
    : CPayloadMidiChunk(id, kTag)
{
    m_data.type = metaType;
}

CMetaEvChunk* CMetaEvChunk::Insert(CEditTransaction* transaction, CMeasure& measure, ScoreId id, int metaType,
                                   std::int32_t time, const std::vector<std::uint8_t>& data)
{
    // Voice -1 marks an event that belongs to no voice, the same value PasteInto gives to payload
    // items.
    MidiChunkData record = MidiChunkRecord(kTag, time, -1, 0, 0);
    record.type = metaType;
    record.data = data;
    // Without a transaction or a history the item is built by hand below, so loading code can
    // insert with a null transaction.
    if (transaction && transaction->GetHistory())
        return dynamic_cast<CMetaEvChunk*>(InsertWithData(*transaction, measure, id, record));
    // An id already in this measure is refused, and the caller gets null.
    if (measure.FindChunkById(id))
        return nullptr;
    auto created = std::make_unique<CMetaEvChunk>(id, metaType);
    created->SetPositionRaw(measure.TimeToEventPosition(time));
    // The measure owns the item from here on; the pointer returned to the caller is borrowed.
    auto& chunk = static_cast<CMetaEvChunk&>(measure.InsertChunk(std::move(created)));
    // Supplies the time, voice and bytes that the constructor did not get, and syncs the event now
    // that the item is in a measure.
    chunk.SetMidiData(record);
    return &chunk;
}

CMetaEvChunk* CMetaEvChunk::InsertText(CEditTransaction* transaction, CMeasure& measure, ScoreId id, int metaType,
                                       std::int32_t time, const CString& text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(static_cast<const char*>(text));
    // Takes the characters by count, without a closing zero: "abc" becomes three bytes.
    return Insert(transaction, measure, id, metaType, time,
                  std::vector<std::uint8_t>(bytes, bytes + text.GetLength()));
}

CString CMetaEvChunk::GetText() const
{
    // The payload has no closing zero, so its size has to be passed along.
    return CString(reinterpret_cast<const char*>(m_data.data.data()), static_cast<int>(m_data.data.size()));
}

void CMetaEvChunk::SetText(CEditTransaction& transaction, const CString& text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(static_cast<const char*>(text));
    SetData(transaction, std::vector<std::uint8_t>(bytes, bytes + text.GetLength()));
}

void CMetaEvChunk::SetTextRaw(const CString& text)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(static_cast<const char*>(text));
    // Neither time nor position changes, so syncing is enough and the list needs no sorting.
    m_data.data.assign(bytes, bytes + text.GetLength());
    SyncEvent();
}

CSysExEvChunk::CSysExEvChunk(ScoreId id, int status)
    : CPayloadMidiChunk(id, kTag)
{
    m_data.type = status;
}

CSysExEvChunk* CSysExEvChunk::Insert(CEditTransaction& transaction, CMeasure& measure, ScoreId id, int status,
                                     std::int32_t time, const std::vector<std::uint8_t>& data)
{
    MidiChunkData record = MidiChunkRecord(kTag, time, -1, 0, 0);
    // For these items the type field carries the status, which InsertWithData passes on when it
    // creates the item.
    record.type = status;
    record.data = data;
    return dynamic_cast<CSysExEvChunk*>(InsertWithData(transaction, measure, id, record));
}

} // namespace jx
