// The digit reader on drawn time signatures: numbers set in a bold serif
// font between the lines of a stave, read without a net.
#include "../Locator/RlePageFixture.h"
#include "Staves/StaveRecords.h"

#include <QFont>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace jx {
namespace {

// A stave of spacing 20 with its top line at row 60, lines 3 pixels thick,
// and the numbers drawn from x = 100 so that each fills two spaces.
class TimeSignatureDigitsTest : public ::testing::Test {
protected:
    static constexpr int kTop = 60, kSpacing = 20, kWidth = 400, kHeight = 240;

    void SetUp() override
    {
        if (QFontDatabase::families().indexOf("DejaVu Serif") < 0)
            GTEST_SKIP() << "the DejaVu Serif font is not installed";
    }
    // Draws the two numbers; false when the page cannot be built.
    bool Draw(const QString& upper, const QString& lower)
    {
        QImage image(kWidth, kHeight, QImage::Format_Grayscale8);
        image.fill(255);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        QFont font("DejaVu Serif");
        font.setBold(true);
        font.setPixelSize(56);
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int line = 0; line < 5; ++line)
            painter.fillRect(0, LineY(line) - 1, kWidth, 3, Qt::black);
        const auto number = [&](const QString& text, int top) {
            const QRect box = painter.fontMetrics().tightBoundingRect(text);
            // Scaled to the two spaces between the box's lines.
            painter.save();
            painter.translate(100, top);
            painter.scale(1.0, (2.0 * kSpacing) / box.height());
            painter.drawText(-box.left(), -box.top(), text);
            painter.restore();
            width = std::max(width, box.width());
        };
        number(upper, LineY(0));
        number(lower, LineY(2));
        painter.end();
        page = std::make_unique<TestRlePage>(kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                page->black[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = image.pixelColor(x, y).value() < 128;
        stave.spacing = kSpacing;
        stave.lineInk = 15;
        stave.leftX = 0;
        stave.rightX = kWidth - 1;
        stave.columnCount = 1;
        stave.columns[0].lineCount = 5;
        for (int i = 0; i < 5; ++i)
            stave.columns[0].y[static_cast<std::size_t>(i)] = LineY(i);
        buffer.assign(2000, 0);
        return page->Build();
    }
    static int LineY(int i) { return kTop + i * kSpacing; }
    // Both numbers read from the region around them; 0 for an invalid one.
    std::pair<int, int> Read()
    {
        const TShortRect region{96, static_cast<std::int16_t>(LineY(0) + 1), static_cast<std::int16_t>(104 + width),
                                static_cast<std::int16_t>(LineY(4) - 1)};
        int numerator = -1, denominator = -1;
        page->recognizer.ReadTimeSignatureDigits(region, numerator, denominator, buffer.data(), stave);
        return {numerator, denominator};
    }

    std::unique_ptr<TestRlePage> page;
    TStaveInfo stave;
    std::vector<std::int16_t> buffer;
    int width = 0;
};

TEST_F(TimeSignatureDigitsTest, CommonSignaturesAreRead)
{
    struct Case {
        const char* upper;
        const char* lower;
        int numerator, denominator;
    } cases[] = {{"2", "4", 2, 4}, {"4", "4", 4, 4}, {"12", "8", 12, 8}, {"2", "2", 2, 2}};
    for (const Case& c : cases) {
        width = 0;
        ASSERT_TRUE(Draw(c.upper, c.lower));
        EXPECT_EQ(Read(), std::make_pair(c.numerator, c.denominator)) << c.upper << "/" << c.lower;
    }
}

TEST_F(TimeSignatureDigitsTest, NumbersNoSignatureCarriesAreRejected)
{
    // 7 is no numerator the reader knows, 10 none a signature shows.
    for (const char* upper : {"7", "10"}) {
        width = 0;
        ASSERT_TRUE(Draw(upper, "4"));
        EXPECT_EQ(Read().first, 0) << upper;
    }
}

} // namespace
} // namespace jx
