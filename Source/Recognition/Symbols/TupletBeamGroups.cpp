// Tuplet numbers over and under beamed groups: for every part of a beam
// that a further beam line joins, and then for the whole beam, a number is
// looked for beside the beam, beyond the stave, beside the heads and at
// last among the page's digits. A group none of that numbers takes a digit
// the page holds near its beam, else a number read at one of its beam's ends.
#include "Symbols/LocArches.h"

#include "Symbols/TupletNumbers.h"
#include "Symbols/ArcGeometry.h"

#include "Locator/BeamStemGroup.h"
#include "Locator/LocBeamPage.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"
#include "TextOcr/OcrRecords.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

namespace jx {

namespace {

constexpr int kLeastHeadForEndNumbers = 16;

// Row of the whole beam's line at x, rounded half away from zero.
int WholeBeamRow(const TBeamBand& whole, int x)
{
    const long long t = static_cast<long long>(x - whole.x0) * (whole.y1 - whole.y0);
    const long long dx = whole.x1 - whole.x0;
    if (t == 0 || dx == 0)
        return whole.y0;
    const long long sign = t > 0 ? 1 : -1;
    return whole.y0 + static_cast<int>((dx * sign + 2 * t) / (2 * dx));
}

TXYWHRect MakeXYWH(const CRect& r) { return {r.left, r.top, r.Width(), r.Height()}; }

// The rectangle grown over the ink it cuts: a side moves out while a black
// pixel just beyond it touches one of the rectangle's own, until the
// rectangle is limit pixels high or wide.
CRect ClosedOverShape(const CRleImage& image, CRect rect, int limit)
{
    const auto black = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= image.GetWidth() || y >= image.GetHeight())
            return false;
        int from = x, to = x;
        return image.GetRowRun(from, to, y) == 0;
    };
    const auto rowTouches = [&](int beyond, int own) {
        for (int x = rect.left; x < rect.right; ++x)
            if (black(x, beyond) && black(x, own))
                return true;
        return false;
    };
    const auto columnTouches = [&](int beyond, int own) {
        for (int y = rect.top; y < rect.bottom; ++y)
            if (black(beyond, y) && black(own, y))
                return true;
        return false;
    };
    for (bool grew = !rect.IsRectEmpty(); grew;) {
        grew = false;
        if (rect.Height() < limit && rowTouches(rect.top - 1, rect.top))
            --rect.top, grew = true;
        if (rect.Height() < limit && rowTouches(rect.bottom, rect.bottom - 1))
            ++rect.bottom, grew = true;
        if (rect.Width() < limit && columnTouches(rect.left - 1, rect.left))
            --rect.left, grew = true;
        if (rect.Width() < limit && columnTouches(rect.right, rect.right - 1))
            ++rect.right, grew = true;
    }
    return rect;
}

// Whether ink stands within gap columns of rect's left or right side on a
// quarter of its rows or more: the next letter of a word. Only the sides
// asked about are looked at.
bool HasNeighbourInk(const CRleImage& image, const CRect& rect, int gap, bool leftSide, bool rightSide)
{
    int left = 0, right = 0;
    for (int y = rect.top; y < rect.bottom; ++y) {
        int from = rect.left - 1, to = from;
        if (leftSide && rect.left > 0 && (image.GetRowRun(from, to, y) == 0 || (from > 0 && from > rect.left - gap)))
            ++left;
        from = to = rect.right;
        if (rightSide && (image.GetRowRun(from, to, y) == 0 || (to < image.GetWidth() && to < rect.right + gap)))
            ++right;
    }
    return rect.Height() > 0 && 4 * std::max(left, right) >= rect.Height();
}

// Whether rect holds ink and every column of it crosses at most one run,
// of at most thin pixels: a slur's or a bracket's line, where a letter's
// strokes cross some column twice or run tall.
bool HoldsThinLineOnly(const CRleImage& image, const CRect& rect, int thin)
{
    bool ink = false;
    for (int x = rect.left; x < rect.right; ++x) {
        int runs = 0;
        for (int y = rect.top; y < rect.bottom;) {
            int from = y, to = y;
            const int color = image.GetColumnRun(x, from, to);
            if (to <= y)
                break;
            if (color == 0 && (++runs > 1 || std::min<int>(to, rect.bottom) - std::max<int>(from, rect.top) > thin))
                return false;
            y = to;
        }
        ink = ink || runs > 0;
    }
    return ink;
}

