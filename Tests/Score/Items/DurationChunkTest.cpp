/*
 * Checks how a rest or chord gets its length, beams, voice and stored form. Small rest subclasses
 * stand in for chords by overriding the queries a rule depends on: beam neighbours, grace kind,
 * tremolo or ties. The first tests build chunks with no score around them. The DurationChunks
 * tests place them in the events of a measure and edit them through recorded steps, so that undo
 * can be checked too. Events and ties have to be in place before the step under test, since the
 * edit works through them.
 */
#include "Support/TimingFixture.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/ChunkFactory.h"

namespace jx {
namespace {

// A rest that answers as a member of a beam with the given neighbours.
class CBeamedTestRest : public CRestChunk {
public:
    CBeamedTestRest(ScoreId id, int code) : CRestChunk(id, code, 0) {}
    // True with both pointers null means a beam without neighbours, which is not the same as being
    // in no beam. The pointers own nothing, so the rests they name must outlive the call.
    bool GetBeamNeighbours(const CDurationChunk*& previous, const CDurationChunk*& next) const override
    {
        previous = before;
        next = after;
        return true;
    }
    const CDurationChunk* before = nullptr;
    const CDurationChunk* after = nullptr;
};

TEST(DurationChunk, DurationsFollowCodeAndDots)
{
    struct Case {
        int code, dots;
        std::int32_t duration;
    };
    // Code 4 lasts 43008, each higher code halves that, and each dot adds half of the previous
    // addition. Code 5 with two dots is 21504 + 10752 + 5376 = 37632. Code 4 with six dots is 2 *
    // 43008 - 672 = 85344. Code 19 is 43008 / 32768, cut down to 1.
    for (const Case& c : {Case{4, 0, 43008}, Case{4, 1, 64512}, Case{5, 2, 37632}, Case{4, 6, 85344},
                          Case{1, 0, 344064}, Case{9, 0, 1344}, Case{19, 0, 1}}) {
        const CRestChunk rest(1, c.code, c.dots);
        EXPECT_EQ(rest.GetDuration(true), c.duration) << c.code << "/" << c.dots;
        // With neither a grace kind nor a tremolo in play, both values of the flag must agree.
        EXPECT_EQ(rest.GetDuration(false), c.duration);
    }
    // In MIDI ticks of 480 a quarter: a dotted half, a 16th.
    EXPECT_EQ(CRestChunk(1, 3, 1).GetDurationIn(480), 1440);
    EXPECT_EQ(CRestChunk(1, 6, 0).GetDurationIn(480), 120);
    // Dots do not count towards the resolution: code 6 gives 16 with two dots as well.
    EXPECT_EQ(CRestChunk(1, 6, 2).GetResolution(), 16);
}

// A rest that answers as a grace chord or a tremolo member would.
class CGraceTestRest : public CRestChunk {
public:
    // The overrides are not in force while the base constructor runs, so the scaled length has to
    // be worked out when it is asked for.
    CGraceTestRest(int code, int grace, bool tremolo) : CRestChunk(1, code, 0), grace(grace), tremolo(tremolo) {}
    int GetGraceKind() const override { return grace; }
    bool IsInTremolo() const override { return tremolo; }
    int grace;
    bool tremolo;
};

TEST(DurationChunk, GraceChordsAndTremolosScaleTheirValue)
{
    // 21504 * 2 / 5 = 8601.6 is cut to 8601; the appoggiatura below takes a third, 7168.
    EXPECT_EQ(CGraceTestRest(5, durationGraceAcciaccatura, false).GetDuration(false), 8601);
    EXPECT_EQ(CGraceTestRest(5, durationGraceAppoggiatura, false).GetDuration(false), 7168);
    // A tremolo member counts half its written value: 86016 becomes 43008, one quarter, hence 96
    // ticks at 96 a quarter.
    EXPECT_EQ(CGraceTestRest(3, durationGraceNone, true).GetDuration(true), 43008);
    EXPECT_EQ(CGraceTestRest(3, durationGraceNone, true).GetDurationIn(96), 96);
}

TEST(DurationChunk, CodesThatWouldLastNothingAreRefused)
{
    EXPECT_EQ(CDurationChunk::CodeLength(0), 0);
    // One halving past code 19 gives 43008 / 65536, which is below 1 and so cut to 0.
    EXPECT_EQ(CDurationChunk::CodeLength(20), 0);
    EXPECT_EQ(CDurationChunk::CodeLength(19), 1);
    CRestChunk rest(1, 5, 0);
    for (int code : {0, -1, 20, 64, 1000})
        EXPECT_FALSE(rest.SetParamRaw(durationParamCode, code)) << code;
    // The raw setter refuses a seventh dot, whereas SetDots cuts the count down to six.
    EXPECT_FALSE(rest.SetParamRaw(durationParamDots, 7));
    // A refused value must leave both the code and the length as they were.
    EXPECT_EQ(rest.GetCode(), 5);
    EXPECT_EQ(rest.GetDuration(true), 21504);
    // A constructor cannot refuse: it takes a quarter instead.
    EXPECT_EQ(CRestChunk(1, 0, 0).GetCode(), 4);
}

TEST(DurationChunk, BeamCountsGiveExtraBeamsToThePartialSide)
{
    CBeamedTestRest eighth(1, 5), sixteenth(2, 6), thirtySecond(3, 7);
    // Starting from -1 shows that both counts are written even for a chunk in no beam.
    int left = -1, right = -1;
    CRestChunk(4, 6, 0).GetBeamCounts(left, right, false);   // in no beam
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
    // A 32nd between an eighth and a 16th: partial beams to the right.
    thirtySecond.before = &eighth;
    thirtySecond.after = &sixteenth;
    // The 32nd has 3 beams, the eighth 1 and the 16th 2. The left side gets the 1 beam shared with
    // the eighth, the right side all 3. With the last argument true, the right side too is limited
    // to the shared beams and falls to 2.
    thirtySecond.GetBeamCounts(left, right, false);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 3);
    thirtySecond.GetBeamCounts(left, right, true);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 2);
    // A 16th after an eighth, last in its beam.
    sixteenth.before = &eighth;
    sixteenth.GetBeamCounts(left, right, false);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 0);
}

