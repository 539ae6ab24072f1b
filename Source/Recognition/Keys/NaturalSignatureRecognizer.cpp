/*
 * Finds rows of at least two naturals on a stave by trying eight accidental orders in turn. For
 * each order, FindNaturalPair locates the first two signs from stroke templates, an alignment
 * check and the symbol net, and ExtendNaturals follows the order until a sign is missing. The
 * search then resumes right of that row. Different orders can claim the same ink, so the stave's
 * new rows are thinned out in place at the end.
 */
#include "Keys/NaturalSignatureRecognizer.h"

#include "Locator/LocStave.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

const int NaturalSignatureRecognizer::kOrders[kConfigurations][7] = {
    {0, 3, -1, 2, 5, 1, 4}, {4, 1, 5, 2, 6, 3, 7},    // treble sharps, flats
    {2, 5, 1, 4, 7, 3, 6},  {6, 3, 7, 4, 8, 5, 10},   // bass
    {6, 2, 5, 1, 4, 0, 3},  {3, 0, 4, 1, 5, 2, 6},    // tenor
    {1, 4, 0, 3, 6, 2, 5},  {5, 2, 6, 3, 7, 4, 8}};   // alto

namespace {

// The count is preset to 2 because FindNaturalPair fills rectangles 0 and 1 without counting them;
// ExtendNaturals appends from index 2.
void PrepareNaturalRow(TKeySigCandidate& c, int stave)
{
    c = TKeySigCandidate{};
    c.stave = stave;
    c.kind = 2;
    c.count = 2;
}

// The sum of distances from the truncated mean: widths 10, 11 and 13 give mean 11 and deviation 3.
// Being a sum, it suits only rows of equal count.
int NaturalWidthDeviation(const TKeySigCandidate& c)
{
    if (c.count <= 0)
        return 0;
    int sum = 0;
    for (int i = 0; i < c.count; ++i)
        sum += c.rects[static_cast<std::size_t>(i)].width;
    const int mean = sum / c.count;
    int deviation = 0;
    for (int i = 0; i < c.count; ++i)
        deviation += std::abs(c.rects[static_cast<std::size_t>(i)].width - mean);
    return deviation;
}

} // namespace

int NaturalSignatureRecognizer::RecognizeStave(CLocStave& stave, TKeySigCandidate* candidates, int n)
{
    const int first = n;
    // Where a row is searched once the list is full, to tell whether one
    // is dropped.
    TKeySigCandidate spare{};
    // The slot at index n is scratch space until n is raised, so a failed search may leave
    // rectangles in it. It must be fetched again after each ++n.
    const auto next = [&]() -> TKeySigCandidate& {
        TKeySigCandidate& candidate = n < kMaxCandidates ? candidates[n] : spare;
        PrepareNaturalRow(candidate, stave.GetIndex());
        return candidate;
    };
    bool full = false;
    for (const auto& order : kOrders) {
        TKeySigCandidate* candidate = &next();
        int c = FindNaturalPair(stave, Info(stave).leftX + 10, *candidate, order[0], order[1]);
        while (c != -1) {
            if (n >= kMaxCandidates) {
                LogDroppedRow(stave);
                full = true;
                break;
            }
            ExtendNaturals(stave, c, order, *candidate);
            const TXYWHRect& last = candidate->rects[static_cast<std::size_t>(candidate->count - 1)];
            const int x = last.x + last.width + 4;
            ++n;
            candidate = &next();
            c = FindNaturalPair(stave, x, *candidate, order[0], order[1]);
        }
        if (full)
            break;
    }
    // The orders share stretches: treble flats 4 1 5 2 6 3 7 contain 5 2 6 3 7, the start of the
    // alto flats, so one printed row can be found twice.
    return RemoveOverlappingNaturals(candidates, first, n);
}

void NaturalSignatureRecognizer::BuildNaturalTemplate(int p, int side, bool oneSided, TSharpTemplate& t)
{
    BuildPositionTemplate(p, t, !oneSided ? kOmitNone : side == 1 ? kOmitBelow : kOmitAbove);
}