// The ends of a group whose number stands over x, as the stem columns the
// tuplet's parts are built from. The number centres the group's chords and
// rests, which stand at their left edges; the beam's end heads stand left
// of their stems under a beam above (side 0), right of them over a beam
// below (side 1). Mirrored about x, those heads give the centres of the
// group's far ends, and the tuplet reaches half a head past them: beyond
// the far chord's or rest's left edge, short of the next one's.
std::pair<int, int> MirroredGroupEnds(const TLineBand& band, int x, int side, int N)
{
    const int half = N / 2, head = side == 1 ? half : -half;
    // The parts start half a head left of side 0's first stem and end half
    // a head right of side 1's last.
    const int first = 2 * x - (band.x1 + head) - half + (side == 1 ? 0 : half);
    const int last = 2 * x - (band.x0 + head) + half - (side == 1 ? half : 0);
    return {std::min(band.x0, first), std::max(band.x1, last)};
}

// Whether a group ending at x1 ends within the stave's lines: a number
// centred on a group running on past their end is a page number's digit
// over the system's last beam. (A group reaching left over the clef is
// refused by the measure signs it crosses.)
bool EndsWithinStaveLines(const CStaveParams& params, int x1)
{
    return params.staveInfo == nullptr || x1 <= params.staveInfo->rightX;
}

// Whether the stem runs through the rect over all its rows.
bool StemRunsThrough(const CRect& stem, const CRect& rect)
{
    return stem.left < rect.right && rect.left < stem.right && stem.top <= rect.top && rect.bottom <= stem.bottom;
}

// Whether a stem of the beam runs through the rect, over all its rows:
// what was read there holds the stem and what touches it (a beam stub, a
// hairpin's tip), not a number standing clear of the group.
bool CrossesBeamStem(const CLocBeamPage& beam, const CRect& rect)
{
    for (int i = 0; i < beam.stemCount; ++i)
        if (StemRunsThrough(beam.StemPtr(i)->rect, rect))
            return true;
    return false;
}

// Whether a stem of the stave runs through the rect over all its rows: a
// stem with a beam stub beside it reads as a 3 or a 5.
bool CrossesStaveStem(const CLocStave& stave, const CRect& rect)
{
    for (int k = 0; k < stave.GetStemCount(); ++k)
        if (StemRunsThrough(stave.GetStem(k)->rect, rect))
            return true;
    return false;
}

// Whether rect meets an articulation one of the beam's stems carries: a
// marcato or accent over the beam's end stem is read as a digit there. A
// mark wholly inside rect is the digit's own foot, taken for a mark.
bool OnBeamStemMark(const CLocBeamPage& beam, const CRect& rect)
{
    for (int i = 0; i < beam.stemCount; ++i) {
        const CLocStem& stem = *beam.StemPtr(i);
        for (int k = 0; k < CLocStem::kMarkKinds; ++k) {
            CRect shared;
            const CRect& mark = stem.markRects[static_cast<std::size_t>(k)];
            if ((stem.marks & (1u << k)) != 0 && shared.IntersectRect(&mark, &rect) && shared != mark)
                return true;
        }
    }
    return false;
}

} // namespace

void CLocArches::FindBeamedGroupTuplets()
{
    // One number serves one group: where the searches of two beams, as of
    // a group above a stave and one below it, read the same number, it is
    // the nearer beam's. The groups found here, with their number's gap.
    std::vector<std::pair<CTuplet*, int>> groups;
    for (int b = 0; b < m_pPage->beams.GetBeamCount(); ++b) {
        const CLocBeamPage& beam = m_pPage->beams.PageAt(b);
        if (beam.stemCount < 2)
            continue;
        CTuplet tuplet(m_pPage);
        const TBeamBand whole = CBeamStemGroup(&beam, 0).GetBand();
        bool found = false;
        const auto walkLevels = [&](int first, int last, int step) {
            for (int level = first; level != last + step; level += step) {
                CBeamStemGroup group(&beam, level);
                for (const CBeamStemGroup end = CBeamStemGroup::MakeEnd(group); group != end; group.Next()) {
                    TBeamBand band = group.GetBand();
                    if (band.thickness == 0)
                        continue;
                    band.y0 = WholeBeamRow(whole, band.x0);
                    band.y1 = WholeBeamRow(whole, band.x1);
                    found = FindNumberOverBand(band, b, tuplet);
                    if (found)
                        break;
                }
            }
        };
        walkLevels(5, 1, -1);
        if (!found)
            walkLevels(-5, -1, 1);
        if (!found)
            FindNumberOverBand(whole, b, tuplet);
        if (!tuplet.IsComplete())
            continue;
        TakeInStubStems(tuplet, b);
        const CRect& number = tuplet.numberRect;
        const int row = WholeBeamRow(whole, (number.left + number.right) / 2);
        const int gap = std::min(std::abs(number.top - row), std::abs(number.bottom - row));
        const auto same = std::find_if(groups.begin(), groups.end(), [&](const auto& entry) {
            return RectsMeet(entry.first->numberRect, number);
        });
        if (same == groups.end()) {
            tuplets.push_back(std::make_unique<CTuplet>(tuplet));
            groups.emplace_back(tuplets.back().get(), gap);
        } else if (gap < same->second) {
            *same->first = tuplet;
            same->second = gap;
        }
    }
}

