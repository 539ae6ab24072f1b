// A simply placed symbol of a kind and a width: breath marks, dynamics
// marks, expressions, pedal marks, tempo symbols. Each symbol class draws
// itself and knows its width.
#pragma once

#include "Items/CMeasureSimplePosChunk.h"

namespace jx {

// Breath and dynamics marks start two staff spaces above the top line.
constexpr std::int32_t kSimpleSymbolAbovePitch = 0x08800C00;

class CSimpleMeasureChunk : public CMeasureSimplePosChunk {
public:
    CSimpleMeasureChunk(ScoreId id, std::uint32_t tag, std::int32_t pitch);

    // After the pitch-placed item's fields: the kind.
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;
    void AfterLoad() override;
    bool IsSimpleMeasureChunk() const override;
    // One step "Delete symbol": the pitch and the hidden flag are recorded
    // (so that undo gives them back), then the symbol goes.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;

    // A new symbol of the tag's class with a new id; an atom in the open
    // step, directly without one. Null when the tag has no symbol class.
    static CSimpleMeasureChunk* Insert(CEditTransaction& transaction, CMeasure& measure, std::uint32_t tag,
                                       std::uint16_t kind, std::int32_t position);

    // One box from half a staff space left of the position to the width's
    // end, from the bottom steps below the pitch to the top steps above it.
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    // Box height above and depth below the pitch, in steps.
    virtual std::int32_t GetTopSteps() const;
    virtual std::int32_t GetBottomSteps() const;
    // A new symbol of the same tag, kind and pitch at the position plus the
    // offset in the target measure (a sum past its end stays there).
    void PasteInto(CMeasure& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                   const PasteOptions* options, std::int32_t offset) override;

    std::uint16_t GetKind() const { return m_nKind; }
    void SetKind(std::uint16_t kind) { m_nKind = kind; }
    // In staff spaces.
    std::int32_t GetWidth() const { return m_nWidth; }

    // Recomputes the width from the kind or the custom text.
    virtual void UpdateWidth() = 0;

protected:
    std::int32_t m_nWidth = 2;
    std::uint16_t m_nKind = 0;
};

} // namespace jx
