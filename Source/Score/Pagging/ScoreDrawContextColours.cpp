// Colours of drawing states, the pen, brush, text-colour and raster-operation
// stacks, clipping to ossia ranges and the page frame.
#include "CScoreDrawContext.h"

#include "GDI/CBrush.h"
#include "GDI/CDC.h"
#include "GDI/CPen.h"
#include "GDI/CRgn.h"

#include <algorithm>

namespace jx {

// The tests run in order of precedence and the first that fits wins, so a selected slur gets the
// selection colour, not the slur colour.
COLORREF CScoreDrawContext::ColourForState(int voice, int state, COLORREF given) const
{
    // Comes before the monochrome test and the blending, so this state is full black in both
    // modes.
    if ((state & drawBlack) != 0)
        return 0;
    // Without colours the output is ink on paper: voices, slurs and states
    // all print black, the background is the paper's white and hidden guides
    // a neutral grey.
    if (m_bMonochrome) {
        if ((state & drawBackground) != 0)
            return 0xFFFFFF;
        return (state & drawHidden) != 0 ? 0xAAAAAA : 0;
    }
    // Callers pass -1 for items without a voice; these, and all items while voiceColours is off,
    // take the general colours.
    const bool voiced = voice >= 0 && voice < 4 && voiceColours;
    COLORREF base;
    if ((state & drawBackground) != 0)
        base = m_colours[colourPageBackground];
    else if ((state & drawInHighlightedEvent) != 0)
        base = m_colours[colourHighlightedEvent];
    else if ((state & drawHighlighted) != 0)
        base = m_colours[colourHighlighted];
    else if ((state & drawSelected) != 0)
        base = m_colours[colourSelected];
    else if ((state & drawSlur) != 0)
        base = m_colours[colourSlurs];
    else if ((state & drawHidden) != 0)
        base = voiced ? m_colours[static_cast<std::size_t>(colourHiddenVoice1 + voice)] : m_colours[colourHidden];
    else if ((state & drawGivenColour) != 0)
        base = given;
    else
        base = voiced ? m_colours[static_cast<std::size_t>(colourVoice1 + voice)] : m_defaultColour;

    if ((state & (drawSelected | drawHighlighted | drawActive | drawBackground)) != 0)
        return base;
    // Inactive items are drawn at a third of their strength.
    const COLORREF page = m_colours[colourPageBackground];
    // Channels are blended one by one so that no sum carries into the next. The largest, 255 + 2 *
    // 255 = 765, still gives 255. Black on a white page becomes (0 + 510) / 3 = 170, the grey
    // 0xAAAAAA.
    COLORREF blended = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const COLORREF a = (base >> shift) & 0xFF;
        const COLORREF b = (page >> shift) & 0xFF;
        blended |= ((a + 2 * b) / 3) << shift;
    }
    return blended;
}

// The stack holds the pen that was selected before, while the new pen lives on the heap and
// belongs to the context until PopPens. Other code that selects a pen in between must put this one
// back first, or PopPens deletes the wrong pen.
void CScoreDrawContext::PushPen(COLORREF colour, int width, int style)
{
    if (m_pDC == nullptr)
        return;
    m_penStack.push_back(m_pDC->SelectObject(new CPen(style, width, colour)));
}

// Ownership is the same as with PushPen; PopBrushes frees the brush.
void CScoreDrawContext::PushBrush(COLORREF colour)
{
    if (m_pDC == nullptr)
        return;
    m_brushStack.push_back(m_pDC->SelectObject(new CBrush(colour)));
}

void CScoreDrawContext::PushTextColour(COLORREF colour)
{
    if (m_pDC == nullptr)
        return;
    // SetTextColor returns the colour it replaces, a plain value, so the pop has nothing to free.
    m_textColourStack.push_back(m_pDC->SetTextColor(colour));
}

void CScoreDrawContext::PushRop2(int rop)
{
    if (m_pDC == nullptr)
        return;
    m_rop2Stack.push_back(m_pDC->SetROP2(rop));
}

void CScoreDrawContext::PopPens(int count)
{
    // Ends at an empty stack, so a count that is too large does no harm.
    for (; count > 0 && m_pDC != nullptr && !m_penStack.empty(); --count) {
        // Putting the older pen back returns the pushed one, which is then out of the DC. This
        // order matters: GDI does not delete a pen that is still selected.
        delete m_pDC->SelectObject(m_penStack.back());
        m_penStack.pop_back();
    }
}

