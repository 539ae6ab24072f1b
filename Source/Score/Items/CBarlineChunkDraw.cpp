// A barline's and its jump signs' layout, drawing, handles and tools.
#include "Items/CBarlineChunk.h"

#include "Core/CScoreDocumentCore.h"
#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Items/CJumpChunk.h"
#include "Items/IScoreDrawContext.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"

namespace jx {

namespace {

// Part flags of a barline's boxes (set by the column layout).
constexpr std::int32_t kBarlineDrawLineStart = 0x04;
// Set on the box that closes a line. Draw then leaves the measure number out, and BuildHandles
// gives the box's handle role 2 instead of 4.
constexpr std::int32_t kBarlineDrawLineEnd = 0x08;
// Marks a box that shows the repeat start alone: Draw takes the start-repeat kind instead of
// m_nKind, and the box gets no handle.
constexpr std::int32_t kBarlineDrawRepeatPart = 0x40;
// 0: no measure numbers, 1: at line starts only, other: at every barline.
constexpr UINT kOptionMeasureNumbering = 8243;
// The first barline of the part shows its number too.
constexpr UINT kOptionNumberFirstBarline = 8241;

// A part without a score, or a score without a document, reads as 0, which for measure numbering
// means no numbers.
int BarlineDocumentOption(const CPart* part, UINT id)
{
    const CScore* score = part ? part->GetScore() : nullptr;
    const CScoreDocumentCore* document = score ? score->GetDocument() : nullptr;
    return document ? document->GetNumberedOption(id) : 0;
}

bool BarlineModeAcceptsAll(unsigned mode)
{
    return (mode & (0x1000u | 0x2000u | 0x100000u)) != 0;
}

// The gap at 16468 and 16469 is on purpose: those two concern endings, and
// CBarlineChunk::AcceptsTool answers for them.
bool BarlineIsJumpTool(int tool)
{
    return (tool >= 16462 && tool <= 16467) || (tool >= 16470 && tool <= 16472) || tool == 16559 || tool == 16560;
}

} // namespace

// ---- Barline -------------------------------------------------------------------------------------

void CBarlineChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    // Bit 0 of the parameter tells the signs that the barline starts a line, bit 1 that it ends
    // one.
    for (auto& jump : m_jumps)
        jump->Layout(pool, args.xOffset, boxes, args.staffSpace, (args.parameter & 1) != 0,
                     (args.parameter & 2) != 0);
}

void CBarlineChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int parameter)
{
    // The repeat part outranks the line-start flag: a box carrying both counts as no line start.
    const bool repeatPart = (box.partFlags & kBarlineDrawRepeatPart) != 0;
    const bool lineStart = !repeatPart && (box.partFlags & kBarlineDrawLineStart) != 0;
    const bool lineEnd = (box.partFlags & kBarlineDrawLineEnd) != 0;
    context.BeginItemDraw(flags | chunkDrawOnStrip, -1);
    context.DrawBarlineOfKind(box.anchorX, repeatPart ? barlineStartRepeat : m_nKind, lineStart, lineEnd);
    const int numbering = BarlineDocumentOption(m_pPart, kOptionMeasureNumbering);
    // Numbering 1 asks for a line start, other nonzero values for no particular place. Measure 5
    // inside a line is thus numbered with option value 2 but not with 1. The part's first barline,
    // which has no left column, needs option 8241 as well.
    const bool numberHere = numbering != 0 && (numbering != 1 || lineStart) && m_nMeasureNumber > 0 && !lineEnd
        && m_nEndingNumbers == 0 && !repeatPart
        && (m_pLeft || BarlineDocumentOption(m_pPart, kOptionNumberFirstBarline) != 0);
    if (numberHere)
        context.DrawBarlineNumber(box.anchorX, m_nMeasureNumber);
    // The repeat-start part of a barline opening a line belongs to the next
    // line, and the endings with it.
    const std::uint32_t endings = lineStart && BarlineOpensRepeat(m_nKind) ? 0 : m_nEndingNumbers;
    // The end of an ending is reported for ordinary boxes only, so that a barline with a separate
    // repeat part does not pass it on twice.
    context.DrawEndings(box.anchorX, lineStart, lineEnd, endings, !repeatPart && EndsEnding());
    context.EndItemDraw();
    // The signs come after EndItemDraw because a sign's own Draw opens and closes an item. With
    // parameter 0 they are left out.
    if (parameter != 0)
        for (auto& jump : m_jumps)
            jump->DrawBoxesOnStrip(box.GetStrip(), context, nullptr, flags, 0);
}

