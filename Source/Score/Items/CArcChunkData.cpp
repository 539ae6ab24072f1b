/*
 * Stores the four control points of a slur or tie curve and edits them. The edits all pass through
 * ChangePoint, which records an operation when a step is open with history and otherwise writes
 * the point at once. Reading and writing keep the points in index order, x before y, after the
 * base data.
 */
#include "Items/CArcChunkData.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpArc.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"

#include <cstdlib>

namespace jx {

namespace {

// Null without an open step or a history; ChangePoint then writes directly and RecordPoints does
// nothing.
IScorePathModel* ArcRecordingScore(const CEditTransaction& transaction, const CStaff* staff)
{
    if (!transaction.IsStepOpen() || !transaction.GetHistory())
        return nullptr;
    const CPart* part = staff ? staff->GetPart() : nullptr;
    return transaction.PathScore(part ? part->GetScore() : nullptr);
}

} // namespace

CArcChunkData::CArcChunkData(std::uint32_t tag, ScoreId id) : CLongChunkData(tag, id)
{
    // A new curve bows below: both inner points lie 1200 in from their end and 256 under it.
    m_points[1] = {1200, -256};
    m_points[2] = {1200, -256};
}

void CArcChunkData::ChangePoint(CEditTransaction& transaction, int index, const ArcPoint& point)
{
    if (IScorePathModel* score = ArcRecordingScore(transaction, GetOwner()))
        transaction.Execute(std::make_unique<COpArcChangePoint>(*score, *this, index, point));
    else
        SetPoint(index, point);
}

void CArcChunkData::SetEndPitchEx(CEditTransaction& transaction, bool start, std::int32_t pitch)
{
    const int index = start ? 0 : 3;
    // x is carried over because point 3's x holds the total length.
    ChangePoint(transaction, index, {GetPoint(index).x, pitch});
}

void CArcChunkData::SetCurveSide(CEditTransaction& transaction, bool above)
{
    for (int index : {1, 2}) {
        const std::int32_t height = std::abs(GetPoint(index).y);
        // Only the sign changes, so the depth is kept: -300 becomes 300 for above.
        ChangePoint(transaction, index, {GetPoint(index).x, above ? height : -height});
    }
}

void CArcChunkData::NormalizeCurve(CEditTransaction& transaction)
{
    const std::int32_t a = GetPoint(0).y;
    const std::int32_t b = GetPoint(3).y;
    const auto setHeight = [&](int index, std::int32_t y) { ChangePoint(transaction, index, {GetPoint(index).x, y}); };
    // Ends less than 512 apart count as level, and each inner point keeps its own side; on a slope
    // point 1's side decides for both.
    if (std::abs(a - b) < 512) {
        setHeight(1, GetPoint(1).y < 0 ? -512 : 512);
        setHeight(2, GetPoint(2).y < 0 ? -512 : 512);
    } else if (b < a) {
        // The end is lower: the higher inner point follows the slope.
        if (GetPoint(1).y < 0) {
            // Falling from 2048 to 1024 with the curve below, point 1 gets (1024 - 2048) * 3 / 4 =
            // -768 and point 2 the flat -375; with the curve above, point 2 gets 768 and point 1
            // gets 375.
            setHeight(1, (b - a) * 3 / 4);
            setHeight(2, -375);
        } else {
            setHeight(2, (a - b) * 3 / 4);
            setHeight(1, 375);
        }
    } else {
        if (GetPoint(1).y >= 0) {
            setHeight(1, (b - a) * 3 / 4);
            setHeight(2, 375);
        } else {
            setHeight(2, (a - b) * 3 / 4);
            setHeight(1, -375);
        }
    }
}

void CArcChunkData::RecordPoints(CEditTransaction& transaction)
{
    if (IScorePathModel* score = ArcRecordingScore(transaction, GetOwner()))
        for (int index = 0; index < 4; ++index)
            transaction.Execute(std::make_unique<COpArcChangePoint>(*score, *this, index, GetPoint(index)));
}

void CArcChunkData::Read(CLnfReader& reader)
{
    CLongChunkData::Read(reader);
    for (ArcPoint& point : m_points) {
        point.x = reader.ReadI32();
        point.y = reader.ReadI32();
        // x in page units, y a pitch word (anchor and step above a fraction).
        reader.CheckValue(point.x, -kLnfMaxLength, kLnfMaxLength, "arc point x");
        reader.CheckValue(point.y, -(1 << 30), 1 << 30, "arc point y");
    }
}

void CArcChunkData::WriteBody(CLnfWriter& writer)
{
    CLongChunkData::WriteBody(writer);
    for (const ArcPoint& point : m_points) {
        writer.WriteI32(point.x);
        writer.WriteI32(point.y);
    }
}

} // namespace jx
