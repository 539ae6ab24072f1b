// What a page shows around its systems: the margins, the scanned image or a
// message in its place, and the page number.
#include "CScoreDrawContext.h"

#include "GDI/CBitmap.h"
#include "GDI/CDC.h"

#include <algorithm>
#include <string>

namespace jx {

// Draws the margin frame by moving each page edge inwards by its margin in page units and only
// then scaling to the device. A page that is not in m_pageIndex draws nothing.
void CScoreDrawContext::DrawPageMargins(const void* page, int topMargin, int bottomMargin, int leftMargin,
                                        int rightMargin)
{
    const auto found = m_pageIndex.find(page);
    if (m_pDC == nullptr || found == m_pageIndex.end())
        return;
    const TPagePlacement& p = m_pages[static_cast<std::size_t>(found->second)];
    // The cast drops the fraction: a page left of 10 with a margin of 21 at zoom 50 gives 31 * 50
    // / 100 = 15.
    auto scaled = [this](int v) { return static_cast<int>(v * zoom / 100); };
    const int left = scaled(p.left + leftMargin), top = scaled(p.top + topMargin);
    const int right = scaled(p.right - rightMargin), bottom = scaled(p.bottom - bottomMargin);
    PushColour(m_colours[colourMargins]);
    m_pDC->MoveTo(left, top);
    m_pDC->LineTo(right, top);
    m_pDC->LineTo(right, bottom);
    m_pDC->LineTo(left, bottom);
    m_pDC->LineTo(left, top);
    PopColours(1);
}

void CScoreDrawContext::DrawPageImage(const void* page, CBitmap* image)
{
    const auto found = m_pageIndex.find(page);
    if (m_pDC == nullptr || image == nullptr || found == m_pageIndex.end())
        return;
    const CRect rect = PageRectDevice(found->second);
    // The viewport origin is added by hand to the page's device rectangle to place the target of
    // DrawBitmap.
    const CPoint origin = m_pDC->GetViewportOrg();
    const CSize size = image->GetSize();
    const int left = rect.left + origin.x, top = rect.top + origin.y;
    // Source and target have the same size, so the image keeps its own pixels and follows neither
    // the zoom nor the page's size.
    m_pDC->DrawBitmap(CRect(left, top, left + size.cx, top + size.cy), image, CRect(0, 0, size.cx, size.cy));
}

void CScoreDrawContext::DrawPageMessage(const void* page, const CString& text, const CRect& clip)
{
    const auto found = m_pageIndex.find(page);
    if (m_pDC == nullptr || found == m_pageIndex.end())
        return;
    const CRect rect = PageRectDevice(found->second);
    const int right = std::min(rect.right, clip.right);
    const int limit = std::min(rect.bottom, clip.bottom);
    const std::string all(static_cast<const char*>(text), static_cast<std::size_t>(text.GetLength()));
    int k = 0;
    std::size_t start = 0;
    while (start <= all.size()) {
        // Without a further break the search gives npos, which the minimum turns into the text's
        // end; start then passes the end and the loop stops.
        const std::size_t stop = std::min(all.find_first_of("\r\n", start), all.size());
        if (stop > start) {
            // Only drawn lines raise k, so CR LF counts as one break and blank lines take no room.
            // With the page top at 100 the first line fills 120 to 140, the second 140 to 160.
            CRect line(rect.left, rect.top + 20 * (k + 1), right, rect.top + 20 * (k + 2));
            // Only the line's top is tested, so a line that starts above the limit is still drawn
            // when its foot passes it.
            if (line.top >= limit)
                return;
            m_pDC->DrawText(CString(all.substr(start, stop - start)), &line, 4);
            ++k;
        }
        start = stop + 1;
    }
}

// The offset runs inwards from the top or bottom page edge. Alignment 0 centres the number between
// the margins, a negative value puts it at the left margin and a positive one at the right.
void CScoreDrawContext::DrawPageNumber(const void* page, bool atTop, int offset, int leftMargin, int rightMargin,
                                       int alignment, int number)
{
    const auto found = m_pageIndex.find(page);
    if (m_pDC == nullptr || found == m_pageIndex.end())
        return;
    const TPagePlacement& p = m_pages[static_cast<std::size_t>(found->second)];
    PushColour(m_defaultColour);
    const int size = static_cast<int>(zoom * 1000 / 100);
    Setup(m_pDC, size, size, zoom);
    const int y = static_cast<int>((atTop ? p.top + offset : p.bottom - offset) * zoom / 100);
    // These stay in page units until the draw calls scale them: edges 50 and 770 have their centre
    // at 410, which at zoom 50 becomes 205.
    const int left = p.left + leftMargin, right = p.right - rightMargin;
    CString text;
    text.Format("%i", number);
    if (alignment == 0)
        DrawTextCentred(static_cast<int>((left + right) / 2 * zoom / 100), y, 12, text);
    else if (alignment < 0)
        DrawTextLeft(static_cast<int>(left * zoom / 100), y, 12, text);
    else
        DrawTextRight(static_cast<int>(right * zoom / 100), y, 12, text);
    PopColours(1);
}

} // namespace jx
