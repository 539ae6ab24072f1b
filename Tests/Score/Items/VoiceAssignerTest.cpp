/*
 * Checks how the chunks of an event are spread over its four voice slots so that voices run on
 * from a neighbouring event. Some tests ask CVoiceAssigner directly and look at the order it
 * proposes and the candidates it accepted; others go through MakeVoicesContinuous or the
 * normalizing of measures, which carry the order out. Pitch, beams, tuplets, ties and permanent
 * voices pull a chord towards a slot, and each is tried against the free case. Chords are built
 * first and spanners second, because a spanner refers to chords that already exist.
 */
#include "Support/TimingFixture.h"

#include "Items/CBeamChunkData.h"
#include "Items/CClefChunk.h"
#include "Items/CLongChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CTieChunkData.h"
#include "Items/CVoiceAssigner.h"
#include "Operations/COpLongChunk.h"
#include "Skeleton/CStaff.h"

#include <initializer_list>

namespace jx {
namespace {

// Larger values are higher pitches, and the lines of a staff lie two steps apart, so the outer
// lines differ by 8.
constexpr std::int32_t kVoiceLow = 0x88000;    // bottom line
constexpr std::int32_t kVoiceHigh = 0x88008;   // top line

// A tuplet without markers over the chords it is given, in the voice it is
// given: its chords list it, as the chords of a tuplet do, and it names them
// as its first and last members.
class CVoiceTestTuplet : public CTupletChunkData {
public:
    CVoiceTestTuplet(ScoreId id, std::initializer_list<CDurationChunk*> chords, int voice) : CTupletChunkData(id)
    {
        SetRatio(1, 1, CString());
        SetVoice(voice);
        // The link is made from the chord's side, so the chords must exist before the tuplet and
        // outlive its use of them.
        for (CDurationChunk* chord : chords)
            chord->AddTuplet(*this);
    }
    CChunk* GetFirstMember() const override { return GetFirstDuration(); }
    CChunk* GetLastMember() const override { return GetLastDuration(); }
};

class VoiceAssigner : public test::TimingFixture {
protected:
    VoiceAssigner() { GrowTo(2); }

    CStaff& Staff() { return *Manager().GetStaff(0); }

    // Reuses an event already standing at the position, so that two calls with the same position
    // put their chords into one event instead of two.
    CVerticalEventChunk& At(std::int32_t position, std::size_t system = 0)
    {
        if (CVerticalEventChunk* event = Measure(system).FindEventAtPosition(position, false, false))
            return *event;
        return Event(position, system);
    }

    // Without a step: a chord of the code in the slot with notes at the pitches.
    CStemChunk& Chord(CVerticalEventChunk& event, int slot, std::initializer_list<std::int32_t> pitches, int code = 5)
    {
        auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, event, slot, code));
        for (std::int32_t pitch : pitches)
            CNoteChunk::Insert(transaction, *chord, pitch);
        return *chord;
    }

    void Tie(CNoteChunk& start, CNoteChunk& end)
    {
        Step([&] {
            const ScoreId id = transaction.NextId();
            transaction.Execute(std::make_unique<COpLongChunkCreate>(score, Staff(), CTieChunkData::kTag, id, 0));
            // The create operation hands back no pointer, so the tie is looked up by the id
            // reserved for it. That works only after the operation has run, and the two notes are
            // attached after that, start before end.
            CLongChunkData* tie = Staff().FindLongChunkData(id);
            transaction.Execute(std::make_unique<COpLongChunkAssociate>(score, *tie, start));
            transaction.Execute(std::make_unique<COpLongChunkAssociate>(score, *tie, end));
        });
    }

    // This is the slot, counted from 0, and not the display voice.
    static int SlotOf(const CDurationChunk& chunk) { return chunk.GetVoice(); }
};

TEST_F(VoiceAssigner, ALoneChordContinuesTheVoiceBeforeIt)
{
    Chord(At(0x1000), 2, {kVoiceHigh}, 4);
    CStemChunk& lone = Chord(At(0x3000), 0, {kVoiceLow}, 4);
    // The only voice before it sits in slot 2, so the chord moves there from slot 0 although its
    // pitch is far lower.
    ExpectExactUndoRedo([&] { lone.GetVerticalEvent()->MakeVoicesContinuous(transaction, true); });
    EXPECT_EQ(SlotOf(lone), 2);
    // Already continuous: no step at all.
    const int steps = history.GetUndoCount();
    Step([&] { lone.GetVerticalEvent()->MakeVoicesContinuous(transaction, true); });
    EXPECT_EQ(history.GetUndoCount(), steps);
}

