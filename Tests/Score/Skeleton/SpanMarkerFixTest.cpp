/*
 * Checks where the begin and end markers of a line go when the events around them are missing,
 * rescaled or split between measures. The rule behind the expected numbers is that a begin marker
 * sits one unit before its event and an end marker one unit after it. Spans are built on staff 0
 * by the fixture's helpers, changed through a measure's method, then looked up again by id or
 * through their markers. The undo history serves both as a check and as the way to reset between
 * cases.
 */
#include "Support/LineKindFixture.h"

#include "Items/CTrillChunk.h"

namespace jx {
namespace {

using test::CTestSpanData;

class SpanMarkerFix : public test::LineKindFixture {
protected:
    // Uses one step per event, which the undo loop at the end of the table test takes back along
    // with the span.
    CVerticalEventChunk* AddEvent(std::size_t system, std::int32_t position)
    {
        CVerticalEventChunk* event = nullptr;
        Step([&] { event = CVerticalEventChunk::Insert(transaction, Measure(system), position); });
        return event;
    }
    // The system of the marker's measure on staff 0, or -1.
    int SystemOf(const CMeasureChunk& marker)
    {
        // Compares measures by address, so a marker that sits on another staff also gives -1.
        for (std::size_t s = 0; s < kSystems; ++s)
            if (marker.GetMeasure() == &Measure(s))
                return static_cast<int>(s);
        return -1;
    }
};

TEST_F(SpanMarkerFix, OuterMarkersMoveToTheNearestEventOrTheSpanGoes)
{
    // The begin marker lies in measure 1 in every case; endSystem places the end marker. Each
    // event is a system and a position, and the wanted values are not read when removed is set.
    struct Case {
        const char* name;
        std::int32_t beginPos;
        std::size_t endSystem;
        std::int32_t endPos;
        std::vector<std::pair<std::size_t, std::int32_t>> events;
        bool trailing;   // fix measure 2 from its end; else measure 1 from its start
        bool removed;
        int wantSystem;
        std::int32_t wantPosition;
    };
    // An event at 0x2000 pulls a begin marker to 0x1FFF or an end marker to 0x2001. If measure 1
    // has no event the begin marker goes on to measure 2, at position 0 if that is empty as well.
    // With an event at 0x5000 and the end at 0x3000 the begin marker would pass the end, so the
    // span goes.
    const Case cases[] = {
        {"begin by the first event", 0x100, 2, 0x4000, {{1, 0x2000}}, false, false, 1, 0x1FFF},
        {"event beyond the end marker", 0x100, 1, 0x3000, {{1, 0x5000}}, false, true, 0, 0},
        {"begin on into the next measure", 0x100, 3, 0x4000, {{2, 0x3000}}, false, false, 2, 0x2FFF},
        {"next measure without an anchor", 0x100, 3, 0x4000, {}, false, false, 2, 0},
        {"both markers with nothing between", 0x100, 1, 0x3000, {}, false, true, 0, 0},
        {"end by the last event", 0x100, 2, 0x7000, {{2, 0x2000}}, true, false, 2, 0x2001},
        {"end back into the previous measure", 0x100, 2, 0x7000, {{1, 0x3000}}, true, false, 1, 0x3001},
        {"previous measure without an anchor", 0x100, 2, 0x7000, {}, true, false, 1, 0x8000},
    };
    for (const Case& c : cases) {
        const int start = history.GetUndoCount();
        for (const auto& [system, position] : c.events)
            ASSERT_NE(AddEvent(system, position), nullptr) << c.name;
        CTestSpanData* span = MakeSpan(0, 1, c.beginPos, c.endSystem, c.endPos);
        ASSERT_NE(span, nullptr) << c.name;
        // Taken before the fix: after a removal the id is the only way to ask the staff for the
        // span, and the marker addresses are needed to compare with the handled list.
        const ScoreId id = span->GetObjectId();
        CLongChunkEnd* begin = span->GetBeginMarker();
        CLongChunkEnd* end = span->GetEndMarker();
        CScoreRemovedList handled;
        ExpectUndoRedoDumps([&] {
            handled.clear();
            if (c.trailing)
                Measure(2).FixTrailingSpanMarkers(transaction, &handled);
            else
                Measure(1).FixLeadingSpanMarkers(transaction, &handled);
        });
        if (c.removed) {
            EXPECT_EQ(Staff(0).FindLongChunkData(id), nullptr) << c.name;
            // Guards the iterator arithmetic below, which would leave the list if it held fewer
            // than three entries. Earlier entries are allowed; the last three must be span, begin,
            // end.
            ASSERT_GE(handled.size(), 3u) << c.name;
            EXPECT_EQ(std::vector<const CScoreObject*>(handled.end() - 3, handled.end()),
                      (std::vector<const CScoreObject*>{span, begin, end}))
                << c.name;
        } else {
            ASSERT_EQ(Staff(0).FindLongChunkData(id), span) << c.name;
            // Asked of the span again instead of reusing begin or end, so the check also holds if
            // the move put another marker object in place.
            const CLongChunkEnd& moved = c.trailing ? *span->GetEndMarker() : *span->GetBeginMarker();
            EXPECT_EQ(SystemOf(moved), c.wantSystem) << c.name;
            EXPECT_EQ(moved.GetPosition(), c.wantPosition) << c.name;
            EXPECT_TRUE(handled.empty()) << c.name;
        }
        // Takes back the fix, the span and the events, so the next case starts with empty
        // measures.
        while (history.GetUndoCount() > start)
            ASSERT_TRUE(history.Undo());
    }
}

TEST_F(SpanMarkerFix, WithoutAStepTheSpanGoesAtOnce)
{
    CTestSpanData* span = MakeSpan(0, 1, 0x100, 1, 0x3000);
    ASSERT_NE(span, nullptr);
    const ScoreId id = span->GetObjectId();
    const int steps = history.GetUndoCount();
    // Called outside Step and without a list. The span and both its markers go, leaving the
    // measure empty, and no undo step is recorded.
    Measure(1).FixLeadingSpanMarkers(transaction, nullptr);
    EXPECT_EQ(Staff(0).FindLongChunkData(id), nullptr);
    EXPECT_EQ(Measure(1).GetChunkCount(), 0u);
    EXPECT_EQ(history.GetUndoCount(), steps);
}

TEST_F(SpanMarkerFix, MarkersFollowTheirEventsWhenPositionsAreRescaled)
{
    ASSERT_NE(AddChord(1, 0x2000), nullptr);
    ASSERT_NE(AddChord(1, 0x4000), nullptr);
    // The markers sit one unit outside the two chords, so the trill covers both.
    auto* trill = MakeLine<CTrillChunkData>(CTrillChunkData::kTag, 0, 1, 0x1FFF, 1, 0x4001);
    ASSERT_NE(trill, nullptr);
    ASSERT_EQ(trill->GetCoveredChords().size(), 2u);
    // Halves the positions: the chords go to 0x1000 and 0x2000. The end marker tells the two ways
    // apart, since halving 0x4001 itself gives 0x2000, while one after the moved chord is 0x2001.
    ExpectUndoRedoDumps([&] { Measure(1).RescalePositions(0, 0x4000, transaction); });
    EXPECT_EQ(trill->GetBeginMarker()->GetPosition(), 0x0FFF);
    EXPECT_EQ(trill->GetEndMarker()->GetPosition(), 0x2001);
}

TEST_F(SpanMarkerFix, ASplitPlacesEachMarkerByItsEventInItsNewMeasure)
{
    ASSERT_NE(AddChord(1, 0x2000), nullptr);
    ASSERT_NE(AddChord(1, 0x4000), nullptr);
    auto* trill = MakeLine<CTrillChunkData>(CTrillChunkData::kTag, 0, 1, 0x1FFF, 1, 0x4001);
    ASSERT_NE(trill, nullptr);
    // Half the inner width: the split lies at 16384.
    const std::int32_t x =
        CMeasureChunk::GetMeasureIndent(Measure(1)) + CMeasureChunk::GetMeasureInnerWidth(Measure(1)) / 2;
    const auto markers = [&] {
        return std::vector<std::int32_t>{SystemOf(*trill->GetBeginMarker()), trill->GetBeginMarker()->GetPosition(),
                                         SystemOf(*trill->GetEndMarker()), trill->GetEndMarker()->GetPosition()};
    };
    const std::vector<std::int32_t> before = markers();
    Step([&] { Measure(1).SplitAt(x, Measure(2), transaction); });
    const std::vector<std::int32_t> after = markers();
    // The chord at 0x2000 doubles to 0x4000 in the half measure, so the begin marker lands on
    // 0x3FFF; doubling the marker itself would give 0x3FFE. The chord at 0x4000 lies right on the
    // split and starts measure 2 at 0, which puts the end marker at 1.
    EXPECT_EQ(after, (std::vector<std::int32_t>{1, 0x3FFF, 2, 1}));
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(markers(), before);
    ASSERT_TRUE(history.Redo());
    EXPECT_EQ(markers(), after);
}

} // namespace
} // namespace jx
