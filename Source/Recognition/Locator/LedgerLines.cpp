/*
 * Finds the short lines outside a stave by sliding a probe, one and a half spaces wide, along the
 * columns and measuring how black its rows are. A scan at the stave yields the first segments,
 * each with its centre row and the row it was predicted from. Following then mirrors that row
 * across the centre to place the next probe, and appends what it finds to the same vector until
 * nothing new turns up. Grouping runs last, on the complete vector, and gathers segments that
 * share columns. Spacing and line rows come from the stave's record; without one no segments are
 * found.
 */
#include "Locator/LedgerLines.h"

#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/RectHelpers.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// One and a half spaces, rounded up: a spacing of 11 gives 34 / 2 = 17 columns.
int ProbeWidth(int spacing) { return (3 * spacing + 1) / 2; }
int QuarterSpace(int spacing) { return (spacing + 2) / 4; }

bool Overlaps(const TXYWHRect& a, const TXYWHRect& b)
{
    return a.HorizontalOverlap(b) > 0 && a.VerticalOverlap(b) > 0;
}

// A candidate overlapping the segment being built joins it; any other
// closes that segment and starts the next.
void MergeOrStart(std::vector<TLedgerSegment>& done, TLedgerSegment& current, bool& open,
                  const TLedgerSegment& candidate)
{
    if (open && Overlaps(current.rect, candidate.rect)) {
        current.rect = RectUnion(current.rect, candidate.rect);
        // Each merge averages with the mean so far, so later candidates weigh more: centres 100,
        // 100 and 103 give 100, then (100 + 103 + 1) / 2 = 102.
        current.centre = (current.centre + candidate.centre + 1) / 2;
        current.reference = (current.reference + candidate.reference + 1) / 2;
        return;
    }
    if (open)
        done.push_back(current);
    current = candidate;
    open = true;
}

// Matches by address: a copy of a stave's parameter block gives -1, and FollowLedgerLines then
// skips its test against the next stave.
int StaveIndexOf(const CLocPage& page, const CStaveParams& params)
{
    for (int i = 0; i < page.GetStaveCount(); ++i)
        if (page.StaveAt(i) != nullptr && &page.StaveAt(i)->Params() == &params)
            return i;
    return -1;
}

} // namespace

TLedgerSegment FindInkStrips(const CLocPage& page, const TXYWHRect& probe)
{
    TLedgerSegment found;
    // The blackness test below divides by the width.
    if (probe.width <= 0)
        return found;
    // Each strip is two rows and the next strip shares one of them, so every
    // row is counted once; a strip off the page counts no ink.
    const CRleImage& image = page.GetImage();
    const bool columnsOnPage = probe.x >= 0 && probe.x + probe.width <= image.GetWidth();
    const auto rowBlack = [&](int y) { return image.CountRowBlack(y, probe.x, probe.x + probe.width); };
    int upper = rowBlack(probe.y);
    int left = 0, top = 0, right = 0, bottom = 0, strips = 0, rows = 0;
    for (int j = 0; j + 1 < probe.height; ++j) {
        const int y = probe.y + j;
        const int lower = rowBlack(y + 1);
        const int black = columnsOnPage && y >= 0 && y + 2 <= image.GetHeight() ? upper + lower : 0;
        upper = lower;
        // Integer thousandths, strictly above 700: over 15 columns a strip has 30 pixels, so 21
        // black ones (700) fail and 22 (733) pass.
        if (black * 1000 / (2 * probe.width) <= 700)
            continue;
        if (strips == 0) {
            left = probe.x;
            top = probe.y + j;
            right = probe.x + probe.width;
        }
        // The box ends with the last passing strip and takes in any paler rows between. Passing
        // strips at rows 102 and 103 give top 102, exclusive bottom 105 and centre 205 / 2 = 102.
        bottom = probe.y + j + 2;
        rows += probe.y + j;
        ++strips;
    }
    if (strips > 0) {
        found.rect = {left, top, right - left, bottom - top};
        found.centre = rows / strips;
    }
    return found;
}

