// A barline: the line between two measure columns (systems) of a part,
// shared by all its staves. The column on its left holds it as its end
// barline, the column on its right as its start barline; the barline links
// back to both (either is null at the ends of the part). It carries the
// repeat and alternative-ending data of its place, the page-break wish, the
// number of the measure that follows it, and owns the jump and repeat signs
// that stand at it.
//
// A barline lives while a column holds it: the column that lets it go last
// deletes it (see CSystem::ClearBarline).
#pragma once

#include "Items/CChunk.h"

#include <memory>
#include <vector>

namespace jx {

class CJumpChunk;
class CPart;
class CSystem;

// Identities of objects a removal deleted, for callers that must drop them
// from lists of their own; never dereferenced.
using CScoreRemovedList = std::vector<const CScoreObject*>;

enum BarlineKind : std::int32_t {
    barlineNone = 0,
    barlineSingle = 1,
    barlineDouble = 2,
    barlineFinal = 3,
    barlineStartRepeat = 4,
    barlineEndRepeat = 5,
    barlineEndAndStartRepeat = 6,
    barlineDoubleThenStartRepeat = 7,
    barlineFinalThenStartRepeat = 8,
};

// Whether a barline of the kind opens a repeated section.
bool BarlineOpensRepeat(std::int32_t kind);
// Whether a barline of the kind closes a repeated section.
bool BarlineClosesRepeat(std::int32_t kind);
// The kind that closes as the kind does and opens a repeat after it (a
// plain barline becomes a repeat start, a final one final-then-repeat).
std::int32_t BarlineWithStartRepeat(std::int32_t kind);

// The numbered parameters of GetParam and SetParamRaw.
enum BarlineParam {
    barlineParamKind = 0,
    barlineParamHidden = 1,
    barlineParamBreakMode = 2,
    barlineParamRepeatCount = 3,
};

class CBarlineChunk : public CChunk {
public:
    static constexpr std::uint32_t kTag = MakeScoreTag("brln");

    explicit CBarlineChunk(ScoreId id);
    CBarlineChunk(ScoreId id, CPart* part, std::int32_t kind);
    // Deletes its jump signs.
    ~CBarlineChunk() override;

    CSystem* GetLeft() const { return m_pLeft; }
    CSystem* GetRight() const { return m_pRight; }
    CPart* GetPart() const { return m_pPart; }
    void SetPart(CPart* part) { m_pPart = part; }
    // Neither column holds it any more.
    bool IsDetached() const { return !m_pLeft && !m_pRight; }

    std::int32_t GetMeasureNumber() const { return m_nMeasureNumber; }
    void SetMeasureNumber(std::int32_t number) { m_nMeasureNumber = number; }
    std::int32_t GetKind() const { return m_nKind; }
    std::uint32_t GetEndingNumbers() const { return m_nEndingNumbers; }
    void SetEndingNumbers(std::uint32_t mask) { m_nEndingNumbers = mask; }
    bool EndsEnding() const { return m_bEndsEnding != 0; }
    void SetEndsEnding(bool ends) { m_bEndsEnding = ends ? 1 : 0; }
    std::int32_t GetRepeatCount() const { return m_nRepeatCount; }
    std::int32_t GetBreakMode() const { return m_nBreakMode; }

    // 0 kind, 1 hidden (0 or 1), 2 break mode, 3 repeat count; other
    // indexes read 0 and set nothing.
    std::int32_t GetParam(int index) const;
    void SetParamRaw(int index, std::int32_t value);
    // As an undo step of the transaction.
    bool SetParam(CEditTransaction& transaction, int index, std::int32_t value);

    // Makes the barline the column's start (atStart) or end barline; the
    // barline that held that place before is let go by the column.
    void AttachColumn(CSystem& column, bool atStart);
    // The column lets the barline go on each side where it holds it; the
    // barline is deleted (its identity and its jumps' going to the list) when
    // that was its last column. Nothing for a column on neither side.
    void DetachColumn(CSystem& column, CScoreRemovedList* removed);
    // Called by a column whose slot let the barline go: forgets the column
    // on that side only (start slot: the right column; end slot: the left).
    void ForgetColumn(const CSystem& column, bool asStart);

    // Takes in another barline's endings, repeats and jump signs; kind and
    // break mode stay.
    void MergeFrom(CBarlineChunk& other);

