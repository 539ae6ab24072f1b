/*
 * Searches a box of the page for whole-note heads, single or stacked in a chord. The box is cut
 * into slices about a head high; each is fitted to its ink, and the result is judged on its hole,
 * strokes, proportions, moments, stave position and ledger lines. An accepted head then prompts
 * tries at the places beside it, and the collected heads go to the page's nets for a final
 * verdict. The stave must be loaded before these tests, since its spacing scales them. The head
 * list is emptied for each box, while the mean head size carries on from one box to the next.
 */
#include "Symbols/WholeNoteAnalyser.h"

#include "Locator/LocNote.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/LocStemLists.h"
#include "Locator/LocatorExceptions.h"
#include "Locator/PageImageHeader.h"
#include "Locator/RleImage.h"
#include "Locator/StaveParams.h"
#include "Symbols/GlyphMoments.h"
#include "Symbols/WholeNoteScanner.h"
#include "vantor/Vantor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jx {

namespace {

constexpr int kLowestPosition = 117;
constexpr int kHighestPosition = 145;

// The image's profile calls take sixteen-bit rectangles, so the coordinates passed here must lie
// within that range or the casts change them.
TShortRect HeadShortRect(const CRect& r)
{
    return {static_cast<std::int16_t>(r.left), static_cast<std::int16_t>(r.top), static_cast<std::int16_t>(r.right),
            static_cast<std::int16_t>(r.bottom)};
}

} // namespace

CWholeNoteAnalyser::CWholeNoteAnalyser(CLocPage& page, const CRleImage& image, const TStaveList& staves)
    : m_page(page), m_image(image), m_staves(staves)
{
}

// x goes in through from, which the image moves back to the start of the run holding that pixel.
// The result is 0 for a black run and 1 for a white one, and to is the first column after it.
int CWholeNoteAnalyser::RowRun(int x, int y, int& from, int& to) const
{
    from = x;
    return m_image.GetRowRun(from, to, y);
}

int CWholeNoteAnalyser::ColumnRun(int x, int y, int& from, int& to) const
{
    from = y;
    return m_image.GetColumnRun(x, from, to);
}

// The length of black ink through (x, y) that lies within [top, bottom), or 0 for a white pixel or
// one outside the image. A run from row 10 to 30 clipped to 15 and 25 gives 10.
int CWholeNoteAnalyser::BlackColumnRun(int x, int y, int top, int bottom) const
{
    if (x < 0 || x >= m_image.GetWidth() || y < 0 || y >= m_image.GetHeight())
        return 0;
    int from = 0, to = 0;
    if (ColumnRun(x, y, from, to) != 0)
        return 0;
    return std::max(0, std::min(to, bottom) - std::max(from, top));
}

// The stave's measures are copied but staveObject is kept by address, so it must outlive the
// search: the ledger line check reads its parameters. A spacing of zero fails here because later
// tests divide by it.
bool CWholeNoteAnalyser::LoadStave(int stave, CLocStave& staveObject)
{
    if (stave < 0 || stave > kLastStave || stave >= m_staves.count)
        return false;
    m_stave = m_staves.staves[static_cast<std::size_t>(stave)];
    m_S = m_stave.spacing;
    m_pStave = &staveObject;
    return m_S > 0;
}

