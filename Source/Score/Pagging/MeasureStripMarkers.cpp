// The velocity and tempo displays of a measure strip: markers built from
// the laid-out boxes, their drawing and the velocity line drawn by the user.
#include "CMeasureStrip.h"

#include "CPageLine.h"
#include "CScoreDrawContext.h"
#include "Items/CDynamicCommonChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CTempoRubatoChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/ITempoChange.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace jx {

namespace {

constexpr std::uint32_t kStripTempoWordTag = MakeScoreTag("temp");

// The notes of every chord of the event.
template <class Visit>
void StripMarkersForEachNote(const CVerticalEventChunk& event, Visit visit)
{
    // Slots that are empty or hold something other than a chord fail the cast and are passed over.
    for (int slot = 0; slot < kEventVoiceSlots; ++slot)
        if (const auto* chord = dynamic_cast<const CStemChunk*>(event.GetVoice(slot)))
            for (const auto& note : chord->GetNotes())
                visit(*note);
}

int StripMarkersNoteCount(const CVerticalEventChunk& event)
{
    int count = 0;
    StripMarkersForEachNote(event, [&](const CNoteChunk&) { ++count; });
    return count;
}

// The mean is an integer cut downwards, so 80 and 85 give 82. An event without notes gives 0,
// which callers avoid by first checking with StripMarkersEventWithNotes.
int StripMarkersAverageVelocity(const CVerticalEventChunk& event)
{
    int count = 0, sum = 0;
    StripMarkersForEachNote(event, [&](const CNoteChunk& note) {
        sum += note.GetNoteParam(noteParamVelocity);
        ++count;
    });
    return count ? sum / count : 0;
}

const CVerticalEventChunk* StripMarkersEventWithNotes(const CChunk* chunk)
{
    const auto* event = dynamic_cast<const CVerticalEventChunk*>(chunk);
    return event && StripMarkersNoteCount(*event) > 0 ? event : nullptr;
}

// The velocity a note keeps unless the user gave it another.
constexpr int kStripDefaultVelocity = 85;

// The written lengths of the systems from one system up to (not including)
// another later one; 0 when the second does not follow the first.
std::int64_t StripMarkersLengthBetween(const CSystem* from, const CSystem* to)
{
    std::int64_t length = 0;
    // Systems of lengths 960 and 720 before the target give 1680. Coming to the last system
    // without having met the target throws the sum away, and equal arguments give 0 at once.
    for (const CSystem* system = from; system && system != to; system = system->GetNextSystem()) {
        length += system->GetWrittenLength();
        if (!system->GetNextSystem())
            return 0;
    }
    return length;
}

// The events under a dynamic line with their positions in time: the time in
// their measure less their shift, plus the lengths of the systems before
// theirs from the line's first, so that positions keep growing along a
// line that spans several systems.
std::vector<std::pair<const CVerticalEventChunk*, std::int64_t>>
StripMarkersLineEvents(const CDynamicCommonChunkData& data)
{
    std::vector<std::pair<const CVerticalEventChunk*, std::int64_t>> events;
    const CSystem* firstSystem = nullptr;
    for (const CStemChunk* chord : data.GetMemberList()) {
        const CVerticalEventChunk* event = chord ? chord->GetVerticalEvent() : nullptr;
        // Two chords of one event that follow each other in the member list count once; only the
        // entry before is compared.
        if (!event || (!events.empty() && events.back().first == event))
            continue;
        const CMeasure* measure = event->GetMeasure();
        const CSystem* system = measure ? measure->GetSystem() : nullptr;
        if (events.empty())
            firstSystem = system;
        // An event at time 960 without shift, in the second system after a first of length 3840,
        // gets position 4800.
        const std::int64_t before = system == firstSystem ? 0 : StripMarkersLengthBetween(firstSystem, system);
        events.emplace_back(event, before + event->GetTime() - event->GetTimeOffset());
    }
    return events;
}

} // namespace

