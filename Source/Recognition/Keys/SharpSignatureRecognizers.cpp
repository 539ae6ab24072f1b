/*
 * Finds rows of sharps on one stave and appends each to the caller's candidate list, returning the
 * new length. Treble and bass share one path: templates locate the first two sharps of the clef's
 * order, their strokes are measured, checked and confirmed, and the row is then extended to at
 * most seven. The C clef path looks for stroke pairs instead and repeats the whole scan for each
 * of several orders, held in m_pOrder while one is being tried. In both paths a row needs two
 * confirmed sharps before anything is appended, and a rectangle of width 0 means that a sharp was
 * not confirmed.
 */
#include "Keys/SharpSignatureRecognizers.h"

#include "Locator/LocStave.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <initializer_list>

namespace jx {

namespace {

// One band test: staff position, threshold, 1 when it needs ink.
struct TSharpBand {
    int p, threshold, ink;
};

// Moves the bands by shift but stores position as given, so a caller that shifts must pass the
// position already moved. For position 7 with shift 2, the bass bands at -1 to 9 land on 1 to 11
// and the one centred on 5 lands on 7.
void FillSharpTemplate(TSharpTemplate& t, int position, std::initializer_list<TSharpBand> bands, int shift = 0)
{
    t.position = position;
    for (const TSharpBand& b : bands)
        t.Add(b.p + shift, b.threshold, b.ink != 0);
}

// The sharp every bass template beyond the fourth is moved from: one whose
// left stroke stands centred on position 5.
constexpr std::initializer_list<TSharpBand> kBassLateSharp = {{-1, 400, 0}, {1, 400, 0}, {3, 400, 1},
                                                         {5, 750, 1},  {7, 450, 1}, {9, 300, 0}};
// The bass sharp order beyond the fourth sharp.
constexpr int kBassLatePositions[3] = {7, 3, 6};

} // namespace

// Scans from left to right, with start marking where the next search for a first sharp begins.
// Each way round the loop moves start on by a different amount, depending on how far the attempt
// got. n grows only after a confirmed pair, so a failed attempt leaves its slot to be overwritten
// by the next one.
int SharpSignatureRecognizer::RecognizeStave(CLocStave& stave, TKeySigCandidate* candidates, int n)
{
    std::array<TSharpTemplate, 7> templates{};
    int p[7] = {};
    BuildTemplates(templates.data());
    GetPositions(p);
    const int sp = Spacing(stave);
    const int end = Info(stave).rightX - 10;
    int start = Info(stave).leftX + 10;
    // Where a row is measured once the list is full, to tell whether one
    // is dropped.
    TKeySigCandidate spare{};
    for (;;) {
        if (start > end)
            break;
        const int e = ScanTemplate(stave, {start, end - start + 1}, templates[0]);
        if (e == -1)
            break;
        const int f = StrokeCentre(stave, e, p[0]);
        start = e + 2;
        // Guarantees at least one column for the second scan: with f + 2 <= end, reach is no less
        // than f + 2 and the width reach - f - 1 is at least 1.
        if (f + 2 > end)
            continue;
        // Only a second sharp in reach counts, and a stroke's centre lies
        // within 7 columns of where its template passed: the scan need not
        // go further.
        const int reach = std::min(end, f + (3 * sp + 1) / 2 + 7);
        const int m = ScanTemplate(stave, {f + 2, reach - f - 1}, templates[1]);
        if (m == -1)
            continue;
        const int o = StrokeCentre(stave, m, p[1]);
        if (!SecondSharpInReach(f, o, sp))
            continue;
        // From here a failed check skips both strokes, as the search resumes behind the second one
        // and not behind the first.
        start = o + 2;
        TKeySigCandidate& candidate = n < kMaxCandidates ? candidates[n] : spare;
        candidate.stave = stave.GetIndex();
        InitCandidate(candidate);
        TStrokePair a, b;
        if (!MeasureSharp(stave, f, p[0], a) || !MeasureSharp(stave, o, p[1], b))
            continue;
        if (!StrokesBalanced(stave, a.left, a.right) || !StrokesBalanced(stave, b.left, b.right)
            || !CheckPair(stave, a, b))
            continue;
        candidate.rects[0] = ConfirmSharp(stave, a, p[0]);
        candidate.rects[1] = ConfirmSharp(stave, b, p[1]);
        if (candidate.rects[0].width == 0 || candidate.rects[1].width == 0)
            continue;
        // Tested only after both sharps are confirmed, so a drop is logged for a real row and not
        // for a chance template match.
        if (n >= kMaxCandidates) {
            LogDroppedRow(stave);
            break;
        }
        ExtendSharps(stave, a, b, candidate, templates.data(), p);
        const TXYWHRect& last = candidate.rects[static_cast<std::size_t>(candidate.count - 1)];
        // Resumes behind the last sharp of the extended row, so that its own later sharps are not
        // taken for the start of another row.
        start = last.x + last.width + 4;
        ++n;
    }
    return n;
}

// Both limits are inclusive. For sp = 10 the gap may run from 32 / 4 = 8 to 31 / 2 = 15 columns.
bool SharpSignatureRecognizer::SecondSharpInReach(int first, int second, int sp)
{
    const int maxGap = (3 * sp + 1) / 2;
    const int minGap = (3 * sp + 2) / 4;
    return second <= first + maxGap && second - first >= minGap;
}

// Stops at the first sharp that is missing or fails, since a key's sharps come in a fixed order
// without gaps. The candidate must arrive with count 2 and both rectangles filled, and count stays
// equal to i at the top of each pass.
void SharpSignatureRecognizer::ExtendSharps(CLocStave& stave, const TStrokePair& a, const TStrokePair& b,
                                            TKeySigCandidate& candidate, const TSharpTemplate* templates,
                                            const int* positions)
{
    // The search window is as wide as the first two sharps together and keeps that width while x0
    // moves on. With a.left.x = 100 and b.right at 128, 3 wide, it starts at 133 and spans 30
    // columns.
    TColumnRange range{b.right.x + b.right.width + 2, b.right.x + b.right.width - 1 - a.left.x};
    for (int i = 2; i < 7; ++i) {
        const int e = ScanTemplate(stave, range, templates[i]);
        if (e == -1)
            return;
        const int f = StrokeCentre(stave, e, positions[i]);
        TStrokePair pair;
        // The stroke's centre can lie outside the window even though the template passed inside
        // it, so it is checked again.
        if (f < range.x0 || f > range.End() || !MeasureSharp(stave, f, positions[i], pair))
            return;
        const TXYWHRect r = ConfirmSharp(stave, pair, positions[i]);
        const int count = candidate.count;
        const auto& rects = candidate.rects;
        // Mean step between the left edges so far; count is at least 2, so the divisor is never 0.
        // With edges at 100 and 112 the mean is 12, and the third sharp must start less than 37 /
        // 2 = 18 columns after the second.
        const int mean = (rects[static_cast<std::size_t>(count - 1)].x - rects[0].x) / (count - 1);
        if (r.width == 0 || r.x - rects[static_cast<std::size_t>(i - 1)].x >= (3 * mean + 1) / 2)
            return;
        candidate.rects[static_cast<std::size_t>(i)] = r;
        candidate.count = count + 1;
        range.x0 = pair.right.x + pair.right.width + 2;
    }
}

void TrebleSharpSignatureRecognizer::InitCandidate(TKeySigCandidate& candidate)
{
    candidate.clef = 0;
    candidate.kind = 0;
    // ExtendSharps relies on this start value: it divides by count - 1 and takes the last
    // rectangle from count - 1.
    candidate.count = 2;
    candidate.reserved = 0;
}

// Entry i must belong to the same sharp as entry i of GetPositions, because the scan uses the
// template and the measuring uses the position. For position 0 the bands at -1 and 1 need ink,
// while those at -3, 3 and 5 do not.
void TrebleSharpSignatureRecognizer::BuildTemplates(TSharpTemplate* t)
{
    FillSharpTemplate(t[0], 0, {{-3, 600, 0}, {-1, 750, 1}, {1, 750, 1}, {3, 900, 0}, {5, 300, 0}});
    FillSharpTemplate(t[1], 3, {{-1, 400, 0}, {1, 400, 1}, {3, 700, 1}, {5, 400, 1}, {7, 400, 0}});
    FillSharpTemplate(t[2], -1, {{-3, 300, 1}, {-1, 600, 1}, {1, 500, 1}, {3, 500, 0}, {5, 400, 0}, {7, 400, 0}});
    FillSharpTemplate(t[3], 2, {{-1, 600, 0}, {1, 700, 1}, {3, 700, 1}, {5, 900, 0}, {7, 400, 0}});
    FillSharpTemplate(t[4], 5, {{-1, 300, 0}, {1, 600, 0}, {3, 450, 1}, {5, 600, 1}, {7, 450, 1}, {9, 400, 0}});
    FillSharpTemplate(t[5], 1, {{-1, 400, 1}, {1, 600, 1}, {3, 400, 1}, {5, 400, 0}, {7, 400, 0}});
    FillSharpTemplate(t[6], 4, {{-1, 400, 0}, {1, 900, 0}, {3, 500, 1}, {5, 500, 1}, {7, 900, 0}});
}

void TrebleSharpSignatureRecognizer::GetPositions(int* positions)
{
    constexpr int kPositions[7] = {0, 3, -1, 2, 5, 1, 4};
    std::copy_n(kPositions, 7, positions);
}

// Joins the first sharp's left stroke and the second's right stroke into one pair, so a single
// test at position 7 covers the whole width of both sharps.
bool TrebleSharpSignatureRecognizer::CheckPair(CLocStave& stave, const TStrokePair& a, const TStrokePair& b)
{
    return BandIsClear(stave, {a.left, b.right}, 7, 600, 0);
}

void BassSharpSignatureRecognizer::InitCandidate(TKeySigCandidate& candidate)
{
    candidate.clef = 1;
    candidate.kind = 0;
    candidate.count = 2;
    candidate.reserved = 0;
}

void BassSharpSignatureRecognizer::BuildTemplates(TSharpTemplate* t)
{
    FillSharpTemplate(t[0], 2, {{-1, 400, 0}, {1, 750, 1}, {3, 750, 1}, {5, 900, 0}, {7, 400, 0}});
    FillSharpTemplate(t[1], 5, {{-1, 300, 0}, {1, 400, 0}, {3, 500, 1}, {5, 750, 1}, {7, 500, 1}, {9, 300, 0}});
    FillSharpTemplate(t[2], 1, {{-1, 300, 1}, {1, 700, 1}, {3, 400, 1}, {5, 400, 0}, {7, 350, 0}});
    FillSharpTemplate(t[3], 4, {{-1, 400, 0}, {1, 900, 0}, {3, 700, 1}, {5, 700, 1}, {7, 900, 0}});
    // Moves the shared pattern from position 5 to 7, 3 and 6, which gives shifts of 2, -2 and 1.
    for (int i = 0; i < 3; ++i)
        FillSharpTemplate(t[4 + i], kBassLatePositions[i], kBassLateSharp, kBassLatePositions[i] - 5);
}

void BassSharpSignatureRecognizer::GetPositions(int* positions)
{
    constexpr int kPositions[4] = {2, 5, 1, 4};
    std::copy_n(kPositions, 4, positions);
    // Taken from the same array as the late templates, so the two cannot fall out of step.
    std::copy_n(kBassLatePositions, 3, positions + 4);
}

// Tests each sharp on its own band, unlike the treble check: position 7 for the first sharp and
// position 1 for the second.
bool BassSharpSignatureRecognizer::CheckPair(CLocStave& stave, const TStrokePair& a, const TStrokePair& b)
{
    return BandIsClear(stave, a, 7, 600, 0) && BandIsClear(stave, b, 1, 500, 2);
}

int CClefSharpSignatureRecognizer::RecognizeStave(CLocStave& stave, TKeySigCandidate* candidates, int n)
{
    for (int index : {2, 3, kKeyClefWithoutKeys, kKeyClefSoprano}) {
        int order[7] = {};
        GetAccidentalOrder(0, index, order);
        // Points at a local array, so it must be cleared before that array goes out of scope, on
        // the early return as well as at the end of the pass. FindFirstPair, ExtendCandidate and
        // CheckPair all read it.
        m_pOrder = order;
        int x = Info(stave).leftX + 10;
        const auto prepare = [&](TKeySigCandidate& c) {
            c.stave = stave.GetIndex();
            c.clef = 2;
            c.kind = 0;
            c.count = 2;
            c.reserved = 0;
        };
        for (TKeySigCandidate spare{};;) {
            TKeySigCandidate& candidate = n < kMaxCandidates ? candidates[n] : spare;
            prepare(candidate);
            if (FindFirstPair(stave, x, candidate) == -1)
                break;
            if (n >= kMaxCandidates) {
                LogDroppedRow(stave);
                m_pOrder = nullptr;
                return n;
            }
            ExtendCandidate(stave, candidate);
            const TXYWHRect& last = candidate.rects[static_cast<std::size_t>(candidate.count - 1)];
            x = last.x + last.width - 1;
            ++n;
        }
        m_pOrder = nullptr;
    }
    return n;
}

// Fills the first two rectangles and returns the column behind the second sharp, or -1 when the
// stave holds no further pair. A missing left stroke ends the search, while any later failure only
// moves it on.
int CClefSharpSignatureRecognizer::FindFirstPair(CLocStave& stave, int x, TKeySigCandidate& candidate)
{
    TSharpTemplate t0, t2;
    BuildPositionTemplate(m_pOrder[0], t0);
    BuildPositionTemplate(m_pOrder[1], t2);
    const int sp = Spacing(stave);
    const int xR = Info(stave).rightX;
    for (int s = x;;) {
        if (xR - s - 9 <= 0)
            return -1;
        const TStrokePair a = FindStrokePair(stave, {s, xR - s - 9}, t0, t0);
        if (a.left.width == 0)
            return -1;
        // Advances by at least two columns, so the loop always ends. From s = 100, a left stroke
        // at 105 gives 106 and one at 100 gives 102.
        s = std::max(a.left.x + 1, s + 2);
        if (a.right.width == 0)
            continue;
        const TStrokePair b = FindStrokePair(stave, {a.right.x + a.right.width, (3 * sp + 1) / 2}, t2, t2);
        if (b.left.width == 0 || b.right.width == 0 || !StrokesAligned(stave, a, b, m_pOrder[0], m_pOrder[1])
            || !StrokesBalanced(stave, a.left, a.right) || !StrokesBalanced(stave, b.left, b.right)
            || !CheckPair(stave, a, b))
            continue;
        candidate.rects[0] = ConfirmSharp(stave, a, m_pOrder[0]);
        candidate.rects[1] = ConfirmSharp(stave, b, m_pOrder[1]);
        if (candidate.rects[0].width == 0 || candidate.rects[1].width == 0)
            continue;
        return b.right.x + b.right.width;
    }
}

void CClefSharpSignatureRecognizer::ExtendCandidate(CLocStave& stave, TKeySigCandidate& candidate)
{
    const int sp = Spacing(stave);
    for (int k = 2; k < 7; ++k) {
        const TXYWHRect& previous = candidate.rects[static_cast<std::size_t>(k - 1)];
        TSharpTemplate t;
        BuildPositionTemplate(m_pOrder[k], t);
        // Starts a little inside the previous sharp's right edge, so that a closely set neighbour
        // is still caught. For sp = 10 the window begins 22 / 5 + 1 = 5 columns before that edge
        // and is 10 wide.
        const TStrokePair pair
            = FindStrokePair(stave, {previous.x + previous.width - (2 * sp + 2) / 5 - 1, sp}, t, t);
        if (pair.left.width == 0 || pair.right.width == 0)
            return;
        const TXYWHRect r = ConfirmSharp(stave, pair, m_pOrder[k]);
        if (r.width == 0)
            return;
        if (candidate.count < 7)
            candidate.rects[static_cast<std::size_t>(candidate.count++)] = r;
    }
}

// Knows three openings by their first two positions and tests bands suited to each. An order that
// begins otherwise fails here for every pair and so yields no candidates.
bool CClefSharpSignatureRecognizer::CheckPair(CLocStave& stave, const TStrokePair& a, const TStrokePair& b)
{
    const int first = m_pOrder[0], second = m_pOrder[1];
    if (first == 6 && second == 2)
        return BandIsClear(stave, a, 1, 600, 2) && BandIsClear(stave, b, 7, 600, 2);
    if (first == 1 && second == 4)
        return BandIsClear(stave, a, 7, 600, 0) && BandIsClear(stave, b, -1, 600, 0);
    if (first == 5 && second == 1)
        return BandIsClear(stave, a, -1, 600, 0) && BandIsClear(stave, b, 7, 600, 0);
    return false;
}

// Sums the ink under all four strokes in three windows of equal height, one position apart. For q
// = 6 these are 3 to 9, 2 to 8 and 4 to 10. Ties pass, and since both sharps share the sums, one
// can make up for the other.
bool CClefSharpSignatureRecognizer::StrokesAligned(CLocStave& stave, const TStrokePair& a, const TStrokePair& b,
                                                   int q0, int q1) const
{
    int nominal = 0, raised = 0, lowered = 0;
    const auto add = [&](const TStrokePair& pair, int q) {
        const TStaveLines lines = StaveLinesAt(Info(stave), (pair.left.x + pair.right.x) / 2);
        const auto Y = [&](int p) { return lines.GetPositionY(p); };
        for (const int x : {pair.left.x, pair.right.x}) {
            nominal += Ink(x, 2, Y(q - 3), Y(q + 3) + 1);
            raised += Ink(x, 2, Y(q - 4), Y(q + 2) + 1);
            lowered += Ink(x, 2, Y(q - 2), Y(q + 4) + 1);
        }
    };
    add(a, q0);
    add(b, q1);
    return nominal >= raised && nominal >= lowered;
}

} // namespace jx
