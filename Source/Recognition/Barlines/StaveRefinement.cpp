// Stave refinement: the line ink of every stave, the barline searches in the
// gaps between staves and inside each stave, and the finishing steps that
// give the barlines their kinds.
#include "Barlines/BarlineLists.h"
#include "Locator/PageRecognizer.h"
#include "Locator/ProfileFitting.h"
#include "base/Logging.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <new>

namespace jx {

// Finds vertical strokes that may be barlines by turning page regions into column profiles,
// cutting a profile into runs at or above a threshold and handing the runs to classifiers.
// RefineStaves drives the order: buffers, line ink, gaps between staves, the staves themselves,
// then system alignment and pairing. Results go into one slot per stave, where entries start at
// index 1 and the stored count includes the unused entry 0. The searches share m_barColumns,
// m_barlineRuns and the current stave of m_barStaves, so a new search overwrites the profile and
// runs of the one before.
int TBarlineRunTable::Collect(const std::int16_t* profile, int columns, int firstX, int threshold)
{
    int k = 0;
    // Stops after kMaxRuns runs, so strokes further right on a very busy profile are dropped
    // rather than written past the table.
    for (int i = 0; i < columns && k < 2 * kMaxRuns;) {
        if (profile[i] < threshold) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < columns && profile[i] >= threshold)
            ++i;
        // Runs sit at even indexes from 2, and values[0] holds the index of the last one. With
        // firstX 100 and columns 3, 4 and 7 over the threshold, run 2 is (103, 2), run 4 is (107,
        // 1), values[0] is 4 and the result is 2.
        k += 2;
        Set(k, firstX + start, i - start);
    }
    values[0] = static_cast<std::int16_t>(k);
    return k / 2;
}

// Clips the rectangle to the page before measuring, so buffer[0] belongs to the returned p.left or
// p.top and not to the requested edge. Callers that turn an index back into a page position must
// add the returned edge. A rectangle with nothing left on the page gives a default profile and
// leaves the buffer untouched.
TBarProfile CPageRecognizer::BarProfile(int left, int top, int right, int bottom, std::int16_t* buffer,
                                        bool columns) const
{
    TBarProfile p;
    p.left = std::max(0, left);
    p.top = std::max(0, top);
    p.right = std::min<int>(m_header.width, right);
    p.bottom = std::min<int>(m_header.height, bottom);
    if (p.IsEmpty())
        return TBarProfile{};
    const TShortRect rect{static_cast<std::int16_t>(p.left), static_cast<std::int16_t>(p.top),
                          static_cast<std::int16_t>(p.right), static_cast<std::int16_t>(p.bottom)};
    if (columns)
        m_image.GetColumnProfile(rect, p.minimum, p.maximum, p.average, buffer, m_image.ColumnData());
    else
        m_image.GetRowProfile(rect, p.minimum, p.maximum, p.average, buffer, m_image.RowData());
    return p;
}

TStaveLines CPageRecognizer::BarLinesAt(int stave, int x) const
{
    TStaveLines lines;
    lines.x = x;
    // Although the method is const, it changes the current stave of the shared list and leaves it
    // changed. The searches set it back to their own stave after their classifier calls.
    m_barStaves->current = stave;
    TStaveList::GetLinesAt(m_barStaves, lines);
    return lines;
}

// Gives the x range around run k that may be examined without touching its neighbours. A run at
// 100 of width 4 with half 10 would reach from 90 to 114, but a left neighbour ending at 95 and a
// right one starting at 108 cut that to 95 and 108.
void CPageRecognizer::BarRunWindow(int k, int half, int& left, int& right) const
{
    const TBarlineRunTable& runs = m_barlineRuns;
    const int x0 = runs.Start(k), w0 = runs.Width(k);
    const int oldLeft = k > 2 ? std::max(x0 - half, runs.Right(k - 2)) : x0 - half;
    const int oldRight = k + 2 <= runs.End() ? std::min({x0 + w0 + half, int{m_header.width}, runs.Start(k + 2)})
                                             : std::min(x0 + w0 + half, int{m_header.width});
    left = std::max(0, oldLeft);
    right = oldRight;
    // The limits have crossed here. With limits 120 and 118 and a tolerance of 4, m is 2 and the
    // window becomes 116 to 122.
    if (right - left < 1) {
        // Neighbours closer than the window: the overlap, widened a little.
        const int m = std::max(1, m_tolerance / 2);
        left = std::max(0, oldRight - m);
        right = std::min<int>(m_header.width, oldLeft + m);
    }
}

