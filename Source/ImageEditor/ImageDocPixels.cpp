// Page images to and from Qt images, for the clipboard and the clipped
// rotation of one-bit pages, which run through Qt's drawing.
#include "CImageDoc.h"

#include "GDI/ImageBuffer.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

namespace jx {

// Gives a null picture for a page that is neither one-bit nor grey, or when Qt cannot allocate;
// callers must check isNull.
QImage ImageToQImage(const ImageBuffer* image)
{
    const int kind = ImageTypeOf(image);
    if (kind != kImageBilevel && kind != kImageGrey)
        return {};
    const int width = ImageGetWidth(image);
    const int height = ImageGetHeight(image);
    QImage picture(width, height, QImage::Format_Grayscale8);
    if (picture.isNull())
        return {};
    for (int y = 0; y < height; ++y) {
        const BYTE* row = ImageGetRow(image, y);
        uchar* line = picture.scanLine(y);
        if (kind == kImageGrey) {
            std::copy(row, row + width, line);
            continue;
        }
        // The high bit is the leftmost pixel and a set bit is black: x = 10 tests 0x20 of byte 1.
        for (int x = 0; x < width; ++x)
            line[x] = (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 0 : 255;
    }
    const BITMAPINFOHEADER* info = ImageGetInfo(image);
    picture.setDotsPerMeterX(info->biXPelsPerMeter);
    picture.setDotsPerMeterY(info->biYPelsPerMeter);
    return picture;
}

// The caller owns the new page and frees it with ImageFree. Resolution comes from the arguments;
// the picture's own is not read.
ImageBuffer* ImageFromQImage(const QImage& picture, bool bilevel, int xPelsPerMeter, int yPelsPerMeter)
{
    if (picture.isNull())
        return nullptr;
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    ImageBuffer* image = ImageAlloc();
    if (image == nullptr)
        return nullptr;
    if (ImageCreate(image, grey.height(), grey.width(), bilevel ? kImageBilevel : kImageGrey) != kImageOk) {
        ImageFree(image);
        return nullptr;
    }
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        BYTE* row = ImageGetRow(image, y);
        if (!bilevel) {
            std::copy(line, line + grey.width(), row);
            continue;
        }
        // The loop below only sets bits for black, so white pixels and the row's padding must
        // start at zero.
        std::fill(row, row + ImageGetStride(image), BYTE{0});
        // The cut is at mid-grey: 127 becomes black, 128 stays white.
        for (int x = 0; x < grey.width(); ++x)
            if (line[x] < 128)
                row[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
    }
    ImageSetXPelsPerMeter(image, xPelsPerMeter);
    ImageSetYPelsPerMeter(image, yPelsPerMeter);
    return image;
}

// The page keeps its size, so whatever turns past its edges is lost. Each FALSE leaves the slot's
// page as it was.
BOOL RotateBilevelPageClipped(ImageBuffer** slot, double degrees)
{
    if (slot == nullptr || ImageTypeOf(*slot) != kImageBilevel)
        return FALSE;
    const QImage page = ImageToQImage(*slot);
    const QImage turned = page.transformed(QTransform().rotate(degrees, Qt::ZAxis), Qt::FastTransformation);
    QImage canvas(page.size(), QImage::Format_Grayscale8);
    // Also catches a failed ImageToQImage, since a null page turns into a null picture.
    if (turned.isNull() || canvas.isNull())
        return FALSE;
    canvas.fill(Qt::black);
    {
        // The block ends the painter before the canvas is read.
        QPainter painter(&canvas);
        // Centres the turned picture: a 100 x 200 page turned by 90 degrees is 200 x 100, so the
        // offset is (50, -50), cutting 50 columns from each side and starting 50 rows down.
        const QPoint offset((turned.width() - page.width()) / 2, (turned.height() - page.height()) / 2);
        painter.drawImage(QPoint(0, 0), turned, QRect(offset, page.size()));
    }
    const BITMAPINFOHEADER* info = ImageGetInfo(*slot);
    ImageBuffer* result = ImageFromQImage(canvas, true, info->biXPelsPerMeter, info->biYPelsPerMeter);
    if (result == nullptr)
        return FALSE;
    // Freed only now, as the resolution was still read from the old page.
    ImageFree(*slot);
    *slot = result;
    return TRUE;
}

} // namespace jx
