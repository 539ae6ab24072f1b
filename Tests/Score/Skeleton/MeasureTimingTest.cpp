#include "Support/TimingFixture.h"

namespace jx {
namespace {

// A rest that answers as a grace chord beamed with the events it is given.
class CBeamedGraceRest : public CRestChunk {
public:
    CBeamedGraceRest(ScoreId id, int code) : CRestChunk(id, code, 0) {}
    bool GetBeamEvents(std::vector<CVerticalEventChunk*>& events) const override
    {
        events = beam;
        return !beam.empty();
    }
    std::vector<CVerticalEventChunk*> beam;
};

class MeasureTiming : public test::TimingFixture {
protected:
    CVerticalEventChunk& GraceEvent(std::int32_t position, std::uint8_t kind)
    {
        CVerticalEventChunk& event = Event(position);
        event.SetGraceRaw(kind);
        return event;
    }

    CBeamedGraceRest& BeamedRest(CVerticalEventChunk& event, int code)
    {
        auto made = std::make_unique<CBeamedGraceRest>(document.NextObjectId(), code);
        CBeamedGraceRest& rest = *made;
        std::unique_ptr<CDurationChunk> chunk(made.release());
        EXPECT_TRUE(CDurationChunk::SetVerticalEvent(chunk, event));
        return rest;
    }

