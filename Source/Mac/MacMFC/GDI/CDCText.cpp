// Device context: drawing and measuring text. Widths come from the selected
// font's advance; heights from its LOGFONT height.
#include <QFont>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "CString.h"
#include "GDI/CDC.h"
#include "GDI/CFont.h"
#include "GDI/CPen.h"
#include "GDI/DeviceFontCache.h"
#include "Controls/ColorConversion.h"

namespace jx {

namespace {

// LOGFONT angles are in tenths of a degree, so 900 is the quarter turn that TextOut makes with
// rotate(-90.0).
constexpr int kVerticalOrientation = 900;
// The most a text is widened or narrowed to reach its font's asked width.
constexpr float kMaxTextStretch = 16.0f;

} // namespace

// Creates the cache on first use, even though the method is const. It dereferences both m_pFont
// and m_hDC, so each caller has to rule out null for the two before calling.
DeviceFont& CDC::SelectedDeviceFont() const
{
    if (m_pFontCache == nullptr)
        m_pFontCache = std::make_unique<DeviceFontCache>();
    return m_pFontCache->For(*m_pFont, m_hDC->device());
}

// Draws one symbol character as a ready glyph run. A false result means nothing was drawn and the
// painter is unchanged, so TextOut can go on to its text layout path.
bool CDC::DrawSymbolGlyph(int x, int y, char c, const QPen& textPen, DeviceFont& font)
{
    // Other engines (PDF, printers) keep the text layout, which also
    // records the characters behind the glyphs.
    const QPaintEngine* engine = m_hDC->paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster)
        return false;
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise reach the
    // lookup as a negative number.
    const std::optional<QGlyphRun>& glyph = font.SymbolGlyph(static_cast<std::uint8_t>(c));
    if (!glyph)
        return false;
    const QPen previous = m_hDC->pen();
    // Only the pen changes here, so it is put back by hand, and only if it differed, instead of
    // saving the whole painter state.
    const bool penChanged = previous != textPen;
    if (penChanged)
        m_hDC->setPen(textPen);
    m_hDC->drawGlyphRun(QPointF(x, y), *glyph);
    if (penChanged)
        m_hDC->setPen(previous);
    return true;
}

