// Two simply placed symbols: the breath mark, one staff space wide, and the
// expression mark, a free performance direction as wide in staff spaces as
// its text has bytes.
#pragma once

#include "Items/CSimpleMeasureChunk.h"

namespace jx {

constexpr UINT kIdsDeleteExpression = 44191;

class CBreathChunk : public CSimpleMeasureChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("brth");
    static constexpr int kToolId = 16551;

    explicit CBreathChunk(ScoreId id);

    // The width stays one staff space whatever the kind.
    void UpdateWidth() override {}
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    int GetToolId(CChunkBox* box) override;
};

class CExpressionChunk : public CSimpleMeasureChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("expr");
    static constexpr int kToolId = 16563;

    explicit CExpressionChunk(ScoreId id);

    // After the symbol's fields: the text as a UTF-8 string.
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;

    // Without undo; the width follows the text.
    void SetUncommonNameRaw(const CString& text) override;
    CString GetUncommonName() const override { return m_strText; }
    // The byte length of the text.
    void UpdateWidth() override;

    // A new expression with a new id; the text is given afterwards through
    // SetUncommonName.
    static CExpressionChunk* Insert(CEditTransaction& transaction, CMeasure& measure, std::int32_t position);

    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    // One step "Delete expression": the text is emptied first, so that undo
    // gives it back.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    int GetToolId(CChunkBox* box) override;
    void PasteInto(CMeasure& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                   const PasteOptions* options, std::int32_t offset) override;

private:
    CString m_strText;
};

} // namespace jx
