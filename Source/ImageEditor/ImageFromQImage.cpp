#include "ImageFromQImage.h"

#include "GDI/ImageOperations.h"

#include <QImage>

#include <algorithm>
#include <cstring>

namespace jx {

namespace {

// The library's kind for a picture depth; -1 for a depth it has none for.
int ScanKindOfDepth(int depth)
{
    switch (depth) {
    case 1: return kImageBilevel;
    case 8: return kImagePalette;
    case 16: return kImage16;
    case 24: return kImageColour;
    case 32: return kImageColour32;
    default: return -1;
    }
}

int ScanBrightness(QRgb colour) { return qRed(colour) + qGreen(colour) + qBlue(colour); }

} // namespace

ImageBuffer* ImageFromQImage(QImage& image)
{
    ImageBuffer* buffer = ImageAlloc();
    if (buffer == nullptr)
        return nullptr;
    if (ImageSetFromQImage(image, buffer) != 0) {
        ImageFree(buffer);
        return nullptr;
    }
    return buffer;
}

int ImageSetFromQImage(QImage& image, ImageBuffer* buffer)
{
    // The library keeps the bottom row first.
    image = image.mirrored(false, true);
    const int width = image.width();
    const int height = image.height();
    const int depth = image.depth();
    const QList<QRgb> colours = image.colorTable();
    const int kind = ScanKindOfDepth(depth);
    if (kind < 0 || ImageCreate(buffer, height, width, kind) != kImageOk)
        return -1;
    ImageSetXPelsPerMeter(buffer, image.dotsPerMeterX());
    ImageSetYPelsPerMeter(buffer, image.dotsPerMeterY());

    // Colour pictures hold red, green, blue (or a packing of their own);
    // the library's rows hold blue, green, red. Bits of a 1-bit picture run
    // from the high bit, as the library's do.
    QImage source = image;
    if (depth == 24 && source.format() != QImage::Format_BGR888)
        source = source.convertToFormat(QImage::Format_BGR888);
    else if (source.format() == QImage::Format_MonoLSB)
        source = source.convertToFormat(QImage::Format_Mono);

    // Row by row: the picture's rows may be longer or shorter than the
    // library's padded ones.
    const int stride = ImageGetStride(buffer);
    const auto sourceBytes = static_cast<std::size_t>(source.bytesPerLine());
    const std::size_t copied = std::min(static_cast<std::size_t>(stride), sourceBytes);
    BYTE* row = ImageGetBits(buffer);
    for (int y = 0; y < height; ++y, row += stride) {
        std::memcpy(row, source.constScanLine(y), copied);
        std::memset(row + copied, 0, static_cast<std::size_t>(stride) - copied);
    }

    if (colours.size() >= 2 && depth != 8 && ScanBrightness(colours[0]) < ScanBrightness(colours[1]))
        ImageInvert(buffer);
    return 0;
}

} // namespace jx
