/*
 * Checks a painter that draws straight into pixel memory owned by the caller, without a copy to
 * fetch afterwards. Painting has to be ended before the pixels are read, either explicitly, by
 * beginning on another buffer, or by destroying the painter.
 */
#include "GDI/ImagePainter.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace jx {
namespace {

// A buffer of 3 x 2 pixels, rows of 12 bytes, top row first.
constexpr int kImageWidth = 3;
constexpr int kImageHeight = 2;

TEST(ImagePainter, DrawsIntoTheCallersBuffer)
{
    std::vector<std::uint32_t> pixels(kImageWidth * kImageHeight, 0);
    ImagePainter painter;
    BeginImagePainter(painter, pixels.data(), kImageWidth, kImageHeight);
    ASSERT_NE(painter.image, nullptr);
    EXPECT_EQ(painter.image->format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(painter.image->bytesPerLine(), kImageWidth * 4);
    EXPECT_TRUE(painter.painter.isActive());

    painter.painter.fillRect(2, 1, 1, 1, QColor(255, 0, 0));
    painter.painter.fillRect(0, 0, 1, 1, QColor(0, 0, 255, 128));
    EndImagePainter(painter);
    EXPECT_EQ(painter.image, nullptr);
    EXPECT_FALSE(painter.painter.isActive());

    // Pixel (2, 1) lies at index 1 * 3 + 2 = 5, as the rows run from the top without padding.
    EXPECT_EQ(pixels[1 * kImageWidth + 2], 0xFFFF0000u);
    EXPECT_EQ(pixels[0], 0x80000080u) << "premultiplied half-transparent blue";
    EXPECT_EQ(pixels[1], 0u);
    EXPECT_EQ(pixels[1 * kImageWidth + 1], 0u);
}

TEST(ImagePainter, CanBeginAgainAndEndsWhenDestroyed)
{
    std::vector<std::uint32_t> first(kImageWidth * kImageHeight, 0);
    // Both buffers are declared outside the inner block so that they outlive the painter, which
    // still refers to the second one when it is destroyed.
    std::vector<std::uint32_t> second(kImageWidth * kImageHeight, 0);
    {
        ImagePainter painter;
        BeginImagePainter(painter, first.data(), kImageWidth, kImageHeight);
        painter.painter.fillRect(0, 0, 1, 1, Qt::white);
        BeginImagePainter(painter, second.data(), kImageWidth, kImageHeight);   // ends the first painting
        painter.painter.fillRect(1, 0, 1, 1, Qt::white);
    }
    EXPECT_EQ(first[0], 0xFFFFFFFFu);
    // The second fill must not reach the first buffer, and second[0] staying 0 shows that the
    // first fill did not carry over.
    EXPECT_EQ(first[1], 0u);
    EXPECT_EQ(second[0], 0u);
    EXPECT_EQ(second[1], 0xFFFFFFFFu);
}

} // namespace
} // namespace jx
