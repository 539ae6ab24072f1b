/*
 * Gives the events of one measure column their horizontal places, so that events of the same time
 * line up across the staves. Collect builds one time slot per moment from all regular staves,
 * ComputePositions turns the slots into positions, and PlaceStaff moves the items of each staff
 * there. Run ties these together and may widen the column once if the slots do not fit. The slots
 * also remember where each staff's events stood before, and clefs and other items are placed from
 * that, so collecting must come before any move.
 */
#include "Skeleton/CSystemSpacer.h"

#include "Core/CScoreDocumentCore.h"
#include "Items/CClefChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COpScoreStructure.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace jx {

namespace {

constexpr std::uint32_t kSpacerClefTag = MakeScoreTag("clef");
// A safety bound: items whose position checks keep proposing new places
// must not hold the spacing in a loop.
constexpr int kSpacerMaxRounds = 64;

CVerticalEventChunk* SpacerEvent(CMeasureChunk* chunk)
{
    return chunk && chunk->GetTag() == CMeasureChunk::kVerticalEventTag ? dynamic_cast<CVerticalEventChunk*>(chunk)
                                                                        : nullptr;
}

bool SpacerIsGrace(const CVerticalEventChunk& event)
{
    return event.GetGrace() != graceNone;
}

// Taking the offset off brings displaced events back to their common moment: time 490 with offset
// 10 belongs to slot 480.
std::int32_t SpacerSlotTime(const CVerticalEventChunk& event)
{
    return event.GetTime() - event.GetTimeOffset();
}

// Extents count in quarters of a space unit: extent 6 at unit 1000 gives 1500. The product is
// formed in 64 bits so that it cannot overflow before the division.
std::int32_t SpacerRoom(std::int32_t extent, std::int32_t unit)
{
    return static_cast<std::int32_t>(static_cast<std::int64_t>(extent) * unit / 4);
}

// Collecting and placing use the same test, so a staff that is not regular neither claims room nor
// has its items moved.
bool SpacerStaffIsSpaced(const CMeasure* measure)
{
    const CStaff* staff = measure ? measure->GetStaff() : nullptr;
    return staff && staff->IsRegular();
}

// Items that keep their own places: events and clefs are placed above, and
// the markers and texts of spanning or attached items follow their owners.
bool SpacerKeepsPlace(std::uint32_t tag)
{
    static constexpr std::array<std::uint32_t, 17> kTags = {
        MakeScoreTag("acc["), MakeScoreTag("acc]"), MakeScoreTag("al8["), MakeScoreTag("al8]"),
        MakeScoreTag("clef"), MakeScoreTag("cre["), MakeScoreTag("cre]"), MakeScoreTag("dyn["),
        MakeScoreTag("dyn]"), MakeScoreTag("slu["), MakeScoreTag("slu]"), MakeScoreTag("text"),
        MakeScoreTag("tri["), MakeScoreTag("tri]"), MakeScoreTag("tup["), MakeScoreTag("tup]"),
        MakeScoreTag("vert"),
    };
    return std::find(kTags.begin(), kTags.end(), tag) != kTags.end();
}

// Moves re-sort the measure's list: passes walk a copy of it.
std::vector<CMeasureChunk*> SpacerChunks(const CMeasure& measure)
{
    std::vector<CMeasureChunk*> chunks;
    chunks.reserve(measure.GetChunkCount());
    for (std::size_t k = 0; k < measure.GetChunkCount(); ++k)
        chunks.push_back(measure.GetChunk(k));
    return chunks;
}

} // namespace

void CSystem::RetimeAndLayout(CEditTransaction* transaction)
{
    // The times come first because the spacing groups events by them.
    RecalcTimes();
    // The voices' offsets widen the events before they are spaced.
    for (std::size_t s = 0; s < GetSlotCount(); ++s)
        if (CMeasure* measure = GetMeasure(s))
            measure->SpaceVoices();
    const CScoreDocumentCore* document = m_pManager ? m_pManager->GetDocument() : nullptr;
    // A non-zero option keeps the width as it is; a column that is too narrow then keeps its old
    // positions.
    const bool constrained = document && document->GetNumberedOption(kOptionConstrainMeasureWidths) != 0;
    CSystemSpacer(*this, transaction, !constrained, 0, std::numeric_limits<int>::max()).Run();
}

// The staff range limits only which staves are moved; the slots are still collected from all of
// them, so a partly spaced column lines up with the rest. The last staff is cut to the existing
// slots, which lets callers pass the largest int for "all".
CSystemSpacer::CSystemSpacer(CSystem& system, CEditTransaction* transaction, bool allowWidening, int firstStaff,
                             int lastStaff)
    : m_system(system),
      m_pTransaction(transaction),
      m_bAllowWidening(allowWidening),
      m_nFirstStaff(firstStaff),
      m_nLastStaff(std::min(lastStaff, static_cast<int>(system.GetSlotCount()) - 1))
{
}

