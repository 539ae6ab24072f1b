/*
 * Handles the movable begin or end of a span, a measure item that carries little beyond its
 * position and a link to the span's data. The link is set from the data's side: after a load the
 * marker offers itself to AttachEnd, and on destruction it asks the data to forget it. Voice,
 * deletion and copy mark are answered through that data. A drag goes from MoveToX through
 * MoveToPosition and, over a measure border, EnterMeasure; the span's pieces and geometry are made
 * again once the marker has its final place.
 */
#include "Items/CLongChunkEnd.h"

#include "Core/CLnfReader.h"
#include "Core/IScoreMidiLink.h"
#include "Core/CLnfWriter.h"
#include "Items/CLongChunkData.h"
#include "Items/IScoreDrawContext.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpMeasureSystemValue.h"
#include "Skeleton/CMeasure.h"

namespace jx {

namespace {
// Name of the step that shows or hides a measure.
constexpr UINT kIdsShowHideMeasureForMarker = 44000;
} // namespace

CLongChunkEnd::CLongChunkEnd(ScoreId id, std::uint32_t tag) : CMeasureChunk(id, tag) {}

CLongChunkEnd::~CLongChunkEnd()
{
    // A virtual call into the data while only this base part of a derived marker is left, so
    // DetachEnd may use the address but no derived members.
    if (m_pData)
        m_pData->DetachEnd(*this);
}

bool CLongChunkEnd::IsBeginTag() const
{
    // The bracket is the lowest byte of the tag; the answer needs no data, unlike IsBegin and
    // IsEnd.
    return static_cast<char>(GetTag() & 0xFF) == '[';
}

bool CLongChunkEnd::IsBegin() const
{
    return m_pData && m_pData->GetBeginMarker() == this;
}

bool CLongChunkEnd::IsEnd() const
{
    return m_pData && m_pData->GetEndMarker() == this;
}

void CLongChunkEnd::SelectByVoice(const int* voices, int count)
{
    for (int i = 0; i < count; ++i)
        if (voices[i] == GetVoice())
            SetCopyMark(true);
}

void CLongChunkEnd::InitReferenceRows()
{
    CMeasureChunk::InitReferenceRows();
    // Read and SetDataLinkId write to slot 0 of this row, and indexing does not create it.
    if (m_referenceRows[1].empty())
        m_referenceRows[1].push_back(kNoScoreId);
}

void CLongChunkEnd::Read(CLnfReader& reader)
{
    CMeasureChunk::Read(reader);
    m_referenceRows[1][0] = reader.ReadU32();
}

void CLongChunkEnd::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CMeasureChunk::WriteBody(writer, selectedOnly);
    writer.WriteU32(m_pData ? m_pData->GetObjectId() : kNoScoreId);
}

void CLongChunkEnd::ResolveReference(CScoreObject& object)
{
    auto* data = dynamic_cast<CLongChunkData*>(&object);
    // A marker that already has data keeps it, so meeting the same data twice is harmless to the
    // link.
    if (!data || m_pData || !HasPendingReference(1, object.GetObjectId()))
        return;
    // Linked only through the data, so that both sides always agree.
    const bool free = IsBeginTag() ? !data->GetBeginMarker() : !data->GetEndMarker();
    // Data that no staff owns yet is passed over.
    if (free && data->GetOwner())
        data->AttachEnd(*this);
}

void CLongChunkEnd::SetDataLinkId(ScoreId id)
{
    if (m_referenceRows.size() < 2 || m_referenceRows[1].empty())
        InitReferenceRows();
    m_referenceRows[1][0] = id;
}

int CLongChunkEnd::GetVoice() const
{
    return m_pData ? m_pData->GetVoice() : -1;
}

bool CLongChunkEnd::Delete(CEditTransaction& transaction, CChunkBox*)
{
    return m_pData && m_pData->Remove(transaction);
}

void CLongChunkEnd::SetCopyMark(bool marked)
{
    CMeasureChunk::SetCopyMark(marked);
    // The data hands its mark on to both markers; the comparison ends the round trip as soon as
    // the data has the wanted state.
    if (m_pData && m_pData->IsCopyMarked() != marked)
        m_pData->SetCopyMark(marked);
}

bool CLongChunkEnd::IsSpanEnd() const
{
    return true;
}

void CLongChunkEnd::Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) {}

int CLongChunkEnd::GetToolId(CChunkBox*)
{
    return 0;
}

