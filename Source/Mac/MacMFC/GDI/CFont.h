// A font: a LOGFONT record from which the QFont that draws it is made on
// demand. The face name, height, weight, italic, underline and strike-out
// make the QFont; lfWidth scales TextOut horizontally, lfOrientation 900
// turns it vertical, and SYMBOL_CHARSET maps each text byte b to U+F000 + b.
#pragma once

#include "GDI/CGdiObject.h"

#include <QChar>

#include <cstdint>

class QFont;
class QPaintDevice;
class QPainter;
class QString;

namespace jx {

// The character a byte of text in a symbol font stands for: symbol fonts
// keep their glyphs at U+F000 + byte.
QChar SymbolCharToQChar(std::uint8_t c);

class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)

public:
    // A null handle; the record is unset until a create operation runs.
    CFont();
    ~CFont() override;

    // A font is its own handle.
    static CFont* FromHandle(HFONT hFont);

    // ANSI_VAR_FONT and DEFAULT_GUI_FONT: Arial of height -10.
    BOOL CreateStockObject(int nIndex) override;
    // With a null buffer the size needed (284); with a smaller size 0;
    // otherwise copies the record and answers 1.
    virtual int GetObject(int nCount, LPVOID lpObject) const;

    BOOL CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                    BYTE bUnderline, BYTE bStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                    BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFaceName);
    // FALSE for null.
    BOOL CreateFontIndirect(const LOGFONT* lpLogFont);
    // The record of a QFont as seen on the device; FALSE without a device.
    BOOL CreateFromQFont(const QFont& font, QPaintDevice* pDevice);
    BOOL GetLogFont(LOGFONT* pLogFont) const;

    // The QFont for drawing on the device: the height is the pixel size
    // whatever its sign.
    QFont ToQFont(QPaintDevice* pDevice) const;
    // Text bytes as drawn with this font: UTF-8, or for SYMBOL_CHARSET each
    // byte b as U+F000 + b. Empty for a null text or a count of 0 or less.
    QString DecodeText(LPCTSTR lpszText, int nCount) const;
    // Width in pixels of nCount text bytes.
    int GetTextAdvance(QPainter* pPainter, LPCTSTR lpszText, int nCount) const;
    // Length of the longest leading run of bytes whose advance stays within
    // nLimit.
    int GetFitCount(QPainter* pPainter, LPCTSTR lpszText, int nCount, int nLimit) const;

    LOGFONT m_logFont;
};

} // namespace jx
