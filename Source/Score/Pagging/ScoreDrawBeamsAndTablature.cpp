// Multimeasure rests, beams and the strokes of two-note tremolos, tuplet
// brackets with their numbers, and the items of tablature staves: fret
// numbers on a white-out, the edit box and the rhythm drawn off the staff.
#include "CScoreDrawContext.h"

#include "GDI/CDC.h"
#include "GDI/CPen.h"
#include "GDI/CRgn.h"
#include "MusicGlyphTable.h"

#include <algorithm>

namespace jx {

namespace {

// Beam thicknesses and distances in pitch-word units (256 a step).
constexpr std::int32_t kBeamDrawThickness = 187;
// Half the full thickness, rounded down: 187 / 2 = 93.
constexpr std::int32_t kBeamDrawGraceThickness = 93;
// Counted from the top edge of one beam to the top edge of the next, so the gap between full beams
// is 375 - 187 = 188 units, about one beam's thickness.
constexpr std::int32_t kBeamDrawDistance = 375;
constexpr std::int32_t kBeamDrawGraceDistance = 187;

// The pitch of the middle line; tuplets under it hook upwards.
constexpr std::int32_t kTupletDrawMiddlePitch = 0x8800400;
// One unit under 0x8800000, the word of step 0x8000, so "pitch0 > this" means at or above that
// step.
constexpr std::int32_t kTupletDrawBottomPitch = 0x87FFFFF;

constexpr int kTupletDrawFontKind = 8;
constexpr int kMultimeasureRestFontKind = 7;
constexpr int kMultimeasureRestBar = 91;

} // namespace

// Glyph and number are both centred on x, so the caller passes the middle of the rest, not its
// left end.
void CScoreDrawContext::DrawMultimeasureRest(std::int32_t x, int count)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    const int space = GetSpace();
    const int centre = XToDevice(x);
    // The baseline lies about three quarters of a space under step 0x8004. The two divisions
    // truncate separately: a space of 10 gives 2 + 5 = 7 pixels.
    DrawGlyphAligned(centre, StepToY(0x8004) + space / 4 + space / 2, kMultimeasureRestBar, TA_BASELINE | TA_CENTER);
    CString number;
    number.Format("%i", count);
    DrawTextCentred(centre, StepToY(0x8009), kMultimeasureRestFontKind, number);
}

// Fills a sloping beam with the current pen and brush. The x values are device pixels; pitch is
// the top edge at x0, rise the change of pitch on the way to x1, and thickness is measured
// downwards.
void CScoreDrawContext::FillBeam(int x0, int x1, std::int32_t pitch, std::int32_t rise, std::int32_t thickness,
                                 int clipLeft, int clipRight)
{
    if (m_pDC == nullptr || clipLeft >= clipRight)
        return;
    const int top0 = PitchToY(pitch);
    const int top1 = PitchToY(pitch + rise);
    int bottom0 = PitchToY(pitch - thickness);
    int bottom1 = PitchToY(pitch + rise - thickness);
    // Rounding must not make one end of the beam look thinner.
    if (bottom0 - top0 < bottom1 - top1)
        ++bottom0;
    else if (bottom1 - top1 < bottom0 - top0)
        ++bottom1;
    const POINT points[4] = {{x0, top0}, {x1, top1}, {x1, bottom1}, {x0, bottom0}};
    const int top = std::min(top0, top1);
    // A region leaves out its bottom row, so one more pixel keeps the lowest row of the beam.
    const int bottom = std::max(bottom0, bottom1) + 1;
    // Clip regions are in device coordinates while Polygon takes logical ones, so the viewport
    // origin is added to the region only.
    const CPoint origin = m_pDC->GetViewportOrg();
    CRgn clip;
    clip.CreateRectRgn(clipLeft + origin.x, top + origin.y, clipRight + origin.x, bottom + origin.y);
    m_pDC->SelectClipRgn(&clip);
    m_pDC->Polygon(points, 4);
    // Removes clipping altogether: a clip the caller had set before is gone after this call.
    m_pDC->SelectClipRgn(nullptr);
}

// The slope belongs to the whole beam from x to x + length; the clip range only cuts a section out
// of it. Pieces of one beam drawn with the same x, length and rise therefore line up.
void CScoreDrawContext::DrawBeamSegment(std::int32_t length, std::int32_t rise, std::int32_t x, std::int32_t clipLeft,
                                        std::int32_t clipRight, std::int32_t pitch, bool grace, bool shortened)
{
    if (clipLeft >= clipRight || length <= 0 || SetupForCurrentStaff(false) == nullptr)
        return;
    std::int32_t thickness = grace ? kBeamDrawGraceThickness : kBeamDrawThickness;
    int left = XToDevice(clipLeft), right = XToDevice(clipRight);
    // Half as thick (187 / 2 = 93) and half a space shorter at each end. If that leaves no width,
    // FillBeam's test of the clip range draws nothing.
    if (shortened) {
        thickness /= 2;
        left += GetSpace() / 2;
        right -= GetSpace() / 2;
    }
    FillBeam(XToDevice(x), XToDevice(x + length), pitch, rise, thickness, left, right);
}

