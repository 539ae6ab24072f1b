/*
 * Gives simply placed symbols their shared storing, box, insertion, deletion and pasting, leaving
 * the width to each subclass through UpdateWidth. The kind is stored but the width is not, so
 * AfterLoad must run after Read before the box is right. Insert is the one way in for new symbols
 * here: PasteInto calls it with the source's tag and then adds the pitch.
 */
#include "Items/CSimpleMeasureChunk.h"

#include "Core/CChunkTagTable.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpMeasureChunk.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"

namespace jx {

// UpdateWidth is pure virtual and cannot be called from here, so the width stays 2 and the kind 0
// until a subclass sets them.
CSimpleMeasureChunk::CSimpleMeasureChunk(ScoreId id, std::uint32_t tag, std::int32_t pitch)
    : CMeasureSimplePosChunk(id, tag, pitch)
{
}

void CSimpleMeasureChunk::Read(CLnfReader& reader)
{
    CMeasureSimplePosChunk::Read(reader);
    m_nKind = reader.ReadU16();
}

void CSimpleMeasureChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CMeasureSimplePosChunk::WriteBody(writer, selectedOnly);
    writer.WriteU16(m_nKind);
}

void CSimpleMeasureChunk::AfterLoad()
{
    UpdateWidth();
}

bool CSimpleMeasureChunk::IsSimpleMeasureChunk() const
{
    return true;
}

bool CSimpleMeasureChunk::Delete(CEditTransaction& transaction, CChunkBox*)
{
    CMeasure* measure = GetMeasure();
    IScorePathModel* score = GetPathModel(transaction);
    // Without a measure or a score nothing is changed and no step is opened.
    if (!measure || !score)
        return false;
    transaction.Begin(kIdsDeleteSymbol);
    // Sets the pitch the symbol already has, so nothing moves; it must come before the removal,
    // while the symbol exists.
    transaction.Execute(std::make_unique<COpMeasureChunkSimplePosPitch>(*score, *this, m_nPitch));
    if (IsHidden())
        transaction.Execute(std::make_unique<COpHideChunk>(*score, *this, false));
    // The symbol is gone once this returns true.
    const bool deleted = transaction.Execute(std::make_unique<COpSimpleMeasureChunkDel>(*score, *this));
    transaction.End();
    return deleted;
}

CSimpleMeasureChunk* CSimpleMeasureChunk::Insert(CEditTransaction& transaction, CMeasure& measure, std::uint32_t tag,
                                                 std::uint16_t kind, std::int32_t position)
{
    const ScoreId id = transaction.NextId();
    IScorePathModel* score = transaction.PathScore(measure.GetScore());
    // Both an open step and a score are needed to record; otherwise the same change is applied
    // directly.
    if (transaction.IsStepOpen() && score) {
        transaction.Execute(std::make_unique<COpSimpleMeasureChunkIns>(*score, measure, tag, kind, id, position));
    } else {
        const CScoreDocumentCore* document = transaction.GetDocument();
        COpSimpleMeasureChunkIns::Apply(measure, tag, kind, id, position,
                                        document ? document->GetTagTable() : CChunkTagTable::GetScoreTable());
    }
    // The new symbol is found by its reserved id, whichever path made it.
    return dynamic_cast<CSimpleMeasureChunk*>(measure.FindChunkById(id));
}

void CSimpleMeasureChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    const int index = pool.Allocate();
    if (index < 0)
        return;
    const std::int32_t x = args.xOffset + GetPageX();
    const std::int32_t s = args.staffSpace;
    // With x 1000, a staff space of 100 and a width of 3, the box runs from 950 to 1300. One step
    // is 256, so the default heights reach 256 either way from the pitch.
    pool.GetAt(index).SetGeometry(this, x - s / 2, m_nPitch - 256 * GetBottomSteps(), x + s * m_nWidth,
                                  m_nPitch + 256 * GetTopSteps(), x);
    boxes.push_back(index);
}

std::int32_t CSimpleMeasureChunk::GetTopSteps() const
{
    return 1;
}

std::int32_t CSimpleMeasureChunk::GetBottomSteps() const
{
    return 1;
}

void CSimpleMeasureChunk::PasteInto(CMeasure& target, CEditTransaction& transaction,
                                    CPasteAssociationsMap& associations, const PasteOptions*, std::int32_t offset)
{
    // The tag picks the class, so subclasses need no paste code of their own for the kind and
    // position.
    CSimpleMeasureChunk* pasted = Insert(transaction, target, GetTag(), m_nKind, GetPosition() + offset);
    if (!pasted)
        return;
    associations.Add(GetObjectId(), pasted);
    // Insert takes no pitch, so it is set afterwards.
    pasted->SetPitch(&transaction, m_nPitch);
}

} // namespace jx
