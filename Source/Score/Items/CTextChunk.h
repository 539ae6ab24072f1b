// Free text placed in a measure, and the rehearsal mark: a text whose style
// is always the rehearsal-marks style.
#pragma once

#include "Items/CMeasureSimplePosChunk.h"
#include "Items/CTextData.h"

namespace jx {

constexpr UINT kIdsChangeText = 44126;
constexpr UINT kIdsDeleteText = 44127;
// Eight staff spaces above the bottom line of the own staff.
constexpr std::int32_t kTextStartPitch = 0x08801000;

class CETextStyleMgr;

class CTextChunk : public CMeasureSimplePosChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("text");
    static constexpr int kToolId = 16529;

    explicit CTextChunk(ScoreId id, std::uint32_t tag = kTag);

    // After the pitch-placed item's fields: the text data.
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;

    const CTextData& GetData() const { return m_text; }
    // Without undo.
    virtual void SetDataRaw(const CTextData& text);
    // Without a transaction directly; otherwise one step "Change text".
    void SetData(CEditTransaction* transaction, const CTextData& text);
    // Nothing when the style is the text's already.
    void SetStyle(CEditTransaction* transaction, int style);
    // A text of the removed style falls back to style 0.
    void OnStyleRemoved(CEditTransaction* transaction, int style);
    // The style the text is drawn with: its own, or 0 when the table has
    // no such entry.
    int GetDrawnStyle(const CETextStyleMgr* styles) const;
    // Width and height through the context's text-block drawer; unchanged
    // when the context cannot measure.
    void Measure(IScoreDrawContext& context);
    std::int32_t GetWidth() const { return m_nWidth; }
    std::int32_t GetHeight() const { return m_nHeight; }
    void SetMeasuredSize(std::int32_t width, std::int32_t height);
    bool IsEditing() const { return m_bEditing; }
    void SetEditing(bool editing) { m_bEditing = editing; }

    static CTextChunk* Insert(CEditTransaction& transaction, CMeasure& measure, std::int32_t position);

    // One box of the measured size hanging below the pitch word.
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    // One step "Delete text"; with history the text is recorded first.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    int GetToolId(CChunkBox* box) override;
    // A new item of the same kind at the position plus the offset, its
    // style mapped through the paste's style map.
    void PasteInto(CMeasure& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                   const PasteOptions* options, std::int32_t offset) override;

protected:
    static CTextChunk* InsertTagged(CEditTransaction& transaction, CMeasure& measure, std::uint32_t tag,
                                    std::int32_t position);
    CTextData m_text;
    std::int32_t m_nWidth = -1;
    std::int32_t m_nHeight = 0;
    bool m_bEditing = false;
};

class CRehearsalChunk : public CTextChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("fing");
    static constexpr int kToolId = 16577;

    explicit CRehearsalChunk(ScoreId id);
    // The old numbered mark: one character, the number + 49 ('1' for 0).
    CRehearsalChunk(ScoreId id, int number);

    // From 586 the text item's body, then the hidden byte; before it the
    // pitch-placed item's body, a u16 number and the hidden byte.
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;
    // The lines; the style stays the rehearsal-marks style.
    void SetDataRaw(const CTextData& text) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    int GetToolId(CChunkBox* box) override;

    static CRehearsalChunk* Insert(CEditTransaction& transaction, CMeasure& measure, std::int32_t position);
};

} // namespace jx
