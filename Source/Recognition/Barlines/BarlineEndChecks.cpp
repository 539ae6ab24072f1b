// Whether a stroke traced through a system is a barline of one stave: that
// it ends at the stave where the stave stands alone, and that it stands clear
// of its sides rather than belonging to a larger shape.
#include "Barlines/BarlineLists.h"
#include "Locator/PageRecognizer.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

// Gives -1 when ink runs on past an end and 0 when a later test fails. Otherwise the result is 1,
// or the -2 that CheckBarlineSides can hand through, so a caller must not read every nonzero value
// as a plain yes.
int CPageRecognizer::CheckBarlineEnds(const TStaveInfo& stave, const TShortRect& stroke)
{
    const int t = m_tolerance, s = stave.spacing, ink = stave.lineInk;
    const int left = stroke.left, right = stroke.right, top = stroke.top, bottom = stroke.bottom;
    const int rowRight = right + std::max(2, t / 2);
    // A minimum above 0 means that no row is blank over the 8 * t rows beyond an end, so the
    // stroke continues there.
    if (BarRowProfile(left - t, top - 8 * t, rowRight, top + t, nullptr).minimum > 0
        || BarRowProfile(left - t, bottom - t, rowRight, bottom + 8 * t, nullptr).minimum > 0)
        return -1;
    if (m_resolution <= 192)
        return 1;
    const TBarProfile above = BarColumnProfile(left, top - t - s, right, top, nullptr);
    const TBarProfile below = BarColumnProfile(left, bottom, right, bottom + t + s, nullptr);
    // One column inked to within t of the strip's full height is enough to reject. Heights are
    // clipped to the page, so a strip with t rows or fewer left also gives 0.
    if (above.Height() - above.maximum <= t || below.Height() - below.maximum <= t)
        return 0;
    const int sides = CheckBarlineSides(stave, stroke, s);
    if (sides == 0 || sides == -1)
        return 0;
    const int middle = (top + bottom) / 2;
    const auto minimaApart = [&](int y0, int y1) {
        return std::abs(BarColumnProfile(left - t, y0, left, y1, nullptr).minimum
                        - BarColumnProfile(right, y0, right + t, y1, nullptr).minimum);
    };
    const auto emptyRow = [&](int y0, int y1) {
        return BarRowProfile(left - t, y0, right + t, y1, nullptr).minimum == 0;
    };
    // Unequal sides alone do not reject the stroke: a single blank row around its top excuses
    // them. The lower half below works alike, but with t as its limit instead of one and a half
    // times the line ink.
    if (2 * minimaApart(top - s, middle + s / 2) > 3 * ink && !emptyRow(top - s / 2, top + t))
        return 0;
    if (minimaApart(middle + s / 2, bottom + s) > t && !emptyRow(bottom, bottom + s))
        return 0;
    return BarQuarterTest(left - t / 2, right + t / 2, top, bottom) ? sides : 0;
}

// Compares the least inked column on either side of the stroke, since stave lines crossing a side
// strip put some ink in every column. Gives 1 for clear sides, 0 for a failed test, and -1 or -2
// for sides with more ink than the lines account for.
int CPageRecognizer::CheckBarlineSides(const TStaveInfo& stave, const TShortRect& stroke, int spacing)
{
    const int t = m_tolerance, s = spacing, ink = stave.lineInk;
    const int left = stroke.left, right = stroke.right, top = stroke.top, bottom = stroke.bottom;
    const int mL = BarColumnProfile(left - 2 * t, top + t, left, bottom - t, nullptr).minimum;
    const int mR = BarColumnProfile(right, top + t, right + 2 * t, bottom - t, nullptr).minimum;
    const int S = std::max(mL, mR), D = std::abs(mL - mR);
    if (S > ink) {
        // With ink 10, a fuller side of 11 to 14 gives -2; from 15 on, sides less than t apart
        // give -1, and others go on to the tests below.
        if (S < ink + (ink + 1) / 2)
            return -2;
        if (D < t)
            return -1;
    }
    if (D >= t) {
        // At the stave's right end the lines stop on one side, so unequal sides are expected and
        // the stroke's own height decides. With s 20 and ink 10 its tallest column needs at least
        // 36 rows.
        if (std::abs(right - stave.rightX) <= 2 * t)
            return 2 * BarColumnProfile(left - t / 2, top, right + t / 2, bottom, nullptr).maximum > 2 * s + 3 * ink
                ? 1
                : 0;
        if (2 * D > 3 * t && S > ink - D / 4 - t)
            return 0;
    }
    const int middle = (top + bottom) / 2;
    const int eL = BarColumnProfile(left - t, top, left, middle, nullptr).minimum;
    const int eR = BarColumnProfile(right, top, right + t, middle, nullptr).minimum;
    const int apart = std::abs(eL - eR);
    if (apart > 3 * t)
        return 0;
    int reference = std::max(eL, eR);
    // For t 4, a difference of 9 to 12 passes only if the tallest column is within t of four
    // spacings, the height of a five-line stave. The emptier side then becomes the reference,
    // which eases the next test.
    if (apart > 2 * t) {
        const int tall = BarColumnProfile(left - t / 2, top - 2 * t, right + t / 2, bottom + 2 * t, nullptr).maximum;
        if (std::abs(tall - 4 * s) > t)
            return 0;
        reference = std::min(eL, eR);
    }
    if (BarColumnProfile(left, top, right, middle, nullptr).maximum < reference + 2 * t)
        return 0;
    const int fL = BarColumnProfile(left - t, middle, left, bottom, nullptr).minimum;
    const int fR = BarColumnProfile(right, middle, right + t, bottom, nullptr).minimum;
    const int own = BarColumnProfile(left, middle, right, bottom, nullptr).maximum;
    // The lower half is judged by line ink, not by t: with ink 10 the sides may differ by 5 at
    // most, and the stroke must exceed the fuller one by at least 6.
    return 2 * std::abs(fL - fR) <= ink && 2 * (own - std::max(fL, fR)) > ink ? 1 : 0;
}

