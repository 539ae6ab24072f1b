/*
 * Draws one chord from its packed record: the fretboard grid, the marks of each string, a label
 * for the starting fret, and the chord name. Draw stores the device context, zoom, size, colours
 * and the grid's top left corner in members, and the private helpers read them from there, so they
 * work only while Draw runs. Lengths pass through Scaled and become whole device units before any
 * shape is placed, so grid, dots and barres share the same string spacing t and fret spacing g.
 */
#include "CGuitarChordChunkDrawer.h"

#include "CMusicFontSet.h"
#include "GDI/CBrush.h"
#include "GDI/CDC.h"
#include "GDI/CPen.h"

#include <algorithm>
#include <cmath>

namespace jx {

namespace {

constexpr double kChordPointsPerCentimetre = 28.346456692913385;

// A pen and a brush selected for one shape and put back afterwards.
class ChordDrawerTools {
public:
    ChordDrawerTools(CDC* dc, int penWidth, COLORREF pen, COLORREF brush)
        : m_dc(dc), m_pen(PS_SOLID, penWidth, pen), m_brush(brush)
    {
        m_oldPen = dc->SelectObject(&m_pen);
        m_oldBrush = dc->SelectObject(&m_brush);
    }
    ~ChordDrawerTools()
    {
        // This body runs before the pen and brush members are destroyed, so neither GDI object is
        // deleted while it is still selected.
        m_dc->SelectObject(m_oldPen);
        m_dc->SelectObject(m_oldBrush);
    }
    ChordDrawerTools(const ChordDrawerTools&) = delete;
    ChordDrawerTools& operator=(const ChordDrawerTools&) = delete;

private:
    CDC* m_dc;
    CPen m_pen;
    CBrush m_brush;
    CPen* m_oldPen = nullptr;
    CBrush* m_oldBrush = nullptr;
};

} // namespace

// The record is held as a span, not copied, so its bytes must outlive the drawer and stay
// writable; the name and font are copies.
CGuitarChordChunkDrawer::CGuitarChordChunkDrawer(std::span<std::uint8_t> definition, const CString& name,
                                                 const LOGFONT& font, COLORREF chordColour)
    : m_definition(definition), m_name(name), m_font(font), m_chordColour(chordColour)
{
}

double CGuitarChordChunkDrawer::Scaled(double v) const
{
    switch (scaleMode) {
    case 0: return v * m_zoom / 100;
    case 1: return v * m_zoom * kChordPointsPerCentimetre / 100;
    default: return 0;
    }
}

int CGuitarChordChunkDrawer::CeilLength(double v) const { return static_cast<int>(std::ceil(Scaled(v))); }

unsigned CGuitarChordChunkDrawer::StringWord(int string) const
{
    const std::size_t at = chordFirstString + 2 * static_cast<std::size_t>(string);
    // Both bytes of the word must exist. String 5 occupies offsets 34 and 35, so it needs a record
    // of at least 36 bytes.
    if (at + 1 >= m_definition.size())
        return 0;
    return m_definition[at] | (static_cast<unsigned>(m_definition[at + 1]) << 8);
}

void CGuitarChordChunkDrawer::Draw(CDC* dc, CMusicFontSet* fonts, int x, int y, int size, double zoom, int* stringX,
                                   int* fretY, COLORREF gridColour, COLORREF dotColour, int state, int mode)
{
    // The record must reach the start-fret byte. When it does not, the call returns with stringX
    // and fretY unwritten.
    if (dc == nullptr || m_definition.size() <= chordStartFret)
        return;
    m_pDC = dc;
    m_zoom = zoom;
    m_size = size;
    m_gridColour = gridColour;
    m_dotColour = dotColour;
    // The lowest two state bits win over 0x80, and that wins over 0x08, so the chord's own colour
    // shows only when neither of the others is set.
    if ((state & 0x03) != 0)
        m_textColour = gridColour;
    else if ((state & 0x80) != 0)
        m_textColour = 0;
    else if ((state & 0x08) != 0)
        m_textColour = m_chordColour;
    else
        m_textColour = gridColour;

    std::uint8_t& counts = m_definition[chordStringsAndFrets];
    // The default goes into the caller's record and stays there after the call. A zero byte
    // becomes 0x65, while 0x40 keeps its four strings and becomes 0x45.
    if ((counts & 0x0F) == 0)
        counts = static_cast<std::uint8_t>(counts | 5);
    if ((counts & 0xF0) == 0)
        counts = static_cast<std::uint8_t>(counts | 0x60);
    const int strings = counts >> 4;
    const int frets = counts & 0x0F;

    // Truncated once here and then multiplied, so the strings stay evenly spaced. At size 2, zoom
    // 100 and scale mode 1, t is 8 (from 8.16) and g is 9 (from 9.07).
    const int t = Length(size * 14.4 / 100);
    const int g = Length(size * 16.0 / 100);
    m_left = x - static_cast<int>((strings - 1) * 0.5 * t);
    // The fret count is a count of lines, so five of them enclose four spaces and the top lies 4 *
    // g above y. The caller's arrays need room for one entry per string and per line, at most 15
    // each.
    m_top = y - g * (frets - 1);
    if (stringX != nullptr)
        for (int j = 0; j < strings; ++j)
            stringX[j] = m_left + j * t;
    if (fretY != nullptr)
        for (int i = 0; i < frets; ++i)
            fretY[i] = m_top + i * g;

    if (mode == 0 || mode == 1) {
        DrawGrid(strings, frets, CeilLength(size * 0.004), t, g);
        DrawStringMarks(strings, frets, t, g);
        const int startFret = m_definition[chordStartFret] & 0x0F;
        if (startFret > 1) {
            CString label;
            label.Format("%dfr.", startFret);
            DrawLabel(label, m_left + static_cast<int>((strings - 0.5) * t), m_top,
                      static_cast<int>(t * 212.8 / 100), TA_BASELINE);
        }
    }
    if (mode == 0 || mode == 2) {
        const int nameX = m_left + static_cast<int>((strings * 0.5 - 0.5) * t) + 1;
        // Above the diagram the name sits one and a half spaces over the top line. Drawn alone it
        // goes four spaces below the top, which is y itself with five fret lines.
        const int nameY = mode == 0 ? static_cast<int>(m_top - 1.5 * g) : m_top + 4 * g;
        if (fonts != nullptr) {
            const COLORREF previous = dc->SetTextColor(m_textColour);
            fonts->DrawChordText(nameX, nameY, m_name, mode == 2);
            dc->SetTextColor(previous);
        } else {
            // The division by 13 is done in integers first: a font height of -26 gives 2, and with
            // t = 8 the label height is 2 * 266 * 8 / 100 = 42.
            DrawLabel(m_name, nameX, nameY, std::abs(m_font.lfHeight / 13) * 266 * t / 100, TA_BASELINE | TA_CENTER);
        }
    }
    m_pDC = nullptr;
}

void CGuitarChordChunkDrawer::DrawGrid(int strings, int frets, int w, int t, int g)
{
    ChordDrawerTools tools(m_pDC, 1, m_gridColour, m_gridColour);
    const int right = m_left + w + t * (strings - 1);
    m_pDC->Rectangle(m_left, m_top, right, m_top - CeilLength(m_size * 0.024));
    for (int i = 1; i < frets; ++i) {
        const int fy = m_top + i * g;
        // A line one unit wide or less is stroked with the pen; a wider one is a filled rectangle
        // w units thick.
        if (w <= 1) {
            m_pDC->MoveTo(m_left, fy);
            m_pDC->LineTo(right, fy);
        } else {
            m_pDC->Rectangle(m_left, fy, right, fy + w);
        }
    }
    const int bottom = m_top + g * (frets - 1);
    for (int j = 0; j < strings; ++j) {
        const int sx = m_left + j * t;
        if (w < 2) {
            m_pDC->MoveTo(sx, m_top);
            m_pDC->LineTo(sx, bottom);
        } else {
            m_pDC->Rectangle(sx, m_top, sx + w, bottom);
        }
    }
}

void CGuitarChordChunkDrawer::DrawStringMarks(int strings, int frets, int t, int g)
{
    const int w = CeilLength(m_size * 0.004);
    const int lw = std::max(1, w);
    const int r = CeilLength(m_size * 0.04);
    const int m = CeilLength(m_size * 0.096);
    const int u = CeilLength(m_size * 0.008);
    for (int i = 0; i < strings; ++i) {
        // Bit 0x20 is a cross, 0x10 a circle or dot at the fret in the low four bits, 0x80 a barre
        // whose fret is in bits 8 to 11 and last string in bits 12 to 15. Word 0x5191 on string 0
        // gives a dot at fret 1 and a barre at fret 1 up to string 5.
        const unsigned word = StringWord(i);
        const int fret = static_cast<int>(word & 0x0F);
        const int sx = m_left + lw / 2 + i * t;
        if ((word & 0x20) != 0) {
            ChordDrawerTools tools(m_pDC, lw, m_dotColour, m_dotColour);
            // LineTo leaves out its end point, so with a one-unit pen the strokes run one unit
            // further to keep the cross symmetrical.
            const int e = lw < 2 ? 1 : 0;
            const int cy = m_top - m;
            m_pDC->MoveTo(sx - r, cy - r);
            m_pDC->LineTo(sx + r + e, cy + r + e);
            m_pDC->MoveTo(sx + r + e, cy - r);
            m_pDC->LineTo(sx - r, cy + r + e);
        } else if ((word & 0x10) != 0 && fret == 0) {
            ChordDrawerTools tools(m_pDC, lw, m_dotColour, 0xFFFFFF);
            const int cy = m_top - m + u;
            m_pDC->Ellipse(sx - r, cy - r, sx + r, cy + r);
        } else if ((word & 0x10) != 0 && fret < frets) {
            ChordDrawerTools tools(m_pDC, 1, m_dotColour, m_dotColour);
            // A dot sits in the middle of the space above its fret line, so a fret equal to the
            // number of lines has no space and is not drawn.
            const int cy = static_cast<int>(m_top + (fret - 0.5) * g - lw * 0.5 + u);
            m_pDC->Ellipse(sx - r, cy - r, sx + r, cy + r);
        }
        if ((word & 0x80) != 0 && static_cast<int>((word >> 8) & 0x0F) < frets)
            DrawBarre(i, std::min(static_cast<int>(word >> 12), strings - 1), static_cast<int>((word >> 8) & 0x0F),
                      t, g);
    }
}

void CGuitarChordChunkDrawer::DrawBarre(int first, int last, int fret, int t, int g)
{
    if (last <= first)
        return;
    const int x0 = m_left + first * t;
    const int x1 = m_left + last * t;
    const int y1 = fret * g + m_top - g / 2;
    int rise = g / 2;
    // Wide barres arch higher. Strings 0 to 5 at t = 8 span 40, so with g = 9 the rise grows from
    // 4 to 10; at fret 0 it stays 4, because 40 is not above 96.
    if ((x1 - x0) / 4 > rise && (fret != 0 || x1 - x0 > 96))
        rise = (x1 - x0) / 4;
    const int d = (x1 - x0) / 3;
    ChordDrawerTools tools(m_pDC, 1, m_dotColour, m_dotColour);
    const int curves = rise >= 4 ? 5 : 3;
    // Each curve lies one unit above the one before, with its control points drawn inwards, so
    // together they read as a single thick arc.
    for (int k = 0; k < curves; ++k) {
        const POINT arc[4] = {{x0, y1 - k}, {x0 + d + k, y1 - rise - k}, {x1 - d - k, y1 - rise - k}, {x1, y1 - k}};
        m_pDC->PolyBezier(arc, 4);
    }
}

void CGuitarChordChunkDrawer::DrawLabel(const CString& text, int x, int y, int height, UINT align)
{
    LOGFONT description = m_font;
    description.lfHeight = height;
    CFont font;
    font.CreateFontIndirect(&description);
    CFont* previousFont = m_pDC->SelectObject(&font);
    const int previousMode = m_pDC->SetBkMode(TRANSPARENT);
    const COLORREF previousColour = m_pDC->SetTextColor(m_textColour);
    const UINT previousAlign = m_pDC->SetTextAlign(align);
    m_pDC->TextOut(x, y, text);
    m_pDC->SetTextAlign(previousAlign);
    m_pDC->SetTextColor(previousColour);
    m_pDC->SetBkMode(previousMode);
    // The local font must be out of the device context before it is destroyed at the end of this
    // scope.
    m_pDC->SelectObject(previousFont);
}

} // namespace jx
