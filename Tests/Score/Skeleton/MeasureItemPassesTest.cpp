/*
 * Runs editing passes over single measures and checks both the result and what is left in the undo
 * history. Helpers first fill a measure with tempo marks or one-note chords inside a Step; the
 * pass then runs in a further Step, or in ExpectExactUndoRedo where a change is expected. A tempo
 * or velocity pass that finds nothing to change has to return false and leave the undo count
 * alone, so that count is read only after the helpers have run.
 */
#include "Support/ScoreEditSetup.h"

#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"

namespace jx {
namespace {

// A chord's index is added to this, so the third chord's note is inserted with 0x88002.
constexpr std::int32_t kPassesTestStep0 = 0x88000;

class MeasurePassesFixture : public ::testing::Test, public test::ScoreEditSetup {
protected:
    // The tempo test gives each of its six cases a measure of its own, up to Measure(5), so a
    // seventh case there needs a larger part.
    MeasurePassesFixture() { BuildPart(1, 6); }

    CMeasure& Measure(std::size_t k) { return *System(k).GetMeasure(0); }

    std::vector<CTempoMarkChunk*> TempoMarks(CMeasure& measure, const std::vector<int>& rates)
    {
        std::vector<CTempoMarkChunk*> marks;
        Step([&] {
            std::int32_t position = 0x1000;
            for (int rate : rates) {
                CTempoMarkChunk* mark = CTempoMarkChunk::Insert(transaction, measure, position, transaction.NextId());
                int beatUnit = 0, dots = 0, old = 0;
                // Beat unit and dots are read back first and passed on unchanged, so ChangeTempo
                // alters the rate alone.
                mark->GetTempo(beatUnit, dots, old);
                mark->ChangeTempo(transaction, beatUnit, dots, rate);
                marks.push_back(mark);
                position += 0x1000;
            }
        });
        return marks;
    }

    // One event per entry with a one-note chord in voice 0.
    std::vector<CStemChunk*> Chords(CMeasure& measure, int count)
    {
        std::vector<CStemChunk*> chords;
        Step([&] {
            for (int k = 0; k < count; ++k) {
                CVerticalEventChunk* event = CVerticalEventChunk::Insert(transaction, measure, 0x1000 * (k + 1));
                auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, 0, 5));
                CNoteChunk::Insert(transaction, *chord, kPassesTestStep0 + k);
                chords.push_back(chord);
            }
        });
        return chords;
    }

    static std::size_t EventCount(const CMeasure& measure)
    {
        std::vector<CVerticalEventChunk*> events;
        measure.CollectEvents(events);
        return events.size();
    }
};

TEST_F(MeasurePassesFixture, SmoothingTempoMarksPullsThemTowardsTheMiddle)
{
    // The expected rates of the first row fit a middle of 91: 60 gains 31 * 0.5 = 15.5, cut to 15,
    // and 120 loses 14. The second row fits 61 in the same way: 20 gains 20 and 100 loses 19.
    // Factors 1.0 and 0.0 both leave the rates as they are.
    const struct {
        std::vector<int> rates;
        double factor;
        std::vector<int> expected;
    } cases[] = {
        {{60, 120}, 0.5, {75, 106}},   // -14.5 truncates to -14
        {{20, 100}, 0.5, {40, 81}},
        {{20}, 0.5, {23}},             // the range starts at 30
        {{100}, 0.5, {100}},
        {{60, 120}, 1.0, {60, 120}},
        {{60, 120}, 0.0, {60, 120}},
    };
    std::size_t k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(k);
        CMeasure& measure = Measure(k++);
        const std::vector<CTempoMarkChunk*> marks = TempoMarks(measure, c.rates);
        const bool changes = c.rates != c.expected;
        // Read after TempoMarks, whose own Step would otherwise be counted as the work of the
        // smoothing.
        const int steps = history.GetUndoCount();
        // The change is still in place after the undo and redo, which is why the rates can be
        // checked below.
        if (changes)
            ExpectExactUndoRedo([&] { EXPECT_TRUE(measure.SmoothTempoMarks(transaction, c.factor)); });
        else
            Step([&] { EXPECT_FALSE(measure.SmoothTempoMarks(transaction, c.factor)); });
        EXPECT_EQ(history.GetUndoCount(), steps + (changes ? 1 : 0));
        for (std::size_t i = 0; i < marks.size(); ++i) {
            int beatUnit = 0, dots = 0, rate = 0;
            marks[i]->GetTempo(beatUnit, dots, rate);
            EXPECT_EQ(rate, c.expected[i]);
        }
    }
}

