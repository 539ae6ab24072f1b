/*
 * Keeps a bitmap as a pixmap for drawing and, when it was made from raw pixels, also as a 32-bit
 * buffer stored top row first. The Create functions for raw pixels fill a new buffer and hand it
 * to TakeBuffer, which replaces the old one and rebuilds the pixmap. MakeTransparent and
 * MakeOpaque rewrite the buffer in place, and GetDIBits converts it to bottom-up rows. A bitmap
 * loaded from a resource or set as a pixmap has no buffer, so these three leave it alone or return
 * FALSE, whereas CreateDIBBlock works from the pixmap.
 */
#include "GDI/CBitmap.h"

#include "CResourcePaths.h"
#include "GDI/ImagePainter.h"
#include "base/Logging.h"
#include "WinApi/WinApiMemory.h"

#include <QImage>
#include <QPixmap>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace jx {

IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)

namespace {

// Pixels are 32-bit values with alpha in the top byte, then red, green and blue, the colours
// premultiplied by alpha as the image format in RebuildPixmap expects.
constexpr std::uint32_t kOpaqueBlack = 0xFF000000u;
constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kTransparent = 0x00000000u;

// Pixels are read and written through memcpy: the buffer is plain bytes.
std::uint32_t LoadPixel(const BYTE* pBits, std::size_t nIndex)
{
    std::uint32_t value;
    std::memcpy(&value, pBits + nIndex * 4, 4);
    return value;
}

void StorePixel(BYTE* pBits, std::size_t nIndex, std::uint32_t value)
{
    std::memcpy(pBits + nIndex * 4, &value, 4);
}

// The multiplication copies one level into all three colour bytes: 0x80 gives 0xFF808080. A level
// above 255 would spill into the neighbouring bytes.
std::uint32_t OpaqueGrey(std::uint32_t g)
{
    return 0xFF000000u + g * 0x010101u;
}

// Black is zero in each colour byte whatever its alpha, so the premultiplied value consists of the
// alpha byte alone.
std::uint32_t BlackWithAlpha(std::uint32_t a)
{
    return a << 24;
}

int Blue(std::uint32_t pixel) { return static_cast<int>(pixel & 0xFF); }
int Green(std::uint32_t pixel) { return static_cast<int>((pixel >> 8) & 0xFF); }
int Red(std::uint32_t pixel) { return static_cast<int>((pixel >> 16) & 0xFF); }
int Alpha(std::uint32_t pixel) { return static_cast<int>(pixel >> 24); }

// An unweighted mean, rounded down: pure red gives 255 / 3 = 85. Alpha is not looked at, so a
// fully transparent pixel counts as black.
int Brightness(std::uint32_t pixel)
{
    return (Blue(pixel) + Green(pixel) + Red(pixel)) / 3;
}

// Device-independent rows are padded to 4 bytes.
int MonochromeRowBytes(int nWidth)
{
    // A width of 33 needs 5 bytes and takes up 8.
    return ((nWidth + 7) / 8 + 3) & ~3;
}

int GreyRowBytes(int nWidth)
{
    return (nWidth + 3) & ~3;
}

int ColourRowBytes(int nWidth)
{
    // A width of 5 needs 15 bytes and takes up 16.
    return (nWidth * 3 + 3) & ~3;
}

bool SourceBit(const BYTE* pRow, int x)
{
    // The leftmost pixel is the highest bit of its byte: x = 10 reads bit 5 of byte 1.
    return (pRow[x >> 3] >> (7 - (x & 7))) & 1;
}

// A new buffer of width x height pixels; null for an empty size.
BYTE* NewBuffer(int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
        return nullptr;
    return new BYTE[static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight) * 4];
}

// The source box that one target pixel averages over: first and last
// source index, both included, along one axis.
struct BoxSpan {
    int first;
    int last;
};

// Scales the target index to the source, steps back half a box and clips both ends. With 1000
// source and 250 target pixels the box is 4, so target 10 covers 40 - 2 = 38 to 42, and target 0
// covers 0 to 2. For valid sizes a span holds at least one index, which keeps the later divisions
// by the pixel count from dividing by zero.
BoxSpan SpanOf(int nTarget, int nTargetSize, int nSourceSize, int nBox)
{
    // 64-bit product: target index times source size overflows int on
    // large pages.
    const int start = static_cast<int>(static_cast<long long>(nTarget) * nSourceSize / nTargetSize) - nBox / 2;
    return {std::max(start, 0), std::min(start + nBox, nSourceSize - 1)};
}

