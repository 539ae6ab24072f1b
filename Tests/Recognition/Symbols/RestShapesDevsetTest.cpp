// The rest analyser on the rests of the committed development pages: each
// rest's box from the truth, read on a strip around its stave.
#include "../Clefs/StaveStrip.h"
#include "Locator/LocPage.h"
#include "Symbols/RestAnalyser.h"
#include "vantor/Vantor.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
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

// The index of the truth stave whose middle line is nearest to row cy.
int NearestStave(const QJsonArray& staves, double cy)
{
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
    return nearest;
}

// Calls read(strip, box in strip rows, token) for every token of the
// 300-dpi pages, clean or as the treatment leaves them, that take(token)
// asks for, on a strip around its stave.
void ForEachDevsetToken(const std::function<bool(const QJsonObject&)>& take,
                        const std::function<void(StaveStrip&, const CRect&, const QJsonObject&)>& read,
                        int treatment = DevsetPage::kClean)
{
    for (const QString& name : DevsetPage::Names()) {
        const DevsetPage* source = DevsetPage::Shared(name, 300, treatment);
        if (source == nullptr)
            continue;
        const QJsonArray staves = source->truth[QStringLiteral("staves")].toArray();
        const int width = source->truth[QStringLiteral("width")].toInt();
        std::vector<std::unique_ptr<StaveStrip>> strips(static_cast<std::size_t>(staves.size()));
        for (const auto& value : source->truth[QStringLiteral("tokens")].toArray()) {
            const QJsonObject token = value.toObject();
            if (!take(token))
                continue;
            const QJsonArray box = token[QStringLiteral("boxes")].toArray()[0].toArray();
            const int nearest = NearestStave(staves, (box[1].toDouble() + box[3].toDouble()) / 2);
            auto& strip = strips[static_cast<std::size_t>(nearest)];
            if (!strip) {
                strip = std::make_unique<StaveStrip>();
                if (!strip->Cut(name, nearest, width, 300, treatment)) {
                    ADD_FAILURE() << name.toStdString() << " stave " << nearest << " does not cut";
                    continue;
                }
            }
            // The box moved with the turn of a treated page.
            double left = box[0].toDouble(), top = box[1].toDouble();
            double right = box[2].toDouble(), bottom = box[3].toDouble();
            source->Map(left, top);
            source->Map(right, bottom);
            const CRect rect(static_cast<int>(std::floor(left)), static_cast<int>(std::floor(top)) - strip->top,
                             static_cast<int>(std::ceil(right)), static_cast<int>(std::ceil(bottom)) - strip->top);
            read(*strip, rect, token);
        }
    }
}

// Per rest code: how many rests of the 300-dpi pages, clean or treated,
// the analyser reads with their code from the truth's box.
std::map<int, RestTally> ReadDevsetRests(int treatment = DevsetPage::kClean)
{
    std::map<int, RestTally> tallies;
    ForEachDevsetToken(
        [](const QJsonObject& token) {
            return token[QStringLiteral("kind")].toString() == QStringLiteral("rest")
                   && RestCodeOfValue(token[QStringLiteral("value")].toString()) >= 4;
        },
        [&](StaveStrip& strip, const CRect& box, const QJsonObject& token) {
            CRestAnalyser analyser(strip.Recognizer().Locator(), strip.Recognizer().Image(), *strip.staves);
            CRect rect = box;
            int read = 0, confidence = 0;
            analyser.Classify(rect, 0, read, confidence);
            RestTally& tally = tallies[RestCodeOfValue(token[QStringLiteral("value")].toString())];
            ++tally.total;
            tally.right += read == RestCodeOfValue(token[QStringLiteral("value")].toString()) ? 1 : 0;
        },
        treatment);
    return tallies;
}

