// Stem extension under beams: a stem traced only between its beam and a
// stave line, or broken by a head of another voice, carries none of the
// heads at its far end. When the quick head search finds no free filled
// head there, the stem is run on to the first one beyond and takes over the
// stem pieces it now covers.
#include "Managers/LocMgrBeam.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStem.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/RectHelpers.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"

#include <algorithm>

namespace jx {

namespace {

// StemsNearRect stops at this many, so on a crowded stave the stems in the lowest slots are the
// ones considered.
constexpr int kMaxNearStems = 15;

CRect AsRect(const TXYWHRect& r) { return CRect(r.x, r.y, r.x + r.width, r.y + r.height); }

// A filled head no beam holds: its box touches no beam's end box and no
// beam reaches it (beams shorter than minLength not counted).
bool IsFreeSolidHead(const CLocPage& page, const CLocNote& note, int minLength)
{
    if (note.solid == 0)
        return false;
    // IsOnBeam overwrites the rectangle it is given when it finds a beam, so it works on a copy
    // and the note keeps its own box.
    CRect box = note.rect;
    return !page.IsOnBeam(box, minLength) && !page.TouchesBeam(note.rect, minLength);
}

} // namespace

// Gives the row halfway between the last line of stave a and the first line of the stave below,
// both taken at column x: lines at rows 400 and 520 give 460. Below the last stave, or where line
// records are missing, it is the last row of the image.
int CLocPage::GetStaveBoundaryRow(int a, int x) const
{
    if (a < 0 || a >= 64)
        throw CLocExc_BadNumStave(a);
    const CLocStave* upper = StaveAt(a);
    const CLocStave* lower = a + 1 < GetStaveCount() ? StaveAt(a + 1) : nullptr;
    if (lower == nullptr || upper == nullptr || upper->Params().staveInfo == nullptr
        || lower->Params().staveInfo == nullptr)
        return GetImage().GetHeight() - 1;
    const TStaveLines above = StaveLinesAt(*upper->Params().staveInfo, x);
    const TStaveLines below = StaveLinesAt(*lower->Params().staveInfo, x);
    // The clamp keeps the index inside the array even for a line count of zero, which then reads
    // the first line.
    const int last = above.y[static_cast<std::size_t>(std::clamp(above.lineCount, 1, TStaveLines::kMaxLines) - 1)];
    return (last + below.y[0]) / 2;
}

// Compares rect with the box spanned by each beam's two end points, without the beam's thickness.
// On a hit rect is replaced by that box, so a caller that still needs its own rectangle must pass
// a copy.
bool CLocPage::IsOnBeam(CRect& rect, int minLength) const
{
    for (int i = 0; i < beams.GetBeamCount(); ++i) {
        const TLocBeam& beam = beams.PageAt(i).beam;
        // A minLength of zero switches the length test off, and then even the shortest beam
        // counts.
        if (minLength != 0 && beam.end.x - beam.start.x < minLength)
            continue;
        // A rising beam ends higher than it starts, so the corners are sorted before the
        // comparison.
        const CRect box(std::min(beam.start.x, beam.end.x), std::min(beam.start.y, beam.end.y),
                        std::max(beam.start.x, beam.end.x), std::max(beam.start.y, beam.end.y));
        // Edges included: the rectangle's last column and row are right - 1
        // and bottom - 1, the box's its right and bottom.
        if (rect.left <= box.right && box.left <= rect.right - 1 && rect.top <= box.bottom
            && box.top <= rect.bottom - 1) {
            rect = box;
            return true;
        }
    }
    return false;
}

// Tests the beam's line itself against rect, using the measures of the stave the beam belongs to,
// where IsOnBeam sees only the box around its end points.
bool CLocPage::TouchesBeam(const CRect& rect, int minLength) const
{
    for (int i = 0; i < beams.GetBeamCount(); ++i) {
        const CLocBeamPage& page = beams.PageAt(i);
        // Both end columns belong to the beam: one from column 10 to 20 is 11 long.
        if (page.beam.end.x - page.beam.start.x + 1 < minLength)
            continue;
        int stave = page.ChooseStave();
        if (stave < 0 && page.stemCount > 0) {
            int side = 0;
            page.GetMajority(stave, side);
        }
        // With no stave chosen and no stems to ask, the index is still negative here, and the
        // first stave's measures stand in.
        const CLocStave* owner = StaveAt(std::max(stave, 0));
        if (owner != nullptr && page.beam.ReachesRect(rect, owner->Params()) != 0)
            return true;
    }
    return false;
}

// Lists slots of the stave in ascending order by columns alone; rows are not compared, so
// AbsorbStems has to test the real overlap.
std::vector<int> CLocMgrBeam::StemsNearRect(int stave, const TXYWHRect& r) const
{
    std::vector<int> near;
    const CLocStave* owner = m_pPage->StaveAt(stave);
    if (owner == nullptr)
        return near;
    for (int j = 0; j < owner->GetStemCount() && static_cast<int>(near.size()) < kMaxNearStems; ++j) {
        const CRect& rect = owner->GetStem(j)->rect;
        // The right edges are exclusive, so a stem separated from r by one empty column still
        // counts, and one separated by two does not.
        if (rect.left - 2 < r.x + r.width && r.x < rect.right + 2)
            near.push_back(j);
    }
    return near;
}

// Searches from the stem's beam end to the border of the stave's area and returns the stem's
// rectangle run to the nearest free filled head on the far side. An empty rectangle means that
// there is none; the stem itself is not touched.
TXYWHRect CLocMgrBeam::FindStemExtension(int stave, int slot, bool towardsBottom) const
{
    const CLocStave* owner = m_pPage->StaveAt(stave);
    if (owner == nullptr || owner->Params().staveInfo == nullptr)
        return {};
    const CLocStem& stem = *owner->GetStem(slot);
    const CRect& rect = stem.rect;
    int from = 0, to = 0;
    if (towardsBottom) {
        from = rect.top;
        to = m_pPage->GetStaveBoundaryRow(stave, rect.left);
    } else {
        if (stave == 0) {
            const TStaveLines lines = StaveLinesAt(*owner->Params().staveInfo, rect.left);
            const int last
                = lines.y[static_cast<std::size_t>(std::clamp(lines.lineCount, 1, TStaveLines::kMaxLines) - 1)];
            // No stave lies above the first, so the search reaches as far over the top line as the
            // stave is high: lines from 100 to 140 give row 60, and never a row above the image.
            from = std::max(0, 2 * lines.y[0] - last);
        } else {
            from = m_pPage->GetStaveBoundaryRow(stave - 1, rect.left);
        }
        to = rect.bottom - 1;
    }
    if (to < from)
        return {};
    // The head search writes into the stem it runs on, so it gets a lengthened copy and the page's
    // stem keeps its heads.
    CLocStem copy = stem;
    copy.rect = CRect(rect.left, from, rect.right, to + 1);
    copy.LocateNotesQuick(owner->Params());
    int row = -1;
    for (int k = 0; k < copy.noteCount; ++k) {
        const CLocNote& note = copy.notes[static_cast<std::size_t>(k)];
        if ((note.side != 0) != towardsBottom || !IsFreeSolidHead(*m_pPage, note, 0))
            continue;
        // The head nearest the beam wins: downwards, heads ending at rows 310 and 350 give 310;
        // upwards, the largest top row is taken.
        if (towardsBottom)
            row = row < 0 ? note.rect.bottom - 1 : std::min(row, note.rect.bottom - 1);
        else
            row = std::max(row, static_cast<int>(note.rect.top));
    }
    if (row < 0)
        return {};
    if (towardsBottom)
        return {rect.left, rect.top, rect.Width(), row - rect.top + 1};
    // The bottom edge is exclusive: a head at row 80 and a bottom of 200 give 120 rows, 80 to 199.
    return {rect.left, row, rect.Width(), rect.bottom - row};
}

// Grows the stem in slot to r and removes the stems that r covers. r is a copy because it may grow
// on the way; e is the end at which the stem meets its beam.
bool CLocMgrBeam::AbsorbStems(int stave, int slot, TXYWHRect r, int e)
{
    CLocStave* owner = m_pPage->StaveAt(stave);
    if (owner == nullptr)
        return false;
    std::vector<int> absorbed;
    for (int j : StemsNearRect(stave, r)) {
        if (j == slot)
            continue;
        const TXYWHRect other = AsXYWH(owner->GetStem(j)->rect);
        // A stem is taken over when the shared area is at least 40 percent of the smaller one: for
        // a piece of 3 by 50 pixels that is 60 of 150.
        const long long shared = static_cast<long long>(r.HorizontalOverlap(other)) * r.VerticalOverlap(other);
        if (shared * 1000 < 400 * std::min(RectArea(r), RectArea(other)))
            continue;
        absorbed.push_back(j);
        // Only the end away from the beam follows a longer piece, and the grown r is what the next
        // stems are measured against.
        if (e == 1 && other.y < r.y) {
            r.height += r.y - other.y;
            r.y = other.y;
        } else if (e == 0 && other.y + other.height > r.y + r.height) {
            r.height = other.y + other.height - r.y;
        }
    }
    // Without a piece to take over the stem keeps its old rectangle. True therefore means that
    // stems were removed, which is what lets the restarts in ExtendBeamedStems come to an end.
    if (absorbed.empty())
        return false;
    CLocStem& stem = *owner->GetStem(slot);
    stem.rect = stem.bounds = AsRect(r);
    // The highest slot goes first, so that closing the gap it leaves cannot change the slots still
    // to be removed.
    std::sort(absorbed.rbegin(), absorbed.rend());
    for (int j : absorbed)
        m_pPage->RemoveStem(stave, j);
    return true;
}

void CLocMgrBeam::ExtendBeamedStems()
{
    for (int p = 0; p < GetBeamCount(); ++p) {
        bool restart = true;
        // Absorbing removes stems while the page and stem references are in use, so the scan of
        // this beam stops and begins again with fresh ones.
        while (restart && p < GetBeamCount()) {
            restart = false;
            CLocBeamPage& page = m_pages[static_cast<std::size_t>(p)];
            const TLocBeam beam = page.beam;
            const int stave = page.ChooseStave();
            for (int i = 0; i < page.stemCount && !restart; ++i) {
                try {
                    const TBeamStemEntry e = page.stems[static_cast<std::size_t>(i)];
                    CLocStem& stem = *page.StemPtr(i);
                    if (stem.beams[0].present == 0 && stem.beams[1].present == 0)
                        continue;
                    const CStaveParams& params = StaveParams(e.stave);
                    const int S = params.staveInfo != nullptr ? params.staveInfo->spacing : 0;
                    // Two and a half spacings, rounded up: a spacing of 17 gives 43.
                    const int minLength = (5 * S + 1) / 2;
                    // Stems off the beam's chosen stave are skipped, so the stave handed to
                    // AbsorbStems below is also the one that e.stem counts in.
                    if (stave != e.stave || beam.end.x - beam.start.x + 1 < minLength)
                        continue;
                    // With its end lines started at this beam, a stem that
                    // holds its free filled head at the far end is whole.
                    CLocStem copy = stem;
                    if (copy.InitEndLines(beam.YAt((stem.rect.left + stem.rect.right) / 2), beam.start.x, beam.end.x,
                                          LinePitch(params, beam), beam.slope, e.side)
                            == 0
                        || copy.rect.IsRectEmpty())
                        continue;
                    copy.LocateNotesQuick(params);
                    const int farSide = e.side == 0 ? 1 : 0;
                    bool whole = false;
                    for (int k = 0; k < copy.noteCount && !whole; ++k) {
                        const CLocNote& note = copy.notes[static_cast<std::size_t>(k)];
                        whole = (note.side != 0 ? 1 : 0) == farSide && IsFreeSolidHead(*m_pPage, note, minLength);
                    }
                    if (whole)
                        continue;
                    const TXYWHRect r = FindStemExtension(e.stave, e.stem, e.side == 0);
                    if (r.width > 0 && r.height > 0 && AbsorbStems(stave, e.stem, r, e.side))
                        restart = true;
                } catch (const CLocExc&) {
                    // The entry stays as it is.
                }
            }
        }
    }
}

} // namespace jx