// Maps an offset from -150 to 150 linearly onto 5632 units above kBandLow, clamping what lies
// outside: 0 gives 2816 above it, 100 gives 4693.
std::int32_t CMeasureStrip::TempoBandPosition(int offset)
{
    const int t = std::clamp(offset, -150, 150);
    return kBandLow + (t + 150) * 5632 / 300;
}

// Gives the indexes back to the shared pool before forgetting them, as dropping the list alone
// would keep the pool entries occupied. Clearing the flag makes the next drawing build the markers
// again.
void CMeasureStrip::ReleaseVelocityMarkers()
{
    for (int index : m_velocityMarkers)
        m_pools.velocityMarkers.Release(index);
    m_velocityMarkers.clear();
    m_bVelocityBuilt = false;
}

void CMeasureStrip::ReleaseTempoMarkers()
{
    for (int index : m_tempoMarkers)
        m_pools.tempoMarkers.Release(index);
    m_tempoMarkers.clear();
    m_bTempoBuilt = false;
}

void CMeasureStrip::BuildVelocityMarkers()
{
    ReleaseVelocityMarkers();
    for (int boxIndex : m_boxes) {
        const CChunkBox& box = m_pools.boxes.GetAt(boxIndex);
        if (!StripMarkersEventWithNotes(box.GetOwner()))
            continue;
        const int index = m_pools.velocityMarkers.Allocate();
        // When the pool has no entry left, the markers made so far stay and the flag is still set,
        // so drawing does not try again each time.
        if (index < 0)
            break;
        CLayoutMarker& marker = m_pools.velocityMarkers.GetAt(index);
        // The middle of the marker is box.left - 2, where DrawVelocities puts the cursor;
        // DragVelocityLine finds the same point as x0 + 2, so the three must change together.
        marker.x0 = box.left - 4;
        marker.y0 = 0x8800F00;
        marker.x1 = box.left;
        marker.y1 = 0x87FF900;
        marker.chunk = box.GetOwner();
        m_velocityMarkers.push_back(index);
    }
    m_bVelocityBuilt = true;
}

void CMeasureStrip::BuildTempoMarkers()
{
    ReleaseTempoMarkers();
    const auto insert = [this](CChunk& chunk, std::int32_t x, std::int32_t y) {
        const int index = m_pools.tempoMarkers.Allocate();
        if (index < 0)
            return;
        CLayoutMarker& marker = m_pools.tempoMarkers.GetAt(index);
        marker.x0 = x;
        marker.y0 = y;
        marker.x1 = x + 5;
        marker.y1 = y;
        marker.chunk = &chunk;
        // Keeps the list sorted by x0, with a new marker going before an earlier one at the same
        // place. DrawTempo relies on this order to draw its steps from left to right and to take
        // the last level of the line before.
        const auto at = std::find_if(m_tempoMarkers.begin(), m_tempoMarkers.end(), [&](int other) {
            return m_pools.tempoMarkers.GetAt(other).x0 >= x;
        });
        m_tempoMarkers.insert(at, index);
    };
    // Tempo items are collected from the strips of the whole line, whichever staff they stand on,
    // but the markers belong to this strip.
    for (const auto& strip : m_pLine->GetStrips())
        for (int boxIndex : strip->m_boxes) {
            const CChunkBox& box = m_pools.boxes.GetAt(boxIndex);
            CChunk* chunk = box.GetOwner();
            if (!chunk || (chunk->GetTag() != CTempoMarkChunk::kTag && chunk->GetTag() != kStripTempoWordTag &&
                           chunk->GetTag() != CTempoRubatoChunk::kTag))
                continue;
            // Each item once: its first box on the strip.
            if (chunk->FindBox(strip.get()) != &box)
                continue;
            const auto* rubato = dynamic_cast<const CTempoRubatoChunk*>(chunk);
            // Items other than a rubato get offset 0, the middle of the range, so they bring the
            // level back there.
            insert(*chunk, box.anchorX, TempoBandPosition(rubato ? rubato->GetRubato() : 0));
        }
    m_bTempoBuilt = true;
}

