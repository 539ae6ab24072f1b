// A rest: a duration chunk without notes, drawn at a base pitch the user can
// drag up and down, with dots and a fermata.
#pragma once

#include "Items/CDurationChunk.h"

namespace jx {

// Names of the undo steps.
constexpr UINT kIdsDeleteArticulation = 44042;
constexpr UINT kIdsDeleteRest = 44047;

// Palette tools of rests.
enum RestTool : int {
    restToolBreve = 16422,    // + code - 1 up to the 128th
    restToolLast = 16430,
    restToolDot = 16432,
    restToolDoubleDot = 16433,
    restToolFermata = 16439,
    restToolDuplet = 16498,
    restToolCustomGroup = 16503,
    restToolSeptuplet = 16561,
};

// Box part flags of the fermata boxes.
constexpr std::int32_t kFermataAboveBox = 0x200;
constexpr std::int32_t kFermataBelowBox = 0x400;
// Own staff, middle line of a five-line staff.
constexpr std::int32_t kRestDefaultBasePitch = 0x88004;
// The handle role of the base pitch.
constexpr std::int32_t kRestPitchHandleRole = 6;

class CRestChunk : public CDurationChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("rest");

    CRestChunk(ScoreId id, int code, int dots);
    // For the chunk factory: a quarter rest to be read.
    explicit CRestChunk(ScoreId id) : CRestChunk(id, 4, 0) {}

    // A new rest with a new id in the slot of the event (-1: the first free
    // one): an atom in the open step, directly without one. Null when the
    // slot is taken or the code out of range.
    static CRestChunk* Insert(CEditTransaction& transaction, CVerticalEventChunk& event, int voice, int code);

    // ---- Record -------------------------------------------------------------------------
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;

    // ---- Base pitch ------------------------------------------------------------------------
    // Pitch-word >> 8 form: anchor bits 0x2F0000, step biased by 0x8000.
    std::int32_t GetBasePitch() const { return m_nBasePitch; }
    void SetBasePitch(std::int32_t pitch) { m_nBasePitch = pitch; }
    // An atom in the open step, directly without one.
    void ChangeBasePitch(CEditTransaction& transaction, std::int32_t pitch);
    // A rest stays on its own staff: only the steps move it.
    void ShiftPitch(CEditTransaction& transaction, int steps, int staffDelta) override;
    std::int32_t GetTopPitchWord() const;
    std::int32_t GetBottomPitchWord() const;
    std::int32_t GetHighestPitch() const { return m_nBasePitch; }
    std::int32_t GetLowestPitch() const { return m_nBasePitch; }
    bool IsOnStaffAbove() const;
    bool IsOnStaffBelow() const;
    bool IsOnOwnStaff() const;
    // Room right of the event, quarter units of 9/8 staff space.
    std::int32_t GetRightExtent() const override;
    // A rest needs no room left of its event.
    std::int32_t GetLeftExtent() const override { return 0; }

    // ---- Layout, drawing, handles ---------------------------------------------------------------
    // The glyph's box from the event's x (the event box's anchor); a
    // fermata adds a box of its own above or below.
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box) override;
    void OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y,
                       CEditTransaction& transaction) override;

    // ---- Palette tools ------------------------------------------------------------------------------
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    int GetToolId(CChunkBox* box) override;
    int GetExtraToolId1(CChunkBox* box) override;

    // ---- Editing ----------------------------------------------------------------------------------
    // A fermata box takes away the fermata only; otherwise the rest goes in
    // one step, its values first brought back to a new rest's.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;
    CDurationChunk* PasteInto(CVerticalEventChunk& target, int voice, CEditTransaction& transaction,
                              CPasteAssociationsMap& associations) override;

private:
    std::int32_t m_nBasePitch = kRestDefaultBasePitch;
};

} // namespace jx
