#include "TextOcr/JXPageCrop.h"

#include "GDI/CImage.h"
#include "GDI/DibImage.h"
#include "Job/RecogPageInfo.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace jx {

namespace {

std::unique_ptr<CImage> Held(CImage image)
{
    if (image.GetImage() == nullptr)
        return nullptr;
    return std::make_unique<CImage>(std::move(image));
}

} // namespace

std::unique_ptr<CImage> JXPageCrop(const TRecogPageInfo& page, const CRect& rect)
{
    const BITMAPINFOHEADER* packed = page.bilevelHeader;
    if (packed == nullptr)
        return nullptr;
    const int rows = packed->biHeight;
    // A top-down bitmap or the whole page is copied whole, as the image
    // reads it.
    if (rows <= 0 || rect.IsRectEmpty()) {
        const CImage whole(packed);
        if (whole.GetImage() == nullptr)
            return nullptr;
        return Held(whole.Crop(rect));
    }
    if (rect.top < 0 || rect.top >= rows)
        return nullptr;
    // The rows top .. bottom - 1 of a bottom-up bitmap lie together in
    // memory, the lowest first.
    const int bottom = std::min(rect.bottom, rows);
    const std::size_t stride = static_cast<std::size_t>(((packed->biWidth + 31) >> 3) & ~3);
    BITMAPINFOHEADER band = *packed;
    band.biHeight = bottom - rect.top;
    const BYTE* bits = reinterpret_cast<const BYTE*>(packed) + packed->biSize + 2 * sizeof(RGBQUAD)
                       + stride * static_cast<std::size_t>(rows - bottom);
    const CImage rowsOnly(ImageFromDib(&band, nullptr, bits));
    if (rowsOnly.GetImage() == nullptr)
        return nullptr;
    return Held(rowsOnly.Crop(CRect(rect.left, 0, rect.right, rect.Height())));
}

} // namespace jx