// Takes the higher top and the lower bottom of the first and last measured columns, so a sloping
// stave fits inside the band at both ends.
TShortRect CPageRecognizer::GetStaveBand(const TStaveInfo& stave) const
{
    const int s = stave.spacing;
    const int t = m_tolerance;
    const TStaveLines& first = stave.columns[0];
    const TStaveLines& last = stave.columns[static_cast<std::size_t>(std::max(1, stave.columnCount) - 1)];
    // Staves of fewer than four lines get one spacing more above and below, because their lines
    // alone span too little height. A single line at y 200 with spacing 20 and tolerance 4 gives a
    // band from 176 to 224.
    const auto topOf = [&](const TStaveLines& c) { return c.y[0] - (first.lineCount < 4 && c.lineCount <= 3 ? s : 0); };
    const auto bottomOf = [&](const TStaveLines& c) {
        return c.y[static_cast<std::size_t>(std::max(1, c.lineCount) - 1)]
               + (first.lineCount < 4 && c.lineCount <= 3 ? s : 0);
    };
    TShortRect band;
    band.left = static_cast<std::int16_t>(std::max(0, first.x - 4 * s));
    band.right = static_cast<std::int16_t>(std::min<int>(m_header.width, stave.rightX + 2 * s));
    band.top = static_cast<std::int16_t>(std::max(0, std::min(topOf(first), topOf(last)) - t));
    band.bottom
        = static_cast<std::int16_t>(std::min<int>(m_header.height, std::max(bottomOf(first), bottomOf(last)) + t));
    return band;
}

void CPageRecognizer::MeasureLineInk(TStaveInfo& stave)
{
    // This fallback stays in place on every early return below, so SearchStaveBarlines has a
    // usable ink value even when nothing could be measured.
    stave.lineInk = std::max(2, m_tolerance / 2);
    const TShortRect band = GetStaveBand(stave);
    const int height = band.bottom - band.top;
    // The upper limit goes with the histogram buffer, which RefineStaves allocates with 2000 + 16
    // values.
    if (height >= 2000 || height < 3 || band.right <= band.left)
        return;
    const TBarProfile p = BarColumnProfile(band.left, band.top, band.right, band.bottom, m_barColumns.data());
    if (p.IsEmpty())
        return;
    std::int16_t* histogram = m_barHistogram.data();
    const int peak = BuildValueHistogram(band, m_barColumns.data(), histogram);
    // Entries 6 and 7 carry the spacing and the peak into FindHistogramPeak, so they must be
    // written after the histogram is built and before that call.
    histogram[6] = static_cast<std::int16_t>(stave.spacing);
    histogram[7] = static_cast<std::int16_t>(peak);
    stave.lineInk = FindHistogramPeak(histogram);
}

