// The music font among the resources: it loads, holds every code of the
// score's glyph table at U+F000 + code, and is scaled so that a font of
// space x 440 / 75 pixels puts symbols on the staff lines they belong to.
#include "CResourcePaths.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <gtest/gtest.h>

#include <cmath>

namespace jx {
namespace {

constexpr unsigned char kMusicFontCodes[152] = {
    0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x45, 0x44, 0x4F, 0x4D, 0x46, 0x47,
    0x48, 0x49, 0x4A, 0x54, 0x55, 0x56, 0x57, 0x58, 0x6F, 0x70, 0x71, 0x6C, 0x6D, 0x6E, 0x43, 0x72,
    0xA0, 0x73, 0xA1, 0x74, 0xA2, 0x75, 0xA3, 0x76, 0xA4, 0x6A, 0x6B, 0x62, 0x61, 0x63, 0x64, 0x65,
    0x66, 0x67, 0x68, 0x69, 0x42, 0x50, 0x51, 0x52, 0x53, 0x77, 0x78, 0x93, 0x94, 0x95, 0x96, 0x97,
    0x98, 0x99, 0x9A, 0x7E, 0x7C, 0x7A, 0x9B, 0x9C, 0x9D, 0x9E, 0x8F, 0x90, 0x91, 0x92, 0x26, 0x27,
    0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x5B, 0x3A, 0x3B, 0x7B, 0x24, 0x25, 0x5E, 0xA5,
    0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87,
    0x88, 0x89, 0x8A, 0x4B, 0x59, 0x7D, 0x8B, 0xB3, 0x79, 0xB1, 0xB2, 0x21, 0xB4, 0xB5, 0xB6, 0xB7,
    0x60, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8,
    0xC9, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0,
};

QByteArray MusicFontData()
{
    (void)g_resourcePaths;   // the resources come with the table
    QFile file(":/fonts/Lirato12.ttf");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(MusicFontTest, LoadsAndHoldsEveryCodeOfTheGlyphTable)
{
    const QByteArray data = MusicFontData();
    ASSERT_FALSE(data.isEmpty());
    const QRawFont font(data, 100);
    ASSERT_TRUE(font.isValid());
    EXPECT_EQ(font.familyName(), "Lirato12");
    for (unsigned char code : kMusicFontCodes) {
        const QChar character(0xF000 + code);
        EXPECT_TRUE(font.supportsCharacter(character)) << std::hex << int(code);
        const QList<quint32> glyphs = font.glyphIndexesForString(QString(character));
        ASSERT_EQ(glyphs.size(), 1);
        EXPECT_FALSE(font.pathForGlyph(glyphs[0]).isEmpty()) << std::hex << int(code);
    }
    EXPECT_FALSE(font.supportsCharacter(QChar(0xF000 + 0xD1)));
    QFile licence(":/fonts/Lirato12-OFL.txt");
    EXPECT_TRUE(licence.exists());
}

// The ink rows of the image between two columns: first and last.
struct MusicFontInk {
    int top = -1;
    int bottom = -1;
};

MusicFontInk MusicFontInkBetween(const QImage& image, int left, int right)
{
    MusicFontInk ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = left; x < right; ++x) {
            if (qAlpha(image.pixel(x, y)) > 48) {
                if (ink.top < 0)
                    ink.top = y;
                ink.bottom = y;
                break;
            }
        }
    }
    return ink;
}

TEST(MusicFontTest, GlyphsSitOnTheirStaffLines)
{
    const int id = QFontDatabase::addApplicationFont(":/fonts/Lirato12.ttf");
    ASSERT_GE(id, 0);
    ASSERT_TRUE(QFontDatabase::applicationFontFamilies(id).contains("Lirato12"));

    // Staff space 20 pixels: the score's font height is space x 440 / 75.
    constexpr int kSpace = 20;
    constexpr int kTopLine = 100;
    QFont font("Lirato12");
    font.setPixelSize(kSpace * 440 / 75);
    font.setStyleStrategy(QFont::NoFontMerging);
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const auto line = [&](int index) { return kTopLine + index * kSpace; };   // 0 top .. 4 bottom
    // The G clef's origin is on the second line from the bottom and a
    // sharp's on the top line; a quarter head stands on its baseline (the
    // score draws it half a space below its line) and a quarter rest's ink
    // is centred 1.5 spaces above its baseline.
    struct Placed {
        unsigned char code;
        int x;
        int baseline;
        double inkTop;      // in staff spaces above the baseline
        double inkBottom;   // in staff spaces below it
    };
    const Placed placed[] = {
        {0x6F, 10, line(3), 4.78, 2.54},   // G clef
        {0x72, 90, line(0), 1.5, 1.5},     // sharp
        {0x4D, 150, line(2), 1.044, -0.044},  // quarter note head
        {0x64, 230, line(2), 2.94, -0.073},   // quarter rest
    };
    for (const Placed& p : placed)
        painter.drawText(QPointF(p.x, p.baseline), QString(QChar(0xF000 + p.code)));
    painter.end();

    const int bounds[][2] = {{0, 80}, {80, 140}, {140, 220}, {220, 300}};
    for (int i = 0; i < 4; ++i) {
        const MusicFontInk ink = MusicFontInkBetween(image, bounds[i][0], bounds[i][1]);
        ASSERT_GE(ink.top, 0) << i;
        EXPECT_NEAR(ink.top, placed[i].baseline - placed[i].inkTop * kSpace, 1.5) << i;
        EXPECT_NEAR(ink.bottom, placed[i].baseline + placed[i].inkBottom * kSpace, 1.5) << i;
    }
    QFontDatabase::removeApplicationFont(id);
}

} // namespace
} // namespace jx
