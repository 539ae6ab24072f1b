/*
 * Implements one piece of a span that may be split over several pieces. The piece keeps its own
 * extent and lengths, while base pitch, end offsets, visibility, voice and id come from the shared
 * CLongChunkData. Its place in that object's list decides whether it is the first or last piece,
 * and so which end offset and drag handle it gets. A drag returns through OnHandleMoved and
 * changes the span's base pitch or moves one of its end markers.
 */
#include "Items/CLongChunk.h"

#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Items/CLongChunkData.h"
#include "Items/SpanLinePitch.h"
#include "Items/CLongChunkEnd.h"
#include "Items/IScoreDrawContext.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>
#include <climits>

namespace jx {

CLongChunk::CLongChunk(ScoreId id, std::uint32_t tag) : CMeasureChunk(id, tag)
{
    SetPositionRaw(kPiecePosition);
}

CLongChunk::~CLongChunk()
{
    // The span data lists its pieces by pointer, so a dying piece must be taken out or the list
    // would dangle.
    if (m_pSpanData)
        m_pSpanData->ForgetPiece(*this);
}

CLongChunkData* CLongChunk::GetData() const
{
    return m_pSpanData;
}

CLongChunkData* CLongChunk::GetSpanData() const
{
    return m_pSpanData;
}

bool CLongChunk::IsFirstPiece() const
{
    // A span of a single piece is first and last at once, and so gets both offsets and both
    // handles.
    return m_pSpanData && !m_pSpanData->GetPieces().empty() && m_pSpanData->GetPieces().front() == this;
}

bool CLongChunk::IsLastPiece() const
{
    return m_pSpanData && !m_pSpanData->GetPieces().empty() && m_pSpanData->GetPieces().back() == this;
}

std::int32_t CLongChunk::GetHandlePitch() const
{
    return 0;
}

void CLongChunk::SetExtent(std::int32_t startX, std::int32_t endX)
{
    m_nStartX = startX;
    m_nEndX = endX;
}

void CLongChunk::SetLengths(std::int32_t before, std::int32_t after)
{
    m_nLengthBefore = before;
    m_nLengthAfter = after;
}

std::int32_t CLongChunk::GetStartOffsetIfFirst(std::int32_t size) const
{
    return IsFirstPiece() ? m_pSpanData->GetStartOffset(size) : 0;
}

void CLongChunk::LayoutAroundBasePitch(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    // A piece without span data and a pool that cannot grow both end as -1, and no box is made.
    const int index = m_pSpanData ? pool.Allocate() : -1;
    if (index < 0)
        return;
    const std::int32_t x = args.xOffset;
    const std::int32_t pitch = m_pSpanData->GetBasePitch();
    pool.GetAt(index).SetGeometry(this, x + GetStartX(), SpanLinePitchOffset(pitch, -256),
                                  x + GetEndX() + GetEndOffsetIfLast(args.staffSpace), SpanLinePitchOffset(pitch, 256),
                                  x + GetStartX());
    boxes.push_back(index);
}

std::int32_t CLongChunk::GetEndOffsetIfLast(std::int32_t size) const
{
    return IsLastPiece() ? m_pSpanData->GetEndOffset(size) : 0;
}

std::int32_t CLongChunk::GetReachBefore(std::int32_t size) const
{
    if (IsFirstPiece() || !m_pSpanData)
        return m_nLengthBefore;
    // A piece that is not first shifts its reach by the span's start offset: length 50 and offset
    // 10 give 40. GetReachAfter adds the end offset instead, giving 60.
    return m_nLengthBefore - m_pSpanData->GetStartOffset(size);
}

std::int32_t CLongChunk::GetReachAfter(std::int32_t size) const
{
    if (IsLastPiece() || !m_pSpanData)
        return m_nLengthAfter;
    return m_nLengthAfter + m_pSpanData->GetEndOffset(size);
}

bool CLongChunk::IsHidden() const
{
    return m_pSpanData ? m_pSpanData->IsHidden() : CMeasureChunk::IsHidden();
}

void CLongChunk::SetHiddenFlag(bool hidden)
{
    // The flag belongs to the span, so hiding one piece hides them all; without span data the call
    // does nothing.
    if (m_pSpanData)
        m_pSpanData->SetHidden(hidden);
}

void CLongChunk::SetVoice(CEditTransaction& transaction, int voice)
{
    if (m_pSpanData)
        m_pSpanData->SetVoiceEx(transaction, voice);
}

bool CLongChunk::IsLongChunk() const
{
    return true;
}

// A piece neither reads nor writes a record, not even the base class's fields.
void CLongChunk::Read(CLnfReader&) {}

void CLongChunk::Write(CLnfWriter&, bool) {}

ScoreId CLongChunk::GetId() const
{
    // Pieces of one span all answer with the span's id, so it does not tell them apart.
    return m_pSpanData ? m_pSpanData->GetObjectId() : GetObjectId();
}

bool CLongChunk::Delete(CEditTransaction& transaction, CChunkBox*)
{
    // Deleting any piece asks for removal of the whole span.
    return m_pSpanData && m_pSpanData->Remove(transaction);
}

void CLongChunk::BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box)
{
    if (!m_pSpanData)
        return;
    const CMeasure* measure = GetMeasure();
    const std::int32_t staffSpace = measure ? measure->GetParam(measureParamLineSpacing) : 0;
    const auto add = [&](std::int32_t x, std::int32_t role, std::int32_t offset) {
        const int index = pool.Allocate();
        if (index < 0)
            return;
        CChunkHandle& handle = pool.GetAt(index);
        handle.Set(x, GetHandlePitch(), kEndHandleKind, this, role);
        // Box edges can include the span's offset, so the handle remembers it and OnHandleMoved
        // subtracts it to get the marker's own x.
        handle.xOffset = offset;
        handles.push_back(index);
    };
    if (IsFirstPiece())
        add(box.left, kBeginHandleRole, m_pSpanData->GetStartOffset(staffSpace));
    if (IsLastPiece())
        add(box.right, kEndHandleRole, m_pSpanData->GetEndOffset(staffSpace));
}