BOOL CDC::TextOut(int x, int y, LPCTSTR lpszString, int nCount)
{
    if (m_hDC == nullptr || lpszString == nullptr || nCount < 0)
        return FALSE;
    // Both coordinates are by-value copies, so the viewport shift and the alignment below never
    // reach the caller.
    x += m_ptViewportOrg.x;
    y += m_ptViewportOrg.y;
    const QPen textPen = CPen(PS_SOLID, 0, m_crText).m_pen;

    // Without a font there is nothing to measure, so this path applies no alignment, stretch or
    // rotation and reads the bytes as Latin-1. The brush is set before save(), so it outlives the
    // restore(); the pen does not.
    if (m_pFont == nullptr) {
        m_hDC->setBrush(QBrush(QColorFromColorRef(m_crText)));
        m_hDC->save();
        m_hDC->setPen(textPen);
        m_hDC->drawText(x, y, QString::fromLatin1(lpszString, nCount));
        m_hDC->restore();
        return TRUE;
    }

    const LOGFONT& logFont = m_pFont->m_logFont;
    DeviceFont& font = SelectedDeviceFont();
    const int nAdvance = font.Advance(*m_pFont, lpszString, nCount);
    // lfWidth asks for an average character width; text with no width
    // cannot be stretched to it.
    float f = 1.0f;
    // The factor is the asked average width over the actual one. With lfWidth 12 and 10 bytes
    // advancing 80 pixels, the average is 8 and f is 1.5. The nAdvance test keeps the divisor from
    // being zero.
    if (logFont.lfWidth != 0 && nAdvance > 0)
        f = static_cast<float>(logFont.lfWidth) / (static_cast<float>(nAdvance) / static_cast<float>(nCount));
    // Stretched or squeezed this far, text is no longer legible: a width far
    // from the font's own (a tiny font asked to be wide) is held to it, so
    // that neither the scale nor the sizes below leave their range.
    f = std::clamp(std::abs(f), 1.0f / kMaxTextStretch, kMaxTextStretch);

    const bool bVertical = logFont.lfOrientation == kVerticalOrientation;
    const int nHeight = std::abs(logFont.lfHeight);
    // TA_CENTER contains the TA_RIGHT bit, and TA_BASELINE contains the TA_BOTTOM bit. They
    // therefore serve as masks whose result is compared for equality; testing single bits would
    // confuse centred with right-aligned text.
    const UINT nHorz = m_nTextAlign & TA_CENTER;
    const UINT nVert = m_nTextAlign & TA_BASELINE;
    // Vertical text runs upward: its advance goes along y (backwards), its
    // height along x.
    int& along = bVertical ? y : x;
    // These are references, so the adjustments below write straight into x and y.
    int& across = bVertical ? x : y;
    // An advance of 80 centred at 100 with f at 1 starts at x = 60. Vertical text starts at y =
    // 140 instead and runs up to 60.
    const int sign = bVertical ? -1 : 1;
    if (nHorz == TA_CENTER)
        along -= sign * static_cast<int>(nAdvance * f * 0.5);
    else if (nHorz == TA_RIGHT)
        along -= sign * static_cast<int>(nAdvance * f);
    // drawText places the baseline, so top alignment moves it a full text height away from the
    // given point, while bottom alignment pulls it back by a quarter of the height. TA_BASELINE
    // needs no shift.
    if (nVert == TA_TOP)
        across += static_cast<int>(nHeight * f);
    else if (nVert == TA_BOTTOM)
        across -= static_cast<int>(std::abs(logFont.lfHeight / 4) * f);

    // Symbol text returns before the scale and rotation below; f and the orientation affect only
    // its starting position.
    if (logFont.lfCharSet == SYMBOL_CHARSET) {
        m_hDC->setBrush(QBrush(QColorFromColorRef(m_crText)));
        // A lone character tries the glyph shortcut first. If that declines, control falls through
        // to the layout calls below.
        if (nCount == 1 && DrawSymbolGlyph(x, y, lpszString[0], textPen, font))
            return TRUE;
        m_hDC->setFont(font.Font());
        m_hDC->save();
        m_hDC->setPen(textPen);
        m_hDC->drawText(x, y, m_pFont->DecodeText(lpszString, nCount));
        m_hDC->restore();
        return TRUE;
    }

    m_hDC->save();
    m_hDC->setPen(textPen);
    m_hDC->setFont(font.Font());
    const QString text = m_pFont->DecodeText(lpszString, nCount);
    const bool bScaled = f != 1.0f;
    // This inner save is undone by a restore under the same condition further down. The two
    // conditions must stay identical, or the painter's state stack becomes unbalanced.
    if (bScaled || bVertical) {
        m_hDC->save();
        m_hDC->scale(f, 1.0);
    }
    if (bVertical) {
        m_hDC->rotate(-90.0);
        // The steps apply to the text in reverse order: translate, rotate, then scale. With x =
        // 100, y = 50 and f = 2, the origin moves to (-50, 50), turns to (50, 50) and stretches to
        // (100, 50), which is the wanted point.
        m_hDC->translate(-y, x / f);
        m_hDC->drawText(0, 0, text);
    } else if (logFont.lfOrientation == 0) {
        // The painter's scale also multiplies the position, so x is divided by f first. For x =
        // 100 and f = 1.5 the cast gives 66, which lands at 99.
        m_hDC->drawText(static_cast<int>(x / f), y, text);
    }
    if (bScaled || bVertical)
        m_hDC->restore();
    m_hDC->restore();
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, const CString& str) { return TextOut(x, y, str, str.GetLength()); }

// Draws the text with a single drawText call, so there is no line breaking. The length is taken
// from the terminating zero, not from the count argument.
int CDC::DrawText(LPCTSTR lpszString, int, LPRECT lpRect, UINT nFormat)
{
    if (lpszString == nullptr || m_pFont == nullptr || m_hDC == nullptr || lpRect == nullptr)
        return 0;
    QByteArray text(lpszString);
    CRect r(*lpRect);
    r.OffsetRect(m_ptViewportOrg);
    DeviceFont& font = SelectedDeviceFont();
    int w = font.Advance(*m_pFont, text.constData(), static_cast<int>(text.size()));

    if ((nFormat & DT_END_ELLIPSIS) != 0 && w > r.Width()) {
        static const char kEllipsis[] = "...";
        const int e = font.Advance(*m_pFont, kEllipsis, 3);
        // Room for the dots is set aside first: in a 100 pixel rectangle with dots 12 wide, the
        // text may take 88. If not even one byte fits, only the dots remain.
        const int nFit = m_pFont->GetFitCount(m_hDC, text.constData(), static_cast<int>(text.size()), r.Width() - e);
        text.truncate(nFit);
        text += kEllipsis;
        // Centring and right alignment below need the width of the shortened text.
        w = font.Advance(*m_pFont, text.constData(), static_cast<int>(text.size()));
    }

    const bool bClip = (nFormat & DT_NOCLIP) == 0;
    if (bClip) {
        CRgn clip;
        clip.CreateRectRgn(r.left, r.top, r.right, r.bottom);
        ApplyClipRegion(clip);
    }

    int x = r.left;
    // With left 10, right 110 and w 40, x becomes 40, leaving 30 pixels on each side. Centring
    // wins if both flags are set.
    if ((nFormat & DT_CENTER) != 0)
        x = (r.left + r.right - w) / 2;
    else if ((nFormat & DT_RIGHT) != 0)
        x = r.right - w;
    const int nHeight = std::abs(m_pFont->m_logFont.lfHeight);
    // y is a baseline, estimated from the height alone: three quarters down for top alignment, so
    // 9 below the top for height 12.
    int y = r.top + (3 * nHeight) / 4;
    // The baseline goes half a height below the middle: a rectangle from 0 to 20 and height 12
    // give 16.
    if ((nFormat & DT_VCENTER) != 0)
        y = (nHeight + r.top + r.bottom) / 2;
    else if ((nFormat & DT_BOTTOM) != 0)
        y = r.bottom - nHeight / 2;

    m_hDC->save();
    m_hDC->setPen(CPen(PS_SOLID, 0, m_crText).m_pen);
    m_hDC->setFont(font.Font());
    m_hDC->drawText(x, y, QString::fromUtf8(text));
    m_hDC->restore();

    if (bClip)
        ApplyClip();
    return 0;
}

