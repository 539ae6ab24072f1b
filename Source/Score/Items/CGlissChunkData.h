// A glissando: a straight line from one note to another, hanging directly
// on the two notes (no markers). The data ("gli-") holds the start and the
// end note; each note links back to it; a piece ("gli~") stands in every
// measure column the line crosses. Its MIDI group slides between the notes.
#pragma once

#include "Items/CLongChunk.h"
#include "Items/CLongChunkData.h"

namespace jx {

class CGlissChunkData;
class CNoteChunk;

constexpr UINT kIdsInsertGlissando = 44079;
constexpr UINT kIdsDeleteGlissando = 44080;

class CGlissChunk : public CLongChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("gli~");

    explicit CGlissChunk(ScoreId id) : CLongChunk(id, kTag) {}

    CGlissChunkData* GetGlissando() const;
    int GetVoice() const override { return -1; }
    bool AcceptsTool(CChunkBox*, unsigned, int, unsigned) override { return false; }
    int GetToolId(CChunkBox*) override { return 0; }
    std::int32_t GetHandlePitch() const override { return 0; }
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
};

class CGlissChunkData : public CLongChunkData {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("gli-");

    explicit CGlissChunkData(ScoreId id);
    ~CGlissChunkData() override;

    CNoteChunk* GetStartNote() const { return m_pStart; }
    CNoteChunk* GetEndNote() const { return m_pEnd; }
    // Staff spaces the line's ends stand inside the notes' x.
    double GetStartFactor() const { return m_dStartFactor; }
    double GetEndFactor() const { return m_dEndFactor; }

    // The note becomes the end note when a start note is set, else the start
    // note, and links back.
    void AddNote(CNoteChunk& note);
    void RemoveNote(CNoteChunk& note);

    // ---- Span ---------------------------------------------------------------------------
    void RebuildChunks() override;
    void UpdateGeometry() override;
    bool IsComplete() const override { return m_pStart && m_pEnd; }
    bool AttachEnd(CLongChunkEnd&) override { return false; }
    void DetachEnd(CLongChunkEnd&) override {}
    bool Remove(CEditTransaction& transaction) override;
    void CollectMembers(std::vector<CScoreObject*>& members) override;
    CChunk* GetFirstMember() const override;
    CChunk* GetLastMember() const override;
    void DropMember(CChunk& member) override;
    void PrepareLinkIds() override;
    void WriteBody(CLnfWriter& writer) override;
    void Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
               const PasteOptions* options, std::int32_t offset) override;
    void SyncMidi() override;
    void UpdateStaff(CEditTransaction& transaction) override;
    bool AttachMember(CChunk& member) override;
    bool DetachMember(CChunk& member) override;
    std::unique_ptr<CLongChunk> CreatePiece(ScoreId id) override;

    // ---- Score object ------------------------------------------------------------------
    bool IsCopyMarked() const override;
    bool MarkCopyFromSelection() override;
    void Read(CLnfReader& reader) override;
    void ResolveReference(CScoreObject& object) override;
    void AfterLoad() override;

private:
    CNoteChunk* m_pStart = nullptr;
    CNoteChunk* m_pEnd = nullptr;
    double m_dStartFactor = 1.3;
    double m_dEndFactor = 0.3;
};

} // namespace jx