void CLongChunk::OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction)
{
    CLongChunkData* data = m_pSpanData;
    if (!data)
        return;
    // An unchanged pitch is skipped, so a purely sideways drag makes no pitch edit.
    if ((handle.role & kHandleSetsBasePitch) && data->HasBasePitch() && data->GetBasePitch() != y)
        data->SetBasePitchEx(transaction, y);
    // If a role carries both bits, the end marker wins.
    CLongChunkEnd* marker = (handle.role & kHandleMovesEnd)     ? data->GetEndMarker()
                            : (handle.role & kHandleMovesBegin) ? data->GetBeginMarker()
                                                                : nullptr;
    if (marker)
        DragMarkerAlongStrip(handle, *marker, static_cast<std::int64_t>(x) - handle.xOffset, transaction);
}

void CLongChunk::DragMarkerAlongStrip(const CChunkHandle& handle, CLongChunkEnd& marker, std::int64_t x,
                                      CEditTransaction& transaction)
{
    const IScoreDrawContext* layout = handle.GetLayout();
    CMeasure* measure = GetMeasure();
    // x comes relative to this piece's measure; the marker takes it along
    // the strip, which may carry it into a neighbouring measure.
    std::int32_t origin = 0;
    if (!layout || !measure || !layout->ToMeasureX(handle.GetStrip(), *measure, 0, origin))
        return;
    // The origin is what strip x 0 reads as in this measure, so subtracting it gives a strip x: x
    // 480 and origin -300 give 780. The 64-bit difference cannot overflow and is clamped before
    // narrowing.
    const std::int64_t stripX = x - origin;
    marker.MoveToX(*layout, static_cast<std::int32_t>(std::clamp<std::int64_t>(stripX, INT32_MIN, INT32_MAX)),
                   handle.GetStrip(), transaction);
}

} // namespace jx