TEST(RestShapesDevsetTest, FlaggedAndQuarterRestsOfCleanAndDegradedPagesAreReadWithTheirValue)
{
    // The least share of each kind read right, on the clean pages and on
    // their scanned-looking copies with thickened strokes.
    struct Case {
        const char* name;
        int treatment;
        std::map<int, double> floors;
    };
    for (const Case& c : {Case{"clean", DevsetPage::kClean, {{4, 0.95}, {5, 0.93}, {6, 0.97}, {7, 0.97}}},
                          Case{"degraded", DevsetPage::kDegraded, {{4, 0.95}, {5, 0.96}, {6, 0.93}, {7, 0.97}}}}) {
    SCOPED_TRACE(c.name);
    const std::map<int, RestTally> tallies = ReadDevsetRests(c.treatment);
    for (const auto& [code, floor] : c.floors) {
        SCOPED_TRACE(code);
        const auto found = tallies.find(code);
        ASSERT_NE(found, tallies.end());
        const RestTally& t = found->second;
        ASSERT_GT(t.total, 0);
        const double share = static_cast<double>(t.right) / t.total;
        EXPECT_GE(share, floor) << t.right << " of " << t.total << " read";
    }
    }
}

} // namespace
} // namespace jx

namespace jx {
namespace {

// The rests net takes the upright strokes of sharps and naturals and short
// arpeggios for quarter rests; the stroke check must keep the quarter rests
// and refuse those, each on its truth box.
TEST(RestShapesDevsetTest, TheQuarterStrokeCheckKeepsQuarterRestsAndRefusesAccidentalsAndArpeggios)
{
    std::map<QString, RestTally> tallies;
    ForEachDevsetToken(
        [](const QJsonObject& token) {
            const QString kind = token[QStringLiteral("kind")].toString();
            const QString value = token[QStringLiteral("value")].toString();
            return (kind == QStringLiteral("rest") && RestCodeOfValue(value) == 4) || kind == QStringLiteral("arpeggio")
                   || (kind == QStringLiteral("accidental")
                       && (value == QStringLiteral("sharp") || value == QStringLiteral("natural")));
        },
        [&](StaveStrip& strip, const CRect& box, const QJsonObject& token) {
            CRestAnalyser analyser(strip.Recognizer().Locator(), strip.Recognizer().Image(), *strip.staves);
            ASSERT_TRUE(analyser.LoadStave(box, 0));
            const QString kind = token[QStringLiteral("kind")].toString();
            RestTally& tally
                = tallies[kind == QStringLiteral("accidental") ? token[QStringLiteral("value")].toString() : kind];
            ++tally.total;
            tally.right += analyser.IsQuarterStroke({box.left, box.top, box.Width(), box.Height()}) ? 1 : 0;
        });
    // Every quarter rest passes; of the accidentals, at most this share.
    const std::map<QString, double> ceilings{
        {QStringLiteral("sharp"), 0.25}, {QStringLiteral("natural"), 0.25}, {QStringLiteral("arpeggio"), 0.2}};
    const RestTally& rests = tallies[QStringLiteral("rest")];
    ASSERT_GT(rests.total, 0);
    EXPECT_EQ(rests.right, rests.total);
    for (const auto& [kind, ceiling] : ceilings) {
        SCOPED_TRACE(kind.toStdString());
        const RestTally& t = tallies[kind];
        ASSERT_GT(t.total, 0);
        EXPECT_LE(static_cast<double>(t.right) / t.total, ceiling) << t.right << " of " << t.total << " taken";
    }
}

} // namespace
} // namespace jx

