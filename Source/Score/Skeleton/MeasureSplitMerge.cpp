// A measure as a piece of the part's structure: cut in two when its column
// is split, joined with a neighbour when a barline goes, and deleted so that
// undo brings it back whole with the key and clef it handed on.
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpMeasureSystemValue.h"
#include "Operations/COpScoreStructure.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"

#include <algorithm>
#include <cstdint>

namespace jx {

namespace {

constexpr std::uint32_t kPedalStepTag = MakeScoreTag("ped^");

// The begin and end markers of spanning items: their positions follow the
// events they belong to, so rescaling passes them over. Pedal steps are
// placed like ordinary items.
bool SplitMergeIsSpanMarker(const CMeasureChunk& chunk)
{
    return chunk.IsSpanEnd() && chunk.GetTag() != kPedalStepTag;
}

std::vector<CMeasureChunk*> SplitMergeListCopy(const CMeasure& measure)
{
    std::vector<CMeasureChunk*> copy;
    copy.reserve(measure.GetChunkCount());
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        copy.push_back(measure.GetChunk(i));
    return copy;
}

} // namespace

void CMeasure::SplitAt(std::int32_t x, CMeasure& target, CEditTransaction& transaction)
{
    CSystem* system = m_pSystem;
    if (!system)
        return;
    const double inner = CMeasureChunk::GetMeasureInnerWidth(*this);
    const auto split = static_cast<std::int64_t>((x - CMeasureChunk::GetMeasureIndent(*this)) / inner *
                                                 kMeasureRightEdge);
    // A split at or past the end moves nothing (the second part would have
    // no width); positions may lie outside 0..32768, so the rescaling is
    // done in 64 bits.
    const bool anyMoves = split < kMeasureRightEdge;
    struct Placed {
        CMeasureChunk* chunk;
        std::int64_t position;
        bool moves;
    };
    std::vector<Placed> placed;
    for (CMeasureChunk* chunk : SplitMergeListCopy(*this))
        placed.push_back({chunk, chunk->GetPosition(), anyMoves && chunk->GetPosition() >= split});
    for (const Placed& item : placed)
        if (item.moves)
            item.chunk->SetMeasure(&transaction, target);
    for (const Placed& item : placed) {
        if (SplitMergeIsSpanMarker(*item.chunk))
            continue;
        std::int64_t position = item.position;
        if (item.moves)
            position = (item.position - split) * kMeasureRightEdge / (kMeasureRightEdge - split);
        else if (split > 0)
            position = item.position * kMeasureRightEdge / split;
        item.chunk->SetPosition(&transaction, static_cast<std::int32_t>(position));
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(item.chunk))
            event->PlaceSpanMarkers(transaction);
    }
    if (!m_imageArea.HasArea())
        return;
    const CRect rect = m_imageArea.GetRect();
    const auto column = static_cast<std::int32_t>(
        rect.left + static_cast<std::int64_t>(x) * (rect.right - rect.left) / std::max<std::int32_t>(1, system->GetWidth()));
    const int page = m_imageArea.GetPage();
    SetImageRegion(transaction, CImageArea(CRect(rect.left, rect.top, column, rect.bottom), page));
    target.SetImageRegion(transaction, CImageArea(CRect(column, rect.top, rect.right, rect.bottom), page));
}

void CMeasure::RescalePositions(std::int32_t from, std::int32_t to, CEditTransaction& transaction)
{
    const double scale = (to - from) / static_cast<double>(kMeasureRightEdge);
    const std::vector<CMeasureChunk*> copy = SplitMergeListCopy(*this);
    for (CMeasureChunk* chunk : copy)
        if (!chunk->IsSpanEnd())
            chunk->SetPosition(&transaction, from + static_cast<std::int32_t>(chunk->GetPosition() * scale));
    // The markers follow their events once all have moved.
    for (CMeasureChunk* chunk : copy)
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(chunk))
            event->PlaceSpanMarkers(transaction);
}