// The size ratio rounded to the nearest whole number. Enlarging to more than twice the size gives
// 0, and each span is then a single source pixel.
int BoxSize(int nSourceSize, int nTargetSize)
{
    return (nSourceSize + nTargetSize / 2) / nTargetSize;
}

bool ValidSizes(int nTargetWidth, int nTargetHeight, int nSourceWidth, int nSourceHeight, const BYTE* pBits)
{
    return nTargetWidth > 0 && nTargetHeight > 0 && nSourceWidth > 0 && nSourceHeight > 0 && pBits != nullptr;
}

// A header may ask for less than the buffer holds, never more.
bool HeaderFits(const BITMAPINFOHEADER& header, CSize size)
{
    return header.biWidth >= 0 && header.biHeight >= 0 && header.biWidth <= size.cx && header.biHeight <= size.cy;
}

// The sum of `sample` over one box of source rows (bottom-up, nRowBytes
// apart) and columns, with the number of pixels summed.
template <class Sample>
std::pair<double, int> BoxSum(const BoxSpan& rows, const BoxSpan& columns, const BYTE* pBits, int nSourceHeight,
                              int nRowBytes, Sample sample)
{
    // A double holds sums of byte values exactly far beyond the range of an int.
    double sum = 0.0;
    int n = 0;
    for (int r = rows.first; r <= rows.last; ++r) {
        // Row r counts from the top while the memory starts with the bottom row: of 100 rows, r =
        // 0 is the last one stored.
        const BYTE* pRow = pBits + static_cast<std::size_t>(nSourceHeight - 1 - r) * nRowBytes;
        for (int c = columns.first; c <= columns.last; ++c) {
            sum += sample(pRow, c);
            ++n;
        }
    }
    return {sum, n};
}

// Fills a target-sized buffer pixel by pixel from the box of source rows
// and columns each target pixel covers.
template <class PixelOf>
void FillScaled(BYTE* pBuffer, int nTargetWidth, int nTargetHeight, int nSourceWidth, int nSourceHeight,
                PixelOf pixelOf)
{
    // The box sizes are the same for the whole image. Both target sizes must be positive, as they
    // are divisors here and in SpanOf.
    const int bx = BoxSize(nSourceWidth, nTargetWidth);
    const int by = BoxSize(nSourceHeight, nTargetHeight);
    std::size_t nIndex = 0;
    for (int y = 0; y < nTargetHeight; ++y) {
        const BoxSpan rows = SpanOf(y, nTargetHeight, nSourceHeight, by);
        for (int x = 0; x < nTargetWidth; ++x)
            StorePixel(pBuffer, nIndex++, pixelOf(rows, SpanOf(x, nTargetWidth, nSourceWidth, bx)));
    }
}

} // namespace

CBitmap::CBitmap() = default;

CBitmap::CBitmap(UINT nResourceID, int nKind) { LoadBitmap(nResourceID, nKind); }

BOOL CBitmap::LoadBitmap(UINT nResourceID, int nKind)
{
    const auto id = static_cast<std::int32_t>(nResourceID);
    const char* path = nKind == kIconResource     ? g_resourcePaths.GetIconPath(id)
                       : nKind == kCursorResource ? g_resourcePaths.GetCursorPath(id)
                                                  : nullptr;
    // A resource without a path is refused before anything changes. Past this point the old buffer
    // and pixmap are given up, so a file that does not load leaves a null pixmap behind.
    if (path == nullptr) {
        LOG(WARNING) << "Bitmap resource " << nResourceID << " doesn't exist";
        return FALSE;
    }
    FreeBuffer();
    m_bMask = 0;
    delete m_pPixmap;
    m_pPixmap = new QPixmap(QString::fromUtf8(path));
    if (m_pPixmap->isNull()) {
        LOG(WARNING) << "Bitmap " << path << " was not loaded.";
        return FALSE;
    }
    // The object serves as its own handle.
    m_hObject = this;
    return TRUE;
}

