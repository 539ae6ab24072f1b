/*
 * Draws a ruler band with its labels, ticks and markers, and lets the markers be dragged. The code
 * works in coordinates along and across the band, which Along, Across and Make swap for the
 * vertical ruler, so one path serves both directions. Markers are stored in page units; Draw
 * scales them to device pixels and PagePosition does the reverse for the mouse. A drag runs
 * through BeginDrag, any number of DragTo calls and EndDrag, with m_nDraggedId as the shared
 * state, and the owner learns the new position only at the end.
 */
#include "CScoreRuler.h"

#include "CString.h"
#include "GDI/CBrush.h"
#include "GDI/CDC.h"
#include "GDI/CFont.h"
#include "GDI/CPen.h"
#include "WinApi/WinApiSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jx {

namespace {

// Device pixels a label needs at least.
constexpr double kScoreRulerMinLabelGap = 30.0;
// Font of the labels: normal weight, the sans-serif family.
constexpr int kScoreRulerFontWeight = 400;
constexpr BYTE kScoreRulerSwissFamily = 0x20;

int ScoreRulerTrunc(double value) { return static_cast<int>(value); }

} // namespace

// With start 0, origin 100, end 200 and d 40, each unit gets a label. The first position is 100 -
// 2 * 40 = 20, so labels stand at 20, 60, 100, 140 and 180 and read 2, 1, 0, 1, 2: values count
// away from the page origin on both sides.
ScoreRulerScale ComputeScoreRulerScale(int start, int origin, int end, double d)
{
    ScoreRulerScale scale;
    // Written this way the test also catches a NaN. A d of 0 must not get past it, as the loop
    // below would never end.
    if (!(d > 0.0))
        return scale;
    int k = 1;
    // Finds the smallest whole number of units that keeps labels far enough apart: with d 12 the
    // steps are 12, 24 and 36, so k becomes 3.
    while (k * d < kScoreRulerMinLabelGap)
        ++k;
    scale.unitsPerLabel = k;
    const double g = k * d;
    const double h = g / 2;
    const int p0 = ScoreRulerTrunc(start + (origin - ScoreRulerTrunc(origin / d) * d));
    // A unit smaller than one pixel truncates to 0, which would then be a divisor; 1 is the least
    // allowed.
    const int unit = std::max(1, ScoreRulerTrunc(d));
    // Runs half a step past the end, so a label centred just outside the band can still show the
    // part that reaches into it.
    for (double p = p0; p < end + h; p += g) {
        const int value = std::abs((ScoreRulerTrunc(p) - origin - start) / unit);
        scale.labels.push_back({ScoreRulerTrunc(p), std::to_string(value)});
    }
    // Ticks divide a single unit, so they are left out once a label step covers several.
    if (k == 1) {
        for (double p = p0 - h; p < end; p += g)
            scale.halfTicks.push_back(ScoreRulerTrunc(p));
        // Each pass adds the two quarters around a half tick. With labels 40 apart from 20, the
        // half ticks fall on 0, 40, 80 and the quarters on 10, 30, 50, 70.
        for (double q = p0 - g / 4; q < end; q += g) {
            scale.quarterTicks.push_back(ScoreRulerTrunc(q));
            scale.quarterTicks.push_back(ScoreRulerTrunc(q + h));
        }
    }
    return scale;
}

void CScoreRuler::AddMarker(int position, int id, int kind, int lineMarker)
{
    ScoreRulerMarker marker;
    // DragTo applies the same lower limit, so no stored marker position is below 0.
    marker.position = std::max(0, position);
    marker.id = id;
    marker.kind = static_cast<std::uint8_t>(kind);
    marker.lineMarker = static_cast<std::uint8_t>(lineMarker);
    m_markers.push_back(marker);
}

void CScoreRuler::AddColouredMarker(int position, int id, int kind, int lineMarker, COLORREF fill, COLORREF dark,
                                    COLORREF light)
{
    // Adding through AddMarker keeps its limit on the position; the new marker is then the last
    // one, and its default colours are replaced.
    AddMarker(position, id, kind, lineMarker);
    m_markers.back().fill = fill;
    m_markers.back().dark = dark;
    m_markers.back().light = light;
}

