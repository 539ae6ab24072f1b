/*
 * Turns a begin and an end marker on a staff into a run of pieces, and gives each piece its
 * horizontal extent and the range's length before and after it. CreateOssia makes the data object
 * first and then its two markers, through operations of one transaction. NormalizeEnds snaps and
 * orders the markers, then RebuildChunks renews the pieces and has UpdateGeometry measure them.
 * The geometry relies on the pieces standing in order from begin to end, because it trims only the
 * front and the back one.
 */
#include "Items/COssiaChunk.h"

#include "Core/CChunkTagTable.h"
#include "Items/CChunkBox.h"
#include "Items/CLongChunkEnd.h"
#include "Items/MarkedLineRemoval.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpLongChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"

#include <vector>

namespace jx {

namespace {

// Page units from the left edge of the marker's measure.
std::int32_t OssiaMarkerX(const CLongChunkEnd& marker)
{
    // The marker must belong to a measure here, as the pointer is dereferenced untested.
    const CMeasure& measure = *marker.GetMeasure();
    const double inner = CMeasureChunk::GetMeasureInnerWidth(measure);
    // The position scales only the inner width; the indent is added unscaled. The cast drops the
    // fraction.
    return CMeasureChunk::GetMeasureIndent(measure) +
           static_cast<std::int32_t>(inner * marker.GetPosition() / kMeasureRightEdge);
}

// Both limits are exclusive: 1637 becomes 0 while 1638 stays, and 31131 becomes 0x7fff while 31130
// stays.
std::int32_t OssiaSnappedPosition(std::int32_t position)
{
    if (position < COssiaChunkData::kSnapToStart)
        return 0;
    if (position > COssiaChunkData::kSnapToEnd)
        return COssiaChunkData::kMeasureEnd;
    return position;
}

std::unique_ptr<CScoreObject> CreateOssiaData(std::uint32_t, ScoreId id)
{
    return std::make_unique<COssiaChunkData>(id);
}

} // namespace

void COssiaChunkData::RebuildChunks()
{
    // The markers come first, since the geometry is computed from the pieces this leaves.
    RebuildFromMarkers();
    UpdateGeometry();
}

void COssiaChunkData::UpdateGeometry()
{
    const std::vector<CLongChunk*>& pieces = GetPieces();
    if (pieces.empty())
        return;
    // Every piece first spans its whole measure from 0, indent included, so that an earlier trim
    // does not survive; a piece without a measure gets zero width.
    for (CLongChunk* piece : pieces) {
        const CMeasure* measure = piece->GetMeasure();
        piece->SetExtent(0, measure ? CMeasureChunk::GetMeasureIndent(*measure) +
                                          CMeasureChunk::GetMeasureInnerWidth(*measure)
                                    : 0);
    }
    // A range from position 0 starts at the system's left edge, one to
    // 0x7fff ends at its right edge.
    CLongChunk& first = *pieces.front();
    CLongChunk& last = *pieces.back();
    const CLongChunkEnd* begin = GetBeginMarker();
    const CLongChunkEnd* end = GetEndMarker();
    // Each trim passes the other edge through unchanged. In a range of one piece, first and last
    // are the same object, and both trims must hold.
    if (begin && begin->GetMeasure() == first.GetMeasure() && begin->GetPosition() != 0)
        first.SetExtent(OssiaMarkerX(*begin), first.GetEndX());
    if (end && end->GetMeasure() == last.GetMeasure() && end->GetPosition() != kMeasureEnd)
        last.SetExtent(last.GetStartX(), OssiaMarkerX(*end));
    // Running sums of the trimmed widths, so this must follow the trims. Pieces 100, 200 and 300
    // wide get 0, 100 and 300 before them, and 500, 300 and 0 after them.
    std::vector<std::int32_t> before(pieces.size(), 0);
    for (std::size_t i = 1; i < pieces.size(); ++i)
        before[i] = before[i - 1] + pieces[i - 1]->GetEndX() - pieces[i - 1]->GetStartX();
    std::int32_t after = 0;
    for (std::size_t i = pieces.size(); i-- > 0;) {
        pieces[i]->SetLengths(before[i], after);
        after += pieces[i]->GetEndX() - pieces[i]->GetStartX();
    }
}

bool COssiaChunkData::Remove(CEditTransaction& transaction)
{
    return RemoveMarkedLine(*this, transaction, kIdsDeleteOssia, [](CEditTransaction&, IScorePathModel&) {});
}

void COssiaChunkData::CollectMembers(std::vector<CScoreObject*>& members)
{
    // Appends to what the caller has gathered already; the markers are not added.
    members.insert(members.end(), GetPieces().begin(), GetPieces().end());
}

CChunk* COssiaChunkData::GetFirstMember() const
{
    return GetPieces().empty() ? nullptr : GetPieces().front();
}

CChunk* COssiaChunkData::GetLastMember() const
{
    return GetPieces().empty() ? nullptr : GetPieces().back();
}

void COssiaChunkData::NormalizeEnds(CEditTransaction& transaction)
{
    CLongChunkEnd* begin = GetBeginMarker();
    CLongChunkEnd* end = GetEndMarker();
    for (CLongChunkEnd* marker : {begin, end})
        if (marker && marker->GetMeasure()) {
            // Snapping precedes the order test below, which must compare the final positions. A
            // marker already in place is not set again.
            const std::int32_t snapped = OssiaSnappedPosition(marker->GetPosition());
            if (snapped != marker->GetPosition())
                marker->SetPosition(&transaction, snapped);
        }
    // Markers in the wrong order in one measure change places, one unit
    // inside each other's former position.
    if (begin && end && begin->GetMeasure() && begin->GetMeasure() == end->GetMeasure() &&
        begin->GetPosition() >= end->GetPosition()) {
        // Both positions are read before either is set. Begin at 20000 and end at 10000 become
        // 9999 and 20001; equal markers at 5000 become 4999 and 5001, so the range is not left
        // empty.
        const std::int32_t b = begin->GetPosition();
        const std::int32_t e = end->GetPosition();
        begin->SetPosition(&transaction, e - 1);
        end->SetPosition(&transaction, b + 1);
    }
    RebuildChunks();
}

void COssiaChunkData::Paste(CStaff& target, CEditTransaction& transaction, CPasteAssociationsMap& associations,
                            const PasteOptions*, std::int32_t offset)
{
    PasteByMarkers(target, transaction, associations, offset);
}

std::unique_ptr<CLongChunk> COssiaChunkData::CreatePiece(ScoreId id)
{
    return std::make_unique<COssiaChunk>(id);
}

// ---- Piece ------------------------------------------------------------------------------------

void COssiaChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    const int index = pool.Allocate();
    // Without a free box the piece is left out and the list stays as it was.
    if (index < 0)
        return;
    const std::int32_t left = args.xOffset + GetStartX();
    // The box reaches 256 pitch units, one staff step, to either side of the middle line.
    pool.GetAt(index).SetGeometry(this, left, COssiaChunkData::kBasePitch - 256, args.xOffset + GetEndX(),
                                  COssiaChunkData::kBasePitch + 256, left);
    boxes.push_back(index);
}

