/*
 * Implements two measure items, a breath mark and a text expression, each drawn at its box's
 * anchor x and its own pitch. The expression's width is derived from its text, so loading,
 * setting, deleting and pasting all refresh it after the text changes. Storage and insertion build
 * on the base class, and edits run through the caller's transaction.
 */
#include "Items/CBreathExpressionChunk.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/LnfTextEncoding.h"
#include "Items/CChunkBox.h"
#include "Items/IScoreDrawContext.h"
#include "Operations/CEditTransaction.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"

namespace jx {

CBreathChunk::CBreathChunk(ScoreId id) : CSimpleMeasureChunk(id, kTag, kSimpleSymbolAbovePitch)
{
    m_nWidth = 1;
}

void CBreathChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    if (IsSelected())
        flags |= chunkDrawSelected;
    context.BeginItemDraw(flags, -1);
    context.DrawBreathMarkSymbol(box.anchorX, m_nPitch);
    context.EndItemDraw();
}

bool CBreathChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    // Mode bits 0x10000 and 0x10 count only together here: mode 0x10010 with tool 0 is accepted,
    // while 0x10 alone is not.
    return (extra & 1u) || ((mode & 0x40u) && (tool == kToolId || tool == 0)) || (mode & 0x100u) ||
           ((mode & 0x10010u) == 0x10010u && tool == 0);
}

int CBreathChunk::GetToolId(CChunkBox*)
{
    return kToolId;
}

// ---- Expressions ----------------------------------------------------------------------------

CExpressionChunk::CExpressionChunk(ScoreId id) : CSimpleMeasureChunk(id, kTag, kSimpleSymbolAbovePitch)
{
    UpdateWidth();
}

void CExpressionChunk::Read(CLnfReader& reader)
{
    CSimpleMeasureChunk::Read(reader);
    // The text comes after the base fields, in the order and encoding WriteBody uses; changing one
    // side alone would break loading.
    reader.ReadString(m_strText, kLnfEncodingUtf8);
    UpdateWidth();
}

void CExpressionChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CSimpleMeasureChunk::WriteBody(writer, selectedOnly);
    writer.WriteString(m_strText, kLnfEncodingUtf8);
}

void CExpressionChunk::SetUncommonNameRaw(const CString& text)
{
    m_strText = text;
    UpdateWidth();
}

void CExpressionChunk::UpdateWidth()
{
    // The width is the string's length, not a drawn extent: "dolce" gives 5, an empty text 0.
    m_nWidth = m_strText.GetLength();
}

CExpressionChunk* CExpressionChunk::Insert(CEditTransaction& transaction, CMeasure& measure, std::int32_t position)
{
    // Null when the base inserts nothing or an item of another type, so callers must check.
    return dynamic_cast<CExpressionChunk*>(CSimpleMeasureChunk::Insert(transaction, measure, kTag, 0, position));
}

void CExpressionChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    if (IsSelected())
        flags |= chunkDrawSelected;
    context.BeginItemDraw(flags, -1);
    context.DrawExpressionText(box.anchorX, m_nPitch, m_strText);
    context.EndItemDraw();
}

bool CExpressionChunk::Delete(CEditTransaction& transaction, CChunkBox* box)
{
    transaction.Begin(kIdsDeleteExpression);
    SetUncommonName(transaction, CString());
    UpdateWidth();
    // The result is kept so that End closes the step even when the deletion fails.
    const bool deleted = CSimpleMeasureChunk::Delete(transaction, box);
    transaction.End();
    return deleted;
}

bool CExpressionChunk::AcceptsTool(CChunkBox*, unsigned mode, int tool, unsigned extra)
{
    // Unlike the breath mark, this also accepts its own tool under 0x10, and any tool under
    // 0x100000.
    return (extra & 1u) || ((mode & 0x40u) && (tool == kToolId || tool == 0)) || ((mode & 0x10u) && tool == kToolId) ||
           (mode & 0x100u) || (mode & 0x100000u) || ((mode & 0x10010u) == 0x10010u && tool == 0);
}

int CExpressionChunk::GetToolId(CChunkBox*)
{
    return kToolId;
}

void CExpressionChunk::PasteInto(CMeasure& target, CEditTransaction& transaction,
                                 CPasteAssociationsMap& associations, const PasteOptions*, std::int32_t offset)
{
    // The copy lands at this item's position plus the offset: 480 with offset -240 gives 240. On
    // failure no association is recorded.
    CExpressionChunk* pasted = Insert(transaction, target, GetPosition() + offset);
    if (!pasted)
        return;
    associations.Add(GetObjectId(), pasted);
    pasted->SetPitch(&transaction, m_nPitch);
    pasted->SetUncommonName(transaction, m_strText);
    pasted->UpdateWidth();
}

} // namespace jx