// Turns a client coordinate into page units by taking off the scroll, the page origin and the
// other ruler's band. Unscrolled, with origin 50 and zoom 50, coordinate 170 gives 170 - 50 - 20 =
// 100 pixels, or 200 page units. The owner must be set; the callers test that.
int CScoreRuler::PagePosition(int coordinate) const
{
    const double zoom = m_pOwner->GetRulerZoom();
    if (!(zoom > 0.0))
        return 0;
    const int along = Along(m_pOwner->GetRulerScroll()) + coordinate - Along(m_pOwner->GetRulerPageOrigin()) - kBand;
    return static_cast<int>(along * 100 / zoom);
}

void CScoreRuler::BeginDrag(int x, int y)
{
    // Cleared before anything else, so a press that hits nothing also ends an earlier drag.
    m_nDraggedId = 0;
    if (m_pOwner == nullptr || !(m_pOwner->GetRulerZoom() > 0.0))
        return;
    const CPoint press(x, y);
    const int u = PagePosition(Along(press));
    // This is five device pixels expressed in page units, so the catch range looks the same at
    // every zoom: 10 units at zoom 50, 5 at zoom 100.
    const double tolerance = 500 / m_pOwner->GetRulerZoom();
    const std::uint8_t kind = Across(press) < kBand / 2 ? 1 : 0;
    // The search goes on after a hit because Draw paints later markers over earlier ones, so the
    // last hit is the one on top. A marker with id 0 cannot be dragged, since 0 stands for no
    // drag.
    for (const ScoreRulerMarker& marker : m_markers)
        if (marker.kind == kind && std::abs(marker.position - u) < tolerance)
            m_nDraggedId = marker.id;
}

void CScoreRuler::DragTo(int coordinate)
{
    if (m_nDraggedId == 0 || m_pOwner == nullptr)
        return;
    const int position = std::max(0, PagePosition(coordinate));
    for (ScoreRulerMarker& marker : m_markers)
        if (marker.id == m_nDraggedId)
            marker.position = position;
    m_pOwner->RepaintRulers();
}

void CScoreRuler::EndDrag()
{
    const int id = m_nDraggedId;
    // Cleared before the owner is called, so IsDragging is already false while the owner handles
    // the change.
    m_nDraggedId = 0;
    if (id == 0 || m_pOwner == nullptr)
        return;
    const ScoreRulerMarker* last = nullptr;
    for (const ScoreRulerMarker& marker : m_markers)
        if (marker.id == id)
            last = &marker;
    // The position is passed by value and the pointer is not used again, so the owner may rebuild
    // the markers during this call. It is called even if the marker did not move.
    if (last != nullptr)
        m_pOwner->ChangeRulerPosition(id, last->position);
}

void CScoreRuler::DrawMarker(CDC* dc, const ScoreRulerMarker& marker, int p) const
{
    const bool outer = marker.kind == 1;
    // The short bar is a plate ten pixels long with a thin stem towards the middle of the band. It
    // is drawn in the pen and brush the caller has selected, not in the marker's colours.
    if (m_bVertical && marker.lineMarker) {
        const int a1 = outer ? 2 : 18, a2 = outer ? 4 : 16, a3 = outer ? 7 : 13;
        const CPoint c1 = Make(a1, p - 5), c2 = Make(a2, p + 5);
        dc->Rectangle(c1.x, c1.y, c2.x, c2.y);
        const CPoint d1 = Make(a1, p - 1), d2 = Make(a3, p + 1);
        dc->Rectangle(d1.x, d1.y, d2.x, d2.y);
        return;
    }
    const int tip = outer ? 9 : 10, mid = outer ? 4 : 15, back = outer ? 2 : 17;
    // An arrow with its tip near the middle of the band and its back near the edge. The outline
    // takes the caller's pen, which is black when Draw calls.
    const POINT points[5] = {Make(tip, p), Make(mid, p - 5), Make(back, p - 5), Make(back, p + 5), Make(mid, p + 5)};
    CBrush fill;
    fill.CreateSolidBrush(marker.fill);
    CBrush* oldBrush = dc->SelectObject(&fill);
    dc->Polygon(points, 5);
    dc->SelectObject(oldBrush);
    // One pixel inside: the light edges above, the dark ones below, raised.
    const int inward = outer ? 1 : -1;
    CPen light(PS_SOLID, 1, marker.light), dark(PS_SOLID, 1, marker.dark);
    CPen* oldPen = dc->SelectObject(&light);
    dc->MoveTo(Make(tip - inward, p));
    dc->LineTo(Make(mid, p - 4));
    dc->LineTo(Make(back + inward, p - 4));
    // Changing the pen leaves the current point alone, so the dark edges carry on from where the
    // light ones ended.
    dc->SelectObject(&dark);
    dc->LineTo(Make(back + inward, p + 4));
    dc->LineTo(Make(mid, p + 4));
    dc->LineTo(Make(tip - inward, p));
    dc->SelectObject(oldPen);
}

