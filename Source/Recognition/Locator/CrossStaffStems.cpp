// Stems drawn between two staves: each is handed to the neighbouring stave
// so that both look for its heads, and once the heads are known one copy
// is kept. Runs over the whole page after the staves have their stems.
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"
#include "Staves/StaveRecords.h"

#include <algorithm>

namespace jx {

namespace {

// Bits of a stave's SplitFlags(). The walks below use them to pass over or refuse staves where a
// system is cut into pieces.
constexpr int kLeftPiece = 1;
constexpr int kLastOfLeftPiece = 4;
constexpr int kFirstOfRightPiece = 0x20;

// GetStaveSpan returns two rows packed in a point: x holds the stave's top at the column, y its
// bottom.
int SpanTopAt(const CLocStave& stave, int x) { return stave.GetStaveSpan(x).x; }
int SpanBottomAt(const CLocStave& stave, int x) { return stave.GetStaveSpan(x).y; }

// The k-th head from the top.
const CRect& HeadInOrder(const CLocStem& stem, int k)
{
    // An empty slot in the order falls back to the note stored at the same index.
    const CLocNote* note = stem.order[static_cast<std::size_t>(k)];
    return note != nullptr ? note->rect : stem.notes[static_cast<std::size_t>(k)].rect;
}

} // namespace

void CLocPage::SetMedianStemWidths()
{
    for (int s = 0; s < GetStaveCount(); ++s)
        StaveAt(s)->SetMedianStemWidth();
}

// Offers each stem to the nearest ordinary stave above and below; a stem of an ordinary stave is
// also offered to the ossias passed on the way. The copy is inserted only when the stem reaches
// far enough across the gap, so a stem may go both ways, one way or nowhere.
void CLocPage::ShareCrossStaffStems()
{
    const int n = GetStaveCount();
    for (int i = 0; i < n; ++i) {
        CLocStave& own = *StaveAt(i);
        if (own.Params().staveInfo == nullptr)
            continue;
        const int Hi = own.Params().staveHeight;
        const bool ossia = own.IsOssia();
        for (int j = 0; j < own.GetStemCount(); ++j) {
            CLocStem& r = *own.GetStem(j);
            // A stem already flagged as inserted is not handed on again.
            if (r.inserted != 0)
                continue;
            const int L = r.rect.left, T = r.rect.top, B = r.rect.bottom;
            const int b = Hi / 2;
            // A stave holds the stem's copy when it passes the test; an
            // ossia in the walk only when it spans the stem.
            const auto spans = [&](const CLocStave& p) {
                const TStaveInfo& info = *p.Params().staveInfo;
                return L >= info.leftX && info.rightX >= r.rect.right;
            };
            // The top must pass the middle of the gap, and either the bottom stays above the own
            // stave's middle or the top comes within half a stave height of the upper stave. With
            // the gap from row 100 to 200 and staves 40 high: T < 150, and B < 220 or T < 120.
            const auto reachesAbove = [&](CLocStave& p) {
                const int bottom = SpanBottomAt(p, L), top = SpanTopAt(own, L);
                return T < (bottom + top + 1) / 2 && (B < top + b || T < bottom + p.Params().staveHeight / 2);
            };
            // Downwards three tenths of the gap are enough, not half. With the same gap and
            // heights: B > 130, and T > 80 or B > 180.
            const auto reachesBelow = [&](CLocStave& q) {
                const int bottom = SpanBottomAt(own, L), top = SpanTopAt(q, L);
                return bottom + ((top - bottom) * 3 + 5) / 10 < B
                       && (bottom - b < T || top - q.Params().staveHeight / 2 < B);
            };
            // Has to be asked before spans, which dereferences staveInfo.
            const auto usable = [&](int k) { return StaveAt(k) != nullptr && StaveAt(k)->Params().staveInfo != nullptr; };
            // Upwards.
            if (i > 0) {
                int p = i - 1;
                // Past the staves of a system's left piece when the
                // stave above ends one.
                const auto skipLeftPiece = [&](int& k) {
                    // Moves the caller's index. With flags 0, 1 and 5 on staves 0 to 2 and k = 2,
                    // it steps over 2 and 1 and stops at 0. False means that no stave is left
                    // above.
                    if ((StaveAt(k)->SplitFlags() & kLastOfLeftPiece) == 0 || k == 0)
                        return true;
                    --k;
                    while (k >= 0 && (StaveAt(k)->SplitFlags() & kLeftPiece) != 0)
                        --k;
                    return k >= 0;
                };
                // An ossia's stem goes to the first ordinary stave only; other ossias on the way
                // get no copy.
                if (ossia) {
                    bool found = false;
                    while (p >= 0) {
                        if (!skipLeftPiece(p))
                            break;
                        if (!StaveAt(p)->IsOssia()) {
                            found = true;
                            break;
                        }
                        --p;
                    }
                    if (found && usable(p) && reachesAbove(*StaveAt(p)))
                        StaveAt(p)->InsertStemSorted(r);
                } else if (skipLeftPiece(p)) {
                    // Ossias lying between are tried as well, and the first ordinary stave ends
                    // the walk whether or not it took the stem.
                    for (; p >= 0 && usable(p); --p) {
                        CLocStave& above = *StaveAt(p);
                        const bool look = !above.IsOssia() || spans(above);
                        if (look && reachesAbove(above))
                            above.InsertStemSorted(r);
                        if (!above.IsOssia())
                            break;
                    }
                }
            }
            // Downwards.
            if (i < n - 1) {
                const auto endsSplit = [&](int k) {
                    return (StaveAt(k)->SplitFlags() & (kLastOfLeftPiece | kLeftPiece)) == (kLastOfLeftPiece | kLeftPiece);
                };
                if (ossia) {
                    int q = i + 1;
                    while (q < n - 1 && StaveAt(q)->IsOssia())
                        ++q;
                    // The walk stops at the last stave at the latest, so that one must still be
                    // checked: an ossia or the end of a left piece takes nothing.
                    const bool none = q == n - 1 && (endsSplit(q) || StaveAt(q)->IsOssia());
                    if (!none && usable(q) && reachesBelow(*StaveAt(q)))
                        StaveAt(q)->InsertStemSorted(r);
                } else {
                    int k = i + 1;
                    // Sets k to n, so the loop below does not run.
                    if (k == n - 1 && endsSplit(k))
                        k = i + 2;
                    for (; k < n && usable(k); ++k) {
                        CLocStave& below = *StaveAt(k);
                        const bool look = !below.IsOssia() || spans(below);
                        // The first stave of a right piece gets no copy from an ordinary stave
                        // above it, but still ends the walk.
                        if (look && (below.SplitFlags() & kFirstOfRightPiece) == 0 && reachesBelow(below))
                            below.InsertStemSorted(r);
                        if (!below.IsOssia())
                            break;
                    }
                }
            }
        }
    }
}

// Returns the stave, u or l, whose copy should go, or -1 when the two stems are not copies of one
// another. The tests run from the surest to the weakest and the first that decides wins: a single
// head on its own stave, the head bounds touching the other stave, heads that differ, and last a
// count of heads on either side of the gap.
int CLocPage::ChooseCopyToRemove(int u, int a, int l, int c)
{
    const auto stave = [this](int k) {
        CLocStave* found = k >= 0 && k < kMaxStaves ? StaveAt(k) : nullptr;
        if (found == nullptr)
            throw CLocExc_BadNumStave(k);
        return found;
    };
    CLocStave& upper = *stave(u);
    CLocStave& lower = *stave(l);
    const CLocStem& s = *upper.GetStem(a);
    const CLocStem& t = *lower.GetStem(c);
    // Equal head counts also let the loop below index both stems with the same k.
    if (s.inserted == 0 || t.inserted == 0 || !(s.rect == static_cast<const RECT&>(t.rect)) || s.noteCount != t.noteCount)
        return -1;
    const auto box = [](const CRect& r) { return TXYWHRect{r.left, r.top, r.Width(), r.Height()}; };
    if (s.noteCount == 1 && upper.OverlapsStave(box(s.notes[0].rect)))
        return l;
    if (t.noteCount == 1 && lower.OverlapsStave(box(t.notes[0].rect)))
        return u;
    if (!s.headBounds.IsRectEmpty() && !t.headBounds.IsRectEmpty()) {
        // Each copy's heads are tested against the other stave; if both or neither touch, the
        // question stays open.
        const bool lowerTouchesS = lower.OverlapsStave(box(s.headBounds));
        const bool upperTouchesT = upper.OverlapsStave(box(t.headBounds));
        if (lowerTouchesS && !upperTouchesT)
            return u;
        if (!lowerTouchesS && upperTouchesT)
            return l;
    }
    const int f = GetStaveGapY(u, s.rect.left);
    int above = 0, below = 0;
    for (int k = 0; k < s.noteCount; ++k) {
        const CRect& head = HeadInOrder(s, k);
        const TXYWHRect hs = box(head);
        const TXYWHRect ht = box(HeadInOrder(t, k));
        // Overlap is measured against the smaller head: 70 shared pixels of a 100 pixel head give
        // 700 per mille, under 750, so the heads count as different. An empty head also does,
        // which avoids a division by zero.
        const long long smaller = std::min(static_cast<long long>(hs.width) * hs.height,
                                           static_cast<long long>(ht.width) * ht.height);
        if (smaller <= 0 || OverlapArea(hs, ht) * 1000LL / smaller < 750) {
            // The heads differ: the copy further from its stave goes.
            const int gu = upper.VerticalGapToStave(box(s.headBounds));
            const int gl = lower.VerticalGapToStave(box(t.headBounds));
            return gu > gl ? u : l;
        }
        if ((head.top + head.bottom) / 2 <= f)
            ++above;
        else
            ++below;
    }
    // The side with more heads keeps its copy; a tie, or a stem without heads, removes the upper
    // one.
    return above > below ? l : u;
}

// Decides for the whole page from the widths of all stems, so it needs the staves to have their
// stems already.
void CLocPage::VoteThinStems()
{
    int thin = 0, wide = 0;
    for (int s = 0; s < GetStaveCount(); ++s) {
        const CLocStave& stave = *StaveAt(s);
        for (int j = 0; j < stave.GetStemCount(); ++j)
            ++(stave.GetStem(j)->rect.Width() <= 2 ? thin : wide);
    }
    // Thin stems are assumed unless they number less than half the wide ones: 4 thin to 10 wide
    // gives 400 and leaves the setting alone, 5 to 10 gives 500 and sets it. Without a wide stem,
    // even on a page with no stems, it is set too.
    if (!(wide > 0 && thin * 1000LL / wide < 500))
        SetThinStems();
}

} // namespace jx
