// The committed pages of the recognition development set open with the TIFF
// reader, at the size and resolution of their truth, with the truth's stave
// lines in ink where the truth puts them.
#include "GDI/ImageBuffer.h"
#include "GDI/TiffFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace jx {
namespace {

bool DevsetPixelIsInk(const ImageBuffer* image, int x, int y)
{
    return ImageGetRow(image, y)[x / 8] >> (7 - x % 8) & 1;
}

// Share of ink along one stave line, taking the darker of the two rows
// nearest to its centre, since a thin line may fall on either.
double DevsetLineInk(const ImageBuffer* image, double y, int left, int right)
{
    double best = 0;
    for (const int row : {static_cast<int>(std::floor(y)), static_cast<int>(std::floor(y + 0.5))}) {
        int ink = 0;
        for (int x = left; x < right; ++x)
            ink += DevsetPixelIsInk(image, x, row);
        best = std::max(best, static_cast<double>(ink) / (right - left));
    }
    return best;
}

TEST(DevsetSubsetTest, PagesOpenWithTheirTruthGeometry)
{
    const QDir folder(QStringLiteral(MELVANE_SOURCE_DIR "/tools/devset/subset"));
    const QStringList pages = folder.entryList({QStringLiteral("*-bw.tif")}, QDir::Files, QDir::Name);
    ASSERT_GE(pages.size(), 15);
    for (const QString& name : pages) {
        SCOPED_TRACE(name.toStdString());
        QFile truthFile(folder.filePath(QString(name).replace(QStringLiteral("-bw.tif"), QStringLiteral(".json"))));
        ASSERT_TRUE(truthFile.open(QIODevice::ReadOnly));
        const QJsonObject truth = QJsonDocument::fromJson(truthFile.readAll()).object();

        TiffHandle* handle = TiffOpenRead(folder.filePath(name).toUtf8().constData());
        ASSERT_NE(handle, nullptr);
        ImageBuffer* image = ImageAlloc();
        ASSERT_EQ(LoadTiff(handle, image), 0);
        TiffClose(handle);
        EXPECT_EQ(ImageGetBitCount(image), 1);
        EXPECT_EQ(ImageGetWidth(image), truth[QStringLiteral("width")].toInt());
        EXPECT_EQ(ImageGetHeight(image), truth[QStringLiteral("height")].toInt());
        EXPECT_EQ(ImageGetXDpi(image), truth[QStringLiteral("dpi")].toInt());

        const QJsonArray staves = truth[QStringLiteral("staves")].toArray();
        EXPECT_FALSE(staves.isEmpty());
        for (const QJsonValue& stave : staves) {
            const QJsonObject s = stave.toObject();
            const int left = static_cast<int>(s[QStringLiteral("left")].toDouble()) + 2;
            const int right = static_cast<int>(s[QStringLiteral("right")].toDouble()) - 2;
            for (const QJsonValue& line : s[QStringLiteral("lines")].toArray())
                EXPECT_GT(DevsetLineInk(image, line.toDouble(), left, right), 0.6) << "line at " << line.toDouble();
            // Half-way between two lines the paper is mostly white.
            const double gap = s[QStringLiteral("lines")].toArray()[0].toDouble() + s[QStringLiteral("spacing")].toDouble() / 2;
            EXPECT_LT(DevsetLineInk(image, gap, left, right), 0.3);
        }
        ImageFree(image);
    }
}

} // namespace
} // namespace jx
