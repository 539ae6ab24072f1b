// The fonts a device context has drawn with, as Qt objects made once per
// font record and device resolution: a score page draws hundreds of glyphs
// in two or three fonts, and making the QFont, its metrics and the text
// layout again for each glyph cost more than putting the glyph's pixels on
// the page.
#pragma once

#include "WinTypes.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class QPaintDevice;

namespace jx {

class CFont;

// One font record as drawn on devices of one resolution.
class DeviceFont {
public:
    DeviceFont(const CFont& font, QPaintDevice* pDevice);

    // Whether this entry stands for the record at the resolution.
    bool Matches(const LOGFONT& logFont, int dpiY) const;

    const QFont& Font() const { return m_font; }
    const QFontMetrics& Metrics() const { return m_metrics; }
    // Width in pixels of the text bytes, as the font's own measure gives it.
    int Advance(const CFont& font, LPCTSTR lpszText, int nCount);
    // The glyph a byte of a symbol font shows, placed at the origin; none
    // when the font's character map has no glyph for it (the text layout
    // then draws whatever the font falls back to).
    const std::optional<QGlyphRun>& SymbolGlyph(std::uint8_t c);

private:
    LOGFONT m_logFont;
    int m_nDpiY;
    QFont m_font;
    QFontMetrics m_metrics;
    QRawFont m_rawFont;
    // Per symbol byte: the advance (-1 until measured) and the glyph (made
    // on first use).
    std::array<int, 256> m_symbolAdvances;
    std::array<std::optional<QGlyphRun>, 256> m_symbolGlyphs;
    std::array<bool, 256> m_symbolGlyphMade{};
};

// The device fonts of one device context, most recently used first.
class DeviceFontCache {
public:
    DeviceFont& For(const CFont& font, QPaintDevice* pDevice);

private:
    std::vector<std::unique_ptr<DeviceFont>> m_fonts;
};

} // namespace jx
