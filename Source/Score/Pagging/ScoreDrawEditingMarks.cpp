// Marks of the editing screen only: the band and lines of the active staff,
// the staff marker, drag handles and their links, coloured marker lines, the
// velocity and tempo cursor, the insertion note and the selection rectangle.
#include "CScoreDrawContext.h"

#include "GDI/CDC.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// COLORREF keeps its bytes as 0x00BBGGRR, so 0x0080FF is an orange (red 255, green 128) and not a
// blue.
constexpr COLORREF kEditingMarkHandlePen = 0x555555;
constexpr COLORREF kEditingMarkHorizontal = 0x0080FF;
constexpr COLORREF kEditingMarkCursor = 0x00AA00;
// A pitch in the units PitchToY takes, 256 to a staff step: 0x7FF900 is step 0x7FF9, seven steps
// under 0x8000.
constexpr std::int32_t kEditingMarkCursorFloor = 0x7FF900;

// Two steps make one space, so a staff whose topStep is eight above its bottomStep is four spaces
// high: with y 100 and space 8 the bottom line lies at 132.
int EditingMarkStaffBottom(const TStaffGeometry& staff)
{
    return staff.y + (staff.topStep - staff.bottomStep) / 2 * staff.space;
}

} // namespace

void CScoreDrawContext::DrawActiveStaffBand(const void* firstStaffObject, const void* lastStaffObject)
{
    const auto first = m_staffIndex.find(firstStaffObject);
    const auto last = m_staffIndex.find(lastStaffObject);
    // Either object may be absent from the index, so the end tests must come before the stored
    // pairs of page and staff number are read.
    if (m_pDC == nullptr || first == m_staffIndex.end() || last == m_staffIndex.end())
        return;
    const int page = first->second.first;
    // A band cannot cross pages: both staves must lie on the same one, and a page number outside
    // m_pages draws nothing.
    if (page < 0 || page >= static_cast<int>(m_pages.size()) || last->second.first != page)
        return;
    const std::vector<TStaffGeometry>& staves = m_pages[static_cast<std::size_t>(page)].staves;
    const TStaffGeometry& upper = staves.at(static_cast<std::size_t>(first->second.second));
    const TStaffGeometry& lower = staves.at(static_cast<std::size_t>(last->second.second));
    // Seven eighths of the page, one eighth of the ink: a faint band.
    const COLORREF background = m_colours[colourPageBackground];
    // The bytes are mixed one at a time so that no channel carries into the next: page 255 and ink
    // 0 give 7 * 255 / 8 = 223.
    COLORREF colour = 0;
    for (int shift = 0; shift < 32; shift += 8)
        colour |= ((7 * ((background >> shift) & 0xFF) + ((m_defaultColour >> shift) & 0xFF)) / 8) << shift;
    const CRect rect = PageRectDevice(page);
    PushColour(colour);
    // The height runs from the gap above the upper staff to the gap below the lower one, so staves
    // between the two are covered as well.
    m_pDC->Rectangle(rect.left + 10, upper.y - upper.gapAbove, rect.right - 10,
                     EditingMarkStaffBottom(lower) + lower.gapBelow);
    PopColours(1);
}

void CScoreDrawContext::DrawActiveStaffLines(const void* firstStaffObject, const void* lastStaffObject)
{
    const auto first = m_staffIndex.find(firstStaffObject);
    const auto last = m_staffIndex.find(lastStaffObject);
    if (m_pDC == nullptr || first == m_staffIndex.end() || last == m_staffIndex.end())
        return;
    const int page = first->second.first;
    if (page < 0 || page >= static_cast<int>(m_pages.size()) || last->second.first != page)
        return;
    const std::vector<TStaffGeometry>& staves = m_pages[static_cast<std::size_t>(page)].staves;
    // Clamping keeps both indices inside staves. If the first staff comes after the last, the loop
    // runs zero times.
    const int from = std::max(0, first->second.second);
    const int to = std::min(static_cast<int>(staves.size()) - 1, last->second.second);
    const CRect rect = PageRectDevice(page);
    PushColour(ColourForState(0, drawHighlighted, 0));
    for (int i = from; i <= to; ++i) {
        const TStaffGeometry& staff = staves[static_cast<std::size_t>(i)];
        // Two bars, two pixels high, frame the staff at the outer edges of its gaps, the edges
        // DrawActiveStaffBand also fills to.
        for (const int y : {EditingMarkStaffBottom(staff) + staff.gapBelow, staff.y - staff.gapAbove})
            m_pDC->Rectangle(rect.left + 10, y, rect.right - 10, y + 2);
    }
    PopColours(1);
}

