/*
 * Wraps an owned ImageBuffer and gives access to its pixels at one bit each. Rows are stored
 * bottom-up, so GetPixel, SetPixel and, through them, Paste rely on GetRow to turn a y counted
 * from the top into an address.
 */
#include "GDI/CImage.h"

#include "GDI/DibImage.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageOperations.h"
#include "Geometry.h"

#include <algorithm>
#include <cstring>

namespace jx {

CImage::CImage(int width, int height)
    : m_image(ImageNew(height, width))
{
}

CImage::CImage(ImageBuffer* image)
    : m_image(image)
{
}

CImage::CImage(const BITMAPINFOHEADER* packed)
    : m_image(ImageFromDib(packed, nullptr,
                           reinterpret_cast<const BYTE*>(packed) + packed->biSize + 2 * sizeof(RGBQUAD)))
{
}

CImage::CImage(CImage&& other) noexcept
    : m_image(other.m_image)
{
    // Without this, both destructors would free the same record.
    other.m_image = nullptr;
}

CImage::~CImage()
{
    ImageFree(m_image);
}

int CImage::GetWidth() const
{
    return ImageGetWidth(m_image);
}

int CImage::GetHeight() const
{
    return ImageGetHeight(m_image);
}

int CImage::RowSize() const
{
    // Rows are padded to four bytes: 33 pixels need 5 bytes and take 8.
    return ((GetWidth() + 7) / 8 + 3) & ~3;
}

BYTE* CImage::GetRow(int y) const
{
    // In an image 10 rows high, y = 0 is stored row 9.
    return m_image->pixels + static_cast<std::ptrdiff_t>(GetHeight() - y - 1) * RowSize();
}

int CImage::GetRowStep() const
{
    // Negative because the next row down lies earlier in memory.
    return -RowSize();
}

int CImage::GetPixel(int x, int y) const
{
    return RowPixel(GetRow(y), x);
}

void CImage::SetPixel(int x, int y, bool on)
{
    SetRowPixel(GetRow(y), x, on);
}

void CImage::Fill(bool on)
{
    if (ImageTypeOf(m_image) != kImageBilevel)
        return;
    std::memset(m_image->pixels, on ? 0xFF : 0x00, m_image->info->biSizeImage);
}

CImage CImage::Crop(const CRect& rect) const
{
    if (rect.IsRectEmpty())
        return CImage(ImageCopyRect(m_image, 0, 0, GetWidth(), GetHeight()));
    return CImage(ImageCopyRect(m_image, rect.left, rect.top, rect.Width(), rect.Height()));
}

void CImage::Paste(int x, int y, const CImage& other)
{
    // Clipped on every side, so a paste past any edge writes only what fits.
    const int fromI = std::max(0, -x);
    const int fromJ = std::max(0, -y);
    const int toI = std::min(other.GetWidth(), GetWidth() - x);
    const int toJ = std::min(other.GetHeight(), GetHeight() - y);
    for (int j = fromJ; j < toJ; ++j) {
        for (int i = fromI; i < toI; ++i)
            SetPixel(x + i, y + j, other.GetPixel(i, j) != 0);
    }
}

ImageBuffer* CImage::Detach()
{
    ImageBuffer* image = m_image;
    m_image = nullptr;
    return image;
}

void CImage::Attach(ImageBuffer* image)
{
    // Attaching the record already held must not free it.
    if (image != m_image)
        ImageFree(m_image);
    m_image = image;
}

} // namespace jx