void ScanLedgerLinesAtStave(const CLocPage& page, int a, int b, bool above, const CStaveParams& params,
                            std::vector<TLedgerSegment>& segments)
{
    if (params.staveInfo == nullptr)
        return;
    const int S = params.staveInfo->spacing, W = ProbeWidth(S), Q = QuarterSpace(S);
    TLedgerSegment current;
    bool open = false;
    // The probe's last column stays below b, so a range narrower than W is not scanned at all.
    for (int x = a; x < b - W + 1; x += 2) {
        const TStaveLines lines = StaveLinesAt(*params.staveInfo, x);
        // Positions count half spaces from the top line: with five lines the bottom one is 8, and
        // the row expected below it is 10.
        const int outer = above ? 0 : 2 * (lines.lineCount - 1);
        const int expected = lines.GetPositionY(above ? -2 : 2 * lines.lineCount);
        TXYWHRect probe{x, expected - Q, W, 2 * Q + 1};
        page.ClipRectToPage(probe);
        if (probe.width <= 0 || probe.height <= 0)
            continue;
        TLedgerSegment candidate = FindInkStrips(page, probe);
        if (candidate.rect.width == 0 || candidate.rect.height == 0)
            continue;
        candidate.reference = lines.GetPositionY(outer);
        MergeOrStart(segments, current, open, candidate);
    }
    if (open)
        segments.push_back(current);
}

void FollowLedgerLines(const CLocPage& page, std::vector<TLedgerSegment>& segments, const CStaveParams& params)
{
    if (params.staveInfo == nullptr)
        return;
    const int S = params.staveInfo->spacing, W = ProbeWidth(S), Q = QuarterSpace(S);
    const int index = StaveIndexOf(page, params);
    // Walked by index and with a copy of the segment, because the push_back below may reallocate
    // the vector. The size is read again each round, so appended segments are followed in turn.
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const TLedgerSegment s = segments[i];
        if (s.rect.width < W)
            continue;
        TLedgerSegment current;
        bool open = false;
        for (int x = s.rect.x; x <= s.rect.x + s.rect.width - W; x += 2) {
            // The next row lies as far beyond the centre as the reference lies behind it:
            // reference 200 and centre 190 predict 180.
            const TXYWHRect probe{x, 2 * s.centre - s.reference - Q, W, 2 * Q + 1};
            if (!page.IsRectInPage(probe.x, probe.y, probe.width, probe.height))
                continue;
            TLedgerSegment candidate = FindInkStrips(page, probe);
            const int v = candidate.centre;
            // A hit less than half a space from the segment being followed is taken for the same
            // line and dropped.
            if (candidate.rect.width == 0 || candidate.rect.height == 0 || std::abs(s.centre - v) < (S + 1) / 2
                || v < 0 || v >= page.GetPageHeight())
                continue;
            // The lines of the next stave out are not ledger lines.
            const bool down = v > s.centre;
            const int next = index < 0 ? -1 : index + (down ? 1 : -1);
            if (next >= 0 && next < page.GetStaveCount() && page.StaveAt(next) != nullptr
                && page.StaveAt(next)->Params().staveInfo != nullptr) {
                const TStaveLines lines
                    = StaveLinesAt(*page.StaveAt(next)->Params().staveInfo, (2 * x + candidate.rect.width - 1) / 2);
                // The strips' centre is the mean of their top rows, half a
                // row above the line's middle: the strips' extent decides.
                const TXYWHRect& ink = candidate.rect;
                // Going down, the ink's last row must stay above the next stave's top line; going
                // up, its first row must stay below that stave's bottom line.
                if (down ? ink.y + ink.height - 1 >= lines.GetPositionY(0)
                         : ink.y <= lines.GetPositionY(2 * (lines.lineCount - 1)))
                    continue;
            }
            candidate.reference = s.centre;
            MergeOrStart(segments, current, open, candidate);
        }
        if (open)
            segments.push_back(current);
    }
}

void GroupLedgerLines(const std::vector<TLedgerSegment>& segments, TLedgerGroups& groups)
{
    // Groups already in the list come from earlier calls and take no items from this one.
    const std::size_t first = groups.size();
    for (const TLedgerSegment& s : segments) {
        const TXYWHRect item{s.rect.x, s.centre, s.rect.width, 1};
        auto joins = [&](const std::vector<TXYWHRect>& group) {
            // One column shared with any member is enough, and the first such group takes the
            // item. Two groups that a later item bridges stay separate.
            return std::any_of(group.begin(), group.end(),
                               [&](const TXYWHRect& other) { return item.HorizontalOverlap(other) > 0; });
        };
        auto group = std::find_if(groups.begin() + static_cast<std::ptrdiff_t>(first), groups.end(), joins);
        if (group != groups.end())
            group->push_back(item);
        else
            groups.push_back({item});
    }
}

void FindLedgerLines(const CLocPage& page, int a, int b, bool above, const CStaveParams& params,
                     TLedgerGroups& groups)
{
    std::vector<TLedgerSegment> segments;
    ScanLedgerLinesAtStave(page, a, b, above, params, segments);
    FollowLedgerLines(page, segments, params);
    GroupLedgerLines(segments, groups);
}

} // namespace jx