bool CWholeNoteAnalyser::FindWholeNotes(const CRect& box, int stave, CLocStave& staveObject)
{
    m_heads.ClearHeads();
    if (!LoadStave(stave, staveObject) || box.Width() <= 0 || box.Height() <= 0)
        return false;
    // With a spacing of 20 a slice is meant to be 18 rows high, so a box of 60 rows gives 3. A box
    // below that height gives 0, which the division for e and the loop below both allow for.
    const int count = static_cast<int>(box.Height() / (0.9 * m_S));
    CRect b = box;
    // Rows white across the box are no part of a head.
    for (int from = 0, to = 0; b.top + 1 < b.bottom && RowRun(b.left, b.top, from, to) == 1 && from <= b.left
                               && to >= b.right;)
        ++b.top;
    // The slice height is cut to whole rows: 59 rows left after the white ones are passed make
    // three slices of 19, and the last two rows belong to none.
    const int e = count > 0 ? static_cast<int>(static_cast<double>(b.Height()) / count) : b.Height();
    m_profile.resize(static_cast<std::size_t>(std::max(b.Width(), 1)));
    // A box lower than 0.9 spacings is still one slice.
    for (int i = 0; i < std::max(count, 1); ++i) {
        const CRect slice(b.left, b.top + i * e, b.right, b.top + (i + 1) * e);
        CRect head = slice;
        if (CheckSlice(head)) {
            TryNeighbours(head);
            continue;
        }
        if (b.Width() <= 2)
            continue;
        // The slice may begin with the tail of something to the left: it
        // starts again right of its thinnest column.
        int minimum = 0, maximum = 0, average = 0;
        m_image.GetColumnProfile(HeadShortRect(slice), minimum, maximum, average, m_profile.data(),
                                 m_image.ColumnData());
        // The leftmost column with the least ink is the cut. If none matched, head.left would fall
        // beyond the slice's right edge and the test below would drop it.
        int k = 0;
        while (k < slice.Width() && m_profile[static_cast<std::size_t>(k)] != minimum)
            ++k;
        // CheckSlice alters its box even when it refuses it, so the second attempt starts from the
        // untouched slice.
        head = slice;
        head.left = slice.left + k + 1;
        if (head.left < head.right && CheckSlice(head))
            TryNeighbours(head);
    }
    // The index moves on only past a head that is kept, since a removal brings the next head to
    // the same index.
    for (int k = 0; k < m_heads.GetHeadCount();) {
        if (ConfirmByNet(m_heads.GetHead(k)))
            ++k;
        else
            m_heads.RemoveHead(k);
    }
    // A lone head with a stroke running on past its box is the loop of a
    // taller sign (a digit, a dynamic mark, a clef); the heads of a chord
    // touch one another and are found together.
    if (m_heads.GetHeadCount() == 1 && StrokeLeavesWindow(m_page, AsXYWH(m_heads.GetHead(0)), static_cast<int>(m_S)))
        m_heads.RemoveHead(0);
    return m_heads.GetHeadCount() > 0;
}

bool CWholeNoteAnalyser::ConfirmByNet(const CRect& head) const
{
    const TXYWHRect square = MakeSquareAround(AsXYWH(head), static_cast<int>(m_S));
    // A head too near the page's edge for its square keeps its geometric
    // verdict.
    if (!m_page.IsRectInPage(square.x, square.y, square.width, square.height))
        return true;
    // Without a classifier no head whose square fits the page is confirmed.
    vantor::Vantor* front = m_page.GetFront();
    if (front == nullptr)
        return false;
    const vantor::Rect rect{square.x, square.y, square.width, square.height};
    if (front->ClassifyWholeNote(rect).code == kWholeNoteCode)
        return true;
    // The whole-note net refuses a heavy ring whose hole is a small slot (a
    // thick engraving of the whole note); the nets of heads on a line and
    // in a space, when both take it for a whole note, overrule it. Such a
    // head stands taller than a space: a ring no taller is the white
    // between two lines closed by a rest's ball and its neighbour.
    return head.Height() > kHeavyRingHeight * m_S && front->ClassifyWholeNoteOnLine(rect).code == kWholeNoteCode
           && front->ClassifyWholeNoteInSpace(rect).code == kWholeNoteCode;
}

// Fits box to the ink and adds it to the head list when it passes as a head. The box is changed in
// place: on success the caller gets the fitted head, from which the neighbours are measured.
bool CWholeNoteAnalyser::CheckSlice(CRect& box)
{
    // Too narrow a box is widened to the mean head width, or to two spacings before any head has
    // been accepted. At a spacing of 20, a box 24 wide becomes 40 wide in the second case.
    if (box.Width() / m_S < 1.3)
        box.right = box.left + (m_nAccepted > 0 ? static_cast<int>(m_dMeanWidth) : static_cast<int>(2 * m_S));
    box.left = std::max(box.left, 0);
    box.top = std::max(box.top, 0);
    box.right = std::min(box.right, m_image.GetWidth());
    box.bottom = std::min(box.bottom, m_image.GetHeight());
    if (box.Width() <= 0 || box.Height() <= 0)
        return false;
    // Rows and sides are fitted in turn because each step works on the box the other has just
    // changed.
    TrimRows(box);
    FitSides(box);
    TrimRows(box);
    ExtendRows(box);
    FitSides(box);
    // CheckHead must run before AddHead, as it sets the m_nPosition stored with the head.
    if (box.Height() <= 0.5 * m_S || box.Width() <= 0.5 * m_S || CheckHead(box) == 0)
        return false;
    m_heads.AddHead(box, m_nPosition);
    return true;
}

