// The adders of spanning items: a data object owned by the staff of its
// first measure, with a begin and an end marker placed in the measures at
// the rectangle's left and right. The measures are found before anything
// is made, so a span is never left half made.
#include "PageResult/PageResult.h"

#include "Items/CAccelerandoChunkData.h"
#include "Items/CAll8Chunk.h"
#include "Items/CCrescendoChunkData.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CLongPedalChunk.h"
#include "Items/CMeasureChunk.h"
#include "Items/CTrillChunk.h"
#include "Items/CTupletChunkData.h"
#include "Job/RecogOptions.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>

namespace jx {

namespace {

constexpr std::int32_t kSpansOwnStaff = 0x08000000;
constexpr std::int32_t kSpansBracketBelow = 0x08800000;
constexpr std::int32_t kSpansMeasureEnd = 0x7FFF;

} // namespace

CMeasure* CPageResult::MeasureAt(int n, std::int32_t x, std::int32_t& position) const
{
    std::int32_t offset = 0;
    CMeasure* measure = PlaceAt(n, x - SystemLeft(n), offset);
    // A point over the line's clef and key, left of where the measure's
    // music starts, stands at the first position; one beyond the last
    // barline at the last.
    position = measure != nullptr ? std::clamp(PositionIn(*measure, offset), 0, kSpansMeasureEnd) : 0;
    return measure;
}

void CPageResult::AttachSpan(CLongChunkData& data, CMeasure& first, std::int32_t p1, CMeasure& last, std::int32_t p2)
{
    auto begin = std::make_unique<CLongChunkEnd>(NextId(), data.GetBeginTag());
    auto end = std::make_unique<CLongChunkEnd>(NextId(), data.GetEndTag());
    begin->SetPositionRaw(p1);
    end->SetPositionRaw(p2);
    data.AttachEnd(static_cast<CLongChunkEnd&>(first.InsertChunk(std::move(begin))));
    data.AttachEnd(static_cast<CLongChunkEnd&>(last.InsertChunk(std::move(end))));
    data.RebuildChunks();
}

template <class Data, class Make>
Data* CPageResult::AddSpan(int n, const CRect& rect, bool pitch, Make make)
{
    const CRect R = ToScore(rect);
    std::int32_t p1 = 0, p2 = 0;
    CMeasure* first = MeasureAt(n, R.left, p1);
    CMeasure* last = MeasureAt(n, R.right, p2);
    const TRecogStave* stave = GetRecogStave(n);
    if (first == nullptr || last == nullptr || first->GetStaff() == nullptr || stave == nullptr)
        return nullptr;
    Data* data = make(NextId(), *stave, *first, p1, *last, p2);
    // The staff owns the data from here on.
    data->SetOwner(first->GetStaff());
    if (pitch)
        data->SetBasePitch(stave->YToPitch((rect.top + rect.bottom) / 2) | kSpansOwnStaff);
    AttachSpan(*data, *first, p1, *last, p2);
    return data;
}

CAccelerandoChunkData* CPageResult::AddAccelerando(int n, const CRect& rect, int kind)
{
    return AddSpan<CAccelerandoChunkData>(
        n, rect, true, [kind](ScoreId id, const TRecogStave&, CMeasure& first, std::int32_t&, CMeasure& last,
                              std::int32_t& p2) {
            // Within one measure the word's line runs to the measure's end.
            if (&first == &last && p2 < kSpansMeasureEnd)
                p2 = kSpansMeasureEnd;
            return new CAccelerandoChunkData(id, kind);
        });
}

CAll8ChunkData* CPageResult::AddOttava(int n, const CRect& rect)
{
    CAll8ChunkData* data = AddSpan<CAll8ChunkData>(
        n, rect, false, [&rect](ScoreId id, const TRecogStave& stave, CMeasure&, std::int32_t&, CMeasure&,
                                std::int32_t&) {
            const std::int32_t P = stave.YToPitch((rect.top + rect.bottom) / 2);
            auto* made = new CAll8ChunkData(id, P <= 0x800400 ? 6 : 5);
            made->SetBasePitch(P | kSpansOwnStaff);
            return made;
        });
    return data;
}

CCrescendoChunkData* CPageResult::AddCrescendo(int n, const CRect& rect, int kind)
{
    return AddSpan<CCrescendoChunkData>(
        n, rect, true, [kind](ScoreId id, const TRecogStave&, CMeasure&, std::int32_t&, CMeasure&, std::int32_t&) {
            return new CCrescendoChunkData(id, kind);
        });
}

CHairpinChunkData* CPageResult::AddHairpin(int n, CRect& rect, int crescendo)
{
    const TRecogStave* stave = GetRecogStave(n);
    if (stave == nullptr)
        return nullptr;
    rect.left -= (stave->bottom - stave->top) / 16;
    return AddSpan<CHairpinChunkData>(
        n, rect, true, [crescendo](ScoreId id, const TRecogStave&, CMeasure& first, std::int32_t& p1, CMeasure&,
                                   std::int32_t&) {
            // A hairpin starts at the note or rest it stands under, not at
            // a time between two of them.
            if (const CMeasureChunk* event = first.FindVerticalEventNear(p1, 0))
                p1 = event->GetPosition();
            return new CHairpinChunkData(id, crescendo ? 1 : 2);
        });
}

CTrillChunkData* CPageResult::AddTrill(int n, const CRect& rect)
{
    return AddSpan<CTrillChunkData>(
        n, rect, true, [](ScoreId id, const TRecogStave&, CMeasure&, std::int32_t&, CMeasure&, std::int32_t&) {
            return new CTrillChunkData(id);
        });
}

CTupletChunkData* CPageResult::AddTuplet(int n, const CRect& rect, int number)
{
    if (number != 3 && RecogOptionBool(kOptionLimitToTriplets, false))
        return nullptr;
    const CRect R = ToScore(rect);
    std::int32_t o = 0, t = 0;
    CMeasure* first = MeasureAt(n, R.left, o);
    CMeasure* last = MeasureAt(n, R.right, t);
    if (first == nullptr || last == nullptr || first->GetStaff() == nullptr)
        return nullptr;
    // A tuplet across a barline goes wholly into the measure that holds
    // most of it.
    std::int32_t start = o, end = t;
    if (first != last) {
        if (t < 0x8000 - o) {
            last = first;
            end = kSpansMeasureEnd;
        } else {
            first = last;
            start = 1;
        }
    }
    // The ends snap to the events they bracket.
    if (const CMeasureChunk* event = first->FindVerticalEventNear(start, 0))
        start = event->GetPosition() - 1;
    if (const CMeasureChunk* event = last->FindVerticalEventNear(end, -1))
        end = event->GetPosition() + 1;
    auto* data = new CTupletChunkData(NextId());
    data->SetOwner(first->GetStaff());
    data->SetRecognizedNumber(number);
    if (rect.bottom < rect.top) {
        data->SetBracketPitch(0, kSpansBracketBelow);
        data->SetBracketPitch(1, kSpansBracketBelow);
    }
    AttachSpan(*data, *first, start, *last, end);
    return data;
}

CLongPedalChunkData* CPageResult::AddLongPedal(int n, const CRect& rect, const std::vector<int>& changes)
{
    const CRect R = ToScore(rect);
    std::int32_t p1 = 0, p2 = 0;
    CMeasure* first = MeasureAt(n, R.left, p1);
    CMeasure* last = MeasureAt(n, R.right, p2);
    const TRecogStave* stave = GetRecogStave(n);
    if (first == nullptr || last == nullptr || first->GetStaff() == nullptr || stave == nullptr)
        return nullptr;
    const std::int32_t top = stave->YToPitch(rect.top);
    const std::int32_t bottom = stave->YToPitch(rect.bottom);
    auto* data = new CLongPedalChunkData(NextId(), CLongPedalChunkData::kKindWithChanges);
    data->SetOwner(first->GetStaff());
    const auto addStep = [&](CMeasure& measure, std::int32_t position) {
        auto step = std::make_unique<CLongPedalStepChunk>(NextId());
        step->SetPositionRaw(position);
        data->AttachEnd(static_cast<CLongChunkEnd&>(measure.InsertChunk(std::move(step))));
    };
    addStep(*first, p1);
    addStep(*last, p2);
    data->SetBasePitch(bottom | kSpansOwnStaff);
    data->SetParam0(top - bottom);
    for (const int x : changes) {
        std::int32_t p = 0;
        CMeasure* measure = MeasureAt(n, ToScore(x), p);
        if (measure == nullptr)
            break;
        addStep(*measure, p);
    }
    data->RebuildChunks();
    return data;
}

} // namespace jx
