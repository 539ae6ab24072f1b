// Marks that extend over time or across staves: ottava lines, hairpins,
// pedal lines and marks, trills with their wavy line, arpeggios, and the
// program-change mark. A span over a line break is drawn once per line,
// clipped to the stretch of that line.
#include "CScoreDrawContext.h"

#include "GDI/CPen.h"
#include "MusicGlyphTable.h"

#include <algorithm>
#include <cstdlib>

namespace jx {

namespace {

// This one is the text kind handed to DrawTextLeft; apart from it, the constants here are entries
// of the music glyph table.
constexpr int kSpannersOttavaKind = 15;
constexpr int kSpannersTrillEntry = 70;
constexpr int kSpannersWavyEntry = 94;
// DrawPedalMark subtracts its code from this entry, so a higher code selects a lower entry: code 1
// gives 115.
constexpr int kSpannersPedalBase = 116;
constexpr int kSpannersArpeggioEntry = 128;
constexpr int kSpannersProgramBelow = 150;
constexpr int kSpannersProgramAbove = 151;

// Repeats one glyph as a single string, so a run of segments can be measured or drawn in one call.
CString SpannersGlyphs(int entry, int count)
{
    return CString(static_cast<char>(MusicGlyphCode(entry)), count);
}

} // namespace

// showText is separate from the line, so a stretch after a line break can draw the line without
// repeating the text. The setup comes first because GetSpace is read for the sizes that follow.
void CScoreDrawContext::DrawOttava(bool showText, int startX, int clipLeft, int clipRight, int endX, bool above,
                                   int pitch)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    const int space = GetSpace();
    if (showText)
        DrawTextLeft(XToDevice(startX), PitchToY(pitch) + space / 2, kSpannersOttavaKind, above ? "8va" : "8vb");
    DrawContinuationLine(startX, clipLeft, clipRight, endX, pitch, HookPitch(pitch), space * 7 / 2);
}

// Draws the wedge in one stroke, from one tip of the open end to the closed point and back to the
// other tip. The opening flag only swaps which x is the open end.
void CScoreDrawContext::DrawHairpin(int startX, int clipLeft, int clipRight, int endX, bool opening, int pitchA,
                                    int pitchB)
{
    if (m_pDC == nullptr || CurrentStaff() == nullptr)
        return;
    const int ya = PitchToY(pitchA), yb = PitchToY(pitchB);
    const int t = std::max(1, static_cast<int>(zoom * 91 / 100));
    // The box is taller than the wedge by the pen's width and one unit, so that thick strokes are
    // not cut at the tips. Minimum and maximum let pitchA lie on either side of pitchB.
    SelectClipBox(XToDevice(clipLeft), std::min(ya, yb) - t - 1, XToDevice(clipRight), std::max(ya, yb) + t + 1);
    // Colour and style come from the pen in use and only the width changes; a solid black pen is
    // the fallback when there is no current pen.
    LOGPEN description{PS_SOLID, {0, 0}, 0};
    if (CPen* current = m_pDC->GetCurrentPen())
        current->GetLogPen(&description);
    PushPen(description.lopnColor, t, static_cast<int>(description.lopnStyle));
    const int mid = (ya + yb) / 2;
    const int open = XToDevice(opening ? endX : startX);
    const int closed = XToDevice(opening ? startX : endX);
    // Mirroring ya about mid keeps both arms equal after the halving is rounded: ya 100 and yb 141
    // give mid 120 and a tip at 140, not 141.
    m_pDC->MoveTo(open, 2 * mid - ya);
    m_pDC->LineTo(closed, mid);
    m_pDC->LineTo(open, ya);
    PopPens(1);
    ResetClip();
}

// Draws the whole line with a hook at each end and leaves it to the clip box to hide what lies
// outside this stretch. A hook beyond the clipped range therefore does not show, and a span over a
// line break stays open there.
void CScoreDrawContext::DrawPedalLine(int hookX, int clipLeft, int clipRight, int endX, int linePitch, int hookPitch,
                                      const std::vector<int>& changes)
{
    const TStaffGeometry* staff = CurrentStaff();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    const int h = PitchToY(linePitch), l = PitchToY(hookPitch);
    const int mid = (h + l) / 2;
    const int s = staff->space;
    // The box is one unit larger on each side so that strokes lying exactly on its edge are kept.
    SelectClipBox(XToDevice(clipLeft) - 1, std::min(h, l) - 1, XToDevice(clipRight) + 1, std::max(h, l) + 1);
    const int x0 = XToDevice(hookX);
    m_pDC->MoveTo(x0, l);
    m_pDC->LineTo(x0, h);
    // Changes are offsets from clipLeft, not from hookX, and need ascending order, or the line
    // would run back over itself. Each makes a notch one staff space wide on either side, reaching
    // halfway to the hook's level.
    for (const int p : changes) {
        const int xp = XToDevice(clipLeft + p);
        m_pDC->LineTo(xp - s, h);
        m_pDC->LineTo(xp, mid);
        m_pDC->LineTo(xp + s, h);
    }
    const int x1 = XToDevice(endX);
    m_pDC->LineTo(x1, h);
    m_pDC->LineTo(x1, l);
    ResetClip();
}

