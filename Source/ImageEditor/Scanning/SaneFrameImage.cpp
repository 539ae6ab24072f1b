/*
 * Turns the raw frames of a scan into one QImage. SaneFramesToImage checks that the frames agree
 * in depth and width, takes the smallest line count as the height, and lets the first frame's
 * format choose between the grey and the colour builder. Both builders read through SaneSamples,
 * which limits each read to the bytes that arrived, and they paint whatever is absent white. The
 * resolution is stamped on the finished picture last.
 */
#include "SaneFrameImage.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <optional>

namespace jx {

namespace {

// Larger pictures than this are refused rather than allocated.
constexpr qint64 kSaneMaxPixels = qint64{1} << 28;

// The samples of one frame, read only inside what the device delivered and
// inside the announced line length.
class SaneSamples {
public:
    SaneSamples(const SaneFrame& frame, int channels) : m_frame(frame), m_channels(channels) {}

    // The bytes of row y that came, at most one line.
    qsizetype Available(int y) const
    {
        const qint64 bytesPerLine = m_frame.parameters.bytes_per_line;
        const qint64 start = static_cast<qint64>(y) * bytesPerLine;
        // With 100 bytes per line and 250 bytes delivered, row 1 has 100, row 2 has 50, and row 3
        // gives -50, held to 0. The 64-bit product keeps large scans from overflowing.
        return static_cast<qsizetype>(std::clamp<qint64>(m_frame.data.size() - start, 0, bytesPerLine));
    }
    const uchar* Row(int y) const
    {
        // Checks no bounds itself: the pointer may be used only for as many bytes as Available(y)
        // reports.
        return reinterpret_cast<const uchar*>(m_frame.data.constData()) +
               static_cast<qint64>(y) * m_frame.parameters.bytes_per_line;
    }
    // The sample scaled to 16 bits, or -1 when it did not come.
    int Sample(int y, int x, int channel) const
    {
        // Samples of a pixel lie side by side, so green (channel 1) of pixel 5 in an RGB frame is
        // sample 5 * 3 + 1 = 16.
        const qint64 index = static_cast<qint64>(x) * m_channels + channel;
        const qsizetype available = Available(y);
        switch (m_frame.parameters.depth) {
        case 1:
            if (index / 8 >= available)
                return -1;
            // The leftmost pixel is the highest bit: sample 10 sits in byte 1 and is shifted down
            // by 7 - 2 = 5.
            return ((Row(y)[index / 8] >> (7 - index % 8)) & 1) != 0 ? 0xFFFF : 0;
        case 8:
            if (index >= available)
                return -1;
            // Multiplying by 0x101 repeats the byte, so 0xFF becomes 0xFFFF and 0x80 becomes
            // 0x8080, and a later shift by 8 gives back the exact byte.
            return Row(y)[index] * 0x101;
        default: {
            if (index * 2 + 1 >= available)
                return -1;
            quint16 value = 0;   // in the host's byte order
            // Copied rather than read through a quint16 pointer, since a row may start at an odd
            // address.
            std::memcpy(&value, Row(y) + index * 2, sizeof value);
            return value;
        }
        }
    }

private:
    // Held by reference, so the frame must outlive this object.
    const SaneFrame& m_frame;
    int m_channels;
};

// Must pass before SaneFrameLines is called, which divides by bytes_per_line.
bool SaneFrameUsable(const SANE_Parameters& p)
{
    return p.pixels_per_line > 0 && p.bytes_per_line > 0 && (p.depth == 1 || p.depth == 8 || p.depth == 16);
}

int SaneFrameLines(const SaneFrame& frame)
{
    if (frame.parameters.lines >= 0)
        return frame.parameters.lines;
    // A negative line count means the length was not known beforehand. Only whole lines count:
    // 1050 bytes at 100 per line make 10.
    return static_cast<int>(std::min<qint64>(frame.data.size() / frame.parameters.bytes_per_line, INT_MAX));
}

// Grey frames copy row by row: the sample layout is the picture's.
QImage SaneGreyImage(const SaneFrame& frame, int width, int height)
{
    const int depth = frame.parameters.depth;
    QImage image(width, height,
                 depth == 1 ? QImage::Format_Mono : depth == 8 ? QImage::Format_Grayscale8 : QImage::Format_Grayscale16);
    if (image.isNull())
        return image;
    // Index 0 is white and 1 is black, so the device's bits can be copied without inverting them.
    if (depth == 1)
        image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const SaneSamples samples(frame, 1);
    // Bytes the picture needs per row: 10 pixels take 2 bytes at one bit and 20 at 16 bits.
    // Padding beyond that in the device's line is not copied.
    const qsizetype rowBytes = depth == 1 ? (width + 7) / 8 : static_cast<qsizetype>(width) * depth / 8;
    // White: no bit set for one bit, every bit set for grey.
    const int white = depth == 1 ? 0 : 0xFF;
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        const qsizetype copied = std::min(rowBytes, samples.Available(y));
        if (copied > 0)
            std::memcpy(row, samples.Row(y), static_cast<std::size_t>(copied));
        // Fills the part that did not come as well as the alignment bytes QImage keeps at the end
        // of a row.
        std::memset(row + copied, white, static_cast<std::size_t>(image.bytesPerLine() - copied));
    }
    return image;
}

// Colour from one RGB frame or three single-colour frames, sample by sample.
QImage SaneColourImage(const std::vector<SaneFrame>& frames, int width, int height, int depth)
{
    // Per colour: the frame and the channel within it.
    std::array<const SaneFrame*, 3> source{};
    std::array<int, 3> channel{};
    int channels = 1;
    for (const SaneFrame& frame : frames) {
        switch (frame.parameters.format) {
        case SANE_FRAME_RGB:
            // One RGB frame serves all three colours, told apart by channel. Single-colour frames
            // keep channel 0 and a channel count of 1, and a colour without a frame stays null.
            source = {&frame, &frame, &frame};
            channel = {0, 1, 2};
            channels = 3;
            break;
        case SANE_FRAME_RED: source[0] = &frame; break;
        case SANE_FRAME_GREEN: source[1] = &frame; break;
        case SANE_FRAME_BLUE: source[2] = &frame; break;
        default: break;
        }
    }
    const bool wide = depth == 16;
    QImage image(width, height, wide ? QImage::Format_RGBX64 : QImage::Format_RGB888);
    if (image.isNull())
        return image;
    // Optional because SaneSamples holds a reference and cannot be default-constructed; an empty
    // entry makes its colour 0xFFFF everywhere.
    std::array<std::optional<SaneSamples>, 3> samples;
    for (std::size_t c = 0; c < 3; ++c)
        if (source[c] != nullptr)
            samples[c].emplace(*source[c], channels);
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            for (std::size_t c = 0; c < 3; ++c) {
                int value = samples[c] ? samples[c]->Sample(y, x, channel[c]) : -1;
                if (value < 0)
                    value = 0xFFFF;   // what did not come stays white
                if (wide)
                    reinterpret_cast<quint16*>(row)[x * 4 + static_cast<int>(c)] = static_cast<quint16>(value);
                else
                    row[x * 3 + static_cast<int>(c)] = static_cast<uchar>(value >> 8);
            }
            // RGBX64 has a fourth 16-bit word per pixel, which Qt expects to be fully opaque.
            if (wide)
                reinterpret_cast<quint16*>(row)[x * 4 + 3] = 0xFFFF;
        }
    }
    return image;
}

} // namespace

