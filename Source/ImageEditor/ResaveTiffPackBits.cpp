/*
 * Copies the pages of a TIFF file into a second list and saves that list with PackBits
 * compression, reaching the save only once every page has been copied.
 */
#include "PdfToTiff.h"

#include "GDI/ImageBuffer.h"
#include "GDI/ImageList.h"
#include "GDI/ImageOperations.h"
#include "GDI/TiffImageLists.h"
#include "GDI/TiffImageSave.h"

#include <QFile>

#include <cstring>

namespace jx {

bool ResaveTiffPackBits(const CString& sourcePath, const CString& targetPath)
{
    // The file opened here is a temporary, closed again before ImageListReadFile gets the path.
    if (!QFile(QString(sourcePath)).open(QIODevice::ReadOnly))
        return false;
    ImageList* pages = ImageListReadFile(sourcePath, nullptr);
    if (pages == nullptr)
        return false;
    ImageList* copies = ImageListNew();
    bool complete = copies != nullptr;
    // The first failed copy ends the loop, and `complete` then keeps ImageListSave from being
    // called.
    for (int i = 0; complete && i < pages->count; ++i) {
        const ImageBuffer* page = pages->GetAt(i);
        ImageBuffer* copy = ImageCopyRect(page, 0, 0, ImageGetWidth(page), ImageGetHeight(page));
        complete = copy != nullptr && ImageListAdd(copies, copy) == kImageOk;
        if (complete) {
            // The list took over the copy's pixels; only the record is left.
            std::memset(copy, 0, sizeof(*copy));
        }
        ImageFree(copy);
    }
    ImageListFree(pages);
    const bool written = complete && ImageListSave(targetPath, copies, kTiffPackBits) == kImageOk;
    ImageListFree(copies);
    return written;
}

} // namespace jx