bool COssiaChunk::AcceptsTool(CChunkBox*, unsigned mode, int, unsigned extra)
{
    // Box and tool number play no part: mode 0x100 with extra 2 is accepted, with extra 3 refused
    // because bit 0 is set.
    return !(extra & 1u) && (mode & 0x100u);
}

COssiaChunkData* CreateOssia(CEditTransaction& transaction, CMeasure& first, std::int32_t firstPosition, CMeasure& last,
                             std::int32_t lastPosition)
{
    CStaff* staff = first.GetStaff();
    IScorePathModel* score = MarkedLinePathModel(transaction, staff);
    // Tested before an id is taken or an operation run.
    if (!staff || !score)
        return nullptr;
    const ScoreId id = transaction.NextId();
    const ScoreId beginId = transaction.NextId();
    const ScoreId endId = transaction.NextId();
    transaction.ExecuteOrApply(std::make_unique<COpLongChunkCreate>(*score, *staff, COssiaChunkData::kTag, id, 0));
    // The marker operations need the data object itself, so it is looked up by its id once the
    // create operation has put it on the staff.
    auto* data = dynamic_cast<COssiaChunkData*>(staff->FindLongChunkData(id));
    if (!data)
        return nullptr;
    // The positions go in as given; snapping and ordering are left to NormalizeEnds.
    transaction.ExecuteOrApply(std::make_unique<COpLongChunkEndCreate>(*score, *data, first, COssiaChunkData::kBeginTag,
                                                                        beginId, firstPosition));
    transaction.ExecuteOrApply(
        std::make_unique<COpLongChunkEndCreate>(*score, *data, last, COssiaChunkData::kEndTag, endId, lastPosition));
    return data;
}

void RegisterOssiaKind(CChunkTagTable& table)
{
    RegisterLongChunkKind(table, COssiaChunkData::kTag, &CreateOssiaData, true);
}

} // namespace jx
