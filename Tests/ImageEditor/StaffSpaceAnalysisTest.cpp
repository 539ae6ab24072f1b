/*
 * Draws pages with known staves and checks what AnalyseStaffSpaceAndSkew measures on them: the
 * skew in degrees as its result, and the distance between staff lines in pixels through its last
 * argument. EstimateScanResolution, which turns that distance into a dpi value, is checked on some
 * of the same pages. Where no staff may be found, space starts at -1, so that a 0 read back must
 * have been written by the call. The last test measures stored pages against the spacing in their
 * JSON files and is skipped when there are none.
 */
#include "CGear.h"
#include "DibOperations.h"
#include "ImageEditorTestPages.h"
#include "StaffSpaceAnalysis.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace jx::test {
namespace {

// A4 is 210 by 297 mm, and 210 / 25.4 * 300 gives 2480 pixels across at 300 dpi.
constexpr int kA4Width = 2480;
constexpr int kA4Height = 3508;

// The staff space drawn, in pixels, and the resolution in dpi that must come back for it.
struct ResolutionCase {
    int staffSpace;
    int expected;
};

TEST(StaffSpaceAnalysis, ScanResolutionAimsAtTheTargetStaffSpace)
{
    // 25 is near enough to keep the page's own resolution; the rest scale
    // 300 dpi by 23 / space, held between 150 and 600.
    for (const ResolutionCase& c : {ResolutionCase{25, 300}, {30, 230}, {100, 150}, {8, 600}, {23, 300}}) {
        const int thickness = c.staffSpace >= 20 ? 3 : 2;
        // The last argument is the distance from one staff to the next. A staff is four spaces
        // high, so two spaces and 40 pixels stay clear between staves: 56 pixels for a space of 8.
        PagePtr page = StaffPage(kA4Width, kA4Height, c.staffSpace, thickness, 0, 500, 6 * c.staffSpace + 40);
        int space = 0;
        EXPECT_DOUBLE_EQ(AnalyseStaffSpaceAndSkew(page.get(), true, &space), 0.0) << c.staffSpace;
        EXPECT_EQ(space, c.staffSpace);
        // A space of 30 gives 300 * 23 / 30 = 230. 100 would give 69 and is raised to 150; 8 would
        // give 862 and is lowered to 600.
        EXPECT_EQ(EstimateScanResolution(page.get()), c.expected) << c.staffSpace;
    }
}

TEST(StaffSpaceAnalysis, BlankPageHasNoStaffSpaceAndKeepsItsResolution)
{
    PagePtr page = PaperPage(kA4Width, kA4Height, 240);
    int space = -1;
    EXPECT_EQ(AnalyseStaffSpaceAndSkew(page.get(), true, &space), 0.0);
    EXPECT_EQ(space, 0);
    EXPECT_EQ(EstimateScanResolution(page.get()), 240);
    EXPECT_EQ(EstimateScanResolution(nullptr), 0);
}

TEST(StaffSpaceAnalysis, StaffSeenInOnlyFourStripsGivesNoSkew)
{
    // The strips start at a quarter of the width (616) and step by 17: the
    // fifth covers 680..695, so staves ending at 680 reach four of them.
    PagePtr page = PaperPage(kA4Width, kA4Height);
    // Fifteen staves, each 80 pixels high with 80 clear below, so it is their short length and not
    // their number that keeps them from counting.
    for (int y = 500; y < 2800; y += 160)
        DrawStaff(page.get(), y, 20, 3, 0.5, 0, 680);
    int space = -1;
    EXPECT_EQ(AnalyseStaffSpaceAndSkew(page.get(), true, &space), 0.0);
    EXPECT_EQ(space, 0);
}

TEST(StaffSpaceAnalysis, FiveLinesFormAStaffOnlyWithEvenSpacings)
{
    struct Case {
        int spacings[4];
        bool staff;
    };
    // In both cases the widest gap exceeds the narrowest by 4, so that difference alone does not
    // decide. The largest distance from the average gap is 2.25 in the first case and 3 in the
    // second.
    for (const Case& c : {Case{{20, 21, 19, 23}, true}, Case{{20, 20, 20, 24}, false}}) {
        PagePtr page = PaperPage(kA4Width, kA4Height);
        int y = 700;
        for (int line = 0; line < 5; ++line) {
            // The line is three rows thick around y, so the spacings run from centre to centre:
            // the first case has its lines at 700, 720, 741, 760 and 783.
            InkRect(page.get(), 100, y - 1, kA4Width - 200, 3);
            if (line < 4)
                y += c.spacings[line];
        }
        int space = -1;
        EXPECT_EQ(AnalyseStaffSpaceAndSkew(page.get(), true, &space), 0.0);
        // The gaps 19, 20, 21 and 23 occur once each; 21 is the only value with all four within
        // two pixels of it.
        if (c.staff)
            EXPECT_EQ(space, 21) << "the most frequent spacing, smoothed over its neighbours";
        else
            EXPECT_EQ(space, 0) << "no staff: the windows run down the page";
    }
    // Four lines never form a staff.
    PagePtr page = PaperPage(kA4Width, kA4Height);
    for (int line = 0; line < 4; ++line)
        InkRect(page.get(), 100, 700 + 20 * line, kA4Width - 200, 3);
    int space = -1;
    AnalyseStaffSpaceAndSkew(page.get(), true, &space);
    EXPECT_EQ(space, 0);
}

TEST(StaffSpaceAnalysis, MeasuresSkewAndSpaceOfTiltedPages)
{
    for (int spacing : {16, 23, 31})
        for (double degrees : {-3.0, -1.0, -0.75, -0.5, -0.25, 0.0, 0.25, 0.5, 0.75, 1.0, 2.0, 3.0}) {
            // Angles of both signs are drawn, so a skew with its sign turned round would fail. The
            // distance between staves grows with the spacing, which keeps six spaces clear below
            // each staff.
            PagePtr page = StaffPage(kA4Width, kA4Height, spacing, 3, degrees, 400, 10 * spacing);
            int space = 0;
            const double skew = AnalyseStaffSpaceAndSkew(page.get(), true, &space);
            EXPECT_NEAR(skew, degrees, 0.1) << "spacing " << spacing << " at " << degrees;
            EXPECT_NEAR(space, spacing, 1) << "spacing " << spacing << " at " << degrees;
        }
}

TEST(StaffSpaceAnalysis, WithoutStaffSpaceModeReportsTheLastSpacing)
{
    // The staves repeat every 200 pixels and are 4 * 22 = 88 high, which leaves 112 between the
    // last line of one and the first line of the next.
    PagePtr page = StaffPage(kA4Width, kA4Height, 22, 3, 0, 500, 200);
    int space = 0;
    AnalyseStaffSpaceAndSkew(page.get(), false, &space);
    // The last pair of neighbouring lines seen may span two staves.
    EXPECT_TRUE(space == 22 || space == 200 - 4 * 22) << space;
}

TEST(StaffSpaceAnalysis, PagesTooSmallForAWindowReturnAtOnce)
{
    for (const auto& [width, height] : {std::pair{1, 1}, {3, 3}, {7, 2000}, {2000, 3}, {40, 40}}) {
        PagePtr page = PaperPage(width, height);
        // One inked row keeps the page from being blank, so the early return has to come from its
        // size.
        InkRect(page.get(), 0, 0, width, 1);
        int space = -1;
        EXPECT_EQ(AnalyseStaffSpaceAndSkew(page.get(), true, &space), 0.0) << width << " x " << height;
        EXPECT_EQ(space, 0);
        EXPECT_EQ(EstimateScanResolution(page.get()), 300);
    }
}

TEST(StaffSpaceAnalysis, ThreeShearDeskewStraightensTheStaves)
{
    PagePtr page = StaffPage(kA4Width, kA4Height, 22, 3, 0.8, 400, 220);
    const double skew = AnalyseStaffSpaceAndSkew(page.get(), true, nullptr);
    ASSERT_NEAR(skew, 0.8, 0.1);
    // The measured skew is passed on with its sign unchanged: RotateImage turns the page against
    // the tilt by that angle. A null space pointer is allowed when only the skew is wanted.
    ASSERT_EQ(RotateImage(page.get(), skew, false), 0);
    EXPECT_NEAR(AnalyseStaffSpaceAndSkew(page.get(), true, nullptr), 0.0, 0.1);
}

TEST(StaffSpaceAnalysis, DevelopmentSetPagesMatchTheirStaffSpacingAndLieStraight)
{
    const QDir folder(QStringLiteral(MELVANE_SOURCE_DIR "/tools/devset/subset"));
    const QStringList names = folder.entryList({QStringLiteral("*-bw.tif")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        GTEST_SKIP() << "no development-set pages in " << folder.path().toStdString();
    for (const QString& name : names) {
        // Each page has its truth beside it under the same stem: a-bw.tif goes with a.json. A page
        // without that file fails the test and is not passed over.
        QFile truthFile(folder.filePath(QString(name).replace(QStringLiteral("-bw.tif"), QStringLiteral(".json"))));
        ASSERT_TRUE(truthFile.open(QIODevice::ReadOnly)) << name.toStdString();
        const QJsonArray staves = QJsonDocument::fromJson(truthFile.readAll()).object()[QStringLiteral("staves")].toArray();
        ASSERT_FALSE(staves.isEmpty());
        // Only the first staff's spacing is compared, so it has to hold for the whole page to
        // within one pixel.
        const double spacing = staves[0].toObject()[QStringLiteral("spacing")].toDouble();
        CGear gear;
        ASSERT_EQ(gear.LoadPage(folder.filePath(name).toUtf8().constData(), 1), 0) << name.toStdString();
        // The pages are straight: notes, beams and ledger lines beside a
        // staff must not lead its follow off the line.
        int space = 0;
        const double skew = AnalyseStaffSpaceAndSkew(gear.GetImage(), true, &space);
        EXPECT_NEAR(space, spacing, 1.0) << name.toStdString();
        // Half the tolerance of the drawn pages, because even a slight drift off a staff line
        // would show up as skew here.
        EXPECT_NEAR(skew, 0.0, 0.05) << name.toStdString();
    }
}

} // namespace
} // namespace jx::test
