/*
 * Checks how a chord turns its notes, stem and marks into extents, pitch words, boxes, handles and
 * drawing calls. The first tests build chords by hand with no document and query them directly.
 * The fixture tests insert chords through a transaction, lay out their events into a shared box
 * pool, then read boxes through the indices each chord or note keeps. Layout therefore has to run
 * before a test reads those indices or draws from them. Drawing goes to a recording context, so
 * call order and arguments are compared as text. Vertical positions are pitch words, 256 to a step
 * and growing upward.
 */
#include "Support/ScoreTestObjects.h"
#include "Support/TestMemberSpan.h"
#include "Support/TimingFixture.h"

#include "Core/CScoreDocumentCore.h"
#include "Items/CChunkBox.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"

#include <algorithm>
#include <climits>
#include <initializer_list>

namespace jx {
namespace {

// Base pitch to which the tests add a step number. Multiplied by 256 it becomes a pitch word: step
// 4 gives (0x88000 + 4) * 256. Its low 16 bits are 0x8000, the form in which the ledger line calls
// expect their steps.
constexpr std::int32_t kChordLayoutStep0 = 0x88000;

// Builds a chord owned by the caller, with no event, measure or transaction behind it, so it suits
// queries that need no neighbours or layout. The sign of the stem height carries the direction. An
// empty step list gives a chord without notes, to which a test can add its own.
std::unique_ptr<CStemChunk> ChordLayoutLoose(int code, bool stemUp, std::initializer_list<int> steps, int dots = 0)
{
    auto chord = std::make_unique<CStemChunk>(1, code, dots);
    // Codes 1 and 2 get no stem height here, so stemUp has no effect on them; the tests of code 2
    // expect pitch words that stop at the heads.
    if (code > 2)
        chord->SetStemHeightRaw(stemUp ? kDefaultStemHeight : -kDefaultStemHeight);
    // The chord itself has id 1; its notes count up from 10, so the ids within one chord stay
    // distinct.
    ScoreId id = 10;
    for (int step : steps)
        chord->AddNote(std::make_unique<CNoteChunk>(id++, kChordLayoutStep0 + step, 0));
    return chord;
}

TEST(ChordLayout, RightExtentCountsHeadColumnsAndTheFlag)
{
    // Extents count in quarters of a head width, so one head is 4. Here the head lies left of the
    // stem and adds nothing beyond it on its own; the expected 8 comes from the flag.
    const auto eighth = ChordLayoutLoose(5, true, {4});
    EXPECT_EQ(eighth->GetRightExtent(), 8) << "a head left of the stem and a flag";
    // Steps 4 and 5 are too close to stand in one column, so the second head moves to the other
    // side of the stem and widens the chord from 4 to 8 without any flag.
    const auto second = ChordLayoutLoose(4, true, {4, 5});
    EXPECT_EQ(second->GetRightExtent(), 8) << "heads on both sides";
    const auto quarter = ChordLayoutLoose(4, true, {4});
    EXPECT_EQ(quarter->GetRightExtent(), 4);
    const auto down = ChordLayoutLoose(4, false, {4});
    EXPECT_EQ(down->GetRightExtent(), 4) << "stem down: the head stands right";

    test::CTestMemberSpan beam("bea-", 7);   // outlives the chord that lists it
    const auto beamed = ChordLayoutLoose(5, true, {4});
    beamed->SetBeamData(&beam);
    EXPECT_EQ(beamed->GetRightExtent(), 4) << "a beamed eighth shows no flag";
}

TEST(ChordLayout, StemEndsAndFlagAreasAsPitchWords)
{
    // The stem lengthens the chord at one end only: upward from the highest head when up, downward
    // from the lowest when down. The opposite end stays at the outermost head.
    const auto up = ChordLayoutLoose(6, true, {2, 4});
    const std::int32_t top = (kChordLayoutStep0 + 4) * 256;
    const std::int32_t bottom = (kChordLayoutStep0 + 2) * 256;
    EXPECT_EQ(up->GetTopPitchWord(false), top + kDefaultStemHeight);
    EXPECT_EQ(up->GetBottomPitchWord(false), bottom);
    EXPECT_EQ(up->GetStemEndPitch(), top + kDefaultStemHeight);
    EXPECT_EQ(up->GetFlagAreaTop(), top + kDefaultStemHeight);
    // 1536 is six steps of 256. With the stem up, the flag area starts at the stem end and reaches
    // back down towards the heads.
    EXPECT_EQ(up->GetFlagAreaBottom(), top + kDefaultStemHeight - 1536);

    const auto down = ChordLayoutLoose(9, false, {2, 4});
    EXPECT_EQ(down->GetTopPitchWord(false), top);
    EXPECT_EQ(down->GetBottomPitchWord(false), bottom - kDefaultStemHeight);
    EXPECT_EQ(down->GetBottomPitchWord(true), bottom - kDefaultStemHeight);
    EXPECT_EQ(down->GetStemEndPitch(), bottom - kDefaultStemHeight);
    // With the stem down the area reaches upward from the stem end instead. Its size grows with
    // the code: 1536 + 2 * 256 = 2048, which is 2048 / 256 = 8 steps.
    EXPECT_EQ(down->GetFlagAreaTop(), bottom - kDefaultStemHeight + 1536 + 2 * 256) << "code 9: eight steps";

    const auto whole = ChordLayoutLoose(2, true, {2, 4});
    EXPECT_EQ(whole->GetTopPitchWord(false), top);
    EXPECT_EQ(whole->GetBottomPitchWord(false), bottom);
    EXPECT_EQ(whole->GetFlagAreaTop(), 0);
    // The middle is a plain pitch, not a pitch word: halfway between steps 2 and 4 is step 3, with
    // no factor of 256.
    EXPECT_EQ(whole->GetMiddlePitch(), kChordLayoutStep0 + 3);
    EXPECT_TRUE(whole->IsOnOwnStaff());
    EXPECT_FALSE(whole->IsOnStaffAbove());
}

TEST(ChordLayout, AccidentalMetricsTable)
{
    // Each row holds an accidental value and the reach above, reach below and width expected for
    // it. The last two rows expect zeros for values that take up no room.
    const struct {
        std::uint8_t accidental;
        std::int32_t upper, lower, width;
    } cases[] = {{0x08, 3, 3, 3}, {0x0C, 3, 3, 6}, {0x20, 4, 2, 3}, {0x24, 4, 3, 6}, {0x30, 4, 2, 6},
                 {0x34, 4, 3, 8}, {0x80, 3, 3, 4}, {0x84, 3, 3, 6}, {0xC0, 1, 1, 4}, {0xC4, 1, 1, 6},
                 {0x00, 0, 0, 0}, {0x40, 0, 0, 0}};
    for (const auto& c : cases) {
        // The cast makes a failure print a number; a std::uint8_t would be streamed as a
        // character.
        SCOPED_TRACE(static_cast<int>(c.accidental));
        // Starting from -1 shows that the call writes all three outputs, even in the rows that
        // expect 0.
        std::int32_t upper = -1, lower = -1, width = -1;
        CNoteChunk::AccidentalMetrics(c.accidental, upper, lower, width);
        EXPECT_EQ(upper, c.upper);
        EXPECT_EQ(lower, c.lower);
        EXPECT_EQ(width, c.width);
    }
    // The left extent is the widest accidental beyond its column.
    auto chord = ChordLayoutLoose(4, true, {});
    // Width 8 less column 2 leaves 6. The second note has width 4 at column -1, which by the same
    // sum gives 4 + 1 = 5, so the first note decides the extent.
    chord->AddNote(std::make_unique<CNoteChunk>(20, kChordLayoutStep0, 0x34))->SetAccidentalColumn(2);
    chord->AddNote(std::make_unique<CNoteChunk>(21, kChordLayoutStep0 + 4, 0x80))->SetAccidentalColumn(-1);
    EXPECT_EQ(chord->GetLeftExtent(), 6);
}

TEST(ChordLayout, RecognitionBoundsComeFromTheNotes)
{
    auto chord = ChordLayoutLoose(4, true, {0, 4});
    // The chord gets a large rectangle of its own, yet the four bounds below must ignore it. With
    // no note rectangles set they keep the starting values of a minimum and maximum search:
    // INT32_MAX for left and top, 0 for right and bottom.
    chord->SetRecogRect(CImageArea(CRect(1, 1, 500, 500), 0));
    EXPECT_EQ(chord->GetRecogLeft(), INT32_MAX);
    EXPECT_EQ(chord->GetRecogTop(), INT32_MAX);
    EXPECT_EQ(chord->GetRecogRight(), 0);
    EXPECT_EQ(chord->GetRecogBottom(), 0);
    // Each bound comes from whichever note reaches furthest: left 10 and bottom 48 from this one,
    // top 20 and right 22 from the next. Their heights, 48 - 40 = 8 and 30 - 20 = 10, make the sum
    // of 18.
    chord->GetNotes()[0]->SetRecogRect(CImageArea(CRect(10, 40, 20, 48), 0));
    chord->GetNotes()[1]->SetRecogRect(CImageArea(CRect(12, 20, 22, 30), 0));
    EXPECT_EQ(chord->GetRecogLeft(), 10);
    EXPECT_EQ(chord->GetRecogTop(), 20);
    EXPECT_EQ(chord->GetRecogRight(), 22);
    EXPECT_EQ(chord->GetRecogBottom(), 48);
    double sum = 0;
    int count = 0;
    chord->SumHeadHeights(sum, count);
    EXPECT_EQ(count, 2);
    EXPECT_DOUBLE_EQ(sum, 18.0);
    // Unlike the four bounds, this rectangle takes in the chord's own one. That runs from 1 to 500
    // and already encloses both heads, so its edges remain.
    const CRect united = chord->GetRecogRect().GetRect();
    EXPECT_EQ(united.left, 1);
    EXPECT_EQ(united.right, 500);

    auto bare = ChordLayoutLoose(4, true, {0});
    bare->GetNotes()[0]->SetRecogRect(CImageArea(CRect(10, 40, 20, 48), 2));
    EXPECT_EQ(bare->GetRecogRect().GetPage(), 2) << "a chord without its own rectangle takes the note's";
}

TEST(ChordLayout, LedgerLineWidthsByHeadKind)
{
    // The factors are 3/4, 7/4 and 3/2 of the head width, with fractions dropped: 450 * 3 / 4 =
    // 337.5 becomes 337, and 450 * 7 / 4 = 787.5 becomes 787.
    EXPECT_EQ(CStemChunk::LedgerLineWidth(450, 1), 337);
    EXPECT_EQ(CStemChunk::LedgerLineWidth(450, 2), 787);
    EXPECT_EQ(CStemChunk::LedgerLineWidth(450, 0), 675);
    EXPECT_EQ(ChordLayoutLoose(2, true, {0})->GetLedgerHeadKind(), 2);
    EXPECT_EQ(ChordLayoutLoose(4, true, {0})->GetLedgerHeadKind(), 0);
}

// ---- In a score ------------------------------------------------------------------------------------

class ChordLayoutInScore : public test::TimingFixture {
protected:
    // Inserts a chord with its notes through the fixture's transaction and returns a reference to
    // the inserted chord. Steps may come in any order and are offsets on the chord's own staff; a
    // note for another staff has to be inserted separately.
    CStemChunk& Chord(CVerticalEventChunk& at, int code, std::initializer_list<int> steps, int voice = -1)
    {
        auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, at, voice, code));
        for (int step : steps)
            CNoteChunk::Insert(transaction, *chord, kChordLayoutStep0 + step);
        return *chord;
    }

