// A measure item placed by a pitch word of its own: text, guitar chords,
// tempo marks and the simply placed symbols.
#pragma once

#include "Items/CMeasureChunk.h"

namespace jx {

// Files before this version end the item's body after the pitch word.
constexpr std::uint16_t kLnfSimplePosHiddenVersion = 582;

class CMeasureSimplePosChunk : public CMeasureChunk {
public:
    CMeasureSimplePosChunk(ScoreId id, std::uint32_t tag, std::int32_t pitch);

    // After the measure item's fields: pitch word, then (from 582) hidden.
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;

    std::int32_t GetPitch() const override { return m_nPitch; }
    // An atom in the transaction's open step; directly without one.
    void SetPitch(CEditTransaction* transaction, std::int32_t pitch);
    // Without undo.
    void SetPitchRaw(std::int32_t pitch) { m_nPitch = pitch; }

    // One handle at the box's anchor and the pitch word.
    void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box) override;
    // The pitch handle: the item takes the handle's pitch, and a drag past
    // either end of the measure carries it into the staff's measure of the
    // previous or next system. A transaction step must be open.
    void OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction) override;
    // With history the pitch and visibility are recorded first, so that
    // undo gives the item back as it was.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;

protected:
    std::int32_t m_nPitch;
};

} // namespace jx
