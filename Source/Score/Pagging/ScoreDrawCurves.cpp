// Slurs, ties and the lines several marks share: the tapered curve, the
// dashed continuation line with its hook, dash patterns for slanted lines,
// cross-staff voicing lines and glissandi.
#include "CScoreDrawContext.h"

#include "GDI/CDC.h"
#include "GDI/CPen.h"
#include "GDI/CRgn.h"
#include "TaperedBezier.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace jx {

namespace {

void CurvesLine(CDC* dc, POINT a, POINT b)
{
    dc->MoveTo(a.x, a.y);
    dc->LineTo(b.x, b.y);
}

// Covers the quadrilateral between two pairs of edge points (filled with
// the item's brush, outlined with its pen) and joins the pairs' centres.
void CurvesFillPiece(CDC* dc, const TaperedBezierPiece& piece)
{
    // Goes down one edge and back up the other; any other order would make the outline cross
    // itself.
    const POINT quad[4] = {piece.previousLeft, piece.left, piece.right, piece.previousRight};
    dc->Polygon(quad, 4);
    CurvesLine(dc, piece.previousCentre, piece.centre);
}

} // namespace

// Chooses between three ways: a plain Bezier for thin curves on screen, a Bezier with a wide pen
// on a printer, and otherwise traced pieces. Equal end points draw nothing, wherever the control
// points are.
void CScoreDrawContext::DrawTaperedBezier(CDC* dc, const POINT points[4], int width, bool fill)
{
    if (dc == nullptr || (points[3].x == points[0].x && points[3].y == points[0].y))
        return;
    if (dc->IsPrinting() || width <= 1) {
        if (!dc->IsPrinting()) {
            dc->PolyBezier(points, 4);
            return;
        }
        // The printer draws the curve itself, as wide as asked.
        LOGPEN description{PS_SOLID, {0, 0}, 0};
        // Copies the selected pen so that colour and style stay and only the width changes.
        // Without one, the solid black defaults are used.
        if (CPen* current = dc->GetCurrentPen())
            current->GetLogPen(&description);
        description.lopnWidth.x = width;
        CPen wide;
        wide.CreatePenIndirect(&description);
        CPen* previous = dc->SelectObject(&wide);
        dc->PolyBezier(points, 4);
        // The local pen must leave the DC before it is destroyed at the end of the block.
        dc->SelectObject(previous);
        return;
    }
    TraceTaperedBezier(points, width, [dc, fill](const TaperedBezierPiece& piece) {
        if (fill) {
            CurvesFillPiece(dc, piece);
            return;
        }
        // Without fill only the two edges are drawn, and the last piece closes the open end
        // between them.
        CurvesLine(dc, piece.previousLeft, piece.left);
        CurvesLine(dc, piece.previousRight, piece.right);
        if (piece.last)
            CurvesLine(dc, piece.left, piece.right);
    });
}

// Takes the same coordinates as the drawing calls and adds the viewport origin itself. It does not
// test m_pDC, so callers check it first.
void CScoreDrawContext::SelectClipBox(int left, int top, int right, int bottom)
{
    const CPoint origin = m_pDC->GetViewportOrg();
    CRgn region;
    region.CreateRectRgn(left + origin.x, top + origin.y, right + origin.x, bottom + origin.y);
    m_pDC->SelectClipRgn(&region);
}

void CScoreDrawContext::DrawArc(const ScoreCurvePoint points[4], int clipLeft, int clipRight)
{
    const TStaffGeometry* staff = CurrentStaff();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    POINT device[4];
    // A Bezier curve stays within the hull of its four points, so their lowest and highest y bound
    // it. The 5 pixels added around them leave room for the thickness.
    int top = INT32_MAX, bottom = INT32_MIN;
    for (int i = 0; i < 4; ++i) {
        device[i] = {XToDevice(points[i].x), PitchToY(points[i].pitch)};
        top = std::min(top, static_cast<int>(device[i].y));
        bottom = std::max(bottom, static_cast<int>(device[i].y));
    }
    SelectClipBox(XToDevice(clipLeft), top - 5, XToDevice(clipRight), bottom + 5);
    // Under a space of 12 the curve is a thin line; from there it is a sixth of the space, so 12
    // gives 2 and 18 gives 3.
    DrawTaperedBezier(m_pDC, device, staff->space < 12 ? 1 : staff->space / 6, true);
    ResetClip();
}

int CScoreDrawContext::HookPitch(int pitch)
{
    // One step up for pitches up to 0x08800000, one step down for those above, so the hook turns
    // towards the staff.
    return pitch < 0x08800001 ? pitch + 256 : pitch - 256;
}

