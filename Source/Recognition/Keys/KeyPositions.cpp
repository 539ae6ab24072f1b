// The staff positions of the key signatures of every clef and the small
// profile searches the accidental scorers share.
#include "Keys/KeyTypes.h"

#include <algorithm>

namespace jx {

namespace {

// Each table holds the sharps' codes first, then the flats', both from left to right. A code is
// 128 plus the half spaces up from the bottom line, so 136 is the top line.
constexpr TKeyPositions kTrebleKey{{136, 133, 137, 134, 131, 135, 132}, {132, 135, 131, 134, 130, 133, 136}};
constexpr TKeyPositions kBassKey{{134, 131, 135, 132, 129, 133, 130}, {130, 133, 129, 132, 128, 131, 134}};
constexpr TKeyPositions kMezzoKey{{133, 130, 134, 131, 135, 132, 136}, {129, 132, 128, 131, 134, 137, 133}};
constexpr TKeyPositions kAltoKey{{135, 132, 136, 133, 137, 134, 131}, {131, 134, 130, 133, 129, 132, 128}};
constexpr TKeyPositions kTenorKey{{130, 134, 131, 135, 132, 136, 133}, {133, 136, 132, 135, 131, 134, 130}};

} // namespace

const TKeyPositions* KeyAccidentalPositions(int clefCode)
{
    switch (clefCode) {
    case 1:
    case 7: return &kTrebleKey;
    case 2:
    case 8: return &kBassKey;
    case 3: return &kMezzoKey;
    case 4: return &kAltoKey;
    case 5: return &kTenorKey;
    default: return nullptr;
    }
}

int KeyPlacesClef(int clefCode) { return clefCode == 10 ? 1 : clefCode; }

// Empty boxes are skipped so they cannot stretch the union; if none is left, the default box is
// returned. {10, 5, 4, 20} and {18, 2, 4, 20} give {10, 2, 12, 23}.
TXYWHRect KeySigCandidateBounds(const TKeySigCandidate& candidate)
{
    TXYWHRect bounds;
    bool any = false;
    for (int i = 0; i < std::clamp(candidate.count, 0, 7); ++i) {
        const TXYWHRect& r = candidate.rects[static_cast<std::size_t>(i)];
        if (r.width <= 0 || r.height <= 0)
            continue;
        if (!any) {
            bounds = r;
            any = true;
            continue;
        }
        const int left = std::min(bounds.x, r.x), top = std::min(bounds.y, r.y);
        const int right = std::max(bounds.x + bounds.width, r.x + r.width);
        const int bottom = std::max(bounds.y + bounds.height, r.y + r.height);
        bounds = {left, top, right - left, bottom - top};
    }
    return bounds;
}

// An exact hit wins at once; otherwise the highest entry above target - tolerance is returned when
// the values drop back out of that band. With target 10 and tolerance 3, the values 2, 8, 9, 5
// give index 2. Index 0 also means that nothing was found.
int FindFirstPeak(const std::int16_t* buffer, int count, int target, int tolerance)
{
    int remembered = -1;
    for (int i = 0; i < count; ++i) {
        const int v = buffer[i];
        if (v == target)
            return i;
        const bool high = v > target - tolerance;
        if (high && (remembered < 0 || v > buffer[remembered]))
            remembered = i;
        else if (remembered >= 0 && !high && v < buffer[remembered])
            return remembered;
    }
    return std::max(remembered, 0);
}

// The same search run leftwards from last, which is itself read. Here a miss gives -1, and equal
// peaks resolve to the rightmost.
int FindLastPeak(const std::int16_t* buffer, int last, int target, int tolerance)
{
    int remembered = -1;
    for (int i = last; i >= 0; --i) {
        const int v = buffer[i];
        if (v == target)
            return i;
        const bool high = v > target - tolerance;
        if (high && (remembered < 0 || v > buffer[remembered]))
            remembered = i;
        else if (remembered >= 0 && !high && v < buffer[remembered])
            return remembered;
    }
    return remembered;
}

// The range is half open, but an empty one still reads buffer[from], so from must be a valid
// index.
int RangeMinimum(const std::int16_t* buffer, int from, int to)
{
    if (from >= to)
        return buffer[from];
    return *std::min_element(buffer + from, buffer + to);
}

// The buffer is indexed from rect.top, one entry per row.
int CountZeroEntries(const TShortRect& rect, const std::int16_t* buffer)
{
    if (rect.top >= rect.bottom)
        return 0;
    return static_cast<int>(std::count(buffer, buffer + (rect.bottom - rect.top), std::int16_t{0}));
}

} // namespace jx
