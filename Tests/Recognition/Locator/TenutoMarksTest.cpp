#include "../Barlines/BarlinePageFixture.h"
#include "Locator/MarkProbe.h"
#include "Locator/PageRecognizer.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

// A stave with its top line at row 100 (lines 20 apart, 3 thick) and a
// head box 20 wide at columns 200..219, rows 130..149: the line ink a is
// five lines of 3, the head width b 20.
constexpr int kA = 15;
constexpr int kB = 20;
const TShortRect kProbedHead{200, 130, 220, 150};

int Probe(BarlinePage& page, TShortRect& above, TShortRect& below, const TShortRect& head = kProbedHead)
{
    std::vector<std::int16_t> buffer(1000);
    TMarkProbe probe;
    probe.box = head;
    probe.a = kA;
    probe.b = kB;
    // The centres of the top and bottom lines.
    probe.topLine = 101;
    probe.bottomLine = 181;
    probe.spacing = 20;
    probe.profile = buffer.data();
    return page.Recognizer().ProbeTenutos(probe, above, below);
}

TEST(TenutoMarksTest, AHeadWideBarOverTheHeadIsATenutoAndStaveLinesAreNot)
{
    BarlinePage page(400, 300);
    page.AddStave(20, 380, 100);
    page.Fill(200, 130, 220, 150);   // the head
    // 3 rows thick, 1.2 heads long, centred, between the line at 120 and
    // the head; the lines at 100 and 120 run through the band above.
    page.Fill(198, 124, 222, 127);
    ASSERT_TRUE(page.Build());
    TShortRect above{}, below{};
    EXPECT_EQ(Probe(page, above, below), 0x100);
    EXPECT_EQ(above.left, 198);
    EXPECT_EQ(above.right, 222);
    EXPECT_EQ(above.top, 124);
    EXPECT_EQ(above.bottom, 127);
}

TEST(TenutoMarksTest, BarsOfTheWrongShapeAreNoTenuto)
{
    struct Case {
        const char* what;
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {"three heads long", 180, 155, 240, 158},
        {"off the head", 240, 155, 264, 158},
        {"a single row", 198, 155, 222, 156},
        {"taller than 2a/3", 198, 153, 222, 165},
    };
    for (const Case& c : cases) {
        BarlinePage page(400, 300);
        page.AddStave(20, 380, 100);
        page.Fill(200, 130, 220, 150);
        page.Fill(c.left, c.top, c.right, c.bottom);
        ASSERT_TRUE(page.Build());
        TShortRect above{}, below{};
        EXPECT_EQ(Probe(page, above, below), 0) << c.what;
    }
    // The same bar under the head is found below.
    BarlinePage page(400, 300);
    page.AddStave(20, 380, 100);
    page.Fill(200, 130, 220, 150);
    page.Fill(198, 155, 222, 158);
    ASSERT_TRUE(page.Build());
    TShortRect above{}, below{};
    EXPECT_EQ(Probe(page, above, below), 0x200);
}

TEST(TenutoMarksTest, LedgerLinesBetweenAHeadAndTheStaveAreNoTenuto)
{
    // Ledger lines as long as a tenuto, a spacing out from the stave's
    // bottom line (180..182) or top line (100..102), between a head and the
    // stave; a tenuto on that side of a head stands off those places.
    const struct {
        const char* what;
        TShortRect head, bar;
        int bits;
    } cases[] = {
        {"a ledger line over a head under the stave", {200, 212, 220, 232}, {195, 200, 225, 203}, 0},
        {"a ledger line under a head over the stave", {200, 50, 220, 70}, {195, 80, 225, 83}, 0},
        {"a tenuto over a head under the stave", {200, 222, 220, 242}, {198, 210, 222, 213}, 0x100},
    };
    for (const auto& c : cases) {
        BarlinePage page(400, 300);
        page.AddStave(20, 380, 100);
        page.Fill(c.head.left, c.head.top, c.head.right, c.head.bottom);
        page.Fill(c.bar.left, c.bar.top, c.bar.right, c.bar.bottom);
        ASSERT_TRUE(page.Build());
        TShortRect above{}, below{};
        EXPECT_EQ(Probe(page, above, below, c.head), c.bits) << c.what;
    }
}

} // namespace
} // namespace jx
