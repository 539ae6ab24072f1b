/*
 * Runs edits on the measures of a small score and checks the resulting positions, image regions,
 * signatures and settings, together with undo and redo. A test sets up its data inside Step, runs
 * the edit through ExpectExactUndoRedo or another Step, then reads the score back.
 * ExpectExactUndoRedo leaves the edit applied, so the expectations after it see the edited state
 * and one history.Undo() returns to the state before. Chunk positions are relative to the measure,
 * with 32768 as its full width.
 */
#include "Operations/ColumnEditFixture.h"

#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"

#include <algorithm>
#include <vector>

namespace jx {
namespace {

class MeasureEdits : public test::ColumnEditFixture {
protected:
    // One staff and three columns: Measure(k) is the cell of column k in the top staff, and a
    // second argument picks another staff.
    MeasureEdits() { Build(1, 3); }

    // Reads the positions in chunk order without sorting, so a comparison also checks that the
    // edit left the chunks in order.
    std::vector<std::int32_t> Positions(const CMeasure& measure)
    {
        std::vector<std::int32_t> positions;
        for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
            positions.push_back(measure.GetChunk(i)->GetPosition());
        return positions;
    }
};

TEST_F(MeasureEdits, SplittingSpreadsBothPartsOverTheFullWidthAndCutsTheImageRegion)
{
    Step([&] {
        System(0).Resize(&transaction, 12000);
        for (std::int32_t p : {8192, 16384, 24576, 100000})
            Symbol(Measure(0), p);
        Measure(0).SetImageRegion(transaction, CImageArea(CRect(100, 50, 700, 90), 2));
    });
    // 6000 of 12000 is the middle, position 16384. The symbol at 8192 stays and doubles to 16384;
    // the one exactly on the cut goes to the right part at 0; 24576 becomes (24576 - 16384) * 2 =
    // 16384.
    ExpectExactUndoRedo([&] { Measure(0).SplitAt(6000, Measure(1), transaction); });
    EXPECT_EQ(Positions(Measure(0)), (std::vector<std::int32_t>{16384}));
    // Far past the end the rescaling needs more than 32 bits.
    EXPECT_EQ(Positions(Measure(1)), (std::vector<std::int32_t>{0, 16384, 167232}));
    // The region is cut in the same ratio: half of its width of 600 puts the edge at 100 + 300 =
    // 400.
    EXPECT_EQ(Measure(0).GetImageArea().GetRect(), CRect(100, 50, 400, 90));
    EXPECT_EQ(Measure(1).GetImageArea().GetRect(), CRect(400, 50, 700, 90));
    EXPECT_EQ(Measure(1).GetImageArea().GetPage(), 2);
}

TEST_F(MeasureEdits, MergingMapsBothMeasuresOntoOneWidth)
{
    Step([&] {
        for (std::size_t k : {0u, 1u}) {
            Symbol(Measure(k), 0);
            Symbol(Measure(k), 32768);
            Measure(k).SetRepeatLast(transaction, k == 0);
        }
        Measure(0).SetImageRegion(transaction, CImageArea(CRect(0, 0, 10, 10), 1));
        Measure(1).SetImageRegion(transaction, CImageArea(CRect(10, 0, 20, 10), 2));
    });
    // With false the measures are set side by side, each on half the width: 0 and 32768 become 0
    // and 16384 in the first, 16384 and 32768 in the second.
    ExpectExactUndoRedo([&] { Measure(0).MergeContentFrom(Measure(1), transaction, false); });
    EXPECT_EQ(Positions(Measure(0)), (std::vector<std::int32_t>{0, 16384, 16384, 32768}));
    EXPECT_EQ(Measure(1).GetChunkCount(), 0u);
    EXPECT_FALSE(Measure(0).IsRepeatLast());
    // The regions lie on pages 1 and 2, which no single rectangle can cover, so the merged measure
    // has none.
    EXPECT_FALSE(Measure(0).GetImageArea().HasArea());
    ASSERT_TRUE(history.Undo());
    Step([&] {
        Measure(1).SetImageRegion(transaction, CImageArea(CRect(10, 5, 20, 30), 1));
        // With true the contents are laid over each other at unchanged positions, and the regions,
        // now on one page, join into the rectangle around both.
        Measure(0).MergeContentFrom(Measure(1), transaction, true);
    });
    EXPECT_EQ(Positions(Measure(0)), (std::vector<std::int32_t>{0, 0, 32768, 32768}));
    EXPECT_EQ(Measure(0).GetImageArea().GetRect(), CRect(0, 0, 20, 30));
}

TEST_F(MeasureEdits, DeletingAMeasureHandsItsKeyAndClefChangeOn)
{
    Step([&] {
        CKeySignatureChunk::Insert(transaction, transaction.NextId(), Measure(0))->ChangeKey(transaction, 2, 1, true);
        CClefChunk::Insert(transaction, Measure(0), 0, transaction.NextId())->SetKind(transaction, clefTreble);
        // The bass clef is the one in force at the end of the measure, so it is what the next
        // measure has to take over.
        CClefChunk::Insert(transaction, Measure(0), 0x4000, transaction.NextId())->SetKind(transaction, clefBass);
        Symbol(Measure(0), 0x2000);
        Measure(0).SetImageRegion(transaction, CImageArea(CRect(1, 2, 3, 4), 0));
        Measure(0).SetGeometry(&transaction, 100, 200, 300);
        Measure(0).SetVisible(transaction, false);
    });
    // The third measure refers to the first one's key object, so the deletion must redirect it and
    // the undo must bring back the same link.
    ASSERT_EQ(Measure(2).GetKeySignature(), Measure(0).GetKeySignature());
    const std::string before = Dump();
    Step([&] { ASSERT_TRUE(Measure(0).DeleteWithContents(transaction)); });
    ASSERT_EQ(System(0).GetMeasure(0), nullptr);
    CKeySignatureChunk* key = Measure(1).GetKeySignature();
    ASSERT_NE(key, nullptr);
    EXPECT_TRUE(Measure(1).OwnsKeySignature());
    EXPECT_EQ(key->GetCount(), 2);
    EXPECT_EQ(Measure(2).GetKeySignature(), key);
    auto* clef = static_cast<CClefChunk*>(Measure(1).FindChunkByTag(CClefChunk::kTag));
    ASSERT_NE(clef, nullptr);
    // The clef stood at 0x4000 and has to move to 0 to hold from the start of the next measure.
    EXPECT_EQ(clef->GetPosition(), 0);
    EXPECT_EQ(clef->GetKind(), clefBass);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(Measure(2).GetKeySignature(), Measure(0).GetKeySignature());
    // The dump does not take an empty slot: redo is checked by its result.
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(System(0).GetMeasure(0), nullptr);
    EXPECT_TRUE(Measure(1).OwnsKeySignature());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Dump(), before);
}

TEST_F(MeasureEdits, AStaffFillsItsEmptyCellsAsAnUndoStep)
{
    Step([&] { Measure(1).DeleteWithContents(transaction); });
    ASSERT_EQ(System(1).GetMeasure(0), nullptr);
    const std::string gap = SlotDump();
    ScoreId counter = 1000;
    Step([&] { Staff(0).FillMeasures(transaction, counter); });
    ASSERT_NE(System(1).GetMeasure(0), nullptr);
    // Ids are taken by raising the counter first: 1000 gives 1001.
    EXPECT_EQ(System(1).GetMeasure(0)->GetObjectId(), 1001u);
    EXPECT_TRUE(test::CheckPartInvariants(*score.GetPart(0)));
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(SlotDump(), gap);
    ASSERT_TRUE(history.Redo());
    Step([&] { Measure(2).DeleteWithContents(transaction); });
    Step([&] { EXPECT_EQ(Staff(0).CreateMeasure(2, transaction, counter), System(2).GetMeasure(0)); });
    // Undo and redo of the fill took no further id, so the measure created next gets 1002.
    EXPECT_EQ(counter, 1002u);
}

TEST_F(MeasureEdits, SettingsScaleBetweenRegularAndOssiaStaves)
{
    Step([&] { Manager().CreateStaff(transaction, ossiaBelow, 1); });
    CMeasure& regular = Measure(0, 0);
    CMeasure& ossia = Measure(0, 1);
    ExpectExactUndoRedo([&] { regular.CopySettingsTo(ossia, transaction, true, false); });
    // The ossia staff gets 3/4 of the line spacing, 608 * 3 / 4 = 456, and a quarter of the space
    // above and below.
    EXPECT_EQ(ossia.GetParam(measureParamLineSpacing), 456);
    EXPECT_EQ(ossia.GetParam(measureParamSpaceAbove), 571);
    EXPECT_EQ(ossia.GetParam(measureParamSpaceBelow), 571);
    Step([&] { ossia.CopySettingsTo(regular, transaction, false, true); });
    EXPECT_EQ(regular.GetParam(measureParamLineSpacing), 608);
    // 571 * 4 = 2284. Half of a regular measure's space is 1143 further down, so rounding costs a
    // little on the way through the ossia staff.
    EXPECT_EQ(regular.GetParam(measureParamSpaceAbove), 2284);
    ExpectExactUndoRedo([&] { Measure(1).ScaleGeometry(transaction, 50); });
    EXPECT_EQ(Measure(1).GetParam(measureParamSpaceAbove), 1143);
    EXPECT_EQ(Measure(1).GetParam(measureParamSpaceBelow), 1143);
    EXPECT_EQ(Measure(1).GetParam(measureParamLineSpacing), 304);
}

TEST_F(MeasureEdits, RepeatSignEmptiesShowsAndFlagsInOneStep)
{
    auto link = std::make_unique<test::CRecordingMidiLink>();
    // The document takes over the link, so a reference is kept to read its calls afterwards.
    test::CRecordingMidiLink& midi = *link;
    document.SetMidiLink(std::move(link));
    Step([&] {
        Symbol(Measure(0), 10);
        Measure(0).SetVisible(transaction, false);
    });
    const int steps = history.GetUndoCount();
    ExpectExactUndoRedo([&] { Measure(0).MakeRepeatLast(transaction); });
    // Emptying, showing and flagging share one step; otherwise a single undo would leave the
    // measure half converted.
    EXPECT_EQ(history.GetUndoCount(), steps + 1);
    EXPECT_EQ(Measure(0).GetChunkCount(), 0u);
    EXPECT_TRUE(Measure(0).IsShown());
    EXPECT_TRUE(Measure(0).IsRepeatLast());
    const std::string id = std::to_string(Measure(0).GetObjectId());
    EXPECT_NE(std::find(midi.calls.begin(), midi.calls.end(), "clear " + id), midi.calls.end());
    EXPECT_EQ(midi.calls.back(), "repeat " + id + " on");
}

TEST_F(MeasureEdits, WithoutHistoryVisibilityChangesAtOnce)
{
    // With a null history the operation takes effect directly and leaves no step behind.
    CEditTransaction direct(&document, nullptr, document.GetIdCounter());
    const int steps = history.GetUndoCount();
    Measure(0).SetVisible(direct, false);
    EXPECT_FALSE(Measure(0).IsShown());
    EXPECT_EQ(history.GetUndoCount(), steps);
}

TEST_F(MeasureEdits, DeletingChunksKeepsWhatTheFiltersExclude)
{
    Step([&] {
        for (std::int32_t p : {0, 0x1000, 0x4000, 0x8000})
            Symbol(Measure(0), p);
        CClefChunk::Insert(transaction, Measure(0), 0x2000, transaction.NextId());
    });
    // Both bounds belong to the range, so the symbols at 0x1000 and 0x4000 go. The clef at 0x2000
    // lies inside it but has another tag.
    ExpectExactUndoRedo([&] { Measure(0).DeleteChunks(transaction, test::kTestSymbolTag, 0x1000, 0x4000, false, false); });
    EXPECT_EQ(Positions(Measure(0)), (std::vector<std::int32_t>{0, 0x2000, 0x8000}));
    ASSERT_TRUE(history.Undo());
    // With tag 0, a range around the whole measure and the last flag true, just the chunk at 0 is
    // deleted.
    Step([&] { Measure(0).DeleteChunks(transaction, 0, -5, 99999, false, true); });
    EXPECT_EQ(Positions(Measure(0)), (std::vector<std::int32_t>{0x1000, 0x2000, 0x4000, 0x8000}));
    Step([&] { Measure(0).DeleteChunksExcept(transaction, {CClefChunk::kTag}); });
    EXPECT_EQ(Positions(Measure(0)), (std::vector<std::int32_t>{0x2000}));
}

TEST_F(MeasureEdits, DeletingTheSelection)
{
    Step([&] {
        Symbol(Measure(0), 0);
        Symbol(Measure(0), 100);
        Symbol(Measure(1), 0);
    });
    // Chunks are kept in position order, so index 1 is the symbol at 100.
    Measure(0).GetChunk(1)->Select();
    ExpectExactUndoRedo([&] { Measure(0).DeleteSelection(transaction); });
    EXPECT_EQ(Positions(Measure(0)), (std::vector<std::int32_t>{0}));
    EXPECT_TRUE(Measure(0).IsShown());
    // With the measure itself selected, the same call empties it and also hides it.
    Measure(1).SelectMeasure();
    ExpectExactUndoRedo([&] { Measure(1).DeleteSelection(transaction); });
    EXPECT_EQ(Measure(1).GetChunkCount(), 0u);
    EXPECT_FALSE(Measure(1).IsShown());
}

TEST_F(MeasureEdits, EveryEditUndoesAndRedoesExactly)
{
    Step([&] {
        Symbol(Measure(0), 0);
        Symbol(Measure(0), 5000);
        Symbol(Measure(1), 7000);
        Measure(0).SetRepeatLast(transaction, true);
    });
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"hide", [&] { Measure(0).SetVisible(transaction, false); }},
        {"repeat", [&] { Measure(1).SetRepeatLast(transaction, true); }},
        {"contents", [&] { Measure(0).DeleteContents(transaction, true); }},
        {"by tag", [&] { Measure(0).DeleteChunksByTag(transaction, test::kTestSymbolTag, true); }},
        {"geometry", [&] { Measure(0).SetGeometry(&transaction, 1, 2, 3); }},
        {"param", [&] { Measure(0).SetParam(&transaction, measureParamLineCount, 1); }},
        {"rescale", [&] { Measure(0).RescalePositions(1000, 2000, transaction); }},
        {"region", [&] { Measure(0).SetImageRegion(transaction, CImageArea(CRect(1, 1, 2, 2), 3)); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        ExpectExactUndoRedo(edit);
        // The helper ends with the edit applied; undoing it gives the next edit the same starting
        // state.
        ASSERT_TRUE(history.Undo());
    }
}

} // namespace
} // namespace jx
