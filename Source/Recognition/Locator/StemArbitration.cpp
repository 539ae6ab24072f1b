// Neighbouring stems that claim the same ink: shared heads, an accidental
// or flag of one stem read as part of the other, accidentals of a chord
// read as a key signature. Each operation settles one pair of stems.
#include "Locator/LocPage.h"
#include "Locator/LocStem.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/PageRecognizer.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// The common part of two rectangles is at least w wide and h high.
bool OverlapsBy(const CRect& a, const CRect& b, int w, int h)
{
    CRect common;
    return common.IntersectRect(&a, &b) != 0 && common.Width() >= w && common.Height() >= h;
}

bool LiesWithin(const CRect& inner, const CRect& outer)
{
    CRect common;
    return common.IntersectRect(&inner, &outer) != 0 && common == inner;
}

// Removes the heads drop picks (by slot and head), from the last slot to
// the first so that the slots still to be asked keep their index.
template <typename Pred> bool RemoveHeadsWhere(CLocStem& stem, Pred drop)
{
    bool removed = false;
    for (int i = stem.noteCount - 1; i >= 0; --i)
        if (drop(i, stem.notes[static_cast<std::size_t>(i)])) {
            stem.RemoveNote(i, true);
            removed = true;
        }
    return removed;
}

} // namespace

bool CLocStem::ClearSharedAccidentals(const CLocStem& other, const CStaveParams& params)
{
    const int w0 = params.staveHeight / 8, h0 = params.staveHeight / 4;
    bool changed = false;
    for (int b = 0; b < other.noteCount; ++b) {
        const CLocNote& theirs = other.notes[static_cast<std::size_t>(b)];
        if (theirs.accidental == -1)
            continue;
        for (int a = 0; a < noteCount; ++a) {
            CLocNote& mine = notes[static_cast<std::size_t>(a)];
            if (mine.accidental != -1 && OverlapsBy(mine.accidentalRect, theirs.accidentalRect, w0, h0)) {
                mine.ClearAccidental();
                changed = true;
            }
        }
    }
    if (changed)
        UpdateBounds(true);
    return changed;
}

bool CLocStem::CheckKeySignature(const CLocMgrKeySign::TKeySignData& entry, int& out)
{
    // A recognized key of more than two signs beside a single head is
    // believed even when an accidental stands right before the head.
    const bool believed = entry.fromRecognizer != 0 && entry.naturalCount + entry.accidentalCount > 2 && noteCount < 2;
    bool result = false;
    for (int i = 0; i < noteCount; ++i) {
        CLocNote& note = notes[static_cast<std::size_t>(i)];
        if (note.accidental == -1 || !RectsMeet(note.accidentalRect, entry.rect))
            continue;
        if (note.rect.left - note.accidentalRect.right < note.rect.Width() && !believed) {
            out = 1;
            return true;
        }
        note.ClearAccidental();
        result = true;
    }
    return result;
}

int CLocStem::ResolveAccidentalOnStem(CLocStem& other, int& out, const CStaveParams& params)
{
    if (other.rect.left < rect.right && rect.left < other.rect.right)
        return 0;
    const bool otherIsRight = other.rect.left >= rect.right;
    CLocStem& R = otherIsRight ? other : *this;
    CLocStem& L = otherIsRight ? *this : other;
    out = otherIsRight ? 1 : 0;
    const int H = params.staveHeight;
    const int m = (H + 4) / 8;
    try {
        for (int i = 0; i < R.noteCount; ++i) {
            const CLocNote& note = *R.GetNote(i);
            if (note.accidental == -1)
                continue;
            const CRect X = note.accidentalRect;
            if (RectsMeet(X, L.rect)) {
                const bool cutBottom = L.rect.top < X.top;
                if (cutBottom)
                    L.rect.bottom = X.top;
                else
                    L.rect.top = X.bottom;
                if (L.rect.Height() < (H * 3 + 2) / 4)
                    return 1;
                RemoveHeadsWhere(L, [&](int, const CLocNote& head) {
                    return cutBottom ? L.rect.bottom < head.rect.top : head.rect.bottom < L.rect.top;
                });
            }
            RemoveHeadsWhere(L, [&](int, const CLocNote& head) { return OverlapsBy(head.rect, X, m, m); });
            if (L.noteCount == 0)
                return 1;
        }
    } catch (const CLocExc&) {
        return 0;
    }
    return 0;
}

