// The page result's stave cursors and the placement of page positions in
// the measure columns.
#include "PageResult/PageResult.h"

#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace jx {

// Turns a stave number counted through the whole page into a system and a stave within it. With
// systems of 2 and 3 staves, stave 3 becomes system 1, stave 1. On failure the cursor keeps its
// old place, unlike in MoveStave.
bool CPageResult::SelectStave(int n, int pageStave)
{
    if (pageStave < 0)
        return false;
    int before = 0;
    for (std::size_t k = 0; k < m_systems.size(); ++k) {
        const int count = static_cast<int>(m_systems[k]->staves.size());
        if (pageStave < before + count) {
            m_cursors[Slot(n)] = {static_cast<int>(k), pageStave - before};
            return true;
        }
        before += count;
    }
    return false;
}

// Compares y with the middle of each stave, ossia staves included; on a tie the earlier stave
// wins. On a page without staves SelectStave fails, so this returns false.
bool CPageResult::SelectStaveNearY(int n, int y)
{
    int best = 0, index = 0, bestDistance = INT_MAX;
    for (const auto& system : m_systems)
        for (const TRecogStave& stave : system->staves) {
            const int distance = std::abs((stave.top + stave.bottom) / 2 - y);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = index;
            }
            ++index;
        }
    return SelectStave(n, best);
}

// Takes the first stave, ossia ones aside, whose bottom lies below y, so a y inside a stave
// selects that stave. Below them all it falls back on the last stave of the page; without staves
// the index is -1 and SelectStave refuses it.
bool CPageResult::SelectStaveBelowY(int n, int y)
{
    int index = 0;
    for (const auto& system : m_systems)
        for (const TRecogStave& stave : system->staves) {
            if (!stave.ossia && y < stave.bottom)
                return SelectStave(n, index);
            // Skipped ossia staves are counted too, because SelectStave counts them.
            ++index;
        }
    return SelectStave(n, index - 1);
}

// Finds the nearest stave wholly above rect and the nearest wholly below, then weighs the two
// gaps. Between systems, words 40 below the upper stave and 25 above the lower pass, as 40 < 50;
// at 60 below they fail.
bool CPageResult::LiesUnderStave(const CRect& rect) const
{
    const TRecogStave* above = nullptr;
    const TRecogStave* below = nullptr;
    for (const auto& system : m_systems)
        for (const TRecogStave& stave : system->staves) {
            if (stave.ossia)
                continue;
            if (stave.bottom <= rect.top && (above == nullptr || stave.bottom > above->bottom))
                above = &stave;
            if (stave.top >= rect.bottom && (below == nullptr || stave.top < below->top))
                below = &stave;
        }
    // Words that begin left of the stave, such as a part name, are not
    // under it.
    if (above == nullptr || rect.left < above->left || rect.left >= above->right)
        return false;
    // Between two staves of one system stand the upper one's words. Between
    // systems a line of lyrics may hang well down from its stave, while the
    // next stave's words stand close over it: only those nearer the lower
    // stave by half are its own.
    return below == nullptr || below->owner == above->owner
           || rect.top - above->bottom < 2 * (below->top - rect.bottom);
}

// Here how is either kNext or a system index. The stave is unset each time, so a MoveStave or
// SelectStave must follow before stave-based calls work. Running past the end unsets the system
// too, and the next kNext starts again at system 0.
int CPageResult::MoveRecogSystem(int n, int how)
{
    Cursor& cursor = m_cursors[Slot(n)];
    const int system = how == kNext ? cursor.system + 1 : how;
    cursor.stave = -1;
    if (system < 0 || system >= static_cast<int>(m_systems.size())) {
        cursor.system = -1;
        return 0;
    }
    cursor.system = system;
    return 1;
}

// Here how is kNext, -1 for one back, or a stave index. Since an unset stave is -1, kNext after
// MoveRecogSystem goes to stave 0, which allows a loop that ends on the returned 0.
int CPageResult::MoveStave(int n, int how)
{
    Cursor& cursor = m_cursors[Slot(n)];
    const int stave = how == kNext ? cursor.stave + 1 : how == -1 ? cursor.stave - 1 : how;
    if (stave < 0 || stave >= GetSystemStaveCount(n)) {
        cursor.stave = -1;
        return 0;
    }
    cursor.stave = stave;
    return 1;
}

