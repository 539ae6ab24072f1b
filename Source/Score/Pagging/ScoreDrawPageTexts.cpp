// Texts drawn in the score's text styles: page headers, staff names, lyric
// syllables and the hyphens or underscores that extend a syllable.
#include "CScoreDrawContext.h"

#include "Items/CTextData.h"
#include "CTextDataDrawer.h"
#include "GDI/CDC.h"
#include "Tables/ETextStyle.h"

namespace jx {

namespace {

// Each index is used twice, as the style given to CTextData and as the position looked up for the
// colour, so both must keep to the order of the score's style table.
constexpr int kPageTextLyricStyle = 1;
constexpr int kPageTextCentredHeaderStyle = 2;
constexpr int kPageTextRightHeaderStyle = 3;
constexpr int kPageTextStaffNameStyle = 4;

// A style's colour; style 0's when the score has fewer styles.
COLORREF PageTextStyleColour(const CETextStyleMgr* styles, int index)
{
    // Without any style the colour is 0, which is black, so callers need no check of their own for
    // a null table.
    if (styles == nullptr || styles->GetSize() == 0)
        return 0;
    return styles->GetAt(index < styles->GetSize() ? index : 0).colour;
}

} // namespace

// Works on the current page, not on one passed in, so m_nCurrentPage must be set first; an index
// out of range draws nothing.
void CScoreDrawContext::DrawPageHeaderRight(int offset, const CString& text)
{
    if (m_pDC == nullptr || m_nCurrentPage < 0 || m_nCurrentPage >= static_cast<int>(m_pages.size()))
        return;
    const TPagePlacement& p = m_pages[static_cast<std::size_t>(m_nCurrentPage)];
    const CTextData block(text, kPageTextRightHeaderStyle);
    CTextDataDrawer drawer(m_pDC, &block, m_pTextStyles, zoom, 0);
    const int x = static_cast<int>((p.right - p.rightMargin) * zoom / 100) - drawer.LineWidth(0);
    const int y = static_cast<int>((p.top + p.topMargin + offset) * zoom / 100) - drawer.Height();
    PushTextColour(PageTextStyleColour(m_pTextStyles, kPageTextRightHeaderStyle));
    drawer.Draw(x, y);
    PopTextColours(1);
}

void CScoreDrawContext::DrawPageHeaderCentred(int offset, const CString& text)
{
    if (m_pDC == nullptr || m_nCurrentPage < 0 || m_nCurrentPage >= static_cast<int>(m_pages.size()))
        return;
    const TPagePlacement& p = m_pages[static_cast<std::size_t>(m_nCurrentPage)];
    const CTextData block(text, kPageTextCentredHeaderStyle);
    CTextDataDrawer drawer(m_pDC, &block, m_pTextStyles, zoom, 0);
    const int x = static_cast<int>((p.left + p.right) / 2 * zoom / 100) - drawer.LineWidth(0) / 2;
    const int y = static_cast<int>((p.top + p.topMargin + offset) * zoom / 100) - drawer.Height();
    PushTextColour(PageTextStyleColour(m_pTextStyles, kPageTextCentredHeaderStyle));
    drawer.Draw(x, y);
    PopTextColours(1);
}

void CScoreDrawContext::DrawStaffName(const void* staffObject, const CString& text, int x, bool reduced)
{
    // The selection must come before CurrentStaff is read. It is not undone, so this staff remains
    // the current one for later calls.
    SelectStaff(staffObject);
    const TStaffGeometry* staff = CurrentStaff();
    if (m_pDC == nullptr || staff == nullptr)
        return;
    // The index is used unchecked here: a non-null current staff is taken to mean that
    // m_nCurrentPage is valid.
    const TPagePlacement& p = m_pages[static_cast<std::size_t>(m_nCurrentPage)];
    const CTextData block(text, kPageTextStaffNameStyle);
    CTextDataDrawer drawer(m_pDC, &block, m_pTextStyles, reduced ? zoom * 3 / 4 : zoom, 0);
    const int left = static_cast<int>((x + p.left) * zoom / 100);
    // Two steps make one space, and y is the top line. With 8 steps, a space of 10 and y at 100,
    // (40 + 200) / 2 gives 120, the staff's middle, on which the name is then centred.
    const int middle = ((staff->topStep - staff->bottomStep) / 2 * staff->space + 2 * staff->y) / 2;
    PushTextColour(PageTextStyleColour(m_pTextStyles, kPageTextStaffNameStyle));
    drawer.Draw(left, middle - drawer.Height() / 2);
    PopTextColours(1);
}

// Takes x as the left edge of the text in page units; DrawLyricText does the centring before it
// calls here. Monochrome drawing replaces the style's colour with black.
void CScoreDrawContext::DrawLyric(std::int32_t x, int pitch, int line, int eighths, const CString& text)
{
    if (m_pDC == nullptr || CurrentStaff() == nullptr)
        return;
    const CTextData block(text, kPageTextLyricStyle);
    CTextDataDrawer drawer(m_pDC, &block, m_pTextStyles, zoom, 0);
    PushTextColour(m_bMonochrome ? 0 : PageTextStyleColour(m_pTextStyles, kPageTextLyricStyle));
    drawer.Draw(XToDevice(x), LyricLineY(pitch, line, eighths));
    PopTextColours(1);
}

// Fills the stretch from x0 to x1 by joining copies of the text into one string and drawing that
// once from the left end.
void CScoreDrawContext::DrawLyricExtension(std::int32_t x0, std::int32_t x1, int pitch, int line, int eighths,
                                           const CString& text, bool snap)
{
    if (m_pDC == nullptr || CurrentStaff() == nullptr)
        return;
    const CTextData one(text, kPageTextLyricStyle);
    CTextDataDrawer measure(m_pDC, &one, m_pTextStyles, zoom, 0);
    // An empty extension text (possible in a file) has no width to repeat.
    const int m = measure.LineWidth(0);
    // This also protects the divisions by m below.
    if (m <= 0)
        return;
    int left = XToDevice(x0);
    int right = XToDevice(x1);
    // Integer division rounds towards zero, so each sign needs its own form. With m = 5, a left of
    // 7 becomes 10 and -7 becomes -5, while a right of 7 becomes 5 and -7 becomes -10.
    if (snap) {
        // Inwards to multiples of the character's width.
        left = (left >= 0 ? (left + m - 1) / m : -(-left / m)) * m;
        right = (right >= 0 ? right / m : -((-right + m - 1) / m)) * m;
    }
    // The extra copy covers the remainder, so the last one may run past the right end: from 10 to
    // 47 with m = 5 gives 8 copies, ending at 50. A span of 0, or negative by less than m, still
    // gives one copy; below that nothing is drawn.
    const int count = (right - left) / m + 1;
    if (count < 1)
        return;
    CString joined;
    for (int i = 0; i < count; ++i)
        joined += text;
    const CTextData block(joined, kPageTextLyricStyle);
    CTextDataDrawer drawer(m_pDC, &block, m_pTextStyles, zoom, 0);
    PushTextColour(m_bMonochrome ? 0 : PageTextStyleColour(m_pTextStyles, kPageTextLyricStyle));
    drawer.Draw(left, LyricLineY(pitch, line, eighths));
    PopTextColours(1);
}

// Returns the widest line in page units, so the result can be combined with x before any scaling;
// 0 without a device context.
std::int32_t CScoreDrawContext::MeasureLyricWidth(const CString& text)
{
    if (m_pDC == nullptr)
        return 0;
    // At zoom 100 device units are page units.
    const CTextData block(text, kPageTextLyricStyle);
    CTextDataDrawer drawer(m_pDC, &block, m_pTextStyles, 100, 0);
    return drawer.MaxLineWidth();
}

void CScoreDrawContext::DrawLyricText(std::int32_t x, std::int32_t pitch, int line, const CString& text)
{
    // Half the width is taken off in page units, before DrawLyric converts x: a width of 61 at x
    // 500 starts the text at 470.
    DrawLyric(x - MeasureLyricWidth(text) / 2, pitch, line, 0, text);
}

void CScoreDrawContext::DrawLyricLine(std::int32_t x0, std::int32_t x1, std::int32_t pitch, int line,
                                      const CString& text)
{
    DrawLyricExtension(x0, x1, pitch, line, 0, text, false);
}

} // namespace jx
