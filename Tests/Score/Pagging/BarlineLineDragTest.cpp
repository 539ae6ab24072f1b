/*
 * Drags barline handles on a paginated line and checks the column widths and line spacings that
 * result. The fixture paginates, places the pages in a draw context, then lays out the first strip
 * and builds its hit areas. The tests depend on that order, because they look handles up in the
 * strip and reach the line through the context. Drags run in a transaction tied to the history, so
 * undo and redo are checked against the same numbers.
 */
#include "PageLayoutFixture.h"

#include "CScoreDrawContext.h"
#include "Items/CBarlineChunk.h"
#include "Items/CChunkHandle.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"

#include <vector>

namespace jx::test {
namespace {

// Three 1000-wide columns, two to a 2000-wide line: the barline after the
// second closes the first line.
class BarlineLineDrag : public PageLayoutFixture {
protected:
    BarlineLineDrag() : transaction(&document, &history, document.GetIdCounter())
    {
        history.SetDocument(&document);
        MakeSystems({1000, 1000, 1000});
        // The column after the line carries the layout the line takes.
        System(2).SetParam(systemParamLineSpacing, 777);
        Paginate(Format(2000, 60000, 500));
        dc.Reset(4);
        // Ties the strips to dc. A context that has not been through this step refuses to align or
        // scale the line, as the last test shows.
        pages.PlaceInContext(dc);
        CPageLine& line = *pages.GetPage(0)->GetLines().front();
        line.GetFirstStrip()->Layout(line.GetSystems(), false);
        line.GetFirstStrip()->BuildHitAreas();
    }

    // The placed handle of the barline in the first line's strip.
    CChunkHandle* Handle(const CBarlineChunk* barline)
    {
        CMeasureStrip& strip = *pages.GetPage(0)->GetLines().front()->GetFirstStrip();
        for (int index : strip.GetHitAreas())
            if (pages.Pools().hitAreas.GetAt(index).GetOwner() == barline)
                return &pages.Pools().hitAreas.GetAt(index);
        return nullptr;
    }

    // Includes the third column, which sits on the second line, so a drag that spilled past its
    // own line would show up here.
    std::vector<std::int32_t> Widths() { return {System(0).GetWidth(), System(1).GetWidth(), System(2).GetWidth()}; }
    std::vector<std::int32_t> Spacings()
    {
        return {System(0).GetParam(systemParamLineSpacing), System(1).GetParam(systemParamLineSpacing),
                System(2).GetParam(systemParamLineSpacing)};
    }

    // Must stay declared before the transaction, whose constructor takes its address: members are
    // built in declaration order, whatever the initializer list says.
    COperationHistory history;
    CEditTransaction transaction;
    CScoreDrawContext dc{nullptr};
};

TEST_F(BarlineLineDrag, ABarlineDragOnAPlacedLineResizesItsColumnsAfterUnifyingThem)
{
    ASSERT_EQ(pages.GetPage(0)->GetLines().front()->GetSystems().size(), 2u);
    const struct {
        const char* name;
        CBarlineChunk* barline;
        std::int32_t role, delta;
        std::vector<std::int32_t> widths;
    } cases[] = {
        // At the line's end every column of the line grows by (2000 + 300) / 2000.
        {"line end", System(1).GetEndBarline(), 2, 300, {1150, 1150, 1000}},
        {"line end, shrinking", System(1).GetEndBarline(), 2, -400, {800, 800, 1000}},
        // Inside the line the two neighbours trade the width.
        {"inside", System(0).GetEndBarline(), 4, 300, {1300, 700, 1000}},
    };
    // The cases share one document, so each ends on an undo that puts the widths back to 1000,
    // 1000, 1000 for the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CChunkHandle* handle = Handle(c.barline);
        ASSERT_NE(handle, nullptr);
        ASSERT_EQ(handle->role, c.role);
        ASSERT_EQ(handle->GetLayout(), &dc);
        CChunkBox* box = c.barline->FindBox(handle->GetStrip());
        ASSERT_NE(box, nullptr);
        const std::vector<std::int32_t> widths = Widths(), spacings = Spacings();
        transaction.Begin(1);
        // The target is an absolute x, the box's anchor plus the drag distance. Shrinking by 400
        // at the line's end scales by 1600 / 2000, so 1000 becomes 800.
        c.barline->OnHandleMoved(*handle, box->anchorX + c.delta, 0, transaction);
        transaction.End();
        EXPECT_EQ(Widths(), c.widths);
        EXPECT_EQ(Spacings(), (std::vector<std::int32_t>{0, 777, 777})) << "the line's later columns take one layout";
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(Widths(), widths);
        EXPECT_EQ(Spacings(), spacings);
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(Widths(), c.widths);
        ASSERT_TRUE(history.Undo());
    }
}

TEST_F(BarlineLineDrag, AStripTheContextNeverPlacedReachesNoLine)
{
    CMeasureStrip& strip = *pages.GetPage(0)->GetLines().front()->GetFirstStrip();
    CScoreDrawContext other{nullptr};
    transaction.Begin(1);
    // The same strip works through dc and fails through the other context, so the difference lies
    // in the placing. The successful call may change layout parameters but has to leave the widths
    // alone.
    EXPECT_TRUE(dc.AlignLineColumns(&strip, transaction));
    EXPECT_FALSE(other.AlignLineColumns(&strip, transaction));
    EXPECT_FALSE(other.ScaleLineColumns(&strip, 100, transaction));
    EXPECT_FALSE(dc.ScaleLineColumns(nullptr, 100, transaction));
    transaction.End();
    EXPECT_EQ(Widths(), (std::vector<std::int32_t>{1000, 1000, 1000}));
}

} // namespace
} // namespace jx::test