void CMeasureStrip::DrawVelocities(CScoreDrawContext& dc)
{
    if (IsOssiaStrip())
        return;
    // The positions drawn below come from GetShownVelocities; the markers are built for
    // DragVelocityLine, which does not build them itself and changes nothing when there are none.
    if (!m_bVelocityBuilt)
        BuildVelocityMarkers();
    dc.SelectStaff(this);
    dc.UseStaffOrigin();
    for (const auto& [boxIndex, y] : GetShownVelocities())
        dc.DrawVerticalCursor(m_pools.boxes.GetAt(boxIndex).left - 2, y);
}

// Works in two passes: first each box of an event with notes gets the event's average velocity,
// then the dynamic lines on the strip replace the values of the events under them. The map keeps
// one entry per box, so the result is ordered by box index, and where lines overlap the later box
// wins.
std::vector<std::pair<int, int>> CMeasureStrip::GetShownVelocities() const
{
    std::map<int, int> shown;
    std::map<const CVerticalEventChunk*, int> boxOfEvent;
    for (int boxIndex : m_boxes)
        if (const CVerticalEventChunk* event = StripMarkersEventWithNotes(m_pools.boxes.GetAt(boxIndex).GetOwner())) {
            shown[boxIndex] = VelocityBandPosition(StripMarkersAverageVelocity(*event));
            // An event with several boxes keeps its first one here, so the second pass changes
            // that box only.
            boxOfEvent.emplace(event, boxIndex);
        }
    for (int boxIndex : m_boxes) {
        const auto* segment = dynamic_cast<const CDynamicCommonChunk*>(m_pools.boxes.GetAt(boxIndex).GetOwner());
        const CDynamicCommonChunkData* data = segment ? segment->GetDynamicData() : nullptr;
        if (!data)
            continue;
        const int c = data->GetBeginVelocity(), b = data->GetEndVelocity();
        const auto events = StripMarkersLineEvents(*data);
        if (c == b || events.empty())
            continue;
        const std::int64_t first = events.front().second;
        // The span covers the whole dynamic line, including events not on this strip. Those are
        // skipped below but still count for the slope, so a line broken over several page lines
        // continues where it left off.
        const std::int64_t span = events.back().second - first;
        for (const auto& [event, position] : events) {
            const auto box = boxOfEvent.find(event);
            if (box == boxOfEvent.end())
                continue;
            std::int64_t value = c;
            if (span >= 1) {
                // From 60 to 100 over a span of 1920, an event at 480 gets 60 + 480 * 40 / 1920 =
                // 70; from 100 to 60 it gets 90. With a span of 0 the begin velocity stays and the
                // division is avoided.
                const std::int64_t step = (position - first) * std::abs(b - c) / span;
                value = b < c ? c - step : c + step;
            }
            const int own = StripMarkersAverageVelocity(*event);
            // An average other than the default counts as set by the user and wins over the value
            // of the line.
            shown[box->second] = VelocityBandPosition(own != kStripDefaultVelocity ? own : static_cast<int>(value));
        }
    }
    return {shown.begin(), shown.end()};
}