// Positions are fractions of the column width in 32768ths, so the unit depends on that width. A
// line spacing of 160 becomes 180; at width 1800 this gives 3276, at width 3600 only 1638. Without
// a system or a positive width the unit is 0.
std::int32_t CSystemSpacer::GetSpaceUnit(const CMeasure& measure)
{
    const CSystem* system = measure.GetSystem();
    if (!system || system->GetWidth() <= 0)
        return 0;
    const std::int32_t space = measure.GetParam(measureParamLineSpacing) * 9 / 8;
    return static_cast<std::int32_t>(static_cast<double>(space) / system->GetWidth() * 32768.0);
}

// Events of the same time share one slot that is wide enough for each of them: rooms 300/500 and
// 400/200 become 400/500. If a staff has several events at that time, the position of the first
// one is kept.
void CSystemSpacer::AddSlot(std::int32_t time, std::int32_t leftRoom, std::int32_t rightRoom, int staff,
                            std::int32_t oldX)
{
    const std::size_t staffIndex = static_cast<std::size_t>(staff);
    for (TimeSlot& slot : m_slots) {
        if (slot.time != time)
            continue;
        slot.leftRoom = std::max(slot.leftRoom, leftRoom);
        slot.rightRoom = std::max(slot.rightRoom, rightRoom);
        if (staffIndex < slot.oldX.size() && slot.oldX[staffIndex] == kNoPosition)
            slot.oldX[staffIndex] = oldX;
        return;
    }
    TimeSlot slot;
    slot.time = time;
    slot.leftRoom = leftRoom;
    slot.rightRoom = rightRoom;
    // Staves without an event at this time keep kNoPosition, and later passes skip the slot for
    // them.
    slot.oldX.assign(std::max(m_system.GetSlotCount(), staffIndex + 1), kNoPosition);
    slot.oldX[staffIndex] = oldX;
    m_slots.push_back(std::move(slot));
    // ComputePositions works with the time from one slot to the next, so the slots must stay in
    // ascending order.
    std::stable_sort(m_slots.begin(), m_slots.end(),
                     [](const TimeSlot& a, const TimeSlot& b) { return a.time < b.time; });
}

void CSystemSpacer::Collect()
{
    for (std::size_t s = 0; s < m_system.GetSlotCount(); ++s) {
        CMeasure* measure = m_system.GetMeasure(s);
        if (!SpacerStaffIsSpaced(measure))
            continue;
        const std::int32_t unit = GetSpaceUnit(*measure);
        const std::size_t count = measure->GetChunkCount();
        for (std::size_t k = 0; k < count; ++k) {
            const CVerticalEventChunk* event = SpacerEvent(measure->GetChunk(k));
            if (!event || SpacerIsGrace(*event))
                continue;
            std::int32_t left = SpacerRoom(event->GetMaxLeftExtent(), unit);
            // Grace notes and clefs in front of the event need room of their own.
            for (std::size_t j = k; j-- > 0;) {
                CMeasureChunk* before = measure->GetChunk(j);
                if (const CVerticalEventChunk* grace = SpacerEvent(before)) {
                    if (!SpacerIsGrace(*grace))
                        break;
                    left += SpacerRoom(grace->GetMaxRightExtent(), unit) + SpacerRoom(grace->GetMaxLeftExtent(), unit);
                } else if (before->GetTag() == kSpacerClefTag && before->GetPosition() != 0) {
                    left += 3 * unit;
                }
            }
            std::int32_t right = SpacerRoom(event->GetMaxRightExtent(), unit);
            const std::int32_t time = SpacerSlotTime(*event);
            // The first moment of the measure gets two more units on its left, to stand clear of
            // the left edge.
            if (time == 0)
                left += 2 * unit;
            // Only an event that is the very last item of its measure gets the extra unit on the
            // right.
            if (k + 1 == count)
                right += unit;
            AddSlot(time, left, right, static_cast<int>(s), event->GetPosition());
        }
    }
}

