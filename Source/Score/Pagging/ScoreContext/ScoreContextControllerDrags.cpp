// The graphical controllers edited with the pointer: a drag draws the
// velocity line over the events, or the tempo deviations as hidden rubato
// marks under the line's first strip.
#include "CScoreContext.h"

#include "CMeasureStrip.h"
#include "CPageLine.h"
#include "Items/CTempoRubatoChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpMeasureChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>
#include <vector>

namespace jx {

namespace {

// Pointer drags on the velocity line and on the tempo under a line's first strip. Each Begin
// method stores the press in m_ptLast, sets the drag mode and opens a transaction step that it
// leaves open, so the moves record inside it. Each move treats m_ptLast and the new record as the
// two ends of a segment, edits what lies between them, then makes the record the next start. Pitch
// words come from PitchWordAt, and TempoDragValue turns the height into a tempo deviation.
constexpr UINT kIdsControllerChangeVelocity = 44130;
constexpr UINT kIdsControllerEditTempo = 63503;
// The own staff's anchor in a pitch word.
constexpr int kOwnStaffPitch = 0x8000000;

// A hidden rubato mark at the position, in the open step.
void InsertHiddenRubato(CEditTransaction& transaction, CMeasure& measure, std::int32_t position, int value)
{
    // Insert can yield null; then no visibility step is opened. Otherwise hiding the mark is a
    // nested step inside the caller's open one.
    CTempoRubatoChunk* mark = CTempoRubatoChunk::Insert(transaction, measure, position, transaction.NextId(), value);
    if (!mark)
        return;
    transaction.Begin(kIdsChangeChunkVisibility);
    mark->SetHidden(transaction, true);
    transaction.End();
}

} // namespace

// Maps the band linearly to -150..150: the low end gives -150, the middle 0, the high end 150. A
// quarter of the way up gives 300 / 4 - 150 = -75.
int CScoreContext::TempoDragValue(std::int32_t pitchWord)
{
    // Without the staff anchor: the band is the own staff's.
    const std::int32_t own = static_cast<std::int32_t>(static_cast<std::uint32_t>(pitchWord) & 0xD0FFFFFFu);
    // Heights beyond the band take the value of its nearer end. The 64-bit type keeps the
    // multiplication by 300 from overflowing.
    const std::int64_t word = std::clamp<std::int64_t>(own, CMeasureStrip::kBandLow, CMeasureStrip::kBandHigh);
    return static_cast<int>((word - CMeasureStrip::kBandLow) * 300 / (CMeasureStrip::kBandHigh - CMeasureStrip::kBandLow) -
                            150);
}

void CScoreContext::BeginVelocityDrag(const TBandPoint& record)
{
    m_ptLast = record;
    m_nDragMode = dragVelocity;
    // The mode is set even without a transaction; MoveVelocityDrag then refuses each move.
    if (m_pTransaction)
        m_pTransaction->Begin(kIdsControllerChangeVelocity);
}

bool CScoreContext::MoveVelocityDrag(const TBandPoint& record)
{
    if (!m_pStrip || !m_pTransaction)
        return false;
    if (m_pStrip->GetVelocityMarkers().empty())
        m_pStrip->BuildVelocityMarkers();
    // Page x becomes strip x by taking off the strip's left, for both ends of the segment.
    const std::int32_t left = m_pStrip->GetLeft();
    const std::int32_t p0 = PitchWordAt(m_pStrip, m_ptLast.deviceY, 0);
    const std::int32_t p1 = PitchWordAt(m_pStrip, record.deviceY, 0);
    const bool changed =
        m_pStrip->DragVelocityLine(*m_pTransaction, m_ptLast.pageX - left, p0, record.pageX - left, p1);
    // The start advances even when nothing changed, so the next segment joins on without a gap.
    m_ptLast = record;
    return changed;
}

void CScoreContext::BeginTempoDrag(const TBandPoint& record)
{
    // The tempo is edited under the line's first strip only.
    if (!m_pLine || m_pStrip != m_pLine->GetFirstStrip() || !m_pTransaction)
        return;
    m_ptLast = record;
    m_nDragMode = dragTempo;
    // The height is read before the resync, which may change the strip; that is why m_pStrip is
    // tested again below.
    const std::int32_t pitch = PitchWordAt(m_pStrip, record.deviceY, 0);
    CEditTransaction& transaction = *m_pTransaction;
    transaction.Begin(kIdsControllerEditTempo);
    ResyncIfStale();
    const std::int32_t word = static_cast<std::int32_t>(static_cast<std::uint32_t>(pitch) & 0xD0FFFFFFu);
    CMeasure* measure = nullptr;
    std::int32_t offset = 0;
    // A press outside the band is rejected here, while TempoDragValue would clamp it. The drag
    // stays open all the same, so later moves can still edit.
    if (m_pStrip && word >= CMeasureStrip::kBandLow && word <= CMeasureStrip::kBandHigh &&
        m_pStrip->XToMeasure(record.pageX, measure, &offset, true) && measure) {
        const std::int32_t position = CMeasureChunk::PageXToPosition(*measure, offset);
        // Positions 0 and 32768 insert nothing; 1 and 32767 are the outermost accepted.
        if (position >= 1 && position <= 32767) {
            if (!measure->IsShown())
                measure->SetVisible(transaction, true);
            InsertHiddenRubato(transaction, *measure, position, TempoDragValue(pitch));
            CarryTempoAcrossSystems();
            m_pLine->ResetStrips();
        }
    }
    UpdatePageLines();
    UpdateAllViews();
    RelayoutAndSync();
}

bool CScoreContext::MoveTempoDrag(const TBandPoint& record)
{
    if (!m_pStrip)
        return false;
    const std::int32_t left = m_pStrip->GetLeft();
    const std::int32_t x0 = m_ptLast.pageX - left;
    // A pointer left of the strip counts as its left edge: with left 100, page x 90 gives 0, not
    // -10.
    const std::int32_t x1 = std::max(0, record.pageX - left);
    if (x1 == x0)
        return false;
    const bool changed = ApplyTempoDrag(x0, PitchWordAt(m_pStrip, m_ptLast.deviceY, 0), x1);
    // The segment's height stays the press's: only x advances.
    const std::int32_t pageY = m_ptLast.pageY, deviceY = m_ptLast.deviceY;
    m_ptLast = record;
    m_ptLast.pageY = pageY;
    m_ptLast.deviceY = deviceY;
    return changed;
}

bool CScoreContext::ApplyTempoDrag(std::int32_t x0, std::int32_t pitchWord, std::int32_t x1)
{
    ResyncIfStale();
    if (!m_pStrip || !m_pTransaction || x0 == x1)
        return false;
    CEditTransaction& transaction = *m_pTransaction;
    // The start is left out and the end included, so joined segments don't treat an item twice: 20
    // to 50 takes 21..50, then 50 to 70 takes 51..70. Leftwards, 50 to 20 takes 20..49.
    const auto swept = [x0, x1](std::int32_t x) { return (x0 < x && x <= x1) || (x1 <= x && x < x0); };
    const int value = TempoDragValue(pitchWord);
    // Items as strip x: the measure's cell from the strip's left plus the
    // item's place in it. Collected first, since the edits change the lists.
    std::vector<CMeasureChunk*> stale;
    std::vector<std::pair<CMeasure*, std::int32_t>> events;
    std::int32_t cell = 0;
    for (CMeasure* measure : m_pStrip->GetMeasures()) {
        for (std::size_t c = 0; c < measure->GetChunkCount(); ++c) {
            CMeasureChunk* chunk = measure->GetChunk(c);
            if (!chunk || !swept(cell + chunk->GetPageX()))
                continue;
            if (chunk->GetTag() == CTempoRubatoChunk::kTag)
                stale.push_back(chunk);
            else if (chunk->GetTag() == CVerticalEventChunk::kTag)
                events.emplace_back(measure, chunk->GetPosition());
        }
        // With cells 200 and 150 wide, an item at 30 in the second cell has strip x 230. A measure
        // without a system adds no width.
        cell += measure->GetSystem() ? measure->GetSystem()->GetDisplayWidth() : 0;
    }
    // Old marks go before new ones come in, so a new mark doesn't join an old one at its position.
    // Swept marks go even where no event stands.
    for (CMeasureChunk* chunk : stale)
        chunk->Delete(transaction, nullptr);
    for (const auto& [measure, position] : events)
        InsertHiddenRubato(transaction, *measure, position, value);
    const bool changed = !stale.empty() || !events.empty();
    if (changed && m_pLine)
        m_pStrip->Layout(m_pLine->GetSystems(), false);
    return changed;
}

} // namespace jx