// A rest standing in for a chord tied to the chunks it is given.
class CTiedTestRest : public CRestChunk {
public:
    CTiedTestRest(ScoreId id) : CRestChunk(id, 4, 0) {}
    // Side 0 asks for the chord before and any other value for the one after; null ends the chain.
    CDurationChunk* GetTiedChord(int side) const override { return side == 0 ? before : after; }
    CDurationChunk* before = nullptr;
    CDurationChunk* after = nullptr;
};

class DurationChunks : public test::TimingFixture {
protected:
    CTiedTestRest& TiedRest(CVerticalEventChunk& event)
    {
        std::unique_ptr<CDurationChunk> chunk = std::make_unique<CTiedTestRest>(document.NextObjectId());
        // The reference is to the rest itself, not to the local pointer, so it can be returned
        // once the event has taken the rest over.
        auto& rest = static_cast<CTiedTestRest&>(*chunk);
        EXPECT_TRUE(CDurationChunk::SetVerticalEvent(chunk, event));
        return rest;
    }
};

TEST_F(DurationChunks, ATieChainChangesVoiceTogether)
{
    CTiedTestRest& a = TiedRest(Event(0));
    CTiedTestRest& b = TiedRest(Event(0x3000));
    CTiedTestRest& c = TiedRest(Event(0x6000));
    // Ties are linked in both directions because the voice change starts at the middle rest and
    // has to reach either end.
    a.after = &b;
    b.before = &a;
    b.after = &c;
    c.before = &b;
    Step([&] { b.SetVoice(transaction, 3); });
    for (const CTiedTestRest* rest : {&a, &b, &c}) {
        EXPECT_EQ(rest->GetVoice(), 3);
        EXPECT_EQ(rest->GetPermanentVoice(), 3);
        EXPECT_EQ(rest->GetVerticalEvent()->GetVoice(3), rest);
    }
    ASSERT_TRUE(history.Undo());
    for (const CTiedTestRest* rest : {&a, &b, &c})
        EXPECT_EQ(rest->GetVoice(), 0);
}

