#include "GDI/TiffImageSave.h"

#include "GDI/BmpFile.h"
#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/TiffFile.h"

#include <tiffio.h>

#include <cstdint>

namespace jx {

namespace {

const char kSoftwareName[] = "TELUN";

// The compression of a TIFF format code or its alias; 0 for other codes.
int CompressionOfFormat(int format)
{
    switch (format) {
    case 1:
    case 40: return kTiffUncompressed;
    case 4:
    case 262184: return kTiffGroup4;
    case 5:
    case 524328: return kTiffLzw;
    case 32773:
    case 65576: return kTiffPackBits;
    default: return 0;
    }
}

} // namespace

int TiffSaveList(const char* path, const ImageList* list, int compression)
{
    TiffHandle* handle = TiffOpenWrite(path);
    if (!handle)
        return compression == kTiffGroup4 ? kImageNoMemory : kImageNotOpened;
    // A page that does not reach the file (a full disk, a size limit) fails
    // the save: the caller must not take a cut file for the whole one.
    int result = kImageOk;
    for (int i = 0; i < list->count; ++i) {
        if (CompressTIFF(handle->file, list->GetAt(i), compression) == kImageOk) {
            if (!TIFFWriteDirectory(handle->file)) {
                result = kImageNotOpened;
                break;
            }
            continue;
        }
        // A page refused after its tags were set leaves libtiff unable to
        // start another page, and the page is cut; one refused before goes
        // without a trace.
        std::uint32_t width = 0;
        if (TIFFGetField(handle->file, TIFFTAG_IMAGEWIDTH, &width)) {
            result = kImageNotOpened;
            break;
        }
    }
    TiffClose(handle);
    return result;
}

int ImageSave(const char* path, const ImageBuffer* image, int format)
{
    ImageSetSoftwareName(kSoftwareName);
    return TiffSaveImage(path, image, format == 40 ? kTiffUncompressed : kTiffGroup4);
}

int ImageListSave(const char* path, const ImageList* list, int format)
{
    if (!path || !list)
        return kImageBadKind;
    ImageSetSoftwareName(kSoftwareName);
    if (format == kBmpFormat)
        return BmpSave(path, list);
    const int compression = CompressionOfFormat(format);
    return compression ? TiffSaveList(path, list, compression) : kImageBadKind;
}

int ImageArraySave(const char* path, ImageBuffer* const* images, int count, int format)
{
    if (!path || !images)
        return kImageBadKind;
    ImageList* list = ImageListNew();
    if (!list)
        return kImageNoMemory;
    for (int i = 0; i < count; ++i) {
        ImageBuffer copy{};
        int result = ImageCopy(&copy, images[i]);
        if (result == kImageOk)
            result = ImageListAdd(list, &copy);
        if (result != kImageOk) {
            ImageRelease(&copy);
            ImageListFree(list);
            return result;
        }
    }
    const int result = ImageListSave(path, list, format);
    ImageListFree(list);
    return result;
}

} // namespace jx
