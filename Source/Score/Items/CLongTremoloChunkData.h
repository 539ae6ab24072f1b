// A two-chord tremolo: strokes between the stems of two chords, played as
// the two chords alternating. The data ("tre-") holds the first and the
// second chord and the number of strokes; each chord links back to it; a
// piece ("tre~") stands in every measure column it crosses.
#pragma once

#include "Items/CLongChunk.h"
#include "Items/CLongChunkData.h"

namespace jx {

class CLongTremoloChunkData;
class CStemChunk;

constexpr UINT kIdsInsertTremolo = 44192;
// Tools of tremolos of one to four strokes.
constexpr int kToolTremolo1 = 16564;
constexpr int kToolTremolo4 = 16567;

class CLongTremoloChunk : public CLongChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("tre~");

    explicit CLongTremoloChunk(ScoreId id) : CLongChunk(id, kTag) {}

    CLongTremoloChunkData* GetTremolo() const;
    int GetVoice() const override { return -1; }
    bool AcceptsTool(CChunkBox*, unsigned, int, unsigned) override { return false; }
    int GetToolId(CChunkBox*) override { return 0; }
    std::int32_t GetHandlePitch() const override { return 0; }
    bool IsFirstPiece() const override;
    bool IsLastPiece() const override;
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    // Removes the tremolo; the piece's deletion counts as done.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
};

class CLongTremoloChunkData : public CLongChunkData {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("tre-");
    static constexpr int kParamStrokes = 2;

    explicit CLongTremoloChunkData(ScoreId id);
    ~CLongTremoloChunkData() override;

    // Makes a tremolo between the two chords on the first chord's staff.
    static CLongTremoloChunkData* CreateTremolo(CEditTransaction& transaction, CStemChunk& first,
                                                CStemChunk& second);

    CStemChunk* GetFirstChord() const { return m_pFirst; }
    CStemChunk* GetSecondChord() const { return m_pSecond; }
    // The other chord of the pair.
    CStemChunk* GetPartner(const CStemChunk& chord) const;
    std::int32_t GetStrokes() const { return m_nStrokes; }
    std::int32_t GetFirstStemEnd() const { return m_nFirstStemEnd; }
    std::int32_t GetSecondStemEnd() const { return m_nSecondStemEnd; }
    virtual bool IsFirstMember(const CLongChunk& piece) const;
    virtual bool IsLastMember(const CLongChunk& piece) const;

    // The chord takes the first free place and links back.
    void AddChord(CStemChunk& chord);
    void RemoveChord(CStemChunk& chord);

    // ---- Span ---------------------------------------------------------------------------
    bool IsHidden() const override;
    void RebuildChunks() override;
    void UpdateGeometry() override;
    bool IsComplete() const override { return m_pFirst && m_pSecond; }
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
    void SyncMidi() override;
    void UpdateStaff(CEditTransaction& transaction) override;
    bool AttachMember(CChunk& member) override;
    bool DetachMember(CChunk& member) override;
    std::unique_ptr<CLongChunk> CreatePiece(ScoreId id) override;

    // ---- Score object ------------------------------------------------------------------
    bool IsCopyMarked() const override;
    void Read(CLnfReader& reader) override;
    void ResolveReference(CScoreObject& object) override;
    void AfterLoad() override;

private:
    CStemChunk* m_pFirst = nullptr;
    CStemChunk* m_pSecond = nullptr;
    std::int32_t m_nStrokes = 1;
    std::int32_t m_nFirstStemEnd = 0;
    std::int32_t m_nSecondStemEnd = 0;
};

} // namespace jx