void CBarlineChunk::BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box)
{
    // Line starts and repeat parts offer nothing to drag; the barline is gripped inside a line or
    // where it closes one.
    if (box.partFlags & (kBarlineDrawLineStart | kBarlineDrawRepeatPart))
        return;
    const int index = pool.Allocate();
    if (index < 0)
        return;
    CChunkHandle& handle = pool.GetAt(index);
    // OnHandleMoved goes by this role: 2 scales the whole line, 4 moves width between the two
    // neighbouring columns.
    handle.Set(box.anchorX, 0x00800800, 2, this, (box.partFlags & kBarlineDrawLineEnd) ? 2 : 4);
    handle.SetStrip(box.GetStrip());
    handles.push_back(index);
}

// The tests run from the widest to the narrowest, and the order counts: once mode bit 0x40 is set,
// its block decides alone and the 0x10 range at the end is not reached.
bool CBarlineChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    if (extra & 1u)
        return true;
    if (BarlineModeAcceptsAll(mode))
        return true;
    // Both bits are needed. With 0x10 alone, tool 0 falls through to the last range and is
    // refused.
    if ((mode & 0x10010u) == 0x10010u && tool == 0)
        return true;
    if (mode & 0x40u) {
        // These tools need a column on both sides, so the outermost barlines of a part refuse
        // them.
        if (tool == 0 || (tool >= 16456 && tool <= 16461))
            return m_pLeft && m_pRight;
        if (tool == 16468)
            return m_nEndingNumbers != 0;
        if (tool == 16469)
            return EndsEnding();
        // The jump sign tools end here too; in this mode CJumpChunk::AcceptsTool takes them.
        return false;
    }
    if (mode & 0x10u)
        return (tool >= 16456 && tool <= 16472) || tool == 16559 || tool == 16560;
    return false;
}

// ---- Jump signs ----------------------------------------------------------------------------------

void CJumpChunk::Layout(CChunkBoxPool& pool, std::int32_t x, std::vector<int>& boxes, std::int32_t s,
                        bool lineStart, bool lineEnd)
{
    const bool segnoOrCoda = m_nKind == jumpSegno || m_nKind == jumpCoda;
    // At a line start the text jumps are dropped, at a line end segno and coda. A Fine therefore
    // shows where a line ends and a segno where one begins, while the repeat-last-measure sign
    // passes both tests.
    if (lineStart && !(segnoOrCoda || m_nKind == jumpRepeatLastMeasure || m_nKind < 1 || m_nKind > 12))
        return;
    if (lineEnd && segnoOrCoda)
        return;
    x += m_nOffsetX;
    std::int32_t left = x - s;
    std::int32_t right = x + s;
    // The box is measured in staff spaces around the shifted x. With x = 1000 and s = 100, a
    // to-coda box runs from 300 to 1300, a da capo al fine from 100 to 1100, and a plain sign from
    // 900 to 1100.
    switch (m_nKind) {
    case jumpDaCapoAlCoda:
    case jumpDalSegnoAlCoda:
    case jumpDaCapoAlFine:
    case jumpDaCapoAlSegno:
    case jumpDalSegnoAlFine: left = x - 9 * s; break;
    case jumpFine:
    case jumpDaCapo:
    case jumpDalSegno:
        left = x - 2 * s;
        right = x + 2 * s;
        break;
    case jumpToCoda:
        left = x - 7 * s;
        right = x + 3 * s;
        break;
    default: break;
    }
    const int index = pool.Allocate();
    if (index < 0)
        return;
    // The shifted x goes in as the anchor, because Draw and BuildHandles place the sign by it and
    // not by the box's edges.
    pool.GetAt(index).SetGeometry(this, left, m_nPitch - 0x100, right, m_nPitch + 0x400, x);
    boxes.push_back(index);
}

void CJumpChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    // A hidden sign is still drawn; the flag leaves it to the context how it looks.
    context.BeginItemDraw(flags | (IsHidden() ? chunkDrawHidden : 0u), -1);
    context.DrawJumpSign(box.anchorX, m_nPitch, m_nKind);
    context.EndItemDraw();
}

void CJumpChunk::BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box)
{
    const int index = pool.Allocate();
    if (index < 0)
        return;
    CChunkHandle& handle = pool.GetAt(index);
    handle.Set(box.anchorX, m_nPitch, 3, this, 0);
    handle.SetStrip(box.GetStrip());
    handles.push_back(index);
}

// Unlike its barline, a sign has no modes that accept every tool.
bool CJumpChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    if (extra & 1u)
        return true;
    if ((mode & 0x40u) && (tool == 0 || BarlineIsJumpTool(tool)))
        return true;
    return (mode & 0x10010u) == 0x10010u && tool == 0;
}

} // namespace jx