// Unlike DrawPedalLine, the long stroke runs slanted from the line's level at the start to the
// hook's level at the end, where a final upright returns to the line's level.
void CScoreDrawContext::DrawPedalSlope(int startX, int clipLeft, int clipRight, int endX, int linePitch,
                                       int hookPitch)
{
    if (m_pDC == nullptr || CurrentStaff() == nullptr)
        return;
    const int h = PitchToY(linePitch), l = PitchToY(hookPitch);
    SelectClipBox(XToDevice(clipLeft) - 1, std::min(h, l) - 1, XToDevice(clipRight) + 1, std::max(h, l) + 1);
    const int x0 = XToDevice(startX), x1 = XToDevice(endX);
    m_pDC->MoveTo(x0, l);
    m_pDC->LineTo(x0, h);
    m_pDC->LineTo(x1, l);
    m_pDC->LineTo(x1, h);
    ResetClip();
}

void CScoreDrawContext::DrawPedalMark(std::int32_t x, int pitch, int code)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    DrawGlyph(XToDevice(x), PitchToY(pitch) + GetSpace(), kSpannersPedalBase - code);
}

void CScoreDrawContext::DrawTrill(bool first, int startX, int clipLeft, int clipRight, int endX, int pitch,
                                  int accidental)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    const int space = GetSpace();
    const int y = PitchToY(pitch);
    if (first) {
        int entry = kSpannersTrillEntry;
        // The whole value is compared, so any other value, combinations included, keeps the plain
        // trill entry.
        if (accidental == 0x80)
            entry = 71;
        else if (accidental == 0x20)
            entry = 72;
        else if (accidental == 0x08)
            entry = 73;
        DrawGlyph(XToDevice(startX), y + space / 2, entry);
    }
    // The wave starts two spaces after startX whether or not the sign is drawn here, so its
    // pattern begins at the same point in each stretch of a trill.
    const int from = XToDevice(startX) + 2 * space;
    const int w = XToDevice(endX) - from;
    if (w <= 0)
        return;
    // The font must be selected before the segment is measured, as its width decides the number of
    // copies.
    SelectFont(0);
    const int copies = WavyLineCopies(w, m_pDC->GetTextExtent(SpannersGlyphs(kSpannersWavyEntry, 1)).cx);
    if (copies == 0)
        return;
    SelectClipBox(XToDevice(clipLeft), y - space, XToDevice(clipRight), y + space);
    DrawTextLeft(from, y, 0, SpannersGlyphs(kSpannersWavyEntry, copies));
    ResetClip();
}

int CScoreDrawContext::WavyLineCopies(int length, int glyphWidth)
{
    // A font without the segment has no width to count copies by.
    if (glyphWidth <= 0 || length <= 0)
        return 0;
    // Rounds to the nearest whole copy: with a glyph 10 wide, a length of 104 gives 10 copies, 105
    // gives 11 and 4 gives none.
    return (length + glyphWidth / 2) / glyphWidth;
}

