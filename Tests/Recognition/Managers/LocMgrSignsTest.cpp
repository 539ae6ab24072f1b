/*
 * Puts located signs straight into the managers of a page's locator, with no ink drawn, and checks
 * what they become in the score. A test that exports adds its entries for stave 0, runs ExportAll
 * and then reads the barlines or chunks of the first measure. The trill overlap test stops at the
 * manager and exports nothing. The fixture holds one page, so results of several exports within a
 * test land in the same measure.
 */
#include "../Locator/LocatorPageFixture.h"
#include "Items/CBarlineChunk.h"
#include "Items/CDynaSymbolChunk.h"
#include "Managers/LocMgrDynamics.h"
#include "Managers/LocMgrSigns.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// One stave at rows 100 .. 180 across the page, one measure.
struct SignPage {
    LocatorPage page{600, 300};
    SignPage()
    {
        page.AddStave(20, 580, 100);
        // A constructor cannot use ASSERT_TRUE, which returns from the enclosing function, so a
        // failed Begin is recorded and the test goes on.
        EXPECT_TRUE(page.Begin());
    }
    CSystem& Column() { return *page.score.GetPart(0)->GetSystemManager()->GetSystem(0); }
    CMeasure& Measure() { return *Column().GetMeasure(0); }
    // Sums over both ends of the system, so a test need not know which barline took the sign; a
    // missing barline counts as 0.
    std::size_t Jumps()
    {
        std::size_t n = 0;
        for (CBarlineChunk* barline : {Column().GetStartBarline(), Column().GetEndBarline()})
            n += barline != nullptr ? barline->GetJumpCount() : 0;
        return n;
    }
};

TEST(LocMgrSignsTest, OnlySegnoAndCodaSignsAreWritten)
{
    struct Case {
        char sign;
        std::size_t jumps;
    };
    // A new page for each sign keeps the jumps of one case out of the next count.
    for (const Case c : {Case{'S', 1u}, Case{'C', 1u}, Case{'X', 0u}}) {
        SignPage fixture;
        fixture.page.Locator().jumps.Add(0, CRect(560, 60, 576, 90), static_cast<std::uint8_t>(c.sign));
        fixture.page.Locator().ExportAll(&fixture.page.result, 0);
        EXPECT_EQ(fixture.Jumps(), c.jumps) << c.sign;
    }
}

TEST(LocMgrSignsTest, EveryCheckedDynamicIsWrittenWithItsOwnKind)
{
    // A mark of each kind under the stave, one beside the other.
    const struct {
        EDynamicKind kind;
        int written;
    } cases[] = {{EDynamicKind::PP, 4}, {EDynamicKind::P, 5},  {EDynamicKind::MP, 6},  {EDynamicKind::FP, 15},
                 {EDynamicKind::MF, 7}, {EDynamicKind::F, 8},  {EDynamicKind::FF, 9},  {EDynamicKind::SF, 11},
                 {EDynamicKind::SFZ, 12}};
    SignPage fixture;
    int x = 40;
    for (const auto& c : cases) {
        fixture.page.Locator().dynamics.Of(c.kind).Add(0, CRect(x, 200, x + 30, 230));
        // Marks 30 wide at steps of 50 leave 20 columns between them, and the ninth ends at column
        // 470, still within the stave.
        x += 50;
    }
    fixture.page.Locator().ExportAll(&fixture.page.result, 0);
    std::vector<int> kinds;
    for (std::size_t i = 0; i < fixture.Measure().GetChunkCount(); ++i)
        if (const auto* mark = dynamic_cast<const CDynaSymbolChunk*>(fixture.Measure().GetChunk(i)))
            kinds.push_back(mark->GetKind());
    std::vector<int> expected;
    for (const auto& c : cases)
        expected.push_back(c.written);
    // Comparing whole vectors also catches a lost, repeated or reordered mark.
    EXPECT_EQ(kinds, expected);
}

TEST(LocMgrSignsTest, ATrillOverlapsOnlyWhereItSharesColumnsAndRows)
{
    SignPage fixture;
    CLocMgrTrill& trills = fixture.page.Locator().trills;
    trills.Add(0, CRect(100, 60, 140, 80));
    struct Case {
        const char* what;
        CRect rect;
        bool overlaps;
    };
    // Right and bottom edges are exclusive: the trill's last pixel is (139, 79), so a box starting
    // at column 140 shares nothing with it.
    const Case cases[] = {
        {"inside", CRect(110, 65, 120, 75), true},
        {"touching the right edge", CRect(140, 60, 160, 80), false},
        {"beside, on the same rows", CRect(150, 60, 170, 80), false},
        {"over, on the same columns", CRect(100, 30, 140, 60), false},
        {"one shared corner pixel", CRect(139, 79, 150, 90), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trills.OverlapsAny(c.rect), c.overlaps) << c.what;
}

TEST(LocMgrSignsTest, TrillsAndLongPedalsReachTheMeasure)
{
    SignPage fixture;
    const std::size_t before = fixture.Measure().GetChunkCount();
    fixture.page.Locator().trills.Add(0, CRect(100, 60, 140, 80));
    fixture.page.Locator().ExportAll(&fixture.page.result, 0);
    const std::size_t trill = fixture.Measure().GetChunkCount();
    EXPECT_GT(trill, before) << "the trill";
    // Without the trill in its manager, a second export can raise the count only through the
    // pedal.
    fixture.page.Locator().trills.RemoveAll();
    fixture.page.Locator().longPedals.Add(0, CRect(100, 200, 400, 220), {100, 250, 400});
    fixture.page.Locator().ExportAll(&fixture.page.result, 0);
    EXPECT_GT(fixture.Measure().GetChunkCount(), trill) << "the pedal line with its steps";
    fixture.page.Locator().Reset();
    EXPECT_EQ(fixture.page.Locator().trills.GetCount(), 0);
    EXPECT_EQ(fixture.page.Locator().longPedals.GetCount(), 0);
}

} // namespace
} // namespace jx
