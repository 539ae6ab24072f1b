/*
 * Runs passes that go over the spans of a staff or part: setting crescendo values, renaming and
 * hiding tuplets, rebuilding spans, and refreshing pedal marks after a change of bracketing. Each
 * test lays down spans that the pass should touch beside others that it should leave alone, then
 * compares both groups. Most changes are undone and redone as well, either through
 * ExpectUndoRedoValues, which compares chosen values, or through ExpectExactUndoRedo. The recorded
 * MIDI calls show whether a track was flushed.
 */
#include "Support/LineKindFixture.h"

#include "Items/CBeamChunkData.h"
#include "Items/CCrescendoChunkData.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CPedalChunk.h"
#include "Items/CTupletChunkData.h"
#include "Skeleton/CStaffBracketEditor.h"

#include <functional>
#include <tuple>

namespace jx {
namespace {

class StaffSpanPasses : public test::LineKindFixture {
protected:
    // The step changes what read answers; undo gives back the old answer
    // and redo the new one.
    template <class Read>
    void ExpectUndoRedoValues(const std::function<void()>& change, Read read)
    {
        const auto before = read();
        Step(change);
        const auto after = read();
        // A change that read cannot see would let the undo and redo checks below pass without
        // proving anything.
        ASSERT_NE(after, before);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(read(), before);
        ASSERT_TRUE(history.Redo());
        EXPECT_EQ(read(), after);
    }
};

TEST_F(StaffSpanPasses, CrescendoValuesReachOnlyCrescendoLinesOfTheKindOneOrTwo)
{
    CCrescendoChunkData* growing = MakeLine<CCrescendoChunkData>(CCrescendoChunkData::kTag, 0, 0, 0x1000, 0, 0x6000, 1);
    CCrescendoChunkData* shrinking =
        MakeLine<CCrescendoChunkData>(CCrescendoChunkData::kTag, 0, 1, 0x1000, 1, 0x6000, 2);
    // Made with the same last argument as the growing line, so a pass that looked at the kind
    // alone and not at the type would change the hairpin too.
    CHairpinChunkData* hairpin = MakeLine<CHairpinChunkData>(CHairpinChunkData::kTag, 1, 0, 0x1000, 0, 0x6000, 1);
    ASSERT_TRUE(growing && shrinking && hairpin);
    const auto values = [](const CDynamicCommonChunkData* line) {
        return std::make_pair(line->GetBeginPermill(), line->GetEndPermill());
    };
    const auto growingBefore = values(growing), shrinkingBefore = values(shrinking), hairpinBefore = values(hairpin);
    struct Case {
        std::int32_t kind;
        bool growingChanges;
        bool shrinkingChanges;
    };
    // Reads all three lines at once, so that undo and redo are checked on the untouched lines as
    // well as on the changed one.
    const auto all = [&] { return std::vector{values(growing), values(shrinking), values(hairpin)}; };
    for (const Case c : {Case{1, true, false}, Case{2, false, true}}) {
        ExpectUndoRedoValues([&] { Part().SetCrescendoValues(transaction, 250, 750, c.kind); }, all);
        EXPECT_EQ(values(growing), c.growingChanges ? std::make_pair(250, 750) : growingBefore) << c.kind;
        EXPECT_EQ(values(shrinking), c.shrinkingChanges ? std::make_pair(250, 750) : shrinkingBefore) << c.kind;
        EXPECT_EQ(values(hairpin), hairpinBefore) << c.kind;
        // The helper leaves the change redone. Without this undo the second case would find the
        // growing line still at 250 and 750 instead of its first values.
        ASSERT_TRUE(history.Undo());
    }
    // Kind 3 changes nothing, even a crescendo line of that kind.
    CCrescendoChunkData* third = MakeLine<CCrescendoChunkData>(CCrescendoChunkData::kTag, 0, 2, 0x1000, 2, 0x6000, 3);
    ASSERT_NE(third, nullptr);
    const auto thirdBefore = values(third);
    // A step that changes nothing must not be recorded, so the undo count has to stay the same.
    const int steps = history.GetUndoCount();
    Step([&] { Part().SetCrescendoValues(transaction, 250, 750, 3); });
    EXPECT_EQ(history.GetUndoCount(), steps);
    EXPECT_EQ(values(third), thirdBefore);
}

TEST_F(StaffSpanPasses, TupletTextsAndRunsFollowOnlyTheirPairOfNumbers)
{
    // Tuplets of 3 in the time of 2 in measures 1, 2 and 4, one of 5 in 4 in measure 3.
    std::vector<CTupletChunkData*> tuplets;
    for (const auto& [system, actual, normal] :
         std::vector<std::tuple<std::size_t, int, int>>{{1, 3, 2}, {2, 3, 2}, {3, 5, 4}, {4, 3, 2}}) {
        CTupletChunkData* tuplet = MakeLine<CTupletChunkData>(CTupletChunkData::kTag, 0, system, 0x1000, system, 0x6000);
        ASSERT_NE(tuplet, nullptr);
        // SetRatio takes the actual number first, DefaultNumberText the normal one. For the tuplet
        // of 5 in 4 the calls are SetRatio(5, 4, ...) and DefaultNumberText(4, 5).
        tuplet->SetRatio(actual, normal, CTupletChunkData::DefaultNumberText(normal, actual));
        tuplets.push_back(tuplet);
    }
    const auto texts = [&] {
        std::vector<CString> found;
        for (const CTupletChunkData* tuplet : tuplets)
            found.push_back(tuplet->GetNumberText());
        return found;
    };
    ExpectUndoRedoValues([&] { Staff(0).SetTupletText(transaction, 3, 2, "tri"); }, texts);
    // The third tuplet has the pair 5 and 4, so it keeps its default text while the three others
    // change.
    EXPECT_EQ(texts(), (std::vector<CString>{"tri", "tri", CTupletChunkData::DefaultNumberText(4, 5), "tri"}));

    // From measure 1: measure 2 is hidden; the other pair in measure 3 is
    // passed over without moving the run on, so measure 4 is out of reach.
    const auto hidden = [&] {
        std::vector<bool> found;
        for (const CTupletChunkData* tuplet : tuplets)
            found.push_back(tuplet->IsHidden());
        return found;
    };
    ExpectUndoRedoValues([&] { Staff(0).HideTupletRun(transaction, 3, 2, *tuplets[0], true); }, hidden);
    // The tuplet handed in as the start of the run stays visible itself; only the one after it is
    // hidden.
    EXPECT_EQ(hidden(), (std::vector<bool>{false, true, false, false}));
}

TEST_F(StaffSpanPasses, RebuildingRemovesSpansThatMayNotStayAndFlushesTheTrack)
{
    CStemChunk* first = AddChord(0, 0x1000);
    CStemChunk* second = AddChord(0, 0x3000);
    ASSERT_TRUE(first && second);
    CBeamChunkData* kept = nullptr;
    CBeamChunkData* single = nullptr;
    Step([&] {
        kept = CBeamChunkData::Create(&transaction, Staff(0));
        kept->AddMember(&transaction, *first);
        kept->AddMember(&transaction, *second);
        // This beam gets no member at all, which is why the rebuild removes it, while the other
        // one has two chords.
        single = CBeamChunkData::Create(&transaction, Staff(0));
    });
    ASSERT_TRUE(kept && single);
    ASSERT_EQ(Staff(0).GetLongChunkData().size(), 2u);
    // Forgets the calls made while the beams were built, so that a flush found below comes from
    // the rebuild or from its undo and redo.
    midi->calls.clear();
    ExpectExactUndoRedo([&] { Staff(0).RebuildSpanners(transaction); });
    ASSERT_EQ(Staff(0).GetLongChunkData().size(), 1u);
    EXPECT_EQ(Staff(0).GetLongChunkData().front(), kept);
    EXPECT_FALSE(MidiCalls("flush track").empty());
    // A span asks its own staff's track.
    midi->calls.clear();
    kept->RefreshMidiTrack();
    EXPECT_EQ(midi->calls, (std::vector<std::string>{"flush track " + std::to_string(Staff(0).GetObjectId())}));
}

TEST_F(StaffSpanPasses, ApplyingBracketingRefreshesThePedalMarksOfTheNewGroup)
{
    CPedalChunk* mark = nullptr;
    Step([&] { mark = InsertPedalMark(transaction, Measure(1), 0x2000, 1); });
    ASSERT_NE(mark, nullptr);
    ASSERT_TRUE(mark->GetVisitingCopies().empty());
    // The first two staves become a grand staff: the mark is copied into
    // the staff below within the same step.
    CStaffBracketEditor editor(Part());
    // Both staves carry the bit 0x100. The upper one adds 0x200 and the lower one 0x400, which
    // gives 0x300 and 0x500. The flags go to the editor first; only Apply receives the
    // transaction.
    editor.SetFlags(0, 0x100 | 0x200);
    editor.SetFlags(1, 0x100 | 0x400);
    Step([&] { editor.Apply(transaction); });
    ASSERT_EQ(mark->GetVisitingCopies().size(), 1u);
    // The copy stands in the same column as the mark, column 1, one staff further down.
    EXPECT_EQ(mark->GetVisitingCopies().front()->GetMeasure(), &Measure(1, 1));
}

} // namespace
} // namespace jx
