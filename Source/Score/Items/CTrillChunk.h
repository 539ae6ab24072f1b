// Trill lines ("tri-"): the chords between a begin marker ("tri[") and an
// end marker ("tri]") are trilled, in one voice or in all four. The line
// carries the trill's speed (its value) and the accidental of the upper
// note, and its MIDI group plays every covered note as a trill.
#pragma once

#include "CString.h"
#include "Items/CLongChunk.h"
#include "Items/CLongChunkData.h"

#include <vector>

namespace jx {

class CStemChunk;

constexpr UINT kIdsDeleteTrill = 44077;
constexpr UINT kIdsChangeTrillAccidental = 44078;
constexpr UINT kIdsTrillProperties = 44107;

class CTrillChunkData : public CLongChunkData {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("tri-");
    static constexpr std::uint32_t kBeginTag = MakeScoreTag("tri[");
    static constexpr std::uint32_t kEndTag = MakeScoreTag("tri]");
    static constexpr std::int32_t kDefaultBasePitch = 0x8801000;
    static constexpr std::int32_t kDefaultValue = 8;
    // The program option holding the value new trills take.
    static constexpr UINT kOptionDefaultTrillValue = 1030;
    // Bodies before these format versions lack the accidental (the voice
    // and the base pitch).
    static constexpr std::uint16_t kVersionAccidental = 520;
    static constexpr std::uint16_t kVersionVoiceAndPitch = 529;

    explicit CTrillChunkData(ScoreId id);
    ~CTrillChunkData() override;

    // The speed in trill notes per quarter: the low 6 bits of the stored value.
    virtual std::int32_t GetValue() const { return m_nValue & 0x3F; }
    std::int32_t GetStoredValue() const { return m_nValue; }
    // Stores the value and plays the trill again.
    virtual void SetValue(std::int32_t value);
    // No refresh: the accidental shows at the next drawing.
    void SetAccidentalRaw(std::uint8_t code) { m_nAccidental = code; }
    // Without undo: a begin marker within the measure's snap distance of the
    // nearest vertical event moves just before it (and an end marker in the
    // same measure just after it), so that the trill covers that event.
    void SnapToEvent();
    const std::vector<CStemChunk*>& GetCoveredChords() const { return m_chords; }

    // ---- Span ------------------------------------------------------------------------
    void RebuildChunks() override;
    void UpdateGeometry() override { UpdateGeometryCommon(); }
    // Both markers: a line without one covers nothing and is cleaned away.
    bool IsComplete() const override;
    bool AttachEnd(CLongChunkEnd& marker) override { return LinkEnd(marker); }
    std::int32_t GetAccidental() const override { return m_nAccidental; }
    bool Remove(CEditTransaction& transaction) override;
    void CollectMembers(std::vector<CScoreObject*>& members) override;
    CChunk* GetFirstMember() const override;
    CChunk* GetLastMember() const override;
    void WriteBody(CLnfWriter& writer) override;
    void Read(CLnfReader& reader) override;
    bool HasBasePitch() const override { return true; }
    std::int32_t GetBasePitch() const override { return m_nBasePitch; }
    void SetBasePitch(std::int32_t pitch) override { m_nBasePitch = pitch; }
    int GetVoice() const override { return m_nVoice; }
    void SetVoice(int voice) override { m_nVoice = voice; }
    std::int32_t GetEndOffset(std::int32_t staffSpace) const override { return staffSpace * 9 / 8; }
    void Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
               const PasteOptions* options, std::int32_t offset) override;
    void CopyPropertiesFrom(CEditTransaction& transaction, CLongChunkData& source) override;
    void UpdateMembers() override;
    void SyncMidi() override;
    void MarkMembers(bool mark) override;
    std::unique_ptr<CLongChunk> CreatePiece(ScoreId id) override;

    // ---- What covered chords tell the line --------------------------------------------
    void OnMemberAdded(CChunk& member) override;
    void OnMemberRemoved(CChunk& member) override;
    void DropMember(CChunk& member) override;

private:
    void ReleaseChords();

    std::vector<CStemChunk*> m_chords;
    std::int32_t m_nBasePitch = kDefaultBasePitch;
    int m_nVoice = 0;
    std::int32_t m_nValue = kDefaultValue;
    std::uint8_t m_nAccidental = 0;
    // While the covered chords are gathered anew the MIDI group waits.
    bool m_bGathering = false;
};

class CTrillChunk : public CLongChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("tri~");
    static constexpr int kToolId = 16440;

    explicit CTrillChunk(ScoreId id) : CLongChunk(id, kTag) {}

    void SetAccidental(CEditTransaction& transaction, std::uint8_t code);

    std::int32_t GetHandlePitch() const override;
    // One box along the line around its base pitch, which draws it and
    // takes the pointer; the last piece reaches over the end offset.
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    int GetToolId(CChunkBox*) override { return kToolId; }
};

// The accidental code of a palette accidental tool (16416 sharp, 16418
// flat, 16420 natural); 0 for every other tool.
std::uint8_t TrillAccidentalForTool(int tool);
// Each one undoable step.
bool ChangeTrillAccidental(CTrillChunkData& data, CEditTransaction& transaction, std::uint8_t code);
bool ChangeTrillValue(CTrillChunkData& data, CEditTransaction& transaction, std::int32_t value);

void RegisterTrillKind(CChunkTagTable& table);

} // namespace jx