// Searches the space between stave i - 1 and stave i, so i must be at least 1. The results go into
// the gap slot of the lower stave.
void CPageRecognizer::SearchGapBarlines(int i)
{
    TStaveList& staves = *m_barStaves;
    TStaveInfo& stave = staves.staves[static_cast<std::size_t>(i)];
    const TStaveInfo& upper = staves.staves[static_cast<std::size_t>(i - 1)];
    const int t = m_tolerance, s = stave.spacing;
    const TStaveLines& uFirst = upper.columns[0];
    const TStaveLines& uLast = upper.columns[static_cast<std::size_t>(std::max(1, upper.columnCount) - 1)];
    const TStaveLines& lFirst = stave.columns[0];
    const TStaveLines& lLast = stave.columns[static_cast<std::size_t>(std::max(1, stave.columnCount) - 1)];
    const auto bottomLine = [](const TStaveLines& c) { return c.y[static_cast<std::size_t>(std::max(1, c.lineCount) - 1)]; };

    const TShortRect band = GetStaveBand(stave);
    const int left = band.left, right = band.right;
    // The region reaches from just above the upper stave's last line to just below this stave's
    // first line, so a stroke joining the two fills its whole height.
    int top = std::max(0, std::min(bottomLine(uFirst), bottomLine(uLast)) - t);
    int bottom = std::min<int>(m_header.height, std::max(lFirst.y[0], lLast.y[0]) + t);
    const int freeGap = std::min(lFirst.y[0], lLast.y[0]) - std::max(bottomLine(uFirst), bottomLine(uLast));
    if (m_resolution > 192 && freeGap > 2 * s && bottom - top > 4 * s) {
        // A wide gap: look at its middle only, where text and slurs are rarer.
        top += (bottom - 4 * s - top) / 4;
        // The second cut starts from the top already moved. With top 100, bottom 300 and spacing
        // 20, top becomes 130 and bottom then loses 22 to end at 278.
        bottom -= (bottom - 4 * s - top) / 4;
    }
    const TBarProfile p = BarColumnProfile(left, top, right, bottom, m_barColumns.data());
    if (p.IsEmpty())
        return;
    const int h = p.Height();
    // At low resolutions the average column value pulls the threshold down, so broken strokes
    // still pass. A height of 80 and an average of 10 give 25 instead of 40.
    const int threshold = m_resolution <= 192 ? (h / 2 + p.average) / 2 : h / 2;
    m_barlineRuns.Collect(m_barColumns.data(), p.Width(), p.left, threshold);

    TBarlineEntry* slot = m_spaceBarLines.Slot(i);
    const int u = stave.leftX;
    const int end = m_barlineRuns.End();
    int index = 1;
    int k = 2;
    staves.current = i;
    // Fills the entry at the current index without advancing it. A run that is rejected afterwards
    // is simply overwritten by the next one.
    const auto prepare = [&](int run) -> TBarlineEntry& {
        TBarlineEntry& e = slot[index];
        e.left = static_cast<std::int16_t>(m_barlineRuns.Start(run));
        e.right = static_cast<std::int16_t>(m_barlineRuns.Right(run));
        e.top = static_cast<std::int16_t>(p.top);
        e.bottom = static_cast<std::int16_t>(p.bottom);
        e.kind = 0;
        return e;
    };
    // Keeps index inside the slot, since the loops below write only while index is less than this
    // value.
    const int last = TBarlineLists::kSlotEntries - 1;
    // Left of the stave: kept as evidence of a join, never as barlines.
    for (; k <= end && index < last && m_barlineRuns.Right(k) <= u - t / 2; k += 2) {
        TBarlineEntry& e = prepare(k);
        const int result = ClassifyGapBarline(k, s, e);
        staves.current = i;
        e.kind = static_cast<std::int16_t>(result == 2 || result == 4 ? kBarlineTooWide : 0);
        ++index;
    }
    // The stave's start: a wide start line is narrowed round the left x.
    if (k <= end && index < last && m_barlineRuns.Start(k) <= u + t) {
        const int limit = std::max(6, 2 * t);
        // The run table itself is changed, and before prepare, because both the entry and the
        // classifier take the run from there. With the left x at 150 and a tolerance of 4, a run
        // 30 wide becomes 146 to 154.
        if (m_barlineRuns.Width(k) > limit)
            m_barlineRuns.Set(k, u - limit / 2, limit);
        TBarlineEntry& e = prepare(k);
        const int result = ClassifyGapBarline(k, s, e);
        staves.current = i;
        // The start line is kept whatever the classifier says: a result of 0 is stored as kind 1.
        e.kind = static_cast<std::int16_t>(result != 0 ? result : 1);
        ++index;
        k += 2;
    }
    for (; k <= end && index < last; k += 2) {
        // Anything a full spacing wide is text or a symbol rather than a line, and is not
        // classified at all.
        if (m_barlineRuns.Width(k) >= s)
            continue;
        TBarlineEntry& e = prepare(k);
        const int result = ClassifyGapBarline(k, s, e);
        staves.current = i;
        e.kind = static_cast<std::int16_t>(result);
        if (result != 0 && e.left > u + t)
            ++index;
    }
    m_spaceBarLines.SetCount(i, index);
    // Two or more entries, those left of the stave included, mark the gap as crossed: bit 4 on the
    // upper stave for its lower side, bit 8 on this one for its upper side. SearchStaveBarlines
    // reads these bits to relax its tests.
    if (index - 1 >= 2) {
        staves.staves[static_cast<std::size_t>(i - 1)].barlineJoinFlags |= 4;
        stave.barlineJoinFlags |= 8;
    }
}

