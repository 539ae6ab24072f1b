#include "LocatorPageFixture.h"
#include "Locator/LocStave.h"
#include "Locator/PassMemory.h"
#include "Threads/CMacProgressThread.h"

#include <gtest/gtest.h>

namespace jx {
namespace {

// A progress row that cancels at the n-th question (0: never) and counts
// its steps.
class CancellingRow : public CProgressInterface {
public:
    explicit CancellingRow(int at) : m_at(at) {}
    void BeginRange(int n) override { ranges.push_back(n); }
    void EndRange() override { ++ended; }
    double SetStep(int) override { return 0; }
    double Step(int k) override
    {
        steps += k;
        return 0;
    }
    void SetText(const CString&) override {}
    void SetTextId(UINT) override {}
    void Cancel() override {}
    BOOL IsCancelled() override { return ++asked == m_at; }
    void Reset() override {}

    std::vector<int> ranges;
    int ended = 0, steps = 0, asked = 0;

private:
    int m_at;
};

TEST(PassDriverTest, WorkMemoryIsSizedByEveryStavesBarlines)
{
    TBarlineLists lists;
    lists.Reset();
    const int counts[3] = {12, 20, 8};
    for (int i = 0; i < 3; ++i)
        lists.SetCount(i, counts[i]);
    const int slotCount = TPassMemory::SlotCountFor(lists, 3);
    EXPECT_EQ(slotCount, 23);
    EXPECT_EQ(sizeof(TMeasureSlot), 7800u);
    const auto bytes = TPassMemory::BufferBytes(2550, 3300);
    EXPECT_EQ(bytes[4], 26400u);
    EXPECT_EQ(bytes[5], 26400u);
    TPassMemory memory;
    bool blockFailed = true;
    ASSERT_TRUE(memory.Allocate(slotCount, 2550, 3300, 3, blockFailed));
    EXPECT_FALSE(blockFailed);
    EXPECT_EQ(memory.states.size(), 23u);
    EXPECT_EQ(memory.buffers[0][0], 4);
    EXPECT_EQ(memory.buffers[9][3 * TPassMemory::kStaveRecordValues], 4);
    EXPECT_EQ(memory.buffers[8][3 * TPassMemory::kStaveRecordValues], 0);
    EXPECT_EQ(memory.Slot(23), nullptr);
}

// Two staves in one system, the upper one's top line at row top and the
// lower one 160 rows further down, with a barline through both at x 400.
struct DriverPage : LocatorPage {
    explicit DriverPage(int top = 40) : LocatorPage(900, top + 360)
    {
        AddStave(50, 850, top);
        AddStave(50, 850, top + 160);
        JoinSystem(0, 1);
        StaveStroke(50, 3, top);
        StaveStroke(50, 3, top + 160);
        Fill(400, top, 403, top + 243);
        Fill(847, top, 850, top + 243);
    }
    int Run(CProgressInterface* row)
    {
        if (!Begin() || Refine() != 1)
            return -1;
        CPageRecognizer& recognizer = Recognizer();
        recognizer.CheckStaves(*staves, recognizer.BarLines());
        recognizer.HandOverBarlines(*staves);
        TRecogPageInfo record{};
        return recognizer.RunPasses(*staves, recognizer.BarLines(), record, row);
    }
};

TEST(PassDriverTest, ACancelAtAnyPointEndsThePageWithNothingExported)
{
    for (int at = 1; at <= 12; ++at) {
        SCOPED_TRACE(at);
        DriverPage page;
        CancellingRow row(at);
        EXPECT_EQ(page.Run(&row), 0);
        EXPECT_EQ(row.asked, at);
        EXPECT_EQ(row.ended, 1);
        EXPECT_EQ(page.Locator().barlines.GetCount(), 0);
        EXPECT_TRUE(page.Locator().barlines.Groups().empty());
        EXPECT_EQ(page.Locator().GetStaveCount(), 0);
        EXPECT_EQ(page.Columns(), 1u);
    }
    DriverPage page;
    CancellingRow row(0);
    EXPECT_EQ(page.Run(&row), 1);
    EXPECT_EQ(row.ranges, std::vector<int>{15});
    EXPECT_EQ(row.steps, 15);
    EXPECT_EQ(row.asked, 12);
    EXPECT_EQ(row.ended, 1);
    EXPECT_EQ(page.Columns(), 2u) << "the barline at 400 splits the system";
    EXPECT_EQ(page.Locator().GetStaveCount(), 0);
}

TEST(PassDriverTest, StavesWithoutBarlinesOrWithOneOnTheLowerStaveOnlyGoThrough)
{
    for (const bool lowerOnly : {false, true}) {
        SCOPED_TRACE(lowerOnly);
        LocatorPage page(900, 400);
        page.AddStave(50, 850, 40);
        page.AddStave(50, 850, 200);
        page.JoinSystem(0, 1);
        if (lowerOnly)
            page.StaveStroke(400, 3, 200);
        ASSERT_TRUE(page.Begin());
        ASSERT_EQ(page.Refine(), 1);
        CPageRecognizer& recognizer = page.Recognizer();
        EXPECT_EQ(recognizer.CheckStaves(*page.staves, recognizer.BarLines()), 1);
        recognizer.HandOverBarlines(*page.staves);
        TRecogPageInfo record{};
        EXPECT_EQ(recognizer.RunPasses(*page.staves, recognizer.BarLines(), record, nullptr), 1);
        // A stroke on one stave of two is no barline of the system.
        EXPECT_EQ(page.Columns(), 1u);
    }
}

TEST(PassDriverTest, StemsAreLocatedInTheMeasuresAndNotAtBarlines)
{
    DriverPage page;
    // Stems up of the upper and the lower stave, each with a filled head at
    // its foot: a stroke without a head is no stem.
    page.Fill(300, 50, 303, 130);
    page.Fill(281, 111, 300, 129);
    page.Fill(600, 210, 603, 290);
    page.Fill(581, 271, 600, 289);
    page.Fill(700, 10, 703, 30);    // too short for a stem
    // The last stem of a measure, a few columns before its barline.
    page.Fill(390, 50, 393, 130);
    page.Fill(371, 111, 390, 129);
    std::vector<std::vector<int>> lefts;
    page.Recognizer().SetLocatedReport([&](const TRecogPageInfo&, const CLocPage& locator) {
        for (int i = 0; i < locator.GetStaveCount(); ++i) {
            lefts.emplace_back();
            const CLocStave* stave = locator.StaveAt(i);
            for (int j = 0; j < stave->GetStemCount(); ++j)
                lefts.back().push_back(stave->GetStem(j)->rect.left);
        }
    });
    EXPECT_EQ(page.Run(nullptr), 1);
    EXPECT_EQ(lefts, (std::vector<std::vector<int>>{{390, 300}, {600}}));
}

TEST(PassDriverTest, ACodaAboveAMeasureStartIsFoundOverTheNotesBelowIt)
{
    // A coda (ring, upright stroke and bar) just right of the barline at
    // 400, with a beam through the stave under it that runs on past the
    // sign search's reach: the columns of the stave and the beam must not
    // join the sign's.
    DriverPage page(160);
    for (int y = 70; y < 130; ++y)
        for (int x = 413; x < 473; ++x) {
            // Walls thicker at the sides than at the top and bottom, as
            // engraved.
            const double dx = x - 442.5, dy = y - 99.5;
            if (dx * dx / 900 + dy * dy / 900 < 1 && dx * dx / 400 + dy * dy / 676 >= 1)
                page.Fill(x, y, x + 1, y + 1);
        }
    page.Fill(441, 58, 445, 142);
    page.Fill(405, 98, 481, 102);
    page.Fill(405, 184, 620, 196);
    std::vector<std::pair<CRect, int>> signs;
    page.Recognizer().SetLocatedReport([&](const TRecogPageInfo&, const CLocPage& locator) {
        for (int i = 0; i < locator.jumps.GetCount(); ++i)
            signs.emplace_back(locator.jumps.GetAt(i)->rect,
                               static_cast<const CLocMgr::TLocMgrValue*>(locator.jumps.GetAt(i))->value);
    });
    EXPECT_EQ(page.Run(nullptr), 1);
    EXPECT_EQ(signs, (std::vector<std::pair<CRect, int>>{{CRect(405, 58, 481, 142), static_cast<int>('C')}}));
}

TEST(PassDriverTest, APageWithoutStavesFailsWithoutTouchingTheRow)
{
    LocatorPage page(300, 200);
    ASSERT_TRUE(page.Begin());
    CancellingRow row(0);
    TRecogPageInfo record{};
    EXPECT_EQ(page.Recognizer().RunPasses(*page.staves, page.Recognizer().BarLines(), record, &row), 0);
    EXPECT_TRUE(row.ranges.empty());
}

} // namespace
} // namespace jx
