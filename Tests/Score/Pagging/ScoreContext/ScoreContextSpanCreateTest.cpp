// Spanning symbols drawn with a band over the sample's chords: a hairpin or
// an ottava lies below its chords when the band went upwards and above them
// otherwise; an arpeggio joins two staves only where their chords match.
#include "ScoreContextPointerFixture.h"

#include "Items/CArpeggioChunk.h"
#include "Items/CLongChunkData.h"
#include "Items/CLongChunkEnd.h"

#include <algorithm>
#include <list>

namespace jx::test {
namespace {

// DrawBand makes the gesture: it takes its corners from BandAround, drags between them and lets
// NewSpan pick out the symbol that came into being. Extremes and ExpectEnds then give the heights
// and end positions to compare it with, worked out from the chords alone.
class ScoreContextSpanCreate : public ScoreContextPointerFixture {
protected:
    // The band's corners around the chords of the measure: left and right
    // of them, well below and above the staff.
    std::pair<CPoint, CPoint> BandAround(int measureIndex)
    {
        // The measure needs at least one stem, and its first and last stems a box on the strip,
        // since both are used unchecked.
        const std::vector<CStemChunk*> stems = StemsIn(Measure(measureIndex));
        CMeasureStrip* strip = Strip();
        const std::int32_t left = strip->GetLeft() + stems.front()->FindBox(strip)->left - 300;
        const std::int32_t right = strip->GetLeft() + stems.back()->FindBox(strip)->right + 300;
        // The first point is the left low corner and the second the right high one; pitch numbers
        // grow upwards.
        return {DevicePoint(strip, left, 0x87FE000), DevicePoint(strip, right, 0x8802400)};
    }
    // The span data of the tag on the first staff that was not there before.
    CLongChunkData* NewSpan(std::uint32_t tag, const std::list<CLongChunkData*>& before)
    {
        const auto& spans = Strip()->GetStaff()->GetLongChunkData();
        // The tag alone would not do: when a second hairpin is drawn the older one has the same
        // tag, so spans found in the snapshot are passed over.
        EXPECT_EQ(spans.size(), before.size() + 1);
        for (CLongChunkData* data : spans)
            if (data->GetTag() == tag && std::find(before.begin(), before.end(), data) == before.end())
                return data;
        return nullptr;
    }
    // Draws the band with the tool, upwards or downwards, as one gesture;
    // the span made and its step's name.
    CLongChunkData* DrawBand(int tool, int measureIndex, bool upwards, std::uint32_t tag)
    {
        Paint();
        palette.ClearToolSelection(true);
        EXPECT_EQ(palette.ToggleTool(tool), 1);
        const auto [low, high] = BandAround(measureIndex);
        // Both bands run from left to right and only the heights are swapped, so the direction is
        // the one thing that differs between two calls for the same measure.
        const CPoint start(low.x, upwards ? low.y : high.y);
        const CPoint end(high.x, upwards ? high.y : low.y);
        // This has to be a copy made before the drag, because NewSpan compares it with the staff's
        // list as it stands afterwards.
        const std::list<CLongChunkData*> before = Strip()->GetStaff()->GetLongChunkData();
        const int steps = history.GetUndoCount();
        Drag({start, CPoint((start.x + end.x) / 2, (start.y + end.y) / 2), end});
        EXPECT_EQ(history.GetUndoCount(), steps + 1) << "one gesture, one step";
        EXPECT_EQ(transaction.GetNesting(), 0);
        EXPECT_EQ(context->GetDragMode(), 0);
        return NewSpan(tag, before);
    }
    // The lowest bottom and highest top over the chords' events.
    static std::pair<std::int32_t, std::int32_t> Extremes(const std::vector<CStemChunk*>& stems)
    {
        CScoreSelection selection;
        for (CStemChunk* stem : stems)
            selection.AddObject(stem);
        CStemListManager members;
        members.Collect(selection.GetObjects());
        return {members.LowestBottom(), members.HighestTop()};
    }
    static void ExpectEnds(CLongChunkData& span, CMeasure* measure, const std::vector<CStemChunk*>& stems)
    {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(span.GetBeginMarker(), nullptr);
        ASSERT_NE(span.GetEndMarker(), nullptr);
        EXPECT_EQ(span.GetBeginMarker()->GetMeasure(), measure);
        // The markers stand one position outside the chords: with chords at 10 and 30 they would
        // be at 9 and 31.
        EXPECT_EQ(span.GetBeginMarker()->GetPosition(), stems.front()->GetVerticalEvent()->GetPosition() - 1);
        EXPECT_EQ(span.GetEndMarker()->GetPosition(), stems.back()->GetVerticalEvent()->GetPosition() + 1);
    }
};

TEST_F(ScoreContextSpanCreate, AHairpinLiesBelowItsChordsForAnUpwardBandAndAboveOtherwise)
{
    CMeasure* measure = Measure(1);
    const std::vector<CStemChunk*> stems = StemsIn(measure);
    const auto [lowest, highest] = Extremes(stems);

    CLongChunkData* below = DrawBand(16504, 1, true, MakeScoreTag("dyn-"));
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(LastStepName(), CString("Insert crescendo"));
    EXPECT_EQ(below->GetSubtype(), 1);
    // 1280 is five steps of 256, and 0x87FFA00 is the highest place allowed. A lowest bottom of
    // 0x8800000 gives 0x87FFB00, which lies above that limit, so the limit is taken.
    EXPECT_EQ(below->GetBasePitch(), std::min(lowest - 1280, 0x87FFA00));
    EXPECT_EQ(below->GetVoice(), 0);
    ExpectEnds(*below, measure, stems);
    EXPECT_EQ(view.pianoNotices, 1);
    // The grand staff's other staff plays it too, through a hidden twin.
    std::size_t twins = 0;
    for (CLongChunkData* data : Strip(1)->GetStaff()->GetLongChunkData())
        twins += data->GetTag() == below->GetTag() && data->IsHidden() ? 1 : 0;
    EXPECT_EQ(twins, 1u);

    CLongChunkData* above = DrawBand(16505, 1, false, MakeScoreTag("dyn-"));
    ASSERT_NE(above, nullptr);
    EXPECT_EQ(LastStepName(), CString("Insert decrescendo"));
    EXPECT_EQ(above->GetSubtype(), 2);
    // The same rule mirrored: a highest top of 0x8800800 gives 0x8800D00, which lies under the
    // limit, so 0x8800E00 is taken.
    EXPECT_EQ(above->GetBasePitch(), std::max(highest + 1280, 0x8800E00));
}

TEST_F(ScoreContextSpanCreate, AnOttavaLiesFiveStepsUnderOrThreeStepsOverWhateverItsKind)
{
    const std::vector<CStemChunk*> stems = StemsIn(Measure(2));
    const auto [lowest, highest] = Extremes(stems);
    // Alto drawn upwards still goes under; bassa drawn downwards over.
    CLongChunkData* under = DrawBand(16546, 2, true, MakeScoreTag("al8-"));
    ASSERT_NE(under, nullptr);
    EXPECT_EQ(LastStepName(), CString("Insert ottava alto"));
    EXPECT_EQ(under->GetBasePitch(), std::min(lowest - 1280, 0x87FFA00));
    ExpectEnds(*under, Measure(2), stems);

    // The first ottava is taken back so that the second is drawn over the bare chords; lowest and
    // highest are plain numbers and outlast the new layout.
    history.Undo();
    context->RelayoutAndSync();
    Paint();
    CLongChunkData* over = DrawBand(16547, 2, false, MakeScoreTag("al8-"));
    ASSERT_NE(over, nullptr);
    EXPECT_EQ(LastStepName(), CString("Insert ottava baso"));
    // Above the chords the distance is 768, three steps of 256, where a hairpin keeps five; the
    // limit is the same for both.
    EXPECT_EQ(over->GetBasePitch(), std::max(highest + 768, 0x8800E00));
}

TEST_F(ScoreContextSpanCreate, AnArpeggioJoinsTheStavesOnlyWhileTheirChordsMatch)
{
    const auto notesOf = [](CStemChunk* stem, CScoreSelection& selection) {
        // The selection gets the notes, not the stem; get() hands out a plain pointer and leaves
        // the ownership where it was.
        for (const auto& note : stem->GetNotes())
            selection.AddObject(note.get());
    };
    CStemChunk* upper = StemsIn(Measure(1, 0))[0];
    CStemChunk* lower = StemsIn(Measure(1, 1))[0];
    CScoreSelection together;
    notesOf(upper, together);
    notesOf(lower, together);
    context->InsertArpeggio(&together);
    EXPECT_EQ(LastStepName(), CString("Insert arpeggio"));
    CArpeggioChunk* top = upper->GetVerticalEvent()->GetArpeggio();
    CArpeggioChunk* bottom = lower->GetVerticalEvent()->GetArpeggio();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(top->GetLower(), bottom);
    EXPECT_EQ(bottom->GetUpper(), top);
    // The notes may be stored upwards or downwards, so the expected top is the higher of the first
    // and the last.
    EXPECT_EQ(top->GetTop(), upper->GetNotes().back()->GetPitch() > upper->GetNotes().front()->GetPitch()
                                 ? upper->GetNotes().back()->GetPitch()
                                 : upper->GetNotes().front()->GetPitch());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(upper->GetVerticalEvent()->GetArpeggio(), nullptr);

    // The lower staff's chord stands a beat later: only the upper one.
    CStemChunk* later = StemsIn(Measure(1, 1))[1];
    CScoreSelection apart;
    notesOf(upper, apart);
    notesOf(later, apart);
    context->InsertArpeggio(&apart);
    ASSERT_NE(upper->GetVerticalEvent()->GetArpeggio(), nullptr);
    EXPECT_EQ(upper->GetVerticalEvent()->GetArpeggio()->GetLower(), nullptr);
    // The chord that does not match is left out altogether rather than given an arpeggio of its
    // own.
    EXPECT_EQ(later->GetVerticalEvent()->GetArpeggio(), nullptr);
}

TEST_F(ScoreContextSpanCreate, EveryRangeToolMakesItsSymbolInOneStep)
{
    struct Case {
        int tool;
        std::uint32_t tag;
        const char* step;
    };
    // Tool 16506 shares its step name with 16504 of the hairpin test but makes a span tagged cre-
    // instead of dyn-, so it takes both name and tag to tell the tools apart.
    const Case cases[] = {
        {16436, MakeScoreTag("slu-"), "Insert legato"},      {16440, MakeScoreTag("tri-"), "Insert trill"},
        {16526, MakeScoreTag("acc-"), "Insert rittenuto"},   {16527, MakeScoreTag("acc-"), "Insert accelerando"},
        {16506, MakeScoreTag("cre-"), "Insert crescendo"},   {16498, MakeScoreTag("tup-"), "Insert tuplet"},
        {16535, MakeScoreTag("ped-"), "Insert pedal"},
    };
    for (const Case& c : cases) {
        CLongChunkData* span = DrawBand(c.tool, 1, false, c.tag);
        EXPECT_NE(span, nullptr) << c.tool;
        EXPECT_EQ(LastStepName(), CString(c.step)) << c.tool;
        // Each symbol is undone so that the next tool starts from the same spans and the same
        // number of steps.
        ASSERT_TRUE(history.Undo()) << c.tool;
        context->RelayoutAndSync();
    }
}

} // namespace
} // namespace jx::test
