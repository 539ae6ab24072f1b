/*
 * Keeps a text placed in a measure and carries it through loading, editing, measuring, box layout,
 * drawing and pasting. Edits go through SetData, which runs a recorded operation when the
 * transaction gives a path model and otherwise stores straight into m_text. Layout works from the
 * size that Measure left in the item, so a text has no box width until it has been measured. The
 * rehearsal mark reuses all of this and puts its fixed style back whenever its text is read or
 * stored directly.
 */
#include "Items/CTextChunk.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/CChunkBox.h"
#include "Items/IScoreDrawContext.h"
#include "Items/MeasureItemInsert.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpTextGuitarChord.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Operations/PasteOptions.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"

#include <algorithm>
#include <limits>

namespace jx {

CTextChunk::CTextChunk(ScoreId id, std::uint32_t tag) : CMeasureSimplePosChunk(id, tag, kTextStartPitch)
{
}

void CTextChunk::Read(CLnfReader& reader)
{
    CMeasureSimplePosChunk::Read(reader);
    m_text.Read(reader);
}

void CTextChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CMeasureSimplePosChunk::WriteBody(writer, selectedOnly);
    m_text.Write(writer);
}

void CTextChunk::SetDataRaw(const CTextData& text)
{
    // The reference may be the item's own m_text, as when Delete hands it to SetData; there is
    // nothing to copy then.
    if (&text != &m_text)
        m_text = text;
}

void CTextChunk::SetData(CEditTransaction* transaction, const CTextData& text)
{
    // A transaction that gives no path model is treated like none: the text is stored and no step
    // is opened. SetDataRaw is virtual, so a rehearsal mark keeps its style on this path too.
    IScorePathModel* score = transaction ? GetPathModel(*transaction) : nullptr;
    if (!score) {
        SetDataRaw(text);
        return;
    }
    transaction->Begin(kIdsChangeText);
    transaction->Execute(std::make_unique<COpTextChangeData>(*score, *this, text));
    transaction->End();
}

void CTextChunk::SetStyle(CEditTransaction* transaction, int style)
{
    if (style == m_text.styleIndex)
        return;
    // The style is changed in a copy, so m_text still holds the old style when the operation is
    // built.
    CTextData changed = m_text;
    changed.styleIndex = style;
    SetData(transaction, changed);
}

void CTextChunk::OnStyleRemoved(CEditTransaction* transaction, int style)
{
    if (m_text.styleIndex == style)
        SetStyle(transaction, 0);
}

int CTextChunk::GetDrawnStyle(const CETextStyleMgr* styles) const
{
    // With six styles, index 5 is kept while 6 and -1 give 0. The stored index is left alone, so
    // the fallback affects measuring and drawing only.
    const int style = m_text.styleIndex;
    return styles && style >= 0 && style < styles->GetSize() ? style : 0;
}

void CTextChunk::Measure(IScoreDrawContext& context)
{
    CMeasure* measure = GetMeasure();
    CScore* score = measure ? measure->GetScore() : nullptr;
    CTextData drawn = m_text;
    drawn.styleIndex = GetDrawnStyle(score ? &score->GetTextStyles() : nullptr);
    std::int32_t width = 0, height = 0;
    if (context.MeasureTextData(drawn, width, height))
        SetMeasuredSize(width, height);
}

void CTextChunk::SetMeasuredSize(std::int32_t width, std::int32_t height)
{
    m_nWidth = width;
    m_nHeight = height;
}

CTextChunk* CTextChunk::InsertTagged(CEditTransaction& transaction, CMeasure& measure, std::uint32_t tag,
                                     std::int32_t position)
{
    // The cast gives null when the insertion returned nothing or an item that is no text, so
    // callers have to test the result.
    return dynamic_cast<CTextChunk*>(InsertMeasureItem(transaction, measure, tag, position, transaction.NextId(), 0));
}

CTextChunk* CTextChunk::Insert(CEditTransaction& transaction, CMeasure& measure, std::int32_t position)
{
    return InsertTagged(transaction, measure, kTag, position);
}

void CTextChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    const int index = pool.Allocate();
    if (index < 0)
        return;
    const std::int32_t x = args.xOffset + GetPageX();
    // A staff space of 0 would divide by zero: the box then has no depth. A
    // damaged file's text can be taller than 32 bits of page units hold.
    const std::int64_t depth = args.staffSpace > 0 ? std::int64_t{m_nHeight} * 512 / args.staffSpace : 0;
    // The depth is in pitch units, 512 to a staff space: a height of 600 at a staff space of 300
    // gives 1024, so the box top lies 1024 below m_nPitch.
    const auto top = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::int64_t{m_nPitch} - depth, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    // Not measured yet (-1): an empty box at x rather than one reaching left.
    pool.GetAt(index).SetGeometry(this, x, top, x + std::max<std::int32_t>(0, m_nWidth), m_nPitch, x);
    boxes.push_back(index);
}

void CTextChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    if (m_bEditing)
        return;
    CMeasure* measure = GetMeasure();
    CScore* score = measure ? measure->GetScore() : nullptr;
    CTextData drawn = m_text;
    drawn.styleIndex = GetDrawnStyle(score ? &score->GetTextStyles() : nullptr);
    context.BeginItemDraw(flags, -1);
    context.DrawTextData(box.left, m_nPitch, drawn);
    context.EndItemDraw();
}

bool CTextChunk::Delete(CEditTransaction& transaction, CChunkBox* box)
{
    transaction.Begin(kIdsDeleteText);
    // Setting the text to itself changes nothing now, but it puts a text change ahead of the
    // deletion in the same step. Undo runs backwards, so the item returns first and then gets its
    // text. SetData's own Begin and End nest inside this step.
    if (RecordsHistory(&transaction))
        SetData(&transaction, m_text);
    const bool deleted = CMeasureSimplePosChunk::Delete(transaction, box);
    transaction.End();
    return deleted;
}

bool CTextChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    // Bit 0 of extra and mode bit 0x100 accept whatever the tool is. Mode bit 0x10 asks for the
    // text tool itself, and 0x40 takes tool 0 as well.
    return (extra & 1u) || ((mode & 0x10u) && tool == kToolId) || (mode & 0x100u) ||
           ((mode & 0x40u) && (tool == kToolId || tool == 0));
}

int CTextChunk::GetToolId(CChunkBox*)
{
    return kToolId;
}

void CTextChunk::PasteInto(CMeasure& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                           const PasteOptions* options, std::int32_t offset)
{
    // The pasted item keeps its own kind, so a rehearsal mark stays one.
    CTextChunk* pasted = InsertTagged(transaction, target, GetTag(), GetPosition() + offset);
    if (!pasted)
        return;
    associations.Add(GetObjectId(), pasted);
    CTextData copy = m_text;
    if (options) {
        // A style missing from the map keeps its number.
        const auto mapped = options->styleMap.find(copy.styleIndex);
        if (mapped != options->styleMap.end())
            copy.styleIndex = mapped->second;
    }
    pasted->SetData(&transaction, copy);
    // The style is read back from the pasted item, not from the copy, because a rehearsal mark
    // replaces the style it is given.
    if (options && options->usedStyles)
        options->usedStyles->insert(pasted->GetData().styleIndex);
    pasted->SetPitch(&transaction, m_nPitch);
}

// ---- Rehearsal marks -------------------------------------------------------------------------

CRehearsalChunk::CRehearsalChunk(ScoreId id) : CTextChunk(id, kTag)
{
    m_text.styleIndex = kRehearsalTextStyle;
}

CRehearsalChunk::CRehearsalChunk(ScoreId id, int number) : CTextChunk(id, kTag)
{
    m_text = CTextData(std::u32string(1, static_cast<char32_t>(number + 49)), kRehearsalTextStyle);
}

void CRehearsalChunk::Read(CLnfReader& reader)
{
    if (reader.GetVersion() >= kLnfRehearsalStyleVersion) {
        CTextChunk::Read(reader);
    } else {
        // These files hold no text data here, so the text item's Read is bypassed. A stored number
        // of 2 becomes character 51, a "3".
        CMeasureSimplePosChunk::Read(reader);
        const int number = reader.ReadU16();
        m_text = CTextData(std::u32string(1, static_cast<char32_t>(number + 49)), kRehearsalTextStyle);
    }
    // Set after both branches, because the text data read from a newer file brings its own style
    // index along.
    m_text.styleIndex = kRehearsalTextStyle;
    SetHiddenFlag(reader.ReadU8() != 0);
}

void CRehearsalChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CTextChunk::WriteBody(writer, selectedOnly);
    // The byte has to come last, since Read takes it after the text whatever the file version.
    writer.WriteU8(IsHidden() ? 1 : 0);
}

void CRehearsalChunk::SetDataRaw(const CTextData& text)
{
    // The base copies the style along with the lines, so the fixed style must be put back
    // afterwards.
    CTextChunk::SetDataRaw(text);
    m_text.styleIndex = kRehearsalTextStyle;
}

bool CRehearsalChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    return (extra & 1u) || ((mode & 0x40u) && (tool == 0 || tool == kToolId)) || (mode & 0x100u) ||
           ((mode & 0x10u) && tool == kToolId);
}

int CRehearsalChunk::GetToolId(CChunkBox*)
{
    return kToolId;
}

CRehearsalChunk* CRehearsalChunk::Insert(CEditTransaction& transaction, CMeasure& measure, std::int32_t position)
{
    return dynamic_cast<CRehearsalChunk*>(InsertTagged(transaction, measure, kTag, position));
}

} // namespace jx
