// The timing of a measure: the times of its vertical events from the
// durations of their four voices, whether its content fits the time
// signature, and the conversions between times and positions.
#include "Skeleton/CMeasure.h"

#include "Core/CScoreDocumentCore.h"
#include "Items/CRestChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"

#include <algorithm>
#include <numeric>

namespace jx {

namespace {

// Positions inside a measure run from 0 at its start to this value at its end, whatever its length
// in time.
constexpr std::int32_t kMeasurePositionEnd = 32768;
// A voice may end this many time units before or after the expected length and still fit: with
// 1920 expected, 1870 passes and 1869 does not.
constexpr std::int64_t kMeasureFitTolerance = 50;

// Half rests and longer: they last at most a measure and do not anchor.
bool IsLongRest(const CDurationChunk& chunk)
{
    return chunk.GetTag() == CRestChunk::kTag && chunk.GetCode() <= 3;
}

CVerticalEventChunk* MeasureTimingEvent(CMeasureChunk* chunk)
{
    return AsTagged<CVerticalEventChunk>(chunk);
}

std::uint32_t PlayedDuration(const CDurationChunk& chunk)
{
    return static_cast<std::uint32_t>(chunk.GetDuration(true));
}

} // namespace

// Null without a system or without a signature in it; RecalcTimes then leaves long rests uncapped,
// and CheckDuration compares with the written length instead of the meter.
CTimeSignatureChunk* CMeasure::GetSystemTimeSignature() const
{
    return m_pSystem ? m_pSystem->GetTimeSignature() : nullptr;
}

// The passes depend on each other. Main events get their times first, from the running end of each
// voice; grace events then take theirs from the main events and may push those later; the duration
// check comes last because it reads the finished times and offsets. With skipGrace the grace
// events keep what ResetTimes left them.
void CMeasure::RecalcTimes(bool skipGrace)
{
    std::vector<CVerticalEventChunk*> events;
    for (const auto& chunk : m_chunks)
        if (CVerticalEventChunk* event = MeasureTimingEvent(chunk.get()))
            events.push_back(event);
    for (CVerticalEventChunk* event : events)
        event->ResetTimes();

    const std::uint32_t cap =
        GetSystemTimeSignature() ? static_cast<std::uint32_t>(GetMeasureLength()) : 2147483647u;
    std::uint32_t ends[kEventVoiceSlots] = {};
    CVerticalEventChunk* anchor = nullptr;
    for (CVerticalEventChunk* event : events) {
        if (event->GetGrace() != graceNone)
            continue;
        // An event starts when the last of the voices it fills has ended: voices ending at 480 and
        // 720 give 720. Voices it leaves empty do not hold it back.
        std::uint32_t e = 0;
        bool anyFilled = false;
        for (int v = 0; v < kEventVoiceSlots; ++v)
            if (event->GetDurationVoice(v)) {
                e = std::max(e, ends[v]);
                anyFilled = true;
            }
        if (anchor && e <= static_cast<std::uint32_t>(anchor->GetTime())) {
            // A voice that starts later than the anchor's chords waits for
            // the earliest of them to end.
            bool found = false;
            std::uint32_t earliest = 0;
            // With an anchor at 0 holding chords of 480 and 240, an event in a voice unused so far
            // arrives with e = 0 and moves to 240 instead of sharing the anchor's time.
            for (int v = 0; v < kEventVoiceSlots; ++v)
                if (const CDurationChunk* chunk = anchor->GetDurationVoice(v)) {
                    const std::uint32_t end = static_cast<std::uint32_t>(anchor->GetTime()) + PlayedDuration(*chunk);
                    earliest = found ? std::min(earliest, end) : end;
                    found = true;
                }
            if (found)
                e = std::max(e, earliest);
        }
        bool onlyLongRests = anyFilled;
        int lastLong = -1;
        for (int v = 0; v < kEventVoiceSlots; ++v)
            if (const CDurationChunk* chunk = event->GetDurationVoice(v)) {
                if (IsLongRest(*chunk))
                    lastLong = v;
                else
                    onlyLongRests = false;
            }
        // An event of long rests alone starts where its last filled voice ended, not at e.
        // lastLong is a valid index here, since onlyLongRests stays true only when at least one
        // voice held a long rest.
        event->SetTimeRaw(static_cast<std::int32_t>(onlyLongRests ? ends[lastLong] : e));
        // A long rest extends its own voice from that voice's end, by at most the measure length:
        // a rest of 1920 in a measure of 1440 adds 1440. Anything else ends relative to the common
        // start e, whatever gap its voice had before it.
        for (int v = 0; v < kEventVoiceSlots; ++v)
            if (const CDurationChunk* chunk = event->GetDurationVoice(v))
                ends[v] = IsLongRest(*chunk) ? ends[v] + std::min(cap, PlayedDuration(*chunk))
                                             : e + PlayedDuration(*chunk);
        if (anyFilled && !onlyLongRests)
            anchor = event;
    }
    // The furthest voice end, or 0 without main events. It is stored before the system updates its
    // written length, and both come before CheckDuration, which may compare against that length.
    m_nContentLength = static_cast<std::int32_t>(*std::max_element(std::begin(ends), std::end(ends)));
    if (m_pSystem)
        m_pSystem->UpdateWrittenLength();

    if (!skipGrace) {
        // -1 marks a grace event as not yet placed; an acciaccatura already placed with its beam
        // group is recognized by it below and not spread again.
        for (CVerticalEventChunk* event : events)
            if (event->GetGrace() != graceNone)
                event->SetTimeRaw(-1);
        for (CVerticalEventChunk* grace : events) {
            if (grace->GetGrace() == graceAppoggiatura) {
                SpreadGraceEvents(*grace);
            } else if (grace->GetGrace() == graceAcciaccatura) {
                CVerticalEventChunk* main = FindNextMainEvent(grace);
                // An acciaccatura sounds before its main event: at 480 with a duration of 60 it
                // starts at 420. A main event at 0 leaves no earlier time in the measure, so the
                // grace event is spread and pushes it later instead.
                if (main && main->GetTimeOffset() == 0 && main->GetTime() != 0)
                    grace->SetTimeRaw(main->GetTime() - grace->GetDuration(false));
                if (grace->GetTime() == -1)
                    SpreadGraceEvents(*grace);
            }
        }
    }

    if (CScore* score = GetScore())
        if (CScoreDocumentCore* document = score->GetDocument())
            document->GetMidiLink().InvalidateMeasure(*this);

    bool allAffected = false;
    m_bDurationMismatch = CheckDuration(allAffected);
    if (allAffected && m_pSystem)
        m_pSystem->SetMismatchOnAll();
}

// Puts the grace event, or its whole beam group, at the main event's time and delays the main
// event by their total length. Two beamed grace events of 60 before a main event at 480 start at
// 480 and 540; the main event moves to 600 and records an offset of 120.
void CMeasure::SpreadGraceEvents(CVerticalEventChunk& grace)
{
    CVerticalEventChunk* main = FindNextMainEvent(&grace);
    // A main event takes its time from one grace group only.
    if (!main || main->GetTimeOffset() != 0)
        return;
    std::vector<CVerticalEventChunk*> placed;
    if (const CDurationChunk* first = grace.GetDurationVoice(0))
        if (!first->GetBeamEvents(placed))
            placed.assign(1, &grace);
    const std::int64_t d = grace.GetDuration(false);
    std::int64_t t = main->GetTime();
    for (CVerticalEventChunk* event : placed) {
        event->SetTimeRaw(static_cast<std::int32_t>(t));
        t += d;
    }
    const std::int64_t shift = static_cast<std::int64_t>(placed.size()) * d;
    main->SetTimeOffsetRaw(static_cast<std::int32_t>(main->GetTimeOffset() + shift));
    main->SetTimeRaw(static_cast<std::int32_t>(main->GetTime() + shift));
}

// Returns true when this measure itself is at fault. A voice that misses the system's written
// length gives false with allAffected set instead, because no single measure can be blamed without
// a meter; RecalcTimes then flags the whole system.
bool CMeasure::CheckDuration(bool& allAffected) const
{
    allAffected = false;
    if (!m_pStaff || IsOssia() || !m_pSystem || m_bRepeatLast || m_pSystem->GetMultiRestCount() != 0)
        return false;
    const bool byMeter = m_pSystem->UsesMeterForPlayback() && GetSystemTimeSignature();
    std::int64_t expected = 0;
    if (byMeter) {
        expected = GetMeasureLength();
    } else {
        // A measure above that does not fit makes the written length no measure.
        const int slot = m_pSystem->GetSlotOf(*this);
        if (slot > 0 && m_pSystem->AnyMismatchAbove(static_cast<std::size_t>(slot)))
            return true;
        expected = m_pSystem->GetWrittenLength();
    }

    // -1 means that the voice has had no content yet, so its first chunk may start anywhere and an
    // unused voice is left out of the final comparison.
    std::int64_t ends[kEventVoiceSlots] = {-1, -1, -1, -1};
    bool wholeRest = false;
    int count = 0;
    for (const auto& item : m_chunks) {
        const auto* event = AsTagged<CVerticalEventChunk>(item.get());
        if (!event || event->GetGrace() != graceNone)
            continue;
        ++count;
        int filled = 0;
        for (int v = 0; v < kEventVoiceSlots; ++v)
            if (event->GetDurationVoice(v))
                ++filled;
        // Taking the offset off undoes the delay by grace events, so a main event moved from 480
        // to 600 still joins a voice that ended at 480.
        const std::int64_t start = static_cast<std::int64_t>(event->GetTime()) - event->GetTimeOffset();
        for (int v = 0; v < kEventVoiceSlots; ++v) {
            const CDurationChunk* chunk = event->GetDurationVoice(v);
            if (!chunk)
                continue;
            const std::int64_t duration = chunk->GetDuration(true);
            const bool rest = chunk->GetTag() == CRestChunk::kTag;
            if (ends[v] == -1 && rest && chunk->GetCode() == 2) {
                ends[v] = duration;
                wholeRest = true;
            } else if (IsLongRest(*chunk)) {
                ends[v] = duration + std::max<std::int64_t>(ends[v], 0);
            } else if (v == 0 && rest && filled == 1 &&
                       std::all_of(ends + 1, ends + kEventVoiceSlots,
                                   [&ends](std::int64_t end) { return end == -1 || end == ends[0]; })) {
                // A lone short rest in the first voice closes all voices together.
                ends[0] = start + duration;
                for (int w = 1; w < kEventVoiceSlots; ++w)
                    if (ends[w] != -1)
                        ends[w] = ends[0];
            } else {
                if (ends[v] != -1 && ends[v] != start)
                    return true;   // a gap or an overlap inside the voice
                ends[v] = start + duration;
            }
        }
    }
    // A single main event with such a rest fits any length, so its nominal duration is not
    // compared.
    if ((count == 1 && wholeRest) || expected == -1)
        return false;
    for (std::int64_t end : ends) {
        if (end == -1 || std::abs(end - expected) <= kMeasureFitTolerance)
            continue;
        if (byMeter)
            return true;
        allAffected = true;
    }
    return false;
}

// The product is formed in 64 bits because position times length can exceed 32. Position 16384 in
// a measure of 1920 gives 960; fractions are cut off.
std::int32_t CMeasure::PositionToLinearTime(std::int32_t position) const
{
    return static_cast<std::int32_t>(static_cast<std::int64_t>(position) * GetMeasureLength() /
                                     kMeasurePositionEnd);
}

std::int32_t CMeasure::TimeToLinearPosition(std::int32_t time) const
{
    const std::int64_t length = GetMeasureLength();
    if (length <= 0)
        return 0;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(time) * kMeasurePositionEnd / length);
}