// Each slot keeps its fixed room, and what is left of the width is shared out by time. Say slots
// at 0 and 480, length 960, rooms of 1000 on each side and 20000 free: the first lands at 1000,
// the second at 2000 + 10000 + 1000 = 13000. On false, a non-zero m_nNeededRoom means too little
// room; zero means there is no length to divide by.
bool CSystemSpacer::ComputePositions()
{
    std::int64_t total = 0;
    for (const TimeSlot& slot : m_slots)
        total += slot.leftRoom + slot.rightRoom;
    std::int32_t length = m_system.GetWrittenLength();
    if (const CTimeSignatureChunk* meter = m_system.GetTimeSignature(); meter && m_system.UsesMeterForPlayback()) {
        const std::int32_t measureLength = meter->GetMeasureDuration();
        if (static_cast<std::uint32_t>(measureLength) >= static_cast<std::uint32_t>(length))
            length = measureLength;
    }
    if (length == 0)
        return false;
    const std::int64_t free = kMeasureRightEdge - total;
    // The minimum of free room is asked for only while m_nNeededRoom is still 0. On the second
    // try, after widening, any layout that does not overflow is accepted.
    if (free < 0 || (m_nNeededRoom == 0 && free < kMinFreeRoom)) {
        m_nNeededRoom = static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
        return false;
    }
    double position = 0;
    std::int32_t previousTime = 0;
    for (TimeSlot& slot : m_slots) {
        position += static_cast<double>(slot.time - previousTime) * static_cast<double>(free) / length + slot.leftRoom;
        slot.x = static_cast<std::int32_t>(position);
        position += slot.rightRoom;
        previousTime = slot.time;
    }
    return true;
}

void CSystemSpacer::Run()
{
    m_slots.clear();
    Collect();
    if (!ComputePositions()) {
        // Either there is nothing to space or the width is fixed; in both cases no item has been
        // moved yet.
        if (m_nNeededRoom == 0 || !m_bAllowWidening)
            return;
        // A column refused only for lack of free room needs less than the full edge, so the need
        // is raised to it and the column always grows by at least a quarter. Width 1000 becomes
        // 1250, or 1500 when the need is 1.2 times the edge.
        m_nNeededRoom = std::max(m_nNeededRoom, kMeasureRightEdge);
        const std::int32_t width = static_cast<std::int32_t>(
            std::ceil(static_cast<double>(m_nNeededRoom) / kMeasureRightEdge * 1.25 * m_system.GetWidth()));
        CPart* part = m_system.GetPart();
        CScore* score = part ? part->GetScore() : nullptr;
        // With a transaction and a score the new width goes through an operation; otherwise it is
        // set directly.
        if (m_pTransaction && score)
            m_pTransaction->ExecuteOrApply(std::make_unique<COpSystemResize>(*score, m_system, width));
        else
            m_system.SetWidth(width);
        // Rooms are measured against the width, so the old slots are of no use after the change.
        // There is no third try: if this one fails, the new width stays and the items are not
        // placed.
        m_slots.clear();
        Collect();
        if (!ComputePositions())
            return;
    }
    for (int staff = std::max(m_nFirstStaff, 0); staff <= m_nLastStaff; ++staff) {
        CMeasure* measure = m_system.GetMeasure(static_cast<std::size_t>(staff));
        if (SpacerStaffIsSpaced(measure))
            PlaceStaff(*measure, staff);
    }
}

// Asks the item whether it can stand at the target. On refusal the place it proposes is used
// instead, and since the proposal starts as the current position, a refusal without one moves
// nothing. The result tells whether the item moved, which decides whether PlaceStaff goes another
// round.
bool CSystemSpacer::Offer(CMeasureChunk& chunk, std::int32_t target, std::int32_t flags)
{
    const std::int32_t current = chunk.GetPosition();
    if (target == current)
        return false;
    std::int32_t proposed = current;
    if (chunk.AdjustPosition(target, &proposed, flags)) {
        chunk.SetPosition(m_pTransaction, target);
        return true;
    }
    if (proposed == current)
        return false;
    chunk.SetPosition(m_pTransaction, proposed);
    return true;
}

void CSystemSpacer::PlaceStaff(CMeasure& measure, int staff)
{
    const std::int32_t unit = GetSpaceUnit(measure);
    // Grace notes and clefs depend on where the events stand, and an event may settle for another
    // place than its slot, so the passes repeat until a round moves nothing.
    for (int round = 0; round < kSpacerMaxRounds; ++round) {
        bool moved = false;
        for (CMeasureChunk* chunk : SpacerChunks(measure)) {
            CVerticalEventChunk* event = SpacerEvent(chunk);
            if (!event || SpacerIsGrace(*event))
                continue;
            const std::int32_t time = SpacerSlotTime(*event);
            for (const TimeSlot& slot : m_slots)
                if (slot.time == time && slot.x != event->GetPosition())
                    moved = Offer(*event, slot.x, 0) || moved;
        }
        const bool specialMoved = MoveSpecialItems(measure, staff, unit);
        if (!moved && !specialMoved)
            break;
    }
    // The remaining items follow once, after the events and special items have come to rest.
    InterpolateItems(measure, staff);

    // A whole rest alone in the measure stands in its middle.
    CVerticalEventChunk* only = nullptr;
    int events = 0;
    for (CMeasureChunk* chunk : SpacerChunks(measure))
        if (CVerticalEventChunk* event = SpacerEvent(chunk)) {
            only = event;
            ++events;
        }
    // Grace events were counted too, so a rest with a grace note before it is not centred.
    if (events == 1 && only->CountVoices() == 1) {
        for (int slot = 0; slot < kEventVoiceSlots; ++slot) {
            const auto* rest = dynamic_cast<const CRestChunk*>(only->GetVoice(slot));
            if (rest && rest->GetCode() == 2 && only->GetPosition() != kMeasureRightEdge / 2)
                only->SetPosition(m_pTransaction, kMeasureRightEdge / 2);
        }
    }
}