// Draws the tempo as a stepped line: across at the current level to each marker, then up or down
// to the marker's own height, which is the level from there on.
void CMeasureStrip::DrawTempo(CScoreDrawContext& dc, const CMeasureStrip* previousLineStrip)
{
    if (IsOssiaStrip())
        return;
    if (!m_bTempoBuilt)
        BuildTempoMarkers();
    dc.SelectStaff(this);
    dc.UseStaffOrigin();
    // The right end of the line is the sum of the systems' display widths less their end pads.
    std::int32_t end = 0;
    const auto& systems = m_pLine->GetSystems();
    for (std::size_t i = 0; i < m_measures.size(); ++i)
        end += (m_measures[i]->GetSystem() ? m_measures[i]->GetSystem()->GetDisplayWidth() : 0) -
               (i < systems.size() ? systems[i].endPad : 0);
    std::int32_t level = TempoBandPosition(0);
    // The line starts at the level where the strip before ended. That strip's markers must already
    // be built for this; with none, the start is the middle.
    if (previousLineStrip && !previousLineStrip->m_tempoMarkers.empty())
        level = m_pools.tempoMarkers.GetAt(previousLineStrip->m_tempoMarkers.back()).y0;
    std::int32_t previousX = 0;
    for (int index : m_tempoMarkers) {
        const CLayoutMarker& marker = m_pools.tempoMarkers.GetAt(index);
        dc.DrawHorizontalMarker(previousX, marker.x0, level);
        dc.DrawVerticalMarker(marker.x0, level, marker.y0, 0x0080FF);
        // A rubato only moves the level. The other items also get an upright line and their tempo
        // as text, which stays at 0 when the chunk offers neither of the two interfaces asked
        // below.
        if (marker.chunk && marker.chunk->GetTag() != CTempoRubatoChunk::kTag) {
            int bpm = 0;
            if (const auto* mark = dynamic_cast<const CTempoMarkChunk*>(marker.chunk)) {
                int unit = 0, dots = 0;
                mark->GetTempo(unit, dots, bpm);
            } else if (const auto* tempo = dynamic_cast<const ITempoChange*>(marker.chunk)) {
                bpm = tempo->GetQuarterTempo();
            }
            dc.DrawVerticalMarker(marker.x0, kBandLow, TempoBandPosition(100), 0x008092);
            char text[32];
            std::snprintf(text, sizeof text, "BPM=%i", bpm);
            dc.DrawMeasureNumberText(marker.x0, kBandHigh, CString(text));
        }
        previousX = marker.x0;
        level = marker.y0;
    }
    // Carries the last level to the end of the line; without markers this is one stroke from 0
    // over the full width.
    dc.DrawHorizontalMarker(previousX, end, level);
}

bool CMeasureStrip::DragVelocityLine(CEditTransaction& transaction, std::int32_t x0, std::int32_t p0,
                                     std::int32_t x1, std::int32_t p1)
{
    // Equal ends would make the interpolation below divide by zero.
    if (x0 == x1)
        return false;
    // The line may be drawn in either direction, so the ends are put in order together with their
    // heights.
    const bool leftFirst = x0 < x1;
    const std::int32_t left = leftFirst ? x0 : x1, right = leftFirst ? x1 : x0;
    const std::int32_t pLeft = (leftFirst ? p0 : p1) & ~0x2F000000;
    const std::int32_t pRight = (leftFirst ? p1 : p0) & ~0x2F000000;
    bool changed = false;
    for (int index : m_velocityMarkers) {
        const CLayoutMarker& marker = m_pools.velocityMarkers.GetAt(index);
        const std::int32_t x = marker.x0 + 2;
        auto* event = dynamic_cast<CVerticalEventChunk*>(marker.chunk);
        if (x < left || x > right || !event)
            continue;
        const double p = pLeft + static_cast<double>(pRight - pLeft) * (x - left) / (right - left);
        const std::int32_t clamped = std::clamp(static_cast<std::int32_t>(p), kBandLow, kBandHigh);
        // One velocity step is 44 units high and the rest is cut off: 3762 units above kBandLow
        // give 85.
        const int velocity = (clamped - kBandLow) / 44;
        // Events already at this velocity get no operation, so the result is true only if some
        // event was edited.
        if (velocity == StripMarkersAverageVelocity(*event))
            continue;
        // The event's velocity is every note's.
        StripMarkersForEachNote(*event, [&](CNoteChunk& note) {
            CNoteBaseChunk::SetNoteParamEx(note, transaction, noteParamVelocity, velocity);
        });
        changed = true;
    }
    return changed;
}

} // namespace jx
