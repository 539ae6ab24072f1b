// MIDI events placed in a score measure: channel and key pressure,
// controller changes, pitch bend, program changes, system-exclusive and
// meta events. Each holds its event's values and a time within its measure;
// the MIDI rendition keeps one MIDI event in step with each (through the
// score's MIDI link). Only the program change is drawn.
#pragma once

#include "Items/CMeasureChunk.h"
#include "Items/IControlChange.h"
#include "Items/MidiChunkData.h"

namespace jx {

// The meta type of a track name: never pasted.
constexpr int kMidiMetaTrackName = 3;

class CMidiChunk : public CMeasureChunk {
public:
    CMidiChunk(ScoreId id, std::uint32_t tag);

    // After the measure item's fields: u32 type, u32 time, the voice as a
    // signed byte, then the kind's own fields (WriteKindFields).
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;

    MidiChunkData GetMidiData() const;
    // Every field (a new time moves the position with it), then the MIDI
    // event is made again from them.
    void SetMidiData(const MidiChunkData& data);
    // An undoable atom inside an open step, directly otherwise.
    void ApplyMidiData(CEditTransaction& transaction, const MidiChunkData& data);

    std::int32_t GetTime() const override { return m_data.time; }
    int GetVoice() const override { return m_data.voice; }
    void SetVoice(CEditTransaction& transaction, int voice) override;
    std::int32_t GetType() const { return m_data.type; }
    // The construction value: insertion passes it through the tag table.
    void SetTypeRaw(std::int32_t type) { m_data.type = type; }
    std::int32_t GetCreationParam() const override { return m_data.type; }
    std::int32_t GetParam1() const { return m_data.param1; }
    std::int32_t GetParam2() const { return m_data.param2; }
    const std::vector<std::uint8_t>& GetData() const { return m_data.data; }

    // Into the staff's measure of the score system (see ITempoChange), then
    // the time through ApplyMidiData when it differs.
    void MoveTo(CEditTransaction& transaction, CSystem* scoreSystem, std::int32_t time);
    // Without undo: the time, the position that goes with it, and the event.
    void SetTimeRaw(std::int32_t time);
    void SetData(CEditTransaction& transaction, const std::vector<std::uint8_t>& data);

    // The unchanged record is applied first, so that undo gives the item
    // back with its data and its event.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    // Past the measure's end the copy goes on into the staff's measure of
    // the next system (none: nothing is pasted); track names stay behind.
    void PasteInto(CMeasure& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                   const PasteOptions* options, std::int32_t offset) override;

    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override {}
    int GetToolId(CChunkBox* box) override { return 0; }

    // The kind's insertion: the item made under the id, at the position of
    // the record's time, through an undoable atom (directly without a
    // step), then the record applied to it.
    static CMidiChunk* InsertWithData(CEditTransaction& transaction, CMeasure& measure, ScoreId id,
                                      const MidiChunkData& data);

protected:
    virtual void ReadKindFields(CLnfReader& reader) = 0;
    virtual void WriteKindFields(CLnfWriter& writer) = 0;
    // A record of the current values with one field changed, applied.
    template <class Change>
    void ApplyChanged(CEditTransaction& transaction, Change change)
    {
        MidiChunkData data = GetMidiData();
        change(data);
        ApplyMidiData(transaction, data);
    }
    void SyncEvent();

    MidiChunkData m_data;
};

class CChanPressureChunk : public CMidiChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("chpr");
    explicit CChanPressureChunk(ScoreId id, std::uint32_t tag = kTag) : CMidiChunk(id, tag) {}
    int GetPressure() const { return m_data.param2; }
    void SetPressure(CEditTransaction& transaction, int pressure);
    static CChanPressureChunk* Insert(CEditTransaction& transaction, CMeasure& measure, ScoreId id,
                                      std::int32_t time, int voice, int pressure);

protected:
    void ReadKindFields(CLnfReader& reader) override;
    void WriteKindFields(CLnfWriter& writer) override;
};

