// Page files for the recognition list and job tests, written into a
// temporary folder: one-bit TIFF pages (a set bit is ink in the file),
// several to a file, and BMP pages of other depths.
#pragma once

#include "GDI/ImageBuffer.h"
#include "GDI/TiffImageSave.h"

#include <QString>
#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <vector>

namespace jx {

class RecogPageFiles {
public:
    // A one-bit page of the size: white with a black bar across its top
    // quarter, so that paper is the larger share; at dpi.
    static ImageBuffer* MakeBilevel(int width, int height, int dpi)
    {
        ImageBuffer* image = ImageNew(height, width);
        if (!image)
            return nullptr;
        for (int y = 0; y < height; ++y) {
            BYTE* row = ImageGetRow(image, y);
            std::memset(row, y < height / 4 ? 0xFF : 0x00, static_cast<std::size_t>(ImageGetStride(image)));
        }
        ImageSetXDpi(image, dpi);
        ImageSetYDpi(image, dpi);
        return image;
    }
    // A one-bit page all white or all black.
    static ImageBuffer* MakeFilled(int width, int height, bool black)
    {
        ImageBuffer* image = ImageNew(height, width);
        if (!image)
            return nullptr;
        std::memset(ImageGetBits(image), black ? 0xFF : 0x00,
                    static_cast<std::size_t>(ImageGetStride(image)) * static_cast<std::size_t>(height));
        ImageSetXDpi(image, 300);
        ImageSetYDpi(image, 300);
        return image;
    }
    // A page of another kind (kImageColour, kImageGrey4) with a dark top
    // quarter.
    static ImageBuffer* MakeOfKind(int kind, int width, int height)
    {
        ImageBuffer* image = ImageAlloc();
        if (ImageCreate(image, height, width, kind) != 0) {
            ImageFree(image);
            return nullptr;
        }
        for (int y = 0; y < height; ++y)
            std::memset(ImageGetRow(image, y), y < height / 4 ? 0x10 : 0xEE,
                        static_cast<std::size_t>(ImageGetStride(image)));
        ImageSetXDpi(image, 300);
        ImageSetYDpi(image, 300);
        return image;
    }

    // The images saved into the folder under the name (TIFF pages, or BMP
    // with kBmpFormat); the path, empty when writing failed. The images are
    // freed.
    std::string Save(const QString& name, std::vector<ImageBuffer*> images, int format = kTiffGroup4)
    {
        const std::string path = m_folder.filePath(name).toStdString();
        const int written = ImageArraySave(path.c_str(), images.data(), static_cast<int>(images.size()), format);
        for (ImageBuffer* image : images)
            ImageFree(image);
        return written == 0 ? path : std::string();
    }

private:
    QTemporaryDir m_folder;
};

} // namespace jx