void CScoreRuler::Draw(CDC* dc) const
{
    if (dc == nullptr || m_pOwner == nullptr)
        return;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    CPen lightPen(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT));
    CPen shadowPen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen blackPen(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush faceBrush, whiteBrush;
    faceBrush.CreateSolidBrush(face);
    whiteBrush.CreateSolidBrush(RGB(255, 255, 255));
    const int length = Along(CPoint(m_pOwner->GetRulerClientSize().cx, m_pOwner->GetRulerClientSize().cy));
    const CPoint bandEnd = Make(kBand, length);
    dc->FillSolidRect(0, 0, bandEnd.x, bandEnd.y, face);
    CPen* oldPen = dc->SelectObject(&lightPen);
    dc->MoveTo(Make(0, 0));
    dc->LineTo(Make(0, length));
    dc->SelectObject(&shadowPen);
    dc->MoveTo(Make(kBand - 1, 0));
    dc->LineTo(Make(kBand - 1, length));

    // Positions along the band start after the other ruler's band.
    const CPoint oldOrigin = dc->SetViewportOrg(Make(0, kBand));
    const double zoom = m_pOwner->GetRulerZoom();
    const int start = -Along(m_pOwner->GetRulerScroll());
    const int origin = Along(m_pOwner->GetRulerPageOrigin());
    const CSize pageSize = m_pOwner->GetRulerPageSize();
    // Page origin less scroll. With origin 50 and scroll 30 the page starts at 20, and a page 1000
    // units long at zoom 50 ends at 520.
    const int pageStart = origin + start;
    const int pageEnd = pageStart + static_cast<int>(Along(CPoint(pageSize.cx, pageSize.cy)) * zoom / 100);
    dc->SelectObject(&blackPen);
    CBrush* oldBrush = dc->SelectObject(&whiteBrush);
    const CPoint e1 = Make(3, pageStart), e2 = Make(17, pageEnd);
    dc->Rectangle(e1.x, e1.y, e2.x, e2.y);

    const ScoreRulerScale scale = ComputeScoreRulerScale(start, origin, length, m_pOwner->GetRulerScale());
    CFont font;
    // Font angles are in tenths of a degree, so 900 turns the text to run along the vertical band.
    const int angle = m_bVertical ? 900 : 0;
    font.CreateFont(-10, 0, angle, angle, kScoreRulerFontWeight, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                    kScoreRulerSwissFamily, "Arial");
    CFont* oldFont = dc->SelectObject(&font);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextAlign(TA_CENTER | TA_BASELINE);
    for (const ScoreRulerLabel& label : scale.labels) {
        const CPoint at = Make(13, label.position);
        dc->TextOut(at.x, at.y, CString(label.text.c_str()));
    }
    for (int p : scale.halfTicks) {
        dc->MoveTo(Make(8, p));
        dc->LineTo(Make(12, p));
    }
    for (int p : scale.quarterTicks) {
        dc->MoveTo(Make(9, p));
        dc->LineTo(Make(11, p));
    }
    // Selected back before the local font is destroyed, as a drawing object must not be deleted
    // while in use. The brush and pen are restored at the end for the same reason.
    dc->SelectObject(oldFont);

    for (const ScoreRulerMarker& marker : m_markers)
        DrawMarker(dc, marker, static_cast<int>(marker.position * zoom / 100) + pageStart);

    // The corner square is painted last and from the restored origin, so it covers whatever labels
    // or markers ran into it.
    dc->SetViewportOrg(oldOrigin);
    dc->SelectObject(&faceBrush);
    dc->SelectObject(&lightPen);
    dc->Rectangle(0, 0, kBand, kBand);
    dc->SelectObject(&shadowPen);
    dc->MoveTo(18, 0);
    dc->LineTo(18, 18);
    dc->LineTo(0, 18);
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

} // namespace jx