class CKeyPressureChunk : public CChanPressureChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("kepr");
    explicit CKeyPressureChunk(ScoreId id) : CChanPressureChunk(id, kTag) {}
    int GetKey() const { return m_data.param1; }
    void SetKey(CEditTransaction& transaction, int key);
    static CKeyPressureChunk* Insert(CEditTransaction& transaction, CMeasure& measure, ScoreId id,
                                     std::int32_t time, int voice, int pressure, int key);

protected:
    void ReadKindFields(CLnfReader& reader) override;
    void WriteKindFields(CLnfWriter& writer) override;
};

class CControlEvChunk : public CMidiChunk, public IControlChange {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("ctrl");
    explicit CControlEvChunk(ScoreId id) : CMidiChunk(id, kTag) {}
    static CControlEvChunk* Insert(CEditTransaction& transaction, CMeasure& measure, ScoreId id,
                                   std::int32_t time, int voice, int controller, int value);

    // ---- IControlChange: one change -----------------------------------------------------------
    int GetControlCount() const override { return 1; }
    int GetControlVoice(int) const override { return m_data.voice; }
    int GetControlNumber(int) const override { return m_data.param1; }
    int GetControlValue(int) const override { return m_data.param2; }
    void SetControlValue(CEditTransaction& transaction, int index, int value) override;
    int GetControlTime(int) const override { return m_data.time; }
    void SetControlTime(CEditTransaction& transaction, CSystem* scoreSystem, int index, int time) override;

protected:
    void ReadKindFields(CLnfReader& reader) override;
    void WriteKindFields(CLnfWriter& writer) override;
};

class CPitchBendChunk : public CMidiChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("bend");
    explicit CPitchBendChunk(ScoreId id) : CMidiChunk(id, kTag) {}
    static CPitchBendChunk* Insert(CEditTransaction& transaction, CMeasure& measure, ScoreId id, std::int32_t time,
                                   int voice, int bend);

protected:
    void ReadKindFields(CLnfReader& reader) override;
    void WriteKindFields(CLnfWriter& writer) override;
};

// Shown as an instrument-change symbol above the staff (voices 2 and 3
// below their partners').
class CProgramChangeChunk : public CMidiChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("pchg");
    static constexpr int kToolId = 16576;
    explicit CProgramChangeChunk(ScoreId id) : CMidiChunk(id, kTag) {}
    int GetProgram() const { return m_data.param1; }
    void SetProgram(CEditTransaction& transaction, int program);
    static CProgramChangeChunk* Insert(CEditTransaction& transaction, CMeasure& measure, ScoreId id,
                                       std::int32_t time, int voice, int program);

    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;

protected:
    void ReadKindFields(CLnfReader& reader) override;
    void WriteKindFields(CLnfWriter& writer) override;
};

// Payload items: a u16 length and the bytes; a payload the length cannot
// carry fails the writer rather than being cut.
class CPayloadMidiChunk : public CMidiChunk {
public:
    using CMidiChunk::CMidiChunk;

protected:
    void ReadKindFields(CLnfReader& reader) override;
    void WriteKindFields(CLnfWriter& writer) override;
};

class CMetaEvChunk : public CPayloadMidiChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("meta");
    CMetaEvChunk(ScoreId id, int metaType);
    // Without a transaction, or without a step, directly into the measure.
    static CMetaEvChunk* Insert(CEditTransaction* transaction, CMeasure& measure, ScoreId id, int metaType,
                                std::int32_t time, const std::vector<std::uint8_t>& data);
    static CMetaEvChunk* InsertText(CEditTransaction* transaction, CMeasure& measure, ScoreId id, int metaType,
                                    std::int32_t time, const CString& text);
    // The payload as text, byte for byte.
    CString GetText() const;
    void SetText(CEditTransaction& transaction, const CString& text);
    void SetTextRaw(const CString& text);
};

class CSysExEvChunk : public CPayloadMidiChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("sysx");
    // status: 240 (0xF0) or 247 (0xF7).
    CSysExEvChunk(ScoreId id, int status);
    static CSysExEvChunk* Insert(CEditTransaction& transaction, CMeasure& measure, ScoreId id, int status,
                                 std::int32_t time, const std::vector<std::uint8_t>& data);
};

} // namespace jx
