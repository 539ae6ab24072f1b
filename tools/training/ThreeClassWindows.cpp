/*
 * Turns the truth of a development page into labelled crop windows by two independent routes: the
 * area left of each stemmed ordinary note, and the ink boxes of symbols and of random pairs of
 * them. Both reduce a token to one ink box, take the scale or height from the nearest stave, and
 * round to whole page pixels only when a window is stored. Only the jump-sign route draws from the
 * random generator, so its unions depend on the generator's state and on the token order.
 */
#include "ThreeClassWindows.h"

#include <algorithm>
#include <cmath>

namespace training {

namespace {

TruthBox Union(const TruthBox& a, const TruthBox& b)
{
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Everything drawn for a token: its boxes and its stems and flags.
bool InkBox(const TruthToken& token, TruthBox& box)
{
    // False comes back, with the box untouched, when the token has none of these parts. The first
    // part is copied, not joined, because a union with a default box would stretch to the page
    // origin.
    bool any = false;
    for (const auto* boxes : {&token.boxes, &token.stems, &token.flags})
        for (const TruthBox& b : *boxes) {
            box = any ? Union(box, b) : b;
            any = true;
        }
    return any;
}

// Parts that do not meet would give a negative length, hence the floor of zero. A box from 10 to
// 20 against 16 to 30 gives 4.
double OverlapX(const TruthBox& a, double left, double right)
{
    return std::max(0.0, std::min(a.x1, right) - std::max(a.x0, left));
}

vantor::Rect PageRect(const TrainingPage& page, double x0, double y0, double x1, double y1)
{
    // Rounding goes outwards so that partly covered pixels stay in: 10.4 to 19.2 becomes 10 to 20,
    // width 10. A box wholly off the page ends with width or height 0, never negative.
    const int left = std::max(0, static_cast<int>(std::floor(x0)));
    const int top = std::max(0, static_cast<int>(std::floor(y0)));
    const int right = std::min(page.image.Width(), static_cast<int>(std::ceil(x1)));
    const int bottom = std::min(page.image.Height(), static_cast<int>(std::ceil(y1)));
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

// The page's head width: the median width of its ordinary note heads.
double HeadWidth(const TrainingPage& page)
{
    std::vector<double> widths;
    for (const TruthToken& token : page.tokens)
        if (token.kind == "note" && !token.grace)
            for (const TruthBox& b : token.boxes)
                widths.push_back(b.Width());
    if (widths.empty())
        return 0;
    // Only the middle element has to be in its place, so a full sort is not needed. An even count
    // takes the upper middle: 10, 12, 14, 20 gives 14.
    std::nth_element(widths.begin(), widths.begin() + static_cast<long>(widths.size() / 2), widths.end());
    return widths[widths.size() / 2];
}

} // namespace

std::vector<CropWindow> GraceNoteWindows(const TrainingPage& page)
{
    std::vector<CropWindow> windows;
    const double w = HeadWidth(page);
    if (w <= 0)
        return windows;
    // Gathered over the whole page before any window is cut, so the token order does not matter.
    // Heads decide the grace label; ink only rules out windows that can't be called empty.
    std::vector<TruthBox> graceHeads;
    std::vector<TruthBox> graceInk;
    for (const TruthToken& token : page.tokens) {
        TruthBox ink;
        if (token.kind == "note" && token.grace && InkBox(token, ink)) {
            graceHeads.insert(graceHeads.end(), token.boxes.begin(), token.boxes.end());
            // Where the truth gives no stem, its stem, flag and slash lie
            // within a head width right of the head and 3.5 spacings up or down.
            if (token.stems.empty())
                if (const TruthStave* stave = page.StaveAt(ink.CentreY())) {
                    // Widened by the box's own width, so 100 to 110 becomes 100 to 120.
                    ink.x1 += ink.Width();
                    ink.y0 -= 3.5 * stave->spacing;
                    ink.y1 += 3.5 * stave->spacing;
                }
            graceInk.push_back(ink);
        }
    }
    for (const TruthToken& token : page.tokens) {
        TruthBox bounds;
        if (token.kind != "note" || token.grace || token.stems.empty() || !InkBox(token, bounds))
            continue;
        const TruthStave* stave = page.StaveAt(bounds.CentreY());
        if (!stave)
            continue;
        // With the note at 200.6 and heads 14 wide, the area runs from 179 to 195. Under 4 pixels
        // it is dropped, which happens at the left page edge and with heads narrower than 6
        // pixels.
        const double right = std::floor(bounds.x0) - 5;
        const double left = std::max(0.0, std::floor(bounds.x0) - std::floor(1.5 * w));
        if (right - left < 4)
            continue;
        const double top = std::min(bounds.y0, stave->Top());
        const double bottom = std::max(bounds.y1, stave->Bottom());
        bool grace = false;
        bool touched = false;
        // Half of a head's width must lie inside: a head 10 wide needs at least 5. In height, any
        // overlap is enough.
        for (const TruthBox& head : graceHeads)
            if (head.y1 > top && head.y0 < bottom)
                grace = grace || OverlapX(head, left, right) >= 0.5 * head.Width();
        for (const TruthBox& ink : graceInk)
            touched = touched || (ink.y1 > top && ink.y0 < bottom && OverlapX(ink, left, right) > 0);
        if (touched && !grace)
            continue;   // a grace note only clipped by the area: neither answer is clearly right
        // The rectangle's end row is exclusive, so the extra 1 keeps the row at the bottom itself.
        windows.push_back({PageRect(page, left, top, right, bottom + 1), grace ? kGraceSlashed : kGraceNone, grace});
    }
    return windows;
}

std::vector<CropWindow> JumpSignWindows(const TrainingPage& page, std::mt19937& rng)
{
    std::vector<CropWindow> windows;
    std::vector<TruthBox> others;
    for (const TruthToken& token : page.tokens) {
        TruthBox ink;
        if (!InkBox(token, ink))
            continue;
        const TruthStave* stave = page.StaveAt(ink.CentreY());
        if (!stave)
            continue;
        if (token.kind == "segno" || token.kind == "coda") {
            // Signs skip the size test below and never join the other ink, so no union labelled as
            // neither contains one.
            windows.push_back({PageRect(page, ink.x0 - 1, ink.y0 - 1, ink.x1 + 1, ink.y1 + 1),
                               token.kind == "coda" ? kJumpCoda : kJumpSegno, true});
            continue;
        }
        // Stored before the size test, so a symbol too small to be a candidate alone can still
        // become part of a union.
        others.push_back(ink);
        const double s = stave->spacing;
        // The search hands on only boxes of this size; wider text and long
        // spanners never reach the classifier as one candidate.
        if (ink.Width() >= s && ink.Height() >= 1.5 * s && ink.Width() <= 8 * s && ink.Height() <= 8 * s)
            windows.push_back({PageRect(page, ink.x0 - 1, ink.y0 - 1, ink.x1 + 1, ink.y1 + 1), kJumpNeither, false});
    }
    // Growing a candidate over adjacent ink joins neighbours: a few unions.
    std::uniform_int_distribution<std::size_t> pick(0, others.empty() ? 0 : others.size() - 1);
    // One try for every four symbols: 10 give 2 tries, fewer than 4 give none, so an empty list is
    // never indexed.
    for (std::size_t n = 0; n < others.size() / 4; ++n) {
        // The two draws are independent and may be far apart; the limit of 6 spacings on the union
        // is what leaves only close pairs.
        const TruthBox& a = others[pick(rng)];
        const TruthBox& b = others[pick(rng)];
        const TruthStave* stave = page.StaveAt(a.CentreY());
        const TruthBox u = Union(a, b);
        if (stave && u.Width() >= stave->spacing && u.Height() >= 1.5 * stave->spacing
            && u.Width() <= 6 * stave->spacing && u.Height() <= 6 * stave->spacing)
            windows.push_back({PageRect(page, u.x0 - 1, u.y0 - 1, u.x1 + 1, u.y1 + 1), kJumpNeither, false});
    }
    return windows;
}

} // namespace training