    // ---- Jump signs ---------------------------------------------------------
    CJumpChunk& AddJump(std::unique_ptr<CJumpChunk> jump);
    // Takes the sign out (null when it is not here); it forgets the barline.
    std::unique_ptr<CJumpChunk> RemoveJump(CJumpChunk& jump);
    std::size_t GetJumpCount() const { return m_jumps.size(); }
    CJumpChunk* GetJump(std::size_t index) const;
    CJumpChunk* FindJumpById(ScoreId id) const;
    CJumpChunk* FindJumpOfKind(std::int32_t kind) const;
    bool HasJumpOfKind(std::int32_t kind) const { return FindJumpOfKind(kind) != nullptr; }
    // Entry [kind] := 1 for each sign whose kind fits the table.
    void MarkJumpKinds(std::uint8_t* table, std::size_t size) const;
    // Appends the identities of the signs and then of the barline.
    void AppendIdentities(CScoreRemovedList& removed) const;

    // ---- Record ---------------------------------------------------------------
    // Row 0 the left and right column ids, row 1 the part id, row 2 the jump
    // ids; the jump signs follow as chunks of their own.
    void Read(CLnfReader& reader) override;
    void WriteBody(CLnfWriter& writer, bool selectedOnly) override;
    void WriteChildren(CLnfWriter& writer, bool selectedOnly) override;
    void InitReferenceRows() override;

    // ---- Score item ---------------------------------------------------------
    void Collect(std::vector<CScoreObject*>& objects) override;
    CChunk* FindChild(ScoreId id) override;
    // The line of the box's kind (a start-repeat box draws a start repeat),
    // the measure number and the endings; with a parameter the jump signs
    // in the box's strip too.
    void Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter) override;
    int GetToolId(CChunkBox* box) override;
    bool AcceptsTool(CChunkBox* box, unsigned mode, int tool, unsigned extra) override;
    // Lays out the jump signs (parameter bit 1: the barline opens a line,
    // bit 2: it closes one).
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override;
    // One handle at the line's barline, none at a line start.
    void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box) override;
    // Dragging the barline resizes the columns on either side; each keeps a
    // width of at least 1.
    void OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction) override;

    // ---- Endings and editing ------------------------------------------------------------------
    // Each sets the value as an undo step, then fits the kind to it.
    void SetEndingNumbers(CEditTransaction& transaction, std::uint32_t mask);
    void SetEndsEnding(CEditTransaction& transaction, bool ends);
    // An ending ending here makes an end repeat when endings begin here too,
    // a final barline out of a single or double one; endings that begin
    // without one ending here make a single barline.
    void NormalizeKind(CEditTransaction& transaction);
    // The barline where the endings beginning here end; null when other
    // endings begin first or the columns run out.
    CBarlineChunk* FindEndingEnd() const;
    // The ending numbers of the barline where the ending that ends here
    // began (0 when none), and that barline.
    std::uint32_t FindEndingStart(CBarlineChunk** start) const;
    // The kind, endings and jump signs go to the target barline.
    void CopyTo(CBarlineChunk& target, CEditTransaction& transaction);
    // Removes the barline between its two columns: the right column's
    // measures join the left's, which takes the width of both. False
    // without two columns.
    bool MergeColumns(CEditTransaction& transaction, bool keepPositions);

    // ---- Pending references of a converted file ------------------------------------------
    // The columns on either side (0 for none) and the part.
    void SetReferenceIds(ScoreId partId, ScoreId leftSystemId, ScoreId rightSystemId)
    {
        EnsurePendingRows();
        m_referenceRows[0][0] = leftSystemId;
        m_referenceRows[0][1] = rightSystemId;
        m_referenceRows[1][0] = partId;
    }
    void AddJumpId(ScoreId id) { EnsurePendingRows(); m_referenceRows[2].push_back(id); }
    void EnsurePendingRows()
    {
        if (m_referenceRows.size() != 3 || m_referenceRows[0].size() != 2 || m_referenceRows[1].size() != 1)
            InitReferenceRows();
    }
private:
    friend class CSystem;   // sets the side links while it holds the barline

    CSystem* m_pLeft = nullptr;
    CSystem* m_pRight = nullptr;
    CPart* m_pPart = nullptr;
    std::int32_t m_nMeasureNumber = 0;
    std::int32_t m_nKind = barlineSingle;
    std::uint32_t m_nEndingNumbers = 0;
    std::int32_t m_nRepeatCount = 2;
    std::uint8_t m_bEndsEnding = 0;
    std::int32_t m_nBreakMode = 0;
    std::vector<std::unique_ptr<CJumpChunk>> m_jumps;
};

} // namespace jx
