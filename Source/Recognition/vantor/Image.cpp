/*
 * Builds pictures and does the sample-level work on them: testing for darkness, inverting, filling
 * and cropping. Both rectangle operations clip columns and rows to the picture first and then
 * handle one row run at a time, which works because a row's samples lie side by side within a
 * plane. Sizes go through one overflow-checked product before samples are allocated.
 */
#include "vantor/Image.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace vantor {

namespace {

// Extents must not be negative, since the cast would make them huge. One constructor clamps them
// to 0 and the other tests them before calling.
std::size_t ImageSampleCount(int width, int height, int depth, int channels)
{
    std::size_t count = 1;
    for (int extent : {width, height, depth, channels}) {
        if (__builtin_mul_overflow(count, static_cast<std::size_t>(extent), &count))
            throw std::length_error("vantor::Image: picture too large");
    }
    return count;
}

// The part [start, start + length) that lies inside [0, limit), 64-bit so
// that no hostile rectangle overflows.
struct ImageSpan {
    std::int64_t first;
    std::int64_t end;
    bool IsEmpty() const { return first >= end; }
};

// With limit 5, start -3 and length 10 give [0, 5), while start 8 and length 2 give first 8 and
// end 5, which counts as empty. A negative length also comes out empty.
ImageSpan ImageClip(std::int64_t start, std::int64_t length, std::int64_t limit)
{
    return {std::max<std::int64_t>(start, 0), std::min<std::int64_t>(start + length, limit)};
}

} // namespace

Image::Image(int width, int height, int depth, int channels, std::uint8_t fill)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_depth(std::max(depth, 0)),
      m_channels(std::max(channels, 0)),
      m_samples(ImageSampleCount(m_width, m_height, m_depth, m_channels), fill)
{
}

Image::Image(int width, int height, std::vector<std::uint8_t> samples)
{
    // A mismatch leaves the member defaults in place: 0 x 0 with one plane and one channel.
    if (width <= 0 || height <= 0 || samples.size() != ImageSampleCount(width, height, 1, 1))
        return;
    m_width = width;
    m_height = height;
    m_depth = 1;
    m_channels = 1;
    m_samples = std::move(samples);
}

bool Image::IsMostlyDark() const
{
    const std::size_t plane = static_cast<std::size_t>(m_width) * m_height;
    // A depth or channel count of 0 leaves no samples behind a nonzero width and height.
    if (m_samples.size() < plane)
        return false;
    std::size_t dark = 0;
    for (std::size_t i = 0; i < plane; ++i)
        dark += m_samples[i] < 128 ? 1 : 0;
    // A tie is not dark: 2 dark samples of 4 compare 2 > 2. An empty picture gives false too.
    return dark > plane - dark;
}

void Image::Invert()
{
    const std::size_t plane = std::min(m_samples.size(), static_cast<std::size_t>(m_width) * m_height);
    for (std::size_t i = 0; i < plane; ++i)
        m_samples[i] = static_cast<std::uint8_t>(255 - m_samples[i]);
}

void Image::FillRect(int x, int y, int width, int height, std::int32_t colour)
{
    std::uint8_t values[3];
    if (m_channels == 1) {
        values[0] = static_cast<std::uint8_t>(colour & 0xFF);
    } else if (m_channels == 3) {
        // One value per channel plane: 0x123456 fills plane 0 with 0x12, plane 1 with 0x34 and
        // plane 2 with 0x56.
        values[0] = static_cast<std::uint8_t>(colour >> 16 & 0xFF);
        values[1] = static_cast<std::uint8_t>(colour >> 8 & 0xFF);
        values[2] = static_cast<std::uint8_t>(colour & 0xFF);
    } else {
        return;
    }
    const ImageSpan columns = ImageClip(x, width, m_width);
    const ImageSpan rows = ImageClip(y, height, m_height);
    if (columns.IsEmpty() || rows.IsEmpty())
        return;
    const std::size_t length = static_cast<std::size_t>(columns.end - columns.first);
    for (int c = 0; c < m_channels; ++c) {
        for (int z = 0; z < m_depth; ++z) {
            for (std::int64_t row = rows.first; row < rows.end; ++row) {
                std::uint8_t* start = &At(static_cast<int>(columns.first), static_cast<int>(row), z, c);
                std::memset(start, values[c], length);
            }
        }
    }
}

Image Image::Crop(int x, int y, int width, int height) const
{
    if (width < 1 || height < 1)
        return Image(0, 0, m_depth, m_channels);
    // The result has the full requested size even where the rectangle leaves the picture, so a
    // rectangle wholly outside returns all zeros.
    Image cut(width, height, m_depth, m_channels, 0);
    const ImageSpan columns = ImageClip(x, width, m_width);
    const ImageSpan rows = ImageClip(y, height, m_height);
    if (columns.IsEmpty() || rows.IsEmpty())
        return cut;
    const std::size_t length = static_cast<std::size_t>(columns.end - columns.first);
    // Shifts the copied run to its place in the cut. For x = -3 and width 10 on a picture 5 wide,
    // source columns 0 to 4 land in columns 3 to 7, and the rest stay 0.
    const int toX = static_cast<int>(columns.first - x);
    for (int c = 0; c < m_channels; ++c) {
        for (int z = 0; z < m_depth; ++z) {
            for (std::int64_t row = rows.first; row < rows.end; ++row) {
                const std::uint8_t* from =
                    m_samples.data() + Offset(static_cast<int>(columns.first), static_cast<int>(row), z, c);
                std::memcpy(&cut.At(toX, static_cast<int>(row - y), z, c), from, length);
            }
        }
    }
    return cut;
}

} // namespace vantor
