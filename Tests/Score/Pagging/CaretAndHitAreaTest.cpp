/*
 * Checks when the score caret draws, and how hit areas link, get found, move their owners and
 * enter a drag. Hit areas live in a pool and are addressed by index; a CHitArea is a light view of
 * one entry, so several made for the same index see the same state. Two small chunk classes stand
 * in as owners and log the moves they receive as text. The fixture paginates two measures onto one
 * line and places them in a draw context, but leaves layout and hit area building to the test that
 * needs them.
 */
#include "PageLayoutFixture.h"

#include "CHitArea.h"
#include "CScoreCaret.h"
#include "CScoreDrawContext.h"
#include "Items/CBarlineChunk.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CMeasureChunk.h"
#include "Operations/CEditTransaction.h"

#include <algorithm>
#include <string>

namespace jx::test {
namespace {

// An item with one box over its measure and one handle at (x, pitch) that
// records where it is moved to.
class CHandleTestChunk : public CMeasureChunk {
public:
    CHandleTestChunk(ScoreId id, std::int32_t x, std::int32_t pitch, bool selected)
        : CMeasureChunk(id, MakeScoreTag("thnd")), x(x), pitch(pitch), selected(selected)
    {
    }
    void Layout(CChunkBoxPool& pool, const ChunkLayoutArgs& args, std::vector<int>& boxes) override
    {
        // The pool keeps the box; the caller gets just its index, through the list it passed in.
        const int index = pool.Allocate();
        pool.GetAt(index).SetGeometry(this, args.xOffset, 0x8000000, args.xOffset + 100, 0x8000800, args.xOffset);
        boxes.push_back(index);
    }
    void BuildHandles(CChunkHandlePool& pool, std::vector<int>& handles, CChunkBox&) override
    {
        const int index = pool.Allocate();
        // The 3 and the 1, together with the owner's id, form the key by which the tests find this
        // handle again. The x is stored as given, with no measure offset added.
        pool.GetAt(index).Set(x, pitch, 3, this, 1);
        handles.push_back(index);
    }
    void OnHandleMoved(CChunkHandle&, std::int32_t toX, std::int32_t toPitch, CEditTransaction&) override
    {
        // Appends rather than overwrites, so comparing the whole string also proves how many times
        // the item was moved.
        moves += std::to_string(toX) + "," + std::to_string(toPitch) + ";";
    }
    bool IsSelectedOrChild() const override { return selected; }
    void Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) override {}
    int GetToolId(CChunkBox*) override { return 0; }

    std::int32_t x, pitch;
    bool selected;
    std::string moves;
};

// A plain item, not positioned in a measure of its own.
class CFreeTestChunk : public CChunk {
public:
    CFreeTestChunk() : CChunk(MakeScoreTag("tfre"), 90100) {}
    void OnHandleMoved(CChunkHandle&, std::int32_t toX, std::int32_t, CEditTransaction&) override
    {
        moves += std::to_string(toX) + ";";
    }
    void Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) override {}
    int GetToolId(CChunkBox*) override { return 0; }
    std::string moves;
};

class CaretAndHitAreas : public PageLayoutFixture {
protected:
    // Two 1000-wide measures, page margin 500.
    CaretAndHitAreas() : transaction(&document, nullptr, document.GetIdCounter())
    {
        MakeSystems({1000, 1000});
        // With the margin of 500 the first measure covers page x 500 to 1500 and the second 1500
        // to 2500; the offsets expected below follow from this.
        Paginate(Format(2000, 60000, 500));
        dc.Reset(4);
        pages.PlaceInContext(dc);
    }
    CMeasureStrip& Strip() { return *pages.GetPage(0)->GetLines().front()->GetFirstStrip(); }
    CHandleTestChunk& Item(std::size_t system, std::int32_t x, std::int32_t pitch, bool selected)
    {
        // The id is derived from x, so items in one test need different x values to keep their ids
        // and hit area keys apart.
        return static_cast<CHandleTestChunk&>(System(system).GetMeasure(0)->InsertChunk(
            std::make_unique<CHandleTestChunk>(90000 + static_cast<ScoreId>(x), x, pitch, selected)));
    }
    // Gives the pool index of the first hit area with this owner, or -1 if the strip has none.
    int AreaOf(const CChunk& owner)
    {
        for (int index : Strip().GetHitAreas())
            if (pages.Pools().hitAreas.GetAt(index).GetOwner() == &owner)
                return index;
        return -1;
    }

