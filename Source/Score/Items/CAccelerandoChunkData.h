// The tempo line ("acc-"): "accel.", "decel.", "rit." or a text of the
// user's over the events whose tempo it ramps, with one piece ("acc~") in
// every measure it crosses.
#pragma once

#include "Items/CLongChunk.h"
#include "Items/CTempoChunkData.h"

namespace jx {

class CAccelerandoChunkData : public CTempoChunkData {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("acc-");
    static constexpr std::uint32_t kBeginTag = MakeScoreTag("acc[");
    static constexpr std::uint32_t kEndTag = MakeScoreTag("acc]");
    static constexpr std::uint32_t kPieceTag = MakeScoreTag("acc~");
    enum : std::int32_t { kindAccelerando = 3, kindDecelerando = 4, kindRitenuto = 9 };

    // A kind other than the three reads as an accelerando.
    CAccelerandoChunkData(ScoreId id, std::int32_t kind);

    // The data, then its markers, in the open step; null when it could not be made.
    static CAccelerandoChunkData* Insert(CEditTransaction& transaction, CMeasure& beginMeasure,
                                         std::int32_t beginPosition, CMeasure& endMeasure, std::int32_t endPosition,
                                         std::int32_t kind);
    static std::int32_t ValidKind(std::int32_t kind);
    // The word a kind is drawn with ("accel.", "decel.", "rit."); null for
    // the others.
    static const char* KindWord(std::int32_t kind);
    // The preferences of the kind, for a line not given its own values.
    static std::int32_t DefaultBeginTempo(std::int32_t kind);
    static std::int32_t DefaultEndTempo(std::int32_t kind);

    std::int32_t GetBeginTempo() const override;
    std::int32_t GetEndTempo() const override;
    // One step "Accelerando/descelerando properties".
    void ChangeTempoRange(CEditTransaction& transaction, std::int32_t begin, std::int32_t end);
    // An undoable change in the open step (at once without history).
    void SetTempoRangeEx(CEditTransaction& transaction, std::int32_t begin, std::int32_t end);

    // ---- Span data ------------------------------------------------------------------------
    std::int32_t GetSubtype() const override { return ValidKind(m_nSubtype); }
    void RebuildChunks() override;
    void UpdateGeometry() override { UpdateGeometryCommon(); }
    bool IsComplete() const override { return true; }
    bool AttachEnd(CLongChunkEnd& marker) override { return LinkEnd(marker); }
    void CollectMembers(std::vector<CScoreObject*>& members) override;
    CChunk* GetFirstMember() const override;
    CChunk* GetLastMember() const override;
    CString GetUncommonName() const override { return m_strText; }
    void SetUncommonName(const CString& name) override { m_strText = name; }
    std::unique_ptr<CLongChunk> CreatePiece(ScoreId id) override;
    void CopyPropertiesFrom(CEditTransaction& transaction, CLongChunkData& source) override;
    void Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
               const PasteOptions* options, std::int32_t offset) override;
    // One step "Delete accelerando" / "Delete descelerando".
    bool Remove(CEditTransaction& transaction) override;
    void WriteBody(CLnfWriter& writer) override;
    void Read(CLnfReader& reader) override;

private:
    IScorePathModel* GetHistoryModel(CEditTransaction& transaction) const;

    CString m_strText;
};

class CAccelerandoChunk : public CLongChunk {
public:
    CAccelerandoChunk(ScoreId id, CAccelerandoChunkData& data);
    int GetToolId(CChunkBox* box) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    // The first piece writes the kind's word (or the own text) at the base pitch.
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
};

} // namespace jx