// Returns 0 only when there is no profile or no run, and the slot then keeps its old entries and
// count. Once runs exist the slot is rewritten from entry 1, so entries worth keeping must be
// copied first.
int CPageRecognizer::SearchStaveBarlines(int i)
{
    TStaveList& staves = *m_barStaves;
    TStaveInfo& stave = staves.staves[static_cast<std::size_t>(i)];
    const int t = m_tolerance, s = stave.spacing, ink = stave.lineInk;
    const TShortRect band = GetStaveBand(stave);
    const TBarProfile p = BarColumnProfile(band.left, band.top, band.right, band.bottom, m_barColumns.data());
    if (p.IsEmpty())
        return 0;
    // A barline column must hold clearly more ink than the stave lines alone give. Line ink 40
    // asks for 75; line ink 12 gives 23, which the floor of two spacings raises to 40 at a spacing
    // of 20 above 192 dpi.
    int threshold = 2 * ink - ink / 8;
    if (m_resolution > 192)
        threshold = std::max(threshold, 2 * s);
    if (m_barlineRuns.Collect(m_barColumns.data(), p.Width(), p.left, threshold) == 0)
        return 0;

    TBarlineEntry* slot = m_barLines.Slot(i);
    const int u = stave.leftX;
    const int end = m_barlineRuns.End();
    const int a = ink / 8 + s;
    const int last = TBarlineLists::kSlotEntries - 1;
    int index = 1;
    int k = 2;
    staves.current = i;
    // Runs left of the stave take empty entries.
    for (; k <= end && index < last && m_barlineRuns.Start(k) <= u - 2 * t - (t + 2) / 4; k += 2) {
        TBarlineEntry& e = slot[index++];
        e = TBarlineEntry{static_cast<std::int16_t>(m_barlineRuns.Start(k)), band.top,
                          static_cast<std::int16_t>(m_barlineRuns.Right(k)), band.bottom, 0};
    }
    // A weak stroke wider than a line at the start, or one that does not
    // fill the stave from its top line to its bottom line, is a clef's or
    // a bracket's bar.
    const auto partOfStave = [&](const TBarlineEntry& e, int result) {
        // Narrow strokes and strokes starting at least two tolerances right of the stave's start
        // are never rejected here.
        if (e.right - e.left <= 2 * t || e.left - 2 * t >= u)
            return false;
        if (result == 1)
            return true;
        const TStaveLines lines = BarLinesAt(i, e.left);
        const int y1 = lines.y[0], yn = lines.y[static_cast<std::size_t>(std::max(1, lines.lineCount) - 1)];
        // With outer lines at 100 and 180 and a spacing of 20, the fullest column must reach 70,
        // so a small break in a real line is forgiven.
        return BarColumnProfile(e.left, y1, e.right, yn, nullptr).maximum < yn - y1 - s / 2;
    };
    // The stave's start line.
    for (; k <= end && index < last && m_barlineRuns.Start(k) < u + (3 * t) / 2 && m_barlineRuns.Width(k) < 4 * t;
         k += 2) {
        // The loop ends at the first run that is four tolerances wide or more, even if narrower
        // ones near the start follow. Those are then judged by the main loop.
        TBarlineEntry& e = slot[index];
        const int result = ClassifyBarlineJoined(k, index, a, e, false, false);
        staves.current = i;
        if (result == 0 || partOfStave(e, result))
            continue;
        if (result != 1) {
            e.kind = kBarlineAtStart;
            // At low resolutions the stroke finder widens the start line
            // over a bracket or clef touching it; the line itself stands
            // at the stave's start, and a second run there is the same line.
            if (std::max<int>(m_barlineRuns.Width(k), e.right - e.left) > 2 * t) {
                // Every widened start line gets the same left x, which is what lets the comparison
                // below recognise a second run as a duplicate.
                e.left = static_cast<std::int16_t>(u);
                e.right = static_cast<std::int16_t>(u + t);
            }
            if (index > 1 && slot[index - 1].kind == kBarlineAtStart && slot[index - 1].left == e.left)
                continue;
        }
        ++index;
    }
    // Bit 8 ties the stave to the one above and bit 4 to the one below, the same bits RefineStaves
    // uses to find where a system begins and ends.
    const bool joined = (stave.joinFlags & 12) != 0;
    // A stave that comes here with barlines crossing a gap (the system trace
    // kept too few of them) must not lose those very barlines for running
    // on past its lines into that gap.
    const bool crossesAbove = (stave.barlineJoinFlags & 8) != 0;
    const bool crossesBelow = (stave.barlineJoinFlags & 4) != 0;
    for (; k <= end && index < last; k += 2) {
        if (m_barlineRuns.Width(k) >= 4 * t)
            continue;
        TBarlineEntry& e = slot[index];
        int result;
        if (!joined) {
            result = ClassifyBarlineSingle(k, index, a, e);
        } else {
            // The last run can close the system, so the end join flags may relax its tests on a
            // side where no crossing barline was recorded.
            const bool lastRun = k == end;
            const bool relaxAbove = crossesAbove || (lastRun && (stave.endJoinFlags & 2) != 0);
            const bool relaxBelow = crossesBelow || (lastRun && (stave.endJoinFlags & 4) != 0);
            result = ClassifyBarlineJoined(k, index, a, e, relaxAbove, relaxBelow);
        }
        staves.current = i;
        // A stroke beside the start line (a bracket's bar, a clef) is no
        // barline of its own: the start rules pass anything there.
        const bool besideStart = index > 1 && slot[index - 1].kind == kBarlineAtStart && e.left < u + 2 * s;
        // A rejected stroke leaves index unchanged, so its entry is reused and the slot has no
        // holes.
        if (result != 0 && !(besideStart && e.left - 2 * t < u) && !partOfStave(e, result))
            ++index;
    }
    m_barLines.SetCount(i, index);
    // Also returned when no run was accepted; the count is then 1, which means an empty slot.
    return 1;
}

