/*
 * Sets up the page's header, resolution units and run-length image, and keeps rectangles within
 * the page bounds.
 */
#include "Locator/PageRecognizer.h"

#include "Locator/LocPage.h"
#include "Locator/RectHelpers.h"

#include <algorithm>

namespace jx {

// The image and the locator hold addresses of members, so a later change of header, units or stave
// list needs no new hand-over.
CPageRecognizer::CPageRecognizer()
    : m_image(&m_header, &m_sixth, &m_tolerance), m_pLocator(std::make_unique<CLocPage>(&m_image, &m_pStaves, this))
{
}

// Defined here because CLocPage is only forward declared in the header, and unique_ptr needs the
// complete type to delete it.
CPageRecognizer::~CPageRecognizer() = default;

void CPageRecognizer::SetResolution(int dotsPerInch)
{
    // The upper limit keeps both units within 16 bits; 300 gives a sixth of 50 and a tolerance of
    // 4.
    m_resolution = dotsPerInch > 0 && dotsPerInch <= 32767 ? dotsPerInch : 300;
    m_sixth = static_cast<std::int16_t>(m_resolution / 6);
    m_tolerance = static_cast<std::int16_t>(std::max(1, m_resolution / 64));
}

void CPageRecognizer::SetPageSize(int width, int height, bool oneIsWhite)
{
    m_header.SetSize(width, height, oneIsWhite);
}

bool CPageRecognizer::InflateRectInPage(TShortRect& rect, int dx, int dy) const
{
    SetShortRect(rect, rect.left - dx, rect.top - dy, rect.right + dx, rect.bottom + dy);
    // A rectangle shrunk to nothing by negative dx or dy counts as untouched and is not clipped.
    if (IsShortRectEmpty(rect))
        return true;
    TShortRect clipped = rect;
    clipped.left = std::max<std::int16_t>(clipped.left, 0);
    clipped.top = std::max<std::int16_t>(clipped.top, 0);
    clipped.right = static_cast<std::int16_t>(std::min<int>(clipped.right, m_header.width));
    clipped.bottom = static_cast<std::int16_t>(std::min<int>(clipped.bottom, m_header.height));
    const bool untouched = clipped.left == rect.left && clipped.top == rect.top && clipped.right == rect.right
                           && clipped.bottom == rect.bottom;
    // One wholly off the page comes out empty or inverted, with false returned.
    rect = clipped;
    return untouched;
}

bool CPageRecognizer::ClipShortRectToPage(TShortRect& out, const TShortRect& rect) const
{
    if (IsShortRectEmpty(rect))
        return false;
    out = {std::max<std::int16_t>(rect.left, 0), std::max<std::int16_t>(rect.top, 0),
           static_cast<std::int16_t>(std::min<int>(rect.right, m_header.width)),
           static_cast<std::int16_t>(std::min<int>(rect.bottom, m_header.height))};
    return !IsShortRectEmpty(out);
}

} // namespace jx
