/*
 * Checks what happens to the voices of vertical events when they are merged, pasted, renumbered,
 * swapped, spread or deleted, and how the room they need limits a move. A voice has a slot, which
 * is its place in the event, and a display voice, which is the number it is shown under; the two
 * change independently, so the tests look at both. Edits run through the fixture's transaction,
 * and many are also undone and redone, after which the redone state is examined. Objects created
 * within such a step must be looked up again afterwards.
 */
#include "Support/TimingFixture.h"

#include "Operations/CPasteAssociationsMap.h"

namespace jx {
namespace {

// A voice item that needs room left of its event, as a chord with
// accidentals does.
class CWideVoiceChunk : public CDurationChunk {
public:
    CWideVoiceChunk(ScoreId id, std::int32_t leftExtent)
        : CDurationChunk(MakeScoreTag("wide"), id, 4, 0), m_nLeftExtent(leftExtent)
    {
    }
    // Given in quarters of the notehead width, so 8 asks for two notehead widths.
    std::int32_t GetLeftExtent() const override { return m_nLeftExtent; }
    void Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) override {}
    int GetToolId(CChunkBox*) override { return 0; }
    // Nothing here pastes or draws this chunk, so these overrides are empty.
    CDurationChunk* PasteInto(CVerticalEventChunk&, int, CEditTransaction&, CPasteAssociationsMap&) override
    {
        return nullptr;
    }

private:
    std::int32_t m_nLeftExtent;
};

class EventVoices : public test::TimingFixture {
protected:
    EventVoices() { GrowTo(2); }

    // One entry for each slot, -1 where it holds no duration. A rest put into slot n starts with
    // display voice n + 1.
    static std::vector<int> DisplayVoices(const CVerticalEventChunk& event)
    {
        std::vector<int> shown;
        for (int slot = 0; slot < kEventVoiceSlots; ++slot)
            shown.push_back(event.GetDurationVoice(slot) ? event.GetDurationVoice(slot)->GetDisplayVoice() : -1);
        return shown;
    }

    // Lists the events in chunk order and leaves other chunks out. The pointers go stale once a
    // step, an undo or a redo deletes their event.
    std::vector<CVerticalEventChunk*> Events(std::size_t system = 0)
    {
        std::vector<CVerticalEventChunk*> events;
        for (std::size_t k = 0; k < Measure(system).GetChunkCount(); ++k)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(Measure(system).GetChunk(k)))
                events.push_back(event);
        return events;
    }
};

TEST_F(EventVoices, MergingMovesTheVoicesAndKeepsTheirDisplayVoicesApart)
{
    CVerticalEventChunk& target = Event(0x1000);
    Rest(target, 4, 0, 0);
    Rest(target, 4, 0, 1);
    CVerticalEventChunk& source = Event(0x3000);
    Rest(source, 5, 0, 0);
    // Two voices and one voice make three, which fits the four slots.
    EXPECT_TRUE(source.CanMergeWith(target));
    ExpectExactUndoRedo([&] { source.MergeVoicesInto(transaction, target); });
    EXPECT_EQ(target.CountVoices(), 3);
    EXPECT_FALSE(source.HasContent());
    // The target's voice 1 made way for the incoming voice 1.
    EXPECT_EQ(DisplayVoices(target), (std::vector<int>{5, 2, 1, -1}));
    EXPECT_EQ(target.GetDurationVoice(2)->GetCode(), 5);

    // Five voices do not fit in one event; a full target takes no more.
    CVerticalEventChunk& crowded = Event(0x5000);
    Rest(crowded, 4, 0, 0);
    Rest(crowded, 4, 0, 1);
    EXPECT_FALSE(crowded.CanMergeWith(target));
    // CanMergeWith only answers the question; the merge itself still moves what fits. One rest
    // takes the last slot and the other stays behind.
    Step([&] { crowded.MergeVoicesInto(transaction, target); });
    EXPECT_EQ(target.CountVoices(), 4);
    EXPECT_EQ(crowded.CountVoices(), 1);
}

TEST_F(EventVoices, OnlySelectedVoicesMergeAndShowFourHigher)
{
    CVerticalEventChunk& target = Event(0x1000);
    Rest(target, 4, 0, 0);
    CVerticalEventChunk& source = Event(0x3000);
    Rest(source, 4, 0, 0);
    CRestChunk& chosen = Rest(source, 6, 0, 1);
    chosen.Select();
    // The voices go from the object called to the argument: the selected rest leaves source and
    // arrives in target. Its display voice 2 becomes 2 + 4 = 6, and it arrives deselected.
    ExpectExactUndoRedo([&] { source.TakeSelectedFrom(transaction, target); });
    EXPECT_EQ(source.CountVoices(), 1);
    ASSERT_EQ(target.CountVoices(), 2);
    EXPECT_EQ(target.GetDurationVoice(1)->GetCode(), 6);
    EXPECT_EQ(DisplayVoices(target), (std::vector<int>{1, 6, -1, -1}));
    EXPECT_FALSE(target.GetDurationVoice(1)->IsSelected());
}