    bool Mismatch()
    {
        bool all = false;
        return Measure().CheckDuration(all);
    }
};

TEST_F(MeasureTiming, AVoiceFitsItsTimeSignatureWithinFiftyUnits)
{
    Meter(0, 3, 4);
    CVerticalEventChunk* last = nullptr;
    for (std::int32_t position : {0, 0x2000, 0x4000}) {
        last = &Event(position);
        Rest(*last, 4);
    }
    EXPECT_EQ(last->GetTime(), 86016);
    EXPECT_EQ(Measure().GetContentLength(), 129024);
    EXPECT_FALSE(Measure().HasDurationMismatch());
    last->SetTimeRaw(86016 + 50);
    EXPECT_FALSE(Mismatch());
    last->SetTimeRaw(86016 + 51);
    EXPECT_TRUE(Mismatch());
    // One quarter short.
    CTimeSignatureChunk& meter = *System(0).GetTimeSignature();
    meter.SetValues(4, 4, true);
    EXPECT_TRUE(Measure().HasDurationMismatch());
}

TEST_F(MeasureTiming, AWholeRestAloneFitsAnyTimeSignatureAndLongRestsLastAtMostAMeasure)
{
    CTimeSignatureChunk& meter = Meter(0, 3, 4);
    Rest(Event(0), 2);
    for (const auto& [numerator, denominator] : {std::pair{3, 4}, {6, 8}, {5, 4}, {2, 0}}) {
        meter.SetValues(numerator, denominator, true);
        EXPECT_FALSE(Measure().HasDurationMismatch()) << numerator << "/" << denominator;
    }
    // In 2/4 a whole rest then a half rest: the whole rest counts one measure.
    meter.SetValues(2, 4, true);
    Rest(Event(0x4000), 3);
    EXPECT_EQ(Measure().GetContentLength(), 86016 + 86016);
}

TEST_F(MeasureTiming, ALaterVoiceWaitsForTheAnchorAndLongRestsFollowTheirOwnVoice)
{
    Rest(Event(0), 4, 0, 0);
    CVerticalEventChunk& later = Event(0x1000);
    Rest(later, 4, 0, 1);
    // Voice 1 has nothing before, so it starts when the anchor's quarter ends.
    EXPECT_EQ(later.GetTime(), 43008);
    CVerticalEventChunk& longRests = Event(0x2000);
    Rest(longRests, 3, 0, 2);
    EXPECT_EQ(longRests.GetTime(), 0);   // the running end of its own voice
    EXPECT_EQ(Measure().GetContentLength(), 86016);
}

TEST_F(MeasureTiming, AGapInsideAVoiceMismatchesEvenWithTheRightLength)
{
    Meter(0, 2, 4);
    CVerticalEventChunk& first = Event(0);
    Rest(first, 4, 0, 1);
    CVerticalEventChunk& second = Event(0x4000);
    Rest(second, 4, 0, 1);
    EXPECT_FALSE(Measure().HasDurationMismatch());
    second.SetTimeRaw(43008 + 100);
    EXPECT_TRUE(Mismatch());
}

TEST_F(MeasureTiming, BeamedAppoggiaturasTakeTheMainEventsTimeAndMoveItOn)
{
    Rest(Event(0), 4);
    CVerticalEventChunk& grace1 = GraceEvent(0x3000, graceAppoggiatura);
    CVerticalEventChunk& grace2 = GraceEvent(0x3100, graceAppoggiatura);
    CVerticalEventChunk& main = Event(0x4000);
    Rest(main, 4);
    BeamedRest(grace2, 7);
    CBeamedGraceRest& first = BeamedRest(grace1, 7);
    first.beam = {&grace1, &grace2};
    System(0).RecalcTimes();
    EXPECT_EQ(grace1.GetDuration(false), 5376);
    EXPECT_EQ(grace1.GetTime(), 43008);
    EXPECT_EQ(grace2.GetTime(), 48384);
    EXPECT_EQ(main.GetTime(), 53760);
    EXPECT_EQ(main.GetTimeOffset(), 10752);
    // The main event's chord gives the grace notes their time.
    EXPECT_EQ(main.GetDuration(false), 43008 - 10752);
}

TEST_F(MeasureTiming, AnAcciaccaturaTakesItsTimeFromTheMainEventOrIsSpread)
{
    CVerticalEventChunk& grace = GraceEvent(0x1000, graceAcciaccatura);
    Rest(grace, 6);
    CVerticalEventChunk& main = Event(0x2000);
    Rest(main, 4);
    EXPECT_EQ(main.GetTime(), 10752);   // spread at time 0
    EXPECT_EQ(grace.GetTime(), 0);
    Rest(Event(0), 4);
    EXPECT_EQ(main.GetTime(), 43008);
    EXPECT_EQ(grace.GetTime(), 43008 - 10752);
    EXPECT_EQ(main.GetTimeOffset(), 0);
}

TEST_F(MeasureTiming, TimesAndPositionsConvert)
{
    EXPECT_EQ(Measure().PositionToLinearTime(32768), 172032);
    EXPECT_EQ(Measure().TimeToLinearPosition(86016), 16384);
    Meter(0, 3, 4);
    EXPECT_EQ(Measure().PositionToLinearTime(32768), 129024);
    // Events at 0x1000 (time 0) and 0x3000 (time 43008).
    Rest(Event(0x1000), 4);
    Rest(Event(0x3000), 4);
    EXPECT_EQ(Measure().TimeToEventPosition(0), 0x1000);
    EXPECT_EQ(Measure().TimeToEventPosition(21504), 0x2000);
    // After the last event towards position 32768 at the measure's end.
    EXPECT_EQ(Measure().TimeToEventPosition(86016), 0x3000 + (32768 - 0x3000) / 2);
    EXPECT_EQ(Measure().TimeToInsertPosition(21504), 0x2000);
    EXPECT_EQ(Measure().TimeToInsertPosition(0), 0);
    EXPECT_EQ(Measure().TimeToInsertPosition(129024), 32768);
    EXPECT_EQ(Measure().GetRhythmResolution(), 1);
    Rest(Event(0x5000), 6, 1);
    EXPECT_EQ(Measure().GetRhythmResolution(), 8);
}

TEST_F(MeasureTiming, WithoutTheMeterMeasuresAreCheckedAgainstTheWrittenLength)
{
    Manager().InsertStaff(kNoScoreId, 0, 1);
    System(0).CreateMissingMeasures();
    CMeasure& lower = *System(0).GetMeasure(1);
    Meter(0, 2, 4);
    System(0).SetParam(systemParamMeterPlayback, 0);
    Rest(Event(0), 2);                // a whole note in the first staff
    auto& event = *CVerticalEventChunk::Insert(transaction, lower, 0);
    Rest(event, 3);                   // a half note in the second
    EXPECT_EQ(System(0).GetWrittenLength(), 86016);
    EXPECT_FALSE(lower.HasDurationMismatch());
    // The first staff grows; the second no longer fills the written length
    // and, without the meter to judge by, every measure is flagged.
    Rest(Event(0x4000), 4);
    EXPECT_EQ(System(0).GetWrittenLength(), 86016 + 43008);
    EXPECT_TRUE(Measure().HasDurationMismatch());
    EXPECT_TRUE(lower.HasDurationMismatch());
}

} // namespace
} // namespace jx