TEST_F(MeasurePassesFixture, VelocitiesResetAndSmoothOnlyWhenTheyDiffer)
{
    const std::vector<CStemChunk*> chords = Chords(Measure(0), 2);
    // Both references are used again after undo and redo, so the test relies on the passes
    // changing the notes in place.
    CNoteChunk& first = *chords[0]->GetNotes().front();
    CNoteChunk& second = *chords[1]->GetNotes().front();
    const int steps = history.GetUndoCount();
    // The new notes have equal velocities, so neither pass has work to do. Once one note is set to
    // 40 the same passes must report a change.
    Step([&] {
        EXPECT_FALSE(Measure(0).ResetVelocities(transaction));
        EXPECT_FALSE(Measure(0).SmoothVelocities(transaction, 1.0));
        EXPECT_FALSE(Measure(0).SmoothVelocities(transaction, 0.0));
    });
    EXPECT_EQ(history.GetUndoCount(), steps) << "nothing changed, nothing recorded";
    Step([&] { first.SetVelocity(transaction, 40); });
    ExpectExactUndoRedo([&] { EXPECT_TRUE(Measure(0).SmoothVelocities(transaction, 0.5)); });
    // The bound is relative to the second note: if that sounds at 85, the first must sound above
    // 40. The exact smoothed value is left open.
    EXPECT_GT(first.GetSoundingVelocity(), 40 * second.GetSoundingVelocity() / 85);
    ExpectExactUndoRedo([&] { EXPECT_TRUE(Measure(0).ResetVelocities(transaction)); });
    EXPECT_EQ(first.GetVelocity(), kDefaultNoteVelocity);
    EXPECT_EQ(second.GetVelocity(), kDefaultNoteVelocity);
}

TEST_F(MeasurePassesFixture, SelectedOneVoiceEventsJoinIntoTheFirst)
{
    const std::vector<CStemChunk*> chords = Chords(Measure(1), 3);
    for (CStemChunk* chord : chords)
        chord->Select();
    CVerticalEventChunk* first = chords[0]->GetVerticalEvent();
    ExpectExactUndoRedo([&] { Measure(1).JoinSelectedEvents(transaction); });
    EXPECT_EQ(EventCount(Measure(1)), 1u);
    // Each chord was in voice 0 of its own event; after the join they stand as three voices of the
    // first event, which stays the same object.
    EXPECT_EQ(first->CountVoices(), 3);
    // An unselected event between stops a run.
    const std::vector<CStemChunk*> more = Chords(Measure(2), 3);
    // The first and third events are selected but the second is not, so no two selected events are
    // neighbours and all three remain.
    more[0]->Select();
    more[2]->Select();
    Step([&] { Measure(2).JoinSelectedEvents(transaction); });
    EXPECT_EQ(EventCount(Measure(2)), 3u);
}

TEST_F(MeasurePassesFixture, LyricLinesCountAsEmptyWhereNoEventHasText)
{
    const std::vector<CStemChunk*> chords = Chords(Measure(0), 2);
    for (CStemChunk* chord : chords)
        chord->GetVerticalEvent()->SetLyric(CLyricLine(CString("la"), 0, 1), 0);
    EXPECT_FALSE(Measure(0).IsLyricLineEmpty(0));
    EXPECT_TRUE(Measure(0).IsLyricLineEmpty(1));
    EXPECT_TRUE(Measure(3).IsLyricLineEmpty(0)) << "no events";
}

} // namespace
} // namespace jx