void CScoreDrawContext::PopBrushes(int count)
{
    for (; count > 0 && m_pDC != nullptr && !m_brushStack.empty(); --count) {
        delete m_pDC->SelectObject(m_brushStack.back());
        m_brushStack.pop_back();
    }
}

void CScoreDrawContext::PopTextColours(int count)
{
    for (; count > 0 && m_pDC != nullptr && !m_textColourStack.empty(); --count) {
        m_pDC->SetTextColor(m_textColourStack.back());
        m_textColourStack.pop_back();
    }
}

void CScoreDrawContext::PopRop2(int count)
{
    for (; count > 0 && m_pDC != nullptr && !m_rop2Stack.empty(); --count) {
        m_pDC->SetROP2(m_rop2Stack.back());
        m_rop2Stack.pop_back();
    }
}

// Adds one entry to each of three stacks, so outlines, fills and text share the colour.
// PopColours(1) takes the same three off. Pen width 0 is one pixel at any scale.
void CScoreDrawContext::PushColour(COLORREF colour)
{
    PushPen(colour, 0, PS_SOLID);
    PushBrush(colour);
    PushTextColour(colour);
}

void CScoreDrawContext::PushStateColour(int state, int voice, COLORREF given)
{
    // The order of arguments differs: state comes first here, voice first in ColourForState. Both
    // are int, so a mix-up compiles.
    PushColour(ColourForState(voice, state, given));
}

void CScoreDrawContext::PopColours(int count)
{
    PopTextColours(count);
    PopBrushes(count);
    PopPens(count);
}

// Limits drawing to the union of the ranges, given in layout units. With no ranges the region
// stays empty and nothing is drawn until ResetClip.
void CScoreDrawContext::ClipToRanges(const StaffRanges& ranges)
{
    const TStaffGeometry* staff = CurrentStaff();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    CRgn region;
    // CombineRgn needs an existing region as its target, so the union starts from an empty one.
    region.CreateRectRgn(0, 0, 0, 0);
    const int viewportX = m_pDC->GetViewportOrg().x;
    // Staff height plus at least one pixel for the bottom line: 8 steps with a space of 10 reach
    // 40 pixels under staff->y.
    const int bottom = (staff->topStep - staff->bottomStep) / 2 * staff->space + staff->y +
                       std::max(1, static_cast<int>(zoom * 91 / 100));
    for (const auto& [start, end] : ranges) {
        CRgn piece;
        piece.CreateRectRgn(static_cast<int>((xOrigin + start) * zoom / 100) + viewportX, 0,
                            static_cast<int>((xOrigin + end) * zoom / 100) + viewportX, bottom);
        region.CombineRgn(&region, &piece, RGN_OR);
    }
    m_pDC->SelectClipRgn(&region);
}

void CScoreDrawContext::ResetClip()
{
    if (m_pDC != nullptr)
        m_pDC->SelectClipRgn(nullptr);
}

// A page that is not in the index is skipped silently.
void CScoreDrawContext::DrawPageFrame(const void* page, bool imagePage)
{
    const auto found = m_pageIndex.find(page);
    if (m_pDC == nullptr || found == m_pageIndex.end())
        return;
    const CRect rect = PageRectDevice(found->second);
    PushPen(0, 0, PS_SOLID);
    PushBrush(imagePage ? m_colours[colourImagePageBackground] : ColourForState(-1, drawBackground, 0));
    m_pDC->Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    PopBrushes(1);
    PopPens(1);

    // The added 1 keeps the shadow visible when the gap rounds down to zero at a small zoom.
    const int v = 1 + static_cast<int>(pageGap * zoom / 100);
    PushColour(0x888888);
    // Two bars, moved right and down by v, form the shadow. They overlap in the lower right
    // corner, which does not show as both have the same colour.
    m_pDC->Rectangle(rect.left + v, rect.bottom, rect.right + v, rect.bottom + v);
    m_pDC->Rectangle(rect.right, rect.top + v, rect.right + v, rect.bottom + v);
    PopColours(1);
}

} // namespace jx
