// Ottava lines ("al8-"): a line between a begin marker ("al8[") and an end
// marker ("al8]") that sounds the chords it covers an octave higher (kind
// 5, ottava alto) or lower (any other kind, ottava baso). Every covered
// chord lists the ottava; the chord's octave shift is the sum of the shifts
// of its list.
#pragma once

#include "CString.h"
#include "Items/CLongChunk.h"
#include "Items/CLongChunkData.h"

#include <vector>

namespace jx {

class CStemChunk;

constexpr UINT kIdsDeleteOttavaAlto = 44073;
constexpr UINT kIdsDeleteOttavaBaso = 44075;

class CAll8ChunkData : public CLongChunkData {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("al8-");
    static constexpr std::uint32_t kBeginTag = MakeScoreTag("al8[");
    static constexpr std::uint32_t kEndTag = MakeScoreTag("al8]");
    static constexpr std::int32_t kKindAlta = 5;
    static constexpr std::int32_t kKindBassa = 6;
    static constexpr std::int32_t kAltaBasePitch = 0x8801000;
    static constexpr std::int32_t kBassaBasePitch = 0x87ffa00;

    explicit CAll8ChunkData(ScoreId id, std::int32_t kind = kKindAlta);
    ~CAll8ChunkData() override;

    // Only the kind is stored; covered chords read it when asked.
    virtual void SetKind(std::int32_t kind) { m_nSubtype = kind; }
    // What a covered chord adds to its octave shift: +1 for ottava alto,
    // -1 for every other kind.
    int GetOttavaShift() const override { return m_nSubtype == kKindAlta ? 1 : -1; }
    const std::vector<CStemChunk*>& GetCoveredChords() const { return m_chords; }

    // ---- Span ------------------------------------------------------------------------
    void RebuildChunks() override;
    void UpdateGeometry() override { UpdateGeometryCommon(); }
    // Both markers: a line without one covers nothing and is cleaned away.
    bool IsComplete() const override;
    bool AttachEnd(CLongChunkEnd& marker) override { return LinkEnd(marker); }
    bool Remove(CEditTransaction& transaction) override;
    void CollectMembers(std::vector<CScoreObject*>& members) override;
    CChunk* GetFirstMember() const override;
    CChunk* GetLastMember() const override;
    void WriteBody(CLnfWriter& writer) override;
    void Read(CLnfReader& reader) override;
    bool HasBasePitch() const override { return true; }
    std::int32_t GetBasePitch() const override;
    void SetBasePitch(std::int32_t pitch) override;
    int GetVoice() const override { return m_nVoice; }
    void SetVoice(int voice) override { m_nVoice = voice; }
    std::int32_t GetEndOffset(std::int32_t staffSpace) const override { return staffSpace * 9 / 8; }
    void Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
               const PasteOptions* options, std::int32_t offset) override;
    void CopyPropertiesFrom(CEditTransaction& transaction, CLongChunkData& source) override;
    void UpdateMembers() override;
    void MarkMembers(bool mark) override;
    std::unique_ptr<CLongChunk> CreatePiece(ScoreId id) override;

    // ---- What covered chords tell the line --------------------------------------------
    void OnMemberAdded(CChunk& member) override;
    void OnMemberRemoved(CChunk& member) override;
    void DropMember(CChunk& member) override;

private:
    void ReleaseChords();

    std::vector<CStemChunk*> m_chords;
    int m_nVoice = -1;
    // Until set, the base pitch follows the kind.
    std::int32_t m_nBasePitch = 0;
    bool m_bBasePitchSet = false;
};

class CAll8Chunk : public CLongChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("al8~");
    static constexpr int kToolAlta = 16546;
    static constexpr int kToolBassa = 16547;

    explicit CAll8Chunk(ScoreId id) : CLongChunk(id, kTag) {}

    std::int32_t GetHandlePitch() const override;
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    int GetToolId(CChunkBox* box) override;
};

// Registers "al8-" with its markers.
void RegisterOttavaKind(CChunkTagTable& table);

} // namespace jx
