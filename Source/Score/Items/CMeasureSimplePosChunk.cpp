/*
 * Adds a pitch word to a measure item and lets one handle drag it both vertically and across
 * measures. The pitch, like the position, changes through an atom when a step is open. A drag is
 * made of up to three atoms in a fixed order: pitch, measure, position.
 */
#include "Items/CMeasureSimplePosChunk.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/PitchWord.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpMeasureChunk.h"
#include "Skeleton/CMeasure.h"

namespace jx {

CMeasureSimplePosChunk::CMeasureSimplePosChunk(ScoreId id, std::uint32_t tag, std::int32_t pitch)
    : CMeasureChunk(id, tag), m_nPitch(pitch)
{
}

void CMeasureSimplePosChunk::Read(CLnfReader& reader)
{
    CMeasureChunk::Read(reader);
    m_nPitch = static_cast<std::int32_t>(AnchorPitchWord(reader.ReadU32()));
    // Layout adds the item's height to it.
    reader.CheckValue(m_nPitch, -kLnfMaxPitchWord, kLnfMaxPitchWord, "item pitch");
    // Without this check an older file would lose the byte that follows the item. The flag then
    // keeps the value it had.
    if (reader.GetVersion() >= kLnfSimplePosHiddenVersion)
        SetHiddenFlag(reader.ReadU8() != 0);
}

void CMeasureSimplePosChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CMeasureChunk::WriteBody(writer, selectedOnly);
    writer.WriteU32(static_cast<std::uint32_t>(m_nPitch));
    writer.WriteU8(IsHidden() ? 1 : 0);
}

void CMeasureSimplePosChunk::SetPitch(CEditTransaction* transaction, std::int32_t pitch)
{
    IScorePathModel* score = RecordsHistory(transaction) ? GetPathModel(*transaction) : nullptr;
    if (!score) {
        m_nPitch = pitch;
        return;
    }
    transaction->Execute(std::make_unique<COpMeasureChunkSimplePosPitch>(*score, *this, pitch));
}

void CMeasureSimplePosChunk::BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box)
{
    const int index = pool.Allocate();
    // A negative index means the pool gave no handle, and the item goes without one.
    if (index < 0)
        return;
    pool.GetAt(index).Set(box.anchorX, m_nPitch, 3, this, kHandleRolePitch);
    handles.push_back(index);
}

void CMeasureSimplePosChunk::OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y,
                                           CEditTransaction& transaction)
{
    CMeasure* measure = GetMeasure();
    IScorePathModel* score = GetPathModel(transaction);
    // There is no direct change here as in SetPitch: without a measure, a score and an open step
    // the drag does nothing.
    if (handle.role != kHandleRolePitch || !measure || !score || !transaction.IsStepOpen())
        return;
    transaction.Execute(std::make_unique<COpMeasureChunkSimplePosPitch>(*score, *this, y));
    // Worked out against the measure the item is still in, before any change of measure below.
    std::int32_t d = PageXToPosition(*measure, x);
    // Past the left end the item goes on in the previous system's measure,
    // past the right end in the next one's; without one it stops at the end.
    if (d < 0) {
        if (CMeasure* previous = measure->GetPrevSystemMeasure()) {
            transaction.Execute(std::make_unique<COpMeasureChunkChangeMeasure>(*score, *this, *previous));
            // Counts back from the previous measure's right end: -100 becomes 32668. A drag of
            // several widths still moves by one measure.
            d &= 0x7FFF;
        } else {
            d = 0;
        }
    } else if (d > kMeasureRightEdge) {
        if (CMeasure* next = measure->GetNextSystemMeasure()) {
            transaction.Execute(std::make_unique<COpMeasureChunkChangeMeasure>(*score, *this, *next));
            // Taking 1 off and adding it back maps onto 1 to 0x8000 instead of 0 to 0x7FFF: 32868
            // becomes 100, and 65536 becomes the right edge, not the left.
            d = ((d - 1) & 0x7FFF) + 1;
        } else {
            d = kMeasureRightEdge;
        }
    }
    // Last, because d now counts in the measure the item ended up in.
    transaction.Execute(std::make_unique<COpMeasureChunkMove>(*score, *this, d));
}

bool CMeasureSimplePosChunk::Delete(CEditTransaction& transaction, CChunkBox* box)
{
    if (RecordsHistory(&transaction)) {
        if (IScorePathModel* score = GetPathModel(transaction))
            transaction.Execute(std::make_unique<COpMeasureChunkSimplePosPitch>(*score, *this, m_nPitch));
        SetHidden(transaction, false);
    }
    return CMeasureChunk::Delete(transaction, box);
}

} // namespace jx