CBitmap::~CBitmap()
{
    FreeBuffer();
    delete m_pPixmap;
    m_pPixmap = nullptr;
}

void CBitmap::FreeBuffer()
{
    delete[] m_pBits;
    m_pBits = nullptr;
}

// Takes ownership of the pixmap; passing the current one again does not delete it. The buffer is
// dropped because it describes the earlier picture, which leaves the pixel operations without
// data.
void CBitmap::SetPixmap(QPixmap* pPixmap)
{
    if (pPixmap != m_pPixmap)
        delete m_pPixmap;
    m_pPixmap = pPixmap;
    FreeBuffer();
    m_bMask = 0;
}

// This is also the size of the pixel buffer, which is not stored separately, so buffer and pixmap
// must be replaced together.
CSize CBitmap::GetSize() const
{
    if (m_pPixmap == nullptr)
        return CSize(0, 0);
    return CSize(m_pPixmap->width(), m_pPixmap->height());
}

BOOL CBitmap::GetBitmap(BITMAP* pBitMap) const
{
    if (pBitMap == nullptr || m_pPixmap == nullptr)
        return FALSE;
    // The depth decides the row size below: a width of 10 gives (10 + 15) / 16 * 2 = 2 bytes at
    // depth 1 and 40 bytes at depth 32.
    const int nDepth = m_pPixmap->depth();
    pBitMap->bmType = 0;
    pBitMap->bmWidth = m_pPixmap->width();
    pBitMap->bmHeight = m_pPixmap->height();
    // Rows of the pixmap's depth padded to 16 bits, as bitmap descriptions
    // have them.
    pBitMap->bmWidthBytes = ((m_pPixmap->width() * nDepth + 15) / 16) * 2;
    pBitMap->bmPlanes = 1;
    pBitMap->bmBitsPixel = static_cast<WORD>(nDepth);
    // The description carries no pixels; GetDIBits and CreateDIBBlock deliver those.
    pBitMap->bmBits = nullptr;
    return TRUE;
}

// Without a buffer or with an empty size the result is a null pixmap, not a null pointer, and
// GetSize then reports 0 by 0.
void CBitmap::RebuildPixmap(int nWidth, int nHeight)
{
    auto* pPixmap = new QPixmap();
    if (m_pBits != nullptr && nWidth > 0 && nHeight > 0) {
        // The image only wraps m_pBits without copying it, so the buffer must stay alive until the
        // pixmap has been converted.
        const QImage image(m_pBits, nWidth, nHeight, nWidth * 4, QImage::Format_ARGB32_Premultiplied);
        *pPixmap = QPixmap(nWidth, nHeight);
        pPixmap->convertFromImage(image);
    }
    delete m_pPixmap;
    m_pPixmap = pPixmap;
}

// Takes ownership of pBits, which must come from new[] because FreeBuffer uses delete[]. It must
// not be the current buffer, since that is freed first. Null is allowed and leaves an empty
// bitmap.
void CBitmap::TakeBuffer(BYTE* pBits, int nWidth, int nHeight, BOOL bMask)
{
    FreeBuffer();
    m_pBits = pBits;
    m_bMask = bMask ? 1 : 0;
    RebuildPixmap(nWidth, nHeight);
    m_hObject = this;
}

void CBitmap::CreateFromMonochrome(int nWidth, int nHeight, const BYTE* pBits, BOOL bMask, BOOL bInvert)
{
    BYTE* pBuffer = pBits != nullptr ? NewBuffer(nWidth, nHeight) : nullptr;
    if (pBuffer != nullptr) {
        // Colours of a set and a clear bit.
        std::uint32_t set = kOpaqueBlack;
        // Plain images show set bits black on white; a mask makes clear bits transparent.
        // Inverting comes last and swaps whatever was chosen, so an inverted mask has transparent
        // set bits and black clear ones.
        std::uint32_t clear = kOpaqueWhite;
        if (bMask)
            clear = kTransparent;
        if (bInvert)
            std::swap(set, clear);

        const int nRowBytes = MonochromeRowBytes(nWidth);
        std::size_t nIndex = 0;
        for (int y = 0; y < nHeight; ++y) {
            const BYTE* pRow = pBits + static_cast<std::size_t>(nHeight - 1 - y) * nRowBytes;
            for (int x = 0; x < nWidth; ++x)
                StorePixel(pBuffer, nIndex++, SourceBit(pRow, x) ? set : clear);
        }
    }
    TakeBuffer(pBuffer, nWidth, nHeight, bMask);
}

