/*
 * Checks how CSystemSpacer spreads the events of a system, using test voices whose room is chosen
 * by hand. Quarter puts such a voice into an event, Space or RetimeAndLayout runs the spacing, and
 * the tests then compare positions, slots, needed room and system width with worked numbers.
 * Positions run over 32768 units for the width, so one space unit is 2104 of them at width 10668.
 * Times have to be recalculated before the spacer runs, because events share a slot by their time.
 */
#include "Skeleton/CSystemSpacer.h"
#include "Skeleton/CStaff.h"
#include "Support/TimingFixture.h"

#include <cmath>

namespace jx {
namespace {

// A voice item whose room on both sides of its event is given.
class CSpacingTestVoice : public CDurationChunk {
public:
    // Extents count quarters of the space unit: 40 asks for 40 × 2104 / 4 = 21040 position units,
    // which is 10u in the sums below.
    CSpacingTestVoice(ScoreId id, std::int32_t left, std::int32_t right)
        : CDurationChunk(MakeScoreTag("spvc"), id, 4, 0), m_nLeft(left), m_nRight(right)
    {
    }
    std::int32_t GetLeftExtent() const override { return m_nLeft; }
    std::int32_t GetRightExtent() const override { return m_nRight; }
    void Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) override {}
    int GetToolId(CChunkBox*) override { return 0; }
    CDurationChunk* PasteInto(CVerticalEventChunk&, int, CEditTransaction&, CPasteAssociationsMap&) override
    {
        return nullptr;
    }

private:
    std::int32_t m_nLeft;
    std::int32_t m_nRight;
};

class SystemSpacing : public test::TimingFixture {
protected:
    CMeasure& MeasureOf(std::size_t staff) { return *System(0).GetMeasure(staff); }

    // A quarter-note event at the position with the given room, in the
    // staff's measure of the first system.
    CVerticalEventChunk& Quarter(std::int32_t position, std::int32_t left, std::int32_t right, std::size_t staff = 0)
    {
        CVerticalEventChunk& event = *CVerticalEventChunk::Insert(transaction, MeasureOf(staff), position);
        // The variable has the base pointer type because SetVerticalEvent gets it without a move;
        // a pointer to the derived class could not be converted there.
        std::unique_ptr<CDurationChunk> voice =
            std::make_unique<CSpacingTestVoice>(transaction.NextId(), left, right);
        EXPECT_TRUE(CDurationChunk::SetVerticalEvent(voice, event));
        return event;
    }

    // The new staff goes behind the present ones, so its index is the former staff count.
    // MeasureOf can be used for it only once the missing measures are made.
    CStaff& AddStaff(std::int32_t ossiaKind)
    {
        CStaff& staff = *Manager().InsertStaff(kNoScoreId, ossiaKind, Manager().GetStaffCount());
        System(0).CreateMissingMeasures();
        return staff;
    }

    // Call this inside a Step, since the spacer edits through the open transaction. The needed
    // room is copied out because the spacer is gone when the method returns.
    void Space(bool allowWidening)
    {
        System(0).RecalcTimes();
        CSystemSpacer spacer(System(0), &transaction, allowWidening, 0, 100);
        spacer.Run();
        neededRoom = spacer.GetNeededRoom();
    }