namespace jx {
namespace {

// What the geometric path reads on a box, and for a quarter what it reads
// once the rests net is asked as the symbol pass asks it; asked is the
// net's answer so asked on the box itself, whatever the geometric path
// read: code 0 for no rest.
struct QuarterReading {
    int alone = 0;
    int confirmed = 0;
    int asked = 0;
};

// The front holds the rests net, loaded once for every box.
void ReadConfirmingQuarters(vantor::Vantor& front, StaveStrip& strip, const CRect& box, QuarterReading& reading)
{
    // The strip as the grey page the nets read: ink dark on white.
    std::vector<std::uint8_t> samples(static_cast<std::size_t>(strip.page->width) * strip.page->height);
    auto sample = samples.begin();
    for (const auto& row : strip.page->black)
        sample = std::transform(row.begin(), row.end(), sample,
                                [](std::uint8_t ink) -> std::uint8_t { return ink != 0 ? 0 : 255; });
    front.SetImage(std::make_shared<vantor::Image>(strip.page->width, strip.page->height, std::move(samples)));
    strip.Recognizer().Locator().SetFront(&front);
    CRestAnalyser analyser(strip.Recognizer().Locator(), strip.Recognizer().Image(), *strip.staves);
    CRect rect = box;
    int code = 0, confidence = 0;
    reading = {};
    if (analyser.Classify(rect, 0, code, confidence)) {
        reading.alone = reading.confirmed = code;
        if (code == 4 && !analyser.ConfirmQuarter(rect, 0, reading.confirmed))
            reading.confirmed = 0;
    }
    if (!analyser.ConfirmQuarter(box, 0, reading.asked))
        reading.asked = 0;
    strip.Recognizer().Locator().SetFront(nullptr);
}

// The quarter test passes short arpeggios, and it passed the sixteenth
// rests of a face whose lower hook sits on a short tail before the
// sixteenth test read them; the rests net, asked on a box the geometric
// path reads as a quarter, must keep each quarter rest and refuse the
// arpeggios, and asked so on a sixteenth rest's box it must turn it into a
// sixteenth.
TEST(RestShapesDevsetTest, TheNetKeepsQuartersTurnsSixteenthsAndRefusesArpeggiosReadAsQuarters)
{
    vantor::Vantor front;
    if (!front.Net(vantor::NetKind::Rests).Load())
        GTEST_SKIP() << "the rests net's table could not be loaded";
    std::map<int, RestTally> tallies;
    RestTally arpeggios;
    ForEachDevsetToken(
        [](const QJsonObject& token) {
            const QString kind = token[QStringLiteral("kind")].toString();
            const int code = RestCodeOfValue(token[QStringLiteral("value")].toString());
            return (kind == QStringLiteral("rest") && (code == 4 || code == 6)) || kind == QStringLiteral("arpeggio");
        },
        [&](StaveStrip& strip, const CRect& box, const QJsonObject& token) {
            QuarterReading reading;
            ReadConfirmingQuarters(front, strip, box, reading);
            const int truth = RestCodeOfValue(token[QStringLiteral("value")].toString());
            if (truth == 6) {
                ++tallies[6].total;
                tallies[6].right += reading.asked == 6 ? 1 : 0;
                return;
            }
            if (reading.alone != 4)
                return;
            if (token[QStringLiteral("kind")].toString() == QStringLiteral("arpeggio")) {
                ++arpeggios.total;
                arpeggios.right += reading.confirmed == 0 ? 1 : 0;
                return;
            }
            RestTally& tally = tallies[truth];
            ++tally.total;
            tally.right += reading.confirmed == truth ? 1 : 0;
        });
    // Every quarter stays one, nearly every sixteenth is put right, and a
    // good part of the arpeggios is refused (the net takes the others for
    // quarter rests too).
    const RestTally &quarters = tallies[4], &sixteenths = tallies[6];
    ASSERT_GT(quarters.total, 0);
    EXPECT_EQ(quarters.right, quarters.total);
    ASSERT_GT(sixteenths.total, 0);
    EXPECT_GE(static_cast<double>(sixteenths.right) / sixteenths.total, 0.9)
        << sixteenths.right << " of " << sixteenths.total << " put right";
    ASSERT_GT(arpeggios.total, 0);
    EXPECT_GE(static_cast<double>(arpeggios.right) / arpeggios.total, 0.4)
        << arpeggios.right << " of " << arpeggios.total << " refused";
}

} // namespace
} // namespace jx

