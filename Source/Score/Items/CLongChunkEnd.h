// The begin or end marker of a spanning item ("slu[" / "slu]"): an ordinary
// measure item whose position is the span's begin or end. Deleting a marker
// deletes the whole span; a marker that goes away unlinks itself from the
// span's data.
#pragma once

#include "Items/CMeasureChunk.h"

namespace jx {

class CLongChunkData;
class IScoreDrawContext;

class CLongChunkEnd : public CMeasureChunk {
public:
    CLongChunkEnd(ScoreId id, std::uint32_t tag);
    ~CLongChunkEnd() override;

    CLongChunkData* GetData() const { return m_pData; }
    // Only the data's AttachEnd and DetachEnd set it.
    void SetDataLink(CLongChunkData* data) { m_pData = data; }
    bool IsBeginTag() const;
    // The marker is its data's begin (end) marker.
    bool IsBegin() const;
    bool IsEnd() const;

    // Copy-marks the marker when its voice is one of the list.
    virtual void SelectByVoice(const int* voices, int count);

    // ---- Measure item --------------------------------------------------------------
    // Measure id and position, then the data's id (row 1).
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;
    void InitReferenceRows() override;
    // The data of row 1 links the marker when that end of it is free.
    void ResolveReference(CScoreObject& object) override;
    void SetDataLinkId(ScoreId id);
    int GetVoice() const override;
    // Removes the whole span; false without data.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    void SetCopyMark(bool marked) override;
    bool IsSpanEnd() const override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    int GetToolId(CChunkBox* box) override;

    // ---- Dragging -------------------------------------------------------------------
    // x from the left edge of the strip the handle lies in; nothing when the
    // marker's measure is not on that strip. The span is rebuilt after.
    void MoveToX(const IScoreDrawContext& layout, std::int32_t x, CMeasureStrip* strip,
                 CEditTransaction& transaction);
    // Positions outside the measure move the marker into a neighbouring
    // measure of the staff (never past the strip's first or last measure);
    // a begin marker stays before its end marker and the other way round.
    void MoveToPosition(const IScoreDrawContext& layout, CMeasureStrip* strip, std::int32_t position,
                        CEditTransaction& transaction);

private:
    // Into the neighbouring measure, which is shown when it was hidden.
    void EnterMeasure(CMeasure& measure, CEditTransaction& transaction);

    CLongChunkData* m_pData = nullptr;
};

} // namespace jx