std::vector<std::unique_ptr<CTuplet>> CLocArches::TakeTouchingGroupTuplets()
{
    // Beyond the number's edge towards the notes lies the beam: in each
    // column its ink begins at the number's edge and is still black a
    // quarter spacing further, past any stave line's thickness. A sloped
    // beam meets a 3, 5 or 6 (the numbers groups are counted in, most
    // often) along half its columns or more and steps steadily away from
    // the rest, within half a spacing; where the beam ends at its first
    // stem the number may reach past it. A stem going on past a thin
    // shape spans less than half a spacing, a dynamic's letter under a
    // sloped beam meets it at a corner only, and a sign on a head is
    // seldom read as a 3, 5 or 6.
    const auto onBeam = [&](const CTuplet& tuplet, int S) {
        const CRect& number = tuplet.numberRect;
        const int step = tuplet.side > 0 ? -1 : 1;
        const int row = tuplet.side > 0 ? number.top - 1 : number.bottom;
        const int reach = S / 2;
        int first = -1, last = -1, touching = 0;
        std::vector<int> gaps;
        for (int x = number.left; x < number.right; ++x) {
            int d = 0;
            while (d <= reach && !IsBlack(x, row + step * d))
                ++d;
            const bool beam = d <= reach && IsBlack(x, row + step * (d + S / 4));
            if (beam && first >= 0 && last < x - 1)
                return false;
            if (!beam)
                continue;
            if (first < 0)
                first = x;
            last = x;
            gaps.push_back(d);
            touching += d == 0 ? 1 : 0;
        }
        const int spanned = last - first + 1;
        if (first >= 0 && spanned == number.Width() && touching == spanned)
            return true;
        if ((tuplet.number != 3 && tuplet.number != 5 && tuplet.number != 6) || first < 0
            || 2 * touching < number.Width() || 2 * spanned < S)
            return false;
        // Steadily: the gap grows one way only, but for a pixel's jag.
        bool falls = true, rises = true;
        for (std::size_t i = 1; i < gaps.size(); ++i) {
            falls = falls && gaps[i] <= gaps[i - 1] + 1;
            rises = rises && gaps[i] >= gaps[i - 1] - 1;
        }
        return falls || rises;
    };
    std::vector<std::unique_ptr<CTuplet>> taken;
    for (std::unique_ptr<CTuplet>& tuplet : tuplets) {
        const CStaveParams* params = StaveParamsOf(tuplet->stave);
        const CRect& number = tuplet->numberRect;
        if (tuplet->kind != 2 || !tuplet->IsComplete() || params == nullptr || params->staveInfo == nullptr)
            continue;
        const int S = params->staveInfo->spacing;
        if (20 * number.Height() >= 23 * S && number.Width() < number.Height() && onBeam(*tuplet, S))
            taken.push_back(std::move(tuplet));
    }
    tuplets.erase(std::remove(tuplets.begin(), tuplets.end(), nullptr), tuplets.end());
    return taken;
}

void CLocArches::AddUnknownTuplets(std::vector<std::unique_ptr<CTuplet>>& found)
{
    for (std::unique_ptr<CTuplet>& tuplet : found) {
        const bool known = std::any_of(tuplets.begin(), tuplets.end(), [&](const auto& q) {
            return q->stave == tuplet->stave && q->OverlapsBounds(tuplet->rect);
        });
        if (!known)
            tuplets.push_back(std::move(tuplet));
    }
    found.clear();
}

