// A tie joins a note to the next note of the same pitch so that they sound
// as one: an arc without markers whose data ("tie-") holds its start and end
// note, with a piece ("tie~") in every measure from the start note's to the
// end note's. The notes link back to it; the MIDI rendition joins their
// partners, so a chain sounds the key of its first note.
#pragma once

#include "Items/CArcChunkData.h"

namespace jx {

class CNoteBaseChunk;
class CTieChunkData;

constexpr UINT kIdsDeleteTie = 44052;

class CTieChunk : public CArcChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("tie~");

    explicit CTieChunk(ScoreId id) : CArcChunk(id, kTag) {}

    CTieChunkData* GetTie() const;
    int GetVoice() const override;
    // The curve of the piece on its line: box from boxLeft to boxRight,
    // before / after the widths of the tie's pieces on the same line before
    // and after it, g the strip's staff space. A piece continued from the
    // previous line starts half a staff space before the measure's indent.
    ArcCurve ComputeCurve(std::int32_t boxLeft, std::int32_t boxRight, std::int32_t before, std::int32_t after,
                          std::int32_t g, bool fromPreviousLine, bool toNextLine) const;
    // One box over the piece's extent, as high as the stored curve.
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    int GetToolId(CChunkBox* box) override;
};

class CTieChunkData : public CArcChunkData {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("tie-");
    // New ties lay out against this staff space until a drawing tells theirs.
    static constexpr std::int32_t kDefaultStaffSpace = 400;

    explicit CTieChunkData(ScoreId id);
    ~CTieChunkData() override;

    CNoteBaseChunk* GetStartNote() const { return m_pStart; }
    CNoteBaseChunk* GetEndNote() const { return m_pEnd; }
    bool IsBelow() const { return m_bBelow; }
    double GetStartFactor() const { return m_dStartFactor; }
    double GetEndFactor() const { return m_dEndFactor; }
    // Height of the curve (pitch-word units) for a length against a staff space.
    static std::int32_t HeightForLength(std::int32_t length, std::int32_t staffSpace);
    void SetStaffSpace(std::int32_t staffSpace) { m_nStaffSpace = std::max<std::int32_t>(1, staffSpace); }

    // The first free end takes the note and links it back.
    void AddNote(CNoteBaseChunk& note);
    void RemoveNote(CNoteBaseChunk& note);
    // The start (end false) or end note, set directly.
    void SetNote(bool end, CNoteBaseChunk* note);
    // The note is this tie's or, walking backwards (direction 0 or -1) and
    // forwards (0 or 1), one of its chain's.
    bool IsInChain(const CNoteBaseChunk& note, int direction) const;
    bool HasSamePitch() const;
    // For the converter of old streams: which 1 the start, 0 the end.
    void SetNoteLinkId(int which, ScoreId id);

    // ---- Span ---------------------------------------------------------------------------
    bool IsHidden() const override;
    void RebuildChunks() override;
    void UpdateGeometry() override;
    bool IsComplete() const override;
    bool AttachEnd(CLongChunkEnd&) override { return false; }
    void DetachEnd(CLongChunkEnd&) override {}
    bool Remove(CEditTransaction& transaction) override;
    void CollectMembers(std::vector<CScoreObject*>& members) override;
    CChunk* GetFirstMember() const override;
    CChunk* GetLastMember() const override;
    void DropMember(CChunk& member) override;
    void PrepareLinkIds() override;
    void WriteBody(CLnfWriter& writer) override;
    std::int32_t GetParam(int index) const override;
    void SetParam(int index, std::int32_t value) override;
    int GetVoice() const override;
    void Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
               const PasteOptions* options, std::int32_t offset) override;
    void UpdateStaff(CEditTransaction& transaction) override;
    bool AttachMember(CChunk& member) override;
    bool DetachMember(CChunk& member) override;
    std::unique_ptr<CLongChunk> CreatePiece(ScoreId id) override;

    // ---- Score object ------------------------------------------------------------------
    bool IsCopyMarked() const override;
    bool MarkCopyFromSelection() override;
    void Read(CLnfReader& reader) override;
    // Notes of any kind (standard or tablature) are linked from row 2.
    void ResolveReference(CScoreObject& object) override;
    bool DropIfEmpty(CEditTransaction* transaction) override;
    // The pieces, once both notes are linked.
    void AfterLoad() override;

private:
    void LinkMidi(bool tied);

    CNoteBaseChunk* m_pStart = nullptr;
    CNoteBaseChunk* m_pEnd = nullptr;
    bool m_bBelow = true;
    double m_dStartFactor = 1.2;
    double m_dEndFactor = 0.2;
    std::int32_t m_nStaffSpace = kDefaultStaffSpace;
};

} // namespace jx
