/*
 * Checks a font object that keeps a LOGFONT record and turns it into a QFont only when a paint
 * device is given. The first tests fill the record by different routes and read it back, including
 * the refusals that must leave the handle null. The next ones fix the conversion to and from
 * QFont, where heights depend on the device's resolution, so they share a 96 dpi image. The last
 * two cover decoding bytes to text and measuring how many fit a width.
 */
#include "GDI/CFont.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace jx {
namespace {

// A paint device of exactly 96 logical dots per inch.
QImage MakeDevice96()
{
    // Qt stores resolution in dots per metre: 3780 * 0.0254 is 96.01, which reads back as 96.
    QImage image(200, 50, QImage::Format_ARGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    return image;
}

// The QFont of a "Serif" font of that height and weight on the device.
QFont QFontOf(QPaintDevice* device, LONG height, LONG weight)
{
    CFont font;
    font.CreateFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, 0, "Serif");
    return font.ToQFont(device);
}

TEST(CFont, CreateFontFillsTheRecordAndMakesItsOwnHandle)
{
    CFont font;
    EXPECT_EQ(font.GetSafeHandle(), nullptr);
    EXPECT_TRUE(font.CreateFont(-12, 3, 4, 900, 700, 1, 1, 0, SYMBOL_CHARSET, 5, 6, 7, 8, "Face"));
    // The handle is the address of the object itself, so it is good only while that object lives,
    // and FromHandle leads back to the same object.
    EXPECT_EQ(font.GetSafeHandle(), &font);
    EXPECT_EQ(CFont::FromHandle(font.GetSafeHandle()), &font);

    LOGFONT record{};
    EXPECT_TRUE(font.GetLogFont(&record));
    EXPECT_EQ(record.lfHeight, -12);
    EXPECT_EQ(record.lfWidth, 3);
    EXPECT_EQ(record.lfEscapement, 4);
    EXPECT_EQ(record.lfOrientation, 900);
    EXPECT_EQ(record.lfWeight, 700);
    EXPECT_EQ(record.lfItalic, 1);
    EXPECT_EQ(record.lfUnderline, 1);
    EXPECT_EQ(record.lfStrikeOut, 0);
    EXPECT_EQ(record.lfCharSet, SYMBOL_CHARSET);
    EXPECT_EQ(record.lfOutPrecision, 5);
    EXPECT_EQ(record.lfClipPrecision, 6);
    EXPECT_EQ(record.lfQuality, 7);
    EXPECT_EQ(record.lfPitchAndFamily, 8);
    EXPECT_STREQ(record.lfFaceName, "Face");
}

TEST(CFont, LongFaceNamesAreCutTo255Bytes)
{
    const std::string longName(300, 'a');
    CFont font;
    font.CreateFont(10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, longName.c_str());
    // The name is cut, not refused, and the last byte of the field stays free for the terminator.
    EXPECT_EQ(std::string(font.m_logFont.lfFaceName), longName.substr(0, 255));
}

TEST(CFont, CreateFontIndirectCopiesTheWholeRecord)
{
    LOGFONT source{};
    source.lfHeight = 17;
    source.lfQuality = 3;
    std::strcpy(source.lfFaceName, "Mono");
    source.lfFaceName[LF_FACESIZE - 1] = 'z';   // past the terminator, still copied

    CFont font;
    // A null record is refused before anything is set, so the handle stays null.
    EXPECT_FALSE(font.CreateFontIndirect(nullptr));
    EXPECT_EQ(font.GetSafeHandle(), nullptr);
    EXPECT_TRUE(font.CreateFontIndirect(&source));
    EXPECT_EQ(font.GetSafeHandle(), &font);
    // Comparing raw memory covers the bytes behind the name's terminator, which a string
    // comparison would miss.
    EXPECT_EQ(std::memcmp(&font.m_logFont, &source, sizeof(LOGFONT)), 0);
}

TEST(CFont, GetObjectAnswersTheSizeOrRefusesSmallBuffers)
{
    CFont font;
    font.CreateFont(-20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Sans");
    // Size 0 with a null buffer is a query: the answer is the size needed, and nothing is written.
    EXPECT_EQ(font.GetObject(0, nullptr), 284);

    LOGFONT out{};
    // 99 is a marker: it must survive the refused call, which shows that a short buffer is not
    // partly filled.
    out.lfHeight = 99;
    EXPECT_EQ(font.GetObject(60, &out), 0);
    EXPECT_EQ(out.lfHeight, 99);
    // Success answers 1, not the number of bytes copied.
    EXPECT_EQ(font.GetObject(sizeof(LOGFONT), &out), 1);
    EXPECT_EQ(std::memcmp(&out, &font.m_logFont, sizeof(LOGFONT)), 0);
}

TEST(CFont, StockFontsAreArialOfHeightMinusTen)
{
    for (int index : {ANSI_VAR_FONT, DEFAULT_GUI_FONT}) {
        CFont font;
        // Fills the record with other values first, so any field the stock font failed to reset
        // would show in the memory comparison.
        font.CreateFont(30, 1, 2, 3, 700, 1, 1, 1, 1, 1, 1, 1, 1, "Old");
        EXPECT_TRUE(font.CreateStockObject(index));
        LOGFONT expected{};
        expected.lfHeight = -10;
        std::strcpy(expected.lfFaceName, "Arial");
        EXPECT_EQ(std::memcmp(&font.m_logFont, &expected, sizeof(LOGFONT)), 0) << index;
        EXPECT_EQ(font.GetSafeHandle(), &font);
    }
    CFont font;
    for (int index : {NULL_PEN, 13, 16, 18})
        EXPECT_FALSE(font.CreateStockObject(index)) << index;
    // One object went through all the refused indexes, so none of them may have set the handle.
    EXPECT_EQ(font.GetSafeHandle(), nullptr);
}

TEST(CFont, HeightIsThePixelSizeWhateverItsSign)
{
    QImage device = MakeDevice96();
    ASSERT_EQ(device.logicalDpiY(), 96);
    const QFont positive = QFontOf(&device, 12, 0);
    const QFont negative = QFontOf(&device, -12, 0);
    // 12 pixels at 96 dots per inch are 12 * 72 / 96 = 9 points, for either sign.
    EXPECT_DOUBLE_EQ(positive.pointSizeF(), 9.0);
    EXPECT_DOUBLE_EQ(negative.pointSizeF(), 9.0);
    EXPECT_EQ(positive.family(), QStringLiteral("Serif"));
}

TEST(CFont, WeightsRoundUpToTheNextHundred)
{
    QImage device = MakeDevice96();
    // Zero and negative weights keep the default of a new QFont. Others go up to a full hundred,
    // so 1 gives 100, 450 gives 500 and 801 gives 900, while 100 and 700 stay. The result stops at
    // 900, even for 100000.
    const struct {
        LONG lfWeight;
        int qtWeight;
    } cases[] = {{0, QFont().weight()}, {-5, QFont().weight()}, {1, 100}, {100, 100}, {450, 500},
                 {700, 700}, {801, 900}, {100000, 900}};
    for (const auto& c : cases)
        EXPECT_EQ(QFontOf(&device, 10, c.lfWeight).weight(), c.qtWeight) << c.lfWeight;
}

TEST(CFont, StyleFlagsReachTheQFont)
{
    QImage device = MakeDevice96();
    CFont font;
    // Strikeout is passed as 2 to show that a flag counts when it is nonzero, not only when it is
    // 1.
    font.CreateFont(10, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, "Serif");
    const QFont qfont = font.ToQFont(&device);
    EXPECT_TRUE(qfont.italic());
    EXPECT_FALSE(qfont.underline());
    EXPECT_TRUE(qfont.strikeOut());
}

TEST(CFont, CreateFromQFontReadsTheFontForTheDevice)
{
    QImage device = MakeDevice96();
    QFont source(QStringLiteral("Serif"), 10, QFont::DemiBold, true);
    source.setUnderline(true);

    CFont font;
    // The height needs the device's resolution, so without a device the call fails and sets no
    // handle.
    EXPECT_FALSE(font.CreateFromQFont(source, nullptr));
    EXPECT_EQ(font.GetSafeHandle(), nullptr);
    EXPECT_TRUE(font.CreateFromQFont(source, &device));
    EXPECT_EQ(font.GetSafeHandle(), &font);
    // 10 points at 96 dots per inch are 13.33 pixels, rounded to 13 and stored as negative.
    EXPECT_EQ(font.m_logFont.lfHeight, -13);
    EXPECT_EQ(font.m_logFont.lfWeight, 600);
    EXPECT_EQ(font.m_logFont.lfItalic, 1);
    EXPECT_EQ(font.m_logFont.lfUnderline, 1);
    EXPECT_EQ(font.m_logFont.lfStrikeOut, 0);
    EXPECT_STREQ(font.m_logFont.lfFaceName, "Serif");

    // Weights between the hundreds read back as normal.
    source.setWeight(QFont::Weight(450));
    // The font already holds a record here; creating it again replaces the 600 from before.
    font.CreateFromQFont(source, &device);
    EXPECT_EQ(font.m_logFont.lfWeight, 400);
}

TEST(CFont, SymbolFontsMapBytesToThePrivateUseRange)
{
    CFont plain;
    plain.CreateFont(10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Serif");
    CFont symbol;
    symbol.CreateFont(10, 0, 0, 0, 0, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "Serif");
    const char bytes[] = "A\xC3\xA9";   // "A" and U+00E9 in UTF-8
    // A plain font reads the bytes as UTF-8, so three bytes become two characters.
    EXPECT_EQ(plain.DecodeText(bytes, 3), QString::fromUtf8("A\xC3\xA9"));
    const QString mapped = symbol.DecodeText(bytes, 3);
    // A symbol font takes each byte by itself and adds 0xF000, so 0x41 becomes 0xF041 and the two
    // bytes of the accented letter stay apart. The size is asserted because the lines below index
    // the string.
    ASSERT_EQ(mapped.size(), 3);
    EXPECT_EQ(mapped[0].unicode(), 0xF041);
    EXPECT_EQ(mapped[1].unicode(), 0xF0C3);
    EXPECT_EQ(mapped[2].unicode(), 0xF0A9);

    EXPECT_TRUE(plain.DecodeText(bytes, 0).isEmpty());
    // A negative count yields empty text; it does not mean "up to the terminator" as -1 does in
    // DrawText.
    EXPECT_TRUE(plain.DecodeText(bytes, -1).isEmpty());
    EXPECT_TRUE(symbol.DecodeText(nullptr, 3).isEmpty());
}

TEST(CFont, FitCountIsTheLongestRunWithinTheLimit)
{
    QImage device = MakeDevice96();
    // Declared after the device so that it is destroyed first; a painter must not outlive the
    // image it paints on.
    QPainter painter(&device);
    CFont font;
    font.CreateFont(-20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Serif");
    const char text[] = "MMMMMMMM";
    const int three = font.GetTextAdvance(&painter, text, 3);
    // Without a usable font every advance could be 0, and the limits below would mean nothing.
    if (three <= 0)
        GTEST_SKIP() << "no font available to measure text";
    EXPECT_GT(font.GetTextAdvance(&painter, text, 4), three);

    // The limit is inclusive: a run exactly as wide as the limit fits. One pixel more is still too
    // little for a fourth letter.
    EXPECT_EQ(font.GetFitCount(&painter, text, 8, three), 3);
    EXPECT_EQ(font.GetFitCount(&painter, text, 8, three + 1), 3);
    EXPECT_EQ(font.GetFitCount(&painter, text, 8, 0), 0);
}

} // namespace
} // namespace jx