// Walks from the last item to the first, so that each grace note finds its follower already moved.
// With an event at 5000 the nearest grace note aims for 4999 and the one before it for 4998.
bool CSystemSpacer::MoveSpecialItems(CMeasure& measure, int staff, std::int32_t unit)
{
    const std::size_t staffIndex = static_cast<std::size_t>(staff);
    bool moved = false;
    const std::vector<CMeasureChunk*> chunks = SpacerChunks(measure);
    for (auto it = chunks.rbegin(); it != chunks.rend(); ++it) {
        CMeasureChunk* chunk = *it;
        std::int32_t target = chunk->GetPosition();
        if (CVerticalEventChunk* event = SpacerEvent(chunk)) {
            if (!SpacerIsGrace(*event))
                continue;
            // Grace notes settle one by one in front of the next event.
            if (const CMeasureChunk* next = measure.FindNextChunk(chunk, CMeasureChunk::kVerticalEventTag))
                target = next->GetPosition() - 1;
            else if (const CMeasureChunk* previous = measure.FindPrevChunk(chunk, CMeasureChunk::kVerticalEventTag))
                target = previous->GetPosition() + 1;
        } else if (chunk->GetTag() == kSpacerClefTag) {
            const std::int32_t x = chunk->GetPosition();
            if (x == 0)
                continue;
            // Just before the first event at or after the clef, after the
            // event before it.
            std::int32_t after = kMeasureRightEdge - 2 * unit;
            std::int32_t before = 0;
            // Suppose the staff's events moved from 4000 and 9000 to 5000 and 12000, and the unit
            // is 300. A clef at 8000 then aims for 12000 - 600 = 11400. Had the second event
            // landed at 5400, the clef would go to 5001, just behind the first.
            for (const TimeSlot& slot : m_slots) {
                const std::int32_t old = staffIndex < slot.oldX.size() ? slot.oldX[staffIndex] : kNoPosition;
                if (old == kNoPosition)
                    continue;
                if (old >= x) {
                    after = slot.x - 2 * unit;
                    break;
                }
                before = slot.x;
            }
            target = std::max(before + 1, after);
        } else {
            continue;
        }
        // Offer stands first so that it runs even when an earlier item has already moved.
        moved = Offer(*chunk, target, 0) || moved;
    }
    return moved;
}

// Keeps an item at the same proportion between its two neighbouring events. If these moved from
// 4000 and 8000 to 5000 and 13000, an item at 6000, halfway between them, goes to 9000.
void CSystemSpacer::InterpolateItems(CMeasure& measure, int staff)
{
    const std::size_t staffIndex = static_cast<std::size_t>(staff);
    for (CMeasureChunk* chunk : SpacerChunks(measure)) {
        if (SpacerKeepsPlace(chunk->GetTag()))
            continue;
        // Between the last event of the staff that stood before the item and
        // the first that stood at or after it.
        const std::int32_t a = chunk->GetPosition();
        // Where an event is missing on one side, the edge of the measure takes its place, and the
        // edges do not move.
        std::int32_t oldBefore = 0, newBefore = 0;
        std::int32_t oldAfter = kMeasureRightEdge, newAfter = kMeasureRightEdge;
        bool foundAfter = false;
        for (const TimeSlot& slot : m_slots) {
            const std::int32_t old = staffIndex < slot.oldX.size() ? slot.oldX[staffIndex] : kNoPosition;
            if (old == kNoPosition)
                continue;
            if (old < a) {
                oldBefore = old;
                newBefore = slot.x;
            } else if (!foundAfter) {
                foundAfter = true;
                oldAfter = old;
                newAfter = slot.x;
            }
        }
        // With no distance between the old neighbours there is no proportion to keep, and the
        // division below would be by zero.
        if (oldAfter == oldBefore)
            continue;
        const double target = static_cast<double>(newAfter - newBefore) * (a - oldBefore) / (oldAfter - oldBefore) +
                              newBefore;
        const std::int32_t position = static_cast<std::int32_t>(target);
        if (position != a)
            Offer(*chunk, position, oldBefore);
    }
}

} // namespace jx