bool CPageRecognizer::AddStaveBarlinesToTraced(int i)
{
    const TStaveInfo& stave = m_barStaves->staves[static_cast<std::size_t>(i)];
    const int t = m_tolerance, s = stave.spacing;
    const int tracedCount = std::clamp(m_barLines.Count(i), 1, TBarlineLists::kSlotEntries);
    // This copy has to come before SearchStaveBarlines, which writes over the same slot.
    std::vector<TBarlineEntry> entries(m_barLines.Slot(i) + 1, m_barLines.Slot(i) + tracedCount);
    if (SearchStaveBarlines(i) == 0) {
        std::copy(entries.begin(), entries.end(), m_barLines.Slot(i) + 1);
        m_barLines.SetCount(i, tracedCount);
        return false;
    }
    const std::size_t traced = entries.size();
    const TBarlineEntry* found = m_barLines.Slot(i);
    // Barlines closer than this count as one. Spacing 20 and tolerance 4 give 16 pixels.
    const int separate = std::max(s / 2, 4 * t);
    for (int k = 1; k < m_barLines.Count(i); ++k) {
        // Only entries with kind bit 2 or 4 that lie two spacings or more past the start may join
        // the traced ones, which keeps weak strokes and start lines out.
        const TBarlineEntry& entry = found[k];
        if ((entry.kind & 6) == 0 || entry.left < stave.leftX + 2 * s)
            continue;
        bool known = false;
        // The comparison covers the traced entries alone, so two new strokes close to each other
        // are both added.
        for (std::size_t j = 0; j < traced && !known; ++j)
            known = std::abs(entries[j].left - entry.left) < separate;
        if (!known)
            entries.push_back(entry);
    }
    const bool added = entries.size() > traced;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TBarlineEntry& a, const TBarlineEntry& b) { return a.left < b.left; });
    // The count includes entry 0. If the slot overflows, sorting by left x means the rightmost
    // barlines are the ones lost.
    const int count = std::min<int>(static_cast<int>(entries.size()) + 1, TBarlineLists::kSlotEntries);
    std::copy(entries.begin(), entries.begin() + (count - 1), m_barLines.Slot(i) + 1);
    m_barLines.SetCount(i, count);
    return added;
}