QImage SaneFramesToImage(const std::vector<SaneFrame>& frames, double xDpi, double yDpi)
{
    if (frames.empty())
        return QImage();
    const SANE_Parameters& first = frames.front().parameters;
    int height = INT_MAX;
    for (const SaneFrame& frame : frames) {
        if (!SaneFrameUsable(frame.parameters) || frame.parameters.depth != first.depth ||
            frame.parameters.pixels_per_line != first.pixels_per_line)
            return QImage();
        height = std::min(height, SaneFrameLines(frame));
    }
    const int width = first.pixels_per_line;
    // Multiplied in 64 bits, as width times height may exceed an int before the limit is compared.
    if (height <= 0 || static_cast<qint64>(width) * height > kSaneMaxPixels)
        return QImage();
    QImage image = first.format == SANE_FRAME_GRAY ? SaneGreyImage(frames.front(), width, height)
                                                   : SaneColourImage(frames, width, height, first.depth);
    if (image.isNull())
        return image;
    // QImage stores dots per metre: 300 dpi becomes 300 / 0.0254, rounded to 11811. A resolution
    // of zero or less leaves the picture's default in place.
    constexpr double kInchesPerMetre = 1.0 / 0.0254;
    if (xDpi > 0.0)
        image.setDotsPerMeterX(qRound(xDpi * kInchesPerMetre));
    if (yDpi > 0.0)
        image.setDotsPerMeterY(qRound(yDpi * kInchesPerMetre));
    return image;
}

} // namespace jx
