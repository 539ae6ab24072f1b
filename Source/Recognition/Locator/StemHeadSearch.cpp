/*
 * Looks along a stem for note heads that its notes do not yet hold, and returns those that the
 * page's classifier confirms. Trial heads supply a typical head size; rows on and between the
 * stave lines, then around ledger lines, supply the places to test. Each candidate box passes
 * through one check that fits a head and classifies a square beside the stem. Positions are
 * indices counted downward from the top stave line, even on lines and odd in spaces, and are
 * stored as 136 minus the index. The geometry must be worked out before either search, since both
 * depend on it.
 */
#include "Locator/StemHeadSearch.h"

#include "Locator/HeadNetCodes.h"
#include "Locator/LedgerLines.h"
#include "Locator/LocNote.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Staves/StaveRecords.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// The upper median: the middle entry after ordering, the later of two.
int UpperMedian(std::vector<int> values)
{
    // The list must not be empty; Run returns early when there are no trials.
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int CentreRow(const TXYWHRect& r)
{
    // Gives the middle pixel row, the upper one for even heights: y 10 with height 4 gives 11.
    return (2 * r.y + r.height - 1) / 2;
}

} // namespace

// The trial range is held by pointer, so the array must outlive Run; trials past kMaxTrials are
// ignored.
CStemHeadSearch::CStemHeadSearch(const CLocStem& stem, const CLocStave& stave, const THeadTrial* first,
                                 const THeadTrial* end)
    : m_stem(stem), m_stave(stave), m_first(first), m_end(end - first > CLocStem::kMaxTrials ? first + CLocStem::kMaxTrials : end)
{
}

std::vector<TFoundHead> CStemHeadSearch::Run()
{
    m_found.clear();
    const CStaveParams& params = m_stave.Params();
    // Without trials no head size is known.
    if (m_first == m_end || params.staveInfo == nullptr || params.staveInfo->spacing <= 0)
        return m_found;
    GetGeometry();
    SearchInStave();
    SearchBeyondStave();
    return m_found;
}

void CStemHeadSearch::GetGeometry()
{
    m_spacing = m_stave.Params().staveInfo->spacing;
    std::vector<int> widths, heights;
    for (const THeadTrial* t = m_first; t != m_end; ++t) {
        widths.push_back(t->rect.Width());
        heights.push_back(t->rect.Height());
    }
    m_headWidth = UpperMedian(widths);
    m_headHeight = UpperMedian(heights);
    // Half a spacing, rounded up, lets heads centred just past a stem end still count as lying at
    // it.
    const int grow = (m_spacing + 1) / 2;
    for (int end = 0; end < 2; ++end) {
        m_zones[end] = m_stem.GetEndLinesRect(end, 2);
        // An empty zone stays empty; growing it would make it block rows.
        if (m_zones[end].height > 0) {
            m_zones[end].y -= grow;
            m_zones[end].height += 2 * grow;
        }
    }
    m_band = AsXYWH(m_stem.rect);
    m_band.y -= grow;
    m_band.height += 2 * grow;
}

void CStemHeadSearch::SearchInStave()
{
    TStaveLines lines;
    lines.x = (2 * m_stem.rect.left + m_stem.rect.Width() - 1) / 2;
    GetStaveLinesAt(lines, *m_stave.Params().staveInfo);
    if (lines.lineCount != 5)
        return;
    // These start values make both loops below cover the whole band when no trial lies in range.
    int smallest = 10, largest = -2;
    for (const THeadTrial* t = m_first; t != m_end; ++t) {
        if (t->position < 127 || t->position > 137)
            continue;
        // Trials go straight to the check, bypassing the end zones and band that TryPosition
        // enforces.
        CheckHeadAt({t->rect, t->side, t->position});
        const int index = 136 - t->position;
        smallest = std::min(smallest, index);
        largest = std::max(largest, index);
    }
    const int bandTop = std::max(-1, lines.FindPosition(m_band.y));
    const int bandEnd = std::min(10, lines.FindPosition(m_band.y + m_band.height - 1) + 1);
    // Indices from the smallest to the largest trial are not stepped through: trials at 134 and
    // 130 give 2 and 6, so the loops take those below 2 and from 7 on.
    for (int j = bandTop; j < smallest; ++j)
        TryPosition(j, lines.GetPositionY(j));
    for (int j = largest + 1; j < bandEnd; ++j)
        TryPosition(j, lines.GetPositionY(j));
}

void CStemHeadSearch::SearchBeyondStave()
{
    const CLocPage* page = m_stave.GetPage();
    const int a = (3 * m_spacing + 1) / 2;
    const int c = (2 * m_stem.rect.left + m_stem.rect.Width() - 1) / 2;
    // The window reaches about one and a half spacings to each side of the stem and must lie
    // wholly inside the image.
    if (c - a < 0 || c + a + 1 > page->GetImage().GetWidth())
        return;
    TStaveLines lines;
    lines.x = c;
    GetStaveLinesAt(lines, *m_stave.Params().staveInfo);
    if (lines.lineCount < 1)
        return;
    const int y0 = lines.y[0];
    const int y4 = lines.y[static_cast<std::size_t>(lines.lineCount - 1)];
    TLedgerGroups groups;
    // Ledger lines above matter when the stem reaches the top line or higher; the test for the
    // bottom line mirrors this.
    if (y0 >= m_stem.rect.top)
        FindLedgerLines(*page, c - a, c + a + 1, true, m_stave.Params(), groups);
    if (m_stem.rect.bottom - 1 >= y4)
        FindLedgerLines(*page, c - a, c + a + 1, false, m_stave.Params(), groups);
    for (const std::vector<TXYWHRect>& group : groups)
        TryLedgerPositions(group, lines.lineCount, y0, y4);
}