// Looks half a head lower or higher, where the next note of a chord would sit, first directly
// beside the head and then overlapping it. For a head from column 100 to 140 the overlapping box
// on the left runs from 72 to 112. A place that leads back to a known head adds nothing, since
// CheckHead refuses a position already taken.
void CWholeNoteAnalyser::TryNeighbours(const CRect& head)
{
    const int w = head.Width(), half = head.Height() / 2;
    const auto tryAt = [&](int left, int right, int dy) {
        CRect box(left, head.top + dy, right, head.bottom + dy);
        return CheckSlice(box);
    };
    const int leftShifted = static_cast<int>(head.left - 0.7 * w);
    const int rightOfLeftShifted = static_cast<int>(head.right - 0.7 * w);
    const int leftOfRightShifted = static_cast<int>(head.left + 0.7 * w);
    const int rightShifted = static_cast<int>(head.right + 0.7 * w);
    // Lower on either side, then higher on the right and on the left.
    if (!tryAt(head.left - w, head.left, half))
        tryAt(leftShifted, rightOfLeftShifted, half);
    if (!tryAt(head.right, head.right + w, half))
        tryAt(leftOfRightShifted, rightShifted, half);
    if (!tryAt(head.right, head.right + w, -half) && !tryAt(leftOfRightShifted, rightShifted, -half))
        return;
    if (!tryAt(head.left - w, head.left, -half))
        tryAt(leftShifted, rightOfLeftShifted, -half);
}

// Returns 1 for a head and 0 otherwise. The line test comes first because the position, the stroke
// count and several limits below depend on m_bOnLine.
int CWholeNoteAnalyser::CheckHead(const CRect& box)
{
    m_bOnLine = FindLineThroughHead(box);
    if (box.Height() < 3)
        return 0;
    // An empty row inside is two things, not one ring.
    int minimum = 0, maximum = 0, average = 0;
    m_profile.resize(static_cast<std::size_t>(std::max({box.Height(), box.Width(), 1})));
    // The outer rows are left out of the test for gaps; the height check above guarantees at least
    // one row between them.
    const CRect inner(box.left, box.top + 1, box.right, box.bottom - 1);
    m_image.GetRowProfile(HeadShortRect(inner), minimum, maximum, average, m_profile.data(), m_image.RowData());
    if (minimum == 0)
        return 0;
    if (HasStrokeAttached(box))
        return 0;
    MeasureHole(box);
    m_nPosition = GetStavePosition(box);
    // One head per stave position is kept in a box, so overlapping slices and neighbour tries
    // cannot add the same note twice.
    if (m_heads.HasPosition(m_nPosition))
        return 0;
    m_nStrokes = CountStrokes(box);
    // Cleared so that a refusal before the moments are computed does not leave the previous box's
    // values behind.
    m_dHu1 = m_dHu2Root = 0;

    const double S = m_S;
    const double width = box.Width() / S, height = box.Height() / S;
    if (m_nPosition < kLowestPosition || m_nPosition > kHighestPosition || m_nStrokes >= 3)
        return 0;
    // At a spacing of 20 the hole must be 10 to 20 rows high.
    if (!(m_nHoleHeight / S > 0.49 && m_nHoleHeight / S < 1.01))
        return 0;
    if (!((m_bOnLine || m_nMeanHoleWidth > 3) && m_dRise < 0.4))
        return 0;
    if (!(m_nHoleWidth / S > 0.24 && m_nHoleWidth / S < 0.91))
        return 0;
    // A head in a space must be slightly wider than one on a line: at a spacing of 20, 27 columns
    // against 26, with 50 the most for both.
    if (!(width > (m_bOnLine ? 1.3 : 1.33) - 0.01 && width < 2.51))
        return 0;
    if (!(height > 0.49 && height < 1.51))
        return 0;

    CGlyphMoments moments(&m_image);
    moments.Compute(box.left, box.top, box.right, box.bottom);
    m_dHu1 = moments.Hu1();
    m_dHu2Root = moments.Hu2Root();
    const double t = m_dHu1, o = m_dHu2Root;
    // On a line this band reaches past the usual limit of 0.205, but only once the box holds
    // another head: 0.215 is refused for the first head and taken for a later one.
    const bool second = o > 0.2 && o < 0.23;
    if (m_bOnLine) {
        if (!(t > 0.24 && t < 0.37 && ((o > 0.06 && o < 0.205) || (second && m_heads.GetHeadCount() > 0))))
            return 0;
    } else if (!(t > 0.31 && t < 0.422
                 && ((o > 0.02 && o < 0.236) || (second && (m_heads.GetHeadCount() > 0 || m_nPosition == 127))))) {
        return 0;
    }

    const int result = CheckLedgerLines(box);
    if (result == 0)
        return 0;
    // Running means over the accepted heads: a mean width of 40 from three heads and a new one of
    // 44 give 30 + 11 = 41. The count goes up last because both formulas need the old one. This
    // happens before the nets are asked, so a head they refuse still counts.
    const double n = m_nAccepted;
    m_dMeanHeight = m_dMeanHeight * n / (n + 1) + box.Height() / (n + 1);
    m_dMeanWidth = m_dMeanWidth * n / (n + 1) + box.Width() / (n + 1);
    ++m_nAccepted;
    return result;
}