    CScoreDrawContext dc{nullptr};
    CEditTransaction transaction;
};

TEST_F(CaretAndHitAreas, TheCaretSkipsDrawsAndStaysOffACompressedStaff)
{
    CScoreCaret caret(&dc);
    caret.visible = true;
    dc.SelectStaff(&Strip());
    caret.newPage = CPoint(700, 0);
    // The device y is computed from a step in the selected staff, so lastStep below checks the way
    // back from y to step.
    caret.newDevice = CPoint(0, dc.StepToY(0x8800B));   // three steps over the top line
    EXPECT_TRUE(caret.DrawAtNew(500, &Strip(), false));
    EXPECT_EQ(caret.lastStep, 0x8800B);

    dc.SelectStaff(&Strip());
    dc.SetStaffCompressed(true);
    EXPECT_FALSE(caret.DrawAtNew(500, &Strip(), false));
    // A refusal on a compressed staff does not use up or set a skip.
    EXPECT_EQ(caret.drawSkip, 0);
    dc.SelectStaff(&Strip());
    dc.SetStaffCompressed(false);

    // Each refused call uses up one skip: with 2, two calls return false and the third draws.
    caret.drawSkip = 2;
    EXPECT_FALSE(caret.DrawAtNew(500, &Strip(), false));
    EXPECT_FALSE(caret.DrawAtNew(500, &Strip(), false));
    EXPECT_TRUE(caret.DrawAtNew(500, &Strip(), false));
    caret.Reset();
    EXPECT_FALSE(caret.DrawAtNew(500, &Strip(), false));
    EXPECT_EQ(caret.eraseSkip, 1);
}

TEST_F(CaretAndHitAreas, LinkingToATakenPartnerFreesItsFormerPartner)
{
    CChunkHandlePool& pool = pages.Pools().hitAreas;
    const int p = pool.Allocate(), q = pool.Allocate(), r = pool.Allocate();
    CHitArea(pool, q).LinkPartner(r);
    // q is already linked to r. Linking p to q has to clear r's side as well, or r would go on
    // pointing at a partner that no longer points back.
    CHitArea(pool, p).LinkPartner(q);
    EXPECT_EQ(CHitArea(pool, p).Partner(), &pool.GetAt(q));
    EXPECT_EQ(CHitArea(pool, q).Partner(), &pool.GetAt(p));
    EXPECT_EQ(CHitArea(pool, r).Partner(), nullptr);
    // Releasing one side clears the link on the other. Only p is given back here, so q and r are
    // released through the pool below.
    CHitArea(pool, p).Release();
    EXPECT_EQ(CHitArea(pool, q).Partner(), nullptr);
    pool.Release(q);
    pool.Release(r);
}

