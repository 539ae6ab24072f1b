// The page locator's stem steps: the line ink of a stave, the stroke
// scanners per measure, the hand-over of their lists to the stave, and the
// removal of stems standing before a stave's first measure.
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/MeasureZones.h"
#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <vector>

namespace jx {

// Runs the stem steps of a page, stave by stave: it measures the ink of the stave lines, lets two
// stroke scanners search with limits drawn from such a measure, and hands their lists to the stave
// that will own the stems. The remaining methods thin out those stems by position, by lack of
// heads or by a caller's test. Stems are removed through their stave, and the later ones move down
// an index, so each removing loop advances only past a stem it keeps.
int CLocPage::MeasureLineInk(const TStaveInfo& stave, std::int16_t* buffer) const
{
    const int s = stave.spacing;
    // Without a positive spacing the loop below would never advance, so the stored value is
    // returned.
    if (s <= 0)
        return stave.lineInk;
    const int n = std::clamp(stave.columns[0].lineCount, 0, TStaveLines::kMaxLines);
    // A third of a spacing, rounded: 5 rows for a spacing of 16, and the window then starts 2 rows
    // above the line's row.
    const int h = (2 * s + 3) / 6;
    const int width = GetPageWidth(), height = GetPageHeight();
    std::vector<int> counts;
    for (int x = stave.leftX; x < stave.rightX - s; x += s) {
        TStaveLines lines;
        lines.x = x + s / 2;
        lines.lineCount = 5;
        GetStaveLinesAt(lines, stave);
        for (int i = 0; i < n; ++i) {
            const int y = lines.GetLineY(i) - (h - 1) / 2;
            // Windows reaching off the page are skipped, not clipped, so all counts come from
            // boxes of the same size.
            if (x < 0 || x + s > width || y < 0 || y + h > height)
                continue;
            counts.push_back(m_pImage->CountBlack(x, y, s, h, buffer));
        }
    }
    if (counts.empty())
        return stave.lineInk;
    // The median keeps places where notes or stems cross a line from swaying the result. With an
    // even number of counts it is the upper of the middle two.
    const auto middle = counts.begin() + static_cast<std::ptrdiff_t>(counts.size() / 2);
    std::nth_element(counts.begin(), middle, counts.end());
    return *middle;
}

// Both scanners get the stave index and the areas to keep out of before either scans. They differ
// in the last argument, where the second gets a width limit based on the line ink, and only the
// second's result is returned.
int CLocPage::RunScanners(const TStaveNeighbours& staves, const TMeasureLists& lists, const TMeasureZones& zones,
                          int index)
{
    for (CStrokeScanner* scanner : {&strokeScannerA, &strokeScannerB}) {
        scanner->SetStave(index);
        scanner->SetKeepOut(&guitar, &clefs);
    }
    strokeScannerA.Scan(staves, lists, zones, -1);
    return strokeScannerB.Scan(staves, lists, zones, CStrokeScanner::WidthLimit(staves.cur->lineInk) + 2);
}

void CLocPage::InitStaveParams(int index, const TStaveInfo* stave, const TPageImageHeader* image, int a, int b,
                               int ref)
{
    GetStave(index)->Params().Init(stave, image, a, b, ref);
}

void CLocPage::SetStaveInput(int index, std::int16_t** buffers)
{
    // Nested strokes are dropped first, because the stave takes the scanners' lists as they stand.
    strokeScannerA.RemoveNested();
    strokeScannerB.RemoveNested();
    try {
        GetStave(index)->SetInput(buffers, strokeScannerA, strokeScannerB);
    } catch (const CLocExc&) {
        // The stave keeps the stems it took before the failure.
    }
}

// The array start must hold n entries, one left edge per stave. With an edge of 120, a stem
// starting at column 119 goes and one at 120 stays.
void CLocPage::RemoveStemsBefore(const int* start, int n)
{
    for (int i = 0; i < n; ++i) {
        if (i < kMaxStaves)
            m_firstMeasureLeft[static_cast<std::size_t>(i)] = start[i];
        CLocStave* stave = GetStave(i);
        for (int j = 0; j < stave->GetStemCount();) {
            if (stave->GetStem(j)->rect.left < start[i])
                RemoveStem(i, j);
            else
                ++j;
        }
    }
}

int CLocPage::GetFirstMeasureLeft(int stave) const
{
    // An index out of range gives 0, the same as a first measure at the page's left edge.
    return stave >= 0 && stave < kMaxStaves ? m_firstMeasureLeft[static_cast<std::size_t>(stave)] : 0;
}

namespace {

// Strict overlap on both axes.
bool StemPassOverlaps(const TXYWHRect& a, const CRect& r)
{
    // Spans that only touch do not overlap: one from 10 with width 5 and one from 15 give false.
    const auto overlaps = [](int p, int lp, int q, int lq) { return p < q ? q < p + lp : p < q + lq; };
    return !r.IsRectEmpty() && overlaps(a.x, a.width, r.left, r.Width()) && overlaps(a.y, a.height, r.top, r.Height());
}

} // namespace

// Every stem without heads goes, but its stroke is offered to the barlines only if it crosses no
// head or accidental on any stave.
void CLocPage::RemoveEmptyStems()
{
    const int staves = GetStaveCount();
    // Whether some note's accidental (first pass) or head (second pass)
    // crosses the rectangle.
    const auto crossesNote = [&](const TXYWHRect& R) {
        for (bool heads : {false, true})
            for (int t = 0; t < staves; ++t) {
                const CLocStave* other = StaveAt(t);
                for (int j = 0; j < other->GetStemCount(); ++j) {
                    const CLocStem& stem = *other->GetStem(j);
                    for (int m = 0; m < stem.noteCount; ++m) {
                        const CLocNote& note = stem.notes[static_cast<std::size_t>(m)];
                        if (StemPassOverlaps(R, heads ? note.rect : note.accidentalRect))
                            return true;
                    }
                }
            }
        return false;
    };
    for (int s = 0; s < staves; ++s) {
        CLocStave* stave = StaveAt(s);
        for (int j = 0; j < stave->GetStemCount();) {
            // The try block stands inside the loop so that a failure costs one stem's turn and not
            // the rest of the pass.
            try {
                const CLocStem& stem = *stave->GetStem(j);
                if (stem.noteCount > 0) {
                    ++j;
                    continue;
                }
                // A copy of the stem's rectangle, in the form the barline list takes.
                const TXYWHRect R{stem.rect.left, stem.rect.top, stem.rect.Width(), stem.rect.Height()};
                if (!crossesNote(R))
                    barlines.AddFreeStroke(R);
                RemoveStem(s, j);
            } catch (const CLocExc&) {
                // Steps past the stem that failed; otherwise the loop would try it again without
                // end.
                ++j;
            }
        }
    }
}

void CLocPage::RemoveStem(int stave, int stem)
{
    CLocStave* owner = StaveAt(stave);
    // A missing stave is an error here, while RemoveStemsWhere quietly does nothing for one.
    if (owner == nullptr)
        throw CLocExc_BadNumStave(stave);
    owner->RemoveStem(stem);
}

void CLocPage::RemoveStemsWhere(int stave, const std::function<bool(const CRect&)>& test)
{
    CLocStave* owner = StaveAt(stave);
    if (owner == nullptr)
        return;
    for (int k = 0; k < owner->GetStemCount();) {
        if (test(owner->GetStem(k)->rect))
            owner->RemoveStem(k);
        else
            ++k;
    }
}

} // namespace jx
