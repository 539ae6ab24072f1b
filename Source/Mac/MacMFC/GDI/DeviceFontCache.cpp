#include "GDI/DeviceFontCache.h"

#include "GDI/CFont.h"

#include <QPaintDevice>
#include <QString>

#include <cstring>

namespace jx {

namespace {

// What the cache holds entries for at most: a page draws in a handful of
// fonts, and a longer list would cost more to search than it saves.
constexpr std::size_t kMaxDeviceFonts = 16;

int DpiOf(QPaintDevice* pDevice) { return pDevice != nullptr ? pDevice->logicalDpiY() : 0; }

} // namespace

DeviceFont::DeviceFont(const CFont& font, QPaintDevice* pDevice)
    : m_logFont(font.m_logFont),
      m_nDpiY(DpiOf(pDevice)),
      m_font(font.ToQFont(pDevice)),
      m_metrics(m_font, pDevice)
{
    m_symbolAdvances.fill(-1);
    if (m_logFont.lfCharSet == SYMBOL_CHARSET)
        m_rawFont = QRawFont::fromFont(pDevice != nullptr ? QFont(m_font, pDevice) : m_font);
}

bool DeviceFont::Matches(const LOGFONT& logFont, int dpiY) const
{
    // The fields the QFont is made of, and the character set that decodes
    // the text; the rest of the record changes nothing drawn here.
    return dpiY == m_nDpiY && logFont.lfHeight == m_logFont.lfHeight && logFont.lfWeight == m_logFont.lfWeight
        && logFont.lfItalic == m_logFont.lfItalic && logFont.lfUnderline == m_logFont.lfUnderline
        && logFont.lfStrikeOut == m_logFont.lfStrikeOut && logFont.lfCharSet == m_logFont.lfCharSet
        && std::strncmp(logFont.lfFaceName, m_logFont.lfFaceName, LF_FACESIZE) == 0;
}

int DeviceFont::Advance(const CFont& font, LPCTSTR lpszText, int nCount)
{
    if (nCount == 1 && m_logFont.lfCharSet == SYMBOL_CHARSET) {
        int& advance = m_symbolAdvances[static_cast<std::uint8_t>(lpszText[0])];
        if (advance < 0)
            advance = m_metrics.horizontalAdvance(font.DecodeText(lpszText, 1));
        return advance;
    }
    return m_metrics.horizontalAdvance(font.DecodeText(lpszText, nCount));
}

const std::optional<QGlyphRun>& DeviceFont::SymbolGlyph(std::uint8_t c)
{
    if (!m_symbolGlyphMade[c]) {
        m_symbolGlyphMade[c] = true;
        const QList<quint32> indexes = m_rawFont.isValid()
            ? m_rawFont.glyphIndexesForString(QString(SymbolCharToQChar(c)))
            : QList<quint32>();
        if (indexes.size() == 1 && indexes[0] != 0) {
            QGlyphRun run;
            run.setRawFont(m_rawFont);
            run.setGlyphIndexes(indexes);
            run.setPositions({QPointF(0, 0)});
            m_symbolGlyphs[c] = run;
        }
    }
    return m_symbolGlyphs[c];
}

DeviceFont& DeviceFontCache::For(const CFont& font, QPaintDevice* pDevice)
{
    const int dpiY = DpiOf(pDevice);
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i]->Matches(font.m_logFont, dpiY)) {
            // Glyphs come in runs of one font: keep the last one in front.
            if (i != 0)
                std::swap(m_fonts[0], m_fonts[i]);
            return *m_fonts[0];
        }
    }
    if (m_fonts.size() == kMaxDeviceFonts)
        m_fonts.pop_back();
    m_fonts.insert(m_fonts.begin(), std::make_unique<DeviceFont>(font, pDevice));
    return *m_fonts[0];
}

} // namespace jx