int CLocStem::ResolvePair(CLocStem& other, const CStaveParams& params)
{
    int out = 0;
    if (ResolveAccidentalOnStem(other, out, params) == 1 || ResolveFlagOverlap(other, out, params) == 1
        || ResolveSharedHeads(other, out, params) == 1)
        return out != 0 ? 1 : 0;
    return -1;
}

int CLocStem::ResolveFlagOverlap(CLocStem& other, int& out, const CStaveParams& params)
{
    const int H = params.staveHeight;
    for (int i = 0; i < 2; ++i) {
        CLocStem& S = i == 0 ? *this : other;
        CLocStem& T = i == 0 ? other : *this;
        out = i;
        if (S.flagCount == 0)
            continue;
        if (!RectsMeet(T.headBounds, S.rect)) {
            // The hollow between a flag's strokes, just off the stem, reads
            // as an open head with the flag's outer curve as its stem: an
            // open head wholly inside the flag's box is the flag's ink.
            if (RemoveHeadsWhere(T, [&](int, const CLocNote& head) {
                    return head.solid == 0 && LiesWithin(head.rect, S.flagRect);
                })) {
                if (T.noteCount == 0)
                    return 1;
                T.UpdateBounds(true);
            }
            continue;
        }
        if ((S.direction == 0) == (T.direction == 0) && S.rect.right < T.rect.left
            && T.rect.left < S.rect.right + H / 3 && T.rightHeadCount == 0)
            return 1;
        if (T.noteCount == 0)
            return 1;
        RemoveHeadsWhere(T, [&](int, const CLocNote& head) { return head.solid == 0 && RectsMeet(head.rect, S.flagRect); });
        if (T.noteCount == 0)
            return 1;
    }
    return 0;
}