// Looks outward from the centre, up to a quarter of the height, for a row black from side to side,
// then follows it away from the centre to find the line's middle. In a box from row 100 to 120
// with a line on rows 112 to 114, m_nLineRow becomes 113; it is 3 from the centre and 7 from the
// nearer edge, so the head is on a line.
bool CWholeNoteAnalyser::FindLineThroughHead(const CRect& box)
{
    const int centre = (box.top + box.bottom) / 2;
    const auto across = [&](int y) {
        int from = 0, to = 0;
        return y >= 0 && y < m_image.GetHeight() && RowRun(box.left, y, from, to) == 0 && from <= box.left
               && to >= box.right;
    };
    int found = -1, step = 0;
    for (int i = 0; i < box.Height() / 4 && found < 0; ++i) {
        if (across(centre - i)) {
            found = centre - i;
            step = -1;
        } else if (across(centre + i)) {
            found = centre + i;
            step = 1;
        }
    }
    m_nLineRow = centre;
    if (found < 0)
        return false;
    int count = 0;
    for (int y = found + step; across(y); y += step)
        ++count;
    m_nLineRow = found + step * (count / 2);
    return std::min(box.bottom - m_nLineRow, m_nLineRow - box.top) >= std::abs(m_nLineRow - centre);
}

// Counts half spacings up from the bottom line: even steps are lines, odd ones spaces. When the
// rounded step disagrees with m_bOnLine, the ink decides. With the bottom line at 180, a spacing
// of 20 and the centre at 152, 2.8 rounds to 3; a head on a line is then matched to the line at
// 160 and gets 2.
int CWholeNoteAnalyser::GetStavePosition(const CRect& box) const
{
    const TStaveLines lines = StaveLinesAt(m_stave, (box.left + box.right) / 2);
    const auto line = [&](int k) { return lines.y[static_cast<std::size_t>(k)]; };
    const int c = (box.top + box.bottom) / 2;
    const double h = 0.5 * m_S;
    double d = (line(4) - c) / h;
    if (d - static_cast<int>(d) > 0.5)
        d += 1;
    int p = static_cast<int>(d);
    if ((m_bOnLine && p % 2 == 0) || (!m_bOnLine && p % 2 != 0))
        return kBottomLinePosition + p;
    bool placed = false;
    if (line(0) - h < c && c < line(4) + h) {
        if (m_bOnLine) {
            for (int k = 0; k <= 4 && !placed; ++k)
                if (std::abs(c - line(k)) < h) {
                    p = 2 * (4 - k);
                    placed = true;
                }
        } else {
            for (int k = 0; k <= 3 && !placed; ++k)
                if (line(k) < c && c < line(k + 1)) {
                    p = 7 - 2 * k;
                    placed = true;
                }
        }
    }
    // Outside the stave, or with no line or space matched, one step down restores the parity that
    // m_bOnLine asks for.
    if (!placed)
        p -= 1;
    return kBottomLinePosition + p;
}

