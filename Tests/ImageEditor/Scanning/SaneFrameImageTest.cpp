#include "SaneFrameImage.h"

#include <gtest/gtest.h>

namespace jx::test {
namespace {

SaneFrame FrameOf(SANE_Frame format, int depth, int pixels, int bytesPerLine, int lines, QByteArray data)
{
    SaneFrame frame;
    frame.parameters.format = format;
    frame.parameters.last_frame = SANE_TRUE;
    frame.parameters.depth = depth;
    frame.parameters.pixels_per_line = pixels;
    frame.parameters.bytes_per_line = bytesPerLine;
    frame.parameters.lines = lines;
    frame.data = std::move(data);
    return frame;
}

TEST(SaneFramesToImage, OneBitGreyIsBlackForOneAndCarriesTheResolution)
{
    // Ten pixels in two bytes a line: the first pixel and the last are set.
    const QByteArray data("\x80\x40\x80\x40", 4);
    const QImage image = SaneFramesToImage({FrameOf(SANE_FRAME_GRAY, 1, 10, 2, 2, data)}, 300.0, 150.0);
    ASSERT_EQ(image.size(), QSize(10, 2));
    EXPECT_EQ(image.pixelColor(0, 1), Qt::black);
    EXPECT_EQ(image.pixelColor(9, 0), Qt::black);
    EXPECT_EQ(image.pixelColor(5, 0), Qt::white);
    EXPECT_EQ(image.dotsPerMeterX(), qRound(300.0 / 0.0254));
    EXPECT_EQ(image.dotsPerMeterY(), qRound(150.0 / 0.0254));
}

TEST(SaneFramesToImage, KeepsTheAnnouncedSizeWhateverTheDataAndLineLength)
{
    // Lines longer than the pixels (pixels lost at the line end), a short
    // transfer, and a long one: the announced 3 x 3 with what did not come
    // white.
    const QByteArray line("\x10\x20\x30\xEE\xEE", 5);
    for (const QByteArray& data : {line, line + line + line + line + line}) {
        const QImage image = SaneFramesToImage({FrameOf(SANE_FRAME_GRAY, 8, 3, 5, 3, data)}, 0, 0);
        ASSERT_EQ(image.size(), QSize(3, 3));
        EXPECT_EQ(qGray(image.pixel(2, 0)), 0x30);
        EXPECT_EQ(qGray(image.pixel(0, 2)), data.size() > 5 ? 0x10 : 255);
    }
    // A hand scanner does not announce its lines: whole lines only.
    const QImage hand = SaneFramesToImage({FrameOf(SANE_FRAME_GRAY, 8, 3, 5, -1, line + line + "\x01")}, 0, 0);
    EXPECT_EQ(hand.size(), QSize(3, 2));
    // Nothing drawable.
    EXPECT_TRUE(SaneFramesToImage({FrameOf(SANE_FRAME_GRAY, 8, 0, 5, 3, line)}, 0, 0).isNull());
    EXPECT_TRUE(SaneFramesToImage({FrameOf(SANE_FRAME_GRAY, 4, 3, 5, 3, line)}, 0, 0).isNull());
    EXPECT_TRUE(SaneFramesToImage({FrameOf(SANE_FRAME_GRAY, 8, 3, 5, -1, "\x01")}, 0, 0).isNull());
}

TEST(SaneFramesToImage, ColourFromOneFrameOrThreeAndSixteenBitSamples)
{
    const QImage rgb = SaneFramesToImage({FrameOf(SANE_FRAME_RGB, 8, 1, 3, 1, QByteArray("\xFF\x80\x00", 3))}, 0, 0);
    EXPECT_EQ(rgb.pixel(0, 0), qRgb(255, 128, 0));

    std::vector<SaneFrame> passes = {FrameOf(SANE_FRAME_RED, 8, 1, 1, 1, "\x10"),
                                     FrameOf(SANE_FRAME_GREEN, 8, 1, 1, 1, "\x20"),
                                     FrameOf(SANE_FRAME_BLUE, 8, 1, 1, 1, "\x30")};
    EXPECT_EQ(SaneFramesToImage(passes, 0, 0).pixel(0, 0), qRgb(0x10, 0x20, 0x30));

    const quint16 grey = 0x8000;
    const QImage wide = SaneFramesToImage(
        {FrameOf(SANE_FRAME_GRAY, 16, 1, 2, 1, QByteArray(reinterpret_cast<const char*>(&grey), 2))}, 0, 0);
    ASSERT_EQ(wide.format(), QImage::Format_Grayscale16);
    EXPECT_EQ(qGray(wide.pixel(0, 0)), 128);
}

} // namespace
} // namespace jx::test