void CBitmap::CreateFromMonochromeScaled(int nTargetWidth, int nTargetHeight, int nSourceWidth, int nSourceHeight,
                                         const BYTE* pBits, BOOL bMask, BOOL bInvert)
{
    // Equal sizes need the exact conversion: at a ratio of 1 the box is 1 and a span reaches from
    // x to x + 1, so averaging would blur the picture.
    if (nTargetWidth == nSourceWidth && nTargetHeight == nSourceHeight) {
        CreateFromMonochrome(nTargetWidth, nTargetHeight, pBits, bMask, bInvert);
        return;
    }
    // An unusable size or a null source empties the bitmap instead of keeping the former picture.
    if (!ValidSizes(nTargetWidth, nTargetHeight, nSourceWidth, nSourceHeight, pBits)) {
        TakeBuffer(nullptr, 0, 0, bMask);
        return;
    }

    BYTE* pBuffer = NewBuffer(nTargetWidth, nTargetHeight);
    const int nRowBytes = MonochromeRowBytes(nSourceWidth);
    FillScaled(pBuffer, nTargetWidth, nTargetHeight, nSourceWidth, nSourceHeight,
               [&](const BoxSpan& rows, const BoxSpan& columns) {
                   const auto [sum, n] = BoxSum(rows, columns, pBits, nSourceHeight, nRowBytes,
                                                [](const BYTE* pRow, int c) { return SourceBit(pRow, c) ? 1 : 0; });
                   const int s = static_cast<int>(sum);
                   // With 3 of 9 pixels set the shares are 3 * 255 / 9 = 85 and 170. A plain image
                   // gets the grey 170, a mask gets black with alpha 85, so partly covered pixels
                   // come out as smooth edges.
                   const auto setShare = static_cast<std::uint32_t>(s * 255 / n);
                   const auto clearShare = static_cast<std::uint32_t>((n - s) * 255 / n);
                   if (!bMask)
                       return OpaqueGrey(bInvert ? setShare : clearShare);
                   return BlackWithAlpha(bInvert ? clearShare : setShare);
               });
    TakeBuffer(pBuffer, nTargetWidth, nTargetHeight, bMask);
}

void CBitmap::CreateFromGrayScaled(int nTargetWidth, int nTargetHeight, int nSourceWidth, int nSourceHeight,
                                   const BYTE* pBits, BOOL bMask)
{
    // Checked before scaling, because the target sizes are used as divisors.
    if (!ValidSizes(nTargetWidth, nTargetHeight, nSourceWidth, nSourceHeight, pBits)) {
        TakeBuffer(nullptr, 0, 0, bMask);
        return;
    }

    BYTE* pBuffer = NewBuffer(nTargetWidth, nTargetHeight);
    const int nRowBytes = GreyRowBytes(nSourceWidth);
    FillScaled(pBuffer, nTargetWidth, nTargetHeight, nSourceWidth, nSourceHeight,
               [&](const BoxSpan& rows, const BoxSpan& columns) {
                   const auto [sum, n] = BoxSum(rows, columns, pBits, nSourceHeight, nRowBytes,
                                                [](const BYTE* pRow, int c) { return pRow[c]; });
                   // The mean is rounded down. In a mask dark means opaque: a mean of 55 gives
                   // alpha 200.
                   const auto p = static_cast<std::uint32_t>(sum / n);
                   return bMask ? BlackWithAlpha(255 - p) : OpaqueGrey(p);
               });
    TakeBuffer(pBuffer, nTargetWidth, nTargetHeight, bMask);
}

void CBitmap::CreateFromGray(int nWidth, int nHeight, const BYTE* pGray)
{
    BYTE* pBuffer = pGray != nullptr ? NewBuffer(nWidth, nHeight) : nullptr;
    if (pBuffer != nullptr) {
        // The grey source has its top row first and no row padding, unlike the other sources, so
        // one index runs through both buffers.
        const std::size_t nCount = static_cast<std::size_t>(nWidth) * static_cast<std::size_t>(nHeight);
        for (std::size_t i = 0; i < nCount; ++i)
            StorePixel(pBuffer, i, OpaqueGrey(pGray[i]));
    }
    TakeBuffer(pBuffer, nWidth, nHeight, FALSE);
}

