#include "Items/CHairpinChunkData.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Items/CLongChunkEnd.h"
#include "Items/IScoreDrawContext.h"
#include "Items/SpanLinePitch.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {
constexpr UINT kIdsDeleteHairpinGrowing = 44063;
constexpr UINT kIdsDeleteHairpinDiminishing = 44065;
constexpr std::int32_t kHairpinHandleKind = 2;
} // namespace

const CHairpinTypes& CHairpinTypes::Get()
{
    static const CHairpinTypes types;
    return types;
}

CHairpinChunkData::CHairpinChunkData(ScoreId id, std::int32_t subtype)
    : CRelativeDynamicChunkData(CHairpinTypes::Get(), id, subtype, kBasePitch)
{
}

CHairpinChunkData* CHairpinChunkData::Insert(CEditTransaction& transaction, CMeasure& beginMeasure,
                                             std::int32_t beginPosition, CMeasure& endMeasure,
                                             std::int32_t endPosition, std::int32_t subtype)
{
    return static_cast<CHairpinChunkData*>(CDynamicCommonChunkData::Insert(
        transaction, beginMeasure, beginPosition, endMeasure, endPosition, CHairpinTypes::Get(), subtype));
}

std::unique_ptr<CLongChunk> CHairpinChunkData::CreatePiece(ScoreId id)
{
    return std::make_unique<CHarpinChunk>(id, *this);
}

void CHairpinChunkData::CopyPropertiesFrom(CEditTransaction& transaction, CLongChunkData& source)
{
    auto* line = dynamic_cast<CRelativeDynamicChunkData*>(&source);
    if (GetBasePitch() != source.GetBasePitch())
        SetBasePitchEx(transaction, source.GetBasePitch());
    if (GetParam0() != source.GetParam0())
        SetParam0Ex(transaction, source.GetParam0());
    if (GetVoice() != source.GetVoice())
        SetVoiceEx(transaction, source.GetVoice());
    if (line && (line->GetBeginPermill() != GetBeginPermill() || line->GetEndPermill() != GetEndPermill()))
        SetPermillEx(transaction, line->GetBeginPermill(), line->GetEndPermill());
}

bool CHairpinChunkData::Remove(CEditTransaction& transaction)
{
    transaction.Begin(GetSubtype() == subtypeGrowing ? kIdsDeleteHairpinGrowing : kIdsDeleteHairpinDiminishing);
    IScorePathModel* score = GetHistoryModel(transaction);
    if (score) {
        // Undo makes the hairpin anew and then gives back these properties.
        SetVoiceEx(transaction, -1);
        if (IsHidden())
            transaction.Execute(std::make_unique<COpHideLongChunk>(*score, *this, false));
        SetPermillEx(transaction, GetBeginPermill(), GetEndPermill());
        SetBasePitchEx(transaction, GetBasePitch());
        SetParam0Ex(transaction, GetParam0());
    }
    const bool done = RemoveMarkersAndData(transaction, score);
    transaction.End();
    return done;
}

void CHairpinChunkData::WriteKindBody(CLnfWriter& writer)
{
    WritePermill(writer);
    writer.WriteU32(static_cast<std::uint32_t>(m_nHalfOpening));
}

void CHairpinChunkData::ReadKindBody(CLnfReader& reader)
{
    ReadPermill(reader);
    m_nHalfOpening = static_cast<std::int32_t>(reader.ReadU32());
}

// ---- CHarpinChunk -----------------------------------------------------------------------

CHairpinChunkData* CHarpinChunk::GetHairpin() const
{
    return static_cast<CHairpinChunkData*>(m_pSpanData);
}

int CHarpinChunk::GetToolId(CChunkBox*)
{
    return GetSubtype() == CDynamicCommonChunkData::subtypeDiminishing ? 16505 : 16504;
}

void CHarpinChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    const CHairpinChunkData* data = GetHairpin();
    const int index = data ? pool.Allocate() : -1;
    if (index < 0)
        return;
    m_nLayoutX = args.xOffset;
    const std::int32_t x = args.xOffset;
    const std::int32_t pitch = data->GetBasePitch();
    const std::int32_t half = data->GetParam0();
    pool.GetAt(index).SetGeometry(this, x + GetStartX(), SpanLinePitchOffset(pitch, half),
                                  x + GetEndX() + GetEndOffsetIfLast(args.staffSpace),
                                  SpanLinePitchOffset(pitch, -std::int64_t{half}), x + GetStartX());
    boxes.push_back(index);
}

void CHarpinChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    const CHairpinChunkData* data = GetHairpin();
    if (!data)
        return;
    if (data->IsSelected())
        flags |= 1u;
    // One straight wedge over all pieces: this piece draws its own stretch.
    const std::int32_t left = box.anchorX;
    std::int32_t right = left + GetEndX() - GetStartX();
    if (!IsLastPiece())
        right += data->GetEndOffset(context.GetStaffSpace());
    const std::int32_t half = data->GetParam0();
    context.BeginItemDraw(flags, -1);
    context.DrawHairpinWedge(left - GetLengthBefore(), left, right, left + (GetEndX() - GetStartX()) + GetLengthAfter(),
                             GetSubtype() == CDynamicCommonChunkData::subtypeGrowing,
                             SpanLinePitchOffset(data->GetBasePitch(), half),
                             SpanLinePitchOffset(data->GetBasePitch(), -std::int64_t{half}));
    context.EndItemDraw();
}

void CHarpinChunk::BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox& box)
{
    const CHairpinChunkData* data = GetHairpin();
    if (!data)
        return;
    const std::int32_t base = data->GetBasePitch();
    const std::int32_t upper = SpanLinePitchOffset(base, data->GetParam0());
    const std::int32_t lower = SpanLinePitchOffset(base, -std::int64_t{data->GetParam0()});
    const std::int32_t startX = box.anchorX;
    const std::int32_t endX = startX + GetEndX() - GetStartX();
    const auto add = [&](std::int32_t x, std::int32_t y, std::int32_t role) {
        const int index = pool.Allocate();
        if (index < 0)
            return;
        pool.GetAt(index).Set(x, y, kHairpinHandleKind, this, role);
        handles.push_back(index);
    };
    const bool growing = GetSubtype() == CDynamicCommonChunkData::subtypeGrowing;
    if (growing) {
        if (IsFirstPiece())
            add(startX, base, roleBeginMarker | roleBasePitch);
        if (IsLastPiece()) {
            add(endX, upper, roleEndMarker | roleOpening | roleUpperEdge);
            add(endX, lower, roleEndMarker | roleOpening | roleLowerEdge);
        }
    } else {
        if (IsFirstPiece()) {
            add(startX, upper, roleBeginMarker | roleOpening | roleUpperEdge);
            add(startX, lower, roleBeginMarker | roleOpening | roleLowerEdge);
        }
        if (IsLastPiece())
            add(endX, base, roleEndMarker | roleBasePitch);
    }
}

void CHarpinChunk::OnHandleMoved(CChunkHandle& handle, std::int32_t x, std::int32_t y, CEditTransaction& transaction)
{
    CHairpinChunkData* data = GetHairpin();
    if (!data)
        return;
    const std::int32_t role = handle.role;
    if (role & roleOpening) {
        const std::int64_t distance = std::llabs(static_cast<std::int64_t>(y) - data->GetBasePitch());
        const auto half = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(distance, CHairpinChunkData::kMinimumHalfOpening, INT32_MAX));
        data->SetParam0Ex(transaction, half);
    }
    if (role & roleBasePitch)
        data->SetBasePitchEx(transaction, y);
    CLongChunkEnd* marker = (role & roleEndMarker) ? data->GetEndMarker()
                            : (role & roleBeginMarker) ? data->GetBeginMarker()
                                                       : nullptr;
    if (!marker || !marker->GetMeasure())
        return;
    // Within the marker's measure; the marker's own handle crosses measures.
    const std::int32_t position =
        std::clamp<std::int32_t>(PageXToPosition(*marker->GetMeasure(), x - m_nLayoutX), 0, kMeasureRightEdge);
    if (position != marker->GetPosition())
        marker->SetPosition(&transaction, position);
    data->RebuildChunks();
}

} // namespace jx