// Interpolates between the events around the time, with the measure's start and end standing in
// for a missing neighbour. Events at time 0, position 2000 and time 480, position 10000 give 6000
// for time 240.
std::int32_t CMeasure::TimeToEventPosition(std::int32_t time) const
{
    std::vector<const CMeasureChunk*> events;
    for (const auto& chunk : m_chunks)
        if (chunk->GetTag() == CMeasureChunk::kVerticalEventTag)
            events.push_back(chunk.get());
    std::int64_t d = 0, e = 0;
    for (const CMeasureChunk* event : events) {
        if (event->GetTime() > time)
            break;
        d = event->GetPosition();
        e = event->GetTime();
    }
    std::int64_t f = kMeasurePositionEnd, g = GetMeasureLength();
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if ((*it)->GetTime() < time)
            break;
        f = (*it)->GetPosition();
        g = (*it)->GetTime();
    }
    // Both walks stopped at the same event, so the time is exactly that event's and needs no
    // interpolation.
    if (d == f)
        return static_cast<std::int32_t>(d);
    // Several events at the same time leave no span to divide by; the middle between the first and
    // last of them is taken.
    if (g - e <= 0)
        return static_cast<std::int32_t>((d + f) / 2);
    const double share = static_cast<double>(time - e) / static_cast<double>(g - e);
    return static_cast<std::int32_t>(static_cast<double>(d) + share * static_cast<double>(f - d));
}