bool CLocArches::FindNumberOverBand(const TLineBand& band, int beamIndex, CTuplet& tuplet)
{
    if (band.x0 > band.x1 || band.thickness < 0)
        return false;
    const CLocBeamPage& beam = m_pPage->beams.PageAt(beamIndex);
    int stave = 0, side = 0;
    beam.GetMajority(stave, side);
    const CStaveParams* params = StaveParamsOf(stave);
    if (params == nullptr)
        return false;
    const TStaveInfo& info = *params->staveInfo;
    const int S = info.spacing, N = params->headWidthB;

    const TXYWHRect R = band.GetBoundingRect();
    int widthSum = 0;
    for (int i = 0; i < beam.stemCount; ++i)
        widthSum += beam.StemPtr(i)->rect.Width();
    const int w = widthSum / beam.stemCount;
    const TXYWHRect widened{R.x - w, R.y, R.width + 2 * w, R.height};
    int overlapping = 0;
    for (int i = 0; i < beam.stemCount; ++i)
        if (OverlapArea(MakeXYWH(beam.StemPtr(i)->rect), widened) > 0)
            ++overlapping;
    if (overlapping < 2)
        return false;

    const int mid = (band.y0 + band.y1) / 2;
    CRect area(R.x + R.width / 4, 0, R.x + R.width / 4 + R.width / 2, 0);
    CRect numberRect;
    int value = -1;
    if (!ReadNumberBesideBand(area, numberRect, value, band, stave, side, params))
        return false;
    // One digit stands taller than wide in every face, and a slur crossing
    // it widens it little; a shape half as wide again as tall read beside
    // the band is a slur's or tie's arc running along it.
    const auto dropWide = [&] {
        if (value >= 0 && value < 10 && 2 * numberRect.Width() >= 3 * numberRect.Height())
            value = -1;
    };
    dropWide();
    TLineBand beyond = band;
    if (value < 0 && MoveBeyondMarks(beyond, area, beamIndex, side, *params)) {
        CRect moved = area;
        if (ReadNumberBesideBand(moved, numberRect, value, beyond, stave, side, params)) {
            dropWide();
            if (value >= 0)
                area = moved;
        }
    }
    if (value < 0) {
        CRect beside = area;
        const int shrink = static_cast<int>(std::trunc(1.25 * params->headWidthA));
        beside.DeflateRect(shrink, 0);
        const int least = static_cast<int>(std::trunc(1.5 * S));
        if (beside.Width() < least)
            beside.InflateRect((least - beside.Width()) / 2, 0);
        GetGroupVerticalExtent(beside, beamIndex);
        // Beside the heads the number must sit in the zone looked at: a
        // crop grown out of it towards the heads reads an accidental.
        value = ReadNumberAt(numberRect, beside, params);
        dropWide();
        if (!beside.PtInRect(numberRect.CenterPoint()))
            value = -1;
        // A tuplet's digit stands 1.3 spacings tall or more in every font;
        // a shorter shape beside the heads is a slur's end or a head's top.
        if (20 * numberRect.Height() < 23 * S || (value >= 0 && IsLetterOfWord(numberRect, stave, params)))
            value = -1;
        if (value >= 0)
            area = beside;
    }
    if (value < 0) {
        int top = INT_MAX, bottom = INT_MIN;
        for (int i = 0; i < beam.stemCount; ++i) {
            const CRect& bounds = beam.StemPtr(i)->bounds;
            top = std::min(top, bounds.top);
            bottom = std::max(bottom, bounds.bottom - 1);
        }
        TXYWHRect v = MakeXYWH(area);
        if (side != 1) {
            v.x -= S / 3;
            v.width += S / 3;
            v.y = mid;
            v.height = 2 * S + bottom - mid;
        } else {
            v.width += S / 3;
            v.y = top - 2 * S;
            v.height = mid - top + 2 * S;
        }
        if (!m_pPage->IsRectInPage(v.x, v.y, v.width, v.height))
            return false;
        // A digit the reading did not find counts only as the numbers the
        // page's digits start tuplets with: the others here are fingerings.
        value = m_pPage->digits.FindDigitAt(v);
        if (value != 3 && value != 5 && value != 6)
            return false;
        const CRect digitBox(v.x, v.y, v.x + v.width, v.y + v.height);
        if (IsOtherSignOnStave(digitBox, params) || InkBeliesDigit(Image(), digitBox, value))
            return false;
        numberRect = area = digitBox;
    }

    // An 8 over a group is far more often an ottava's, its line not found
    // (the export drops those on a found line), than a group of eight. But
    // thickened ink fills the open bowls of a 3, 5 or 6 until the text
    // reader sees an 8's two loops; the digit net still tells them apart.
    if (value == 8) {
        value = m_pPage->digits.ReadDigit(AsXYWH(numberRect));
        if (value != 3 && value != 5 && value != 6)
            return false;
    }
    // Three chords alone under the band come to three units, never two or
    // four: the 4 is a 3 whose flat top the reading took for a 4's, the 2
    // a 3 misread where thickened ink has filled its lower bowl.
    // A slur's piece read as a 2 or 4 has none of a 3's ink.
    if ((value == 2 || value == 4) && overlapping == 3 && !m_pPage->rests.AnyBetween(stave, band.x0, band.x1)) {
        if (InkBeliesDigit(Image(), numberRect, 3))
            return false;
        value = 3;
    }
    FillGroupTuplet(tuplet, band, band.x0, band.x1, area, numberRect, value, stave, side, N);
    return true;
}

