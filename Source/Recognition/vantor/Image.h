// The recognizer's picture: 8-bit samples stored plane after plane, each
// plane row after row, so sample (x, y) of a one-channel picture is byte
// y * width + x. Pages are grey, white (255) background and black (0) ink.
#pragma once

#include "vantor/SymbolData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantor {

class Image {
public:
    Image() = default;
    // Every sample set to `fill`. Negative sizes count as 0.
    Image(int width, int height, int depth = 1, int channels = 1, std::uint8_t fill = 0);
    // A one-channel picture of the given samples, row after row; empty
    // unless there are exactly width x height of them.
    Image(int width, int height, std::vector<std::uint8_t> samples);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Depth() const { return m_depth; }
    int Channels() const { return m_channels; }
    bool IsEmpty() const { return m_samples.empty(); }

    std::uint8_t* Data() { return m_samples.data(); }
    const std::uint8_t* Data() const { return m_samples.data(); }
    std::size_t SampleCount() const { return m_samples.size(); }
    // Sample (x, y) of depth plane z and channel c; the caller stays inside.
    std::uint8_t& At(int x, int y, int z = 0, int c = 0) { return m_samples[Offset(x, y, z, c)]; }
    std::uint8_t At(int x, int y, int z = 0, int c = 0) const { return m_samples[Offset(x, y, z, c)]; }

    // True when more samples of the first plane are below 128 than not.
    bool IsMostlyDark() const;
    // Every sample of the first plane becomes 255 minus itself.
    void Invert();
    // One channel: grey colour & 0xFF; three channels: red bits 16..23, green
    // 8..15, blue 0..7; other channel counts: nothing. Clipped to the image.
    void FillRect(int x, int y, int width, int height, std::int32_t colour);
    Rect GetRect() const { return {0, 0, m_width, m_height}; }

    // The rectangle's samples in all planes and channels; what lies outside
    // the image is 0. A width or height below 1 gives an empty image.
    Image Crop(int x, int y, int width, int height) const;
    // Grey pictures only (else std::runtime_error). Widening uses linear
    // interpolation, anything else area averaging. With `keepAspect` the
    // requested size shrinks to keep the picture's proportions. An empty
    // picture scales to black.
    Image Scale(int width, int height, bool keepAspect) const;
    // A white width x height picture with the scaled one centred on it.
    Image FitInto(int width, int height, bool keepAspect) const;

private:
    std::size_t Offset(int x, int y, int z, int c) const
    {
        return ((static_cast<std::size_t>(c) * m_depth + z) * m_height + y) * m_width + x;
    }

    int m_width = 0;
    int m_height = 0;
    int m_depth = 1;
    int m_channels = 1;
    std::vector<std::uint8_t> m_samples;
};

} // namespace vantor