    std::int32_t neededRoom = 0;
};

TEST_F(SystemSpacing, SpaceUnitIsNineEighthsOfTheStaffHeightInPositionUnits)
{
    EXPECT_EQ(System(0).GetWidth(), 10668);
    EXPECT_EQ(CSystemSpacer::GetSpaceUnit(Measure()), 2104);   // 685 / 10668 of 32768
}

// Two events of 2u + 10u and 10u + u: 48392 is needed, more than the width.
TEST_F(SystemSpacing, ColumnsNeedingMoreRoomAreWidenedUnlessWideningIsOff)
{
    CVerticalEventChunk& first = Quarter(0x1000, 0, 40);
    CVerticalEventChunk& second = Quarter(0x2000, 0, 40);

    // The sum is 23 × 2104 = 48392 against 32768 available. Without widening the run still reports
    // the need but leaves both events where they were.
    Step([&] { Space(false); });
    EXPECT_EQ(neededRoom, 48392);
    EXPECT_EQ(System(0).GetWidth(), 10668);
    EXPECT_EQ(first.GetPosition(), 0x1000);
    EXPECT_EQ(second.GetPosition(), 0x2000);

    Step([&] { System(0).RetimeAndLayout(&transaction); });
    EXPECT_EQ(System(0).GetWidth(), 19694);   // ceil(1.25 × 10668 × 48392 / 32768)
    EXPECT_LT(first.GetPosition(), second.GetPosition());
    EXPECT_NE(second.GetPosition(), 0x2000);
    // One undo takes back the width and the positions together, as both were changed in the same
    // step.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(System(0).GetWidth(), 10668);
    EXPECT_EQ(second.GetPosition(), 0x2000);

    // With this option set, the same layout call keeps the width, and because the events do not
    // fit, their positions stay as well.
    document.SetNumberedOption(CSystem::kOptionConstrainMeasureWidths, 1);
    Step([&] { System(0).RetimeAndLayout(&transaction); });
    EXPECT_EQ(System(0).GetWidth(), 10668);
    EXPECT_EQ(second.GetPosition(), 0x2000);
}

// 2u + 5u and 5u + u: 27352 fits, but leaves less than 8192 free.
TEST_F(SystemSpacing, LittleFreeRoomFailsTheFirstAttemptAndWidensByAQuarter)
{
    // The comma operator makes the event at 0x1000 first and drops its reference; only the second
    // event is bound.
    CVerticalEventChunk& second = (Quarter(0x1000, 0, 20), Quarter(0x2000, 0, 20));
    Step([&] { Space(false); });
    EXPECT_EQ(neededRoom, 27352);
    EXPECT_EQ(second.GetPosition(), 0x2000);

    // 13 × 2104 = 27352 leaves 5416 free. With widening allowed the width grows to 13335, and the
    // room reported is then the full 32768.
    Step([&] { Space(true); });
    EXPECT_EQ(neededRoom, 32768);
    EXPECT_EQ(System(0).GetWidth(), static_cast<std::int32_t>(std::ceil(1.25 * 10668)));
    EXPECT_NE(second.GetPosition(), 0x2000);
}

TEST_F(SystemSpacing, SlotsTakeTheLargerRoomsAndStayInTimeOrder)
{
    // Slots are added by hand and Run is not called, so no transaction is needed.
    CSystemSpacer spacer(System(0), nullptr, true, 0, 0);
    spacer.AddSlot(43008, 10, 20, 0, 0x4000);
    spacer.AddSlot(0, 5, 5, 0, 0x1000);
    spacer.AddSlot(43008, 30, 1, 0, 0x5000);
    ASSERT_EQ(spacer.GetSlots().size(), 2u);
    // Both calls for time 43008 end in one slot: left is the larger of 10 and 30, right the larger
    // of 20 and 1, and the old position stays that of the first call.
    const CSystemSpacer::TimeSlot& slot = spacer.GetSlots()[1];
    EXPECT_EQ(spacer.GetSlots()[0].time, 0);
    EXPECT_EQ(slot.leftRoom, 30);
    EXPECT_EQ(slot.rightRoom, 20);
    EXPECT_EQ(slot.oldX[0], 0x4000);
}

// Events at time 0 get 2u more on their left, the measure's last one u more
// on its right; two staves share the slots and line up; an ossia staff is
// left alone.
TEST_F(SystemSpacing, StavesShareSlotsAndLineUpWhileOssiaStavesStay)
{
    AddStaff(ossiaNone);
    AddStaff(ossiaAbove);
    CVerticalEventChunk& a0 = Quarter(0x0800, 2, 4, 0);
    CVerticalEventChunk& a1 = Quarter(0x3000, 0, 4, 0);
    CVerticalEventChunk& b0 = Quarter(0x1800, 0, 8, 1);
    CVerticalEventChunk& b1 = Quarter(0x2000, 4, 4, 1);
    // A right extent of 200 would be 50u = 105200, far over the width, so the spacing below could
    // not succeed if this staff counted.
    CVerticalEventChunk& ossia = Quarter(0x7000, 0, 200, 2);

    CSystemSpacer spacer(System(0), &transaction, false, 0, 100);
    System(0).RecalcTimes();
    Step([&] { spacer.Run(); });
    // First slot: left 1052 + 4208 = 5260, right 4208 from the second staff. Second slot: left
    // 2104, right 2104 + 2104 = 4208. Together 15780, which leaves enough free room without
    // widening.
    const std::int32_t u = 2104;
    ASSERT_EQ(spacer.GetSlots().size(), 2u);
    EXPECT_EQ(spacer.GetSlots()[0].leftRoom, 2 * u / 4 + 2 * u);
    EXPECT_EQ(spacer.GetSlots()[0].rightRoom, 8 * u / 4);
    EXPECT_EQ(spacer.GetSlots()[1].leftRoom, 4 * u / 4);
    EXPECT_EQ(spacer.GetSlots()[1].rightRoom, 4 * u / 4 + u);
    EXPECT_EQ(a0.GetPosition(), b0.GetPosition());
    EXPECT_EQ(a1.GetPosition(), b1.GetPosition());
    EXPECT_EQ(a0.GetPosition(), spacer.GetSlots()[0].x);
    EXPECT_EQ(a1.GetPosition(), spacer.GetSlots()[1].x);
    EXPECT_EQ(ossia.GetPosition(), 0x7000);
}

TEST_F(SystemSpacing, AWholeRestAloneStandsInTheMiddle)
{
    CVerticalEventChunk& event = Event(0x0400);
    Rest(event, 2);
    Step([&] { System(0).RetimeAndLayout(&transaction); });
    // Half of 32768, wherever the event stood before.
    EXPECT_EQ(event.GetPosition(), 16384);
}

TEST_F(SystemSpacing, OtherItemsFollowTheEventsAroundThem)
{
    CVerticalEventChunk& first = Quarter(0x1000, 0, 4);
    CVerticalEventChunk& second = Quarter(0x3000, 0, 4);
    // The symbol starts halfway between the two events, so it has to end halfway between their new
    // positions.
    auto symbol = std::make_unique<test::CTestSymbol>(transaction.NextId());
    symbol->SetPositionRaw(0x2000);
    CMeasureChunk& between = Measure().InsertChunk(std::move(symbol));
    Step([&] { Space(true); });
    EXPECT_NE(first.GetPosition(), 0x1000);
    EXPECT_EQ(between.GetPosition(), (first.GetPosition() + second.GetPosition()) / 2);
}

} // namespace
} // namespace jx