// Joins two pitches that may lie on different staves with a column of segments, sized by the top
// staff's space and drawn from the bottom upwards.
void CScoreDrawContext::DrawArpeggio(std::int32_t x, const void* topObject, int topPitch, const void* bottomObject,
                                     int bottomPitch, bool arrow)
{
    if (m_pDC == nullptr)
        return;
    // The staves of the two ends are made current in turn; the one current
    // before is made current again afterwards.
    const int previousPage = m_nCurrentPage, previousStaff = m_nCurrentStaff;
    const void* previousObject = m_pCurrentObject;
    SelectStaff(bottomObject);
    // Each pitch must be converted while its own staff is selected; after the next SelectStaff the
    // same pitch could give another y.
    const int bottom = PitchToY(bottomPitch);
    SelectStaff(topObject);
    const int top = PitchToY(topPitch);
    const TStaffGeometry* staff = SetupForCurrentStaff(false);
    // Device y grows downwards, so ends given in reverse order draw nothing.
    if (staff != nullptr && bottom >= top) {
        const int space = staff->space;
        // The step between segments is 2.35 spaces. The lower limit of 1 keeps the remainder below
        // defined and the loop moving.
        const int f = std::max(1, static_cast<int>(space * 2.35));
        // g shares the overshoot of whole segments between both ends. With a space of 10 and a
        // distance of 100, f is 23 and g is (23 - 8) / 2 = 7; five segments cover 115.
        const int g = (f - (bottom - top) % f) / 2;
        const int dx = XToDevice(x);
        const CString segment = SpannersGlyphs(kSpannersArpeggioEntry, 1);
        for (int h = bottom; h >= top - g; h -= f)
            DrawTextRight(dx, h + g, 0, segment);
        if (arrow) {
            const int e = static_cast<int>(space * 0.73);
            const int b = bottom + g - f / 16;
            // The head points down below the lowest segment: its flat side lies near the column's
            // foot and its tip half a segment lower.
            const POINT head[3] = {{dx, b}, {dx - e, b}, {dx - e / 2, bottom + f / 2 + g}};
            m_pDC->Polygon(head, 3);
        }
    }
    // The members are put back directly, and on every path after the selections, so a state with
    // no current object is restored as well.
    m_nCurrentPage = previousPage;
    m_nCurrentStaff = previousStaff;
    m_pCurrentObject = previousObject;
}

void CScoreDrawContext::DrawProgramChange(std::int32_t x, int pitch)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    const int y = PitchToY(pitch);
    // Pitches above this limit put their glyph at the pitch itself; the others use the second
    // glyph, lowered by three and a half spaces.
    if (pitch > 0x87FFFFF) {
        DrawGlyphCentred(XToDevice(x), y, kSpannersProgramAbove);
    } else {
        DrawGlyphCentred(XToDevice(x), y + GetSpace() * 7 / 2, kSpannersProgramBelow);
    }
}

// The score items' entry points: the bracket hangs from the base pitch up
// to the top pitch; a pedal mark's glyph follows its kind.
void CScoreDrawContext::DrawPedalBracket(std::int32_t startX, std::int32_t clipLeft, std::int32_t clipRight,
                                         std::int32_t endX, std::int32_t basePitch, std::int32_t topPitch,
                                         const std::vector<int>& changes)
{
    // basePitch becomes the level of the line and topPitch the end of the hooks; swapping them
    // would turn the bracket over.
    DrawPedalLine(startX, clipLeft, clipRight, endX, basePitch, topPitch, changes);
}

void CScoreDrawContext::DrawPedalSign(std::int32_t x, std::int32_t pitch, int kind)
{
    DrawPedalMark(x, pitch, kind);
}

void CScoreDrawContext::DrawOttavaLine(bool first, std::int32_t startX, std::int32_t clipLeft, std::int32_t clipRight,
                                       std::int32_t endX, bool alta, std::int32_t basePitch)
{
    DrawOttava(first, startX, clipLeft, clipRight, endX, alta, basePitch);
}

void CScoreDrawContext::DrawTrillLine(bool first, std::int32_t startX, std::int32_t clipLeft, std::int32_t clipRight,
                                      std::int32_t endX, std::int32_t basePitch, int accidental)
{
    DrawTrill(first, startX, clipLeft, clipRight, endX, basePitch, accidental);
}

} // namespace jx

namespace jx {

// Tablature brackets are drawn like any other; the editor alone shows them.
void CScoreDrawContext::DrawTupletBracket(std::int32_t x0, std::int32_t pitch0, std::int32_t clipLeft,
                                          std::int32_t clipRight, std::int32_t x1, std::int32_t pitch1,
                                          const CString& text, int bracket, bool, bool inside)
{
    // The unnamed flag is ignored, and DrawTuplet receives false in its place whatever the caller
    // passes.
    DrawTuplet(x0, pitch0, clipLeft, clipRight, x1, pitch1, text, bracket, false, inside);
}

// The strips stand for their staves: each end's pitch is placed on its own.
void CScoreDrawContext::DrawArpeggioLine(std::int32_t x, CMeasureStrip* topStrip, std::int32_t topPitch,
                                         CMeasureStrip* bottomStrip, std::int32_t bottomPitch, bool arrow)
{
    // DrawArpeggio uses the strips only as keys for SelectStaff, so they must be the same pointers
    // under which the staves were registered.
    DrawArpeggio(x, topStrip, topPitch, bottomStrip, bottomPitch, arrow);
}

} // namespace jx