// Turns grey into coverage: level 200 becomes black with alpha 55. Blue stands for the level
// because pixels of a buffer that is not a mask have three equal colour bytes. A bitmap without a
// buffer, or already a mask, is left as it is.
void CBitmap::MakeTransparent()
{
    if (m_pBits == nullptr || m_bMask != 0)
        return;
    const CSize size = GetSize();
    const std::size_t nCount = static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy);
    for (std::size_t i = 0; i < nCount; ++i)
        StorePixel(m_pBits, i, BlackWithAlpha(255 - Blue(LoadPixel(m_pBits, i))));
    m_bMask = 1;
    // The pixmap holds its own copy of the pixels, so it has to be made anew after the buffer
    // changes.
    RebuildPixmap(size.cx, size.cy);
}

// The reverse of MakeTransparent: alpha 55 becomes grey 200 again, so going there and back loses
// nothing.
void CBitmap::MakeOpaque()
{
    if (m_pBits == nullptr || m_bMask == 0)
        return;
    const CSize size = GetSize();
    const std::size_t nCount = static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy);
    for (std::size_t i = 0; i < nCount; ++i)
        StorePixel(m_pBits, i, OpaqueGrey(255 - Alpha(LoadPixel(m_pBits, i))));
    m_bMask = 0;
    RebuildPixmap(size.cx, size.cy);
}

