// Marks of the stems that another symbol or another stem holds: a bowing
// mark that is part of a beam or a guitar chord, a mark that is a rest, a
// pedal mark or a dynamic, one mark found for two neighbouring stems or
// for stems of two staves, and a staccato that is a head's dot.
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"

#include <array>
#include <climits>
#include <cstdlib>

namespace jx {

namespace {

constexpr std::uint32_t Bit(int kind) { return 1u << kind; }

bool HasMark(const CLocStem& stem, int kind) { return (stem.marks & Bit(kind)) != 0; }

// Marks below the box: the odd kinds from 3 on; the bowings (0 and 1) and
// every even kind stand above it.
bool IsMarkBelow(int kind) { return kind >= 3 && kind % 2 == 1; }

// How far a mark stands off its stem's box, away from the box.
int MarkDistance(const CLocStem& stem, int kind)
{
    const CRect& mark = stem.markRects[static_cast<std::size_t>(kind)];
    return IsMarkBelow(kind) ? mark.bottom - stem.bounds.bottom : stem.bounds.top - mark.top;
}

bool HitsRest(const CLocMgrRest& rests, const CRect& rect, int restKind)
{
    for (int i = 0; i < rests.GetCount(); ++i) {
        const auto& entry = static_cast<const CLocMgrRest::TRestData&>(*rests.GetAt(i));
        if ((entry.kind & 0xF) == restKind && RectsTouch(entry.rect, rect))
            return true;
    }
    return false;
}

// Of the beam lines the page's stems hold, whether the box of one of them
// (its end points) touches the rectangle.
bool HitsBeam(const CLocPage& page, const CRect& rect)
{
    for (int s = 0; s < page.GetStaveCount(); ++s) {
        const CLocStave& stave = *page.StaveAt(s);
        for (int j = 0; j < stave.GetStemCount(); ++j) {
            for (const TLocBeam& beam : stave.GetStem(j)->beams) {
                if (beam.present == 0)
                    continue;
                const CRect box(std::min(beam.start.x, beam.end.x), std::min(beam.start.y, beam.end.y),
                                std::max(beam.start.x, beam.end.x), std::max(beam.start.y, beam.end.y));
                if (RectsTouch(box, rect))
                    return true;
            }
        }
    }
    return false;
}

// Stems j + 1 on whose boxes share columns with stem j's: where both hold
// an overlapping mark of the kind, the stem whose mark stands farther off
// its box loses it (the later stem on equal distances).
void SettleMarkDuplicates(CLocStave& stave, int j, int kind)
{
    CLocStem& s = *stave.GetStem(j);
    if (!HasMark(s, kind))
        return;
    const CRect& mark = s.markRects[static_cast<std::size_t>(kind)];
    for (int k = j + 1; k < stave.GetStemCount(); ++k) {
        CLocStem& t = *stave.GetStem(k);
        if (t.bounds.right < s.bounds.left || t.bounds.left > s.bounds.right)
            break;
        CRect shared;
        if (!HasMark(t, kind) || !shared.IntersectRect(&mark, &t.markRects[static_cast<std::size_t>(kind)]))
            continue;
        CLocStem& loser = MarkDistance(s, kind) > MarkDistance(t, kind) ? s : t;
        loser.marks &= ~Bit(kind);
    }
}

// Centre of a rectangle as x, y, width, height.
CPoint PixelCentre(const CRect& r) { return {(2 * r.left + r.Width() - 1) / 2, (2 * r.top + r.Height() - 1) / 2}; }

int SquaredDistance(const CPoint& a, const CPoint& b)
{
    const int dx = a.x - b.x;
    const int dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The smallest squared distance from the point to a head of the stem.
int NearestHead(const CLocStem& stem, const CPoint& point)
{
    int best = INT_MAX;
    for (int i = 0; i < stem.noteCount; ++i)
        best = std::min(best, SquaredDistance(point, PixelCentre(stem.notes[static_cast<std::size_t>(i)].rect)));
    return best;
}

constexpr int kStaccatoAbove = 10;
constexpr int kStaccatoBelow = 11;

// The staccato of stem q against the single dots of the heads of stave t.
void ResolveStaccatoAgainst(CLocStem& q, const CRect& staccato, CLocStave& stave)
{
    const CPoint centre = PixelCentre(staccato);
    for (int j = 0; j < stave.GetStemCount(); ++j) {
        CLocStem& t = *stave.GetStem(j);
        for (int i = 0; i < t.noteCount; ++i) {
            const CLocNote& head = t.notes[static_cast<std::size_t>(i)];
            CRect shared;
            if (head.dotCount != 1 || !shared.IntersectRect(&staccato, &head.dotRect))
                continue;
            const int own = NearestHead(q, centre);
            const int dot = SquaredDistance(PixelCentre(head.rect), PixelCentre(head.dotRect));
            if (dot < own)
                q.marks &= ~(Bit(kStaccatoAbove) | Bit(kStaccatoBelow));
            else
                t.TrimDots(staccato);
        }
    }
}

} // namespace

int CLocPage::CleanStemMarks()
{
    static constexpr std::array<int, 12> kDuplicateOrder = {4, 5, 0, 1, 2, 3, 6, 7, 8, 9, 10, 11};
    for (int s = 0; s < GetStaveCount(); ++s) {
        CLocStave& stave = *StaveAt(s);
        for (int j = 0; j < stave.GetStemCount(); ++j) {
            CLocStem& stem = *stave.GetStem(j);
            if (stem.marks == 0)
                continue;
            // A down-bow on a beam is the beam's end; bowings under a
            // guitar chord are its symbols.
            if (HasMark(stem, 1)) {
                CRect rect = stem.markRects[1];
                if (FindGuitarRect(rect) || HitsBeam(*this, stem.markRects[1]))
                    stem.marks &= ~Bit(1);
            }
            if (HasMark(stem, 2)) {
                CRect rect = stem.markRects[2];
                if (FindGuitarRect(rect))
                    stem.marks &= ~Bit(2);
            }
            if (HasMark(stem, 0) && HitsRest(rests, stem.markRects[0], 5))
                stem.marks &= ~Bit(0);
            for (const int kind : kDuplicateOrder)
                SettleMarkDuplicates(stave, j, kind);
            if (HasMark(stem, 7)) {
                CRect rect = stem.markRects[7];
                if (HitsRest(rests, rect, 5) || dynamics.HitsPedalOrDynamic(rect))
                    stem.marks &= ~Bit(7);
            }
        }
    }
    return 1;
}

void CLocPage::ResolveStaccatoDots()
{
    for (int c = 0; c < GetStaveCount(); ++c) {
        CLocStave& stave = *StaveAt(c);
        for (int j = 0; j < stave.GetStemCount(); ++j) {
            CLocStem& q = *stave.GetStem(j);
            const int kind = HasMark(q, kStaccatoAbove) ? kStaccatoAbove : kStaccatoBelow;
            if (!HasMark(q, kind))
                continue;
            const CRect staccato = q.markRects[static_cast<std::size_t>(kind)];
            for (int t = std::max(0, c - 1); t <= c + 1 && t < GetStaveCount(); ++t)
                ResolveStaccatoAgainst(q, staccato, *StaveAt(t));
        }
    }
}

int CLocPage::FindMarkOwner(const CRect& rect, std::uint32_t bits, int kind, int stave, const CLocStem& stem)
{
    CLocStave* target = StaveAt(stave);
    if (target == nullptr)
        return 0;
    const int reach = target->Params().headWidthB;
    const CPoint centre = rect.CenterPoint();
    const int stemRow = stem.bounds.CenterPoint().y;
    for (int j = 0; j < target->GetStemCount(); ++j) {
        CLocStem& t = *target->GetStem(j);
        if (std::abs(t.bounds.CenterPoint().x - centre.x) >= reach || (t.marks & bits) == 0)
            continue;
        const CRect& mark = t.markRects[static_cast<std::size_t>(kind)];
        if (RectsTouch(mark, rect)) {
            if (std::abs(stemRow - centre.y) >= std::abs(t.bounds.CenterPoint().y - mark.CenterPoint().y))
                return 1;
            t.marks &= ~bits;
        }
        if (centre.x - mark.CenterPoint().x > 2 * reach)
            break;
    }
    return 0;
}

void CLocPage::HandMarksToNextStave()
{
    // A mark below a stem of one stave is above the stave under it: the
    // kind a stem there would have found it as.
    struct TOffer {
        int below;
        int above;
    };
    static constexpr std::array<TOffer, 4> kOffers = {{{5, 4}, {7, 0}, {13, 12}, {15, 14}}};
    for (int i = 0; i + 1 < GetStaveCount(); ++i) {
        CLocStave& stave = *StaveAt(i);
        for (int j = 0; j < stave.GetStemCount(); ++j) {
            CLocStem& stem = *stave.GetStem(j);
            for (const TOffer& offer : kOffers) {
                if (HasMark(stem, offer.below)
                    && FindMarkOwner(stem.markRects[static_cast<std::size_t>(offer.below)], Bit(offer.above),
                                     offer.above, i + 1, stem)
                           != 0)
                    stem.marks &= ~Bit(offer.below);
            }
        }
    }
}

} // namespace jx
