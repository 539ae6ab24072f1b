// Tuplet brackets: a long run outside the stave with a hook at each end and
// a number in its gap, a bracket part beside a digit already read on the
// page, or a round arc with a number over it. Parts found alone are stored
// and merged with their other half when it turns up.
#include "Symbols/LocArches.h"

#include "Job/RecogOptions.h"
#include "Job/RecogPageInfo.h"
#include "Locator/LocPage.h"
#include "Locator/LocStave.h"
#include "Locator/RleImage.h"
#include "Staves/StaveRecords.h"
#include "TextOcr/OcrRecords.h"

#include <cmath>
#include <cstdlib>

namespace jx {

namespace {

// A merged pair whose number was not read arrives as -1 and counts as a triplet, as does any value
// below 2; a 5 stays 5.
int TupletNumber(int value) { return value < 2 ? 3 : value; }

} // namespace

bool CLocArches::TupletsWanted() { return RecogOptionBool(kOptionRecognizeTuplets, true); }

// Gives -1 unless a number from 2 to 10 is read and no other sign covers it. numberRect may have
// changed even then, so callers test the value first.
int CLocArches::ReadNumberAt(CRect& numberRect, const CRect& area, const CStaveParams* params,
                             const CTuplet* bracket) const
{
    const TRecogPageInfo* images = m_text.images;
    // ReadTupletNumber follows params and staveInfo without testing them, so missing input has to
    // end here.
    if (params == nullptr || params->staveInfo == nullptr || images == nullptr || images->bilevelHeader == nullptr
        || images->greyPage == nullptr || images->textPage == nullptr)
        return -1;
    TNumberReader reader;
    reader.images = images;
    reader.image = &Image();
    reader.page = m_pPage;
    reader.params = params;
    reader.pageText = m_text.pageText;
    reader.engine = &m_cropEngine;
    reader.readings = &m_digitReadings;
    // The order counts: ClipToBracketGap takes the first part as the gap's left bound and the
    // second as its right.
    if (bracket != nullptr)
        reader.bracketParts = {bracket->leftPart, bracket->rightPart};
    const int value = ReadTupletNumber(numberRect, reader, area, false, nullptr);
    return value >= 2 && value <= 10 && !IsOtherSignAt(numberRect, reader) ? value : -1;
}

// Measures the hooks at both ends of a horizontal run, then stores a whole bracket with its
// number, or half of one when only one end is clearly hooked. The result is false on every path;
// what was found is in tuplets.
bool CLocArches::FindTupletBracket(const CRect& run)
{
    const int N = m_params.headWidthB;
    const int S = m_pStaveInfo->spacing;
    const int row = run.top;
    if (1.5 * N > run.Width())
        return false;
    CRect line = run;
    TraceLineEnds(line, false, nullptr, nullptr);
    const int leftX = line.left, rightX = line.right;
    // A hook is looked for within 0.3 of a head's width from each end; the columns between must
    // hold no tall ink. With N = 20 that is 6 columns at either end.
    const double X = 0.3 * N;
    const CRleImage& image = Image();
    int leftExt = 0, rightExt = 0;
    bool leftDown = true, rightDown = true;
    image.MeasureBracketHook(leftX, static_cast<int>(std::trunc(leftX + X)), row, leftExt, leftDown);
    // A stem or a note crossing the line: no bracket.
    for (int x = static_cast<int>(std::trunc(leftX + X)); x < static_cast<int>(std::trunc(rightX - X)); ++x) {
        const TRun column = ColumnRun(x, row);
        if (column.black && column.to - column.from > 0.6 * S)
            return false;
    }
    image.MeasureBracketHook(static_cast<int>(std::trunc(rightX - X)), rightX, row, rightExt, rightDown);
    // A hook pointing down puts the bracket above its notes (-1), one pointing up below them (1).
    const int sideL = leftDown ? -1 : 1, sideR = rightDown ? -1 : 1;
    const int ext = std::max(leftExt, rightExt);
    if (ext > 1.5 * S || ext < 9)
        return false;

    // With hooks of 20 and 8 rows only the longer counts, and the line is kept as a half for
    // AddOrMergeTuplet to pair; 20 and 10 still pass as a whole bracket.
    if (leftExt > 2 * rightExt || rightExt > 2 * leftExt) {
        const bool left = leftExt > 2 * rightExt;
        const int side = left ? sideL : sideR;
        const int e = left ? leftExt : rightExt;
        const CRect part = side == 1 ? CRect(leftX, row - e, rightX, row) : CRect(leftX, row, rightX, row + e);
        AddOrMergeTuplet(BracketHalf(left, side, part, leftX, row));
        return false;
    }

    if (sideL != sideR)
        return false;
    const int side = sideR;
    const int W = m_pStaveInfo->lineInk;
    // The middle is that of the run as given, not of the traced ends, which may lie further out.
    const int cx = (run.left + run.right) / 2;
    CRect bracket(leftX, row, rightX, row);
    CRect area;
    // The number's area is one head wide and reaches to twice the hook's length on the hooks'
    // side. For side -1, N = 20, cx = 100, row = 50, W = 10 and ext = 12 it spans columns 90 to
    // 110 and rows 54 to 74.
    if (side == -1) {
        bracket.bottom = row + ext;
        area = CRect(cx - N / 2, row + W / 5 + 2, cx + N / 2, row + 2 * ext);
    } else {
        bracket.top = row - ext;
        area = CRect(cx - N / 2, row - 2 * ext, cx + N / 2, row - W / 5 + 2);
    }
    CTuplet tuplet(m_pPage);
    // Both parts stop at the area's edges and must be set before the number is read: a text
    // reaching over them is clipped to the gap they leave.
    tuplet.SetLeftPart(CRect(leftX, bracket.top, area.left, bracket.bottom));
    tuplet.SetRightPart(CRect(area.right, bracket.top, rightX, bracket.bottom));
    CRect numberRect;
    const int value = ReadNumberAt(numberRect, area, &m_params, &tuplet);
    if (value < 0)
        return false;
    // Only a complete tuplet holds the new one off; a stored half that overlaps it does not.
    for (const auto& q : tuplets)
        if (q->IsComplete() && q->OverlapsBounds(tuplet.rect))
            return false;
    tuplet.SetSide(side);
    tuplet.SetStave(BracketStave(bracket, side, leftX));
    tuplet.number = value;
    tuplet.kind = 1;
    tuplets.push_back(std::make_unique<CTuplet>(tuplet));
    return false;
}

CTuplet CLocArches::BracketHalf(bool left, int side, const CRect& part, int x, int y) const
{
    CTuplet tuplet(m_pPage);
    tuplet.SetSide(side);
    if (left)
        tuplet.SetLeftPart(part);
    else
        tuplet.SetRightPart(part);
    tuplet.SetStave(StaveForSide(m_nCurrentStave, side, x, y));
    tuplet.kind = 1;
    return tuplet;
}

// A bracket below its notes that rises over the current stave's top belongs to the stave before;
// one above its notes that hangs past the stave's bottom belongs to the next.
int CLocArches::BracketStave(const CRect& bracket, int side, int x) const
{
    if (side == 1 && bracket.top < StaveTopAt(m_nCurrentStave, x))
        return m_nCurrentStave - 1;
    if (side == -1 && bracket.bottom > StaveBottomAt(m_nCurrentStave, x))
        return m_nCurrentStave + 1;
    return m_nCurrentStave;
}

void CLocArches::FindTupletsFromNumbers()
{
    // Iterating over a copy keeps the loop valid should the page's list change during the search.
    const std::vector<TDigitItem> digits = m_pPage->digits.items;
    for (const TDigitItem& item : digits)
        for (const bool toLeft : {true, false})
            FindBracketNearNumber({item.x, item.y, item.width, item.height}, item.digit, toLeft);
    if (m_text.pageText == nullptr)
        return;
    for (const TOcrCharList& line : *m_text.pageText)
        for (const TOcrChar& item : line) {
            const CRect& r = item.Rect;
            if (item.Recognized.IsEmpty() || r.IsRectEmpty()
                || !m_pPage->IsRectInPage(r.left, r.top, r.Width(), r.Height()))
                continue;
            // Letters need no test of their own: "A" gives 17, which FindBracketNearNumber
            // refuses, while "3rd" counts as 3.
            for (const bool toLeft : {true, false})
                FindBracketNearNumber(AsXYWH(r), item.Recognized.GetAt(0) - '0', toLeft);
        }
}

// Looks on one side of a digit for a line that could be half of its bracket, measures the hook at
// the line's outer end and hands the half over with the number's box.
void CLocArches::FindBracketNearNumber(const TXYWHRect& number, int value, bool toLeft)
{
    if (value != 3 && value != 5 && value != 6)
        return;
    const int S = m_pStaveInfo->spacing;
    // Tries the places one and two digit widths away. For a digit at x = 100, 10 wide, the columns
    // probed are 90 and 80 to the left, 119 and 129 to the right.
    for (int k = 1; k <= 2; ++k) {
        TXYWHRect d = number;
        d.x += (toLeft ? -k : k) * number.width;
        if (!m_pPage->IsRectInPage(d.x, d.y, d.width, d.height))
            return;
        const int yc = (2 * d.y + d.height - 1) / 2;
        const int edge = toLeft ? d.x : d.x + d.width - 1;
        for (int i = 0; i < d.height; ++i) {
            // Rows are taken from the middle outwards: for y = 40 and height 5 they run 42, 43,
            // 41, 44, 40.
            const int y = yc + (i % 2 == 1 ? (i + 1) / 2 : -(i / 2));
            const TRun start = RowRun(edge, y);
            if (!start.black)
                continue;
            CRect line(start.from, y, start.to, y);
            CPoint l, r;
            TraceLineEnds(line, false, &l, &r);
            // The right end comes back one row below its own.
            const int rightRow = r.y - 1;
            // Spans the rows of both ends, as a line may slant; the added row keeps a level line's
            // box from being empty.
            CRect part(line.left, std::min(l.y, rightRow), line.right, std::max(l.y, rightRow) + 1);
            if (part.Width() < S)
                continue;
            int s = 0;
            const CRect digit(number.x, number.y, number.x + number.width, number.y + number.height);
            // The stave depends on the digit alone, so no other row or place could succeed.
            if (m_pPage->NearestStaveAt(digit, &s) == nullptr)
                return;
            const CStaveParams* params = StaveParamsOf(s);
            const int X = static_cast<int>(std::trunc(0.3 * (params != nullptr ? params->headWidthB : m_params.headWidthB)));
            int extent = 0;
            bool down = true;
            if (toLeft)
                Image().MeasureBracketHook(part.left, part.left + X - 1, l.y, extent, down);
            else
                Image().MeasureBracketHook(part.right - X + 1, part.right, rightRow, extent, down);
            // The part reaches as far as its hook, as a bracket's part found
            // from its line does: a part as thin as the line leaves no room
            // for the number between it and the other half.
            if (down)
                part.bottom = std::max(part.bottom, part.top + extent);
            else
                part.top = std::min(part.top, part.bottom - extent);
            CTuplet tuplet(m_pPage);
            tuplet.SetSide(down ? -1 : 1);
            // A filled numberRect also tells AddOrMergeTuplet that this part was found beside a
            // number.
            tuplet.numberRect = digit;
            tuplet.number = value;
            tuplet.kind = 1;
            if (toLeft)
                tuplet.SetLeftPart(part);
            else
                tuplet.SetRightPart(part);
            tuplet.SetStave(StaveForSide(s, tuplet.side, number.x, (2 * number.y + number.height - 1) / 2));
            // The search goes on after a find; the same line met again in another row overlaps the
            // stored part and is turned away.
            AddOrMergeTuplet(tuplet);
        }
    }
}

// Stored tuplets are tried in order, and the first that overlaps the new part or merges with it
// settles the matter. An overlap with an earlier entry thus drops the part before a later partner
// is tried; it is stored alone only when neither happens.
void CLocArches::AddOrMergeTuplet(const CTuplet& tuplet)
{
    for (const auto& q : tuplets) {
        // A part found beside a number may touch a lone hooked line found
        // without one that hooks the other way: a slur leaving the
        // bracket's hook. That line is not this bracket and holds nothing off.
        const bool otherHalfLine = !q->IsComplete() && q->side != tuplet.side && q->numberRect.IsRectEmpty()
                                   && !tuplet.numberRect.IsRectEmpty();
        if (!otherHalfLine && q->OverlapsBounds(tuplet.rect))
            return;
        int value = -1;
        CRect numberRect;
        if (q->MergeParts(tuplet, m_params, value, numberRect)) {
            // The number comes from the merge and replaces the one the stored half carried.
            q->number = TupletNumber(value);
            q->numberRect = numberRect;
            q->kind = 1;
            return;
        }
    }
    tuplets.push_back(std::make_unique<CTuplet>(tuplet));
}

// Removes at most one tuplet, the first exportable one of kind 2 whose number covers rect; the
// brackets stored above are of kind 1 and stay.
void CLocArches::DropGroupTupletAt(const CRect& rect)
{
    for (std::size_t i = 0; i < tuplets.size(); ++i)
        if (IsTupletExportable(static_cast<int>(i)) && tuplets[i]->kind == 2 && tuplets[i]->NumberRectCovers(rect)) {
            // Erasing shifts the later indices, so the loop must end here.
            tuplets.erase(tuplets.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

} // namespace jx
