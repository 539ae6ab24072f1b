// Late clean-ups of the page locator: ordinary heads that are really the
// heads of grace notes or pieces of an ottava's numeral, a jump sign or a
// system barline, and dynamics letters that are part of words.
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"
#include "TextOcr/OcrRecords.h"

#include <algorithm>

namespace jx {

namespace {

long long XYWHArea(const TXYWHRect& r) { return static_cast<long long>(r.width) * r.height; }

// Closed intervals on both axes: rectangles that only touch intersect.
bool TouchesClosed(const CRect& a, const CRect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

// A word the text engine read within a mark's own box (its edges may lie
// one pixel past the fitted ones) is the mark's glyph taken for letters
// ("f'", "1'"), not a word the mark is part of.
bool ReadOnMarkAlone(const CRect& word, const CRect& mark)
{
    return word.left >= mark.left && word.top >= mark.top && word.right <= mark.right + 1
           && word.bottom <= mark.bottom + 1;
}

// The grace note keeps the head the stem search took there, and the
// accidental that search found before it: the grace-note search looks
// for none of its own.
void TakeHead(CLocMgrGraceNotes::TGraceData& grace, const CLocNote& head)
{
    grace.takenHeads.push_back(head);
    if (head.accidental <= 0 || grace.stems.empty() || grace.stems.front().noteCount <= 0)
        return;
    CLocNote& own = grace.stems.front().notes[0];
    if (own.accidental > 0)
        return;
    own.accidental = head.accidental;
    own.accidentalRect = head.accidentalRect;
    own.accidentalValue = head.accidentalValue;
}

// The grace note's entry spans its stem's columns half a head either side
// and its rows down to the head's foot: an ordinary flagged stem lying in
// it is the grace note's own stem, its flag the grace note's (a beamed
// short stem is an ordinary note's that the search saw as a grace note).
// The stem search starts a stem where its flag starts, a few rows above the
// ink the grace-note search fits its box to: the stem may rise above the
// entry by a quarter of the entry's width (a quarter head). It fits an
// ordinary head's box beside it, wider than the grace head, so less than
// half of that box may lie in the entry; any part of it there is still the
// grace head.
bool IsGraceNoteStem(const CRect& stem, const CRect& grace)
{
    return !stem.IsRectEmpty() && stem.left >= grace.left && stem.right <= grace.right
           && stem.top >= grace.top - grace.Width() / 4 && stem.bottom <= grace.bottom;
}

// A grace note's search sees a column as tall as a grace stem with ink at
// its foot; an arpeggio's wavy line, thickened on a worn scan, is one. A
// grace entry whose middle column runs inside an arpeggio the symbol pass
// found, over three quarters of the entry's rows or more, is that
// arpeggio (the entry then is the wave, no head beside a stem). An
// arpeggio runs along its whole chord: one shorter than the entry is the
// symbol pass's reading of a grace note's own stem and flag.
bool StandsOnArpeggio(const CLocArpeggioList& arpeggios, const CRect& grace)
{
    const int column = (grace.left + grace.right) / 2;
    for (int k = 0; k < arpeggios.GetCount(); ++k) {
        const CRect& line = arpeggios.GetEntry(k).rect;
        const int rows = std::min(grace.bottom, line.bottom) - std::max(grace.top, line.top);
        if (column >= line.left && column < line.right && line.Height() >= grace.Height()
            && 4 * rows >= 3 * grace.Height())
            return true;
    }
    return false;
}

} // namespace

void CLocPage::RemoveGraceNoteHeads()
{
    // A stave the locator has no memory for ends the pass; what was
    // removed so far stays removed.
    try {
        for (int k = 0; k < graceNotes.GetCount(); ++k) {
            const CLocMgr::TLocMgrData& entry = *graceNotes.GetAt(k);
            // An entry of the grace-note search keeps the heads it takes.
            auto* grace = dynamic_cast<CLocMgrGraceNotes::TGraceData*>(graceNotes.GetAt(k));
            const TXYWHRect G = AsXYWH(entry.rect);
            // An entry without stems is not written, and takes no heads.
            if (grace != nullptr && StandsOnArpeggio(arpeggios, entry.rect)) {
                grace->stems.clear();
                continue;
            }
            // Taking a head grows the entry: whether a stem is the grace
            // note's own is judged before its heads go.
            RemoveHeadsWhere(entry.stave, [&](const CLocStem& stem) {
                const bool graceStem = stem.flagCount > 0 && IsGraceNoteStem(stem.rect, entry.rect);
                return [&, graceStem](CLocNote& note) {
                    const TXYWHRect H = AsXYWH(note.rect);
                    const long long smaller = std::min(XYWHArea(G), XYWHArea(H));
                    const long long covered = OverlapArea(H, G);
                    // A rectangle without area covers nothing: the head stays.
                    if (smaller <= 0 || (covered * 1000LL / smaller < 500 && !(graceStem && covered > 0)))
                        return false;
                    if (grace != nullptr)
                        TakeHead(*grace, note);
                    return true;
                };
            });
        }
    } catch (const CLocExc&) {
    }
}

void CLocPage::RemoveHeadsWhere(int stave,
                                 const std::function<std::function<bool(CLocNote&)>(const CLocStem&)>& testOf)
{
    CLocStave* owner = GetStave(stave);
    for (int l = 0; l < owner->GetStemCount();) {
        CLocStem& stem = *owner->GetStem(l);
        const std::function<bool(CLocNote&)> drop = testOf(stem);
        for (int m = 0; m < stem.noteCount;)
            if (drop(stem.notes[static_cast<std::size_t>(m)]))
                stem.RemoveNote(m, true);
            else
                ++m;
        if (stem.noteCount == 0)
            RemoveStem(stave, l);
        else
            ++l;
    }
}

void CLocPage::RemoveHeadsHalfInside(const TXYWHRect& box)
{
    if (XYWHArea(box) <= 0)
        return;
    for (int a = 0; a < GetStaveCount(); ++a)
        RemoveHeadsWhere(a, [&](const CLocStem&) {
            return [&](CLocNote& note) {
                const TXYWHRect H = AsXYWH(note.rect);
                return XYWHArea(H) > 0 && OverlapArea(H, box) * 2LL >= XYWHArea(H);
            };
        });
}

void CLocPage::RemoveHeadsOnOttavaNumerals()
{
    for (const CLocOttava::TLine& line : ottava.Lines())
        RemoveHeadsHalfInside(AsXYWH(line.numeral));
}

void CLocPage::RemoveHeadsInJumpSigns()
{
    for (int k = 0; k < jumps.GetCount(); ++k)
        RemoveHeadsHalfInside(AsXYWH(jumps.GetAt(k)->rect));
}

void CLocPage::RemoveHeadsOnSystemBarlines()
{
    for (const TBarlineGroup& group : barlines.Groups()) {
        const TXYWHRect& B = group.bounds;
        if (XYWHArea(B) <= 0)
            continue;
        // A pixel either side for the rounding of the head's fitted box.
        const auto within = [&B](const TXYWHRect& H) {
            return H.x >= B.x - 1 && H.x + H.width <= B.x + B.width + 1 && H.y >= B.y - 1
                   && H.y + H.height <= B.y + B.height + 1;
        };
        for (int a = 0; a < GetStaveCount(); ++a)
            RemoveHeadsWhere(a, [&](const CLocStem&) {
                return [&](CLocNote& note) {
                    const TXYWHRect H = AsXYWH(note.rect);
                    return XYWHArea(H) > 0 && within(H);
                };
            });
    }
}

void CLocPage::RemoveDynamicsUnderWords(const std::vector<TOcrCharList>& lines)
{
    struct TGroup {
        int minimumLength;
        std::vector<EDynamicKind> kinds;
    };
    static const std::array<TGroup, 4> groups{{
        {5, {EDynamicKind::PPPP, EDynamicKind::FFFF}},
        {4, {EDynamicKind::PPP, EDynamicKind::FFF, EDynamicKind::SFZ}},
        {3, {EDynamicKind::PP, EDynamicKind::FF, EDynamicKind::MF, EDynamicKind::MP, EDynamicKind::SF}},
        {2, {EDynamicKind::P, EDynamicKind::F}},
    }};
    for (const TOcrCharList& line : lines)
        for (const TOcrChar& word : line) {
            const int n = word.Recognized.GetLength();
            CRect rect = word.Rect;
            for (const TGroup& group : groups) {
                if (n < group.minimumLength)
                    continue;
                for (const EDynamicKind kind : group.kinds) {
                    CLocMgr& manager = dynamics.Of(kind);
                    for (int e = 0; e < manager.GetCount(); ++e) {
                        const CRect& mark = manager.GetAt(e)->rect;
                        if (!TouchesClosed(mark, rect) || ReadOnMarkAlone(word.Rect, mark))
                            continue;
                        // The following kinds are tested against what this
                        // word turned out to cover.
                        rect = manager.GetAt(e)->rect;
                        manager.RemoveAt(e);
                        break;
                    }
                }
            }
        }
}

} // namespace jx