int NaturalSignatureRecognizer::FindNaturalPair(CLocStave& stave, int x, TKeySigCandidate& candidate, int p0,
                                                int p1) const
{
    TSharpTemplate ta, tb, tc, td;
    BuildNaturalTemplate(p0, 1, false, ta);
    BuildNaturalTemplate(p0, 0, true, tb);
    BuildNaturalTemplate(p1, 1, true, tc);
    BuildNaturalTemplate(p1, 0, false, td);
    const int sp = Spacing(stave);
    const int xR = Info(stave).rightX;
    // The window ends at column rightX - 10 however far s has moved: with rightX 500 and s 100 it
    // is 391 columns wide, the last one 490.
    for (int s = x;;) {
        if (xR - s - 9 <= 0)
            return -1;
        const TStrokePair a = FindStrokePair(stave, {s, xR - s - 9}, ta, tb);
        if (a.left.width == 0)
            return -1;
        // Advancing by at least two columns before the checks below lets every continue retry
        // further right and makes the loop end.
        s = std::max(a.left.x + 1, s + 2);
        if (a.right.width == 0)
            continue;
        // A lower second natural starts past the first's right stroke; a higher one may tuck in
        // over it and is sought from a fifth of a spacing past the left stroke. With spacing 20
        // and 2-pixel strokes at 100 and 112, the range is 114 to 124 or 104 to 124.
        const int from = p1 > p0 ? a.right.x + a.right.width : a.left.x + (sp + 2) / 5;
        const int to = a.right.x + (2 * sp + 1) / 3 - 1;
        if (to < from)
            continue;
        const TStrokePair b = FindStrokePair(stave, {from, to - from + 1}, tc, td);
        if (b.left.width == 0 || b.right.width == 0)
            continue;
        if (p1 > p0 && a.right.HorizontalOverlap(b.left) > 0 && a.right.VerticalOverlap(b.left) > 0)
            continue;
        if (!NaturalStrokesAligned(stave, a, b, p0, p1))
            continue;
        candidate.rects[0] = ConfirmNatural(stave, a, p0);
        candidate.rects[1] = ConfirmNatural(stave, b, p1);
        if (candidate.rects[0].width == 0 || candidate.rects[1].width == 0)
            continue;
        // The row goes on from the second natural's left stroke, since the next sign may begin
        // before its right stroke.
        return b.left.x + b.left.width - 1;
    }
}

void NaturalSignatureRecognizer::ExtendNaturals(CLocStave& stave, int x, const int* q,
                                                TKeySigCandidate& candidate) const
{
    const int sp = Spacing(stave);
    TColumnRange range{x + (2 * sp + 2) / 5, sp};
    for (int i = 2; i < 7; ++i) {
        // A stroke drops the light tests on the side where a neighbour's stroke may stand: the
        // left one below when the previous natural is lower, the right one above when the next is
        // higher. After the last entry, 1000 counts as lower, so the right stroke keeps all tests.
        const int next = i < 6 ? q[i + 1] : 1000;
        TSharpTemplate ta, tb;
        BuildNaturalTemplate(q[i], 1, q[i] < q[i - 1], ta);
        BuildNaturalTemplate(q[i], 0, next < q[i], tb);
        const TStrokePair pair = FindStrokePair(stave, range, ta, tb);
        if (pair.left.width == 0 || pair.right.width == 0)
            return;
        const TXYWHRect r = ConfirmNatural(stave, pair, q[i]);
        if (r.width == 0)
            return;
        range = {pair.left.x + (2 * sp + 2) / 5, sp};
        if (candidate.count < 7)
            candidate.rects[static_cast<std::size_t>(candidate.count++)] = r;
    }
}

