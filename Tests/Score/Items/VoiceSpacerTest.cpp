/*
 * Checks how CVoiceSpacer sets the voices of one vertical event apart. The fixture inserts an
 * event through a transaction, Chord() fills a voice slot of it, and after a spacer run the tests
 * read the offsets and accidental columns left on chords, rests and notes. Both count quarter
 * widths of a head, so 4 is one whole head. The last test reaches the same spacing through a
 * system's layout.
 */
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Items/CVoiceSpacer.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/SkeletonFixture.h"

namespace jx::test {
namespace {

class VoiceSpacing : public SkeletonFixture {
protected:
    // Starts with an empty event at 0x1000. Tests with several cases point event at a new one for
    // each case, because Chord() inserts into whichever event is current.
    VoiceSpacing() : transaction(&document, nullptr, document.GetIdCounter())
    {
        event = CVerticalEventChunk::Insert(transaction, *System(0).GetMeasure(0), 0x1000);
    }

    // A chord in the slot, shown as voice slot + 1, its stem up (height
    // above 0) or down.
    CStemChunk& Chord(int slot, int code, bool up, std::initializer_list<std::int32_t> pitches, int dots = 0,
                      std::uint8_t accidental = 0)
    {
        auto& chord = *dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, slot, code));
        for (std::int32_t pitch : pitches) {
            CNoteChunk* note = CNoteChunk::Insert(transaction, chord, pitch);
            if (accidental)
                note->SetAccidentalRaw(accidental);
        }
        chord.SetParamRaw(durationParamDisplayVoice, slot + 1);
        chord.SetParamRaw(durationParamDots, dots);
        chord.SetStemHeightRaw(up ? 7 : -7);
        return chord;
    }

    CEditTransaction transaction;
    CVerticalEventChunk* event = nullptr;
};

TEST_F(VoiceSpacing, VoicesMoveRightOnlyWhereTheirHeadsWouldCollide)
{
    struct ChordSpec {
        int code;
        bool up;
        std::initializer_list<std::int32_t> pitches;
        int dots;
    };
    struct Case {
        const char* name;
        ChordSpec first, second;   // slots 0 and 1
        std::int32_t offsets[2];
    };
    // The low digits of a pitch count steps, so 0x88004 and 0x88005 are a second apart. In the
    // dotted case the head takes 4 and the dot another 4, which puts the second chord at 8.
    const Case cases[] = {
        // The stem-down chord keeps its place, the stem-up one moves past its head.
        {"unison of a quarter and a half", {4, true, {0x88004, 0x88008}, 0}, {3, false, {0x88000, 0x88004}, 0},
         {4, 0}},
        {"unison of two quarters shares the head", {4, true, {0x88004}, 0}, {4, false, {0x88000, 0x88004}, 0},
         {0, 0}},
        {"a second with crossed stems", {4, true, {0x88004}, 0}, {4, false, {0x88005}, 0}, {4, 0}},
        {"voices apart stay aligned", {4, true, {0x88008}, 0}, {4, false, {0x88001}, 0}, {0, 0}},
        // A dot keeps four more quarter widths free beside the head.
        {"after a dotted head", {4, false, {0x88000, 0x88004}, 1}, {3, false, {0x88004}, 0}, {0, 8}},
        // On one step there is nothing to space.
        {"a unison alone", {4, true, {0x88004}, 0}, {3, false, {0x88004}, 0}, {0, 0}},
    };
    std::int32_t position = 0x2000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh event for each case, from 0x2400 upwards, keeps the chords of earlier cases out
        // of the spacing.
        event = CVerticalEventChunk::Insert(transaction, *System(0).GetMeasure(0), position += 0x400);
        CStemChunk& a = Chord(0, c.first.code, c.first.up, c.first.pitches, c.first.dots);
        CStemChunk& b = Chord(1, c.second.code, c.second.up, c.second.pitches, c.second.dots);
        CVoiceSpacer spacer(*event);
        spacer.Run();
        EXPECT_EQ(a.GetOffset(), c.offsets[0]);
        EXPECT_EQ(b.GetOffset(), c.offsets[1]);
        // There is one slot for each step between the two bounds, so equal bounds mean no slots.
        EXPECT_EQ(spacer.GetSlotCount(), static_cast<std::size_t>(spacer.GetHigh() - spacer.GetLow()));
    }
}

TEST_F(VoiceSpacing, AnEventOnOneStepGetsNoSlotsAndARestClearsTheChord)
{
    CStemChunk& chord = Chord(0, 4, true, {0x88004});
    CVoiceSpacer single(*event);
    single.Run();
    EXPECT_EQ(single.GetSlotCount(), 0u);
    EXPECT_EQ(chord.GetOffset(), 0);

    // The rest shares the chord's step, yet with it the spacer builds slots where the chord alone
    // gave none. The chord stays and the rest yields by at least one head; the exact distance is
    // left open.
    CRestChunk& rest = *CRestChunk::Insert(transaction, *event, 1, 4);
    rest.SetParamRaw(durationParamDisplayVoice, 2);
    rest.SetBasePitch(0x88004);
    CVoiceSpacer spacer(*event);
    spacer.Run();
    EXPECT_GT(spacer.GetSlotCount(), 0u);
    EXPECT_EQ(chord.GetOffset(), 0);
    EXPECT_GE(rest.GetOffset(), 4);
}

TEST_F(VoiceSpacing, AccidentalsThatWouldTouchTakeColumnsFurtherLeft)
{
    // Two steps apart, the reaches of the sharps overlap and the lower one moves from -1 to -6,
    // one more than the sharp's width of four. Eight steps apart, the two reaches of three leave
    // room, and both stay at -1.
    struct Case {
        std::int32_t low, high;
        std::int32_t columns[2];   // of the low and the high note
    };
    // A sharp reaches three steps up and down and is four quarter widths wide.
    const Case cases[] = {{0x88004, 0x88006, {-6, -1}}, {0x88000, 0x88008, {-1, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.low);
        event = CVerticalEventChunk::Insert(transaction, *System(0).GetMeasure(0), 0x6000 + (c.low & 0xFF) * 0x100);
        CStemChunk& chord = Chord(0, 4, true, {c.low, c.high}, 0, kAccidentalSharp);
        CVoiceSpacer(*event).Run();
        EXPECT_EQ(chord.FindNoteByPitch(c.low)->GetAccidentalColumn(), c.columns[0]);
        EXPECT_EQ(chord.FindNoteByPitch(c.high)->GetAccidentalColumn(), c.columns[1]);
    }
}

TEST_F(VoiceSpacing, LayingTheSystemOutSpacesTheVoicesOfItsEvents)
{
    // This is the crossed-stem second from the first test, so the same offsets, 4 and 0, show that
    // the layout spaced the event.
    CStemChunk& up = Chord(0, 4, true, {0x88004});
    CStemChunk& down = Chord(1, 4, false, {0x88005});
    System(0).RetimeAndLayout(nullptr);
    EXPECT_EQ(up.GetOffset(), 4);
    EXPECT_EQ(down.GetOffset(), 0);
}

} // namespace
} // namespace jx::test