    // The chord's boxes after laying out its event.
    std::vector<int> LayOut(CVerticalEventChunk& event)
    {
        // Layout fills this list with the event's box indices. Most tests ignore it and use the
        // indices held by the chord or note, all of which refer to the fixture's pool.
        std::vector<int> boxes;
        ChunkLayoutArgs args;
        // A staff space of 400 goes with the head width of 450 that the tests expect. The offset
        // of 100 shifts the boxes but not GetX, so the two differ by exactly that amount.
        args.staffSpace = 400;
        args.xOffset = 100;
        event.Layout(pool, args, boxes);
        return boxes;
    }

    // Owns the boxes for the whole test. Chunks store indices into it, so layout and every later
    // lookup must use this same pool.
    CChunkBoxPool pool;
};

TEST_F(ChordLayoutInScore, BoxesOfTheChordItsHeadsAndAccidentals)
{
    CVerticalEventChunk& event = Event(0x2000);
    CStemChunk& chord = Chord(event, 5, {4, 5});
    Step([&] { chord.GetFirstNote()->SetAccidental(transaction, kAccidentalSharp); });
    chord.GetFirstNote()->SetAccidentalColumn(-1);
    LayOut(event);
    const std::int32_t w = 450;
    // The anchor is the stem position. Step 4 stands left of the stem, so the anchor moves right
    // by one head width to leave room for it.
    const std::int32_t x = 100 + event.GetPageX() + w;   // a head stands left
    EXPECT_EQ(chord.GetX(400), x - 100);
    ASSERT_EQ(chord.GetBoxes().size(), 1u);
    const CChunkBox& box = pool.GetAt(chord.GetBoxes()[0]);
    EXPECT_EQ(box.anchorX, x);
    EXPECT_EQ(box.left, x - w);
    EXPECT_EQ(box.right, x + w);
    // Top holds the lower pitch word and bottom the higher one. Since pitch grows upward, top is
    // numerically the smaller value, so code that needs the upper edge must take the larger of the
    // two.
    EXPECT_EQ(box.top, chord.GetBottomPitchWord(false));
    EXPECT_EQ(box.bottom, chord.GetTopPitchWord(false));

    const CNoteChunk& low = *chord.GetFirstNote();
    const CNoteChunk& high = *chord.GetLastNote();
    // A note's head box comes first and its accidental box second; the lookups below depend on
    // this order.
    ASSERT_EQ(low.GetBoxes().size(), 2u);
    const CChunkBox& lowHead = pool.GetAt(low.GetBoxes()[0]);
    EXPECT_EQ(lowHead.left, x - w);
    EXPECT_EQ(lowHead.right, x);
    EXPECT_EQ(lowHead.top, (kChordLayoutStep0 + 3) * 256);
    const CChunkBox& highHead = pool.GetAt(high.GetBoxes()[0]);
    EXPECT_EQ(highHead.left, x);
    EXPECT_EQ(highHead.right, x + w);
    const CChunkBox& accidental = pool.GetAt(low.GetBoxes()[1]);
    EXPECT_EQ(accidental.partFlags, kAccidentalBox);
    // One column is a quarter head, 450 / 4 = 112 in integer division. Column -1 puts the
    // accidental's right edge 112 left of the left head's edge, which lies at page x + 100.
    const std::int32_t xa = event.GetPageX() - w / 4 + 100;
    EXPECT_EQ(accidental.right, xa);
    EXPECT_EQ(accidental.left, xa - w);
    EXPECT_EQ(accidental.bottom, (kChordLayoutStep0 + 7) * 256);
    // Columns 0 and 4 are one full head apart, matching the left edges x - w and x above.
    EXPECT_EQ(low.GetHeadColumn(), 0);
    EXPECT_EQ(high.GetHeadColumn(), 4);
}

