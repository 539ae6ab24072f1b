// What an arc must show before it may become a slur: a chord near each end,
// or the stave's end where the slur goes on into the next line, a bend away
// from those chords, a length of a space and a half between chords, and no
// jump sign around it (the coda's ring). The
// curves of braces, clefs, titles and other letters have no chord at both
// ends, or bend towards them; a long straight stroke does not bend at all.
#include "Symbols/LocArches.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/RleImage.h"
#include "Managers/LocMgrSigns.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace jx {

namespace {

// How far an end may lie from its chord, in line spacings across and up
// or down.
constexpr int kSlurEndReach = 4;
constexpr int kSlurEndRise = 5;

// The shortest slur between two chords of one line, in half spacings from
// end to end: a flag's curl, a grace note's slash or a letter's bowl are
// shorter.
constexpr int kShortestSlur = 3;

// Under this length, in line spacings, a curve is tried as a letter's.
constexpr int kShortestBowl = 3;

// From this length on, in line spacings, a stroke is tested for running
// straight; shorter slurs may bend little.
constexpr int kStraightStrokeLength = 20;

// How far the point lies outside the box, in pixels: across, and up
// (negative) or down.
CPoint ArcOutside(const CRect& box, const CPoint& p)
{
    const int dx = p.x < box.left ? box.left - p.x : p.x > box.right ? p.x - box.right : 0;
    const int dy = p.y < box.top ? p.y - box.top : p.y > box.bottom ? p.y - box.bottom : 0;
    return {dx, dy};
}

} // namespace

CLocArches::TSlurEvidence CLocArches::SlurEvidence(const CArcheInfo& a) const
{
    TSlurEvidence e;
    int first = std::numeric_limits<int>::max();
    int last = std::numeric_limits<int>::min();
    e.gap1 = e.gap2 = {std::numeric_limits<int>::max() / 2, std::numeric_limits<int>::max() / 2};
    const auto closer = [](CPoint& best, CPoint d) {
        if (d.x + std::abs(d.y) < best.x + std::abs(best.y))
            best = d;
    };
    for (int s = 0; s < m_pPage->GetStaveCount(); ++s) {
        const CLocStave* stave = m_pPage->StaveAt(s);
        if (stave == nullptr)
            continue;
        for (int j = 0; j < stave->GetStemCount(); ++j) {
            const CLocStem& stem = *stave->GetStem(j);
            if (stem.noteCount == 0)
                continue;
            CRect chord = stem.rect;
            for (int k = 0; k < stem.noteCount; ++k)
                chord.UnionRect(&chord, &stem.notes[static_cast<std::size_t>(k)].rect);
            if (s == a.stave) {
                first = std::min(first, static_cast<int>(chord.left));
                last = std::max(last, static_cast<int>(chord.right));
            }
            closer(e.gap1, ArcOutside(chord, a.end1));
            closer(e.gap2, ArcOutside(chord, a.end2));
        }
    }
    e.lineStart = a.end1.x < first;
    e.lineEnd = a.end2.x > last;
    for (int i = 0; i < m_pPage->jumps.GetCount(); ++i) {
        CRect sign = m_pPage->jumps.GetAt(i)->rect;
        sign.InflateRect(sign.Width() / 4, sign.Height() / 4);
        const CRect& r = a.endsRect;
        if (r.left >= sign.left && r.right <= sign.right && r.top >= sign.top && r.bottom <= sign.bottom)
            e.onJumpSign = true;
    }
    return e;
}

bool CLocArches::FollowsItsChord(const CArcheInfo& a, int S) const
{
    // Its lowest (highest) point is one of its ends, as a steep slur's is
    // too; but a slur bends away from the line joining its ends, and a
    // straight stroke keeps its ink on that line nearly all the way.
    const int length = a.end2.x - a.end1.x;
    if (length < kStraightStrokeLength * S)
        return false;
    if (a.rect.left - a.end1.x >= length / 8 && a.end2.x - a.rect.right >= length / 8)
        return false;
    const CRleImage& image = Image();
    const int band = std::max(1, S / 5);
    int onChord = 0;
    for (int x = a.end1.x; x < a.end2.x; ++x) {
        const int y = a.end1.y + (a.end2.y - a.end1.y) * (x - a.end1.x) / length;
        if (image.CountColumnBlack(x, std::max(0, y - band), std::min(image.GetHeight(), y + band + 1)) > 0)
            ++onChord;
    }
    return 20 * onChord >= 19 * length;
}

bool CLocArches::ConfirmsSlur(const CArcheInfo& a) const
{
    const CStaveParams* params = StaveParamsOf(a.stave);
    if (params == nullptr || params->staveInfo == nullptr)
        return false;
    const TSlurEvidence e = SlurEvidence(a);
    if (e.onJumpSign)
        return false;
    // A slur's end stands over or under its chord's heads or stem end, a
    // space or two off even where marks come between; its x within a few
    // spaces of the chord.
    const int S = std::max(1, static_cast<int>(params->staveInfo->spacing));
    const auto near = [S](const CPoint& gap) {
        return gap.x <= kSlurEndReach * S && std::abs(gap.y) <= kSlurEndRise * S;
    };
    // A slur bends away from its notes: curving up over them, down under
    // them. A curve over both its ends lying well under their chords is
    // the bowl of a letter (the pedal mark's), and the mirror likewise.
    const int h = S / 2;
    if ((a.below == 0 && e.gap1.y > h && e.gap2.y > h) || (a.below != 0 && e.gap1.y < -h && e.gap2.y < -h))
        return false;
    // A short slur under its notes starts right under them: a short cup
    // whose ends both lie well under their chords is the bowl of a letter
    // below the stave, as the pedal mark's are.
    const int length = a.end2.x - a.end1.x;
    const int under = 3 * S / 4;
    if (a.below != 0 && length < kShortestBowl * S && e.gap1.y > under && e.gap2.y > under)
        return false;
    // Nor does a short slur between two chords of its line stand two
    // spaces off both, over or under: a letter's curve does, wherever the
    // nearest chords are.
    if (!e.lineStart && !e.lineEnd && length < kShortestBowl * S && std::abs(e.gap1.y) > 2 * S
        && std::abs(e.gap2.y) > 2 * S)
        return false;
    if (FollowsItsChord(a, S))
        return false;
    // A slur's half at a line's start or end may be as short as the space
    // left beside the line's first or last note.
    if (!e.lineStart && !e.lineEnd && 2 * length < kShortestSlur * S)
        return false;
    const bool first = near(e.gap1);
    const bool last = near(e.gap2);
    // One end may run past the line's first or last chord into the next
    // line: the other end holds on to a chord.
    return (first && last) || (first && e.lineEnd) || (last && e.lineStart);
}

} // namespace jx