TEST_F(EventVoices, PastedVoicesGoIntoTheNewEventOrJoinAnEventRightThere)
{
    CVerticalEventChunk& source = Event(0x1000);
    Rest(source, 4, 0, 0);
    Rest(source, 6, 1, 2);
    CLyricLine line;
    // The text is set directly here, so the empty flag has to be cleared by hand or the line would
    // still count as empty.
    line.m_bEmpty = false;
    line.m_strText = CString("la");
    source.SetLyric(line, 0);
    // One unit less than a notehead width from the source position, just near enough for the later
    // paste without a shift to join this event.
    CVerticalEventChunk& standing = Event(0x1000 + Measure().GetNoteheadWidth() - 1, 1);
    Rest(standing, 5, 0, 0);
    CVerticalEventChunk& distant = Event(0x6000, 1);
    Rest(distant, 5, 0, 0);

    // Far from every event: a new event with the voices in their slots.
    CPasteAssociationsMap associations;
    // The last argument shifts the paste: 0x1000 + 0x2000 gives 0x3000, between the two events
    // already there. An association is recorded only when a new event is made, which is how the
    // checks tell the two outcomes apart.
    ExpectExactUndoRedo([&] { source.PasteInto(Measure(1), transaction, associations, nullptr, 0x2000); });
    EXPECT_NE(associations.Find(source.GetObjectId()), nullptr);
    // Undo and redo made the objects anew: the event is looked up again.
    ASSERT_EQ(Events(1).size(), 3u);
    CVerticalEventChunk* pasted = Events(1)[1];
    EXPECT_EQ(pasted->GetPosition(), 0x3000);
    EXPECT_EQ(pasted->GetDurationVoice(0)->GetCode(), 4);
    EXPECT_EQ(pasted->GetDurationVoice(2)->GetDots(), 1);
    EXPECT_EQ(pasted->GetLyric(0).m_strText, CString("la"));

    // Closer than 9/8 staff space to an event: the voices join it.
    associations.Clear();
    ExpectExactUndoRedo([&] { source.PasteInto(Measure(1), transaction, associations, nullptr, 0); });
    EXPECT_EQ(associations.Find(source.GetObjectId()), nullptr);
    EXPECT_EQ(Events(1).size(), 3u);
    EXPECT_EQ(standing.CountVoices(), 3);
    // The standing voice 1 gives way and becomes 5. The pasted voices fill slots 1 and 2 and keep
    // display voices 1 and 3.
    EXPECT_EQ(DisplayVoices(standing), (std::vector<int>{5, 1, 3, -1}));

    // A grace event does not take the voices of a main event.
    standing.SetGraceRaw(graceAcciaccatura);
    associations.Clear();
    Step([&] { source.PasteInto(Measure(1), transaction, associations, nullptr, 0); });
    EXPECT_NE(associations.Find(source.GetObjectId()), nullptr);
    EXPECT_EQ(Events(1).size(), 4u);
}

TEST_F(EventVoices, RecognizedVoicesAreShownFromTheLeftmostOn)
{
    CVerticalEventChunk& event = Event(0x1000);
    // Sorted by left edge, slot 1 (100) comes first, then slot 2 (300) and slot 0 (500). They are
    // numbered from 10 upwards, which gives 12, 10, 11 by slot.
    const std::int32_t lefts[] = {500, 100, 300};
    for (int slot = 0; slot < 3; ++slot)
        Rest(event, 4, 0, slot).SetRecogRect(CImageArea(CRect(lefts[slot], 0, 900, 40), 0));
    event.AssignDisplayVoicesByRecognition();
    EXPECT_EQ(DisplayVoices(event), (std::vector<int>{12, 10, 11, -1}));
}