// The given pitch is the outer edge of the first beam: its top edge when stacking down, its bottom
// edge when stacking up.
void CScoreDrawContext::DrawBeams(int count, std::int32_t length, std::int32_t rise, std::int32_t x,
                                  std::int32_t clipLeft, std::int32_t clipRight, std::int32_t pitch, bool stackUp,
                                  bool grace)
{
    const std::int32_t distance = grace ? kBeamDrawGraceDistance : kBeamDrawDistance;
    const std::int32_t thickness = grace ? kBeamDrawGraceThickness : kBeamDrawThickness;
    // DrawBeamSegment wants top edges. For full beams these are pitch and pitch - 375 going down,
    // but pitch + 187 and pitch + 562 going up.
    for (int i = 0; i < count; ++i) {
        // Stacked up, the first beam lies on the given edge, the others above it.
        const std::int32_t upper = stackUp ? pitch + thickness + i * distance : pitch - i * distance;
        DrawBeamSegment(length, rise, x, clipLeft, clipRight, upper, grace, false);
    }
}

void CScoreDrawContext::DrawTremoloStrokes(int count, std::int32_t length, std::int32_t rise, std::int32_t x,
                                           std::int32_t clipLeft, std::int32_t clipRight, std::int32_t pitch,
                                           bool stackUp)
{
    // The first stroke is a full beam, the others thinner and shorter.
    for (int i = 0; i < count; ++i) {
        // Strokes use the distances of full beams. As the later ones are only 93 thick from the
        // same top edges, 375 - 93 = 282 units stay free between two of them.
        const std::int32_t upper =
            stackUp ? pitch + kBeamDrawThickness + i * kBeamDrawDistance : pitch - i * kBeamDrawDistance;
        DrawBeamSegment(length, rise, x, clipLeft, clipRight, upper, false, i > 0);
    }
}

// Bracket 0 or 1 draws a straight bracket with hooks, 2 a curve, and other values leave the number
// alone. Positions are layout units and pitch words; pitch0 alone decides the side for both ends.
void CScoreDrawContext::DrawTuplet(std::int32_t x0, std::int32_t pitch0, std::int32_t clipLeft, std::int32_t clipRight,
                                   std::int32_t x1, std::int32_t pitch1, const CString& text, int bracket, bool small,
                                   bool altPlacement)
{
    const TStaffGeometry* staff = SetupForCurrentStaff(small);
    if (staff == nullptr)
        return;
    const int space = staff->space;
    const int t = PitchToY(pitch0);
    const int u = PitchToY(pitch1);
    const int v = PitchToY(pitch0 + 512);
    // 512 pitch units are two steps, so a hook is one space long, or half of that for small
    // tuplets.
    const int hook = small ? (t - v) / 2 : t - v;

    const CPoint origin = m_pDC->GetViewportOrg();
    CRgn clip;
    // Step 0 lies about 0x8000 steps under the staff, so downwards the clip is practically open.
    // The extra pixel on the right makes up for the column a region leaves out.
    clip.CreateRectRgn(XToDevice(clipLeft) + origin.x, origin.y, XToDevice(clipRight) + 1 + origin.x,
                       StepToY(0) + origin.y);
    m_pDC->SelectClipRgn(&clip);

    const int xa = XToDevice(x0);
    const int xb = XToDevice(x1);
    // Width of the hooks and the bar, 45 layout units in device pixels: 4 at a zoom of 10.
    const int k = static_cast<int>(zoom * 45 / 100);
    const bool hooksUp = pitch0 < kTupletDrawMiddlePitch;
    if (bracket == 0 || bracket == 1) {
        const int h = hooksUp ? -hook : hook;
        // The hooks are vertical while the bar runs from t to u, so a slanted bracket keeps
        // upright ends.
        const POINT outline[8] = {{xa, t + h}, {xa, t},         {xb, u},         {xb, u + h},
                                  {xb - k, u + h}, {xb - k, u + k}, {xa + k, t + k}, {xa + k, t + h}};
        m_pDC->Polygon(outline, 8);
    } else if (bracket == 2) {
        // A curved bracket bulges away from the notes by one space.
        const int e = hooksUp ? space : -space;
        // The inner control points stand a quarter of the width in: for ends at 100 and 180, at
        // 120 and 160. They are a full space off the line, so the curve itself gets three quarters
        // of that away at its middle.
        const POINT curve[4] = {{xa, t}, {xa + (xb - xa) / 4, t + e}, {xb - (xb - xa) / 4, u + e}, {xb, u}};
        DrawTaperedBezier(m_pDC, curve, space < 10 ? 1 : space / 5, true);
    }

    const bool curved = bracket == 2;
    const int mid = (t + u) / 2;
    const int centre = (xa + xb) / 2;
    // With altPlacement the choice turns round: a bracket at step 0x8000 or higher has its number
    // under it, a lower one over it.
    const bool below = altPlacement ? pitch0 > kTupletDrawBottomPitch : hooksUp;
    // Half a space parts the number from a straight bracket. Outside a curve it takes a whole
    // space, as the curve bulges towards it.
    if (below)
        DrawTextTopCentred(centre, mid + (curved ? space : space / 2), kTupletDrawFontKind, text);
    else
        DrawTextCentred(centre, mid - (curved && !altPlacement ? space : space / 2), kTupletDrawFontKind, text);
    // The number is drawn before this reset, so a piece whose clip range does not reach the middle
    // shows none of it.
    m_pDC->SelectClipRgn(nullptr);
}

