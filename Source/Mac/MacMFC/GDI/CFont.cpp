/*
 * Keeps a font as a plain LOGFONT record and derives everything else from it when asked. The
 * create operations that succeed fill m_logFont and then attach the object to itself as its
 * handle. ToQFont turns the record into a Qt font for a device, and DecodeText turns bytes into
 * the characters that font should show. GetTextAdvance and GetFitCount combine the two on each
 * call and store nothing, so a changed record takes effect at the next measurement.
 */
#include "GDI/CFont.h"

#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace jx {

IMPLEMENT_DYNAMIC(CFont, CGdiObject)

namespace {

// The record keeps room for the terminating zero.
constexpr size_t kMaxFaceBytes = LF_FACESIZE - 1;
constexpr LONG kNormalWeight = 400;

// Overlong names are cut to leave room for the zero. Bytes after that zero are left as they were,
// which is why callers clear the record first.
void CopyFaceName(char (&dest)[LF_FACESIZE], const char* source, size_t length)
{
    length = std::min(length, kMaxFaceBytes);
    std::memcpy(dest, source, length);
    dest[length] = '\0';
}

// lfWeight rounded up to the next hundred, 900 at most.
QFont::Weight QtWeight(LONG weight)
{
    if (weight > 800)
        return QFont::Black;
    // 350 becomes 449 / 100 = 4, hence 400, while an exact 400 stays 400. The weight must be above
    // zero, which ToQFont checks before calling.
    return static_cast<QFont::Weight>((weight + 99) / 100 * 100);
}

// Qt weights other than the exact hundreds read back as normal.
LONG RecordWeight(int weight)
{
    // 400 is absent from the list because the default branch returns it anyway; 350 also reads
    // back as 400.
    switch (weight) {
    case 100: case 200: case 300: case 500: case 600: case 700: case 800: case 900:
        return weight;
    default:
        return kNormalWeight;
    }
}

QPaintDevice* DeviceOf(const QPainter* pPainter)
{
    return pPainter != nullptr ? pPainter->device() : nullptr;
}

} // namespace

CFont::CFont() : m_logFont{} {}

CFont::~CFont() = default;

CFont* CFont::FromHandle(HFONT hFont)
{
    // The cast checks nothing, so the handle must come from a CFont.
    return static_cast<CFont*>(hFont);
}

BOOL CFont::CreateStockObject(int nIndex)
{
    // Other indexes leave the record and the handle untouched.
    if (nIndex != ANSI_VAR_FONT && nIndex != DEFAULT_GUI_FONT)
        return FALSE;
    m_logFont = LOGFONT{};
    m_logFont.lfHeight = -10;
    static constexpr char kFace[] = "Arial";
    CopyFaceName(m_logFont.lfFaceName, kFace, sizeof(kFace) - 1);
    Attach(this);
    return TRUE;
}

int CFont::GetObject(int nCount, LPVOID lpObject) const
{
    // The size query is answered before nCount is looked at, so any count will do with a null
    // buffer.
    if (lpObject == nullptr)
        return static_cast<int>(sizeof(LOGFONT));
    if (nCount < static_cast<int>(sizeof(LOGFONT)))
        return 0;
    std::memcpy(lpObject, &m_logFont, sizeof(LOGFONT));
    return 1;
}

BOOL CFont::CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight, BYTE bItalic,
                       BYTE bUnderline, BYTE bStrikeOut, BYTE nCharSet, BYTE nOutPrecision, BYTE nClipPrecision,
                       BYTE nQuality, BYTE nPitchAndFamily, LPCTSTR lpszFaceName)
{
    m_logFont = LOGFONT{};
    m_logFont.lfHeight = nHeight;
    m_logFont.lfWidth = nWidth;
    m_logFont.lfEscapement = nEscapement;
    m_logFont.lfOrientation = nOrientation;
    m_logFont.lfWeight = nWeight;
    m_logFont.lfItalic = bItalic;
    m_logFont.lfUnderline = bUnderline;
    m_logFont.lfStrikeOut = bStrikeOut;
    m_logFont.lfCharSet = nCharSet;
    m_logFont.lfOutPrecision = nOutPrecision;
    m_logFont.lfClipPrecision = nClipPrecision;
    m_logFont.lfQuality = nQuality;
    m_logFont.lfPitchAndFamily = nPitchAndFamily;
    // strnlen stops at the longest name that can be stored, so a long source is not scanned to its
    // end. A null name leaves the face empty.
    if (lpszFaceName != nullptr)
        CopyFaceName(m_logFont.lfFaceName, lpszFaceName, strnlen(lpszFaceName, kMaxFaceBytes));
    Attach(this);
    return TRUE;
}