bool CLocArches::MoveBeyondMarks(TLineBand& band, const CRect& area, int beamIndex, int side,
                                 const CStaveParams& params) const
{
    const CLocBeamPage& beam = m_pPage->beams.PageAt(beamIndex);
    // Marks above the chord have the even bits, those below the odd ones;
    // a beam over its stems (side 0) has the marks above beyond it.
    const int own = side == 1 ? 1 : 0;
    int edge = side == 1 ? INT_MIN : INT_MAX;
    for (int i = 0; i < beam.stemCount; ++i) {
        const CLocStem& stem = *beam.StemPtr(i);
        for (int k = own; k < CLocStem::kMarkKinds; k += 2) {
            const CRect& mark = stem.markRects[static_cast<std::size_t>(k)];
            if ((stem.marks & (1u << k)) == 0 || mark.IsRectEmpty() || !RectsMeet(mark, area))
                continue;
            edge = side == 1 ? std::max(edge, static_cast<int>(mark.bottom))
                             : std::min(edge, static_cast<int>(mark.top));
        }
    }
    if (edge == INT_MIN || edge == INT_MAX)
        return false;
    // The zone beside the band starts a line's thickness past it (past the
    // beam too below): moved so, it starts at the mark's far edge.
    const int t = params.staveInfo->LineThickness();
    const int mid = (band.y0 + band.y1) / 2;
    const int shift = side == 1 ? edge - band.thickness - t - mid : edge + t - mid;
    band.y0 += shift;
    band.y1 += shift;
    return true;
}

int CLocArches::ReadAboutCroppedInk(CRect& numberRect, const CStaveParams* params)
{
    // A crop the reading made without a number is the part of a shape that
    // lay in the zone's columns: a number half off the zone, as over a
    // group's middle near the beam's end. Read again in a zone of the same
    // size centred on that ink.
    if (numberRect.IsRectEmpty())
        return -1;
    const int S = params->staveInfo->spacing, N = params->headWidthB;
    const CPoint c = numberRect.CenterPoint();
    const CRect about(c.x - N, c.y - S, c.x + N, c.y + S);
    if (!m_pPage->IsRectInPage(about.left, about.top, about.Width(), about.Height()))
        return -1;
    return ReadNumberAt(numberRect, about, params);
}

bool CLocArches::ReadNumberBesideBand(CRect& area, CRect& numberRect, int& value, const TLineBand& band, int stave,
                                      int side, const CStaveParams* params, bool recentre)
{
    const TStaveInfo& info = *params->staveInfo;
    const int S = info.spacing, H = params->staveHeight;
    const int mid = (band.y0 + band.y1) / 2;
    const int t = info.LineThickness();
    area.top = side == 1 ? mid + band.thickness + t : mid - 2 * S - t;
    area.bottom = area.top + 2 * S;
    if (!m_pPage->IsRectInPage(area.left, area.top, area.Width(), area.Height()))
        return false;
    value = ReadNumberAt(numberRect, area, params);
    const int cx = (area.left + area.right) / 2;
    const int top = StaveTopAt(stave, cx);
    if (value < 0 && recentre)
        value = ReadAboutCroppedInk(numberRect, params);
    if (value < 0) {
        if (side == 1 && area.top < top + H) {
            area.top = top + H + S / 2;
            area.bottom = area.top + 2 * S;
            value = ReadNumberAt(numberRect, area, params);
        } else if (side != 1 && area.bottom > top) {
            area.bottom = top - S / 2;
            area.top = area.bottom - 2 * S;
            value = ReadNumberAt(numberRect, area, params);
        }
    }
    if (value >= 0 && IsLetterOfWord(numberRect, stave, params))
        value = -1;
    return true;
}

bool CLocArches::IsLetterOfWord(const CRect& numberRect, int stave, const CStaveParams* params) const
{
    // Beyond the stave stand the words, chord names and pedal marks, whose
    // letters and digits the engine may read as a number; a tuplet's number
    // stands alone.
    const int S = params->staveInfo->spacing;
    const int top = StaveTopAt(stave, (numberRect.left + numberRect.right) / 2);
    if (numberRect.bottom > top && numberRect.top < top + params->staveHeight)
        return false;
    // A crop cut short leaves the number's own strokes beside it; grown
    // over them, a digit stays taller than wide, unlike a letter it touches.
    // Grown as wide as it may grow, and by half the number's width or more,
    // the number has run into a longer shape (a beam its thickened ink
    // touches): the ink the limit cuts through at the sides is that shape's,
    // not a letter's.
    const int limit = static_cast<int>(std::trunc(2.1 * S));
    const CRect whole = ClosedOverShape(Image(), numberRect, limit);
    const bool runsOn = whole.Width() >= limit && 2 * (whole.Width() - numberRect.Width()) >= numberRect.Width();
    const bool digitShape = whole.Width() <= whole.Height() && !runsOn;
    // A slur's end touching the number runs on from it as one thin line:
    // the ink it leaves beside that side is the slur's. The columns where
    // it meets the digit are the digit's own and are not judged.
    const int gap = params->headWidthB / 4;
    const auto lineBeside = [&](int from, int to) {
        return runsOn && to - from > 0 && HoldsThinLineOnly(Image(), CRect(from, whole.top, to, whole.bottom), S / 4);
    };
    const bool lineLeft = lineBeside(whole.left, numberRect.left - gap);
    const bool lineRight = lineBeside(numberRect.right + gap, whole.right);
    return HasNeighbourInk(Image(), digitShape ? whole : numberRect, gap, !lineLeft, !lineRight);
}

