/*
 * Edits, stores, lays out and draws a hairpin whose one data object is shared by its pieces. The
 * data holds the base pitch, half opening and permill values; a piece adds its own stretch of x
 * and reads the rest from the data. Layout must run before handles are used, as it fixes the box
 * anchor that Draw and BuildHandles start from and the page offset that OnHandleMoved needs.
 * GetDynamicsTrim serves both layout and drawing, so box and wedge give way to dynamic marks
 * alike. A dragged handle changes the data or a marker, then the pieces are rebuilt.
 */
#include "Items/CHairpinChunkData.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Items/CDynaSymbolChunk.h"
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
    // Built at the first call and kept until the program ends, so references to it outlive the
    // hairpins made with it.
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

// Compares before setting, so a property that already matches adds nothing to the transaction. The
// permill pair is copied only from a source that is itself a relative dynamic; the other
// properties need no such source.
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
        // These calls pass the current values, so the hairpin stays as it is; what matters is what
        // they leave for undo. They must precede the removal, while the data is still in place.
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

// Must take the fields in the order WriteKindBody puts them. The half opening travels as unsigned
// 32 bits, and the casts bring a negative value back unchanged.
void CHairpinChunkData::ReadKindBody(CLnfReader& reader)
{
    ReadPermill(reader);
    m_nHalfOpening = static_cast<std::int32_t>(reader.ReadU32());
}

namespace {

// How far the hairpin's end at x must move in to clear the dynamic marks of
// the measure that stand at its height around x.
std::int32_t HairpinTrimAt(const CHairpinChunkData& data, const CMeasure& measure, std::int32_t x, bool atStart)
{
    const std::int32_t s = measure.GetParam(measureParamLineSpacing);
    const std::int32_t half = std::abs(data.GetParam0());
    const std::int32_t low = SpanLinePitchOffset(data.GetBasePitch(), -std::int64_t{half});
    const std::int32_t high = SpanLinePitchOffset(data.GetBasePitch(), half);
    std::int32_t trim = 0;
    for (std::size_t k = 0; k < measure.GetChunkCount(); ++k) {
        const auto* mark = dynamic_cast<const CDynaSymbolChunk*>(measure.GetChunk(k));
        // A mark is taken to reach 256, half a staff space, above and below its pitch; one wholly
        // outside the height of the open end is passed over.
        if (!mark || mark->IsHidden() || mark->GetPitch() + 256 < low || mark->GetPitch() - 256 > high)
            continue;
        // The mark's box as its layout makes it, with half a space to spare.
        const std::int32_t left = mark->GetPageX() - s;
        const std::int32_t right = mark->GetPageX() + s * mark->GetWidth() + s / 2;
        // With s = 100, a mark at 1000 of width 2 covers 900 to 1250: a start at 1100 moves right
        // by 150, an end there moves left by 200. The largest move among the marks wins.
        if (x >= left && x < right)
            trim = std::max(trim, atStart ? right - x : x - left);
    }
    return trim;
}

} // namespace

// Works out both trims whichever end is asked for, because the end may only use the room the start
// leaves.
std::int32_t CHairpinChunkData::GetDynamicsTrim(bool atStart) const
{
    const std::vector<CLongChunk*>& pieces = GetPieces();
    if (pieces.empty())
        return 0;
    const CLongChunk& first = *pieces.front();
    const CLongChunk& last = *pieces.back();
    const std::int32_t startTrim =
        first.GetMeasure() ? HairpinTrimAt(*this, *first.GetMeasure(), first.GetStartX(), true) : 0;
    const std::int32_t endTrim = last.GetMeasure() ? HairpinTrimAt(*this, *last.GetMeasure(), last.GetEndX(), false) : 0;
    const CMeasure* measure = first.GetMeasure();
    // Length 1000 and line spacing 100 leave room 800: trims of 600 and 400 become 600 and 200,
    // and 200 of wedge remains. A hairpin shorter than two spaces gets no trim.
    const std::int32_t room = GetTotalLength() - 2 * (measure ? measure->GetParam(measureParamLineSpacing) : 0);
    const std::int32_t start = std::clamp(startTrim, 0, std::max(0, room));
    return atStart ? start : std::clamp(endTrim, 0, std::max(0, room - start));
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
    // Kept for OnHandleMoved, which gets a page x but needs x within the measure.
    m_nLayoutX = args.xOffset;
    const std::int32_t x = args.xOffset;
    const std::int32_t pitch = data->GetBasePitch();
    const std::int32_t half = data->GetParam0();
    // The box covers the drawn wedge: clear of a dynamic mark at either end.
    const std::int32_t left = x + GetStartX() + (IsFirstPiece() ? data->GetDynamicsTrim(true) : 0);
    const std::int32_t right =
        x + GetEndX() + (IsLastPiece() ? GetEndOffsetIfLast(args.staffSpace) - data->GetDynamicsTrim(false) : 0);
    // The right edge is held at or beyond the left, so trims on a narrow piece cannot turn the box
    // inside out. The last argument, the anchor, is the untrimmed start.
    pool.GetAt(index).SetGeometry(this, left, SpanLinePitchOffset(pitch, half), std::max(left, right),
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
    // The first and fourth values are the ends of the whole wedge, the second and third this
    // piece's stretch. A piece 300 long at 1000, with 400 before and 500 after, lies in a wedge
    // from 600 to 1800 before trimming.
    context.DrawHairpinWedge(left - GetLengthBefore() + data->GetDynamicsTrim(true), left, right,
                             left + (GetEndX() - GetStartX()) + GetLengthAfter() - data->GetDynamicsTrim(false),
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
    // Widened before the minus sign, so negating the smallest 32-bit value cannot overflow.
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
    // A growing hairpin is closed at its start, a diminishing one at its end. A hairpin of one
    // piece gets three handles, a middle piece none. They stand at the untrimmed ends, because
    // dragging moves the markers and not the trimmed wedge.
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
        // Either edge sets the same half opening, since only the distance counts: 300 above or
        // below the base gives 300, while 50 gives the minimum of 128. The 64-bit difference
        // cannot overflow.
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
    // Runs after the marker has moved, so that the pieces follow the new span.
    data->RebuildChunks();
}

} // namespace jx
