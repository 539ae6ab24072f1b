// The crescendo text line ("cre-"): the words "crescendo" or "decrescendo",
// or a text of the user's, over the chords whose velocities it changes.
#pragma once

#include "Items/CDynamicCommonChunkData.h"

namespace jx {

class CCrescendoTypes : public CDynamicCommonChunkData::ChunkTypes {
public:
    static const CCrescendoTypes& Get();
    std::uint32_t GetPieceTag() const override { return MakeScoreTag("cre~"); }
    std::uint32_t GetDataTag() const override { return MakeScoreTag("cre-"); }
    std::uint32_t GetBeginMarkerTag() const override { return MakeScoreTag("cre["); }
    std::uint32_t GetEndMarkerTag() const override { return MakeScoreTag("cre]"); }
};

class CCrescendoChunkData : public CRelativeDynamicChunkData {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("cre-");
    static constexpr std::int32_t kBasePitch = 0x8801000;

    CCrescendoChunkData(ScoreId id, std::int32_t subtype);

    static CCrescendoChunkData* Insert(CEditTransaction& transaction, CMeasure& beginMeasure,
                                       std::int32_t beginPosition, CMeasure& endMeasure, std::int32_t endPosition,
                                       std::int32_t subtype);

    CString GetUncommonName() const override { return m_strText; }
    void SetUncommonName(const CString& name) override { m_strText = name; }
    std::unique_ptr<CLongChunk> CreatePiece(ScoreId id) override;
    void CopyPropertiesFrom(CEditTransaction& transaction, CLongChunkData& source) override;
    // One step "Delete crescendo" / "Delete decrescendo".
    bool Remove(CEditTransaction& transaction) override;

protected:
    void WriteKindBody(CLnfWriter& writer) override;
    void ReadKindBody(CLnfReader& reader) override;

private:
    CString m_strText;
};

class CCrescendoChunk : public CDynamicCommonChunk {
public:
    CCrescendoChunk(ScoreId id, CCrescendoChunkData& data) : CDynamicCommonChunk(id, data) {}
    int GetToolId(CChunkBox* box) override;
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    // The first piece writes the words (or the own text) at the base pitch.
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
};

} // namespace jx
