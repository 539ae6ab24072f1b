// The barline lists of one page: one slot of 150 entries per stave, for the
// barlines found on the stave and for the candidates found in the gap above
// it, and the run table the barline searches fill from a column profile.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace jx {

// left, top, right (exclusive), bottom, kind. Entry 0 of a slot is its
// header: left holds the number of used entries plus one.
struct TBarlineEntry {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
    std::int16_t kind = 0;
};
static_assert(sizeof(TBarlineEntry) == 10);

// Kind bits of a stave's barline entries.
enum : std::int16_t {
    kBarlineWeak = 1,
    kBarlineThin = 2,
    kBarlineThick = 4,
    kBarlineAtStart = 8,
    kBarlineRepeatDots = 0x10,
    kBarlineTooWide = 0x20,
};

// 36 slots of 150 entries, zero-filled for every page.
class TBarlineLists {
public:
    static constexpr int kSlots = 36;
    static constexpr int kSlotEntries = 150;

    // Clears every slot; throws std::bad_alloc when memory runs out.
    void Reset() { m_entries.assign(static_cast<std::size_t>(kSlots) * kSlotEntries, TBarlineEntry{}); }
    void Release() { std::vector<TBarlineEntry>().swap(m_entries); }
    bool IsReady() const { return !m_entries.empty(); }

    TBarlineEntry* Slot(int stave) { return m_entries.data() + static_cast<std::size_t>(stave) * kSlotEntries; }
    const TBarlineEntry* Slot(int stave) const
    {
        return m_entries.data() + static_cast<std::size_t>(stave) * kSlotEntries;
    }
    // Used entries plus one (the header counts itself).
    int Count(int stave) const { return Slot(stave)[0].left; }
    void SetCount(int stave, int count) { Slot(stave)[0].left = static_cast<std::int16_t>(count); }
    // Whether a barline of the stave with repeat dots on its left starts
    // within spacing right of x and crosses the rows [top, bottom): a dot
    // ending at x there is one of its repeat dots. False before the lists
    // are filled.
    bool RepeatDotsAfter(int stave, int x, int top, int bottom, int spacing) const
    {
        if (!IsReady() || stave < 0 || stave >= kSlots)
            return false;
        const TBarlineEntry* slot = Slot(stave);
        const int count = std::clamp(Count(stave), 0, kSlotEntries);
        for (int k = 1; k < count; ++k) {
            const TBarlineEntry& entry = slot[k];
            if ((entry.kind & kBarlineRepeatDots) != 0 && entry.left >= x && entry.left - x <= spacing
                && entry.top < bottom && entry.bottom > top)
                return true;
        }
        return false;
    }

private:
    std::vector<TBarlineEntry> m_entries;
};

// Runs of a profile above a threshold: up to 99 (start x, width) pairs
// addressed by even indexes 2, 4, ...; value 0 holds twice the run count.
struct TBarlineRunTable {
    static constexpr int kMaxRuns = 99;
    std::array<std::int16_t, 2 + 2 * kMaxRuns> values{};

    int End() const { return values[0]; }   // the last run's index
    int Start(int k) const { return values[static_cast<std::size_t>(k)]; }
    int Width(int k) const { return values[static_cast<std::size_t>(k) + 1]; }
    int Right(int k) const { return Start(k) + Width(k); }
    void Set(int k, int start, int width)
    {
        values[static_cast<std::size_t>(k)] = static_cast<std::int16_t>(start);
        values[static_cast<std::size_t>(k) + 1] = static_cast<std::int16_t>(width);
    }
    // Every maximal stretch of profile columns at or above the threshold, the
    // leftmost 99 of them; the number of runs.
    int Collect(const std::int16_t* profile, int columns, int firstX, int threshold);
};

// A profile's summary over a rectangle clipped to the page; all 0 when
// nothing of it lies on the page.
struct TBarProfile {
    int minimum = 0;
    int maximum = 0;
    int average = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
};

} // namespace jx
