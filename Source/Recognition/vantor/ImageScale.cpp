// Scaling into the nets' input size: CImg's linear interpolation for
// widening, area averaging of our own for everything else.
#include "vantor/Image.h"

#define cimg_display 0
#define cimg_verbosity 0
#include <CImg.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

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

// The source span [first, end) that one output sample covers along an axis.
struct ScaleSpan {
    int first;
    int end;
};

// An edge on the source's end steps back onto its last sample, and a span
// never comes out empty.
void KeepInSource(ScaleSpan& span, int sourceSize)
{
    if (span.first == sourceSize)
        --span.first;
    if (span.end == sourceSize)
        --span.end;
    if (span.first >= span.end)
        span.end = span.first + 1;
}

// Block edges are rounded from accumulated steps; the last source sample
// takes part only when the last block would otherwise be empty. Rows take
// the start of every block from its own position; columns take it from the
// end of the block before.
std::vector<ScaleSpan> ScaleRowSpans(int sourceSize, int size)
{
    const double step = static_cast<double>(sourceSize) / size;
    std::vector<ScaleSpan> spans(static_cast<std::size_t>(size));
    double position = 0.0;
    for (ScaleSpan& span : spans) {
        span.first = std::min(static_cast<int>(position + 0.5), sourceSize);
        span.end = std::min(static_cast<int>(position + step + 0.5), sourceSize);
        position += step;
        KeepInSource(span, sourceSize);
    }
    return spans;
}

std::vector<ScaleSpan> ScaleColumnSpans(int sourceSize, int size)
{
    const double step = static_cast<double>(sourceSize) / size;
    std::vector<ScaleSpan> spans(static_cast<std::size_t>(size));
    double position = 0.0;
    int next = 0;
    for (ScaleSpan& span : spans) {
        position += step;
        const int unclampedEnd = std::min(static_cast<int>(position + 0.5), sourceSize);
        span.first = next;
        span.end = unclampedEnd;
        next = unclampedEnd;
        KeepInSource(span, sourceSize);
    }
    return spans;
}

// Each output sample is the truncated mean of the source block it covers.
// The spans are worked out once per scale; every output row first adds up
// its source rows column by column, in `Sum`, which must hold 255 times the
// source's height. The quotient goes through a double, which is exact for
// sums below 2^53 and far cheaper than an integer division.
template <typename Sum>
Image ScaleAveragingIn(const Image& source, int width, int height)
{
    const int sourceWidth = source.Width();
    const std::vector<ScaleSpan> rows = ScaleRowSpans(source.Height(), height);
    const std::vector<ScaleSpan> columns = ScaleColumnSpans(sourceWidth, width);
    Image result(width, height);
    std::vector<Sum> columnSums(static_cast<std::size_t>(sourceWidth));
    std::uint8_t* out = result.Data();
    for (const ScaleSpan& rowSpan : rows) {
        std::fill(columnSums.begin(), columnSums.end(), Sum{0});
        for (int row = rowSpan.first; row < rowSpan.end; ++row) {
            const std::uint8_t* samples = source.Data() + static_cast<std::size_t>(row) * sourceWidth;
            for (int column = 0; column < sourceWidth; ++column)
                columnSums[static_cast<std::size_t>(column)] += samples[column];
        }
        const std::int64_t rowCount = rowSpan.end - rowSpan.first;
        for (const ScaleSpan& columnSpan : columns) {
            std::int64_t sum = 0;
            for (int column = columnSpan.first; column < columnSpan.end; ++column)
                sum += columnSums[static_cast<std::size_t>(column)];
            const std::int64_t area = rowCount * (columnSpan.end - columnSpan.first);
            *out++ = static_cast<std::uint8_t>(static_cast<double>(sum) / static_cast<double>(area));
        }
    }
    return result;
}

// Column sums of 32 bits, twice as many to an instruction, hold any source
// of up to 16,843,009 rows.
Image ScaleAveraging(const Image& source, int width, int height)
{
    constexpr int kNarrowSumRows = static_cast<int>(UINT32_MAX / 255);
    if (source.Height() <= kNarrowSumRows)
        return ScaleAveragingIn<std::uint32_t>(source, width, height);
    return ScaleAveragingIn<std::uint64_t>(source, width, height);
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
    Image scaled = Scale(width, height, keepAspect);
    if (scaled.Width() == width && scaled.Height() == height)
        return scaled;   // it covers the whole canvas
    Image canvas(width, height, 1, 1, 255);
    const int offsetX = (canvas.Width() - scaled.Width()) / 2;
    const int offsetY = (canvas.Height() - scaled.Height()) / 2;
    // The part of the scaled picture's columns that lands on the canvas.
    const int fromX = std::max(0, -offsetX);
    const int endX = std::min(scaled.Width(), canvas.Width() - offsetX);
    if (fromX >= endX)
        return canvas;
    for (int y = 0; y < scaled.Height(); ++y) {
        const int toY = y + offsetY;
        if (toY >= 0 && toY < canvas.Height())
            std::memcpy(&canvas.At(fromX + offsetX, toY), scaled.Data() + static_cast<std::size_t>(y) * scaled.Width() + fromX,
                        static_cast<std::size_t>(endX - fromX));
    }
    return canvas;
}

} // namespace vantor

#undef cimg_display
#undef cimg_verbosity