// Counts the black runs across one row of the box. A run under three pixels wide counts only if
// its ink is taller than a fifth of a spacing, which passes over specks: at a spacing of 20 it
// needs at least 5 rows.
int CWholeNoteAnalyser::CountRowStrokes(const CRect& box, int y) const
{
    int count = 0;
    for (int x = box.left; x < box.right;) {
        int from = 0, to = 0;
        const int white = RowRun(x, y, from, to);
        // A run that does not advance would loop forever.
        if (to <= x)
            break;
        if (white == 0) {
            const int l = std::max(from, box.left), r = std::min(to, box.right);
            int top = 0, bottom = 0;
            const int thin = static_cast<int>(0.2 * m_S);
            if (r - l >= 3 || (ColumnRun((l + r) / 2, y, top, bottom) == 0 && bottom - top > thin))
                ++count;
        }
        x = to;
    }
    return count;
}

// Gives the highest count from rows a quarter, half and three quarters of the way down. An open
// ring is crossed twice, so three or more makes CheckHead refuse the box, and the walk stops as
// soon as a row reaches that.
int CWholeNoteAnalyser::CountStrokes(const CRect& box) const
{
    const int centre = (box.top + box.bottom) / 2, cx = (box.left + box.right) / 2;
    const int upper = CountRowStrokes(box, (box.top + centre) / 2);
    if (upper >= 3)
        return upper;
    int middle = 0;
    for (int x = box.left; x < box.right;) {
        int from = 0, to = 0;
        const int white = RowRun(x, centre, from, to);
        if (to <= x)
            break;
        x = to;
        const int l = std::max(from, box.left), r = std::min(to, box.right);
        if (white != 0 || r - l <= 2)
            continue;
        int top = 0, bottom = 0;
        // On a line, a run no taller than the line is the line.
        if (m_bOnLine
            && (ColumnRun((l + r) / 2, centre, top, bottom) != 0 || bottom - top <= static_cast<int>(0.2 * m_S)))
            continue;
        ++middle;
        // A stroke whose inner end reaches the middle fills the hole.
        const int edge = l > cx ? r : l;
        if (std::abs(edge - cx) < std::min(edge - box.left, box.right - edge)) {
            middle = kFilledMiddle;
            break;
        }
    }
    if (middle > 2)
        return std::max(middle, upper);
    return std::max({upper, middle, CountRowStrokes(box, (centre + box.bottom) / 2)});
}

// Looks at the rows just above and below the box in its middle column. Ink there that reaches
// either side of the box is passed over, as a stave line would be; a narrower run is a stroke if
// it goes on for more than 0.3 spacings, so over 6 rows at a spacing of 20.
bool CWholeNoteAnalyser::HasStrokeAttached(const CRect& box) const
{
    const int cx = (box.left + box.right) / 2;
    const int reach = static_cast<int>(std::ceil(0.3 * m_S));
    for (const int y : {box.top - 1, box.bottom}) {
        int from = 0, to = 0;
        if (RowRun(cx, y, from, to) != 0 || from <= box.left || to >= box.right)
            continue;
        int top = 0, bottom = 0;
        ColumnRun(cx, y, top, bottom);
        if ((y < box.top ? box.top - top : bottom - box.bottom) > reach)
            return true;
    }
    return false;
}

int CWholeNoteAnalyser::CheckLedgerLines(const CRect& box)
{
    const int p = m_nPosition;
    if (p >= kBottomLinePosition && p <= kTopLinePosition)
        return 1;
    // k is the number of steps beyond the outer line. The first step out needs no ledger line;
    // after that, each second step adds one, so k of 2 or 3 needs one and 4 or 5 needs two.
    const int k = p > kTopLinePosition ? p - kTopLinePosition : kBottomLinePosition - p;
    try {
        m_nLedgerCount = CLocStemLists::CountLedgerLines(p, box, m_pStave->Params(), m_image);
    } catch (const CLocExc&) {
        // Without its work buffers the stave shows no ledger lines.
        m_nLedgerCount = 0;
    }
    if (p == kBottomLinePosition - 1 || p == kTopLinePosition + 1)
        return 1;
    if (m_nLedgerCount == 0)
        return 0;
    m_nLedgerNeed = k / 2;
    // The count must match exactly: a surplus line refuses the head just as a lacking one does.
    return m_nLedgerCount == m_nLedgerNeed ? 1 : 0;
}

} // namespace jx
