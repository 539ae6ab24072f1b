// Painting of the time-line MIDI views: ruler, row labels, grid, selection,
// items, drag feedback and the play cursor. Every walk over rows and
// measures skips what lies before the visible range and stops at the first
// thing beyond it, so a paint costs what is visible.
#include "CMidiViewBase.h"

#include "CMidi.h"
#include "CMidiMeasure.h"
#include "CMidiSystem.h"
#include "GDI/CDC.h"

#include <algorithm>
#include <cstdio>

namespace jx {

namespace {

// Red, green and blue are equal in each of these three values, so the byte order inside a COLORREF
// makes no difference to them.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kSelectionGrey = 0xB4B4B4;
constexpr COLORREF kFeedbackGrey = 0x808080;

// The product is formed in 64 bits, so large arguments don't overflow before the division. The
// result is cut towards zero: 20 pixels at 96 dpi give 20 * 72 / 96 = 15 points. A zero
// denominator gives -1 instead of a division fault.
int MulDivInt(int number, int numerator, int denominator)
{
    return denominator == 0 ? -1 : static_cast<int>((static_cast<long long>(number) * numerator) / denominator);
}

// A rectangle outline in the current pen.
void Outline(CDC& dc, const CRect& rect)
{
    // The lines lie on the right and bottom coordinates themselves, so the outline covers one more
    // pixel each way than a fill of the same rectangle. LineTo leaves out its end pixel, and the
    // next line starts there.
    dc.MoveTo(rect.left, rect.top);
    dc.LineTo(rect.right, rect.top);
    dc.LineTo(rect.right, rect.bottom);
    dc.LineTo(rect.left, rect.bottom);
    dc.LineTo(rect.left, rect.top);
}

// The first measure rectangle of the row that ends at or after the pixel x:
// rows are in time order, so a binary search finds where the visible part
// of a long piece starts.
CMidiRowRects::const_iterator FirstVisible(const CMidiRowRects& row, int x, double zoomX)
{
    // If the whole row ends before x, the result is row.end(), which callers must test before they
    // dereference it. The search relies on right edges that don't decrease along the row.
    return std::partition_point(row.begin(), row.end(), [x, zoomX](const CMidiMeasureRect& rect) {
        // The edge is cut to whole pixels just as the painting code does it, so a measure that
        // ends exactly on x still counts as visible.
        return static_cast<int>(rect.box.right * zoomX) < x;
    });
}

} // namespace

// Nothing is prepared here, since OnDraw and DrawContent set the viewport origin themselves for
// each part they paint.
void CMidiViewBase::OnPrepareDC(CDC* /*dc*/, CPrintInfo* /*info*/) {}

// Brings a font to the wanted pixel height, capped at maxPoints. At 96 dpi a height of 40 is 30
// points; with a limit of 12 it becomes 12 * 96 / 72 = 16 pixels. The record keeps the height last
// used, so a call that ends at the same height leaves the font object alone.
void CMidiViewBase::UpdateFont(CFont& font, LOGFONT& record, int height, int maxPoints, int dpi)
{
    if (MulDivInt(height, 72, dpi) > maxPoints)
        height = MulDivInt(maxPoints, dpi, 72);
    if (height == record.lfHeight)
        return;
    record.lfHeight = height;
    // A width of zero lets the font mapper choose one that fits the new height, instead of
    // stretching the old width.
    record.lfWidth = 0;
    // The CFont has to give up its old GDI font before it can take the new one.
    font.DeleteObject();
    font.CreateFontIndirect(&record);
}

// Paints in layers: the content first, then the drag feedback, then the play cursor on top. Fonts
// are brought up to date before DrawContent selects them, and the change flags are cleared at the
// very end, once they have been used.
void CMidiViewBase::OnDraw(CDC* pDC)
{
    if (!pDC)
        return;
    CDC& dc = *pDC;
    dc.SetViewportOrg(leftWidth, headerHeight);
    // The floor of 1 keeps a device that reports zero from turning up as a zero divisor in
    // UpdateFont.
    const int dpi = std::max(dc.GetDeviceCaps(LOGPIXELSY), 1);
    // The label font follows the vertical zoom, with two pixels taken off the row height: a label
    // row of 12 at zoom 1.5 asks for 16 pixels.
    if (rowFontChanged)
        UpdateFont(rowFont, rowFontRecord, static_cast<int>(GetLabelRowHeight() * zoomY) - 2, maxRowFontPoints, dpi);
    if (rulerFontChanged)
        UpdateFont(rulerFont, rulerFontRecord, (2 * headerHeight) / 3, maxRulerFontPoints, dpi);
    DrawContent(dc);
    // DrawContent leaves the origin scrolled and the clip set to the data area. The feedback works
    // in client pixels and sets its own clip, so both must be reset here, and once more before the
    // play cursor.
    dc.SetViewportOrg(0, 0);
    dc.SelectClipRgn(nullptr);
    DrawDragFeedback(dc);
    DrawPendingFeedback(dc);
    dc.SetViewportOrg(0, 0);
    dc.SelectClipRgn(nullptr);
    // A negative tick means that there is no cursor to show.
    if (playTick >= 0)
        DrawPlayCursor(playTick, dc);
    leftWidthChanged = rulerFontChanged = zoomXChanged = rowFontChanged = false;
}

// Paints with the origin moved for each part: the ruler follows the horizontal scroll alone, the
// row labels the vertical scroll alone, and the grid and items follow both. On return the scrolled
// origin and the clip are still set, and OnDraw undoes them.
void CMidiViewBase::DrawContent(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    const int w = client.Width();
    const int h = client.Height();
    const CPoint scroll = GetScrollPosition();
    const CSize total = ContentSize();

    dc.SetViewportOrg(0, 0);
    dc.FillSolidRect(0, 0, w, h, kWhite);
    // The background colour ends with the last row or at the window's bottom, whichever comes
    // first; below the last row the white fill stays visible.
    dc.FillSolidRect(leftWidth, headerHeight, w - leftWidth,
                     std::min(total.cy + headerHeight, h) - headerHeight, backgroundColor);
    dc.FillSolidRect(0, 0, leftWidth, h, kWhite);
    dc.FillSolidRect(0, 0, w, headerHeight, kWhite);

    CPen* previousPen = dc.SelectObject(&framePen);
    // At least one pixel beyond the window, so the right side of the ruler frame stays out of
    // sight when the content is narrower than the window.
    const int right = std::max(total.cx + leftWidth, w) + 1;
    Outline(dc, CRect(0, 0, right, headerHeight));
    Outline(dc, CRect(0, 0, leftWidth, total.cy + headerHeight + 1));

    CFont* previousFont = dc.SelectObject(&rulerFont);
    dc.SetViewportOrg(leftWidth - scroll.x, 0);
    DrawRuler(dc);
    dc.SelectObject(&rowFont);
    dc.SetViewportOrg(0, headerHeight - scroll.y);
    DrawRowLabels(dc);
    // The corner frame is drawn again after the ruler and the labels, so that it lies over any
    // lines they put there while scrolled.
    dc.SetViewportOrg(0, 0);
    dc.SelectObject(&framePen);
    Outline(dc, CRect(0, 0, leftWidth, headerHeight));
    dc.SelectObject(previousPen);
    dc.SelectObject(previousFont);

    // The clip is set while the origin is still (0, 0), so its rectangle is in client pixels. The
    // next line moves the origin, but not a clip that is already set, and scrolled content
    // therefore can't run into the ruler or the labels.
    dc.IntersectClipRect(leftWidth, headerHeight, right, total.cy + headerHeight + 1);
    dc.SetViewportOrg(leftWidth - scroll.x, headerHeight - scroll.y);
    // This order matters: the selection is a solid fill and would hide the grid lines and items if
    // it came after them.
    DrawSelection(dc);
    DrawGrid(dc);
    DrawItems(dc);
}

// Draws the line at the right end of the cell and centres the number in it. Coordinates are ruler
// pixels before scrolling, because the caller's origin already takes the scroll into account.
void CMidiViewBase::DrawMeasureNumber(CDC& dc, CMidiSystem* /*system*/, int left, int right, int number)
{
    dc.MoveTo(right, 0);
    dc.LineTo(right, headerHeight - 1);
    CRect cell(left, 0, right, headerHeight);
    cell.DeflateRect(1, 1);
    // A cell that is too narrow keeps its line but loses its number: 3 pixels less one on each
    // side leave a width of 1.
    if (cell.Width() <= 1)
        return;
    char text[16];
    // The longest 32-bit value takes 11 characters and a terminator, so 16 are enough.
    std::snprintf(text, sizeof(text), "%d", number);
    dc.DrawText(text, -1, &cell, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

// Takes the measure widths from the first row and lets them stand for the whole view. Cells that
// exist come first, then repeated ones up to the right edge of the window.
void CMidiViewBase::DrawRuler(CDC& dc)
{
    if (!HasFirstRow())
        return;
    CRect client;
    GetClientRect(&client);
    const int visibleLeft = GetScrollPosition().x;
    const int visibleRight = visibleLeft + client.Width();
    const CMidiRowRects& row = rows[static_cast<std::size_t>(GetFirstRow())];
    if (row.empty())
        return;
    auto cell = FirstVisible(row, visibleLeft, zoomX);
    // Numbers follow the position in the row, starting at 1, so skipping 4 measures on the left
    // makes the first one drawn number 5.
    int number = static_cast<int>(cell - row.begin()) + 1;
    for (; cell != row.end(); ++cell, ++number) {
        const int startX = static_cast<int>(cell->box.left * zoomX);
        const int endX = static_cast<int>(cell->box.right * zoomX);
        // This leaves the whole method, not just the loop, because the continuation would lie
        // further right still.
        if (startX > visibleRight)
            return;
        DrawMeasureNumber(dc, cell->object ? cell->object->GetSystem() : nullptr, startX, endX, number);
    }
    // Past the last measure the ruler goes on in measures of the last one's length.
    const CMidiMeasureRect& last = row.back();
    const int lastStart = static_cast<int>(last.box.left * zoomX);
    int endX = static_cast<int>(last.box.right * zoomX);
    const int pixels = endX - lastStart;
    // A last measure of less than one pixel would divide by zero below and give the loop a step
    // that gets nowhere.
    if (pixels < 1)
        return;
    CMidiSystem* column = last.object ? last.object->GetSystem() : nullptr;
    // Jumps over the repeated measures left of the window in one step. With endX 400, 100 pixels
    // per measure and visibleLeft 1050, 6 are skipped: drawing starts at 1000 and the number grows
    // by 6.
    if (endX < visibleLeft) {
        const int skipped = (visibleLeft - endX) / pixels;
        endX += skipped * pixels;
        number += skipped;
    }
    for (; endX <= visibleRight; endX += pixels, ++number)
        DrawMeasureNumber(dc, column, endX, endX + pixels, number);
}

// Hands the visitor each visible row with its top and bottom in zoomed content pixels, not yet
// scrolled. A row takes its vertical extent from its first measure, so empty rows have none and
// are passed over.
void CMidiViewBase::ForEachVisibleRow(const RowVisitor& visit) const
{
    CRect client;
    GetClientRect(&client);
    const int visibleTop = GetScrollPosition().y;
    const int visibleBottom = visibleTop + client.Height();
    // The row end is held to the size of rows, so a range that reaches past the built rectangles
    // isn't indexed.
    const int end = std::min(GetRowEnd(), static_cast<int>(rows.size()));
    for (int index = std::max(GetFirstRow(), 0); index < end; ++index) {
        const CMidiRowRects& row = rows[static_cast<std::size_t>(index)];
        if (row.empty())
            continue;
        const int top = static_cast<int>(row.front().box.top * zoomY);
        const int bottom = static_cast<int>(row.front().box.bottom * zoomY);
        // Stopping here depends on rows being stored from top to bottom.
        if (top > visibleBottom)
            break;
        if (bottom >= visibleTop)
            visit(index, row, top, bottom);
    }
}

// Adds the horizontal limits to ForEachVisibleRow. The top and bottom passed on are those of the
// row, not of the single measure.
void CMidiViewBase::ForEachVisibleMeasure(const MeasureVisitor& visit) const
{
    CRect client;
    GetClientRect(&client);
    const int visibleLeft = GetScrollPosition().x;
    const int visibleRight = visibleLeft + client.Width();
    ForEachVisibleRow([&](int, const CMidiRowRects& row, int top, int bottom) {
        for (auto cell = FirstVisible(row, visibleLeft, zoomX); cell != row.end(); ++cell) {
            if (static_cast<int>(cell->box.left * zoomX) > visibleRight)
                break;
            visit(*cell, top, bottom);
        }
    });
}

void CMidiViewBase::DrawRowLabels(CDC& dc)
{
    ForEachVisibleRow(
        [&](int index, const CMidiRowRects&, int top, int bottom) { DrawRowLabel(dc, top, bottom, index); });
}

// Draws the row lines first, then the beat and measure lines, then the line at the stored
// position. The vertical lines take their places from the first row's measures and run the full
// content height.
void CMidiViewBase::DrawGrid(CDC& dc)
{
    if (!HasFirstRow())
        return;
    CRect client;
    GetClientRect(&client);
    const CPoint scroll = GetScrollPosition();
    const CSize total = ContentSize();
    const int visibleRight = scroll.x + client.Width();
    const int visibleBottom = scroll.y + client.Height();
    CPen* previousPen = dc.SelectObject(&framePen);
    const int right = std::max(total.cx, visibleRight);

    // The sum stays a double and is cut to a pixel just for drawing, so rounding doesn't pile up:
    // two rows of 22.5 pixels end at 45, not 44.
    double y = 0;
    // One turn more than there are rows gives the line below the last one. That extra turn must
    // not ask for a row height, hence the test before y is advanced.
    for (int row = GetFirstRow(); row <= GetRowEnd(); ++row) {
        if (y > visibleBottom)
            break;
        if (y >= scroll.y) {
            dc.MoveTo(-1, static_cast<int>(y));
            dc.LineTo(right, static_cast<int>(y));
        }
        if (row < GetRowEnd())
            y += GetRowHeight(row) * zoomY;
    }

    const CMidiRowRects& row = rows[static_cast<std::size_t>(GetFirstRow())];
    CMidi* midi = GetMidi();
    const int division = midi ? midi->GetDivision() : 0;
    // Ticks per beat from the ticks of a quarter note: with a division of 480 and a denominator of
    // 8 a beat is 480 * 4 / 8 = 240 ticks. Zero stands for unknown and turns the beat lines off.
    const auto beatTicks = [division](const CMidiSystem* column) {
        return column && column->GetDenominator() > 0 ? division * 4.0 / column->GetDenominator() : 0.0;
    };
    // Draws one measure's beats, then the line at its end. With beat 480, zoom 0.1 and a measure
    // from 0 to 192, beat lines fall at 48, 96, 144 and 192, and the measure pen then covers the
    // last one.
    const auto drawMeasure = [&](int startX, int endX, double beat) {
        if (beat > 0) {
            dc.SelectObject(&beatPen);
            for (int k = 1;; ++k) {
                const int x = static_cast<int>(k * beat * zoomX) + startX;
                dc.MoveTo(x, 0);
                dc.LineTo(x, total.cy);
                if (x >= endX)
                    break;
            }
        }
        dc.SelectObject(&measurePen);
        dc.MoveTo(endX, 0);
        dc.LineTo(endX, total.cy);
    };
    for (auto cell = FirstVisible(row, scroll.x, zoomX); cell != row.end(); ++cell) {
        const int startX = static_cast<int>(cell->box.left * zoomX);
        if (startX > visibleRight)
            break;
        drawMeasure(startX, static_cast<int>(cell->box.right * zoomX),
                    beatTicks(cell->object ? cell->object->GetSystem() : nullptr));
    }
    // The last measure is repeated to the right edge with its own length and beat, as in the
    // ruler, so grid and ruler stay in line past the end of the piece.
    if (!row.empty()) {
        const CMidiMeasureRect& last = row.back();
        int startX = static_cast<int>(last.box.right * zoomX);
        const int pixels = startX - static_cast<int>(last.box.left * zoomX);
        const double beat = beatTicks(last.object ? last.object->GetSystem() : nullptr);
        if (pixels > 0) {
            if (startX < scroll.x)
                startX += (scroll.x - startX) / pixels * pixels;
            for (; startX <= visibleRight; startX += pixels)
                drawMeasure(startX, startX + pixels, beat);
        }
    }
    // This is the position stored in the CMidi; the moving cursor is drawn separately by
    // DrawPlayCursor from playTick.
    if (midi && midi->GetPlayCursor() >= 0) {
        dc.SelectObject(&positionPen);
        const int x = static_cast<int>(midi->GetPlayCursor() * zoomX);
        dc.MoveTo(x, 0);
        dc.LineTo(x, total.cy);
    }
    dc.SelectObject(previousPen);
}

void CMidiViewBase::DrawSelection(CDC& dc)
{
    ForEachVisibleMeasure([&](const CMidiMeasureRect& cell, int top, int bottom) {
        const CMidiMeasure* measure = cell.object;
        if (!measure || !measure->IsSelected())
            return;
        // Range ends are offsets from the measure's left edge, and a negative one stands for the
        // edge itself. In a measure from 1920 to 3840 a range of 480 to 960 covers 2400 to 2880,
        // at zoom 0.1 the pixels 240 to 288.
        const int start = measure->GetRangeStart() >= 0 ? cell.box.left + measure->GetRangeStart() : cell.box.left;
        const int stop = measure->GetRangeEnd() >= 0 ? cell.box.left + measure->GetRangeEnd() : cell.box.right;
        const int left = static_cast<int>(start * zoomX);
        // The width is the difference of two truncated positions, so selected measures that adjoin
        // meet without a gap or an overlap.
        dc.FillSolidRect(left, top, static_cast<int>(stop * zoomX) - left, bottom - top, kSelectionGrey);
    });
}

void CMidiViewBase::DrawItems(CDC& dc)
{
    ForEachVisibleMeasure([&](const CMidiMeasureRect& cell, int, int) { cell.Draw(dc, zoomX, zoomY); });
}

// Works in client pixels, so OnDraw must have reset the origin. Tick 1920 at zoom 0.1, with a left
// column of 100 and a scroll of 50, lands at 192 + 100 - 50 = 242.
void CMidiViewBase::DrawPlayCursor(int tick, CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    const CSize total = ContentSize();
    const int x = static_cast<int>(tick * zoomX) + leftWidth - GetScrollPosition().x;
    // A cursor that has scrolled out to the left would otherwise be drawn across the row labels.
    if (x < client.left || x >= client.right || x <= leftWidth || x > leftWidth + total.cx)
        return;
    CPen* previousPen = dc.SelectObject(&playCursorPen);
    dc.MoveTo(x, 0);
    dc.LineTo(x, headerHeight + std::min(total.cy, m_sizePage.cy) - 1);
    dc.SelectObject(previousPen);
}

// Shows one kind of drag at a time: a rubber band goes first, then a row boundary, then a column
// boundary. A boundary index of -1 means that none is held.
void CMidiViewBase::DrawDragFeedback(CDC& dc)
{
    if (!boundaryDrag && !rubberBand)
        return;
    CRect client;
    GetClientRect(&client);
    const CSize step = AutoScrollDelta(lastMousePoint);
    CPoint point = lastMousePoint;
    // A width of 0 gives a pen one pixel wide.
    CPen grey(PS_SOLID, 0, kFeedbackGrey);
    CPen* previousPen = dc.SelectObject(&grey);
    if (rubberBand) {
        const CRect data = DataArea();
        dc.IntersectClipRect(&data);
        // The anchor stays on the same content while the view auto-scrolls.
        anchorPoint -= step;
        point -= step;
        CRect band(anchorPoint, point);
        band.NormalizeRect();
        Outline(dc, band);
    } else if (rowBoundary >= 0) {
        if (!firstMove) {
            dc.MoveTo(0, currentPoint.y);
            dc.LineTo(client.right, currentPoint.y);
        }
        // Boundary 0 is the fixed edge of the header. Higher ones belong to rows and get the same
        // shift that OnMouseMove applies to currentPoint.
        if (rowBoundary >= 1)
            point -= step;
        dc.MoveTo(0, point.y);
        dc.LineTo(client.right, point.y);
    } else if (columnBoundary >= 0) {
        if (!firstMove) {
            dc.MoveTo(currentPoint.x, 0);
            dc.LineTo(currentPoint.x, client.bottom);
        }
        if (columnBoundary >= 1)
            point -= step;
        dc.MoveTo(point.x, 0);
        dc.LineTo(point.x, client.bottom);
    }
    // The local pen must be out of the device context before it is destroyed at the end of the
    // method.
    dc.SelectObject(previousPen);
}

// Only stores the request and asks for a paint; DrawPendingFeedback does the drawing. The
// rectangles are in device pixels. One call serves one paint, so each further step of a drag needs
// a call of its own.
void CMidiViewBase::SetDragFeedback(const CRect& oldRect, const CRect& newRect, const CRect& clipRect,
                                    CSize scrollStep)
{
    dragFeedbackOld = oldRect;
    dragFeedbackNew = newRect;
    dragFeedbackClip = clipRect;
    dragFeedbackScroll = scrollStep;
    dragFeedbackPending = true;
    Invalidate(FALSE);
}

void CMidiViewBase::SetDragFeedbackModel(const CRect& oldModelRect, const CRect& newModelRect, CSize scrollStep)
{
    // An empty old rectangle is passed on as it is, so the conversion can't give it an extent.
    const CRect oldRect = oldModelRect.IsRectEmpty() ? oldModelRect : ModelRectToDevice(oldModelRect);
    SetDragFeedback(oldRect, ModelRectToDevice(newModelRect), DataArea(), scrollStep);
}

// Runs inside OnDraw, after the content has been painted. A requested scroll is carried out here
// as well, which is why it must then ask for another paint.
void CMidiViewBase::DrawPendingFeedback(CDC& dc)
{
    if (!dragFeedbackPending)
        return;
    dc.IntersectClipRect(&dragFeedbackClip);
    if (dragFeedbackScroll.cx != 0 || dragFeedbackScroll.cy != 0) {
        const CPoint scroll = GetScrollPosition();
        ScrollToPosition(CPoint(scroll.x + dragFeedbackScroll.cx, scroll.y + dragFeedbackScroll.cy));
        RequestRepaint();
        // The outline was computed for the old scroll position, so it moves against the scroll:
        // after 10 pixels to the right, a left edge at 200 goes to 190.
        dragFeedbackNew.OffsetRect(-dragFeedbackScroll.cx, -dragFeedbackScroll.cy);
    }
    CPen grey(PS_SOLID, 0, kFeedbackGrey);
    CPen* previousPen = dc.SelectObject(&grey);
    Outline(dc, dragFeedbackNew);
    dc.SelectObject(previousPen);
    // Clearing the flag keeps later paints from repeating the scroll step.
    dragFeedbackPending = false;
}

} // namespace jx