TEST_F(CaretAndHitAreas, MovingASelectedItemsHitAreaMovesItsSelectedFellows)
{
    CHandleTestChunk& moved = Item(0, 600, 0x8000100, true);
    CHandleTestChunk& fellow = Item(1, 1700, 0x8000300, true);
    CHandleTestChunk& unselected = Item(1, 1800, 0x8000300, false);
    Strip().Layout(pages.GetPage(0)->GetLines().front()->GetSystems(), false);
    Strip().BuildHitAreas();
    // The barlines inside the line carry drag handles of their own.
    const auto& areas = Strip().GetHitAreas();
    // The third handle belongs to the unselected item. It has to exist, or that item staying put
    // at the end would prove nothing.
    ASSERT_EQ(std::count_if(areas.begin(), areas.end(),
                            [&](int index) {
                                return !dynamic_cast<CBarlineChunk*>(pages.Pools().hitAreas.GetAt(index).GetOwner());
                            }),
              3);
    const int area = AreaOf(moved);
    // A point 3 units off in both directions still hits; 4 units off in x finds nothing and gives
    // -1.
    EXPECT_EQ(Strip().FindHitAreaNear(603, 0x8000100 - 3), area);
    EXPECT_EQ(Strip().FindHitAreaNear(604, 0x8000100), -1);
    EXPECT_EQ(Strip().FindHitAreaByKey(fellow.GetId(), 3, 1), AreaOf(fellow));
    EXPECT_EQ(CHitArea(pages.Pools().hitAreas, area).GetReference(), (THitAreaReference{moved.GetId(), 3, 1}));

    // Handles stand at page x. Page x 650 is offset 150 in the first
    // measure; the fellow moves by the same 50 to page x 1750, offset 250
    // in the second measure.
    CHitArea(pages.Pools().hitAreas, area).MoveTo(650, 0x8000200, transaction);
    // The dragged item gets the target pitch itself. Its fellow gets the same change of 0x100 on
    // top of its own pitch: 0x8000300 becomes 0x8000400.
    EXPECT_EQ(moved.moves, "150," + std::to_string(0x8000200) + ";");
    EXPECT_EQ(fellow.moves, "250," + std::to_string(0x8000400) + ";");
    EXPECT_EQ(unselected.moves, "");
}

TEST_F(CaretAndHitAreas, AHitAreaPastTheLastMeasureMovesNothing)
{
    CFreeTestChunk owner;
    CChunkHandlePool& pool = pages.Pools().hitAreas;
    const int index = pool.Allocate();
    pool.GetAt(index).Set(0, 0, 3, &owner, 1);
    // This handle is made by hand rather than by the strip, so the strip has to be set for page x
    // to be turned into a measure offset.
    pool.GetAt(index).SetStrip(&Strip());
    CHitArea area(pool, index);
    // The last measure ends at page x 2500, so 2600 falls in no measure and the owner is not
    // called. 1600 lies in the second measure, at offset 1600 - 1500 = 100.
    area.MoveDirect(2600, 0, transaction);
    EXPECT_EQ(owner.moves, "");
    area.MoveDirect(1600, 0, transaction);
    EXPECT_EQ(owner.moves, "100;");
    area.Release();
}

TEST_F(CaretAndHitAreas, ASpanningOwnerIsInItsDraggedStateWhileItsHandleIsDragged)
{
    CHairpinChunkData* hairpin = CHairpinChunkData::Insert(transaction, *System(0).GetMeasure(0), 0x1000,
                                                           *System(1).GetMeasure(0), 0x4000,
                                                           CDynamicCommonChunkData::subtypeGrowing);
    ASSERT_TRUE(hairpin && !hairpin->GetPieces().empty());
    CChunkHandlePool& pool = pages.Pools().hitAreas;
    const int index = pool.Allocate();
    // The handle belongs to a piece, yet the drag state is read from the hairpin, so BeginDrag has
    // to get from the piece to the chunk it is part of.
    pool.GetAt(index).Set(0, 0, 3, hairpin->GetPieces().front(), 1);
    pool.GetAt(index).SetStrip(&Strip());
    CHitArea area(pool, index);
    EXPECT_EQ(hairpin->GetDragState(), 0);
    area.BeginDrag();
    EXPECT_EQ(hairpin->GetDragState(), 1);
    area.MoveDirect(1600, 0x8800400, transaction);
    EXPECT_EQ(hairpin->GetDragState(), 1);
    area.Release();
    // Other owners have no dragged state to enter.
    CFreeTestChunk owner;
    // There is nothing to assert here: BeginDrag and Release just have to get through with a plain
    // owner and no strip set on the handle.
    const int plain = pool.Allocate();
    pool.GetAt(plain).Set(0, 0, 3, &owner, 1);
    CHitArea(pool, plain).BeginDrag();
    CHitArea(pool, plain).Release();
}

} // namespace
} // namespace jx::test