namespace jx {
namespace {

// A thirty-second rest reaches from the top line to the bottom one; the
// symbol pass's box of it takes in the outer lines' thickness, which the
// net path must still read as a thirty-second rest.
TEST(RestShapesDevsetTest, TheNetReadsAThirtySecondRestWhoseBoxTakesInTheOuterLines)
{
    vantor::Vantor front;
    if (!front.Net(vantor::NetKind::Rests).Load())
        GTEST_SKIP() << "the rests net's table could not be loaded";
    RestTally tally;
    ForEachDevsetToken(
        [](const QJsonObject& token) {
            return token[QStringLiteral("kind")].toString() == QStringLiteral("rest")
                   && RestCodeOfValue(token[QStringLiteral("value")].toString()) == 7;
        },
        [&](StaveStrip& strip, const CRect& box, const QJsonObject&) {
            const TStaveInfo& stave = strip.staves->staves[0];
            const TStaveLines lines = StaveLinesAt(stave, (box.left + box.right) / 2);
            const int half = (stave.lineInk / 5 + 1) / 2;
            // Only the faces whose rest meets both outer lines.
            if (std::abs(box.top - lines.y[0]) > 2 * half || std::abs(box.bottom - lines.y[4]) > 2 * half)
                return;
            const CRect outer(box.left, std::min<int>(box.top, lines.y[0] - half), box.right,
                              std::max<int>(box.bottom, lines.y[4] + half));
            std::vector<std::uint8_t> samples(static_cast<std::size_t>(strip.page->width) * strip.page->height);
            auto sample = samples.begin();
            for (const auto& row : strip.page->black)
                sample = std::transform(row.begin(), row.end(), sample,
                                        [](std::uint8_t ink) -> std::uint8_t { return ink != 0 ? 0 : 255; });
            front.SetImage(
                std::make_shared<vantor::Image>(strip.page->width, strip.page->height, std::move(samples)));
            strip.Recognizer().Locator().SetFront(&front);
            CRestAnalyser analyser(strip.Recognizer().Locator(), strip.Recognizer().Image(), *strip.staves);
            int code = 0;
            analyser.ClassifyByNet({outer.left, outer.top, outer.Width(), outer.Height()}, 0, code);
            strip.Recognizer().Locator().SetFront(nullptr);
            ++tally.total;
            tally.right += code == 7 ? 1 : 0;
        });
    ASSERT_GT(tally.total, 0);
    EXPECT_GE(static_cast<double>(tally.right) / tally.total, 0.9) << tally.right << " of " << tally.total << " read";
}

} // namespace
} // namespace jx

namespace jx {
namespace {

// A quarter rest's zigzag swings at most once along each edge, and the
// wavy line test tells the symbol pass so; the arpeggios of the pages that
// swing twice or more are kept as arpeggios, whatever the quarter test and
// the rests net make of them.
TEST(RestShapesDevsetTest, QuarterRestsSwingOnceAndArpeggiosOfTwoWavesOrMoreAreToldApart)
{
    RestTally quarters, arpeggios;
    ForEachDevsetToken(
        [](const QJsonObject& token) {
            const QString kind = token[QStringLiteral("kind")].toString();
            return (kind == QStringLiteral("rest") && RestCodeOfValue(token[QStringLiteral("value")].toString()) == 4)
                   || kind == QStringLiteral("arpeggio");
        },
        [&](StaveStrip& strip, const CRect& box, const QJsonObject& token) {
            const int spacing = strip.staves->staves[0].spacing;
            std::vector<std::int16_t> edges(static_cast<std::size_t>(strip.page->width));
            CRect line = box;
            int waves = 0;
            const bool twice = strip.Recognizer().IsWavyVerticalLine(line, edges.data(), strip.page->width, spacing,
                                                                     &waves)
                               && waves >= 2;
            RestTally& tally = token[QStringLiteral("kind")].toString() == QStringLiteral("arpeggio") ? arpeggios
                                                                                                      : quarters;
            ++tally.total;
            tally.right += twice ? 1 : 0;
        });
    ASSERT_GT(quarters.total, 0);
    EXPECT_EQ(quarters.right, 0) << quarters.right << " of " << quarters.total << " quarter rests swing twice";
    ASSERT_GT(arpeggios.total, 0);
    // The short arpeggios of a chord within one stave swing once, as a
    // quarter rest does; those stay with the net.
    EXPECT_GE(static_cast<double>(arpeggios.right) / arpeggios.total, 0.4)
        << arpeggios.right << " of " << arpeggios.total << " arpeggios swing twice";
}

} // namespace
} // namespace jx