TEST_F(DurationChunks, DotsStayWithinZeroToSixAndMakeOneStep)
{
    CRestChunk& rest = Rest(Event(0), 4, 6);
    // True as the last argument adds to the count, so 6 + 1 is held at 6; false sets the count
    // itself.
    Step([&] { rest.SetDots(transaction, 1, true); });
    EXPECT_EQ(rest.GetDots(), 6);
    Step([&] { rest.SetDots(transaction, 0, false); });
    Step([&] { rest.SetDots(transaction, -1, true); });
    EXPECT_EQ(rest.GetDots(), 0);
    // Both undos are needed to get back past the step that set 0 dots.
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(rest.GetDots(), 6);
    // Without a step the count is set directly, limited the same way.
    rest.SetDots(transaction, 9, false);
    EXPECT_EQ(rest.GetDots(), 6);
    // The event stands at 0, so the content is as long as a quarter with six dots.
    EXPECT_EQ(Measure().GetContentLength(), 85344);
}

TEST_F(DurationChunks, BodyIsFifteenBytesOrThirtyOneWithARecognitionRectangle)
{
    CRestChunk& rest = Rest(Event(0), 5, 2, 1);
    // A negative permanent voice has to survive the file as well, so it is set apart from voice 1.
    rest.SetPermanentVoiceRaw(-1);
    for (const bool recognized : {false, true}) {
        if (recognized)
            rest.SetRecogRect(CImageArea(CRect(10, 20, 30, 40), 3));
        CLnfWriter writer;
        rest.Write(writer, false);
        // Head 10, duration body, base pitch 4.
        EXPECT_EQ(writer.GetLength(), 10 + (recognized ? 31 : 15) + 4);
        CLnfReader reader(writer, nullptr);
        CScoreObjectList objects;
        ASSERT_TRUE(CreateChunkFromStream(objects, reader));
        ASSERT_EQ(objects.size(), 1u);
        // A cast to a reference throws on the wrong type, so a chunk of another class fails here.
        const auto& read = dynamic_cast<const CRestChunk&>(*objects[0]);
        EXPECT_EQ(read.GetVoice(), 1);
        EXPECT_EQ(read.GetPermanentVoice(), -1);
        EXPECT_EQ(read.GetCode(), 5);
        EXPECT_EQ(read.GetDots(), 2);
        EXPECT_EQ(read.GetRecogRect().GetPage(), recognized ? 3 : -1);
        // The event is read back as an object id in the first reference row, not as a pointer.
        EXPECT_EQ(read.GetReferenceRows()[0][0], rest.GetVerticalEvent()->GetObjectId());
    }
}

TEST_F(DurationChunks, MovingToAnOccupiedVoiceSwapsAndUndoSwapsBack)
{
    CVerticalEventChunk& event = Event(0);
    CRestChunk& first = Rest(event, 4, 0, 0);
    CRestChunk& second = Rest(event, 5, 0, 2);
    // The change is in force again after the undo and redo, so the checks below see the swapped
    // voices.
    ExpectExactUndoRedo([&] { first.SetVoice(transaction, 2); });
    EXPECT_EQ(event.GetVoice(2), &first);
    EXPECT_EQ(event.GetVoice(0), &second);
    EXPECT_EQ(first.GetPermanentVoice(), 2);
    EXPECT_EQ(second.GetVoice(), 0);
}

TEST_F(DurationChunks, FermataAndHoldReachTheMidiRendition)
{
    CRestChunk& rest = Rest(Event(0), 4);
    const std::string id = std::to_string(rest.GetObjectId());
    // The whole list is compared at the end, so calls made while placing the rest must not be in
    // it.
    midi->calls.clear();
    // With -1 the fermata goes on and is reported with a hold of 50; the next step raises the hold
    // to 80, and 0 takes the fermata off.
    Step([&] { rest.SetFermata(transaction, -1); });
    Step([&] { rest.SetStemParam(transaction, durationParamFermataHold, 80); });
    Step([&] { rest.SetFermata(transaction, 0); });
    EXPECT_EQ(midi->calls, (std::vector<std::string>{"fermata " + id + " 50", "fermata " + id + " 80",
                                                     "no fermata " + id}));
}

} // namespace
} // namespace jx
