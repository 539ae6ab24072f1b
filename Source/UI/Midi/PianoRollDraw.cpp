// The picture of the piano roll: the keyboard in the label column and the
// program-change markers in the ruler band, over the base's picture.
#include "CMidiPianoRoll.h"

#include "CMidiNote.h"
#include "GDI/CDC.h"

#include <algorithm>

namespace jx {

// Heights are summed unscaled and each edge is scaled from the sum, so a row's bottom equals the
// next row's top and rounding errors do not pile up: heights of 10 at zoomY 1.25 give edges 0, 12,
// 25, 37.
void CMidiPianoRoll::DrawRowLabels(CDC& dc)
{
    double sum = 0;
    CRect client;
    GetClientRect(&client);
    const int visibleTop = GetScrollPosition().y;
    const int visibleBottom = visibleTop + client.Height();
    for (int row = GetFirstRow(); row < GetRowEnd(); ++row) {
        const int height = GetRowHeight(row);
        const int top = static_cast<int>(sum * zoomY);
        const int bottom = static_cast<int>((sum + height) * zoomY);
        // The sum advances before the visibility tests, so a skipped row still pushes the later
        // ones down.
        sum += height;
        if (bottom < visibleTop)
            continue;
        if (top > visibleBottom)
            break;
        DrawRowLabel(dc, top, bottom, row);
    }
}

// Row 0 holds the highest key. A white key draws a border only towards a white neighbour, as
// between keys 64 and 65; where a black key lies between two white ones, their border is the line
// through the middle of its row.
void CMidiPianoRoll::DrawRowLabel(CDC& dc, int top, int bottom, int row)
{
    const int key = kKeyCount - 1 - row;
    const int w = leftWidth;
    const bool black = IsBlackKey(key);
    const bool blackAbove = key < kKeyCount - 1 && IsBlackKey(key + 1);
    const bool blackBelow = key > 0 && IsBlackKey(key - 1);
    CPen keyPen(PS_SOLID, 2, 0x000000);
    CPen* previousPen = dc.SelectObject(&keyPen);
    if (black) {
        const int middle = (top + bottom) / 2;
        dc.MoveTo(0, middle);
        dc.LineTo(w, middle);
        // The black face covers the left three quarters, so the middle line shows only in the
        // right quarter.
        dc.FillSolidRect(0, top, w * 3 / 4, bottom - top, 0x000000);
    } else {
        if (!blackBelow) {
            dc.MoveTo(0, bottom);
            dc.LineTo(w - 1, bottom);
        }
        if (!blackAbove) {
            dc.MoveTo(0, top);
            dc.LineTo(w - 1, top);
        }
    }
    // keyPen must be deselected before it is destroyed; the right edge below is therefore drawn
    // with the caller's pen.
    dc.SelectObject(previousPen);
    dc.MoveTo(w - 1, top);
    dc.LineTo(w - 1, bottom);
    const int pitchClass = key % 12;
    // Only C and C sharp are named, for example keys 60 and 61.
    if (pitchClass != 0 && pitchClass != 1)
        return;
    CRect cell(0, top, black ? w * 3 / 4 : w, bottom);
    cell.DeflateRect(3, 3);
    cell.right -= 5;
    cell.bottom -= 2;
    const int previousMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF previousColour = dc.SetTextColor(black ? 0xFFFFFF : 0x000000);
    dc.DrawText(FormatMidiPitch(key), &cell, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    dc.SetTextColor(previousColour);
    dc.SetBkMode(previousMode);
}

void CMidiPianoRoll::DrawContent(CDC& dc)
{
    CMidiViewBase::DrawContent(dc);
    const CSize total = ContentSize();
    CRect client;
    GetClientRect(&client);
    // The origin is reset first because the clip rectangle is given in logical coordinates. The
    // clip then keeps scrolled markers out of the label column.
    dc.SetViewportOrg(0, 0);
    dc.SelectClipRgn(nullptr);
    dc.IntersectClipRect(leftWidth, 0, std::max(total.cx + leftWidth, client.Width()) + 1,
                         total.cy + headerHeight + 1);
    dc.SetViewportOrg(leftWidth - GetScrollPosition().x, static_cast<int>(headerHeight * 0.5));
    DrawProgramChanges(dc);
    dc.SetViewportOrg(0, 0);
    dc.SelectClipRgn(nullptr);
}

void CMidiPianoRoll::DrawProgramChanges(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    const int visibleLeft = GetScrollPosition().x;
    const int visibleRight = visibleLeft + client.Width();
    const double scaleY = MarkerScaleY();
    for (const CMidiMeasureRect& lane : programChangeLane) {
        const CRect box = lane.ScaledBox(zoomX, scaleY);
        if (box.right < visibleLeft - 10)
            continue;
        // Stopping here relies on the lanes being ordered from left to right.
        if (box.left > visibleRight + 10)
            break;
        lane.Draw(dc, zoomX, scaleY);
    }
}

} // namespace jx