int CDC::DrawText(const CString& str, LPRECT lpRect, UINT nFormat)
{
    return DrawText(str, str.GetLength(), lpRect, nFormat);
}

BOOL CDC::ExtTextOut(int x, int, UINT nOptions, LPCRECT lpRect, const CString& str, LPINT)
{
    if (m_pFont == nullptr || m_hDC == nullptr)
        return FALSE;
    CRect r = lpRect != nullptr ? CRect(*lpRect) : CRect();
    r.OffsetRect(m_ptViewportOrg);

    const bool bClip = (nOptions & ETO_CLIPPED) != 0;
    if (bClip) {
        CRgn clip;
        // With a clip region already in force, the text may show only where it overlaps the
        // rectangle. The intersection is made on a copy, so m_clipRgn keeps its own shape.
        if (m_clipRgn.m_bNull) {
            clip.CreateRectRgn(r.left, r.top, r.right, r.bottom);
        } else {
            clip.CopyRgn(&m_clipRgn);
            clip.IntersectWithRect(r);
        }
        ApplyClipRegion(clip);
    }

    m_hDC->setBrush(QBrush(QColorFromColorRef(m_crText)));
    m_hDC->setFont(SelectedDeviceFont().Font());
    m_hDC->save();
    m_hDC->setPen(CPen(PS_SOLID, 0, m_crText).m_pen);
    m_hDC->drawText(x, r.top + std::abs(m_pFont->m_logFont.lfHeight), QString::fromUtf8(str, str.GetLength()));
    m_hDC->restore();

    if (bClip)
        ApplyClip();
    return FALSE;
}

CSize CDC::GetTextExtent(const CString& str) const
{
    if (m_pFont == nullptr || m_hDC == nullptr)
        return CSize(0, 0);
    return CSize(SelectedDeviceFont().Advance(*m_pFont, str, str.GetLength()), m_pFont->m_logFont.lfHeight);
}

// The width is the font's own advance, without the lfWidth stretch that TextOut works out for
// itself.
CSize CDC::GetTextExtent(LPCTSTR lpszString, int nCount) const
{
    if (m_pFont == nullptr || m_hDC == nullptr || lpszString == nullptr)
        return CSize(0, 0);
    return CSize(SelectedDeviceFont().Advance(*m_pFont, lpszString, nCount), std::abs(m_pFont->m_logFont.lfHeight));
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC lpMetrics) const
{
    if (lpMetrics == nullptr || m_pFont == nullptr || m_hDC == nullptr || m_hDC->device() == nullptr)
        return FALSE;
    const LOGFONT& logFont = m_pFont->m_logFont;
    // All three conditions must hold for a refusal: a record with no face name still gets metrics
    // if it is italic or heavier than 400.
    if (logFont.lfFaceName[0] == '\0' && logFont.lfItalic == 0 && logFont.lfWeight <= 400)
        return FALSE;

    const QFontMetrics metrics(m_pFont->ToQFont(m_hDC->device()), m_hDC->device());
    *lpMetrics = TEXTMETRIC{};
    lpMetrics->tmHeight = logFont.lfHeight;
    lpMetrics->tmAscent = metrics.ascent();
    lpMetrics->tmDescent = metrics.descent();
    lpMetrics->tmInternalLeading = std::max(metrics.ascent() + metrics.descent() - logFont.lfHeight, 0);
    lpMetrics->tmExternalLeading = metrics.leading();
    lpMetrics->tmAveCharWidth = metrics.averageCharWidth();
    lpMetrics->tmMaxCharWidth = metrics.maxWidth();
    lpMetrics->tmWeight = logFont.lfWeight;
    lpMetrics->tmItalic = logFont.lfItalic;
    lpMetrics->tmUnderlined = logFont.lfUnderline;
    lpMetrics->tmStruckOut = logFont.lfStrikeOut;
    lpMetrics->tmPitchAndFamily = logFont.lfPitchAndFamily;
    lpMetrics->tmCharSet = 0;
    return TRUE;
}

} // namespace jx