TEST_F(ChordLayoutInScore, MarksAboveAndBelowGetBoxesOfTheirOwn)
{
    CVerticalEventChunk& event = Event(0x2000);
    CStemChunk& chord = Chord(event, 4, {4});
    Step([&] {
        chord.ApplyArticulationTool(transaction, 1, true);
        chord.SetFermata(transaction, 1);
    });
    LayOut(event);
    // The chord's own box comes first, then the marks above, then the marks below. Drawing and
    // lookups elsewhere use index 0 for the chord itself.
    ASSERT_EQ(chord.GetBoxes().size(), 3u);
    const CChunkBox& own = pool.GetAt(chord.GetBoxes()[0]);
    const CChunkBox& above = pool.GetAt(chord.GetBoxes()[1]);
    const CChunkBox& below = pool.GetAt(chord.GetBoxes()[2]);
    EXPECT_EQ(above.partFlags, kMarksAboveBox);
    // Offsets are in pitch words: 0x200 is two steps and 0x600 six, so the box above starts two
    // steps over the chord and is four steps tall.
    EXPECT_EQ(above.top, chord.GetTopPitchWord(false) + 0x200);
    EXPECT_EQ(above.bottom, chord.GetTopPitchWord(false) + 0x600);
    EXPECT_EQ(below.partFlags, kMarksBelowBox);
    EXPECT_EQ(below.top, chord.GetBottomPitchWord(false) - 0x500);
    EXPECT_EQ(above.left, own.left);
    test::CRecordingDrawContext context;
    // The marks' box takes up space but must record nothing when drawn; otherwise the marks would
    // appear twice.
    chord.Draw(context, pool.GetAt(chord.GetBoxes()[1]), 0, 1);
    EXPECT_TRUE(context.items.empty()) << "the marks are drawn with the chord";
}

