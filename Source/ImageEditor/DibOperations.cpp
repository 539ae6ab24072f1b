/*
 * Works on single page images held in an ImageBuffer, mostly by checking the arguments and handing
 * the pixel work to the image library or to the shear code. Functions that may change the kind of
 * image take the address of the page's slot, the others the image itself. Images that become
 * one-bit here, or are built here with one bit, pass through the same polarity step, so that at
 * least half of their bits are set. The remaining functions count the pages of a file and convert
 * resolutions.
 */
#include "DibOperations.h"

#include "DibShearRotation.h"
#include "GDI/BmpFile.h"
#include "GDI/DibImage.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/ImageOperations.h"
#include "GDI/TiffImageLists.h"
#include "Units.h"
#include "WinApi/WinApiMemory.h"

#include <cmath>
#include <cstring>

namespace jx {

namespace {

// Palette entries a header implies: colours used, else the full palette of
// one, four and eight bits per pixel.
DWORD DibPaletteEntries(const BITMAPINFOHEADER& header)
{
    if (header.biClrUsed != 0)
        return header.biClrUsed;
    switch (header.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

bool DibHasTwoPaletteEntries(const ImageBuffer* image)
{
    return image != nullptr && image->info != nullptr && image->info->biBitCount <= 8 &&
           DibPaletteEntries(*image->info) >= 2;
}

} // namespace

void NormalizeBilevelPolarity(ImageBuffer** slot, const ImageBuffer* other)
{
    if (slot == nullptr || *slot == nullptr || (*slot)->info == nullptr)
        return;
    ImageBuffer* image = *slot;
    if (other != nullptr) {
        // Palettes of images without two entries are not there to copy.
        if (DibHasTwoPaletteEntries(image) && DibHasTwoPaletteEntries(other))
            std::memcpy(ImageGetPalette(image), ImageGetPalette(other), 2 * sizeof(RGBQUAD));
        return;
    }
    if (ImageGetBitCount(image) != 1)
        return;
    // A page with 3% of its bits set comes out with 97% set; one with exactly half set stays as it
    // is.
    if (ImageBlackRatio(image) < kPolarityHalf)
        ImageInvert(image);
    if (DibHasTwoPaletteEntries(image)) {
        RGBQUAD* palette = ImageGetPalette(image);
        palette[0] = {255, 255, 255, 0};
        palette[1] = {0, 0, 0, 0};
    }
}

int ConvertDIBToBilevel(ImageBuffer** slot, int threshold)
{
    if (slot == nullptr || *slot == nullptr || (*slot)->info == nullptr)
        return -1;
    // The depth is noted before the conversion, because a page that was already one-bit must keep
    // its bits and palette as they are.
    const bool wasBilevel = ImageGetBitCount(*slot) == 1;
    if (ImageToBilevel(*slot, threshold) != 0)
        return -1;
    if (!wasBilevel && ImageGetBitCount(*slot) == 1)
        NormalizeBilevelPolarity(slot);
    return 0;
}

int ConvertImageToGrey(ImageBuffer** slot)
{
    if (slot == nullptr || *slot == nullptr || (*slot)->info == nullptr)
        return -1;
    return ImageToGrey(*slot) == 0 ? 0 : -1;
}

int InvertImageSlot(ImageBuffer** slot) { return slot != nullptr ? InvertImage(*slot) : -1; }

int InvertImage(ImageBuffer* image)
{
    if (image == nullptr || image->info == nullptr)
        return -1;
    const int kind = ImageTypeOf(image);
    if (kind != kImageBilevel && kind != kImageGrey)
        return -1;
    return ImageInvert(image) == 0 ? 0 : -1;
}

int CreateImageFromDIB(int width, int height, const BITMAPINFOHEADER* header, ImageBuffer** out)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    if (header != nullptr) {
        // Widened before the sign is changed, since the lowest 32-bit height has no positive
        // counterpart in 32 bits.
        const long long rows = header->biHeight < 0 ? -static_cast<long long>(header->biHeight) : header->biHeight;
        // Rows are padded to whole 32-bit words: 100 one-bit pixels need (100 + 31) / 32 = 4
        // words.
        const long long strideWords = (static_cast<long long>(header->biBitCount) * header->biWidth + 31) / 32;
        // Palette entries and row words are both four bytes, so they are added before the
        // multiplication. A one-bit bitmap of 100 x 50 with a 40-byte header takes 40 + (2 + 4 *
        // 50) * 4 = 848 bytes.
        const long long bytes =
            static_cast<long long>(header->biSize) + (DibPaletteEntries(*header) + strideWords * rows) * 4;
        // This size decides how much is read from behind the caller's header, so impossible
        // dimensions and sizes over the limit are refused before anything is allocated or copied.
        if (header->biSize < sizeof(BITMAPINFOHEADER) || header->biWidth <= 0 || rows <= 0 || bytes <= 0 ||
            bytes > kImageMaxPixelBytes)
            return -1;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(bytes));
        if (block == nullptr)
            return -1;
        std::memcpy(GlobalLock(block), header, static_cast<std::size_t>(bytes));
        GlobalUnlock(block);
        *out = ImageNewFromGlobalDib(block);
        GlobalFree(block);
    } else if (width > 0 && height > 0) {
        *out = ImageNew(height, width);
        if (*out != nullptr)
            std::memset(ImageGetBits(*out), 0, static_cast<std::size_t>(ImageGetStride(*out)) * height);
    }
    if (*out == nullptr)
        return -1;
    // The blank page made above has no set bits, so this step inverts it into a page of set bits
    // only.
    if (ImageGetBitCount(*out) == 1)
        NormalizeBilevelPolarity(out);
    return 0;
}

int GetImageBits(const ImageBuffer* image, BYTE** out)
{
    if (image == nullptr || image->info == nullptr)
        return -1;
    // A null out is allowed; the call then only tells whether the image has a header.
    if (out != nullptr)
        *out = ImageGetBits(image);
    return 0;
}

int GetImageHeader(const ImageBuffer* image, BITMAPINFOHEADER** out)
{
    if (image == nullptr || image->info == nullptr)
        return -1;
    if (out != nullptr)
        *out = ImageGetInfo(image);
    return 0;
}

int GetFilePageCount(const char* path, int* count)
{
    if (count == nullptr)
        return -1;
    *count = 0;
    if (path == nullptr)
        return -1;
    int status = 0;
    ImageList* pages = ImageListReadFile(path, &status);
    if (status == kBmpCompressedStatus) {
        ImageListFree(pages);
        return -2040;
    }
    if (pages == nullptr)
        return -1;
    *count = ImageListGetCount(pages);
    ImageListFree(pages);
    return 0;
}

// A count per inch grows by the same factor, about 39.37, as a length in metres does when given in
// inches, hence the order of the units. 300 dpi becomes about 11811.
double DpiToPixelsPerMetre(double dpi) { return ConvertLength(dpi, LENGTH_METRES, LENGTH_INCHES, 1); }

double ExactPixelsPerMetre(LONG pelsPerMeter)
{
    if (pelsPerMeter <= 0)
        return 0;
    // A stored 11700 is 39 * 300, so it is read as 300 dpi and answered as about 11811.
    if (pelsPerMeter % kImagePelsPerMeterPerDpi == 0)
        return DpiToPixelsPerMetre(pelsPerMeter / kImagePelsPerMeterPerDpi);
    return pelsPerMeter;
}

int RotateImage(ImageBuffer* image, double degrees, bool expand)
{
    if (image == nullptr || image->info == nullptr)
        return -1;
    if (!expand)
        return RotateDIBByShears(degrees, ImageGetInfo(image), ImageGetBits(image));
    // The library turns counter-clockwise onto a paper of clear bits; the
    // page keeps its paper as set bits, so it is turned as its negative.
    InvertImage(image);
    // A clockwise turn of 90 degrees is passed on as 270. The cast keeps whole degrees only.
    const int result = ImageRotateInPlace(image, static_cast<int>(360.0 - degrees));
    // Undoes the first inversion even when the turn failed, so the page keeps its polarity. For
    // images that are neither one-bit nor grey both calls change nothing.
    InvertImage(image);
    return result == 0 ? 0 : -1;
}

} // namespace jx
