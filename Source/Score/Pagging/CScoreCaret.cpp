/*
 * Draws a grey ghost note with its ledger lines over a strip, and removes it by drawing it a
 * second time in XOR mode, which restores the pixels. Drawing uses the new position and erasing
 * the drawn one, each with its own skip counter, and both end in DrawGhost. The variants that take
 * a device context open and close the draw context themselves; the plain ones need it to be open
 * already. Nothing is drawn while the caret is not visible.
 */
#include "CScoreCaret.h"

#include "CMeasureStrip.h"
#include "CScoreDrawContext.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>

namespace jx {

namespace {

constexpr std::int32_t kCaretOwnStaff = 0x80000;
constexpr int kCaretRasterXor = 7;   // R2_XORPEN
constexpr COLORREF kCaretGrey = 0x808080;

} // namespace

void CScoreCaret::Reset()
{
    // After a reset no note is on screen, and an XOR erase would then paint one; the count of 1
    // swallows that first erase.
    eraseSkip = 1;
    drawSkip = 0;
    visible = false;
}

bool CScoreCaret::DrawAtNew(std::int32_t stripX, CMeasureStrip* strip, bool lineSteps)
{
    return DrawGhost(newDevice, newPage, drawSkip, stripX, strip, lineSteps);
}

bool CScoreCaret::EraseAtDrawn(std::int32_t stripX, CMeasureStrip* strip, bool lineSteps)
{
    return DrawGhost(drawnDevice, drawnPage, eraseSkip, stripX, strip, lineSteps);
}

bool CScoreCaret::DrawAtNewOn(CDC* dc, std::int32_t stripX, CMeasureStrip* strip, bool lineSteps)
{
    if (!drawContext)
        return false;
    drawContext->BeginDraw(dc, false, false);
    const bool drawn = DrawAtNew(stripX, strip, lineSteps);
    drawContext->EndDraw();
    return drawn;
}

bool CScoreCaret::EraseAtDrawnOn(CDC* dc, std::int32_t stripX, CMeasureStrip* strip, bool lineSteps)
{
    if (!drawContext)
        return false;
    drawContext->BeginDraw(dc, false, false);
    const bool drawn = EraseAtDrawn(stripX, strip, lineSteps);
    drawContext->EndDraw();
    return drawn;
}

bool CScoreCaret::DrawInPaint(CDC* dc, std::int32_t stripX, CMeasureStrip* strip, bool lineSteps)
{
    if (!drawContext)
        return false;
    // A repaint shows the note at its drawn position. The local counter keeps it from being held
    // back by eraseSkip or using that up, and the note is drawn without XOR.
    std::int32_t noSkip = 0;
    drawContext->BeginDraw(dc, false, false);
    const bool drawn = DrawGhost(drawnDevice, drawnPage, noSkip, stripX, strip, lineSteps, false);
    drawContext->EndDraw();
    return drawn;
}

bool CScoreCaret::DrawGhost(CPoint device, CPoint page, std::int32_t& skip, std::int32_t stripX,
                            CMeasureStrip* strip, bool lineSteps, bool inverting)
{
    if (!visible || !drawContext || !strip)
        return false;
    CScoreDrawContext& dc = *drawContext;
    dc.SelectStaff(strip);
    dc.UseStaffOrigin();
    const std::int32_t s = lineSteps ? dc.YToLineStep(device.y) : dc.YToStepWord(device.y, false, kCaretOwnStaff);
    lastStep = s;
    const bool compressed = dc.IsCompressedStaff(strip);
    const std::int32_t margin = compressed ? 0 : 11;
    // The step carries the own-staff bit, so the limits get it too. With a bottom step of 0 and a
    // top step of 8, steps from -11 to 19 around that bit qualify; a compressed staff allows no
    // margin.
    const bool near = s >= (kCaretOwnStaff | strip->GetBottomStep()) - margin &&
                      s <= (kCaretOwnStaff | strip->GetTopStep()) + margin;
    // A call outside the range also uses up one skip, down to zero at the least. Drawing and
    // erasing at the same point pass the same range test, so a note that was held back for
    // distance is not erased either.
    if (skip > 0 || !near) {
        skip = std::max(skip - 1, 0);
        return false;
    }
    if (inverting)
        dc.PushRop2(kCaretRasterXor);
    dc.PushBrush(kCaretGrey);
    dc.PushPen(kCaretGrey, 0, PS_SOLID);
    const std::int32_t x = page.x - stripX;
    if (!compressed) {
        CMeasure* measure = nullptr;
        std::int32_t low = 0x8000, high = 0x8000;
        if (strip->XToMeasure(page.x, measure, nullptr, true) && measure) {
            // Lines lie two steps apart: five lines from step 0 give a high of 8, and a single
            // line gives high equal to low.
            low = measure->GetParam(measureParamFirstLineStep);
            high = low + 2 * measure->GetParam(measureParamLineCount) - 2;
        }
        // The lines count in bare steps, as the staff's own line steps do.
        const std::int32_t step = s & 0xFFFF;
        dc.DrawLedgerLines(x, step, step, step, step, 0, low, high);
    }
    dc.DrawInsertionNote(x, s);
    // Pen, brush and, if it was pushed, the raster mode are taken off again, so the shared draw
    // context is left as it was found.
    dc.PopPens(1);
    dc.PopBrushes(1);
    if (inverting)
        dc.PopRop2(1);
    return true;
}

} // namespace jx
