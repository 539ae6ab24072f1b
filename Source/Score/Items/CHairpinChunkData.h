// The hairpin ("dyn-"): an opening or closing wedge over the chords whose
// velocities it changes; its parameter 0 is half the height of the open end.
#pragma once

#include "Items/CDynamicCommonChunkData.h"

namespace jx {

class CHairpinTypes : public CDynamicCommonChunkData::ChunkTypes {
public:
    static const CHairpinTypes& Get();
    std::uint32_t GetPieceTag() const override { return MakeScoreTag("dyn~"); }
    std::uint32_t GetDataTag() const override { return MakeScoreTag("dyn-"); }
    std::uint32_t GetBeginMarkerTag() const override { return MakeScoreTag("dyn["); }
    std::uint32_t GetEndMarkerTag() const override { return MakeScoreTag("dyn]"); }
};

class CHairpinChunkData : public CRelativeDynamicChunkData {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("dyn-");
    static constexpr std::int32_t kBasePitch = 0x8801300;
    static constexpr std::int32_t kDefaultHalfOpening = 512;
    // A dragged open end keeps at least this half opening.
    static constexpr std::int32_t kMinimumHalfOpening = 128;

    CHairpinChunkData(ScoreId id, std::int32_t subtype);

    static CHairpinChunkData* Insert(CEditTransaction& transaction, CMeasure& beginMeasure,
                                     std::int32_t beginPosition, CMeasure& endMeasure, std::int32_t endPosition,
                                     std::int32_t subtype);

    bool IsHairpinData() const override { return true; }
    std::int32_t GetParam0() const override { return m_nHalfOpening; }
    void SetParam0(std::int32_t value) override { m_nHalfOpening = value; }
    std::unique_ptr<CLongChunk> CreatePiece(ScoreId id) override;
    void CopyPropertiesFrom(CEditTransaction& transaction, CLongChunkData& source) override;
    // One step "Delete crescendo" / "Delete decrescendo".
    bool Remove(CEditTransaction& transaction) override;
    // How far the wedge's start (or end) is drawn inside its marker, in page
    // units: a dynamic mark standing there at the wedge's height keeps its
    // letters, and the wedge begins after them (or stops before them). At
    // least two staff spaces of wedge remain.
    std::int32_t GetDynamicsTrim(bool atStart) const;

protected:
    void WriteKindBody(CLnfWriter& writer) override;
    void ReadKindBody(CLnfReader& reader) override;

private:
    std::int32_t m_nHalfOpening = kDefaultHalfOpening;
};

// The hairpin's piece (the class name is spelled as the file format's
// readers know it).
class CHarpinChunk : public CDynamicCommonChunk {
public:
    // Bits of a handle's role.
    enum : std::int32_t {
        roleBeginMarker = 1,
        roleEndMarker = 2,
        roleBasePitch = 4,
        roleOpening = 8,
        roleUpperEdge = 16,
        roleLowerEdge = 32,
    };

    CHarpinChunk(ScoreId id, CHairpinChunkData& data) : CDynamicCommonChunk(id, data) {}
    int GetToolId(CChunkBox* box) override;
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    // The closed end on the base pitch, the open end on both edges.
    void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box) override;
    // The opening and the base pitch follow the dragged point.
    void OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction) override;

private:
    CHairpinChunkData* GetHairpin() const;

    // Page x of the measure's position 0 at the last layout, for turning a
    // dragged x back into a marker position.
    std::int32_t m_nLayoutX = 0;
};

} // namespace jx
