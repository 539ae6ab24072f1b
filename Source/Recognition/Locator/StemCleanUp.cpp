// The page's stems settled once their heads are known: stems without heads
// out, one copy of each stem two staves share, stems of two voices split,
// stems of one stave found twice merged, stems of the lower stave on the
// upper stave's notes out; once flags, dots and marks are known, the
// neighbouring stems of a stave settled once more.
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <functional>
#include <utility>

namespace jx {

namespace {

// The heads and their accidentals; the stem itself without heads.
CRect NotesBox(const CLocStem& stem)
{
    if (stem.noteCount == 0)
        return stem.rect;
    CRect box = stem.headBounds;
    for (int i = 0; i < stem.noteCount; ++i)
        if (stem.notes[static_cast<std::size_t>(i)].accidental != -1)
            box.UnionRect(&box, &stem.notes[static_cast<std::size_t>(i)].accidentalRect);
    return box;
}

// A tenuto mark of stem over the other stem's heads is a ledger line.
void DropTenutoOnHeads(CLocStem& stem, const CLocStem& other, int grow)
{
    if ((stem.marks & CLocStem::kTenutoMarks) == 0 || other.noteCount == 0)
        return;
    CRect heads = other.headBounds;
    heads.InflateRect(0, grow);
    for (int kind : {8, 9}) {
        const std::uint32_t bit = 1u << kind;
        if ((stem.marks & bit) != 0 && RectsMeet(stem.markRects[static_cast<std::size_t>(kind)], heads)) {
            stem.marks &= ~bit;
            stem.markRects[static_cast<std::size_t>(kind)].SetRectEmpty();
        }
    }
}

// Whether the upper copy o2 (stave d) is kept rather than the lower o
// (stave c), from where the stem and its heads sit in the gap.
bool UpperKeeps(const CLocStem& o, const CLocStem& o2, const CLocStave& c, const CLocStave& d)
{
    const int Hc = c.Params().staveHeight;
    const int u = o.rect.left;
    const int v = d.GetStaveSpan(u).y, yl = c.GetStaveSpan(u).x;
    const int P = (o.bounds.left + o.bounds.right) / 2;
    const CRect notes = NotesBox(o);
    const int a = (notes.top + notes.bottom) / 2;
    const int S = d.GetStaveSpan(P).y - o.bounds.top;
    const int D = o.bounds.bottom - c.GetStaveSpan(P).x;
    if (S > 0 || D > 0)
        return !(S < D);
    const int g = yl - v;
    const int middle = (v + yl + 1) / 2;
    if (a < v + g / 4)
        return true;
    if (a >= yl - g / 4)
        return false;
    if (o.noteCount == 0)
        return !(o2.noteCount == 0 && a > middle);
    if (o2.noteCount == 0)
        return false;
    CRect U;
    U.UnionRect(&o.headBounds, &o2.headBounds);
    const int h = Hc / 2, q = h / 4;
    const int X = o2.headBounds.top, Y = o.headBounds.bottom;
    if (U.bottom < yl - h)
        return true;
    if (v + h < U.top)
        return false;
    if (X - Hc / 4 - v >= yl - Y)
        return false;
    if (yl - Hc / 4 - Y >= X - v || o.rect.bottom < v + (g + 1) / 2)
        return true;
    if (yl - (g + 1) / 2 < o.rect.top)
        return false;
    if (o2.headBounds.bottom + q < Y && middle < a)
        return false;
    if (X < o.headBounds.top - q && a < middle)
        return true;
    if (o.noteCount == 1)
        return o2.noteCount != 1 || notes.top - v < yl - notes.bottom;
    if (o2.noteCount == 1)
        return false;
    return o.headBounds.Height() / (o.noteCount - 1) >= o2.headBounds.Height() / (o2.noteCount - 1);
}

// Each stem of every stave with each later stem until those end more than
// the stave height left of it: visit answers which of the two goes (1 the
// first, 0 the second, -1 neither); the first stem is then compared again.
void WalkStemPairs(CLocPage& page,
                   const std::function<int(CLocStem&, CLocStem&, const CStaveParams&)>& visit)
{
    for (int si = 0; si < page.GetStaveCount(); ++si) {
        CLocStave& stave = *page.StaveAt(si);
        const CStaveParams& params = stave.Params();
        for (int j = 0; j < stave.GetStemCount();) {
            bool again = false;
            try {
                for (int k = j + 1; k < stave.GetStemCount();) {
                    CLocStem& r = *stave.GetStem(j);
                    CLocStem& s = *stave.GetStem(k);
                    if (s.bounds.right < r.bounds.left - params.staveHeight)
                        break;
                    const int drop = visit(r, s, params);
                    if (drop == 1) {
                        page.RemoveStem(si, j);
                        again = true;
                        break;
                    }
                    if (drop == 0)
                        page.RemoveStem(si, k);
                    else
                        ++k;
                }
            } catch (const CLocExc&) {
                // The next stem goes on.
            }
            if (!again)
                ++j;
        }
    }
}

} // namespace

void CLocStem::TakeOverCopy(const CStaveParams& params, const CLocStem& other)
{
    bool added = false;
    for (int k = 0; k < other.noteCount && noteCount < kMaxNotes; ++k) {
        const CLocNote& head = other.notes[static_cast<std::size_t>(k)];
        bool known = false;
        for (int i = 0; i < noteCount && !known; ++i)
            known = RectsMeet(notes[static_cast<std::size_t>(i)].rect, head.rect);
        if (known)
            continue;
        CLocNote& slot = notes[static_cast<std::size_t>(noteCount++)];
        slot = head;
        slot.page = page;
        slot.position = params.GetStaffPosition(head.rect);
        added = true;
    }
    if (added) {
        SortNotes();
        UpdateBounds(true);
    }
    inserted = 0;
}

void CLocPage::ResolveCrossStaffStems()
{
    const int n = GetStaveCount();
    for (int ci = 1; ci < n; ++ci) {
        int di = ci - 1;
        CLocStave& c = *StaveAt(ci);
        if (c.Params().staveInfo == nullptr)
            continue;
        if (c.IsOssia())
            while (di >= 0 && StaveAt(di)->IsOssia())
                --di;
        // The first stave of a split system's right piece stands beside
        // the left piece: its neighbour above is the stave over that piece.
        if (di >= 0 && (StaveAt(di)->SplitFlags() & 4) != 0)
            while (di >= 0 && (StaveAt(di)->SplitFlags() & 1) != 0)
                --di;
        if (di < 0 || StaveAt(di)->Params().staveInfo == nullptr)
            continue;
        CLocStave& d = *StaveAt(di);
        const int grow = (c.Params().staveHeight + 5) / 10;
        try {
            // One copy of each shared stem.
            int m = 0;
            for (int oi = 0; oi < c.GetStemCount();) {
                m = std::max(0, m - 1);
                CLocStem& o = *c.GetStem(oi);
                if (o.inserted == 0) {
                    ++oi;
                    continue;
                }
                const int u = o.rect.left;
                int partner = -1;
                for (; m < d.GetStemCount() && d.GetStem(m)->rect.right >= u; ++m)
                    if (d.GetStem(m)->inserted != 0 && RectsMeet(d.GetStem(m)->rect, o.rect)) {
                        partner = m;
                        break;
                    }
                if (partner < 0) {
                    ++oi;
                    continue;
                }
                CLocStem& o2 = *d.GetStem(partner);
                DropTenutoOnHeads(o, o2, grow);
                DropTenutoOnHeads(o2, o, grow);
                if (UpperKeeps(o, o2, c, d)) {
                    o2.TakeOverCopy(d.Params(), o);
                    RemoveStem(ci, oi);
                } else {
                    o.TakeOverCopy(c.Params(), o2);
                    RemoveStem(di, partner);
                    ++oi;
                }
            }
            // A stem of the lower stave on the notes of the upper one is a
            // second trace of them: an accidental decides which stem it
            // belongs to, otherwise the lower stem goes.
            int i = 0;
            for (int oi = 0; oi < c.GetStemCount();) {
                if (oi > 0)
                    i = i < 3 ? 0 : i - 2;
                CLocStem& o = *c.GetStem(oi);
                bool removed = false;
                while (i < d.GetStemCount() && d.GetStem(i)->bounds.right >= o.bounds.left) {
                    CLocStem& p = *d.GetStem(i);
                    int out = 0;
                    if (o.ResolveAccidentalOnStem(p, out, c.Params()) == 1) {
                        if (out != 0) {
                            removed = true;
                            break;
                        }
                        RemoveStem(di, i);
                        continue;
                    }
                    const CRect on = NotesBox(o), pn = NotesBox(p);
                    if (RectsMeet(on, pn) || RectsMeet(o.rect, pn) || RectsMeet(on, p.rect)) {
                        removed = true;
                        break;
                    }
                    ++i;
                }
                if (removed)
                    RemoveStem(ci, oi);
                else
                    ++oi;
            }
        } catch (const CLocExc&) {
            // The stave keeps what is left; the next stave goes on.
        }
    }
}

void CLocPage::SplitDoubleStems()
{
    for (int si = 0; si < GetStaveCount(); ++si) {
        CLocStave& stave = *StaveAt(si);
        if (stave.Params().valid == 0)
            continue;
        for (int j = 0; j < stave.GetStemCount(); ++j) {
            try {
                CLocStem& stem = *stave.GetStem(j);
                if (stem.HasTwoSidedPattern(stave.Params()) == 0)
                    continue;
                CLocStem lower(this);
                stem.Split(lower);
                if (lower.noteCount > 0 && stave.GetStemCount() < CLocStave::kMaxStems) {
                    stave.InsertStem(j + 1, lower);
                    ++j;
                }
            } catch (const CLocExc&) {
                // The stem stays whole.
            }
        }
    }
}

void CLocPage::MergeDuplicateStems()
{
    WalkStemPairs(*this, [](CLocStem& r, CLocStem& s, const CStaveParams& params) {
        const int H = params.staveHeight;
        DropTenutoOnHeads(r, s, (H + 5) / 10);
        DropTenutoOnHeads(s, r, (H + 5) / 10);
        if (!RectsMeet(r.bounds, s.bounds))
            return -1;
        const int drop = r.ResolvePair(s, params);
        if (drop < 0)
            r.ClearSharedAccidentals(s, params);
        return drop;
    });
}

void CLocPage::CheckStemPairs()
{
    WalkStemPairs(*this, [](CLocStem& r, CLocStem& s, const CStaveParams& params) {
        CRect reach = r.bounds;
        reach.InflateRect(params.staveHeight, params.staveHeight);
        if (!RectsMeet(reach, s.bounds))
            return -1;
        // A dot on one of the neighbour's heads is part of that head. Tenutos
        // near the neighbour's ledger lines stay: measured, more real ones
        // went that way than ledger lines.
        for (auto [a, b] : {std::pair{&r, &s}, std::pair{&s, &r}}) {
            for (int i = 0; i < b->noteCount; ++i)
                a->TrimDots(b->notes[static_cast<std::size_t>(i)].rect);
        }
        return r.ResolvePair(s, params);
    });
}

void CLocPage::RemoveInvalidStems()
{
    for (int si = 0; si < GetStaveCount(); ++si) {
        CLocStave& stave = *StaveAt(si);
        if (stave.Params().valid == 0)
            continue;
        for (int j = 0; j < stave.GetStemCount();) {
            try {
                if (stave.GetStem(j)->Validate(stave.Params()) == 1) {
                    RemoveStem(si, j);
                    continue;
                }
            } catch (const CLocExc&) {
                // The stem stays.
            }
            ++j;
        }
    }
}

void CLocPage::CleanUpStems()
{
    RemoveEmptyStems();
    for (int i = 0; i + 1 < GetStaveCount(); ++i) {
        CLocStave& upper = *StaveAt(i);
        CLocStave& lower = *StaveAt(i + 1);
        for (int j = 0; j < upper.GetStemCount();) {
            bool removed = false;
            if (upper.GetStem(j)->inserted != 0)
                for (int k = 0; k < lower.GetStemCount();) {
                    const int answer = ChooseCopyToRemove(i, j, i + 1, k);
                    if (answer == i) {
                        RemoveStem(i, j);
                        removed = true;
                        break;
                    }
                    if (answer == i + 1)
                        RemoveStem(i + 1, k);
                    else
                        ++k;
                }
            if (!removed)
                ++j;
        }
    }
    SplitDoubleStems();
    MergeDuplicateStems();
    if (GetStaveCount() > 1)
        ResolveCrossStaffStems();
    // The stems that took over heads, lost some or were cut above are
    // checked once more as a whole.
    RemoveInvalidStems();
}

} // namespace jx
