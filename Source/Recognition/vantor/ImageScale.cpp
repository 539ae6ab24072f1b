// Scaling into the nets' input size: CImg's linear interpolation for
// widening, area averaging of our own for everything else.
#include "vantor/Image.h"

#define cimg_display 0
#define cimg_verbosity 0
#include <CImg.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vantor {

namespace {

Image ScaleWidening(const Image& source, int width, int height)
{
    cimg_library::CImg<unsigned char> picture(source.Data(), static_cast<unsigned>(source.Width()),
                                              static_cast<unsigned>(source.Height()), 1, 1);
    // Linear interpolation, zero boundary, no centring offsets.
    const cimg_library::CImg<unsigned char> resized = picture.get_resize(width, height, 1, -100, 3, 0);
    Image result(width, height);
    std::memcpy(result.Data(), resized.data(), result.SampleCount());
    return result;
}

// Each output sample is the truncated mean of the source block it covers.
// Block edges are rounded from accumulated steps; the last source row and
// column take part only when the last block would otherwise be empty.
Image ScaleAveraging(const Image& source, int width, int height)
{
    const int sourceWidth = source.Width();
    const int sourceHeight = source.Height();
    const double columnStep = static_cast<double>(sourceWidth) / width;
    const double rowStep = static_cast<double>(sourceHeight) / height;
    Image result(width, height);
    double rowPosition = 0.0;
    for (int i = 0; i < height; ++i) {
        int rowStart = std::min(static_cast<int>(rowPosition + 0.5), sourceHeight);
        int rowEnd = std::min(static_cast<int>(rowPosition + rowStep + 0.5), sourceHeight);
        rowPosition += rowStep;
        if (rowStart == sourceHeight)
            --rowStart;
        if (rowEnd == sourceHeight)
            --rowEnd;
        if (rowStart >= rowEnd)
            rowEnd = rowStart + 1;
        double columnPosition = 0.0;
        int nextColumn = 0;
        for (int j = 0; j < width; ++j) {
            columnPosition += columnStep;
            const int unclampedEnd = std::min(static_cast<int>(columnPosition + 0.5), sourceWidth);
            int columnStart = nextColumn;
            int columnEnd = unclampedEnd;
            nextColumn = unclampedEnd;
            if (columnStart == sourceWidth)
                --columnStart;
            if (columnEnd == sourceWidth)
                --columnEnd;
            if (columnStart >= columnEnd)
                columnEnd = columnStart + 1;
            std::int64_t sum = 0;
            for (int row = rowStart; row < rowEnd; ++row) {
                for (int column = columnStart; column < columnEnd; ++column)
                    sum += source.At(column, row);
            }
            const std::int64_t area = static_cast<std::int64_t>(rowEnd - rowStart) * (columnEnd - columnStart);
            result.At(j, i) = static_cast<std::uint8_t>(sum / area);
        }
    }
    return result;
}

} // namespace

Image Image::Scale(int width, int height, bool keepAspect) const
{
    if (m_channels != 1)
        throw std::runtime_error("only scaling grayscale images supported");
    if (m_width == 0 || m_height == 0)
        return Image(std::max(width, 1), std::max(height, 1), 1, 1, 0);
    if (keepAspect) {
        if (static_cast<std::int64_t>(height) * m_width < static_cast<std::int64_t>(width) * m_height)
            width = static_cast<int>(m_width * (static_cast<float>(height) / m_height) + 0.5f);
        else
            height = static_cast<int>(m_height * (static_cast<float>(width) / m_width) + 0.5f);
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width > m_width)
        return ScaleWidening(*this, width, height);
    return ScaleAveraging(*this, width, height);
}

Image Image::FitInto(int width, int height, bool keepAspect) const
{
    Image canvas(width, height, 1, 1, 255);
    const Image scaled = Scale(width, height, keepAspect);
    const int offsetX = (canvas.Width() - scaled.Width()) / 2;
    const int offsetY = (canvas.Height() - scaled.Height()) / 2;
    for (int y = 0; y < scaled.Height(); ++y) {
        const int toY = y + offsetY;
        if (toY < 0 || toY >= canvas.Height())
            continue;
        for (int x = 0; x < scaled.Width(); ++x) {
            const int toX = x + offsetX;
            if (toX >= 0 && toX < canvas.Width())
                canvas.At(toX, toY) = scaled.At(x, y);
        }
    }
    return canvas;
}

} // namespace vantor

#undef cimg_display
#undef cimg_verbosity
