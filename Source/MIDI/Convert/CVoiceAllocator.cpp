/*
 * Spreads the notes of one MIDI measure over at most four voices in two passes. AssignMeasure
 * first walks the events in order: AddNote groups notes by start and end tick and gives each group
 * a voice, end events free voices again, and the timeline books the changes per tick. Accumulate
 * then turns those changes into running totals, from which Rebalance moves chord notes to voices
 * that rest meanwhile. The measure collects its voices last, once no index changes any more.
 */
#include "CVoiceAllocator.h"

#include "CMidiMeasure.h"
#include "CMidiNote.h"

#include <algorithm>

namespace jx {

namespace {

constexpr int kConversionVoices = 4;

} // namespace

void CVoiceAllocator::Clear()
{
    m_starts.clear();
    m_timeline.clear();
    m_busy.fill(false);
    m_present.fill(false);
}

// Only the last point is compared, so ticks must come in ascending order for each to have a single
// point. The reference holds until the next point is added, which may move the vector's elements.
CVoiceAllocator::TimePoint& CVoiceAllocator::PointAt(std::int64_t tick)
{
    if (m_timeline.empty() || m_timeline.back().tick != tick) {
        TimePoint point;
        point.tick = tick;
        m_timeline.push_back(point);
    }
    return m_timeline.back();
}

void CVoiceAllocator::AddNote(CMidiNote& note)
{
    const std::int64_t tick = note.GetOffset();
    auto start = std::find_if(m_starts.begin(), m_starts.end(), [&](const StartGroup& g) { return g.tick == tick; });
    if (start == m_starts.end()) {
        m_starts.push_back({tick, {}});
        start = m_starts.end() - 1;
    }
    const std::int64_t end = tick + note.GetDuration();
    auto group = std::find_if(start->ends.begin(), start->ends.end(), [&](const EndGroup& g) { return g.end == end; });
    if (group == start->ends.end()) {
        start->ends.push_back({end, -1, {}});
        group = start->ends.end() - 1;
    }
    const int limit = std::clamp(m_nVoiceLimit, 0, kConversionVoices - 1);
    const auto takeFreeVoice = [&]() {
        for (int v = 0; v <= limit; ++v)
            if (!m_busy[static_cast<std::size_t>(v)]) {
                m_busy[static_cast<std::size_t>(v)] = true;
                return v;
            }
        return -1;
    };
    if (group->voice < 0) {
        group->voice = takeFreeVoice();
        // Every voice allowed is sounding: the note joins the last one
        // rather than being left out of the notation.
        if (group->voice < 0)
            group->voice = limit;
    }
    // Notes equal in pitch, start and end would fall together in one voice, so the repeated one
    // takes a further free voice. The group's voice changes with it, and later notes of the group
    // follow there.
    for (const CMidiNote* other : group->notes)
        if (other->GetPitch() == note.GetPitch()) {
            const int next = takeFreeVoice();
            if (next >= 0)
                group->voice = next;
        }
    note.SetVoiceIndex(group->voice);
    if (group->voice >= 0)
        m_present[static_cast<std::size_t>(group->voice)] = true;
    group->notes.push_back(&note);
}

void CVoiceAllocator::Accumulate()
{
    int count = 0;
    std::array<int, 4> voiceCount{};
    for (TimePoint& point : m_timeline) {
        count += point.countChange;
        point.count = count;
        point.sounding = 0;
        point.freeVoices = 0;
        for (std::size_t v = 0; v < 4; ++v) {
            voiceCount[v] += point.voiceChange[v];
            point.voiceCount[v] = voiceCount[v];
            if (voiceCount[v] > 0)
                ++point.sounding;
            // A voice counts as free only if the measure uses it at all, so Rebalance never brings
            // in a voice the first pass did not need.
            point.free[v] = m_present[v] && voiceCount[v] == 0;
            if (point.free[v])
                ++point.freeVoices;
        }
    }
}

void CVoiceAllocator::Rebalance()
{
    for (StartGroup& start : m_starts)
        for (EndGroup& group : start.ends) {
            if (group.notes.size() < 2)
                continue;
            // The time point the group starts in with no other point inside it.
            TimePoint* span = nullptr;
            for (std::size_t k = 0; k + 1 < m_timeline.size(); ++k)
                if (m_timeline[k].tick <= start.tick && m_timeline[k + 1].tick >= group.end) {
                    span = &m_timeline[k];
                    break;
                }
            if (!span || span->freeVoices <= 0)
                continue;
            // At least one note stays behind: of three notes with one free voice, min(1, 2) moves
            // just the last; with three free voices two move.
            const std::size_t moved =
                std::min(static_cast<std::size_t>(span->freeVoices), group.notes.size() - 1);
            for (std::size_t k = group.notes.size() - moved; k < group.notes.size(); ++k)
                for (std::size_t v = 0; v < 4; ++v)
                    if (span->free[v]) {
                        // Struck off this point, so that another chord over the same span cannot
                        // take the voice too.
                        span->free[v] = false;
                        --span->freeVoices;
                        group.notes[k]->SetVoiceIndex(static_cast<int>(v));
                        break;
                    }
        }
}

void CVoiceAllocator::AssignMeasure(CMidiMeasure& measure)
{
    Clear();
    for (CMidiTrackEvent* event : measure.GetEvents()) {
        if (auto* note = dynamic_cast<CMidiNote*>(event)) {
            AddNote(*note);
            // AddNote must come first: the change is booked under the voice it has just set.
            TimePoint& point = PointAt(note->GetOffset());
            ++point.countChange;
            if (note->GetVoice() >= 0 && note->GetVoice() < 4)
                ++point.voiceChange[static_cast<std::size_t>(note->GetVoice())];
        } else if (auto* end = dynamic_cast<CMidiDurationEndEvent*>(event)) {
            auto* note = dynamic_cast<CMidiNote*>(end->GetStart());
            const int voice = note ? note->GetVoice() : -1;
            // A note at this same tick can reuse the voice only if it stands after this end event
            // in the list.
            if (voice >= 0 && voice < 4)
                m_busy[static_cast<std::size_t>(voice)] = false;
            TimePoint& point = PointAt(end->GetOffset());
            --point.countChange;
            if (voice >= 0 && voice < 4)
                --point.voiceChange[static_cast<std::size_t>(voice)];
        }
    }
    Accumulate();
    Rebalance();
    m_timeline.clear();
    measure.CollectVoices();
}

} // namespace jx
