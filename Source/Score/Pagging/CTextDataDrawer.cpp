/*
 * Draws and measures a block of text lines with one font made for the given zoom. The constructor
 * scales the style's height to device units; the result keeps its sign, negative for the usual
 * downward lines, so vertical positions are found by subtracting multiples of it. Hit-testing,
 * selection and caret take their horizontal positions from PrefixWidth, which measures under the
 * same font that DrawLine uses. Both select that font through a depth counter that the destructor
 * settles if it is still open.
 */
#include "CTextDataDrawer.h"

#include "Items/CTextData.h"
#include "GDI/CBrush.h"
#include "GDI/CDC.h"
#include "GDI/CPen.h"
#include "Tables/ETextStyle.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace jx {

namespace {

constexpr int kTextFrameDrawn = 0x1;
constexpr int kTextFrameRectangle = 0x2 | 0x4;
constexpr int kTextRopXor = 7;

static_assert(sizeof(LOGFONT) == 284, "a style's font record is a LOGFONT");

} // namespace

CTextDataDrawer::CTextDataDrawer(CDC* dc, const CTextData* text, const CETextStyleMgr* styles, double zoom,
                                 int centred)
    : m_pText(text), m_pDC(dc), m_dZoom(zoom), m_nCentred(centred)
{
    if (styles != nullptr && styles->GetSize() > 0) {
        const int index = text != nullptr ? text->styleIndex : 0;
        const tagETextStyle& style = styles->GetAt(index >= 0 && index < styles->GetSize() ? index : 0);
        // The copy starts at the style's height field and runs on over the fields after it, so
        // these must keep the order and sizes of a LOGFONT.
        std::memcpy(&m_fontRecord, &style.height, sizeof m_fontRecord);
        m_nFrameFlags = style.flags;
    }
    // In double and clamped: a damaged file's style height overflows int.
    m_nLineHeight = static_cast<int>(std::clamp(static_cast<double>(m_fontRecord.lfHeight) * 127 * zoom * 0.75 / 100,
                                                -1e9, 1e9));
    // A style without a height would give lines no height, and hit-testing
    // divides by it: such lines are one device unit high.
    if (m_nLineHeight == 0)
        m_nLineHeight = -1;
    // The font gets the same rounded height as the line spacing: a style height of -12 at zoom 1
    // gives -11.43, cut to -11 for both.
    m_fontRecord.lfHeight = m_nLineHeight;
    m_font.CreateFontIndirect(&m_fontRecord);
}

CTextDataDrawer::~CTextDataDrawer()
{
    // The DC must let go of m_font here, because the member is destroyed right after this body.
    if (m_nSelectDepth > 0 && m_pDC != nullptr)
        m_pDC->SelectObject(m_pSavedFont);
}

int CTextDataDrawer::LineCount() const
{
    return m_pText != nullptr ? m_pText->LineCount() : 0;
}

void CTextDataDrawer::SelectFont()
{
    if (m_pDC == nullptr)
        return;
    if (m_nSelectDepth++ == 0)
        m_pSavedFont = m_pDC->SelectObject(&m_font);
}

void CTextDataDrawer::ReleaseFont()
{
    if (m_pDC == nullptr || m_nSelectDepth == 0)
        return;
    if (--m_nSelectDepth == 0)
        m_pDC->SelectObject(m_pSavedFont);
}

int CTextDataDrawer::PrefixWidth(int line, int count)
{
    if (m_pDC == nullptr || m_pText == nullptr)
        return 0;
    SelectFont();
    const int width = m_pDC->GetTextExtent(m_pText->LinePrefix(line, count)).cx;
    ReleaseFont();
    return width;
}

void CTextDataDrawer::DrawLine(int line, int x, int y)
{
    if (m_pDC == nullptr || m_pText == nullptr)
        return;
    SelectFont();
    m_pDC->TextOut(x, y, m_pText->LinePrefix(line, INT_MAX));
    ReleaseFont();
}

int CTextDataDrawer::LineWidth(int line)
{
    return PrefixWidth(line, INT_MAX);
}

int CTextDataDrawer::MaxLineWidth()
{
    // Holding the font across the loop means PrefixWidth's own select and release only move the
    // depth between 1 and 2, without a font switch per line.
    SelectFont();
    int widest = 0;
    for (int i = 0; i < LineCount(); ++i)
        widest = std::max(widest, LineWidth(i));
    ReleaseFont();
    return widest;
}

