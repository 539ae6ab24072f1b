// Line candidates and the voted line spacing on the development set's pages.
#include "DevsetPages.h"

#include "Staves/LongRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace jx {
namespace {

TEST(LineCandidatesTest, SpacingIsVotedOnEveryDevsetPage)
{
    const QStringList names = DevsetPage::Names();
    ASSERT_GE(names.size(), 15);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const DevsetPage* shared = DevsetPage::Shared(name, 300, false);
        ASSERT_NE(shared, nullptr);
        const DevsetPage& page = *shared;
        auto recognizer = std::make_unique<CPageRecognizer>();
        ASSERT_TRUE(page.Build(*recognizer));
        TLongRunList list;
        ASSERT_EQ(recognizer->FindLineCandidates(list), 1);
        const QJsonArray staves = page.truth[QStringLiteral("staves")].toArray();
        const double spacing = staves[0].toObject()[QStringLiteral("spacing")].toDouble();
        EXPECT_LE(std::abs(list.spacing - spacing), 1.0) << list.spacing << " against " << spacing;
        // Every line of every stave is a candidate, a short last stave left
        // of the page's middle too; of anything else at most one long
        // stroke (a beam under a run of notes) stays, to be left out when
        // the staves are assembled.
        EXPECT_GE(list.count - 1, 5 * staves.size());
        EXPECT_LE(list.count - 1, 5 * staves.size() + 1);
    }
}

TEST(LineCandidatesTest, SpacingIsVotedAtOtherResolutionsAndOnDegradedCopies)
{
    const QStringList names = DevsetPage::Names();
    ASSERT_GE(names.size(), 15);
    struct Variant {
        const char* what;
        int dpi;
        bool degraded;
    } variants[] = {{"150 dpi", 150, false}, {"600 dpi", 600, false}, {"degraded", 300, true},
                    {"degraded at 150 dpi", 150, true}};
    double worst[4] = {};
    for (const QString& name : names) {
        for (const Variant& variant : variants) {
            SCOPED_TRACE(name.toStdString() + " " + variant.what);
            const DevsetPage* shared = DevsetPage::Shared(name, variant.dpi, variant.degraded);
            ASSERT_NE(shared, nullptr);
            const DevsetPage& page = *shared;
            auto recognizer = std::make_unique<CPageRecognizer>();
            ASSERT_TRUE(page.Build(*recognizer));
            TLongRunList list;
            ASSERT_EQ(recognizer->FindLineCandidates(list), 1);
            const double spacing
                = page.truth[QStringLiteral("staves")].toArray()[0].toObject()[QStringLiteral("spacing")].toDouble()
                  * page.scale;
            // The vote averages whole row differences, so it may lie up to a
            // pixel further from the truth than the page itself.
            EXPECT_LE(std::abs(list.spacing - spacing), 2.0) << list.spacing << " against " << spacing;
            worst[&variant - variants] = std::max(worst[&variant - variants], std::abs(list.spacing - spacing));
        }
    }
    for (const Variant& variant : variants)
        RecordProperty(variant.what, std::to_string(worst[&variant - variants]));
}

// Synthetic 300 dpi pages of 1200 x 1600 pixels: blank, all black, or with
// horizontal lines drawn at the given rows across the middle.
struct LineCandidatesPage {
    std::vector<std::uint8_t> bits;
    CPageRecognizer recognizer;

    LineCandidatesPage(bool allBlack, std::initializer_list<int> lineRows = {})
    {
        recognizer.SetResolution(300);
        recognizer.SetPageSize(1200, 1600, false);
        const int stride = recognizer.Header().bytesPerRow;
        bits.assign(recognizer.Header().imageSize, allBlack ? 0xFF : 0x00);
        for (int row : lineRows) {
            for (int thickness = 0; thickness < 3; ++thickness) {
                std::uint8_t* line = bits.data() + static_cast<std::size_t>(1600 - 1 - row - thickness) * stride;
                std::fill(line + 20, line + 130, std::uint8_t{0xFF});
            }
        }
    }

    int Find(TLongRunList& list)
    {
        if (recognizer.Image().Build(recognizer.Header(), bits.data()) != 1)
            return -1;
        return recognizer.FindLineCandidates(list);
    }
};

TEST(LineCandidatesTest, PagesWithoutLinesOrWithTooManyFail)
{
    TLongRunList list;
    EXPECT_EQ(LineCandidatesPage(false).Find(list), 0);
    // Solid black gives a candidate every D/8 rows, far more than the list holds.
    EXPECT_EQ(LineCandidatesPage(true).Find(list), 0);
    EXPECT_EQ(list.count, 0);
}

TEST(LineCandidatesTest, FiveEvenLinesGiveTheirSpacingAndALoneLineIsDropped)
{
    TLongRunList list;
    LineCandidatesPage stave(false, {400, 420, 440, 460, 480, 500, 520, 1300});
    ASSERT_EQ(stave.Find(list), 1);
    EXPECT_EQ(list.spacing, 20);
    ASSERT_EQ(list.count, 8);   // the line at 1300 stands alone
    EXPECT_EQ(list.runs[1].centreRow, 400);   // the first of equally wide rows
    EXPECT_EQ(list.runs[1].leftX, 160);
    EXPECT_EQ(list.runs[1].rightX, 1040);

    LineCandidatesPage single(false, {700});
    ASSERT_EQ(single.Find(list), 1);
    EXPECT_EQ(list.count, 0);
}

TEST(LineCandidatesTest, ShorterGapsAmongManyDoNotWalkTheSpacingDown)
{
    // Six staves of lines 21 rows apart, each with a beam-like line 17 rows
    // under its bottom line: the 17s vote with the 21s, and a mean that
    // fell at every vote ended at 17.
    LineCandidatesPage page(false, {60,   81,   102,  123,  144,  161,  260,  281,  302,  323,  344,  361,
                                    460,  481,  502,  523,  544,  561,  660,  681,  702,  723,  744,  761,
                                    860,  881,  902,  923,  944,  961,  1060, 1081, 1102, 1123, 1144, 1161});
    TLongRunList list;
    ASSERT_EQ(page.Find(list), 1);
    EXPECT_GE(list.spacing, 20);
    EXPECT_LE(list.spacing, 21);
}

TEST(LineCandidatesTest, AOnePixelLineRightUnderABandAsThickAsACandidateIsKept)
{
    // A beam D/8 rows thick in the middle of the page ends on the row above
    // a thin top line: the band is one candidate, and the line's own row
    // must still be scanned after it.
    LineCandidatesPage page(false);
    const int stride = page.recognizer.Header().bytesPerRow;
    const auto ink = [&](int row, int fromByte, int toByte) {
        std::uint8_t* line = page.bits.data() + static_cast<std::size_t>(1600 - 1 - row) * stride;
        std::fill(line + fromByte, line + toByte, std::uint8_t{0xFF});
    };
    for (int row = 394; row < 400; ++row)
        ink(row, 56, 94);
    for (int row = 400; row <= 480; row += 20)
        ink(row, 20, 130);
    TLongRunList list;
    ASSERT_EQ(page.Find(list), 1);
    std::vector<int> rows;
    for (int k = 1; k < list.count; ++k) {
        if (list.runs[k].Length() > 800)
            rows.push_back(list.runs[k].centreRow);
    }
    EXPECT_EQ(rows, (std::vector<int>{400, 420, 440, 460, 480}));
}

} // namespace
} // namespace jx