namespace jx {
namespace {

// The rests net names half of a heavy sharp or natural as the upper or
// lower half of a quarter rest; grown to a whole quarter's height, the box
// must still show a quarter's strokes. Halves of the pages' sharps and
// naturals so read as quarters count against the net path, halves of their
// quarter rests so read for it.
TEST(RestShapesDevsetTest, TheNetsHalfOfAQuarterRestMustGrowIntoAQuartersStrokes)
{
    vantor::Vantor front;
    if (!front.Net(vantor::NetKind::Rests).Load())
        GTEST_SKIP() << "the rests net's table could not be loaded";
    std::map<QString, RestTally> tallies;
    ForEachDevsetToken(
        [](const QJsonObject& token) {
            const QString kind = token[QStringLiteral("kind")].toString();
            const QString value = token[QStringLiteral("value")].toString();
            return (kind == QStringLiteral("rest") && RestCodeOfValue(value) == 4)
                   || (kind == QStringLiteral("accidental")
                       && (value == QStringLiteral("sharp") || value == QStringLiteral("natural")));
        },
        [&](StaveStrip& strip, const CRect& box, const QJsonObject& token) {
            std::vector<std::uint8_t> samples(static_cast<std::size_t>(strip.page->width) * strip.page->height);
            auto sample = samples.begin();
            for (const auto& row : strip.page->black)
                sample = std::transform(row.begin(), row.end(), sample,
                                        [](std::uint8_t ink) -> std::uint8_t { return ink != 0 ? 0 : 255; });
            front.SetImage(
                std::make_shared<vantor::Image>(strip.page->width, strip.page->height, std::move(samples)));
            strip.Recognizer().Locator().SetFront(&front);
            CRestAnalyser analyser(strip.Recognizer().Locator(), strip.Recognizer().Image(), *strip.staves);
            const QString kind = token[QStringLiteral("kind")].toString();
            RestTally& tally = tallies[kind == QStringLiteral("rest") ? kind : token[QStringLiteral("value")].toString()];
            const int middle = (box.top + box.bottom) / 2;
            for (const CRect& half : {CRect(box.left, box.top, box.right, middle),
                                      CRect(box.left, middle, box.right, box.bottom)}) {
                int code = 0;
                const CRestAnalyser::TNetRest rest
                    = analyser.ClassifyByNet({half.left, half.top, half.Width(), half.Height()}, 0, code);
                ++tally.total;
                tally.right += rest.width > 0 && code == 4 ? 1 : 0;
            }
            strip.Recognizer().Locator().SetFront(nullptr);
        });
    for (const char* kind : {"sharp", "natural"}) {
        SCOPED_TRACE(kind);
        const RestTally& t = tallies[QString::fromLatin1(kind)];
        ASSERT_GT(t.total, 0);
        EXPECT_EQ(t.right, 0) << t.right << " of " << t.total << " halves read as quarter rests";
    }
    const RestTally& rests = tallies[QStringLiteral("rest")];
    ASSERT_GT(rests.total, 0);
    EXPECT_EQ(rests.right, rests.total) << rests.right << " of " << rests.total << " halves kept as quarter rests";
}

} // namespace
} // namespace jx

namespace jx {
namespace {

// The rests net names the end of a slur crossing a line an eighth rest and
// a flat a sixteenth; the net's flagged rests must hold a hook's ball. Every
// eighth, sixteenth and thirty-second rest of the pages, clean or
// scanned-looking, holds one on its truth box.
TEST(RestShapesDevsetTest, EveryFlaggedRestHoldsItsHooksBall)
{
    for (const int treatment : {static_cast<int>(DevsetPage::kClean), static_cast<int>(DevsetPage::kDegraded)}) {
        SCOPED_TRACE(treatment);
        RestTally tally;
        ForEachDevsetToken(
            [](const QJsonObject& token) {
                return token[QStringLiteral("kind")].toString() == QStringLiteral("rest")
                       && RestCodeOfValue(token[QStringLiteral("value")].toString()) >= 5;
            },
            [&](StaveStrip& strip, const CRect& box, const QJsonObject&) {
                CRestAnalyser analyser(strip.Recognizer().Locator(), strip.Recognizer().Image(), *strip.staves);
                ASSERT_TRUE(analyser.LoadStave(box, 0));
                ++tally.total;
                tally.right += analyser.HasSolidBall({box.left, box.top, box.Width(), box.Height()}) ? 1 : 0;
            },
            treatment);
        ASSERT_GT(tally.total, 0);
        EXPECT_EQ(tally.right, tally.total) << tally.right << " of " << tally.total << " hold a ball";
    }
}

} // namespace
} // namespace jx
