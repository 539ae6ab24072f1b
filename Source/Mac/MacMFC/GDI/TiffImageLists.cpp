/*
 * Reads page images from BMP and TIFF files, as whole lists, as single pages or as facts about the
 * pages. The path readers try the BMP reader first and open the file as TIFF only when that yields
 * nothing. TIFF lists are built by one loop that decodes the current page, makes it bilevel if
 * asked, adds it to the list and steps on, so the handle's current page decides where reading
 * starts. The threshold hook is process-wide state, consulted only when a caller asks for
 * confirmation.
 */
#include "GDI/TiffImageLists.h"

#include "GDI/BmpFile.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/ImageOperations.h"
#include "GDI/TiffFile.h"

#include <cstdint>
#include <utility>

namespace jx {

namespace {

// Turns a page into a bilevel image in place; false for a kind that cannot
// be made bilevel or a failed conversion.
bool MakePageBilevel(ImageBuffer* page, bool confirm)
{
    int kind = ImageTypeOf(page);
    if (kind == kImageBilevel)
        return true;
    if (kind == kImageColour || kind == kImageColour32 || kind == kImage16) {
        // The conversion works in place, so the kind is read again afterwards and the page joins
        // the grey path below.
        if (ImageToGrey(page) != kImageOk)
            return false;
        kind = ImageTypeOf(page);
    }
    if (kind != kImageGrey)
        return false;
    ImageBuffer bilevel{};
    const int computed = ImageComputeThreshold(page);
    if (ImageBinarize(&bilevel, page, confirm ? ImageConfirmThreshold(computed) : computed) != kImageOk) {
        ImageRelease(&bilevel);
        return false;
    }
    // The old pixels go first, then the plain struct copy hands the new ones to the page;
    // releasing the local record as well would free them twice.
    ImageRelease(page);
    *page = bilevel;
    return true;
}

ImageList* ReadPages(TiffHandle* handle, bool bilevel, bool confirm = false)
{
    ImageList* list = ImageListNew();
    if (!list)
        return nullptr;
    for (;;) {
        ImageBuffer page{};
        if (LoadTiff(handle, &page) != kImageOk || (bilevel && !MakePageBilevel(&page, confirm))
            || ImageListAdd(list, &page) != kImageOk) {
            // Covers a failure at any of the three steps; a page that was added belongs to the
            // list and is not released here.
            ImageRelease(&page);
            ImageListFree(list);
            return nullptr;
        }
        if (NextTIFFImage(handle) != 1)
            return list;
    }
}

ImageList* ReadTiffFile(const char* path, int* status, bool bilevel)
{
    TiffHandle* handle = TiffOpenRead(path);
    if (!handle)
        return nullptr;
    if (status) {
        // Seeded with the caller's value, because a file without the tag leaves the variable
        // unchanged.
        std::uint16_t compression = static_cast<std::uint16_t>(*status);
        // Must come before the pages are read, since reading moves the handle off the first page.
        TiffGetCompression(handle, &compression);
        *status = compression;
    }
    ImageList* list = ReadPages(handle, bilevel);
    TiffClose(handle);
    return list;
}

ImageThresholdConfirm g_imageThresholdConfirm = nullptr;

} // namespace

ImageThresholdConfirm SetImageThresholdConfirm(ImageThresholdConfirm confirm)
{
    const ImageThresholdConfirm previous = g_imageThresholdConfirm;
    g_imageThresholdConfirm = confirm;
    return previous;
}

int ImageConfirmThreshold(int level)
{
    return g_imageThresholdConfirm != nullptr ? g_imageThresholdConfirm(level) : level;
}

ImageList* ImageListReadTiff(TiffHandle* handle)
{
    return ReadPages(handle, false);
}

ImageList* ImageListReadTiffBilevel(TiffHandle* handle, bool confirm)
{
    return ReadPages(handle, true, confirm);
}

ImageList* ImageListReadTiffFile(const char* path)
{
    return ReadTiffFile(path, nullptr, true);
}

ImageList* ImageListReadFile(const char* path, int* status)
{
    if (ImageList* list = BmpLoadList(path, status))
        return list;
    return ReadTiffFile(path, status, false);
}

ImageList* ImageListReadFileBilevel(const char* path, int* status)
{
    if (ImageList* list = BmpLoadListBilevel(path, status))
        return list;
    return ReadTiffFile(path, status, true);
}

bool ImageReadFilePageBilevel(const char* path, int page, ImageBuffer* image)
{
    if (!ImageReadFilePage(path, page, image))
        return false;
    if (MakePageBilevel(image, false))
        return true;
    ImageRelease(image);
    return false;
}

int ImageFilePageCount(const char* path)
{
    if (ImageList* bmp = BmpLoadList(path, nullptr)) {
        const int count = ImageListGetCount(bmp);
        ImageListFree(bmp);
        return count;
    }
    TiffHandle* handle = TiffOpenRead(path);
    if (!handle)
        return 0;
    // An open handle already stands on the first page: with three pages the loop steps twice,
    // giving 3.
    int count = 1;
    while (NextTIFFImage(handle) == 1)
        ++count;
    TiffClose(handle);
    return count;
}

std::vector<ImagePageFacts> ImageFilePageFacts(const char* path)
{
    std::vector<ImagePageFacts> pages;
    ImagePageFacts facts;
    if (BmpReadFacts(path, &facts.header, &facts.codedBytes)) {
        pages.push_back(facts);
        return pages;
    }
    TiffHandle* handle = TiffOpenRead(path);
    if (!handle)
        return pages;
    do {
        // A page whose facts fail ends the walk, but the pages before it stay in the result.
        if (TiffGetPageFacts(handle, &facts.header, &facts.codedBytes) != kImageOk)
            break;
        pages.push_back(facts);
    } while (NextTIFFImage(handle) == 1);
    TiffClose(handle);
    return pages;
}

bool ImageReadFilePage(const char* path, int page, ImageBuffer* image)
{
    if (page < 1)
        return false;
    if (ImageList* bmp = BmpLoadList(path, nullptr)) {
        // A BMP file holds one page.
        const bool found = page == 1 && ImageListGetCount(bmp) == 1;
        // The swap leaves the caller's empty record in the list, so freeing the list does not free
        // the pixels handed out.
        if (found)
            std::swap(*image, *bmp->GetAt(0));
        ImageListFree(bmp);
        return found;
    }
    TiffHandle* handle = TiffOpenRead(path);
    if (!handle)
        return false;
    // Pages count from 1 here but from 0 in the file, so page 3 is index 2.
    const bool read = TiffSetPage(handle, page - 1) == 1 && LoadTiff(handle, image) == kImageOk;
    TiffClose(handle);
    if (!read)
        ImageRelease(image);
    return read;
}

} // namespace jx