TEST_F(ChordLayoutInScore, DrawingCallsMatchTheBoxes)
{
    CVerticalEventChunk& event = Event(0x2000);
    // Step -3 is inserted last but is the lowest, and GetFirstNote is expected to return it: the
    // accidental below shows up at that step. Notes are thus ordered by pitch, not by insertion.
    CStemChunk& chord = Chord(event, 5, {4, 5, -3}, 0);
    Step([&] {
        chord.SetDots(transaction, 1, false);
        chord.GetFirstNote()->SetAccidental(transaction, kAccidentalFlat);
        CStemChunk::SetStemHeight(chord, transaction, kDefaultStemHeight);
    });
    LayOut(event);
    const CChunkBox& box = pool.GetAt(chord.GetBoxes()[0]);
    const std::int32_t x = box.anchorX;
    test::CRecordingDrawContext context;
    context.staffSpace = 400;
    chord.Draw(context, pool.GetAt(chord.GetBoxes()[0]), 0, 1);
    const std::int32_t low = kChordLayoutStep0 - 3;
    const std::int32_t four = kChordLayoutStep0 + 4;
    const std::int32_t five = kChordLayoutStep0 + 5;
    const CChunkBox& accidental = pool.GetAt(chord.GetFirstNote()->GetBoxes()[1]);
    const auto text = [](std::initializer_list<std::int64_t> values) {
        std::string s;
        for (auto v : values)
            s += " " + std::to_string(v);
        return s;
    };
    // Order matters as much as content: ledger lines, stem and articulations come first, then each
    // note from low to high inside its own begin and end, and the dots last. The ledger call
    // carries pitches without their staff bits. Its pairs -3 to 4 and 5 to 5 match the ranges of
    // the heads left and right of the stem, and 0x8000 to 0x8008 spans the five staff lines.
    const std::vector<std::string> expected = {
        "begin 0 0",
        // The low note's ledger line, drawn before the heads lie over it.
        "ledger" + text({x, 0x8000 - 3, 0x8004, 0x8005, 0x8005, 0, 0x8000, 0x8008}),
        "stem" + text({x, 5, low, five, kDefaultStemHeight, 0, 0, 0}),
        "articulations" + text({x - 225, five + 3 + 7, low - 3, 0}),
        "begin 0 0",
        "head" + text({x, 5, low, 1, 0}),
        "accidental" + text({accidental.anchorX, low, kAccidentalFlat, 0}),
        "end",
        "begin 0 0",
        "head" + text({x, 5, four, 1, 0}),
        "end",
        "begin 0 0",
        "head" + text({x, 5, five, 0, 0}),
        "end",
        // Steps 4 and 5 share their dot in the space of step 5.
        "dots" + text({x + 300 + 400, 1}) + " at" + text({low, five}),
        "end",
    };
    EXPECT_EQ(context.items, expected);

    context.items.clear();
    // Called alone, it must record the identical ledger entry, with no begin or end around it.
    chord.DrawLedgerLines(context, 0);
    ASSERT_EQ(context.items.size(), 1u);
    EXPECT_EQ(context.items[0], "ledger" + text({x, 0x8000 - 3, 0x8004, 0x8005, 0x8005, 0, 0x8000, 0x8008}));
}