int CTextDataDrawer::MaxPrefixLineWidth()
{
    SelectFont();
    int widest = 0;
    for (int i = 0; i < LineCount(); ++i)
        widest = std::max(widest, PrefixWidth(i, m_pText->LineLength(i)));
    ReleaseFont();
    return widest;
}

int CTextDataDrawer::Height() const
{
    return -(LineCount() * m_nLineHeight);
}

void CTextDataDrawer::Draw(int x, int top)
{
    if (m_pDC == nullptr)
        return;
    SelectFont();
    m_pDC->SetTextAlign(m_nCentred != 0 ? TA_BOTTOM | TA_CENTER : TA_BOTTOM);
    m_pDC->SetBkMode(TRANSPARENT);
    // TA_BOTTOM makes y the lower edge of a line, hence i + 1: with a height of -11 the first line
    // stands on top + 11.
    for (int i = 0; i < LineCount(); ++i)
        DrawLine(i, x, top - (i + 1) * m_nLineHeight);

    if ((m_nFrameFlags & kTextFrameDrawn) != 0) {
        CPen pen(PS_SOLID, static_cast<int>(m_dZoom * 2), 0);
        CBrush brush;
        CPen* oldPen = m_pDC->SelectObject(&pen);
        CBrush* oldBrush = m_pDC->SelectObject(&brush);
        const int g = static_cast<int>(m_dZoom * 6);
        const int w = MaxLineWidth();
        // Negative for downward lines, so subtracting it moves down: three lines of -11 at zoom 1
        // give a frame from top - 6 to top + 39.
        const int f = LineCount() * m_nLineHeight;
        if ((m_nFrameFlags & kTextFrameRectangle) != 0)
            m_pDC->Rectangle(x - g, top - g, x + w + g, top + g - f);
        else
            m_pDC->Ellipse(x - g - g / 2, top - g, x + w + g + g / 2, top + g - f);
        m_pDC->SelectObject(oldPen);
        m_pDC->SelectObject(oldBrush);
    }
    ReleaseFont();
}

void CTextDataDrawer::HitTest(int x, int y, int& character, int& line)
{
    line = -(y / m_nLineHeight);
    character = -1;
    if (x <= 0)
        return;
    SelectFont();
    const int length = m_pText != nullptr ? m_pText->LineLength(line) : 0;
    for (int c = 0;; ++c) {
        if (c >= length || PrefixWidth(line, c + 1) >= x) {
            character = c;
            break;
        }
    }
    ReleaseFont();
}

void CTextDataDrawer::DrawSelection(CDC* dc, int x, int top, int startCharacter, int startLine, int endCharacter,
                                    int endLine)
{
    if (dc == nullptr)
        return;
    const int h = m_nLineHeight;
    SelectFont();
    for (int k = startLine; k <= endLine; ++k) {
        const int left = x - 1 + PrefixWidth(k, k == startLine ? startCharacter : 0);
        const int right = x - 1 + PrefixWidth(k, k == endLine ? endCharacter : INT_MAX);
        // For a negative height this is the lower edge, despite the name: with h = -20 the first
        // line's box runs from top + 22 to top - 2, a tenth of a line beyond the text on both
        // sides.
        const int upper = top - h / 10 - h * (k + 1);
        dc->Rectangle(left, upper, right, upper + h / 5 + h);
    }
    ReleaseFont();
}

void CTextDataDrawer::DrawCaret(int x, int top, int character, int line, bool visible)
{
    if (m_pDC == nullptr)
        return;
    const COLORREF colour = visible ? 0 : static_cast<COLORREF>(-1);
    CPen pen(PS_SOLID, 0, colour);
    CBrush brush(colour);
    const int oldRop = m_pDC->SetROP2(kTextRopXor);
    CPen* oldPen = m_pDC->SelectObject(&pen);
    CBrush* oldBrush = m_pDC->SelectObject(&brush);
    const int h = m_nLineHeight;
    const int upper = top - h / 10 - h * (line + 1);
    const int caretX = x + PrefixWidth(line, character) - 1;
    for (const int cx : {caretX, caretX + 1}) {
        m_pDC->MoveTo(cx, upper);
        m_pDC->LineTo(cx, upper + h / 5 + h);
    }
    m_pDC->SelectObject(oldPen);
    m_pDC->SelectObject(oldBrush);
    m_pDC->SetROP2(oldRop);
}

} // namespace jx