BOOL CBitmap::GetMonochromeBits(const BITMAPINFOHEADER* pHeader, BYTE* pBits) const
{
    if (m_pBits == nullptr || pHeader == nullptr || pBits == nullptr)
        return FALSE;
    const CSize size = GetSize();
    if (!HeaderFits(*pHeader, size))
        return FALSE;
    const int nWidth = pHeader->biWidth;
    const int nHeight = pHeader->biHeight;

    const int nRowBytes = MonochromeRowBytes(nWidth);
    for (int i = 0; i < nHeight; ++i) {
        // The output starts with the bottom row: for a height of 100, i = 0 reads buffer row 99. A
        // header asking for fewer rows or columns gets the upper left part of the picture.
        const int y = nHeight - 1 - i;
        BYTE* pRow = pBits + static_cast<std::size_t>(i) * nRowBytes;
        std::memset(pRow, 0, nRowBytes);
        // The step between buffer rows is the bitmap's own width, which may be larger than the
        // width asked for.
        const std::size_t nRowStart = static_cast<std::size_t>(y) * size.cx;
        for (int x = 0; x < nWidth; ++x) {
            // A brightness of 128 or more sets the bit, so white becomes 1, whereas a plain
            // CreateFromMonochrome shows set bits as black.
            if (Brightness(LoadPixel(m_pBits, nRowStart + x)) > 127)
                pRow[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
        }
    }
    return TRUE;
}

BOOL CBitmap::GetDIBits(const BITMAPINFOHEADER* pHeader, BYTE* pBits) const
{
    if (m_pBits == nullptr || pHeader == nullptr || pBits == nullptr)
        return FALSE;
    // Only 1 and 24 bits per pixel are served; other depths return FALSE with the output
    // untouched.
    if (pHeader->biBitCount == 1)
        return GetMonochromeBits(pHeader, pBits);
    if (pHeader->biBitCount != 24)
        return FALSE;

    const CSize size = GetSize();
    if (!HeaderFits(*pHeader, size))
        return FALSE;
    const int nWidth = pHeader->biWidth;
    const int nHeight = pHeader->biHeight;

    const int nRowBytes = ColourRowBytes(nWidth);
    for (int i = 0; i < nHeight; ++i) {
        const int y = nHeight - 1 - i;
        BYTE* pRow = pBits + static_cast<std::size_t>(i) * nRowBytes;
        // Clearing the row also zeroes its padding bytes, which the pixel loop does not reach.
        std::memset(pRow, 0, nRowBytes);
        const std::size_t nRowStart = static_cast<std::size_t>(y) * size.cx;
        for (int x = 0; x < nWidth; ++x) {
            const std::uint32_t pixel = LoadPixel(m_pBits, nRowStart + x);
            pRow[x * 3] = static_cast<BYTE>(Blue(pixel));
            pRow[x * 3 + 1] = static_cast<BYTE>(Green(pixel));
            pRow[x * 3 + 2] = static_cast<BYTE>(Red(pixel));
        }
    }
    return TRUE;
}

// Builds a movable global block with header, colour table and bottom-up pixels, which the caller
// receives unlocked and has to free. The template supplies the depth and the colours, the pixmap
// the size.
HGLOBAL CBitmap::CreateDIBBlock(const BITMAPINFOHEADER* pTemplate)
{
    if (m_pPixmap == nullptr)
        return nullptr;
    // The buffer goes even if the template is refused below. The pixmap stays, but GetDIBits,
    // MakeTransparent and MakeOpaque have nothing to work on afterwards.
    FreeBuffer();
    // The header is copied whole and then filled in: a shorter one would
    // leave the block's header half written.
    if (pTemplate == nullptr || pTemplate->biSize < sizeof(BITMAPINFOHEADER))
        return nullptr;

    const int nBitCount = pTemplate->biBitCount;
    const int nWidth = m_pPixmap->width();
    const int nHeight = m_pPixmap->height();
    int nRowBytes;
    if (nBitCount == 1)
        nRowBytes = MonochromeRowBytes(nWidth);
    else if (nBitCount == 8)
        nRowBytes = GreyRowBytes(nWidth);
    else
        return nullptr;

    // A count of 0 stands for the full table. With a 40-byte header the pixels then start at 40 +
    // 2 * 4 = 48 for one bit and at 40 + 256 * 4 = 1064 for eight.
    const std::size_t nColours = pTemplate->biClrUsed != 0 ? pTemplate->biClrUsed : (std::size_t(1) << nBitCount);
    const std::size_t nPrefix = pTemplate->biSize + nColours * sizeof(RGBQUAD);
    const std::size_t nPixelBytes = static_cast<std::size_t>(nHeight) * nRowBytes;
    HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE, nPrefix + nPixelBytes);
    if (hBlock == nullptr)
        return nullptr;

    auto* pBlock = static_cast<BYTE*>(GlobalLock(hBlock));
    // Header and colour table are copied in one piece, so the template's table must directly
    // follow its header in memory with all the counted entries.
    std::memcpy(pBlock, pTemplate, nPrefix);
    auto* pHeader = reinterpret_cast<BITMAPINFOHEADER*>(pBlock);
    pHeader->biWidth = nWidth;
    pHeader->biHeight = nHeight;
    pHeader->biSizeImage = static_cast<DWORD>(nPixelBytes);
    BYTE* pPixels = pBlock + nPrefix;

    // The pixmap drawn into a cleared 32-bit buffer of its size.
    BYTE* pBuffer = NewBuffer(nWidth, nHeight);
    if (pBuffer != nullptr) {
        // Drawing blends over what is there, so transparent parts of the pixmap keep this zero and
        // count as black.
        std::memset(pBuffer, 0, static_cast<std::size_t>(nWidth) * nHeight * 4);
        ImagePainter painter;
        BeginImagePainter(painter, pBuffer, nWidth, nHeight);
        painter.painter.drawPixmap(0, 0, *m_pPixmap);
        EndImagePainter(painter);
    }

    // NewBuffer gives null only for an empty size, and then these loops read no pixel.
    for (int i = 0; i < nHeight; ++i) {
        const int y = nHeight - 1 - i;
        BYTE* pRow = pPixels + static_cast<std::size_t>(i) * nRowBytes;
        std::memset(pRow, 0, nRowBytes);
        const std::size_t nRowStart = static_cast<std::size_t>(y) * nWidth;
        for (int x = 0; x < nWidth; ++x) {
            const int brightness = Brightness(LoadPixel(pBuffer, nRowStart + x));
            // At eight bits the brightness itself is stored as the palette index, so the picture
            // looks right only with a colour table that rises from black to white.
            if (nBitCount == 8)
                pRow[x] = static_cast<BYTE>(brightness);
            else if (brightness > 127)
                pRow[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
        }
    }
    delete[] pBuffer;
    GlobalUnlock(hBlock);
    return hBlock;
}

} // namespace jx