void CScoreDrawContext::DrawContinuationLine(int startX, int clipLeft, int clipRight, int endX, int pitch,
                                             int hookPitch, int textGap)
{
    if (m_pDC == nullptr || CurrentStaff() == nullptr)
        return;
    const int y = PitchToY(pitch);
    const int h = PitchToY(hookPitch);
    // The margin covers both directions. With y = 100, a hook at 95 gives t = 6 and a box from 94
    // to 101, and a hook at 105 one from 94 to 111.
    const int t = std::abs(h - y) + 1;
    SelectClipBox(XToDevice(clipLeft), y - t, XToDevice(clipRight) + 1, h + t);

    LOGPEN description{PS_SOLID, {0, 0}, 0};
    if (CPen* current = m_pDC->GetCurrentPen())
        current->GetLogPen(&description);
    const int x0 = textGap + XToDevice(startX);
    const int x1 = XToDevice(endX);
    // If the text gap uses up the length, the hook is left out together with the line.
    if (x0 < x1) {
        description.lopnStyle = PS_DASH;
        CPen dashed;
        dashed.CreatePenIndirect(&description);
        CPen* previous = m_pDC->SelectObject(&dashed);
        m_pDC->MoveTo(x0, y);
        m_pDC->LineTo(x1, y);
        description.lopnStyle = PS_SOLID;
        CPen solid;
        solid.CreatePenIndirect(&description);
        // Changing pens keeps the current position, so the hook goes on from the end of the dashed
        // line. It also takes the dashed pen out of the DC before it is destroyed.
        m_pDC->SelectObject(&solid);
        m_pDC->LineTo(x1, h);
        m_pDC->SelectObject(previous);
    }
    ResetClip();
}

// Cuts the line into dashes itself, each drawn with the selected pen and followed by a gap of the
// same length. The length is counted along the longer axis, so slanted dashes come out a little
// longer.
void CScoreDrawContext::DrawDashPattern(int x0, int y0, int x1, int y1, int dash)
{
    if (m_pDC == nullptr)
        return;
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    // A line without length has nothing to draw (and no slope to walk).
    if (dx == 0 && dy == 0)
        return;
    // With a step of zero the loop would never advance.
    dash = std::max(1, dash);
    const bool flat = std::abs(dy) < std::abs(dx);
    // Walk the long axis a (from a0 to a1) and follow the short one b.
    const int a0 = flat ? x0 : y0, a1 = flat ? x1 : y1, b0 = flat ? y0 : x0;
    // The longer axis cannot be zero here, because lines without length have returned, so dividing
    // by da is valid.
    const int da = flat ? dx : dy, db = flat ? dy : dx;
    const int step = da > 0 ? dash : -dash;
    long long acc = 0;
    for (int a = a0; da > 0 ? a < a1 : a > a1; a += 2 * step) {
        // The last dash stops at the end point instead of running past it.
        const int end = da > 0 ? std::min(a + step, a1) : std::max(a + step, a1);
        // Each position is worked out from the start, so rounding does not add up. For dx = 20, dy
        // = 10 and dash 5, the second dash begins at a = 10 with acc = 100, giving 100 / 20 = 5,
        // and ends at 15 * 10 / 20 = 7.
        const int bStart = b0 + static_cast<int>(acc / da);
        const int bEnd = b0 + static_cast<int>((static_cast<long long>(end - a0) * db) / da);
        if (flat) {
            m_pDC->MoveTo(a, bStart);
            m_pDC->LineTo(end, bEnd);
        } else {
            m_pDC->MoveTo(bStart, a);
            m_pDC->LineTo(bEnd, end);
        }
        acc += 2LL * db * step;
    }
}

void CScoreDrawContext::DrawSlantedLine(int x0, int pitch0, int x1, int pitch1, bool dashed, int voice, int state)
{
    const TStaffGeometry* staff = CurrentStaff();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    PushPen(ColourForState(voice, state, 0), lineUnit, PS_SOLID);
    // Both ends are drawn in by half a space, which keeps the line off whatever stands at x0 and
    // x1.
    const int ax = XToDevice(x0) + staff->space / 2, ay = PitchToY(pitch0);
    const int bx = XToDevice(x1) - staff->space / 2, by = PitchToY(pitch1);
    if (dashed) {
        DrawDashPattern(ax, ay, bx, by, staff->space / 2);
    } else {
        m_pDC->MoveTo(ax, ay);
        m_pDC->LineTo(bx, by);
    }
    PopPens(1);
}

void CScoreDrawContext::DrawGlissandoLine(int x0, int pitch0, int x1, int pitch1, int clipLeft, int clipRight)
{
    if (m_pDC == nullptr || CurrentStaff() == nullptr)
        return;
    const int y0 = PitchToY(pitch0), y1 = PitchToY(pitch1);
    SelectClipBox(XToDevice(clipLeft), std::min(y0, y1) - 10, XToDevice(clipRight), std::max(y0, y1) + 10);
    // The pen takes the DC's text colour, so the line matches its lettering. Below a zoom of 50
    // the width becomes 0, which GDI draws one pixel wide.
    PushPen(m_pDC->m_crText, static_cast<int>(zoom * 2 / 100), PS_SOLID);
    m_pDC->MoveTo(XToDevice(x0), y0);
    m_pDC->LineTo(XToDevice(x1), y1);
    PopPens(1);
    ResetClip();
}

// The curve of a slur or tie piece.
void CScoreDrawContext::DrawArcCurve(const std::int32_t x[4], const std::int32_t pitch[4], std::int32_t clipLeft,
                                     std::int32_t clipRight)
{
    // Pairs the separate x and pitch arrays, still in layout units and pitch words; DrawArc
    // converts them to pixels.
    ScoreCurvePoint points[4];
    for (int i = 0; i < 4; ++i)
        points[i] = {x[i], pitch[i]};
    DrawArc(points, clipLeft, clipRight);
}

} // namespace jx
