// A measure's background (selected, erroneous or the page's own) and its
// staff lines, the repeat-last-measure sign, and measure numbers placed by
// the measure itself.
#include "CScoreDrawContext.h"

#include "GDI/CDC.h"

#include <algorithm>

namespace jx {

namespace {

constexpr int kMeasureRepeatSign = 118;

} // namespace

void CScoreDrawContext::DrawMeasure(int lineCount, int bottomStep, int hiddenLines, int width, bool repeatSign,
                                    bool selected, bool error, bool fill)
{
    const TStaffGeometry* staff = CurrentStaff();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    const int x = XToDevice(0);
    const int w = static_cast<int>(width * zoom / 100);

    // Errors are an editing aid: never on paper or in an exported image.
    const bool showError = error && !m_bMonochrome && !m_bForOutput;
    // Selection wins over an error, and both win over the page colour.
    const int background = selected ? colourSelectedMeasure : showError ? colourError : colourPageBackground;
    PushColour(m_colours[static_cast<std::size_t>(background)]);
    // Without selection, visible error or fill, no rectangle is drawn and what lies behind the
    // staff stays.
    if (selected || showError || fill)
        m_pDC->Rectangle(x, staff->y, x + w, staff->y + (staff->topStep - staff->bottomStep) / 2 * staff->space);
    PopColours(1);

    // Lines must not vanish at small zooms, hence the minimum of one pixel. DrawLedgerLines uses
    // the same formula, so change both together.
    const int v = std::max(1, static_cast<int>(zoom * 91 / 100));
    for (int i = 0; i < lineCount; ++i) {
        // Bit 0 hides the lowest line, so 5 hides the first and third from the bottom. Shifting by
        // 32 or more is undefined, so lines past the mask are drawn.
        if (i < 32 && ((static_cast<unsigned>(hiddenLines) >> i) & 1U) != 0)
            continue;
        // Neighbouring lines are two steps apart. Taking off v / 2 centres the bar on the step:
        // with v 3 it starts one pixel higher.
        const int top = StepToY(bottomStep + 2 * i) - v / 2;
        // The extra pixel carries the line to x + w itself, where the next measure would begin,
        // since GDI leaves out the right edge.
        m_pDC->Rectangle(x, top, x + w + 1, top + v);
    }

    // The glyph needs the staff's font size, which the rectangles above did without.
    if (repeatSign && SetupForCurrentStaff(false) != nullptr)
        DrawGlyphCentred(x + w / 2, StepToY(0x8004), kMeasureRepeatSign);
}

void CScoreDrawContext::DrawStaffLines(int lineCount, std::int32_t firstLineStep, std::int32_t hiddenLines,
                                       std::int32_t width, bool repeatSign, bool highlight, bool rhythmError,
                                       int value)
{
    // Any value but 0 asks for the background to be filled.
    DrawMeasure(lineCount, firstLineStep, hiddenLines, width, repeatSign, highlight, rhythmError, value != 0);
}

void CScoreDrawContext::DrawMultiRestNumber(std::int32_t x, int count)
{
    DrawMultimeasureRest(x, count);
}

void CScoreDrawContext::DrawMeasureNumberText(std::int32_t x, int pitch, const CString& text)
{
    if (SetupForCurrentStaff(false) == nullptr)
        return;
    DrawTextCentred(XToDevice(x), PitchToY(pitch), 4, text);
}

} // namespace jx
