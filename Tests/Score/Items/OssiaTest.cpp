/*
 * Ossias are created over a range of measures, and the tests check where their pieces are drawn,
 * how their markers are tidied and that deleting them can be undone. Each ossia is made in a step
 * of its own, so an undo in a test takes back only the later edit.
 */
#include "Support/LineKindFixture.h"

#include "Items/COssiaChunk.h"

namespace jx {
namespace {

class Ossia : public test::LineKindFixture {
protected:
    COssiaChunkData* Create(std::size_t from, std::int32_t begin, std::size_t to, std::int32_t end)
    {
        COssiaChunkData* data = nullptr;
        Step([&] { data = CreateOssia(transaction, Measure(from), begin, Measure(to), end); });
        return data;
    }
};

TEST_F(Ossia, RangeOverAWholeMeasureStartsAtTheSystemEdge)
{
    COssiaChunkData* ossia = Create(1, 0, 1, 0x8000);
    ASSERT_NE(ossia, nullptr);
    ASSERT_EQ(ossia->GetPieces().size(), 1u);
    const CLongChunk& piece = *ossia->GetPieces().front();
    EXPECT_EQ(piece.GetStartX(), 0);
    EXPECT_EQ(piece.GetEndX(), CMeasureChunk::GetMeasureIndent(Measure(1)) + CMeasureChunk::GetMeasureInnerWidth(Measure(1)));
    EXPECT_EQ(ossia->GetBasePitch(), 0x8800400);
    // The base pitch of an ossia is fixed, and setting it has no effect.
    ossia->SetBasePitch(0x8801000);
    EXPECT_EQ(ossia->GetBasePitch(), 0x8800400);
}

TEST_F(Ossia, NormalizeEndsSnapsToTheMeasureEdgesAndOrdersTheMarkers)
{
    COssiaChunkData* snapped = Create(1, 1000, 2, 32000);
    Step([&] { snapped->NormalizeEnds(transaction); });
    // Both markers sit near a barline, so 1000 drops to 0 and 32000 rises to 0x7fff, the last
    // position before 0x8000.
    EXPECT_EQ(snapped->GetBeginMarker()->GetPosition(), 0);
    EXPECT_EQ(snapped->GetEndMarker()->GetPosition(), 0x7fff);
    const CLongChunk& last = *snapped->GetPieces().back();
    EXPECT_EQ(last.GetEndX(), MeasureWidth(Measure(2)));

    COssiaChunkData* crossed = Create(4, 20000, 4, 10000);
    Step([&] { crossed->NormalizeEnds(transaction); });
    // Crossed markers change places and each moves one unit outwards: 20000 and 10000 become 9999
    // and 20001.
    EXPECT_EQ(crossed->GetBeginMarker()->GetPosition(), 9999);
    EXPECT_EQ(crossed->GetEndMarker()->GetPosition(), 20001);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(crossed->GetBeginMarker()->GetPosition(), 20000);
    EXPECT_EQ(crossed->GetEndMarker()->GetPosition(), 10000);
}

TEST_F(Ossia, DeletingIsOneUndoableStep)
{
    COssiaChunkData* ossia = Create(1, 0x1000, 3, 0x2000);
    ASSERT_EQ(ossia->GetPieces().size(), 3u);
    ExpectUndoRedoDumps([&] { ossia->Remove(transaction); }, "Delete ossia");
}

} // namespace
} // namespace jx