BOOL CFont::CreateFontIndirect(const LOGFONT* lpLogFont)
{
    if (lpLogFont == nullptr)
        return FALSE;
    std::memcpy(&m_logFont, lpLogFont, sizeof(LOGFONT));
    Attach(this);
    return TRUE;
}

BOOL CFont::CreateFromQFont(const QFont& font, QPaintDevice* pDevice)
{
    if (pDevice == nullptr)
        return FALSE;
    m_logFont = LOGFONT{};
    const QByteArray face = font.family().toUtf8();
    CopyFaceName(m_logFont.lfFaceName, face.constData(), static_cast<size_t>(face.size()));
    m_logFont.lfWeight = RecordWeight(font.weight());
    // Points become whole pixels, truncated and stored as a negative height: 10 points at 96 dpi
    // is 13.33, giving -13.
    m_logFont.lfHeight = -std::abs(static_cast<LONG>(std::trunc(pDevice->logicalDpiY() * font.pointSizeF() / 72.0)));
    m_logFont.lfItalic = font.italic() ? 1 : 0;
    m_logFont.lfUnderline = font.underline() ? 1 : 0;
    m_logFont.lfStrikeOut = font.strikeOut() ? 1 : 0;
    Attach(this);
    return TRUE;
}

BOOL CFont::GetLogFont(LOGFONT* pLogFont) const
{
    if (pLogFont == nullptr)
        return FALSE;
    std::memcpy(pLogFont, &m_logFont, sizeof(LOGFONT));
    return TRUE;
}

QFont CFont::ToQFont(QPaintDevice* pDevice) const
{
    QFont font;
    // CreateFontIndirect copies a caller's record as it is, so the face may lack a terminating
    // zero; the bound keeps the read inside the array.
    font.setFamily(QString::fromUtf8(m_logFont.lfFaceName, strnlen(m_logFont.lfFaceName, LF_FACESIZE)));
    // A weight of zero or less leaves the QFont's default weight alone.
    if (m_logFont.lfWeight > 0)
        font.setWeight(QtWeight(m_logFont.lfWeight));
    // The height is the pixel size whatever its sign; a zero height (or no
    // device to size it for) keeps Qt's default size.
    const double pixels = std::abs(static_cast<double>(m_logFont.lfHeight));
    // The reverse of CreateFromQFont: -13 at 96 dpi gives 9.75 points. The dpi test also prevents
    // a division by zero.
    if (pixels > 0 && pDevice != nullptr && pDevice->logicalDpiY() > 0)
        font.setPointSizeF(pixels * 72.0 / pDevice->logicalDpiY());
    font.setItalic(m_logFont.lfItalic != 0);
    font.setUnderline(m_logFont.lfUnderline != 0);
    font.setStrikeOut(m_logFont.lfStrikeOut != 0);
    return font;
}

QString CFont::DecodeText(LPCTSTR lpszText, int nCount) const
{
    if (lpszText == nullptr || nCount <= 0)
        return QString();
    if (m_logFont.lfCharSet != SYMBOL_CHARSET)
        return QString::fromUtf8(lpszText, nCount);
    QString text;
    text.reserve(nCount);
    // Going through an unsigned byte keeps 0xB7 at U+F0B7; a negative char would land below
    // U+F000.
    for (int i = 0; i < nCount; ++i)
        text.append(SymbolCharToQChar(static_cast<std::uint8_t>(lpszText[i])));
    return text;
}

QChar SymbolCharToQChar(std::uint8_t c)
{
    return QChar(0xF000 + c);
}

int CFont::GetTextAdvance(QPainter* pPainter, LPCTSTR lpszText, int nCount) const
{
    QPaintDevice* device = DeviceOf(pPainter);
    const QFontMetrics metrics(ToQFont(device), device);
    return metrics.horizontalAdvance(DecodeText(lpszText, nCount));
}

// Measures each prefix as a whole instead of adding up single widths, and stops at the first one
// that is too wide. If the prefixes advance 6, 12 and 18 and the limit is 13, the third fails and
// the answer is 2.
int CFont::GetFitCount(QPainter* pPainter, LPCTSTR lpszText, int nCount, int nLimit) const
{
    QPaintDevice* device = DeviceOf(pPainter);
    const QFontMetrics metrics(ToQFont(device), device);
    for (int length = 1; length <= nCount; ++length) {
        if (metrics.horizontalAdvance(DecodeText(lpszText, length)) > nLimit)
            return length - 1;
    }
    // Reached when the whole text fits, or when the count is zero or negative, which gives 0.
    return std::max(nCount, 0);
}

} // namespace jx