// Each of the four strokes scores when its expected row span holds at least as much ink as the
// same span moved one staff position up or down; ties score. Three of four must score, so one poor
// stroke is tolerated.
bool NaturalSignatureRecognizer::NaturalStrokesAligned(CLocStave& stave, const TStrokePair& a, const TStrokePair& b,
                                                       int p0, int p1) const
{
    int score = 0;
    const auto measure = [&](const TStrokePair& pair, int v) {
        const TStaveLines lines = StaveLinesAt(Info(stave), (pair.left.x + pair.right.x) / 2);
        const auto Y = [&](int p) { return lines.GetPositionY(p); };
        const auto mid = [](int m, int n) { return (m + n) / 2; };
        const auto midUp = [](int m, int n) { return (m + n + 1) / 2; };
        const auto scores = [&](int x, int n0, int n1, int r0, int r1, int l0, int l1) {
            const int nominal = Ink(x, 3, n0, n1);
            return nominal >= Ink(x, 3, r0, r1) && nominal >= Ink(x, 3, l0, l1) ? 1 : 0;
        };
        score += scores(pair.left.x, mid(Y(v - 4), Y(v - 3)), Y(v + 2) + 1, mid(Y(v - 5), Y(v - 4)), Y(v + 1) + 1,
                        mid(Y(v - 3), Y(v - 2)), Y(v + 3) + 1);
        score += scores(pair.right.x, Y(v - 2), midUp(Y(v + 3), Y(v + 4)), Y(v - 3), midUp(Y(v + 2), Y(v + 3)),
                        Y(v - 1), midUp(Y(v + 4), Y(v + 5)));
    };
    measure(a, p0);
    measure(b, p1);
    return score > 2;
}

TXYWHRect NaturalSignatureRecognizer::ConfirmNatural(CLocStave& stave, const TStrokePair& pair, int v) const
{
    const TStaveLines lines
        = StaveLinesAt(Info(stave), (pair.left.x + pair.right.x + pair.right.width - 1) / 2);
    const auto Y = [&](int p) { return lines.GetPositionY(p); };
    const TXYWHRect box = PairBox(stave, pair, (Y(v - 4) + Y(v - 3)) / 2, (Y(v + 4) + Y(v + 3)) / 2);
    const int code = Classify(box);
    if (code == 122)
        return box;
    // In a packed row the neighbours' strokes stand in the box's margins, and
    // with them the sign is rated a sharp: it is rated again on its own
    // strokes' columns.
    if (code != 120)
        return {};
    // This takes off the margins PairBox added: with spacing 20, d is 7 and a box 26 wide shrinks
    // to 12. The trimmed box only decides; the full one is returned.
    const int d = (Spacing(stave) + 1) / 3;
    const TXYWHRect strokes{box.x + d, box.y, box.width - 2 * d, box.height};
    return Classify(strokes) == 122 ? box : TXYWHRect{};
}

int NaturalSignatureRecognizer::RemoveOverlappingNaturals(TKeySigCandidate* candidates, int first, int count)
{
    for (int p = first; p < count;) {
        bool removedP = false;
        for (int q = p + 1; q < count;) {
            const TXYWHRect P = KeySigCandidateBounds(candidates[p]);
            const TXYWHRect Q = KeySigCandidateBounds(candidates[q]);
            const int narrower = std::min(P.width, Q.width);
            // Rows 100 and 60 wide sharing 10 columns give 166 permille and collide; sharing 8
            // they give 133 and both stay. Testing narrower first prevents a division by zero.
            if (P.VerticalOverlap(Q) == 0 || P.HorizontalOverlap(Q) == 0 || narrower <= 0
                || P.HorizontalOverlap(Q) * 1000 / narrower < 150) {
                ++q;
                continue;
            }
            const TKeySigCandidate& a = candidates[p];
            const TKeySigCandidate& b = candidates[q];
            // On a full tie the earlier row stays.
            const bool loseP = a.count != b.count ? a.count < b.count : NaturalWidthDeviation(a) > NaturalWidthDeviation(b);
            const int gone = loseP ? p : q;
            // Closing the gap moves the next row into the freed index, so neither p nor q advances
            // after a removal.
            std::copy(candidates + gone + 1, candidates + count, candidates + gone);
            --count;
            if (loseP) {
                removedP = true;
                break;
            }
        }
        if (!removedP)
            ++p;
    }
    return count;
}

} // namespace jx
