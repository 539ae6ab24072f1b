/*
 * Draws a scaled sheet of paper with its margins and converts window points back to page units.
 * SetPage stores the page and asks for a repaint, which reaches OnDraw. Drawing and ClientToPage
 * both take the paper's place and scale from GetPageRect, so they agree; a scale of 0 tells either
 * of them that there is nothing to show.
 */
#include "CPagePreviewWnd.h"

#include "Controls/JXQtPaintFrame.h"
#include "GDI/CBrush.h"
#include "GDI/CDC.h"
#include "GDI/CPen.h"
#include "WinApi/WinApiSystem.h"

#include <algorithm>
#include <cmath>

namespace jx {

namespace {

constexpr double kPreviewFill = 0.95;
constexpr int kPreviewShadowOffset = 4;
constexpr int kPreviewShadowColour = 16;   // COLOR_BTNSHADOW
constexpr COLORREF kPreviewPaper = 0xFFFFFF;

JXQtPaintFrame* PreviewPaintFrame(const CWnd& window) { return dynamic_cast<JXQtPaintFrame*>(window.HandleWidget()); }

int PreviewScaled(long long length, double scale) { return static_cast<int>(std::trunc(length * scale)); }

} // namespace

IMPLEMENT_DYNAMIC(CPagePreviewWnd, CStatic)

CPagePreviewWnd::CPagePreviewWnd() = default;

CPagePreviewWnd::~CPagePreviewWnd()
{
    // The frame is released only if this window is still its owner, so a later owner is not cut
    // off. A frame already destroyed reads as null through the QPointer.
    if (m_pFrame != nullptr && m_pFrame->GetOwner() == this)
        m_pFrame->SetOwner(nullptr);
}

void CPagePreviewWnd::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    m_pFrame = PreviewPaintFrame(*this);
    if (m_pFrame != nullptr)
        m_pFrame->SetOwner(this);
}

BOOL CPagePreviewWnd::SetPage(CSize size, const CRect& margins, BOOL shadow)
{
    m_size = size;
    m_margins = margins;
    m_bShadow = shadow;
    Invalidate();
    return TRUE;
}

CRect CPagePreviewWnd::GetPageRect(const CRect& client, double& scale) const
{
    scale = 0;
    const int cw = client.Width();
    const int ch = client.Height();
    // A custom paper of no size, or a window not laid out yet, shows nothing.
    if (m_size.cx <= 0 || m_size.cy <= 0 || cw <= 0 || ch <= 0)
        return CRect(client.left, client.top, client.left, client.top);
    // The smaller ratio decides, so the whole page fits. A page of 1000 by 2000 units in a client
    // of 300 by 310 gives min(0.3, 0.155) * 0.95 = 0.14725, a paper of 147 by 294 pixels and
    // offsets of 76 and 8.
    scale = std::min(double(cw) / m_size.cx, double(ch) / m_size.cy) * kPreviewFill;
    CRect page(0, 0, PreviewScaled(m_size.cx, scale), PreviewScaled(m_size.cy, scale));
    page.OffsetRect(client.left + ((cw - page.Width()) >> 1), client.top + ((ch - page.Height()) >> 1));
    return page;
}

CPoint CPagePreviewWnd::ClientToPage(CPoint point) const
{
    CRect client;
    GetClientRect(&client);
    double scale = 0;
    const CRect page = GetPageRect(client, scale);
    if (scale <= 0)
        return CPoint(0, 0);
    // The result is not limited to the paper: a point left of or above it gives negative
    // coordinates.
    return CPoint(static_cast<int>(std::trunc((point.x - page.left) / scale)),
                  static_cast<int>(std::trunc((point.y - page.top) / scale)));
}

void CPagePreviewWnd::OnDraw(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    double scale = 0;
    const CRect page = GetPageRect(client, scale);
    if (scale <= 0)
        return;
    // Margins are distances from their own edges, so right and bottom are subtracted. Clamping
    // keeps the line of an oversized margin on the paper's edge.
    const int xl = std::clamp(page.left + PreviewScaled(m_margins.left, scale), int(page.left), int(page.right));
    const int yt = std::clamp(page.top + PreviewScaled(m_margins.top, scale), int(page.top), int(page.bottom));
    const int xr = std::clamp(page.right - PreviewScaled(m_margins.right, scale), int(page.left), int(page.right));
    const int yb = std::clamp(page.bottom - PreviewScaled(m_margins.bottom, scale), int(page.top), int(page.bottom));

    const COLORREF shadowColour = GetSysColor(kPreviewShadowColour);
    // Drawn before the paper, which then covers all of it but a strip of 4 pixels at the right and
    // bottom.
    if (m_bShadow) {
        CRect shadow = page;
        shadow.OffsetRect(kPreviewShadowOffset, kPreviewShadowOffset);
        dc->FillSolidRect(&shadow, shadowColour);
    }
    CBrush paper(kPreviewPaper);
    CBrush* oldBrush = dc->SelectObject(&paper);
    dc->Rectangle(&page);
    // Selected after Rectangle, so the paper's outline uses the pen the context already had. Width
    // 0 means a line one pixel wide at any scale.
    CPen line(PS_SOLID, 0, shadowColour);
    CPen* oldPen = dc->SelectObject(&line);
    dc->MoveTo(xl, page.top);
    dc->LineTo(xl, page.bottom);
    dc->MoveTo(xr, page.top);
    dc->LineTo(xr, page.bottom);
    dc->MoveTo(page.left, yt);
    dc->LineTo(page.right, yt);
    dc->MoveTo(page.left, yb);
    dc->LineTo(page.right, yb);
    // The old pen and brush go back before the local ones are destroyed, so the context never
    // keeps a deleted object selected.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
}

} // namespace jx