TRecogSystem* CPageResult::GetRecogSystem(int n) const
{
    const int system = m_cursors[Slot(n)].system;
    return system >= 0 && system < static_cast<int>(m_systems.size()) ? m_systems[static_cast<std::size_t>(system)].get()
                                                                       : nullptr;
}

// Null unless both the system and the stave of the cursor are set and in range. The pointer goes
// into the system's stave vector, so it must not be kept across changes to that vector.
TRecogStave* CPageResult::GetRecogStave(int n) const
{
    TRecogSystem* system = GetRecogSystem(n);
    const int stave = m_cursors[Slot(n)].stave;
    return system && stave >= 0 && stave < static_cast<int>(system->staves.size())
               ? &system->staves[static_cast<std::size_t>(stave)]
               : nullptr;
}

int CPageResult::GetSystemStaveCount(int n) const
{
    const TRecogSystem* system = GetRecogSystem(n);
    return system ? static_cast<int>(system->staves.size()) : 0;
}

// Matches the number stored in each stave instead of counting as SelectStave does; -1 if no stave
// carries it.
int CPageResult::FindSystemOfStave(int pageStave) const
{
    for (std::size_t k = 0; k < m_systems.size(); ++k)
        for (const TRecogStave& stave : m_systems[k]->staves)
            if (stave.pageStave == pageStave)
                return static_cast<int>(k);
    return -1;
}

// A column ends its system when nothing follows or when the next column opens another system. A
// null column counts as an end as well.
bool CPageResult::EndsRecogSystem(const CSystem* column) const
{
    const CSystem* next = column ? column->GetNextSystem() : nullptr;
    return next == nullptr || std::find(m_systemStarts.begin(), m_systemStarts.end(), next) != m_systemStarts.end();
}

// Takes xs in score units from the system's left edge and leaves in offset the distance into the
// column found. With columns 1000 and 800 wide, 1200 gives the second column and offset 200. A
// negative xs stays in the first column, and one past the end stays in the last, so offset can lie
// outside the column.
CSystem* CPageResult::FindColumn(int n, std::int32_t xs, std::int32_t& offset) const
{
    offset = xs;
    const int system = m_cursors[Slot(n)].system;
    if (system < 0 || system >= static_cast<int>(m_systemStarts.size()))
        return nullptr;
    CSystem* column = m_systemStarts[static_cast<std::size_t>(system)];
    std::int64_t sum = 0;
    // A position exactly on a column's right edge belongs to the next column, unless the system
    // ends there.
    while (xs >= sum + column->GetWidth() && !EndsRecogSystem(column)) {
        sum += column->GetWidth();
        column = column->GetNextSystem();
    }
    offset = static_cast<std::int32_t>(xs - sum);
    return column;
}

// Takes x in score units from the page's edge, where PlaceAt wants it from the system's. Without a
// selected system and stave, offset is left untouched.
CMeasure* CPageResult::FindMeasure(int n, std::int32_t x, std::int32_t& offset) const
{
    const TRecogSystem* system = GetRecogSystem(n);
    const int stave = m_cursors[Slot(n)].stave;
    if (system == nullptr || stave < 0)
        return nullptr;
    const CSystem* column = FindColumn(n, x - ToScore(system->left), offset);
    return column ? UsedMeasure(*column, stave) : nullptr;
}

// Scales over the full column width and ignores the content start, unlike PositionIn: 300 in a
// column 1200 wide gives 8192. The product is a double because it could overflow 32 bits.
std::int32_t CPageResult::XToPosition(const CMeasure& measure, std::int32_t offset)
{
    const CSystem* column = measure.GetSystem();
    const std::int32_t width = column ? column->GetWidth() : 0;
    if (width <= 0)
        return 0;
    return static_cast<std::int32_t>(offset * 32768.0 / width);
}

} // namespace jx