TEST_F(VoiceAssigner, OrderingsThatOnlyMoveEmptySlotsCountOnce)
{
    struct Case {
        std::vector<int> filled;   // filled slots of the event
        int fixedSlot;            // slot whose chunk keeps it, -1 none
        std::size_t accepted;
    };
    // One chunk has 4 places to go, two have 4 * 3 = 12 and four have 4 * 3 * 2 * 1 = 24. A chunk
    // fixed in slot 1 leaves the other chunk 3 places, or a single ordering if it is alone.
    const Case cases[] = {
        {{0}, -1, 4}, {{0, 2}, -1, 12}, {{0, 1, 2, 3}, -1, 24}, {{0, 1}, 1, 3}, {{1}, 1, 1},
    };
    // The assigner needs an event before the tested one to compare with; without it no orderings
    // would be tried and the accepted list would stay empty.
    Chord(At(0x1000), 0, {kVoiceHigh}, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.filled));
        CVerticalEventChunk& event = At(0x3000);
        for (int slot : c.filled)
            Chord(event, slot, {kVoiceLow + 2 * slot}, 4);
        if (c.fixedSlot >= 0)
            event.GetDurationVoice(c.fixedSlot)->SetPermanentVoiceRaw(c.fixedSlot);
        CVoiceAssigner assigner;
        VoiceOrder out{};
        EXPECT_TRUE(assigner.Assign(event, out));
        EXPECT_EQ(assigner.GetAccepted().size(), c.accepted);
        if (c.fixedSlot >= 0)
            for (const auto& candidate : assigner.GetAccepted())
                EXPECT_EQ(candidate->GetRecord(c.fixedSlot)->chunk, event.GetDurationVoice(c.fixedSlot));
        // Clears 0x3000, so that the next case starts with a new event and no leftover voices.
        Step([&] { event.Delete(transaction, nullptr); });
    }
}