// Walks outward from the stave, so the group must start with the ledger line nearest to it. With
// five lines, the bottom one at row 110 and a single ledger line at row 120, g is 5: index 10 is
// tried at row 120 and index 11 at row 125.
void CStemHeadSearch::TryLedgerPositions(const std::vector<TXYWHRect>& group, int lineCount, int outerTop,
                                         int outerBottom)
{
    if (group.empty())
        return;
    const int first = CentreRow(group.front());
    const int s = first > outerTop ? 1 : -1;
    const int outer = s > 0 ? outerBottom : outerTop;
    const int g = (std::abs(first - outer) + 1) / 2;
    int d = s > 0 ? 2 * lineCount - 1 : -1;
    for (std::size_t i = 0; i + 1 < group.size(); ++i) {
        const int row = CentreRow(group[i]);
        TryPosition(d + s, row);
        d += 2 * s;
        // The space between two ledger lines is tried halfway between their centres.
        TryPosition(d, row + s * (std::abs(CentreRow(group[i + 1]) - row) / 2));
    }
    const int last = CentreRow(group.back());
    TryPosition(d + s, last);
    TryPosition(d + 2 * s, last + s * g);
}

bool CStemHeadSearch::InEndZone(int row) const
{
    return std::any_of(std::begin(m_zones), std::end(m_zones), [row](const TXYWHRect& zone) {
        return zone.height > 0 && row >= zone.y && row < zone.y + zone.height;
    });
}

void CStemHeadSearch::TryPosition(int index, int row)
{
    // Rows near the stem ends are left to the trial heads.
    if (InEndZone(row) || row < m_band.y || row >= m_band.y + m_band.height)
        return;
    const int top = row - m_headHeight / 2, bottom = top + m_headHeight;
    const CRect& r = m_stem.rect;
    const int code = 136 - index;
    const CRect boxes[2] = {CRect(r.left - m_headWidth, top, r.left, bottom),
                            CRect(r.right, top, r.right + m_headWidth, bottom)};
    for (int side = 0; side < 2; ++side) {
        // A true result means that a head could be fitted here, not that it was recorded, so the
        // shifted box is tried after a failed fit or an early rejection.
        if (CheckHeadAt({boxes[side], side, code}))
            continue;
        // A head drawn across the stem: the box moved over to the other side.
        CRect moved = boxes[side];
        moved.OffsetRect(side == 0 ? r.Width() : -r.Width(), 0);
        CheckHeadAt({moved, side, code});
    }
}

bool CStemHeadSearch::CheckHeadAt(const TFoundHead& entry)
{
    CLocPage* page = m_stave.GetPage();
    const TXYWHRect box = AsXYWH(entry.rect);
    if (!page->IsRectInPage(box.x, box.y, box.width, box.height) || m_stem.HasNoteAt(entry.position))
        return false;
    for (int i = 0; i < m_stem.noteCount; ++i) {
        const TXYWHRect note = AsXYWH(m_stem.notes[static_cast<std::size_t>(i)].rect);
        const long long smaller = std::min<long long>(1LL * note.width * note.height, 1LL * box.width * box.height);
        // Rejects a box sharing a fifth or more of the smaller area with an existing note: of 80
        // pixels, 16 give 200 and fail, while 15 give 187 and pass.
        if (smaller > 0 && OverlapArea(note, box) * 1000LL / smaller > 199)
            return false;
    }
    // A head left of the stem has the stem right of it.
    CLocNote fit(page);
    if (fit.Locate(entry.side == 0 ? 1 : 0, entry.position, entry.rect, m_stave.Params()) == 0)
        return false;
    const TXYWHRect fitted = AsXYWH(fit.rect);
    const int stemCentre = (2 * m_stem.rect.left + m_stem.rect.Width() - 1) / 2;
    TXYWHRect b = fitted;
    // The box to classify is one spacing wide and sits at the end of the fitted head that faces
    // the stem.
    if ((2 * fitted.x + fitted.width - 1) / 2 < stemCentre)
        b.x = fitted.x + fitted.width - m_spacing;
    b.width = m_spacing;
    const TXYWHRect square = MakeSquareAround(b, m_spacing);
    vantor::Vantor* front = page->GetFront();
    if (front == nullptr || !page->IsRectInPage(square.x, square.y, square.width, square.height))
        return true;
    const vantor::Rect at{square.x, square.y, square.width, square.height};
    // Odd codes are spaces and even codes are lines, because 136 is even; each has its own
    // classifier.
    const int code = (entry.position % 2 != 0 ? front->ClassifyStemNoteInSpace(at) : front->ClassifyStemNoteOnLine(at))
                         .code;
    if (code != kHeadCode)
        return true;
    // Where the two ranges overlap a head is confirmed twice; it is kept once.
    const CRect found(b.x, b.y, b.x + b.width, b.y + b.height);
    const bool held = std::any_of(m_found.begin(), m_found.end(), [&](const TFoundHead& h) {
        return h.position == entry.position && h.rect.left == found.left && h.rect.top == found.top
               && h.rect.right == found.right && h.rect.bottom == found.bottom;
    });
    // The side is worked out again from the final box, as fitting may have moved the head. Once
    // kMaxHeads are held, further heads are dropped silently.
    if (!held && static_cast<int>(m_found.size()) < kMaxHeads)
        m_found.push_back({found, (2 * b.x + b.width - 1) / 2 >= m_stem.rect.left ? 1 : 0, entry.position});
    return true;
}

} // namespace jx