void CScoreDrawContext::DrawTabFret(std::int32_t x, std::int32_t step, int fret)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    const int centre = XToDevice(x);
    const int y = StepToY(step);
    // The white-out clears the string line behind the digits.
    PushColour(ColourForState(-1, drawBackground, 0));
    // The last argument grows with the zoom and is at least 1, where the pass that draws the
    // visible digits gives 0.
    DrawTabNumber(centre, y, fret, 1 + static_cast<int>(zoom * 91 / 100));
    // The background colour has to go before the second pass, which draws in the colours the
    // caller has set.
    PopColours(1);
    DrawTabNumber(centre, y, fret, 0);
}

void CScoreDrawContext::DrawTabEditBox(std::int32_t x0, std::int32_t pitch0, std::int32_t x1, std::int32_t pitch1)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    const int left = XToDevice(x0), right = XToDevice(x1);
    const int top = PitchToY(pitch0), bottom = PitchToY(pitch1);
    // A COLORREF holds red in its low byte, so 0x0000AA is a dark red. The colour is fixed and
    // does not follow ColourForState.
    PushPen(0x0000AA, static_cast<int>(zoom * 182 / 100), PS_SOLID);
    // Four lines instead of Rectangle, which would fill the box with the current brush and cover
    // the fret number.
    m_pDC->MoveTo(left, top);
    m_pDC->LineTo(right, top);
    m_pDC->LineTo(right, bottom);
    m_pDC->LineTo(left, bottom);
    m_pDC->LineTo(left, top);
    PopPens(1);
}

// Draws head, stem, flags and dots beside the tablature staff: above it with the stem up, or below
// it with the stem down.
void CScoreDrawContext::DrawTabStem(std::int32_t x, int duration, int dots, bool above)
{
    const TStaffGeometry* staff = SetupForCurrentStaff(true);
    if (staff == nullptr)
        return;
    // Placed by the staff's space, drawn at half of it.
    const int s = staff->space;
    const int glyphSpace = GetSpace();
    const int steps = staff->topStep - staff->bottomStep;
    // The head sits one space outside the staff. Ten steps from top to bottom line are five
    // spaces, so below the staff it goes to y + 6 * s.
    const int headY = above ? staff->y - s : s * (steps / 2 + 1) + staff->y;
    // Above the staff the stem stands half a space right of x, since the head hangs to its left;
    // below the staff it is centred on x.
    const int stemLeft = above ? XToDevice(x) + s / 2 - lineUnit / 2 : XToDevice(x) - lineUnit / 2;
    const int stemRight = stemLeft + lineUnit;
    const int endY = above ? headY - s * 3 / 2 : headY + s * 3 / 2;
    // Durations up to 2 are drawn without a stem. The stem runs one and a half spaces away from
    // the staff, and endY is also where the flags attach.
    if (duration > 2)
        FillBar(stemLeft, endY, stemRight, headY);
    // Durations 0 to 2 take entries 9 to 11, and negative ones count as 0. From 3 on the value is
    // replaced.
    int head = 9 + std::max(duration, 0);
    if (duration >= 4)
        head = glyphQuarterHead + 1;
    else if (duration == 3)
        head = glyphQuarterHead;
    // The flag argument counts from 1: duration 5 passes 1, duration 6 passes 2.
    if (duration >= 5)
        DrawFlags(stemLeft, endY, duration - 4, !above, 0);
    const int baseline = headY + (glyphSpace + 1) / 2 + 1;
    // The head shares an outer edge with the stem: its right edge when the stem goes up, its left
    // edge when it goes down.
    if (above)
        DrawGlyphAligned(stemRight, baseline, head, TA_BASELINE | TA_RIGHT);
    else
        DrawGlyphAligned(stemLeft, baseline, head, TA_BASELINE);
    for (int k = 1; k <= dots; ++k) {
        // Dots are three eighths of a space apart. With s = 48 the first is 18 - 9 = 9 pixels
        // right of the stem above the staff, but 18 + 20 = 38 below it, where the head lies
        // between stem and dot.
        if (above)
            DrawGlyphAligned(stemRight + 3 * k * s / 8 - 3 * s / 16, headY + (s + 5) / 6, glyphDot,
                             TA_BASELINE | TA_CENTER);
        else
            DrawGlyphAligned(stemRight + 3 * k * s / 8 + 5 * s / 12, headY - s / 6, glyphDot,
                             TA_BASELINE | TA_CENTER);
    }
}

} // namespace jx