TEST_F(VoiceAssigner, WithoutVoicesBeforeItTheHighestVoiceComesFirst)
{
    struct Case {
        const char* name;
        int fixedSlot;
        VoiceOrder order;
    };
    // Slot 0 a low chord, slot 1 a rest on the top line, slot 3 a chord with
    // its stem up on the top line, slot 2 empty.
    const Case cases[] = {
        {"free voices", -1, {3, 1, 0, 2}},
        {"slot 1 keeps its voice", 1, {3, 1, 0, 2}},
        {"slot 0 keeps its voice", 0, {0, 3, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVerticalEventChunk& event = At(0x1000);
        Chord(event, 0, {kVoiceLow + 2}, 4);
        Rest(event, 4, 0, 1).SetBasePitch(kVoiceHigh);
        Chord(event, 3, {kVoiceHigh}, 4);
        if (c.fixedSlot >= 0)
            event.GetDurationVoice(c.fixedSlot)->SetPermanentVoiceRaw(c.fixedSlot);
        CVoiceAssigner assigner;
        VoiceOrder out{};
        assigner.Assign(event, out);
        EXPECT_EQ(out, c.order);
        EXPECT_TRUE(assigner.GetAccepted().empty()) << "no reference, nothing tried";
        Step([&] { event.Delete(transaction, nullptr); });
    }
}

TEST_F(VoiceAssigner, BeamsTupletsTiesAndFixedVoicesHoldAChordInItsVoice)
{
    enum Binding { none, beam, tuplet, tie, fixed };
    struct Case {
        const char* name;
        Binding binding;
        int slot;
    };
    // Before: a high chord in slot 0 and a low one in slot 1. The chord
    // placed after them is high, so left free it joins slot 0.
    const Case cases[] = {
        {"free", none, 0},
        {"beamed from the low voice", beam, 1},
        {"in a tuplet of the low voice", tuplet, 1},
        {"tied from the low voice", tie, 1},
        {"kept in slot 2", fixed, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chord(At(0x1000), 0, {kVoiceHigh});
        // Only two steps lower, yet the free chord goes to slot 0, whose pitch it repeats. A
        // result of slot 1 therefore comes from the binding and not from the pitch.
        CStemChunk& low = Chord(At(0x1000), 1, {kVoiceHigh - 2});
        CStemChunk& placed = Chord(At(0x3000), 3, {kVoiceHigh});
        if (c.binding == beam) {
            Step([&] {
                CBeamChunkData* data = CBeamChunkData::Create(&transaction, Staff());
                data->AddMember(&transaction, low);
                data->AddMember(&transaction, placed);
            });
        } else if (c.binding == tuplet) {
            auto owned = std::make_unique<CVoiceTestTuplet>(transaction.NextId(),
                                                            std::initializer_list<CDurationChunk*>{&low, &placed}, 1);
            // The staff takes over the tuplet that release() lets go, and DeleteSpanners below
            // removes it with the other spanners.
            ASSERT_TRUE(owned.release()->SetOwner(&Staff()));
        } else if (c.binding == tie) {
            Tie(*low.GetFirstNote(), *placed.GetFirstNote());
        } else if (c.binding == fixed) {
            // The permanent voice wins over the slot the chord stands in: it is in 3, is fixed to
            // 2 and has to move to 2.
            placed.SetPermanentVoiceRaw(2);
        }
        placed.GetVerticalEvent()->MakeVoicesContinuous(transaction, false);
        EXPECT_EQ(SlotOf(placed), c.slot);
        // The spanners go before the events whose chords they refer to, and the next case finds an
        // empty measure.
        Step([&] {
            Staff().DeleteSpanners(transaction);
            Measure(0).DeleteAllEvents(transaction);
        });
    }
}

TEST_F(VoiceAssigner, ATupletStartingAtAMovedChordTakesItsVoice)
{
    CStemChunk& placed = Chord(At(0x1000), 3, {kVoiceHigh});
    CStemChunk& next = Chord(At(0x3000), 3, {kVoiceHigh});
    auto owned = std::make_unique<CVoiceTestTuplet>(transaction.NextId(),
                                                    std::initializer_list<CDurationChunk*>{&placed, &next}, 3);
    // Kept because owned is empty after release(), while the tuplet's voice is still to be
    // checked.
    CVoiceTestTuplet* data = owned.get();
    ASSERT_TRUE(owned.release()->SetOwner(&Staff()));
    // With no voice before it the chord goes to slot 0, and the tuplet that starts on it changes
    // from voice 3 to 0. That in turn decides the slot of the next chord.
    placed.GetVerticalEvent()->MakeVoicesContinuous(transaction, true);
    EXPECT_EQ(SlotOf(placed), 0);
    EXPECT_EQ(data->GetVoice(), 0);
    // The next chord is the tuplet's second: it follows into slot 0.
    next.GetVerticalEvent()->MakeVoicesContinuous(transaction, true);
    EXPECT_EQ(SlotOf(next), 0);
}

TEST_F(VoiceAssigner, AGraceEventLeadsIntoTheEventAfterIt)
{
    CVerticalEventChunk& grace = At(0x1000);
    grace.SetGraceRaw(graceAcciaccatura);
    Chord(grace, 0, {kVoiceHigh});
    // The event it leads into stands in the next measure.
    Chord(At(0x1000, 1), 2, {kVoiceHigh}, 4);
    CVoiceAssigner assigner;
    VoiceOrder out{};
    assigner.Assign(grace, out);
    // The chord from slot 0 is proposed for slot 2, the slot of the chord in the following event,
    // even across the barline.
    EXPECT_EQ(out[2], 0);
}

TEST_F(VoiceAssigner, NormalizingGoesOnAlongTheStaff)
{
    CStemChunk& first = Chord(At(0x1000), 2, {kVoiceHigh}, 4);
    CStemChunk& second = Chord(At(0x1000, 1), 3, {kVoiceHigh}, 4);
    // Normalizing one measure starts afresh: the second chord goes to slot 0 and does not continue
    // slot 2 of the measure before.
    ExpectExactUndoRedo([&] { Measure(1).NormalizeVoicesHere(transaction); });
    EXPECT_EQ(SlotOf(first), 2) << "this measure only";
    EXPECT_EQ(SlotOf(second), 0);
    ASSERT_TRUE(history.Undo());
    ASSERT_EQ(SlotOf(second), 3);
    // Started in the first measure, it runs on into the second, so one call brings both chords to
    // slot 0.
    ExpectExactUndoRedo([&] { Measure(0).NormalizeVoices(transaction, false, false); });
    EXPECT_EQ(SlotOf(first), 0);
    EXPECT_EQ(SlotOf(second), 0);
}

TEST_F(VoiceAssigner, ATablatureStaffKeepsItsVoices)
{
    Step([&] { Measure(0).SetStartClefKind(transaction, clefTablature); });
    // On another staff a lone voice with nothing before it would go to slot 0. The tablature clef
    // has to be set before normalizing for slot 3 to be kept.
    CRestChunk& rest = Rest(At(0x1000), 4, 0, 3);
    Step([&] { Measure(0).NormalizeVoices(transaction, false, true); });
    EXPECT_EQ(SlotOf(rest), 3);
}

} // namespace
} // namespace jx
