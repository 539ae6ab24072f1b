/*
 * Derives a tempo from the closest preceding tempo word or metronome mark and a stored deviation
 * in per mille. Only the deviation is kept, so the resulting tempo is worked out afresh on each
 * call and follows any edit of the base. GetTempoBefore finds the base, GetQuarterTempo applies
 * the deviation, and SetQuarterTempo turns a wanted tempo back into a deviation. A separate pair
 * of static functions maps deviations to pitch words and back.
 */
#include "Items/CTempoRubatoChunk.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/CChunkBox.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CTempoSymbolChunk.h"
#include "Items/IScoreDrawContext.h"
#include "Items/MeasureItemInsert.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpDynamicsTempo.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>

namespace jx {

namespace {
// The two ends lie 0x1600 apart, which puts deviation 0 at the midpoint 0x800400.
constexpr std::int32_t kRubatoPitchLow = 0x7ff900;
constexpr std::int32_t kRubatoPitchHigh = 0x800f00;

// A tempo item a rubato can deviate from.
const ITempoChange* RubatoBaseOf(CMeasureChunk& chunk)
{
    // The tag test is needed because rubato marks implement ITempoChange as well; the cast alone
    // would let one rubato build on another.
    if (chunk.GetTag() != CTempoMarkChunk::kTag && chunk.GetTag() != CTempoSymbolChunk::kTag)
        return nullptr;
    return dynamic_cast<const ITempoChange*>(&chunk);
}
} // namespace

CTempoRubatoChunk::CTempoRubatoChunk(ScoreId id)
    : CMeasureSimplePosChunk(id, kTag, 0x08800C00)
{
}

void CTempoRubatoChunk::Read(CLnfReader& reader)
{
    CMeasureSimplePosChunk::Read(reader);
    // Taken as stored: kRubatoLimit is not applied on reading.
    m_nRubato = reader.ReadI32();
}

void CTempoRubatoChunk::WriteBody(CLnfWriter& writer, bool selectedOnly)
{
    CMeasureSimplePosChunk::WriteBody(writer, selectedOnly);
    writer.WriteI32(m_nRubato);
}

CTempoRubatoChunk* CTempoRubatoChunk::Insert(CEditTransaction& transaction, CMeasure& measure,
                                             std::int32_t position, ScoreId id, int perMille)
{
    auto* mark = dynamic_cast<CTempoRubatoChunk*>(InsertMeasureItem(transaction, measure, kTag, position, id, 0));
    if (!mark)
        return nullptr;
    IScorePathModel* score = mark->GetPathModel(transaction);
    // Recorded as an operation only when the transaction keeps history and a score is found;
    // otherwise the value is stored directly. The deviation is passed on unlimited either way.
    if (RecordsHistory(&transaction) && score)
        transaction.Execute(std::make_unique<COpTempoRubatoData>(*score, *mark, perMille));
    else
        mark->SetRubato(perMille);
    return mark;
}

int CTempoRubatoChunk::GetTempoBefore() const
{
    const CMeasure* measure = GetMeasure();
    const CSystem* system = measure ? measure->GetSystem() : nullptr;
    const CSystemManager* manager = system ? system->GetSystemManager() : nullptr;
    const CScore* score = measure ? measure->GetScore() : nullptr;
    // Without a score or system there is nothing to search, so the fixed fallback is returned.
    if (!manager || !score)
        return kFallbackQuarterTempo;
    const int systemIndex = system->GetIndex();
    const std::size_t staves = manager->GetStaffCount();
    // The latest tempo item before the rubato on any staff: in this system
    // before its position, else in the nearest earlier system that has one.
    // Of items at one place the upper staff's wins.
    for (int s = std::min<int>(systemIndex, static_cast<int>(manager->GetSystemCount()) - 1); s >= 0; --s) {
        const CSystem* column = manager->GetSystem(static_cast<std::size_t>(s));
        const ITempoChange* best = nullptr;
        std::int32_t bestPosition = 0;
        for (std::size_t t = 0; column && t < staves; ++t) {
            const CMeasure* cell = column->GetMeasure(t);
            for (std::size_t i = 0; cell && i < cell->GetChunkCount(); ++i) {
                CMeasureChunk& chunk = *cell->GetChunk(i);
                // Applies to the rubato's own system only; earlier systems are searched to their
                // end. Stopping at the first such chunk relies on chunks being in position order.
                // An item at exactly the rubato's position doesn't count as before it.
                if (s == systemIndex && chunk.GetPosition() >= GetPosition())
                    break;
                const ITempoChange* base = RubatoBaseOf(chunk);
                // The strict comparison makes the upper staff win ties: with items at 480 on
                // staves 0 and 1, staff 0's stays, while one at 720 on staff 1 would replace it.
                if (base && (!best || chunk.GetPosition() > bestPosition)) {
                    best = base;
                    bestPosition = chunk.GetPosition();
                }
            }
        }
        if (best) {
            // A base without a usable tempo plays the default, as none would.
            const int tempo = best->GetQuarterTempo();
            if (tempo > 0)
                return tempo;
            // The search ends at the nearest base even if its tempo is unusable; older systems
            // aren't tried, and the score's default follows.
            break;
        }
    }
    const int fallback = score->GetDefaultQuarterTempo();
    return fallback > 0 ? fallback : kFallbackQuarterTempo;
}

int CTempoRubatoChunk::GetQuarterTempo() const
{
    const std::int64_t tempo = GetTempoBefore();
    // Adding 500 before the division rounds a positive change to the nearest whole: 120 with +33
    // per mille gives 4460 / 1000 = 4, so 124.
    return static_cast<int>(tempo + (tempo * m_nRubato + 500) / 1000);
}

void CTempoRubatoChunk::SetQuarterTempo(CEditTransaction& transaction, int quarterTempo)
{
    // Avoids an empty undo step, and keeps the stored deviation from being replaced by one
    // recomputed from the rounded tempo.
    if (quarterTempo == GetQuarterTempo())
        return;
    const std::int64_t before = GetTempoBefore();
    // GetTempoBefore returns only positive values, so the division can't be by zero. Asking for
    // 160 over a base of 120 gives 329, which is limited to 150; the mark then plays 138.
    const int deviation =
        static_cast<int>(std::clamp<std::int64_t>(((quarterTempo - before) * 1000 - 500) / before, -kRubatoLimit,
                                                  kRubatoLimit));
    IScorePathModel* score = GetPathModel(transaction);
    if (!score) {
        SetRubato(deviation);
        return;
    }
    transaction.Begin(kIdsTempoRubatoProperties);
    transaction.Execute(std::make_unique<COpTempoRubatoData>(*score, *this, deviation));
    transaction.End();
}

void CTempoRubatoChunk::SetTempoTime(CEditTransaction& transaction, CSystem* scoreSystem, int time)
{
    MoveTempoItemToTime(*this, transaction, scoreSystem, time);
}

int CTempoRubatoChunk::RubatoFromPitch(std::int32_t pitch)
{
    const std::int32_t word = std::clamp(pitch, kRubatoPitchLow, kRubatoPitchHigh);
    // Multiplied before dividing to keep precision; the clamp above bounds the product at 0x1600 *
    // 300, well within 32 bits. The low end gives -150, the high end 150.
    return (word - kRubatoPitchLow) * 2 * kRubatoLimit / (kRubatoPitchHigh - kRubatoPitchLow) - kRubatoLimit;
}

std::int32_t CTempoRubatoChunk::PitchFromRubato(int perMille)
{
    const int deviation = std::clamp(perMille, -kRubatoLimit, kRubatoLimit);
    // Shifts the deviation to 0..300 first, so the scaling works on non-negative numbers: 0
    // becomes 150 * 0x1600 / 300 = 0xB00 above the low end.
    return kRubatoPitchLow + (deviation + kRubatoLimit) * (kRubatoPitchHigh - kRubatoPitchLow) / (2 * kRubatoLimit);
}

void CTempoRubatoChunk::Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes)
{
    // There is no shown flag to test here, unlike the metronome mark: a box is always requested.
    LayoutTempoItem(*this, m_nPitch, pool, args, boxes);
}

void CTempoRubatoChunk::Draw(IScoreDrawContext& context, CChunkBox& box, unsigned flags, int)
{
    context.BeginItemDraw(flags, -1);
    context.DrawRubatoMark(box.anchorX, m_nPitch, m_nRubato);
    context.EndItemDraw();
}

} // namespace jx
