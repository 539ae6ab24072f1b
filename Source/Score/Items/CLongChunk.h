// One measure's piece of a spanning item ("slu~"): made by the span's data
// in every measure the span crosses, so that the measure-by-measure layout,
// drawing and hit testing find the span there. Never written: the data makes
// the pieces again after a load and after every change, reusing the piece of
// each measure so that its id stays.
#pragma once

#include "Items/CMeasureChunk.h"

namespace jx {

class CLongChunkData;
class CLongChunkEnd;

class CLongChunk : public CMeasureChunk {
public:
    // Pieces stand at 0x7FFF, just before the measure's right edge.
    static constexpr std::int32_t kPiecePosition = 0x7FFF;

    CLongChunk(ScoreId id, std::uint32_t tag);
    // Leaves its data's piece list.
    ~CLongChunk() override;

    virtual CLongChunkData* GetData() const;
    virtual bool IsFirstPiece() const;
    virtual bool IsLastPiece() const;
    // Pitch word of the begin and end drag handles.
    virtual std::int32_t GetHandlePitch() const;
    virtual CLongChunkData* GetSpanData() const;

    // Only the data sets these.
    void SetDataLink(CLongChunkData* data) { m_pSpanData = data; }
    void SetExtent(std::int32_t startX, std::int32_t endX);
    void SetLengths(std::int32_t before, std::int32_t after);

    // Page units from the left edge of the piece's measure.
    std::int32_t GetStartX() const { return m_nStartX; }
    std::int32_t GetEndX() const { return m_nEndX; }
    std::int32_t GetLengthBefore() const { return m_nLengthBefore; }
    std::int32_t GetLengthAfter() const { return m_nLengthAfter; }
    std::int32_t GetStartOffsetIfFirst(std::int32_t size) const;
    std::int32_t GetEndOffsetIfLast(std::int32_t size) const;
    std::int32_t GetReachBefore(std::int32_t size) const;
    std::int32_t GetReachAfter(std::int32_t size) const;

    // ---- Measure item ------------------------------------------------------------
    bool IsHidden() const override;
    void SetHiddenFlag(bool hidden) override;
    void SetVoice(CEditTransaction& transaction, int voice) override;
    bool IsLongChunk() const override;
    // Pieces are not stored.
    void Read(CLnfReader& reader) override;
    void Write(CLnfWriter& writer, bool selectedOnly) override;
    // The data's id: the piece's own only names it inside its measure.
    ScoreId GetId() const override;
    // Removes the whole span.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    // The first piece's begin handle and the last piece's end handle, at the
    // box's edges and the handle pitch; dragging one moves its marker
    // (across measures) and, for kinds drawn at a base pitch, that pitch.
    void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box) override;
    void OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction) override;

    // Handle kind and role bits of the end handles.
    static constexpr std::int32_t kEndHandleKind = 3;
    static constexpr std::int32_t kHandleMovesBegin = 1;
    static constexpr std::int32_t kHandleMovesEnd = 2;
    static constexpr std::int32_t kHandleSetsBasePitch = 4;
    static constexpr std::int32_t kBeginHandleRole = kHandleSetsBasePitch | kHandleMovesBegin;
    static constexpr std::int32_t kEndHandleRole = kHandleSetsBasePitch | kHandleMovesEnd;

protected:
    // Moves the marker to x, given from the left edge of this piece's
    // measure as the editor passes it, along the strip the handle was placed
    // in: past either end of the marker's measure it enters the neighbouring
    // one. Nothing for a handle that was never placed in a layout.
    void DragMarkerAlongStrip(const CChunkHandle& handle, CLongChunkEnd& marker, std::int64_t x,
                              CEditTransaction& transaction);

    // Lays out the piece's box of a line drawn at the data's base pitch:
    // from the piece's start to its end (the last piece's end offset
    // included), half a step above and below the line.
    void LayoutAroundBasePitch(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes);

    CLongChunkData* m_pSpanData = nullptr;

private:
    std::int32_t m_nStartX = 0;
    std::int32_t m_nEndX = 0;
    std::int32_t m_nLengthBefore = 0;
    std::int32_t m_nLengthAfter = 0;
};

} // namespace jx
