// Ossia ranges ("oss-"): on an ossia staff, the stretch from a begin marker
// ("oss[") to an end marker ("oss]") in which the ossia staff is shown. The
// range has one invisible piece in every measure it covers; the staff
// update shows exactly the ossia measures that hold one.
#pragma once

#include "CString.h"
#include "Items/CLongChunk.h"
#include "Items/CLongChunkData.h"

namespace jx {

class CMeasure;

constexpr UINT kIdsDeleteOssia = 44139;

class COssiaChunkData : public CLongChunkData {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("oss-");
    static constexpr std::uint32_t kBeginTag = MakeScoreTag("oss[");
    static constexpr std::uint32_t kEndTag = MakeScoreTag("oss]");
    // Own staff, step +4: the middle line.
    static constexpr std::int32_t kBasePitch = 0x8800400;
    // Markers this near an edge of their measure snap to it (5 % and 95 %).
    static constexpr std::int32_t kSnapToStart = 1638;
    static constexpr std::int32_t kSnapToEnd = 31130;
    static constexpr std::int32_t kMeasureEnd = 0x7fff;

    explicit COssiaChunkData(ScoreId id) : CLongChunkData(kTag, id) {}

    // ---- Span ------------------------------------------------------------------------
    void RebuildChunks() override;
    void UpdateGeometry() override;
    bool IsComplete() const override { return true; }
    bool AttachEnd(CLongChunkEnd& marker) override { return LinkEnd(marker); }
    bool Remove(CEditTransaction& transaction) override;
    void CollectMembers(std::vector<CScoreObject*>& members) override;
    CChunk* GetFirstMember() const override;
    CChunk* GetLastMember() const override;
    void NormalizeEnds(CEditTransaction& transaction) override;
    bool HasBasePitch() const override { return true; }
    std::int32_t GetBasePitch() const override { return kBasePitch; }
    void SetBasePitch(std::int32_t) override {}
    void Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
               const PasteOptions* options, std::int32_t offset) override;
    std::unique_ptr<CLongChunk> CreatePiece(ScoreId id) override;
};

class COssiaChunk : public CLongChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("oss~");

    explicit COssiaChunk(ScoreId id) : CLongChunk(id, kTag) {}

    std::int32_t GetHandlePitch() const override { return COssiaChunkData::kBasePitch; }
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    // The range shows only through the ossia staff's measures.
    void Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) override {}
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    int GetToolId(CChunkBox*) override { return 0; }
};

// A range on the first measure's (ossia) staff from the first position in
// the first measure to the last position in the last one; null when the
// staff has no score.
COssiaChunkData* CreateOssia(CEditTransaction& transaction, CMeasure& first, std::int32_t firstPosition, CMeasure& last,
                             std::int32_t lastPosition);

void RegisterOssiaKind(CChunkTagTable& table);

} // namespace jx