namespace {

// Whether beam lines start at the stem's free end: the stem is one of a
// beamed group's, no stray stroke beside a head.
bool CarriesBeamLines(const CLocStem& stem)
{
    return stem.endLines[stem.direction == 0 ? 0 : 1].HasLines();
}

// One of two single-note stems of opposite directions: both stay when
// their heads matched, else the shorter one goes. Two stems that both carry
// their beams' lines are the notes of two groups, their heads a step apart.
int DecideSingleNotes(const CLocStem& A, const CLocStem& B, int matched, int& out)
{
    if (matched == 1 || (CarriesBeamLines(A) && CarriesBeamLines(B)))
        return 0;
    out = A.rect.Height() < B.rect.Height() ? 1 : 0;
    return 1;
}

// Two heads a staff step or more apart never lie over each other: where a
// chord's head on one stem covers three quarters of the width and a third
// of the height of the lone head of a stem the other way, at another
// position, and holds less ink, it is that head's edge read with the ink
// beside it (a flag, a stem) and goes. A stem it would leave without heads,
// or a chord that meets the lone head elsewhere too, is left to the checks
// that follow. Returns whether a head went.
bool DropOverlaidHead(CLocStem& A, CLocStem& B, const int* marksA, const int* marksB, const CStaveParams& params)
{
    if (A.page == nullptr)
        return false;
    const CRleImage& image = A.page->GetImage();
    auto ink = [&](const CRect& r) {
        return image.CountBlack(r.left, r.top, r.Width(), r.Height(), params.GetTrBuf(4));
    };
    for (int a = 0; a < A.noteCount; ++a) {
        if (marksA[a] != 2)
            continue;
        const CLocNote& mine = A.notes[static_cast<std::size_t>(a)];
        for (int b = 0; b < B.noteCount; ++b) {
            const CLocNote& theirs = B.notes[static_cast<std::size_t>(b)];
            if (marksB[b] != 2 || theirs.position == mine.position)
                continue;
            const int w = std::min(mine.rect.Width(), theirs.rect.Width());
            const int h = std::min(mine.rect.Height(), theirs.rect.Height());
            if (!OverlapsBy(mine.rect, theirs.rect, (w * 3 + 3) / 4, (h + 2) / 3))
                continue;
            const int inkA = ink(mine.rect), inkB = ink(theirs.rect);
            if (inkA == inkB)
                continue;
            CLocStem& loser = inkA < inkB ? A : B;
            const CLocStem& keeper = inkA < inkB ? B : A;
            if (loser.noteCount < 2 || keeper.noteCount != 1)
                continue;
            // Only a head whose rows clear of the other head are mostly
            // white is the other's edge: a head of its own fills them.
            const CRect& lost = inkA < inkB ? mine.rect : theirs.rect;
            const CRect& kept = inkA < inkB ? theirs.rect : mine.rect;
            CRect clear = lost;
            if (lost.top < kept.top)
                clear.bottom = kept.top;
            else
                clear.top = kept.bottom;
            if (clear.Height() <= 0 || ink(clear) * 2 >= clear.Width() * clear.Height())
                continue;
            // The rest of the loser's chord must stand clear of the other
            // stem's heads, or the two stems still claim one chord.
            const int lostSlot = inkA < inkB ? a : b;
            bool apart = true;
            for (int k = 0; k < loser.noteCount && apart; ++k)
                for (int j = 0; j < keeper.noteCount && apart; ++j)
                    apart = k == lostSlot
                            || !RectsMeet(loser.notes[static_cast<std::size_t>(k)].rect,
                                          keeper.notes[static_cast<std::size_t>(j)].rect);
            if (!apart)
                continue;
            loser.RemoveNote(lostSlot, true);
            loser.UpdateBounds(true);
            return true;
        }
    }
    return false;
}

// The natural scorer's floor is 41; ordinary stems with ink right of them
// (flags, beams, the next head) reach it by chance, where the strokes of
// naturals and flats that touch a head score 290 and more.
constexpr int kNaturalStrokeScore = 200;
// Read from the right, a lone stroke at the window's right edge already
// rates 208, the lower half wanting the right stroke the taller; a drawn
// natural's right stroke rates 291 and more.
constexpr int kNaturalRightStrokeScore = 250;
// The part of a natural's right stroke below the top of the head it
// touches is under three spacings long; a stem down, measured from its
// head's top as the stems are cut there before heads are shared, is most
// often longer (a beamed one may come to two and a half).
constexpr int kNaturalRightStrokeSpacings = 3;

} // namespace

bool CLocStem::IsNaturalStroke(const CStaveParams& params) const
{
    const CPageRecognizer* recognizer = page != nullptr ? page->GetOwner() : nullptr;
    const int S = params.staveInfo != nullptr ? params.staveInfo->spacing : 0;
    const int H = params.staveHeight;
    if (recognizer == nullptr || S <= 0 || H <= 0)
        return false;
    std::int16_t* buffer = nullptr;
    try {
        buffer = params.GetTrBuf(4);
    } catch (const CLocExc&) {
        // Without the stave's scratch the stroke stays a stem.
        return false;
    }
    // A natural turned half round is a natural: a stem up is its left
    // stroke, reaching above the head with the sign right of it and its
    // centre below the stroke's middle; a stem down is its right stroke,
    // the sign left of it and the centre above.
    const bool up = direction == 0;
    if (!up && rect.Height() > kNaturalRightStrokeSpacings * S)
        return false;
    const int e = H / 5;
    const int middle = (rect.top + rect.bottom) / 2;
    const int first = up ? middle - S / 4 : middle - S / 2;
    const int last = up ? middle + S / 2 : middle + S / 4;
    int best = 0;
    for (int width = 7 * S / 10; width <= S; width += 2)
        for (int y = first; y <= last; y += 2) {
            const int left = up ? rect.left : rect.right - width;
            const TShortRect a{static_cast<std::int16_t>(left), static_cast<std::int16_t>(y - e),
                               static_cast<std::int16_t>(left + width), static_cast<std::int16_t>(y + e)};
            TShortRect out = a;
            best = std::max(best, recognizer->ScoreNatural(a, out, y, width / 2, e, H, buffer));
        }
    return best >= (up ? kNaturalStrokeScore : kNaturalRightStrokeScore);
}