void CMeasure::MergeContentFrom(CMeasure& other, CEditTransaction& transaction, bool keepPositions)
{
    CScore* score = GetScore();
    if (!score || &other == this)
        return;
    if (!keepPositions && m_pSystem && other.m_pSystem) {
        const double width = std::max<std::int32_t>(1, m_pSystem->GetWidth());
        const double otherWidth = std::max<std::int32_t>(1, other.m_pSystem->GetWidth());
        const auto seam = static_cast<std::int32_t>(width / (width + otherWidth) * kMeasureRightEdge);
        RescalePositions(0, seam, transaction);
        other.RescalePositions(seam, kMeasureRightEdge, transaction);
    }
    transaction.ExecuteOrApply(
        std::make_unique<COpMeasureMakeRepeatLast>(*score, *this, m_bRepeatLast && other.m_bRepeatLast));
    // In the other's order: the stable sort keeps this measure's items ahead
    // of the other's at equal positions.
    for (CMeasureChunk* chunk : SplitMergeListCopy(other))
        chunk->SetMeasure(&transaction, *this);
    CImageArea merged;
    if (m_imageArea.HasArea() && other.m_imageArea.HasArea() && m_imageArea.GetPage() == other.m_imageArea.GetPage()) {
        merged = m_imageArea;
        merged.Union(other.m_imageArea);
    }
    SetImageRegion(transaction, merged);
}

bool CMeasure::SetImageRegion(CEditTransaction& transaction, const CImageArea& area)
{
    CScore* score = GetScore();
    if (!score) {
        m_imageArea = area;
        return true;
    }
    return transaction.ExecuteOrApply(std::make_unique<COpMeasureRecogRect>(*score, *this, area));
}

void CMeasure::MoveTempoAndTextTo(CEditTransaction& transaction, CMeasure& target)
{
    static constexpr std::uint32_t movedTags[] = {MakeScoreTag("temk"), MakeScoreTag("temp"), MakeScoreTag("text")};
    for (CMeasureChunk* chunk : SplitMergeListCopy(*this))
        for (std::uint32_t tag : movedTags)
            if (chunk->GetTag() == tag)
                chunk->SetMeasure(&transaction, target);
}

void CMeasure::HandOnClefChange(CEditTransaction& transaction)
{
    CMeasure* next = GetNextSystemMeasure();
    if (!next || !m_pEndClef || m_pEndClef == m_pStartClef || next->GetStartClef() != m_pEndClef)
        return;
    const int kind = m_pEndClef->GetKind();
    if (CClefChunk* clef = CClefChunk::Insert(transaction, *next, 0, transaction.NextId()))
        clef->SetKind(transaction, kind);
}

bool CMeasure::DeleteWithContents(CEditTransaction& transaction)
{
    CScore* score = GetScore();
    if (!score)
        return false;
    CMeasure* next = GetNextSystemMeasure();
    // The key signature this measure starts runs on in the next measure,
    // which now needs one of its own (a key of its own it keeps). Handed on
    // with and without history alike: otherwise the key is lost.
    if (OwnsKeySignature()) {
        const int count = m_pKeySignature->GetCount();
        const int kind = m_pKeySignature->GetAccidentalKind();
        const bool courtesy = m_pKeySignature->GetShowCourtesy();
        m_pKeySignature->Delete(transaction, nullptr);
        if (next && !next->OwnsKeySignature())
            if (CKeySignatureChunk* key = CKeySignatureChunk::Insert(transaction, transaction.NextId(), *next))
                key->ChangeKey(transaction, count, kind, courtesy);
    }
    HandOnClefChange(transaction);
    SetImageRegion(transaction, m_imageArea);
    DeleteContents(transaction, true);
    // These change nothing now; undo of the deletion re-creates the measure
    // with its defaults, and their inverses then give its values back.
    for (int index : {measureParamSpaceAbove, measureParamSpaceBelow, measureParamLineSpacing,
                      measureParamLyricsPosition, measureParamFirstLineStep, measureParamLineCount,
                      measureParamHiddenLines})
        SetParam(&transaction, index, GetParam(index));
    return transaction.ExecuteOrApply(std::make_unique<COpMeasureDel>(*score, *this));
}

} // namespace jx
