// A beam drawn between the two staves of a system whose chords change
// stave along it is traced twice: the upper stave's stems meet it with
// their bottom ends and trace its lowest line, the lower stave's meet it
// with their top ends and trace its highest, and neither trace runs past
// the other's stems. Left as two beams, the chords after the change would
// be timed in the other stave's voice.
#include "Managers/LocMgrBeam.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace jx {

namespace {

// As far apart as the two halves' slopes may be.
constexpr double kSlopeDifference = 0.25;

// The stave all of the beam's stems stand on and the end they all meet it
// with; false when they differ.
bool OneStaveOneEnd(const CLocBeamPage& page, int& stave, int& side)
{
    if (page.stemCount <= 0)
        return false;
    stave = page.stems[0].stave;
    side = page.stems[0].side;
    for (int i = 1; i < page.stemCount; ++i)
        if (const TBeamStemEntry& e = page.stems[static_cast<std::size_t>(i)]; e.stave != stave || e.side != side)
            return false;
    return true;
}

// The most beam lines a stem of the beam counts at the end it meets it
// with.
int MostLines(const CLocBeamPage& page)
{
    int most = 1;
    for (int i = 0; i < page.stemCount; ++i) {
        const auto side = static_cast<std::size_t>(page.stems[static_cast<std::size_t>(i)].side);
        const TStemEndLines& lines = page.StemPtr(i)->endLines[side];
        most = std::max({most, lines.leftCount, lines.rightCount});
    }
    return most;
}

// The columns from the left edge of the beam's first stem to the right
// edge of its last.
std::pair<int, int> StemColumns(const CLocBeamPage& page)
{
    int left = page.StemPtr(0)->rect.left, right = page.StemPtr(0)->rect.right;
    for (int i = 1; i < page.stemCount; ++i) {
        left = std::min<int>(left, page.StemPtr(i)->rect.left);
        right = std::max<int>(right, page.StemPtr(i)->rect.right);
    }
    return {left, right};
}

// Whether the line's band is at least five eighths black over columns
// [from, to).
bool InkedAlong(const TLocBeam& line, int thickness, int from, int to)
{
    if (line.page == nullptr || to <= from)
        return false;
    const TLineBand band(from, line.YAt(from), to - 1, line.YAt(to - 1), thickness);
    std::vector<std::int16_t> columns(static_cast<std::size_t>(to - from));
    const int black = line.page->GetImage().CountBlackAlongLine(band, columns.data());
    return black > 0 && black * 8 >= (to - from) * thickness * 5;
}

} // namespace

void CLocMgrBeam::JoinCrossStaffHalves()
{
    if (m_pPage == nullptr)
        return;
    for (int i = 0; i < GetBeamCount(); ++i) {
        for (int j = i + 1; j < GetBeamCount();) {
            CLocBeamPage& a = m_pages[static_cast<std::size_t>(i)];
            const CLocBeamPage& b = m_pages[static_cast<std::size_t>(j)];
            int staveA = 0, sideA = 0, staveB = 0, sideB = 0;
            if (!OneStaveOneEnd(a, staveA, sideA))
                break;
            // The pages stand in the order of their starts: one starting
            // two stave heights past a's end is no half of it, nor any later.
            if (b.beam.start.x > a.beam.end.x + 2 * StaveParams(staveA).staveHeight)
                break;
            bool halves = false;
            if (OneStaveOneEnd(b, staveB, sideB) && std::abs(staveA - staveB) == 1
                && !m_pPage->StaveAt(staveA)->IsOssia() && !m_pPage->StaveAt(staveB)->IsOssia()) {
                const CLocBeamPage& upper = staveA < staveB ? a : b;
                const CLocBeamPage& lower = staveA < staveB ? b : a;
                const auto [leftA, rightA] = StemColumns(a);
                const auto [leftB, rightB] = StemColumns(b);
                const bool aFirst = rightA < leftB;
                const int from = aFirst ? rightA : rightB, to = aFirst ? leftB : leftA;
                const int thickness = std::max(std::abs(a.beam.thickness), std::abs(b.beam.thickness));
                // The upper stave's stems end at the stack's lowest line and
                // the lower stave's at its highest: at the change the lower
                // stave's line lies above the upper's, by the stack the stems
                // count at most.
                const int x = (from + to) / 2;
                const int rise = upper.beam.YAt(x) - lower.beam.YAt(x);
                const int stack = (std::max(MostLines(a), MostLines(b)) - 1) * 2 * thickness + thickness / 2;
                halves = (aFirst || rightB < leftA) && upper.stems[0].side == 1 && lower.stems[0].side == 0
                         && std::abs(a.beam.slope - b.beam.slope) < kSlopeDifference && rise >= -thickness / 2
                         && rise <= stack
                         && (InkedAlong(a.beam, thickness, from, to) || InkedAlong(b.beam, thickness, from, to));
            }
            if (!halves) {
                ++j;
                continue;
            }
            const int start = std::min(a.beam.start.x, b.beam.start.x), end = std::max(a.beam.end.x, b.beam.end.x);
            a.AddStemsOf(b);
            a.beam.Recut(start, end);
            RemovePage(j);
        }
    }
}

} // namespace jx