TEST_F(ChordLayoutInScore, TheStemEndHandleOfAnUnbeamedChord)
{
    CVerticalEventChunk& event = Event(0x2000);
    CStemChunk& chord = Chord(event, 4, {4});
    CStemChunk& whole = Chord(Event(0x4000), 2, {4});
    CChunkHandlePool handles;
    std::vector<int> list;
    CChunkBox box;
    // An arbitrary value that no layout would produce by design, proving that the handle's x is
    // taken from the box passed in, while its y comes from the chord.
    box.anchorX = 777;
    chord.BuildHandles(handles, list, box);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(handles.GetAt(list[0]).role, kStemEndHandleRole);
    EXPECT_EQ(handles.GetAt(list[0]).x, 777);
    EXPECT_EQ(handles.GetAt(list[0]).y, chord.GetStemEndPitch());
    // The list is not cleared between calls, as handles are appended; a size still at 1 means this
    // chord added none.
    whole.BuildHandles(handles, list, box);
    EXPECT_EQ(list.size(), 1u) << "no stem, no handle";
    handles.Release(list[0]);
}

TEST_F(ChordLayoutInScore, VoicesShareHeadsOnlyWithMatchingValues)
{
    CVerticalEventChunk& event = Event(0x2000);
    CStemChunk& upper = Chord(event, 4, {4, 6}, 0);
    // Step 4 is the lowest head of the upper voice and the highest of the lower one, which makes
    // it the head the two stems could share.
    CStemChunk& lower = Chord(event, 4, {1, 4}, 1);
    Step([&] {
        CStemChunk::SetStemHeight(upper, transaction, kDefaultStemHeight);
        CStemChunk::SetStemHeight(lower, transaction, -kDefaultStemHeight);
    });
    EXPECT_TRUE(upper.CanShareHeadsWith(lower));
    EXPECT_TRUE(upper.GetFirstNote()->CanShareHeadWith(*lower.GetLastNote()));
    Step([&] { lower.SetDots(transaction, 1, false); });
    EXPECT_FALSE(upper.CanShareHeadsWith(lower)) << "dots differ";
    // Dots are put back first, so that the next refusal can come only from the stem directions.
    Step([&] { lower.SetDots(transaction, 0, false); });
    Step([&] { CStemChunk::SetStemHeight(lower, transaction, kDefaultStemHeight); });
    EXPECT_FALSE(upper.CanShareHeadsWith(lower)) << "stems the same way";

    // Codes 4 and 5 may share a head although their values differ. Code 3 shares only with another
    // 3 here, and two heads of code 2 do not share even when equal.
    const struct {
        int a, b;
        bool share;
    } cases[] = {{4, 4, true}, {5, 4, true}, {3, 3, true}, {3, 4, false}, {2, 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
        Step([&] {
            upper.SetDurationCode(transaction, c.a);
            lower.SetDurationCode(transaction, c.b);
        });
        EXPECT_EQ(upper.GetFirstNote()->CanShareHeadWith(*lower.GetLastNote()), c.share);
    }
    // Both return to code 4, a pair that shared in the loop, so the refusal below is due to the
    // option alone.
    Step([&] {
        upper.SetDurationCode(transaction, 4);
        lower.SetDurationCode(transaction, 4);
    });
    document.SetNumberedOption(8225, 0);
    EXPECT_FALSE(upper.GetFirstNote()->CanShareHeadWith(*lower.GetLastNote())) << "\"Overlap notes\" off";
}

TEST_F(ChordLayoutInScore, DraggingAHeadSetsItsPitchAndCrossingTheMiddleTurnsTheStem)
{
    CVerticalEventChunk& event = Event(0x2000);
    CStemChunk& chord = Chord(event, 4, {1});
    Step([&] { CStemChunk::SetStemHeight(chord, transaction, kDefaultStemHeight); });
    CNoteChunk& note = *chord.GetFirstNote();
    CChunkHandlePool handles;
    std::vector<int> list;
    CChunkBox head;
    head.left = 100;
    head.right = 300;
    note.BuildHandles(handles, list, head);
    ASSERT_EQ(list.size(), 1u);
    CChunkHandle& handle = handles.GetAt(list[0]);
    EXPECT_EQ(handle.x, 200);
    EXPECT_EQ(handle.y, (kChordLayoutStep0 + 1) * 256);
    // The drop point lies 40 above step 6, less than half of the 256 in a step, so the pitch
    // settles on step 6. Moving from step 1 to 6 crosses the middle line at step 4 and turns the
    // stem within the same step of history.
    Step([&] { note.OnHandleMoved(handle, 200, (kChordLayoutStep0 + 6) * 256 + 40, transaction); });
    EXPECT_EQ(note.GetPitch(), kChordLayoutStep0 + 6);
    EXPECT_TRUE(chord.IsStemDown());
    // One undo must restore both pitch and stem direction, since the drag changed them together.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(note.GetPitch(), kChordLayoutStep0 + 1);
    EXPECT_FALSE(chord.IsStemDown());

    CChunkBox accidental;
    accidental.partFlags = kAccidentalBox;
    // An accidental box offers nothing to drag, so the list keeps its single handle from the head.
    note.BuildHandles(handles, list, accidental);
    EXPECT_EQ(list.size(), 1u);
    handles.Release(list[0]);

    // The result depends on the bits above the low 16, which select the staff. The last case
    // differs by four steps on one staff and still gives 0.
    EXPECT_EQ(CNoteChunk::StaffDeltaOf(0x88004, 0x18004), 1);
    EXPECT_EQ(CNoteChunk::StaffDeltaOf(0x88004, 0x208004), -1);
    EXPECT_EQ(CNoteChunk::StaffDeltaOf(0x88004, 0x88000), 0);
}

TEST_F(ChordLayoutInScore, AChordSetOnTheStaffBelowIsJoinedToItsVoiceNeighbours)
{
    // The connecting lines checked below are expected with this option set to 1.
    document.SetNumberedOption(8248, 1);
    CVerticalEventChunk& first = Event(0x1000);
    CVerticalEventChunk& middle = Event(0x2000);
    CVerticalEventChunk& last = Event(0x3000);
    CVerticalEventChunk& other = Event(0x2800);
    CStemChunk* below = nullptr;
    Step([&] {
        Chord(first, 4, {4}, 0);
        Chord(other, 4, {6}, 1);   // another voice between them is passed over
        below = &Chord(middle, 4, {}, 0);
        // Swapping the own-staff anchor for the one below keeps the step at 4 but moves the note
        // to the other staff. The chord was created empty because the helper adds notes on the own
        // staff.
        CNoteChunk::Insert(transaction, *below, (kChordLayoutStep0 - kNoteAnchorOwn + kNoteAnchorBelow) + 4);
        Chord(last, 4, {2}, 0);
    });
    ASSERT_TRUE(below->IsOnStaffBelow());
    // All events are laid out before drawing, because the lines end at the neighbours' boxes as
    // well as at the chord's own.
    for (CVerticalEventChunk* event : {&first, &middle, &last, &other})
        LayOut(*event);
    CDurationChunk* previous = nullptr;
    CDurationChunk* next = nullptr;
    ASSERT_NE(below->GetMeasure(), nullptr);
    // The event at 0x2800 lies between 0x2000 and 0x3000 but holds voice 1, so the next neighbour
    // in voice 0 is the chord at 0x3000.
    below->GetMeasure()->FindVoiceNeighbours(*below, 0, previous, next);
    EXPECT_EQ(previous, first.GetDurationVoice(0));
    EXPECT_EQ(next, last.GetDurationVoice(0));

    const CChunkBox& own = pool.GetAt(below->GetBoxes()[0]);
    const CChunkBox& before = pool.GetAt(previous->GetBoxes()[0]);
    const CChunkBox& after = pool.GetAt(next->GetBoxes()[0]);
    test::CRecordingDrawContext context;
    below->Draw(context, pool.GetAt(below->GetBoxes()[0]), 0, 0);
    std::vector<std::string> lines;
    // Searching backwards from position 0 can match only at the start, so this keeps the entries
    // that begin with the given words.
    for (const std::string& item : context.items)
        if (item.rfind("connecting line", 0) == 0)
            lines.push_back(item);
    const auto line = [](std::int32_t x1, std::int32_t p1, std::int32_t x2, std::int32_t p2) {
        return "connecting line " + std::to_string(x1) + "," + std::to_string(p1) + " " + std::to_string(x2) + "," +
               std::to_string(p2) + " 1 0 0";
    };
    // Two steps below each neighbour, two steps above the chord.
    const std::int32_t ownTop = std::max(own.top, own.bottom) + 512;
    // The first line runs from the previous chord's right edge to this chord's left edge, the
    // second from its right edge to the next chord's left edge. The min and max pick the lower and
    // upper edges whichever way a box stores them.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         line(before.right, std::min(before.top, before.bottom) - 512, own.left, ownTop),
                         line(own.right, ownTop, after.left, std::min(after.top, after.bottom) - 512)}));

    // A chord on its own staff draws no such lines.
    context.items.clear();
    auto* neighbour = dynamic_cast<CStemChunk*>(previous);
    neighbour->Draw(context, pool.GetAt(neighbour->GetBoxes()[0]), 0, 0);
    EXPECT_TRUE(std::none_of(context.items.begin(), context.items.end(),
                             [](const std::string& item) { return item.rfind("connecting line", 0) == 0; }));
}

} // namespace
} // namespace jx
