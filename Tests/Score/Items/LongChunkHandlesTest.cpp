/*
 * Tests the handles at the ends of a span that may run over several measures. A span has one piece
 * for each measure it touches, and a piece builds handles for the span ends that lie in it.
 * Dragging a handle goes back through the piece to the span, where it moves the end marker and
 * sets the base pitch. The handle needs both a strip and a layout for this, because x is turned
 * into a measure and a position by walking the measures of the strip.
 */
#include "Support/LineKindFixture.h"

#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"

#include <functional>
#include <string>

namespace jx {
namespace {

using test::CTestSpanData;

class LongChunkHandles : public test::LineKindFixture {
protected:
    // The handles the piece makes for a box from x 100 to 900.
    std::vector<int> HandlesOf(CLongChunk& piece)
    {
        // The result holds indexes into the fixture's handle pool, which lives as long as the
        // test, so the handles can still be used after this call.
        const int index = boxes.Allocate();
        CChunkBox& box = boxes.GetAt(index);
        box.left = 100;
        box.right = 900;
        std::vector<int> made;
        piece.BuildHandles(handles, made, box);
        return made;
    }
    // As ExpectUndoRedoDumps, with the spans' pieces made again after undo
    // and redo as the next layout does.
    void ExpectUndoRedoWithRebuild(const std::function<void()>& change)
    {
        const std::string before = test::DumpScoreModel(score);
        Step(change);
        const std::string after = test::DumpScoreModel(score);
        ASSERT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        Staff(0).UpdateLongChunks();
        EXPECT_EQ(test::DumpScoreModel(score), before);
        ASSERT_TRUE(history.Redo());
        Staff(0).UpdateLongChunks();
        EXPECT_EQ(test::DumpScoreModel(score), after);
    }
    CChunkBoxPool boxes;
    CChunkHandlePool handles;
};

TEST_F(LongChunkHandles, TheFirstPieceHasTheBeginHandleAndTheLastTheEndHandle)
{
    struct Case {
        std::size_t endSystem;
        std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> perPiece;   // (role, x)
    };
    // A span that ends in its first measure has a single piece with both handles. One from system
    // 1 to 3 has three pieces, and the middle one has no handle.
    const Case cases[] = {
        {1, {{{CLongChunk::kBeginHandleRole, 100}, {CLongChunk::kEndHandleRole, 900}}}},
        {3,
         {{{CLongChunk::kBeginHandleRole, 100}}, {}, {{CLongChunk::kEndHandleRole, 900}}}},
    };
    for (const Case& c : cases) {
        CTestSpanData* span = MakeSpan(0, 1, 0x1000, c.endSystem, 0x6000);
        ASSERT_NE(span, nullptr);
        const std::vector<CLongChunk*> pieces(span->GetPieces().begin(), span->GetPieces().end());
        ASSERT_EQ(pieces.size(), c.perPiece.size());
        for (std::size_t p = 0; p < pieces.size(); ++p) {
            std::vector<std::pair<std::int32_t, std::int32_t>> got;
            for (int index : HandlesOf(*pieces[p])) {
                const CChunkHandle& handle = handles.GetAt(index);
                EXPECT_EQ(handle.kind, CLongChunk::kEndHandleKind);
                EXPECT_EQ(handle.y, pieces[p]->GetHandlePitch());
                got.emplace_back(handle.role, handle.x);
            }
            EXPECT_EQ(got, c.perPiece[p]) << "piece " << p << " of a span to system " << c.endSystem;
        }
        Step([&] { span->Remove(transaction); });
    }
}

TEST_F(LongChunkHandles, DraggingTheEndHandleCarriesTheMarkerAlongTheStrip)
{
    CTestSpanData* span = MakeSpan(0, 1, 0x4000, 2, 0x2000);
    ASSERT_NE(span, nullptr);
    // The span begins in measure 1 and ends in measure 2, so its last piece has the end handle
    // alone.
    const std::vector<int> made = HandlesOf(*span->GetPieces().back());
    ASSERT_EQ(made.size(), 1u);
    CChunkHandle& handle = handles.GetAt(made.front());
    test::CRecordingDrawContext layout;
    layout.stripMeasures[test::TestStrip(0)] = {&Measure(0), &Measure(1), &Measure(2), &Measure(3), &Measure(4)};
    handle.SetStrip(test::TestStrip(0));

    // Without the layout the strip x cannot be placed: nothing happens.
    const int steps = history.GetUndoCount();
    Step([&] { span->GetPieces().back()->OnHandleMoved(handle, 0, span->GetBasePitch(), transaction); });
    EXPECT_EQ(history.GetUndoCount(), steps);

    handle.SetLayout(&layout);
    // x from the left edge of the piece's measure (system 2), a little into system 3.
    const std::int32_t x = MeasureWidth(Measure(2)) + CMeasureChunk::GetMeasureIndent(Measure(3)) +
                           MarkerX(Measure(3), 0x1000);
    midi->calls.clear();
    // The base pitch is passed in unchanged, so the marker is what the drag moves.
    ExpectUndoRedoWithRebuild(
        [&] { span->GetPieces().back()->OnHandleMoved(handle, x, span->GetBasePitch(), transaction); });
    EXPECT_EQ(span->GetEndMarker()->GetMeasure(), &Measure(3));
    // Near 0x1000: the measure's indent is counted in the last measure's units.
    EXPECT_NEAR(span->GetEndMarker()->GetPosition(), 0x1000, 0x100);
    EXPECT_EQ(span->GetPieces().size(), 3u);
    // The calls were cleared before the change, so the count of one covers the step, its undo and
    // its redo together.
    EXPECT_EQ(MidiCalls("flush measure").size(), 1u);

    // The base pitch follows the handle's pitch.
    const std::int32_t pitch = span->GetBasePitch() + 0x200;
    // The last piece is asked for when the step runs: after the first drag it is the one in
    // measure 3.
    ExpectUndoRedoWithRebuild([&] { span->GetPieces().back()->OnHandleMoved(handle, x, pitch, transaction); });
    EXPECT_EQ(span->GetBasePitch(), pitch);
}

} // namespace
} // namespace jx