TEST_F(EventVoices, SwappingExchangesTwoSelectedDisplayVoices)
{
    CVerticalEventChunk& event = Event(0x1000);
    CRestChunk& a = Rest(event, 4, 0, 0);
    Rest(event, 4, 0, 1);
    CRestChunk& b = Rest(event, 4, 0, 2);
    a.Select();
    b.Select();
    ExpectExactUndoRedo([&] { event.SwapDisplayVoices(transaction); });
    // Only the display voices change places; the chunks stay in their slots.
    EXPECT_EQ(DisplayVoices(event), (std::vector<int>{3, 2, 1, -1}));
    // Equal display voices: the one standing further right moves on by 4
    // (the rests stand side by side from when they were put in).
    Step([&] { b.SetDisplayVoice(transaction, 3); });
    ASSERT_LT(a.GetOffset(), b.GetOffset());
    Step([&] { event.SwapDisplayVoices(transaction); });
    // Both stood at 3, so b, further right, becomes 3 + 4 = 7.
    EXPECT_EQ(DisplayVoices(event), (std::vector<int>{3, 2, 7, -1}));
    // With one selected chunk there is nothing to swap.
    b.Deselect();
    const std::string before = Dump();
    Step([&] { event.SwapDisplayVoices(transaction); });
    EXPECT_EQ(Dump(), before);
}

TEST_F(EventVoices, SelectedVoicesSpreadBetweenTheNeighbours)
{
    Event(0x1000);
    CVerticalEventChunk& event = Event(0x3000);
    Event(0x6000);
    Rest(event, 4, 0, 0).Select();
    Rest(event, 5, 0, 1).Select();
    Rest(event, 6, 0, 2);
    // Raises the first rest from 1 to 9, so that the order by display voice differs from the order
    // of the slots.
    Step([&] { event.GetDurationVoice(0)->SetDisplayVoice(transaction, 9); });
    ExpectExactUndoRedo([&] { event.SpreadSelectedVoices(transaction); });
    // Ordered by display voice: 2 (slot 1), 3 (slot 2), 9 (slot 0); lo and hi
    // lie two thirds of the way from the neighbours.
    const std::int32_t lo = (0x1000 + 2 * 0x3000) / 3;
    const std::int32_t hi = (0x6000 + 2 * 0x3000) / 3;
    std::vector<std::pair<std::int32_t, int>> seen;
    for (CVerticalEventChunk* each : Events())
        seen.emplace_back(each->GetPosition(), each->CountVoices());
    // With three voices the places lie 0, 1 and 2 thirds of the way from lo (9557) to hi (16384).
    // The unselected voice is counted in the order but stays at 0x3000, so the last one lands at
    // 9557 + 4551 = 14108.
    const std::vector<std::pair<std::int32_t, int>> expected = {
        {0x1000, 0}, {lo, 1}, {0x3000, 1}, {lo + (hi - lo) * 2 / 3, 1}, {0x6000, 0}};
    EXPECT_EQ(seen, expected);
}

TEST_F(EventVoices, DeletingTheSelectionTakesTheEventWithItsLastVoice)
{
    CVerticalEventChunk& event = Event(0x1000);
    Rest(event, 4, 0, 0).Select();
    Rest(event, 4, 0, 2);
    // Starts at a value that is neither a slot nor -1, so a result that was never assigned would
    // show.
    int first = -2;
    ExpectExactUndoRedo([&] { first = event.DeleteSelected(transaction); });
    // The result is the slot of the voice that remains, or -1 once the event itself is gone. After
    // that the event reference must not be used, hence the check through Events().
    EXPECT_EQ(first, 2);
    event.GetVoice(2)->Select();
    ExpectExactUndoRedo([&] { first = event.DeleteSelected(transaction); });
    EXPECT_EQ(first, -1);
    EXPECT_TRUE(Events().empty());
}

TEST_F(EventVoices, RoomLeftOfTheVoicesWidensTheLimitsOfAMove)
{
    CVerticalEventChunk& first = Event(0x2000);
    CVerticalEventChunk& second = Event(0x5000);
    for (CVerticalEventChunk* event : {&first, &second}) {
        std::unique_ptr<CDurationChunk> wide = std::make_unique<CWideVoiceChunk>(transaction.NextId(), 8);
        ASSERT_TRUE(CDurationChunk::SetVerticalEvent(wide, *event));
    }
    // Eight quarters of 9/8 staff space are two clef gaps.
    const std::int32_t s = Measure().GetNoteheadWidth();
    const std::int32_t gap = s + s / 4;
    std::int32_t out = 0;
    // False means the wish was cut back to the limit in out. Going right, the room needed by the
    // next event counts; going left, the event's own room does. Nothing is moved, so both checks
    // start from the same positions.
    EXPECT_FALSE(first.AdjustPosition(0x7000, &out, 0));
    EXPECT_EQ(out, 0x5000 - gap - 2 * s);
    EXPECT_FALSE(second.AdjustPosition(0x1000, &out, 0));
    EXPECT_EQ(out, 0x2000 + gap + 2 * s);
    // The limit itself is still allowed.
    EXPECT_TRUE(second.AdjustPosition(0x2000 + gap + 2 * s, &out, 0));
}

} // namespace
} // namespace jx