bool CLocArches::IsOtherSignOnStave(const CRect& rect, const CStaveParams* params) const
{
    TNumberReader reader;
    reader.page = m_pPage;
    reader.pageText = m_text.pageText;
    reader.image = &Image();
    reader.params = params;
    return IsOtherSignAt(rect, reader);
}

void CLocArches::FindKnownNumbersBesideBeams()
{
    // A group whose number or bracket was found already keeps it.
    const auto known = [&](int stave, int side, int left, int right) {
        return std::any_of(tuplets.begin(), tuplets.end(), [&](const auto& q) {
            return q->IsComplete() && q->stave == stave && q->side == side && q->rect.left <= right
                   && left <= q->rect.right;
        });
    };
    for (int b = 0; b < m_pPage->beams.GetBeamCount(); ++b) {
        const CLocBeamPage& beam = m_pPage->beams.PageAt(b);
        if (beam.stemCount < 2)
            continue;
        CTuplet tuplet(m_pPage);
        const TBeamBand band = CBeamStemGroup(&beam, 0).GetBand();
        if (!FindKnownNumberBesideBeam(band, b, tuplet)) {
            // Reading costs an engine per crop: only for a group no tuplet
            // of its stave's side covers yet.
            int stave = 0, side = 0;
            beam.GetMajority(stave, side);
            if (known(stave, side == 1 ? 1 : -1, band.x0, band.x1) || !FindNumberAtBeamEnd(band, b, tuplet))
                continue;
        }
        // Nor is a number another group holds, as over the next stave, this one's.
        const bool held = std::any_of(tuplets.begin(), tuplets.end(), [&](const auto& q) {
            return q->IsComplete() && RectsMeet(q->numberRect, tuplet.numberRect);
        });
        if (!held && !known(tuplet.stave, tuplet.side, tuplet.rect.left, tuplet.rect.right)) {
            TakeInStubStems(tuplet, b);
            tuplets.push_back(std::make_unique<CTuplet>(tuplet));
        }
    }
}

const CStaveParams* CLocArches::BeamBandStave(const TLineBand& band, int beamIndex, int& stave, int& side) const
{
    m_pPage->beams.PageAt(beamIndex).GetMajority(stave, side);
    const CStaveParams* params = StaveParamsOf(stave);
    return band.x0 < band.x1 ? params : nullptr;
}

bool CLocArches::FindNumberAtBeamEnd(const TLineBand& band, int beamIndex, CTuplet& tuplet)
{
    int stave = 0, side = 0;
    const CStaveParams* params = BeamBandStave(band, beamIndex, stave, side);
    if (params == nullptr)
        return false;
    const int N = params->headWidthB;
    // On heads narrower than 16 pixels (about 200 dpi) the engine reads a
    // segno, a pedal mark or a letter of a word at a beam's end as a digit
    // as often as a number.
    if (N < kLeastHeadForEndNumbers)
        return false;
    // A number past the end stands no further off the beam than the part
    // of the group beyond it reaches: as far as the beam is long, and at
    // least two heads.
    const int reach = std::max((band.x1 - band.x0) / 2, 2 * N);
    // The beam's row at the end farther from its notes: a number kept
    // level over a sloped group stands beyond that row along the whole beam.
    const int farRow = side == 1 ? std::max(band.y0, band.y1) : std::min(band.y0, band.y1);
    for (const int end : {band.x1, band.x0}) {
        TLineBand there = band;
        const int endRow = end == band.x1 ? band.y1 : band.y0;
        // The crop grows from the area's middle: over the end stem it takes
        // what ends there (a slur's tip) with a number that stands a little
        // inwards, over the end's first notes when the part of the group
        // beyond the beam is short. The area a head inwards is read then,
        // and last the area a head outwards, where a group broken by a rest
        // has its number between its two beams. Where the beam slopes away
        // from the number's side towards this end, the areas are read along
        // the end's row first, then level with the far end's when that lies
        // a spacing or more beyond (nearer, the zone two spacings high and
        // the crop grown from it still take a level number in). A number kept
        // level stands close beyond the beam: read there, its middle must
        // lie in the rows looked at, or it is a head or a word further off
        // that the crop reached into.
        const int inwards = end == band.x1 ? -N : N;
        CRect area;
        CRect numberRect;
        int value = -1;
        bool outwards = false;
        const auto readBeside = [&](int row, bool level) {
            there.y0 = there.y1 = row;
            for (const int centre : {end, end + inwards, end - inwards}) {
                area = CRect(centre - N, 0, centre + N, 0);
                outwards = centre == end - inwards;
                if (!ReadNumberBesideBand(area, numberRect, value, there, stave, side, params, true) || value < 0)
                    continue;
                const int middle = (numberRect.top + numberRect.bottom) / 2;
                if (!level || (middle >= area.top && middle < area.bottom))
                    return;
                value = -1;
            }
        };
        readBeside(endRow, false);
        if (value != 3 && value != 5 && value != 6 && std::abs(farRow - endRow) >= params->staveInfo->spacing)
            readBeside(farRow, true);
        // A digit stands taller than wide; a wider shape read there is a
        // slur's or tie's end coming down to the beam's end stem.
        if ((value != 3 && value != 5 && value != 6) || numberRect.Width() >= numberRect.Height())
            continue;
        // Past the end stands the rest that breaks the group, which the
        // engine may read as a digit.
        if (outwards && OnRest(numberRect))
            continue;
        const CLocBeamPage& beam = m_pPage->beams.PageAt(beamIndex);
        if (CrossesBeamStem(beam, numberRect) || CrossesStaveStem(*m_pPage->StaveAt(stave), numberRect)
            || OnBeamStemMark(beam, numberRect))
            continue;
        const int cx = (numberRect.left + numberRect.right) / 2;
        if (cx < band.x0 - reach || cx > band.x1 + reach || IsOverOtherBeam(cx, beamIndex, stave, side))
            continue;
        // The number stands over the middle of the whole group, which
        // keeps to one measure: one reaching over a barline, clef, key or
        // time signature is another sign's at the beam's end (a segno).
        const auto [x0, x1] = MirroredGroupEnds(band, cx, side, N);
        if (CrossesMeasureSign(stave, x0, x1) || !EndsWithinStaveLines(*params, x1))
            continue;
        FillGroupTuplet(tuplet, band, x0, x1, numberRect, numberRect, value, stave, side, N);
        return true;
    }
    return false;
}

