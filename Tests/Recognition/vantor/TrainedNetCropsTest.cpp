// Every trained net classifies a small set of crops from the engraver it
// was never trained on: a broken, swapped or mis-exported table falls far
// below the floor.
#include "vantor/BuiltInNetTables.h"
#include "vantor/Vantor.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace vantor {
namespace {

// Width and height of a stored crop, 29 by 29 samples, so the pixels of one crop take 841 bytes.
constexpr int kTrainedCropSide = 29;
constexpr int kTrainedCropBytes = kTrainedCropSide * kTrainedCropSide;
constexpr unsigned char kTrainedCropNone = 255;   // none of a net's classes (nets without a reject class)

QString TrainedCropFolder()
{
    // MELVANE_SOURCE_DIR has to expand to a string literal, since it is joined to the path at
    // compile time. The closing slash matters because file names are appended directly.
    return QStringLiteral(MELVANE_SOURCE_DIR "/Tests/Recognition/vantor/crops/");
}

TEST(TrainedNetCropsTest, TrainedNetsClassifyHeldOutCropsAboveTheFloor)
{
    QFile manifestFile(BuiltInNetManifestPath());
    ASSERT_TRUE(manifestFile.open(QIODevice::ReadOnly));
    const QJsonArray tables = QJsonDocument::fromJson(manifestFile.readAll()).object()["tables"].toArray();
    // The loop reads tables[i] and casts the same i to NetKind, so the manifest must list its
    // tables in enum order, one for each kind.
    ASSERT_EQ(tables.size(), kNetKindCount);
    Vantor front;
    front.LoadAll();
    int trained = 0;
    for (int i = 0; i < kNetKindCount; ++i) {
        const QJsonObject entry = tables[i].toObject();
        if (!entry["made"].toString().startsWith(QStringLiteral("trained")))
            continue;
        ++trained;
        const NetKind kind = static_cast<NetKind>(i);
        SCOPED_TRACE(DescribeNet(kind).name);
        QFile cropFile(TrainedCropFolder() + entry["name"].toString() + QStringLiteral(".crops"));
        ASSERT_TRUE(cropFile.open(QIODevice::ReadOnly));
        const QByteArray bytes = cropFile.readAll();
        ASSERT_TRUE(bytes.startsWith("MVCROPS1"));
        // A record is a label byte, one byte this test skips, and 841 samples: 843 bytes,
        // following the 8-byte signature.
        constexpr int record = 2 + kTrainedCropBytes;
        ASSERT_EQ((bytes.size() - 8) % record, 0);
        const int count = static_cast<int>((bytes.size() - 8) / record);
        ASSERT_GT(count, 0);

        CatalogueNet& net = front.Net(kind);
        const int classes = net.GetClassCount();
        const bool hasReject = net.GetClassCode(static_cast<unsigned>(classes - 1)) == kRejectSymbol;
        int correct = 0;
        for (int c = 0; c < count; ++c) {
            const char* at = bytes.constData() + 8 + c * record;
            const auto label = static_cast<unsigned char>(at[0]);
            Image picture(kTrainedCropSide, kTrainedCropSide);
            // The samples are copied as one block, which relies on Image keeping its rows without
            // gaps at this width.
            std::memcpy(picture.Data(), at + 2, kTrainedCropBytes);
            net.Compute(picture);
            int best = 0;
            for (int k = 1; k < classes; ++k)
                if (net.Output(k) > net.Output(best))
                    best = k;
            // Without a reject class, "none" is read from the signs: outputs -0.3 and -0.1 make
            // class 1 best but still negative, so only label 255 counts as correct. With a reject
            // class, that class competes like the others.
            const bool none = !hasReject && net.Output(best) < 0;
            correct += none ? label == kTrainedCropNone : label == best;
        }
        // The floor is 80 percent, kept in integers: of 50 crops, 40 correct give 4000 against
        // 4000 and pass.
        EXPECT_GE(correct * 100, count * 80) << correct << " of " << count;
    }
    // Without this the test would pass with nothing checked if no manifest entry began with
    // "trained".
    EXPECT_GT(trained, 0);
}

} // namespace
} // namespace vantor