CRect CScoreDrawContext::DrawStaffMarker(std::int32_t x, int offset)
{
    const TStaffGeometry* staff = CurrentStaff();
    if (m_pDC == nullptr || staff == nullptr)
        return CRect(0, 0, 0, 0);
    // The offset is scaled by the zoom before it is added to the top line's y, and a positive one
    // moves the marker down: 200 at zoom 2 is 4 pixels.
    const int e = StepToY(staff->topStep) + static_cast<int>(offset * zoom / 100);
    const int left = XToDevice(x);
    PushBrush(ColourForState(-1, drawHighlighted, 0));
    PushPen(ColourForState(-1, drawActive, 0), 0, PS_SOLID);
    const POINT points[3] = {{left - 10, e - 7}, {left - 3, e}, {left - 10, e + 7}};
    m_pDC->Polygon(points, 3);
    PopPens(1);
    PopBrushes(1);
    // The caller gets the marker's bounds in device units, taken from the three points above; an
    // empty rectangle means that nothing was drawn.
    return CRect(left - 10, e - 7, left - 3, e + 7);
}

void CScoreDrawContext::DrawHandle(CChunkHandle& handle)
{
    if (m_pDC == nullptr || CurrentStaff() == nullptr)
        return;
    // The device position is kept in the handle because DrawHandleLink reads it from both ends.
    // Draw both handles before their link, or the line joins old points.
    handle.deviceX = XToDevice(handle.x);
    handle.deviceY = PitchToY(handle.y);
    PushPen(kEditingMarkHandlePen, 0, PS_SOLID);
    PushBrush(ColourForState(-1, drawHighlighted, 0));
    // GDI leaves out the right and bottom edges, so -2 and +3 give a five pixel square centred on
    // the point.
    m_pDC->Rectangle(handle.deviceX - 2, handle.deviceY - 2, handle.deviceX + 3, handle.deviceY + 3);
    PopBrushes(1);
    PopPens(1);
}

void CScoreDrawContext::DrawHandleLink(const CChunkHandlePool& pool, const CChunkHandle& handle)
{
    // The partner must be live before GetAt is asked for it; a handle without one simply has no
    // link.
    if (m_pDC == nullptr || !pool.IsLive(handle.GetPartner()))
        return;
    const CChunkHandle& partner = pool.GetAt(handle.GetPartner());
    PushPen(ColourForState(-1, drawHighlighted, 0), 0, PS_DOT);
    m_pDC->MoveTo(handle.deviceX, handle.deviceY);
    m_pDC->LineTo(partner.deviceX, partner.deviceY);
    PopPens(1);
}

void CScoreDrawContext::DrawHorizontalMarker(std::int32_t x0, std::int32_t x1, int pitch)
{
    if (m_pDC == nullptr || CurrentStaff() == nullptr)
        return;
    const int y = PitchToY(pitch);
    PushPen(kEditingMarkHorizontal, 3, PS_SOLID);
    m_pDC->MoveTo(XToDevice(x0), y);
    m_pDC->LineTo(XToDevice(x1), y);
    PopPens(1);
}

void CScoreDrawContext::DrawVerticalMarker(std::int32_t x, int pitch0, int pitch1, COLORREF colour)
{
    if (m_pDC == nullptr || CurrentStaff() == nullptr)
        return;
    PushPen(colour, 3, PS_SOLID);
    m_pDC->MoveTo(XToDevice(x), PitchToY(pitch0));
    m_pDC->LineTo(XToDevice(x), PitchToY(pitch1));
    PopPens(1);
}

void CScoreDrawContext::DrawVerticalCursor(std::int32_t x, int pitch)
{
    // From the value down to the floor of the velocity and tempo band.
    DrawVerticalMarker(x, pitch, kEditingMarkCursorFloor, kEditingMarkCursor);
}

void CScoreDrawContext::DrawInsertionNote(std::int32_t x, int step)
{
    const TStaffGeometry* staff = CurrentStaff();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    // The neighbouring steps lie two steps apart, so h is one space in pixels and the point
    // halfway between them is the note's centre.
    const int above = StepToY(step + 1), below = StepToY(step - 1);
    const int h = std::abs(above - below);
    const int cx = XToDevice(x) - staff->space / 2;
    const int cy = (above + below) / 2;
    const int r = static_cast<int>(h / 2.5);
    // An odd h puts the true centre half a pixel past cy, so the far side gets one more pixel.
    // Above 100 and below 111 give cy 105, r 4 and an ellipse from 101 to 111; below 110 gives 101
    // to 110.
    const int far = r + (h % 2 != 0 ? 2 : 1);
    // No pen or brush is pushed here, so the note takes those already selected in the DC.
    m_pDC->Ellipse(cx - r, cy - r, cx + far, cy + far);
}

void CScoreDrawContext::DrawSelectionRect(const CRect& rect)
{
    if (m_pDC == nullptr)
        return;
    CRect normal = rect;
    // Dragging up or to the left swaps the sides; the copy is put in order because the caller's
    // rectangle is const.
    normal.NormalizeRect();
    // GDI draws a focus rectangle by XOR, so a second call with the same rectangle takes it off
    // again.
    m_pDC->DrawFocusRect(&normal);
}

} // namespace jx
