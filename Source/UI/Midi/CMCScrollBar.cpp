/*
 * Wraps a slider control: range, position, page and pictures go through to the attached bar, while
 * the track geometry is kept here to convert between values and thumb pixels. Attach comes first,
 * since the forwarding methods do nothing without a bar. SetTrack must precede SetScrollPos, the
 * only place where the stored thumb pixel is worked out.
 */
#include "CMCScrollBar.h"

#include "Controls/CScrollBar.h"

#include <algorithm>
#include <cmath>

namespace jx {

IMPLEMENT_DYNCREATE(CMCScrollBar, CWnd)
IMPLEMENT_DYNCREATE(CLScroll, CMCScrollBar)

namespace {
constexpr DWORD kVerticalStyleBit = 1;
} // namespace

CMCScrollBar::CMCScrollBar() : CMCRepetition(this) {}

// Ends a running repeat while the window part still exists: m_pOwner is this object, whose CWnd
// base is destroyed after this body.
CMCScrollBar::~CMCScrollBar() { Stop(); }

void CMCScrollBar::Attach(CScrollBar* scrollBar)
{
    m_pScrollBar = scrollBar;
    if (scrollBar == nullptr)
        return;
    // Doubles the id on each call, so attach a bar once: 1000 becomes 2000, and a second call
    // would make it 4000.
    scrollBar->SetDlgCtrlID(scrollBar->GetDlgCtrlID() * 2);
    scrollBar->GetClientRect(&m_clientRect);
    m_bHorizontal = (scrollBar->GetStyle() & kVerticalStyleBit) != 0 ? 0 : 1;
    m_nTrackStart = 0;
}

int CMCScrollBar::GetScrollPos() const { return m_pScrollBar ? m_pScrollBar->GetScrollPos() : 0; }

void CMCScrollBar::GetScrollRange(LPINT minimum, LPINT maximum) const
{
    if (m_pScrollBar)
        m_pScrollBar->GetScrollRange(minimum, maximum);
}

void CMCScrollBar::SetScrollRange(int minimum, int maximum, BOOL redraw)
{
    if (m_pScrollBar)
        m_pScrollBar->SetScrollRange(minimum, maximum, redraw);
}

int CMCScrollBar::SetScrollPos(int position, BOOL redraw)
{
    if (!m_pScrollBar)
        return 0;
    const int result = m_pScrollBar->SetScrollPos(position, redraw);
    m_nThumbPixel = ValueToPixel(m_pScrollBar->GetScrollPos());
    return result;
}

BOOL CMCScrollBar::SetPageSize(int page)
{
    if (!m_pScrollBar)
        return FALSE;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_PAGE;
    info.nPage = static_cast<UINT>(page);
    return m_pScrollBar->SetScrollInfo(&info);
}

BOOL CMCScrollBar::SetLineSize(int line)
{
    if (!m_pScrollBar)
        return FALSE;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_LINESIZE;
    info.nLineSize = line;
    return m_pScrollBar->SetScrollInfo(&info);
}

void CMCScrollBar::SetImages(int groove, int handle, int pressed, int hover, int disabled)
{
    if (m_pScrollBar)
        m_pScrollBar->SetImages(groove, handle, pressed, hover, disabled);
}

void CMCScrollBar::SetTrack(int start, int end, int thumbLength)
{
    m_nTrackStart = start;
    m_nTrackEnd = end;
    m_nThumbLength = thumbLength;
}

void CMCScrollBar::Range(int& minimum, int& maximum) const
{
    // Without a bar GetScrollRange leaves its arguments alone, so they start as an empty range.
    minimum = maximum = 0;
    GetScrollRange(&minimum, &maximum);
}

int CMCScrollBar::ValueToPixel(int value) const
{
    int minimum = 0, maximum = 0;
    Range(minimum, maximum);
    const int span = m_nTrackEnd - m_nThumbLength - m_nTrackStart;
    // With a track from 10 to 110, a thumb of 20 and a range of 0 to 100, the span is 80 and value
    // 25 gives 10 + 20 = 30. An empty range puts the thumb midway.
    const int offset = maximum <= minimum
                           ? span / 2
                           : static_cast<int>(std::lround(static_cast<double>(value - minimum) * span /
                                                          (maximum - minimum)));
    // The max keeps the upper limit from falling below the lower one, as std::clamp requires, when
    // the thumb is longer than the track.
    return std::clamp(m_nTrackStart + offset, m_nTrackStart, std::max(m_nTrackStart, m_nTrackEnd - m_nThumbLength));
}

int CMCScrollBar::PixelToValue(int pixel) const
{
    int minimum = 0, maximum = 0;
    Range(minimum, maximum);
    const int span = m_nTrackEnd - m_nThumbLength - m_nTrackStart;
    // An empty range or a track no longer than the thumb has one value.
    if (maximum <= minimum || span <= 0)
        return std::clamp(0, minimum, std::max(minimum, maximum));
    // The way back: pixel 30 on that track gives 20 * 100 / 80 = 25.
    const int value = minimum + static_cast<int>(std::lround(static_cast<double>(pixel - m_nTrackStart) *
                                                             (maximum - minimum) / span));
    return std::clamp(value, minimum, maximum);
}

} // namespace jx
