/*
 * Gathers key signatures from the symbol search and from the recognizers, settles which of them
 * stand, and writes the result. Recognizer rows pass the clef test, are weighed against each other
 * and then against the entries already held; naturals come last, so that they can join the key
 * they precede. The two clean-ups drop short keys that are really parts of notes, while another
 * removes stems traced through accidentals. At export the clef in force, the barlines and the
 * neighbouring heads decide whether an entry is written here, announced for the next line or left
 * out.
 */
#include "Managers/LocMgrKeySign.h"

#include "Clefs/ClefTypes.h"
#include "Keys/FlatSignatureRecognizers.h"
#include "Keys/NaturalSignatureRecognizer.h"
#include "Keys/SharpSignatureRecognizers.h"
#include "Locator/ColumnInkCache.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/RectHelpers.h"
#include "Managers/ClefInForce.h"
#include "PageResult/PageResult.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace jx {

namespace {

// Boxes that merely share an edge do not overlap, because right and bottom are exclusive.
bool OverlapsStrictly(const CRect& a, const CRect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

CRect ToCRect(const TXYWHRect& r) { return CRect(r.x, r.y, r.x + r.width, r.y + r.height); }

// Clef families by the clef codes of the clef search: treble, bass and the
// C clefs; -1 for a clef without key positions.
int ClefFamily(int code)
{
    // Bit 7 is masked off before the lookup, so codes that differ only there belong to the same
    // family.
    switch (KeyPlacesClef(code & 0x7F)) {
    case 1:
    case 7: return 0;
    case 2:
    case 8: return 1;
    case 3:
    case 4:
    case 5: return 2;
    default: return -1;
    }
}

// The family of the clef order a candidate was read with; -1 for naturals,
// which every clef's stave may carry.
int CandidateFamily(const TKeySigCandidate& c)
{
    if (c.kind == 2 || c.kind == 3)
        return -1;
    return c.clef == kKeyClefTreble ? 0 : c.clef == kKeyClefBass ? 1 : 2;
}

// A stroke from the top line to the bottom line is the barline a key
// change follows, not a note's stem.
bool FromLineToLine(const CRect& stroke, const TStaveInfo& stave)
{
    TStaveLines lines;
    lines.x = (stroke.left + stroke.right) / 2;
    lines.lineCount = 5;
    GetStaveLinesAt(lines, stave);
    // Positions 0 and 8 are the outer lines, and each end may miss its line by half a spacing:
    // with a spacing of 16 and lines at 100 and 164, a stroke from 93 to 170 passes.
    const int reach = stave.spacing / 2;
    return std::abs(stroke.top - lines.GetPositionY(0)) <= reach
           && std::abs(stroke.bottom - lines.GetPositionY(8)) <= reach;
}

// A note at the top end of a stroke: a filled head on one side, a third of
// a spacing of rows or more that are mostly ink over a spacing's width on
// that side and not on the other, or a beam as thick across both sides. A
// stave line crossing there gives fewer such rows, and so does a slur,
// however thick a worn page makes it: it slants across the stroke, a few
// rows on each side and a few through it.
bool HeadAtTop(const CRect& stroke, int spacing, const CRleImage& image)
{
    // A row is mostly ink when at least two thirds of its columns are black.
    const auto mostlyInk = [&](int y, int from, int to) {
        return 3 * image.CountRowBlack(y, from, to) >= 2 * (to - from);
    };
    int right = 0, left = 0, both = 0;
    for (int y = stroke.top - spacing / 2; y <= stroke.top + spacing / 2; ++y) {
        const bool inkRight = mostlyInk(y, stroke.right, stroke.right + spacing);
        const bool inkLeft = mostlyInk(y, stroke.left - spacing, stroke.left);
        // Each row enters at most one of the three tallies, so a beam running across does not also
        // count as a head on either side.
        right += inkRight && !inkLeft ? 1 : 0;
        left += inkLeft && !inkRight ? 1 : 0;
        both += inkLeft && inkRight ? 1 : 0;
    }
    // With a spacing of 18 the loop looks at 19 rows and six of one sort are enough; the floor of
    // two keeps a single row from deciding on very small staves.
    const int least = std::max(2, spacing / 3);
    return right >= least || left >= least || both >= least;
}

// The stem of a key's flat that runs on past it upwards only, with no head
// at its top, is the flat's own stroke lengthened by a slur or a line of
// text above; a down-stem note's flag read as a flat has its head there.
bool FlatStrokeRunsUpIntoInk(const CRect& stem, const CRect& flat, int spacing, const CRleImage& image)
{
    // With a spacing of 16 the stem may end up to 16 rows below the flat, and their left edges may
    // differ by up to 4 columns.
    return stem.bottom - flat.bottom <= spacing && std::abs(stem.left - flat.left) <= spacing / 4
           && !HeadAtTop(stem, spacing, image);
}

} // namespace

// Must run before the counter is raised: with both counts at zero the first rectangle replaces
// rect, which would otherwise stretch from whatever it held before.
void CLocMgrKeySign::TKeySignData::Grow(const CRect& r)
{
    if (accidentalCount == 0 && naturalCount == 0) {
        rect = r;
        return;
    }
    rect = CRect(std::min(rect.left, r.left), std::min(rect.top, r.top), std::max(rect.right, r.right),
                 std::max(rect.bottom, r.bottom));
}

void CLocMgrKeySign::TKeySignData::AddAccidental(const CRect& r)
{
    // A rectangle beyond the array's capacity is dropped before Grow, so rect covers only the
    // signs that are stored.
    if (accidentalCount >= kMaxRects)
        return;
    Grow(r);
    accidentals[static_cast<std::size_t>(accidentalCount++)] = r;
}

void CLocMgrKeySign::TKeySignData::AddNatural(const CRect& r)
{
    if (naturalCount >= kMaxRects)
        return;
    Grow(r);
    naturals[static_cast<std::size_t>(naturalCount++)] = r;
}

void CLocMgrKeySign::AddLocated(int stave, int flat, int count, const TShortRect* rects)
{
    auto entry = std::make_unique<TKeySignData>(stave, flat);
    for (int i = 0; i < std::min(count, kMaxRects); ++i)
        entry->AddAccidental(CRect(rects[i].left, rects[i].top, rects[i].right, rects[i].bottom));
    Append(std::move(entry));
}

// Cuts the entry down to the signs that end left of column x. The remainder is built in a second
// entry so that the bounding box is computed afresh. When no accidental would remain it returns
// false and changes nothing, even if naturals would.
bool CLocMgrKeySign::KeepLeftOf(int index, int x)
{
    auto& entry = static_cast<TKeySignData&>(*GetAt(index));
    TKeySignData kept(entry.stave, entry.flat);
    for (int k = 0; k < entry.accidentalCount; ++k)
        if (entry.accidentals[static_cast<std::size_t>(k)].right < x)
            kept.AddAccidental(entry.accidentals[static_cast<std::size_t>(k)]);
    if (kept.accidentalCount == 0)
        return false;
    for (int k = 0; k < entry.naturalCount; ++k)
        if (entry.naturals[static_cast<std::size_t>(k)].right < x)
            kept.AddNatural(entry.naturals[static_cast<std::size_t>(k)]);
    // The fields are copied one by one so that the entry keeps its stave, its kind and its
    // fromRecognizer mark.
    entry.rect = kept.rect;
    entry.accidentals = kept.accidentals;
    entry.accidentalCount = kept.accidentalCount;
    entry.naturals = kept.naturals;
    entry.naturalCount = kept.naturalCount;
    return true;
}

// Puts a recognizer's row in place of the overlapping entries on its stave, or returns false when
// one of them has the better claim. Entries of the other kind and shorter ones of the same kind
// give way.
bool CLocMgrKeySign::AddRecognized(int stave, int flat, int count, const TXYWHRect* rects)
{
    auto entry = std::make_unique<TKeySignData>(stave, flat);
    entry->fromRecognizer = 1;
    for (int i = 0; i < std::min(count, kMaxRects); ++i)
        entry->AddAccidental(ToCRect(rects[i]));
    // The stored count, not the one passed in, is compared below, as rectangles over the limit
    // were dropped.
    const int k = entry->accidentalCount;
    for (int i = 0; i < GetCount();) {
        const TKeySignData& e = Entry(i);
        if (e.stave != stave || !OverlapsStrictly(e.rect, entry->rect)) {
            ++i;
            continue;
        }
        // The naturals matched after a barline are no flats or sharps: a
        // row read over them is those naturals.
        if (e.fromRecognizer == 0
            && std::any_of(e.naturals.begin(), e.naturals.begin() + std::clamp(e.naturalCount, 0, kMaxRects),
                           [&](const CRect& r) { return OverlapsStrictly(r, entry->rect); }))
            return false;
        // The same kind with at least as many signs normally wins over the new row. Only a longer
        // entry facing a row of three or more can still lose, when its extra signs look detached.
        if (e.flat == flat && e.accidentalCount >= k) {
            if (e.accidentalCount == k || k < 3)
                return false;
            // The old row stays unless its accidental after the new row's
            // last stands apart by more than twice the widest gap before.
            int widest = 0;
            for (int j = 0; j + 1 < k; ++j)
                widest = std::max<int>(widest, e.accidentals[static_cast<std::size_t>(j + 1)].left
                                                   - e.accidentals[static_cast<std::size_t>(j)].right);
            // The entry has more than k signs here, so index k exists. With earlier gaps of 3 and
            // 4, a gap of 9 gives the old row up and a gap of 8 keeps it.
            const int next = e.accidentals[static_cast<std::size_t>(k)].left
                             - e.accidentals[static_cast<std::size_t>(k - 1)].right;
            if (2 * widest >= next)
                return false;
        }
        RemoveAt(i);
    }
    Append(std::move(entry));
    return true;
}

// Joins the naturals to a key that starts shortly after them on the same stave, or makes an entry
// of their own. It returns false when they lie over an entry that is already there.
bool CLocMgrKeySign::AddNaturals(const TKeySigCandidate& candidate)
{
    const TXYWHRect N = KeySigCandidateBounds(candidate);
    int d = 0;
    if (const TStaveInfo* stave = m_pPage != nullptr ? m_pPage->GetStaveInfo(candidate.stave) : nullptr) {
        TStaveLines lines;
        lines.x = N.x + N.width - 1;
        lines.lineCount = 5;
        GetStaveLinesAt(lines, *stave);
        // Positions step by half a spacing, so this is the height of three spacings. Without stave
        // data it stays zero, and only a key starting no later than the last column of the
        // naturals can take them.
        d = lines.GetPositionY(6) - lines.GetPositionY(0);
    }
    for (int i = 0; i < GetCount(); ++i) {
        auto& e = static_cast<TKeySignData&>(*GetAt(i));
        if (e.stave != candidate.stave)
            continue;
        const TXYWHRect K = ToXYWH(e.rect);
        const int narrower = std::min(K.width, N.width);
        // More than a quarter of the narrower width is too much: against a width of 24, six shared
        // columns pass and seven do not.
        if (narrower > 0 && N.HorizontalOverlap(K) * 1000 / narrower > 250)
            return false;
        if (K.x < N.x || K.x - (N.x + N.width - 1) > d)
            continue;
        for (int j = 0; j < std::clamp(candidate.count, 0, 7); ++j)
            e.AddNatural(ToCRect(candidate.rects[static_cast<std::size_t>(j)]));
        return true;
    }
    // An entry of naturals alone is marked flat and has no accidentals, so it is exported as a key
    // with a count of zero.
    auto entry = std::make_unique<TKeySignData>(candidate.stave, 1);
    entry->fromRecognizer = 1;
    for (int j = 0; j < std::clamp(candidate.count, 0, 7); ++j)
        entry->AddNatural(ToCRect(candidate.rects[static_cast<std::size_t>(j)]));
    Append(std::move(entry));
    return true;
}

// Compares every candidate with the others on its stave, across all lists. Where two share at
// least 15 percent of the narrower width, the one with more signs stays; at equal counts the one
// further left does.
void CLocMgrKeySign::ArbitrateCandidates(TCandidateLists& lists)
{
    for (auto& L : lists) {
        for (std::size_t r = 0; r < L.size();) {
            bool removed = false;
            for (auto& M : lists) {
                for (std::size_t p = 0; p < M.size() && !removed;) {
                    if ((&M == &L && p == r) || M[p].stave != L[r].stave) {
                        ++p;
                        continue;
                    }
                    const TXYWHRect R = KeySigCandidateBounds(L[r]);
                    const TXYWHRect P = KeySigCandidateBounds(M[p]);
                    const int narrower = std::min(P.width, R.width);
                    if (narrower <= 0 || R.HorizontalOverlap(P) * 1000 / narrower < 150) {
                        ++p;
                        continue;
                    }
                    // Three signs beat two wherever they stand. With equal counts L[r] goes if it
                    // starts at the same column as M[p] or to the right of it.
                    if (M[p].count >= L[r].count && (M[p].count > L[r].count || R.x >= P.x)) {
                        L.erase(L.begin() + static_cast<std::ptrdiff_t>(r));
                        removed = true;
                    } else {
                        // Erasing an earlier element of the same list moves the current candidate
                        // down by one, and r has to follow it.
                        if (&M == &L && p < r)
                            --r;
                        M.erase(M.begin() + static_cast<std::ptrdiff_t>(p));
                    }
                }
                if (removed)
                    break;
            }
            // After a removal r already names the next candidate, so it moves on only when the
            // current one survived.
            if (!removed)
                ++r;
        }
    }
}

void CLocMgrKeySign::RunRecognizers()
{
    CLocPage* page = GetPage();
    std::array<TKeySigCandidate, KeySignatureRecognizer::kMaxCandidates> found;
    TCandidateLists lists;
    const auto run = [&](std::size_t list, const auto& recognize) {
        // The buffer is shared by all runs and cleared before each, so nothing of an earlier
        // recognizer's candidates is left in it.
        found.fill(TKeySigCandidate{});
        const int n = recognize(found.data());
        // A row read in another clef's order stands at the wrong places: a
        // bass key's sharps read with a C clef's order are a shorter key.
        for (int k = 0; k < n; ++k)
            if (FitsClefInForce(found[static_cast<std::size_t>(k)]))
                lists[list].push_back(found[static_cast<std::size_t>(k)]);
    };
    // The recognizers measure the same bands of the same columns.
    CColumnInkCache ink(page->GetImage());
    // The argument first is the slot at which the recognizer starts writing, which lets several of
    // them fill one buffer in turn.
    const auto recognize = [&](KeySignatureRecognizer&& recognizer, TKeySigCandidate* c, int first = 0) {
        recognizer.ShareColumnInk(&ink);
        return recognizer.RecognizePage(c, first);
    };
    run(0, [&](TKeySigCandidate* c) { return recognize(TrebleSharpSignatureRecognizer(page), c); });
    run(1, [&](TKeySigCandidate* c) { return recognize(TrebleFlatSignatureRecognizer(page), c); });
    run(2, [&](TKeySigCandidate* c) { return recognize(BassSharpSignatureRecognizer(page), c); });
    run(3, [&](TKeySigCandidate* c) {
        int n = 0;
        // Each clef's recognizer continues after the candidates found so far, and n becomes the
        // new total, so all four share one list.
        for (const int keyClef : {kKeyClefBass, 2, 3, kKeyClefSoprano})
            n = recognize(FlatSignatureRecognizer(page, keyClef), c, n);
        return n;
    });
    run(4, [&](TKeySigCandidate* c) { return recognize(CClefSharpSignatureRecognizer(page), c); });
    run(5, [&](TKeySigCandidate* c) { return recognize(NaturalSignatureRecognizer(page), c); });
    MergeCandidates(lists);
}

// Refuses a candidate that lies over a clef or was read in the order of another clef family than
// the one in force at its left edge.
bool CLocMgrKeySign::FitsClefInForce(const TKeySigCandidate& candidate) const
{
    const int family = CandidateFamily(candidate);
    const TXYWHRect bounds = KeySigCandidateBounds(candidate);
    const CLocMgr& clefs = GetPage()->clefs;
    for (int i = 0; i < clefs.GetCount(); ++i) {
        const TLocMgrData& clef = *clefs.GetAt(i);
        if (clef.stave != candidate.stave)
            continue;
        // Ink read as a clef is no accidental too: where a missed clef left
        // the search to find one in the key, the key is not read after it.
        const int shared = std::min(clef.rect.right, bounds.x + bounds.width) - std::max(clef.rect.left, bounds.x);
        // More than half of the clef's width must be shared: for a clef 30 wide, 16 columns refuse
        // the candidate and 15 do not. A clef standing apart gives a negative number and never
        // refuses.
        if (2 * shared > clef.rect.Width())
            return false;
    }
    const TLocMgrValue* inForce = ClefInForce(clefs, candidate.stave, bounds.x);
    // With no clef known there is nothing to contradict the reading.
    if (inForce == nullptr)
        return true;
    const int clefFamily = ClefFamily(inForce->value);
    // A clef without key positions refuses every candidate, naturals included; under any other
    // clef naturals fit.
    return clefFamily >= 0 && (family < 0 || clefFamily == family);
}

// Drops keys of one or two signs when a sign lies on a stem that runs more than a spacing past it,
// since such a sign is probably part of a note. Barlines, the stroke of a neighbouring sign and a
// flat's own lengthened stroke are excepted.
void CLocMgrKeySign::DropSmallOnLongStems()
{
    CLocPage* page = GetPage();
    for (int e = 0; e < GetCount();) {
        const TKeySignData& entry = Entry(e);
        const TStaveInfo* info = page->GetStaveInfo(entry.stave);
        // The index is checked against the page's limit before GetStave is called; without a stave
        // or its data the entry is kept.
        CLocStave* stave = entry.stave >= 0 && entry.stave < CLocPage::kMaxStaves ? page->GetStave(entry.stave) : nullptr;
        bool onStem = false;
        const bool flats = entry.flat != 0;
        if (info != nullptr && stave != nullptr && entry.accidentalCount > 0 && entry.accidentalCount < 3)
            for (int a = 0; a < entry.accidentalCount && !onStem; ++a) {
                const CRect& r = entry.accidentals[static_cast<std::size_t>(a)];
                for (int k = 0; k < stave->GetStemCount() && !onStem; ++k) {
                    const CRect& stem = stave->GetStem(k)->rect;
                    // The stroke of the next flat, touching this one's box.
                    const auto strokeOfAnother = [&] {
                        for (int b = 0; b < entry.accidentalCount; ++b) {
                            const CRect& o = entry.accidentals[static_cast<std::size_t>(b)];
                            // The stroke must lie wholly within the other sign's columns; a stem
                            // sticking out to the side still counts as a stem.
                            if (b != a && o.left <= stem.left && stem.right <= o.right)
                                return true;
                        }
                        return false;
                    };
                    onStem = stem.left < r.right && r.left < stem.right && stem.top < r.bottom && r.top < stem.bottom
                             && (r.top - stem.top > info->spacing || stem.bottom - r.bottom > info->spacing)
                             && !FromLineToLine(stem, *info) && !strokeOfAnother()
                             && !(flats && FlatStrokeRunsUpIntoInk(stem, r, info->spacing, page->GetImage()));
                }
            }
        // Cancelling naturals before the note still end the key in force.
        if (onStem && entry.naturalCount == 0)
            RemoveAt(e);
        else {
            // The entry is no longer read after RemoveAt, which brings the next one to index e;
            // only an entry that stays moves the index on.
            if (onStem)
                KeepNaturalsOnly(e);
            ++e;
        }
    }
}

// Leaves the entry in the form AddNaturals gives to naturals on their own: marked flat, no
// accidentals, and a box that covers the naturals only.
void CLocMgrKeySign::KeepNaturalsOnly(int index)
{
    auto& entry = static_cast<TKeySignData&>(*GetAt(index));
    TKeySignData kept(entry.stave, 1);
    for (int k = 0; k < std::min(entry.naturalCount, kMaxRects); ++k)
        kept.AddNatural(entry.naturals[static_cast<std::size_t>(k)]);
    entry.rect = kept.rect;
    entry.flat = kept.flat;
    entry.accidentals = kept.accidentals;
    entry.accidentalCount = 0;
}

// Removes recognizer entries of fewer than three signs that a stem crosses or follows closely, as
// an accidental stands just before its note. Entries without the recognizer mark are left alone.
void CLocMgrKeySign::DropSmallNearStems()
{
    const auto crosses = [](const CRect& a, const CRect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    CLocPage* page = GetPage();
    for (int i = 0; i < std::min(page->GetStaveCount(), CLocPage::kMaxStaves); ++i) {
        CLocStave* stave = page->GetStave(i);
        const TStaveInfo* info = page->GetStaveInfo(i);
        const int spacing = info != nullptr ? info->spacing : 0;
        for (int k = 0; k < stave->GetStemCount(); ++k) {
            const CLocStem& stem = *stave->GetStem(k);
            // The full bounds are used once they are filled in; until then the stem's own
            // rectangle has to do.
            const CRect bounds = stem.fullBounds.IsRectEmpty() ? stem.rect : stem.fullBounds;
            for (int e = 0; e < GetCount();) {
                const TKeySignData& entry = Entry(e);
                CRect widened = entry.rect;
                // Only the right side is widened, by one spacing, because the note an accidental
                // belongs to stands to its right.
                widened.right += spacing;
                if (entry.fromRecognizer == 1 && entry.accidentalCount + entry.naturalCount < 3
                    && crosses(widened, bounds))
                    RemoveAt(e);
                else
                    ++e;
            }
        }
    }
}

// Feeds the surviving candidates into the entries in list order. RunRecognizers puts the naturals
// in the last list, so the flats and sharps they may join are already there.
void CLocMgrKeySign::MergeCandidates(TCandidateLists& lists)
{
    ArbitrateCandidates(lists);
    for (const auto& list : lists)
        for (const TKeySigCandidate& c : list) {
            if (c.kind == 2 || c.kind == 3)
                AddNaturals(c);
            else
                AddRecognized(c.stave, c.kind == 1 ? 1 : 0, c.count, c.rects.data());
        }
}

// Sweeps the box of each sign rather than the whole entry, so a stem between two signs stays.
void CLocMgrKeySign::RemoveStemsUnderAccidentals()
{
    // Strict overlap on both axes.
    const auto sweep = [this](int stave, const CRect& rect) {
        m_pPage->RemoveStemsWhere(stave, [&rect](const CRect& stem) {
            return stem.left < rect.right && rect.left < stem.right && stem.top < rect.bottom && rect.top < stem.bottom;
        });
    };
    for (int e = 0; e < GetCount(); ++e) {
        const TKeySignData& entry = Entry(e);
        for (int a = 0; a < std::min(entry.accidentalCount, kMaxRects); ++a)
            sweep(entry.stave, entry.accidentals[static_cast<std::size_t>(a)]);
        for (int n = 0; n < std::min(entry.naturalCount, kMaxRects); ++n)
            sweep(entry.stave, entry.naturals[static_cast<std::size_t>(n)]);
    }
}

CRect CLocMgrKeySign::ExportRect(int index) const
{
    const TKeySignData& e = Entry(index);
    CRect rect = e.rect;
    // The naturals cancel the old key and are not part of the new one: a first natural ending at
    // column 140 moves the left edge to 145.
    if (e.naturalCount > 0)
        rect.left = e.naturals[0].right + 5;
    return rect;
}

bool CLocMgrKeySign::AddLocatedNaturals(const TKeySigCandidate& candidate)
{
    const int before = GetCount();
    if (!AddNaturals(candidate))
        return false;
    // A higher count means that AddNaturals made a new entry, which is then the last one. Clearing
    // its mark keeps DropSmallNearStems away from it and lets it refuse rows read over its
    // naturals; a key that was merely joined keeps its mark.
    if (GetCount() > before)
        static_cast<TKeySignData&>(*GetAt(GetCount() - 1)).fromRecognizer = 0;
    return true;
}

// The percussion clef is asked first, so a key under it is not announced for the next line either.
CLocMgrKeySign::EKeyRole CLocMgrKeySign::Role(int index) const
{
    if (UnderPercussionClef(index))
        return EKeyRole::unpitched;
    return ClosesLine(index) ? EKeyRole::nextLine : EKeyRole::score;
}

bool CLocMgrKeySign::ClosesLine(int index) const
{
    return m_pPage != nullptr && m_pPage->barlines.OnlySignaturesFollow(Entry(index).stave, Entry(index).rect.left);
}

bool CLocMgrKeySign::UnderPercussionClef(int index) const
{
    if (m_pPage == nullptr)
        return false;
    const TKeySignData& e = Entry(index);
    const TLocMgrValue* inForce = ClefInForce(m_pPage->clefs, e.stave, e.rect.left);
    return inForce != nullptr && (inForce->value & 0x7F) == kClefPercussion;
}

// Tests the signs one by one, because the entry's whole box may meet a clef that none of them
// touches.
bool CLocMgrKeySign::OnClef(int index) const
{
    if (m_pPage == nullptr)
        return false;
    const TKeySignData& e = Entry(index);
    for (int k = 0; k < m_pPage->clefs.GetCount(); ++k) {
        const TLocMgrData& clef = *m_pPage->clefs.GetAt(k);
        if (clef.stave != e.stave)
            continue;
        for (int a = 0; a < std::min(e.accidentalCount, kMaxRects); ++a) {
            const CRect& r = e.accidentals[static_cast<std::size_t>(a)];
            if (RectsMeet(r, clef.rect))
                return true;
        }
    }
    return false;
}

// Tells whether a note head follows the rightmost accidental so closely, and at its height, that
// the sign belongs to the note and not to a key.
bool CLocMgrKeySign::HeadsLastSign(int index) const
{
    const TKeySignData& e = Entry(index);
    const int count = std::min(e.accidentalCount, kMaxRects);
    const CLocStave* stave = m_pPage != nullptr ? m_pPage->StaveAt(e.stave) : nullptr;
    const TStaveInfo* info = m_pPage != nullptr ? m_pPage->GetStaveInfo(e.stave) : nullptr;
    if (count <= 0 || stave == nullptr || info == nullptr)
        return false;
    // The rightmost sign is searched for, as the order in the array is not relied on.
    CRect last = e.accidentals[0];
    for (int a = 1; a < count; ++a)
        if (e.accidentals[static_cast<std::size_t>(a)].right > last.right)
            last = e.accidentals[static_cast<std::size_t>(a)];
    for (int j = 0; j < stave->GetStemCount(); ++j) {
        const CLocStem& stem = *stave->GetStem(j);
        for (int n = 0; n < stem.noteCount; ++n) {
            const CRect& head = stem.notes[static_cast<std::size_t>(n)].rect;
            const int middle = (head.top + head.bottom) / 2;
            // With a spacing of 16 a gap of 0 to 7 columns counts. The head's middle row must lie
            // within the sign, so a head merely brushing its edge rows does not qualify.
            if (head.left >= last.right && head.left - last.right < info->spacing / 2 && middle >= last.top
                && middle < last.bottom)
                return true;
        }
    }
    return false;
}

// Finds the right edge of the last rest or stem that ends at or before the key, or -1 when there
// is none. A rest ending at 300 and a stem ending at 340 before a key at 400 give 340.
int CLocMgrKeySign::MusicEndBefore(int index) const
{
    if (m_pPage == nullptr)
        return -1;
    const TKeySignData& e = Entry(index);
    const int x = e.rect.left;
    int end = -1;
    for (int k = 0; k < m_pPage->rests.GetCount(); ++k) {
        const TLocMgrData& rest = *m_pPage->rests.GetAt(k);
        if (rest.stave == e.stave && rest.rect.right <= x)
            end = std::max(end, static_cast<int>(rest.rect.right));
    }
    const CLocStave* stave = m_pPage->StaveAt(e.stave);
    if (stave == nullptr)
        return end;
    // Strokes of clefs, accidentals and time signatures can be traced as stems. A stem sharing
    // columns with such a sign on this stave is no music, and counting it would put the end too
    // far right.
    const auto amongSignatures = [this, &e](const CRect& stem) {
        for (const CLocMgr* manager : {static_cast<const CLocMgr*>(&m_pPage->clefs), static_cast<const CLocMgr*>(this),
                                       static_cast<const CLocMgr*>(&m_pPage->timeSigns)})
            for (int k = 0; k < manager->GetCount(); ++k) {
                const TLocMgrData& sign = *manager->GetAt(k);
                if (sign.stave == e.stave && stem.left < sign.rect.right && sign.rect.left < stem.right)
                    return true;
            }
        return false;
    };
    for (int j = 0; j < stave->GetStemCount(); ++j) {
        const CRect& stem = stave->GetStem(j)->rect;
        if (stem.right <= x && stem.right > end && !amongSignatures(stem))
            end = stem.right;
    }
    return end;
}

// Writes the entry according to its role. A key under a percussion clef yields nothing, and one
// that closes the line is only passed on as the next line's key.
void CLocMgrKeySign::ExportEntry(int index, CPageResult* result, int cursor)
{
    const TKeySignData& e = Entry(index);
    const EKeyRole role = Role(index);
    if (role != EKeyRole::score) {
        // A line that opens with no key is in the key the previous line
        // announced at its end (a change to C prints only the naturals).
        if (role == EKeyRole::nextLine)
            result->AddNextLineKey(cursor, e.flat != 0 ? 32 : 128, e.accidentalCount);
        return;
    }
    // These two checks apply to keys written in place; a key announced for the next line has
    // already returned above.
    if (OnClef(index) || HeadsLastSign(index))
        return;
    result->AddKeySignature(cursor, ExportRect(index), e.flat != 0 ? 32 : 128, e.accidentalCount, MusicEndBefore(index));
}

void CLocMgrKeySign::EraseRects(CSymbolEraser* mask)
{
    if (mask == nullptr)
        return;
    // The signs are masked one by one, so ink between them stays on the image.
    for (const auto& entry : m_entries) {
        const auto& e = static_cast<const TKeySignData&>(*entry);
        for (int i = 0; i < e.accidentalCount; ++i)
            mask->AddRect(e.accidentals[static_cast<std::size_t>(i)]);
        for (int i = 0; i < e.naturalCount; ++i)
            mask->AddRect(e.naturals[static_cast<std::size_t>(i)]);
    }
}

} // namespace jx