void CLongChunkEnd::MoveToX(const IScoreDrawContext& layout, std::int32_t x, CMeasureStrip* strip,
                            CEditTransaction& transaction)
{
    CMeasure* measure = GetMeasure();
    std::int32_t measureX = 0;
    if (!measure || !layout.ToMeasureX(strip, *measure, x, measureX))
        return;
    MoveToPosition(layout, strip, PageXToPosition(*measure, measureX), transaction);
    if (m_pData) {
        // Pieces first, then geometry: the lengths are measured on the pieces just made.
        m_pData->RebuildChunks();
        m_pData->UpdateGeometry();
    }
    // The marker's measure now; its MIDI measure plays the moved span.
    if (CMeasure* now = GetMeasure())
        if (IScoreMidiLink* link = GetMidiLink(*now))
            link->FlushMeasureUpdates(*now);
}

void CLongChunkEnd::EnterMeasure(CMeasure& measure, CEditTransaction& transaction)
{
    // The move comes before the early return, since a measure that is already shown still has to
    // receive the marker.
    SetMeasure(&transaction, measure);
    // A marker dragged into a hidden measure shows it.
    IScorePathModel* score = RecordsHistory(&transaction) ? GetPathModel(transaction) : nullptr;
    if (measure.IsShown())
        return;
    // Without recorded history there is no score model here, and the measure is shown directly
    // instead of by an undoable step.
    if (!score) {
        measure.SetShown(true);
        return;
    }
    transaction.Begin(kIdsShowHideMeasureForMarker);
    transaction.Execute(std::make_unique<COpHideMeasure>(*score, measure, false));
    transaction.End();
}

void CLongChunkEnd::MoveToPosition(const IScoreDrawContext& layout, CMeasureStrip* strip, std::int32_t position,
                                   CEditTransaction& transaction)
{
    CMeasure* measure = GetMeasure();
    if (!measure)
        return;
    // A marker never passes the other one of its span: with the other in
    // this measure it stays here and the order below keeps it one unit off.
    const CLongChunkEnd* beginMarker = m_pData ? m_pData->GetBeginMarker() : nullptr;
    const CLongChunkEnd* endMarker = m_pData ? m_pData->GetEndMarker() : nullptr;
    // True just for an end marker that shares its measure with the begin marker; leaving to the
    // left would then mean passing it.
    const bool beginHere = endMarker == this && beginMarker && beginMarker->GetMeasure() == measure;
    const bool endHere = beginMarker == this && endMarker && endMarker->GetMeasure() == measure;
    if (position < 0 && !beginHere && !layout.IsStripEdge(strip, *measure, false)) {
        CMeasure* previous = measure->GetPrevSystemMeasure();
        if (!previous) {
            position = 0;
        } else {
            EnterMeasure(*previous, transaction);
            measure = previous;
            // The marker moves one measure however far it was dragged, and whole widths are added
            // until the position is in range. With a right edge of 1000, -1 gives one width and
            // 999, -1000 gives 0, and -1001 gives two widths and 999. The 64-bit step keeps the
            // negation from overflowing.
            const std::int64_t wraps = (-static_cast<std::int64_t>(position) + kMeasureRightEdge - 1) / kMeasureRightEdge;
            position = static_cast<std::int32_t>(position + wraps * kMeasureRightEdge);
        }
    } else if (position > kMeasureRightEdge && !endHere && !layout.IsStripEdge(strip, *measure, true)) {
        CMeasure* next = measure->GetNextSystemMeasure();
        if (!next) {
            position = kMeasureRightEdge;
        } else {
            EnterMeasure(*next, transaction);
            measure = next;
            // The position - 1 keeps an exact multiple at the right edge: with an edge of 1000,
            // 1001 becomes 1 and 2000 becomes 1000, not 0.
            const std::int32_t wraps = (position - 1) / kMeasureRightEdge;
            position -= wraps * kMeasureRightEdge;
        }
    }
    // Tested against the measure just entered, as the other marker may be there too. With the
    // begin marker at 300, an end marker dragged to 250 lands on 301.
    if (beginMarker == this && endMarker && endMarker->GetMeasure() == measure && position > endMarker->GetPosition())
        position = endMarker->GetPosition() - 1;
    else if (endMarker == this && beginMarker && beginMarker->GetMeasure() == measure &&
             position < beginMarker->GetPosition())
        position = beginMarker->GetPosition() + 1;
    SetPosition(&transaction, position);
    if (m_pData)
        m_pData->NormalizeEnds(transaction);
}

} // namespace jx
