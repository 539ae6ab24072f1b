// A jump or repeat sign (Da Capo, Segno, Coda, Fine ...) standing at a
// barline, which owns it.
#pragma once

#include <memory>

#include "Items/CChunk.h"

namespace jx {

class CBarlineChunk;

enum JumpKind : std::int32_t {
    jumpDaCapoAlCoda = 1,
    jumpDalSegnoAlCoda = 2,
    jumpDaCapoAlFine = 3,
    jumpDaCapoAlSegno = 4,
    jumpFine = 5,
    jumpSegno = 6,
    jumpDalSegnoAlFine = 7,
    jumpCoda = 8,
    jumpToCoda = 9,
    jumpRepeatLastMeasure = 10,
    jumpDaCapo = 11,
    jumpDalSegno = 12,
};

class CJumpChunk : public CChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("repe");
    // Seven spaces above the bottom line of its own staff.
    static constexpr std::int32_t kDefaultPitch = 0x08800E00;

    CJumpChunk(ScoreId id, std::int32_t kind);

    CBarlineChunk* GetBarline() const { return m_pBarline; }
    // The barline takes the sign into its list (last) and the sign links
    // back to it.
    static CJumpChunk& AttachToBarline(std::unique_ptr<CJumpChunk> jump, CBarlineChunk& barline);
    // The sign leaves its barline's list: handed to the caller, or deleted
    // with dispose (null then, and for a sign on no barline).
    std::unique_ptr<CJumpChunk> DetachFromBarline(bool dispose);
    // Kind, barline id (row 0), offset, pitch and the hidden flag.
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;
    void InitReferenceRows() override;
    std::int32_t GetKind() const { return m_nKind; }
    // Without history: recognition turns a Coda into a To Coda.
    void SetKindRaw(std::int32_t kind) { m_nKind = kind; }
    std::int32_t GetPitch() const { return m_nPitch; }
    void SetPitch(std::int32_t pitch) { m_nPitch = pitch; }
    std::int32_t GetOffsetX() const { return m_nOffsetX; }
    void SetOffsetX(std::int32_t offset) { m_nOffsetX = offset; }

    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    int GetToolId(CChunkBox* box) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box) override;
    // Moves the sign by the drag; the moves of one drag merge into one step.
    void OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction) override;
    // One step that records the place and visibility before removing the
    // sign, so that undo brings it back as it was.
    bool Delete(CEditTransaction& transaction, CChunkBox* box) override;

    // A box at x + the offset, its width by kind; none for a sign that does
    // not stand at that end of a line (segno and coda go to the line start).
    void Layout(CChunkBoxPool& pool, std::int32_t x, std::vector<int>& boxes, std::int32_t space, bool lineStart,
                bool lineEnd);
    void SetHidden(CEditTransaction& transaction, bool hidden);
    // A sign of the same kind and visibility at the target barline.
    void CopyTo(CBarlineChunk& target, CEditTransaction& transaction);

private:
    friend class CBarlineChunk;   // keeps the back link while it owns the sign

    CBarlineChunk* m_pBarline = nullptr;
    std::int32_t m_nKind;
    std::int32_t m_nPitch = kDefaultPitch;
    std::int32_t m_nOffsetX = 0;
};

} // namespace jx