bool CLocArches::OnRest(const CRect& rect) const
{
    for (int i = 0; i < m_pPage->rests.GetCount(); ++i) {
        CRect shared;
        if (shared.IntersectRect(&rect, &m_pPage->rests.GetAt(i)->rect))
            return true;
    }
    return false;
}

bool CLocArches::CrossesMeasureSign(int stave, int x0, int x1) const
{
    for (const CLocMgr* signs : std::initializer_list<const CLocMgr*>{&m_pPage->barlines, &m_pPage->clefs,
                                                                       &m_pPage->keySigns, &m_pPage->timeSigns})
        for (int i = 0; i < signs->GetCount(); ++i) {
            const CLocMgr::TLocMgrData& entry = *signs->GetAt(i);
            if (entry.stave == stave && entry.rect.left < x1 && x0 < entry.rect.right)
                return true;
        }
    return false;
}

bool CLocArches::IsOverOtherBeam(int x, int beamIndex, int stave, int side) const
{
    for (int b = 0; b < m_pPage->beams.GetBeamCount(); ++b) {
        if (b == beamIndex)
            continue;
        const CLocBeamPage& other = m_pPage->beams.PageAt(b);
        int s = 0, d = 0;
        other.GetMajority(s, d);
        const TBeamBand o = CBeamStemGroup(&other, 0).GetBand();
        if (s == stave && d == side && x >= o.x0 && x <= o.x1)
            return true;
    }
    return false;
}

void CLocArches::FillGroupTuplet(CTuplet& tuplet, const TLineBand& band, int x0, int x1, const CRect& area,
                                 const CRect& numberRect, int value, int stave, int side, int N)
{
    const int mid = (band.y0 + band.y1) / 2;
    const int nx = area.left, ny = area.top, nw = area.Width(), nh = area.Height();
    CRect left(x0, ny, x0 + std::max(1, nx - x0 + 1), ny + nh);
    if (side == 0)
        left.OffsetRect(-N / 2, 0);
    const int rightX = nx + nw - 1;
    const CRect right(rightX, ny, rightX + std::max(1, x1 - rightX + 1 + (side == 1 ? N / 2 : 0)), ny + nh);
    tuplet.rect = CRect();
    tuplet.SetLeftPart(left);
    tuplet.SetRightPart(right);
    tuplet.SetSide(mid < (numberRect.top + numberRect.bottom) / 2 ? 1 : -1);
    tuplet.SetStave(stave);
    tuplet.kind = 2;
    tuplet.numberRect = numberRect;
    tuplet.number = value < 2 ? 3 : value;
}