// Returns 0 only when a buffer cannot be allocated. A page without staves still returns 1.
int CPageRecognizer::RefineStaves(TStaveList& staves)
{
    try {
        m_barLines.Reset();
        m_spaceBarLines.Reset();
        const std::size_t pageSide = static_cast<std::size_t>(std::max<int>(m_header.width, m_header.height)) + 32;
        m_barColumns.assign(static_cast<std::size_t>(m_header.bytesPerRow) * 8 + 32, 0);
        m_barProfile.assign(std::max<std::size_t>(2000, pageSide), 0);
        m_barHistogram.assign(2000 + 16, 0);
        m_wavyEdges.assign(11640, 0);
    } catch (const std::bad_alloc&) {
        LOG(ERROR) << "Get barlines: not enough memory; the page fails.";
        return 0;
    }
    // Must be set before any search, because BarLinesAt and the searches reach the staves through
    // this pointer.
    m_barStaves = &staves;
    const int count = std::clamp(staves.count, 0, TStaveList::kMaxStaves);

    // Runs for all staves first, since the stave search derives its threshold from the line ink.
    for (int i = 0; i < count; ++i)
        MeasureLineInk(staves.staves[static_cast<std::size_t>(i)]);
    for (int i = 1; i < count; ++i) {
        if (staves.staves[static_cast<std::size_t>(i)].endJoinFlags & 8)
            SearchGapBarlines(i);
    }
    MergeGapBarlines();
    FindSystemBarlines();

    int first = 0;
    bool systemHadRuns = false;
    for (int i = 0; i < count; ++i) {
        const TStaveInfo& stave = staves.staves[static_cast<std::size_t>(i)];
        // A stave not joined to the one above opens a new system, so the record of found runs
        // starts afresh.
        if (!(stave.joinFlags & 8)) {
            first = i;
            systemHadRuns = false;
        }
        // Bit 2 marks a stave whose slot already holds traced barlines; the search may add to
        // those but not replace them.
        const bool traced = (stave.barlineJoinFlags & 2) != 0;
        const bool produced = traced ? AddStaveBarlinesToTraced(i) : SearchStaveBarlines(i) != 0;
        systemHadRuns = systemHadRuns || produced;
        // Alignment waits for the last stave of a system, when all its slots are filled. If staves
        // 0 and 1 are joined and stave 2 stands alone, widths are classified for the range 0 to 2
        // and later 2 to 3, the end being exclusive.
        if ((produced || traced) && !(stave.joinFlags & 4) && systemHadRuns) {
            AlignSystemBarlines(staves, m_barLines);
            ClassifyBarlineWidths(first, i + 1);
        }
    }
    PairBarlines();
    FindBracesAndBrackets(staves);

    // The column buffer lives for one call only.
    std::vector<std::int16_t>().swap(m_barColumns);
    return 1;
}

} // namespace jx