int CPageRecognizer::CheckBarlineBottom(const TStaveInfo& stave, const TShortRect& stroke)
{
    const int t = m_tolerance, s = stave.spacing;
    const int left = stroke.left, right = stroke.right, top = stroke.top, bottom = stroke.bottom;
    const auto reach = [&](int x0, int y0, int x1, int y1) { return BarColumnProfile(x0, y0, x1, y1, nullptr); };
    if (m_resolution <= 192) {
        const bool inked = BarRowProfile(left - s, bottom + t, right + s, bottom + 2 * t, nullptr).minimum > 0;
        const TBarProfile below = reach(left - t, bottom + t, right + t, bottom + t + 2 * s);
        return inked && below.maximum > below.Height() / 4 ? 0 : 1;
    }
    bool stops = false;
    // One window without a column inked over half its height is enough. The longer two start t
    // lower, which skips ragged ink at the end itself, and a window wholly off the page counts as
    // stopping because 0 <= 0 holds.
    for (const auto& [y0, y1] : {std::pair{bottom, bottom + s}, std::pair{bottom + t, bottom + t + 2 * s},
                                 std::pair{bottom + t, bottom + t + 4 * s}}) {
        const TBarProfile p = reach(left - t, y0, right + t, y1);
        if (p.maximum <= p.Height() / 2) {
            stops = true;
            break;
        }
    }
    // With this flag set, a clear end is not enough: the stroke must also fill five eighths of a
    // column reaching above the stave, for example 50 of 80 rows.
    if (stops && (stave.barlineJoinFlags & 8)) {
        const TBarProfile p = reach(left - 2 * t, top - 3 * s, right + t, bottom - s);
        stops = 8 * p.maximum >= 5 * p.Height();
    }
    if (stops)
        return 1;
    // Also reached when the flag's test has failed. A nearly unbroken column from four spacings
    // above, say 150 of 160 rows, still passes.
    const TBarProfile whole = reach(left - t, top - 4 * s, right + t, bottom + t);
    return 16 * whole.maximum >= 15 * whole.Height() ? 1 : 0;
}

// Mirrors CheckBarlineBottom with bit 4 in place of 8, but adds two tests of its own: a blank row
// near the top, and a comparison of the stroke's two halves.
int CPageRecognizer::CheckBarlineTop(const TStaveInfo& stave, const TShortRect& stroke)
{
    const int t = m_tolerance, s = stave.spacing;
    const int left = stroke.left, right = stroke.right, top = stroke.top, bottom = stroke.bottom;
    const auto reach = [&](int x0, int y0, int x1, int y1) { return BarColumnProfile(x0, y0, x1, y1, nullptr); };
    if (m_resolution <= 192) {
        const bool gap = BarRowProfile(left - s, top - 2 * t, right + s, top, nullptr).minimum == 0;
        const TBarProfile above = reach(left - t, top - 2 * s - t, right + t, top - t);
        return gap || above.maximum <= above.Height() / 4 ? 1 : 0;
    }
    bool stops = false;
    for (const auto& [y0, y1] : {std::pair{top - s, top}, std::pair{top - 2 * s - t, top - t},
                                 std::pair{top - 4 * s - t, top - t}}) {
        const TBarProfile p = reach(left - t, y0, right + t, y1);
        if (p.maximum <= p.Height() / 2) {
            stops = true;
            break;
        }
    }
    // Ink higher up may belong to something else, so one blank row within 2 * t of the top still
    // separates the stroke from it.
    if (!stops)
        stops = BarRowProfile(left - s, top - 2 * t, right + s, top + 2 * t, nullptr).minimum == 0;
    if (stops) {
        if (!(stave.barlineJoinFlags & 4))
            return 1;
        const TBarProfile down = reach(left - t, top + s, right + t, bottom + 3 * s);
        if (8 * down.maximum >= 5 * down.Height())
            return 1;
        // The stroke is too short downwards, so its halves are compared about the centre; a
        // difference over 4 * t rejects it before the final column test can accept it.
        const int middle = (left + right) / 2;
        const int a = reach(left - 2 * t, top - s / 2, middle, bottom + s / 2).minimum;
        const int b = reach(middle, top - s / 2, right + 2 * t, bottom + s / 2).minimum;
        if (std::abs(a - b) > 4 * t)
            return 0;
    }
    const TBarProfile whole = reach(left - t, top - t, right + t, bottom + 4 * s);
    return 16 * whole.maximum >= 15 * whole.Height() ? 1 : 0;
}

} // namespace jx