// Unlike TimeToEventPosition, an event at exactly this time counts as the one after.
std::int32_t CMeasure::TimeToInsertPosition(std::int32_t time) const
{
    const CMeasureChunk* before = nullptr;
    const CMeasureChunk* after = nullptr;
    for (const auto& chunk : m_chunks) {
        if (chunk->GetTag() != CMeasureChunk::kVerticalEventTag)
            continue;
        if (static_cast<std::uint32_t>(chunk->GetTime()) >= static_cast<std::uint32_t>(time)) {
            after = chunk.get();
            break;
        }
        before = chunk.get();
    }
    const std::int64_t c = before ? before->GetTime() : 0;
    const std::int64_t b = before ? before->GetPosition() : 0;
    const std::int64_t d = after ? after->GetTime() : GetMeasureLength();
    const std::int64_t e = after ? after->GetPosition() : kMeasurePositionEnd;
    // Avoids a division by zero, as for time 0 when the first event also starts at 0: the
    // insertion then goes to the very front.
    if (d == c)
        return 0;
    const std::int64_t position = b + (e - b) * (time - c) / (d - c);
    return position < 0 ? 0 : static_cast<std::int32_t>(position);
}

// Starting from 1 makes a measure without notes neutral when results are combined. Resolutions 4
// and 6 give 12; grace events count too.
std::int32_t CMeasure::GetRhythmResolution() const
{
    std::int64_t resolution = 1;
    for (const auto& chunk : m_chunks)
        if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(chunk.get()))
            for (int v = 0; v < kEventVoiceSlots; ++v)
                if (const CDurationChunk* voice = event->GetDurationVoice(v))
                    resolution = std::lcm(resolution, static_cast<std::int64_t>(voice->GetResolution()));
    return static_cast<std::int32_t>(resolution);
}

} // namespace jx