bool CLocArches::FindKnownNumberBesideBeam(const TLineBand& band, int beamIndex, CTuplet& tuplet)
{
    int stave = 0, side = 0;
    const CStaveParams* params = BeamBandStave(band, beamIndex, stave, side);
    if (params == nullptr)
        return false;
    const int S = params->staveInfo->spacing;
    // A group that also holds rests or notes beyond the beam has its
    // number over the middle of them all, off the beam's own middle and
    // even past its end; the page's digits and text already hold it.
    const int reach = std::max((band.x1 - band.x0) / 2, 2 * params->headWidthB);
    const CRect zone(band.x0 - reach, side == 1 ? band.GetMinY() : band.GetMinY() - 3 * S, band.x1 + reach,
                     side == 1 ? band.GetMaxY() + band.thickness + 3 * S : band.GetMaxY() + band.thickness);
    const int centre = (band.x0 + band.x1) / 2;
    const CLocStave& staveRef = *m_pPage->StaveAt(stave);
    // A box may be the group's number when it lies in the zone, no stem
    // runs through it (that is the stem with a beam stub) and it stands
    // over no other beam.
    const auto fits = [&](const CRect& r) {
        CRect shared;
        return ArcRectArea(r) > 0 && shared.IntersectRect(&r, &zone)
               && ArcRectArea(shared) * 1000 / ArcRectArea(r) >= 600 && !CrossesStaveStem(staveRef, r)
               && !IsOverOtherBeam((r.left + r.right) / 2, beamIndex, stave, side);
    };
    const auto nearer = [&](const CRect& r, const CRect& than) {
        return std::abs((r.left + r.right) / 2 - centre) < std::abs((than.left + than.right) / 2 - centre);
    };
    CRect best;
    int bestValue = -1;
    const auto offer = [&](const CRect& r, int value) {
        if ((value != 3 && value != 5 && value != 6) || !fits(r))
            return;
        if (bestValue < 0 || nearer(r, best)) {
            best = r;
            bestValue = value;
        }
    };
    for (const TDigitItem& item : m_pPage->digits.items)
        offer(CRect(item.x, item.y, item.x + item.width, item.y + item.height), item.digit);
    if (m_text.pageText != nullptr)
        for (const TOcrCharList& line : *m_text.pageText)
            for (const TOcrChar& item : line)
                if (item.Recognized.GetLength() == 1 && !item.Rect.IsRectEmpty()
                    && m_pPage->IsRectInPage(item.Rect.left, item.Rect.top, item.Rect.Width(), item.Rect.Height()))
                    offer(item.Rect, item.Recognized.GetAt(0) - '0');
    // A bold font's number is taller than the digit net's digits: the box
    // set aside for it is read when no digit already read serves. Unread,
    // it may as well be a letter of a dynamic or a pedal mark beside the
    // group, so it must stand over the beam's middle, within half a head.
    if (bestValue < 0) {
        CRect tall;
        for (const TXYWHRect& box : m_pPage->digits.tallBoxes) {
            const CRect r(box.x, box.y, box.x + box.width, box.y + box.height);
            if (fits(r) && 2 * std::abs((r.left + r.right) / 2 - centre) <= params->headWidthB
                && (tall.IsRectEmpty() || nearer(r, tall)))
                tall = r;
        }
        if (tall.IsRectEmpty())
            return false;
        // The number read must be the box's own, not ink beside a narrow
        // stroke of a letter.
        const int value = ReadNumberAt(best, tall, params);
        const int middle = (best.left + best.right) / 2;
        if ((value != 3 && value != 5 && value != 6) || middle < tall.left || middle >= tall.right)
            return false;
        bestValue = value;
    }
    if (IsOtherSignOnStave(best, params))
        return false;
    // The number stands over the middle of the whole group.
    const auto [x0, x1] = MirroredGroupEnds(band, (best.left + best.right) / 2, side, params->headWidthB);
    if (!EndsWithinStaveLines(*params, x1))
        return false;
    FillGroupTuplet(tuplet, band, x0, x1, best, best, bestValue, stave, side, params->headWidthB);
    return true;
}

void CLocArches::GetGroupVerticalExtent(CRect& rect, int beamIndex) const
{
    const CLocBeamPage& beam = m_pPage->beams.PageAt(beamIndex);
    int top = INT_MAX, bottom = INT_MIN, allTop = INT_MAX, allBottom = INT_MIN;
    int stave = 0, side = 0;
    for (int i = 0; i < beam.stemCount; ++i) {
        int stem = 0;
        beam.GetStem(i, stave, stem, side);
        const CRect& b = beam.StemPtr(i)->bounds;
        allTop = std::min(allTop, b.top);
        allBottom = std::max(allBottom, b.bottom);
        if ((b.left >= rect.left && b.left < rect.right) || (b.right > rect.left && b.right <= rect.right)) {
            top = std::min(top, b.top);
            bottom = std::max(bottom, b.bottom);
        }
    }
    const CStaveParams* params = StaveParamsOf(stave);
    const int S = params != nullptr ? params->staveInfo->spacing : 0;
    if (side == 1) {
        rect.bottom = top != INT_MAX ? top : allTop;
        rect.top = rect.bottom - 2 * S;
    } else {
        rect.top = bottom != INT_MIN ? bottom : allBottom;
        rect.bottom = rect.top + 2 * S;
    }
}

} // namespace jx