int CLocStem::ResolveSharedHeads(CLocStem& other, int& out, const CStaveParams& params)
{
    CLocStem& A = *this;
    CLocStem& B = other;
    CRect I;
    if (!I.IntersectRect(&A.headBounds, &B.headBounds))
        return 0;
    const int H = params.staveHeight;
    try {
        int marksA[kMaxNotes], marksB[kMaxNotes];
        int matched = 0, unmatched = 0, minCode = 0, maxCode = 0;
        for (;;) {
            if (!A.MatchSharedHeads(B, I, marksA, marksB, matched, unmatched, minCode, maxCode))
                return 0;
            const bool changedA = A.RemoveMisplacedHeads(marksA);
            if (changedA && A.noteCount == 0) {
                out = 1;
                return 1;
            }
            if (B.RemoveMisplacedHeads(marksB)) {
                if (B.noteCount == 0) {
                    out = 0;
                    return 1;
                }
                continue;
            }
            if (!changedA)
                break;
        }
        if (A.direction != B.direction && DropOverlaidHead(A, B, marksA, marksB, params)
            && !A.MatchSharedHeads(B, I, marksA, marksB, matched, unmatched, minCode, maxCode))
            return 0;
        const int dA = A.ClassifyHeadPlacement(params, B);
        const int dB = B.ClassifyHeadPlacement(params, A);
        if (A.direction != B.direction) {
            if (dA != dB) {
                CLocStem& weak = dA < dB ? A : B;
                out = dA < dB ? 1 : 0;
                const int* marks = dA < dB ? marksA : marksB;
                RemoveHeadsWhere(weak, [&](int i, const CLocNote&) { return marks[i] == 1; });
                if (weak.noteCount == 0)
                    return 1;
                weak.UpdateBounds(true);
                return 0;
            }
            const int cA = A.noteCount, cB = B.noteCount;
            if (cA == 1 && cB == 1) {
                // A natural's stroke reads as a stem sharing a head it
                // touches: the right stroke of the head's own natural as a
                // stem down, the left stroke of the next note's natural as
                // a stem up. The stem down is tried first: its test is the
                // stricter, where the next head right of a real stem up may
                // rate as a natural by chance. Each stem is tested by its
                // own direction, so two stems of one direction are tested
                // as before.
                const CLocStem& down = A.direction != 0 ? A : B;
                const CLocStem& up = A.direction != 0 ? B : A;
                for (const CLocStem* stroke : {&down, &up})
                    if (stroke->IsNaturalStroke(params)) {
                        out = stroke == &A ? 1 : 0;
                        return 1;
                    }
                return DecideSingleNotes(A, B, matched, out);
            }
            if (matched <= 0)
                return 0;
            CLocStem& Dn = A.direction != 0 ? A : B;
            CLocStem& Up = A.direction != 0 ? B : A;
            if (Dn.rect.top < Up.rect.bottom) {
                const int o = (H + 2) / 4;
                const int t = std::max(0, Dn.rect.top - o);
                int u = Up.rect.bottom + o;
                if (page != nullptr)
                    u = std::min(page->GetPageHeight() - 1, u);
                for (;;) {
                    int first = -1, last = -1;
                    const bool g1 = Up.FindGap(0, Up.rect.bottom, t, Up.rect.left, Up.rect.right, first, last) == 1;
                    if (g1 && Up.ClampToRows(Up.rect.top, last) && Up.noteCount == 0) {
                        out = &A == &Up ? 1 : 0;
                        return 1;
                    }
                    const bool g2 = Dn.FindGap(0, Dn.rect.top, u, Dn.rect.left, Dn.rect.right, first, last) == 1;
                    if (g2 && Dn.ClampToRows(last, Dn.rect.bottom) && Dn.noteCount == 0) {
                        out = &A == &Dn ? 1 : 0;
                        return 1;
                    }
                    if (!g1 && !g2)
                        break;
                    if (!A.MatchSharedHeads(B, I, marksA, marksB, matched, unmatched, minCode, maxCode))
                        return 0;
                    A.RemoveMisplacedHeads(nullptr);
                    if (A.noteCount == 0) {
                        out = 1;
                        return 1;
                    }
                    B.RemoveMisplacedHeads(nullptr);
                    if (B.noteCount == 0) {
                        out = 0;
                        return 1;
                    }
                    if (A.noteCount == 1 && B.noteCount == 1)
                        return DecideSingleNotes(A, B, matched, out);
                }
            }
            if (matched <= 0)
                return 0;
            const bool pIsB = (B.direction == 1 && cA > 1) || cB == 1;
            CLocStem& P = pIsB ? B : A;
            CLocStem& Q = pIsB ? A : B;
            const int* marksP = pIsB ? marksB : marksA;
            const int* marksQ = pIsB ? marksA : marksB;
            const int code = P.direction == 1 ? maxCode : minCode;
            bool qDone = false;
            RemoveHeadsWhere(Q, [&](int i, const CLocNote& head) {
                if (qDone || marksQ[i] != 1 || head.position != code)
                    return false;
                qDone = true;
                return true;
            });
            RemoveHeadsWhere(P, [&](int i, const CLocNote& head) { return marksP[i] == 1 && head.position != code; });
            P.UpdateBounds(true);
            Q.UpdateBounds(true);
            return 0;
        }
        // One direction: the weaker stem goes unless it has heads on both
        // sides, when it keeps those on its normal side. Of two stems placed
        // alike, within a quarter of the stave height of each other, the one
        // further from the heads is the weaker: a stem stands at its heads'
        // edge, and a stroke a few columns beyond it is other ink read as a
        // second stem. Further apart, the one nearer the heads is the
        // weaker: it is the neighbouring chord's stem.
        const bool aNearer = A.direction == 1 ? B.rect.left < A.rect.left : A.rect.left < B.rect.left;
        const bool close = std::abs(A.rect.left - B.rect.left) <= H / 4;
        const bool weakIsB = dB < dA || (dA == dB && (close ? aNearer : !aNearer && A.rect.left != B.rect.left));
        CLocStem& W = weakIsB ? B : A;
        const CLocStem& strong = weakIsB ? A : B;
        const int* marksW = weakIsB ? marksB : marksA;
        out = weakIsB ? 0 : 1;
        // Side 1 is a head left of the stem: the normal side of a stem up.
        const int normal = A.direction == 0 ? 1 : 0;
        const int abnormal = normal == 1 ? W.rightHeadCount : W.leftHeadCount;
        if (abnormal == 0 || abnormal == W.noteCount) {
            // A head of its own past the stronger stem's end is no stray
            // ink's: the stem is a second chord's, close beside the first,
            // and only gives up the heads the two share.
            auto shared = [&](int i, const CLocNote& head) {
                return marksW[i] != 0 || (head.rect.bottom >= strong.rect.top && head.rect.top <= strong.rect.bottom);
            };
            bool own = false;
            for (int i = 0; i < W.noteCount; ++i)
                own = own || !shared(i, W.notes[static_cast<std::size_t>(i)]);
            if (!own)
                return 1;
            RemoveHeadsWhere(W, shared);
            W.SortNotes();
            W.UpdateBounds(true);
            return 0;
        }
        RemoveHeadsWhere(W, [&](int, const CLocNote& head) { return head.side != normal; });
        W.SortNotes();
        W.UpdateBounds(true);
        return 0;
    } catch (const CLocExc&) {
        return 0;
    }
}

} // namespace jx
