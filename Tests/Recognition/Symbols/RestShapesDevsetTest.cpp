// The rest analyser on the rests of the committed development pages: each
// rest's box from the truth, read on a strip around its stave.
#include "../Clefs/StaveStrip.h"
#include "Symbols/RestAnalyser.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <map>

namespace jx {
namespace {

struct RestTally {
    int total = 0;
    int right = 0;
};

// Rest code of a truth value ("4", "8.", ...).
int RestCodeOfValue(const QString& value)
{
    static const std::map<QString, int> codes{{"1", 2}, {"2", 3}, {"4", 4}, {"8", 5}, {"16", 6}, {"32", 7}};
    const auto found = codes.find(QString(value).remove(QLatin1Char('.')));
    return found == codes.end() ? 0 : found->second;
}

// Per rest code: how many rests of the clean 300-dpi pages the analyser
// reads with their code from the truth's box.
std::map<int, RestTally> ReadDevsetRests()
{
    std::map<int, RestTally> tallies;
    for (const QString& name : DevsetPage::Names()) {
        const DevsetPage* source = DevsetPage::Shared(name, 300, DevsetPage::kClean);
        if (source == nullptr)
            continue;
        const QJsonArray staves = source->truth[QStringLiteral("staves")].toArray();
        const int width = source->truth[QStringLiteral("width")].toInt();
        std::vector<std::unique_ptr<StaveStrip>> strips(static_cast<std::size_t>(staves.size()));
        for (const auto& value : source->truth[QStringLiteral("tokens")].toArray()) {
            const QJsonObject token = value.toObject();
            const int code = RestCodeOfValue(token[QStringLiteral("value")].toString());
            if (token[QStringLiteral("kind")].toString() != QStringLiteral("rest") || code < 4)
                continue;
            const QJsonArray box = token[QStringLiteral("boxes")].toArray()[0].toArray();
            const double cy = (box[1].toDouble() + box[3].toDouble()) / 2;
            int nearest = 0;
            double distance = 1e9;
            for (int s = 0; s < staves.size(); ++s) {
                const QJsonArray lines = staves[s].toObject()[QStringLiteral("lines")].toArray();
                const double d = std::abs(cy - lines[2].toDouble());
                if (d < distance) {
                    distance = d;
                    nearest = s;
                }
            }
            auto& strip = strips[static_cast<std::size_t>(nearest)];
            if (!strip) {
                strip = std::make_unique<StaveStrip>();
                if (!strip->Cut(name, nearest, width)) {
                    ADD_FAILURE() << name.toStdString() << " stave " << nearest << " does not cut";
                    continue;
                }
            }
            CRect rect(static_cast<int>(std::floor(box[0].toDouble())),
                       static_cast<int>(std::floor(box[1].toDouble())) - strip->top,
                       static_cast<int>(std::ceil(box[2].toDouble())),
                       static_cast<int>(std::ceil(box[3].toDouble())) - strip->top);
            CRestAnalyser analyser(strip->Recognizer().Locator(), strip->Recognizer().Image(), *strip->staves);
            int read = 0, confidence = 0;
            analyser.Classify(rect, 0, read, confidence);
            RestTally& tally = tallies[code];
            ++tally.total;
            tally.right += read == code ? 1 : 0;
        }
    }
    return tallies;
}

TEST(RestShapesDevsetTest, FlaggedAndQuarterRestsOfCleanPagesAreReadWithTheirValue)
{
    const std::map<int, RestTally> tallies = ReadDevsetRests();
    // The least share of each kind read right.
    const std::map<int, double> floors{{4, 0.95}, {5, 0.88}, {6, 0.75}, {7, 0.7}};
    for (const auto& [code, floor] : floors) {
        SCOPED_TRACE(code);
        const auto found = tallies.find(code);
        ASSERT_NE(found, tallies.end());
        const RestTally& t = found->second;
        ASSERT_GT(t.total, 0);
        const double share = static_cast<double>(t.right) / t.total;
        EXPECT_GE(share, floor) << t.right << " of " << t.total << " read";
    }
}

} // namespace
} // namespace jx
