// Which of up to four voices each note of a MIDI measure is written in.
// Notes that start and end together form a chord in one voice; a note that
// overlaps a voice still sounding takes the next free one; a chord whose
// time leaves other voices of the measure resting hands notes on to them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace jx {

class CMidiMeasure;
class CMidiNote;

class CVoiceAllocator {
public:
    struct EndGroup {
        std::int64_t end = 0;
        int voice = -1;
        std::vector<CMidiNote*> notes;
    };
    struct StartGroup {
        std::int64_t tick = 0;
        std::vector<EndGroup> ends;
    };

    // voiceLimit: the highest voice index a note may get (0 to 3).
    explicit CVoiceAllocator(int voiceLimit) : m_nVoiceLimit(voiceLimit) {}

    int GetVoiceLimit() const { return m_nVoiceLimit; }
    void SetVoiceLimit(int limit) { m_nVoiceLimit = limit; }

    // Every note of the measure gets its voice (SetVoiceIndex), and the
    // measure's voice flags follow.
    void AssignMeasure(CMidiMeasure& measure);

private:
    struct TimePoint {
        std::int64_t tick = 0;
        int countChange = 0;
        int count = 0;
        int sounding = 0;
        std::array<int, 4> voiceChange{};
        std::array<int, 4> voiceCount{};
        int freeVoices = 0;
        std::array<bool, 4> free{};
    };

    void Clear();
    void AddNote(CMidiNote& note);
    TimePoint& PointAt(std::int64_t tick);
    void Accumulate();
    void Rebalance();

    int m_nVoiceLimit;
    std::vector<StartGroup> m_starts;
    std::vector<TimePoint> m_timeline;
    std::array<bool, 4> m_busy{};
    std::array<bool, 4> m_present{};
};

} // namespace jx
