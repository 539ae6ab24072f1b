/*
 * Checks tuplets: how their ratio scales the lengths of the chords and rests between two markers,
 * and how their bracket is placed, dragged, drawn, pasted and stored. The fixture puts chords and
 * rests into measures, spans them with Tuplet and then compares members, event times, recorded
 * drawings or dumps of the score. A tuplet holds the ratio, voice and bracket heights, while its
 * pieces, one for each measure it crosses, do the layout and the drawing. Member needs an open
 * step, whereas Tuplet and ThreeEighths open their own, so these two are called between steps.
 */
#include "Support/SpanFixture.h"

#include "Core/CLnfFormatException.h"

#include "Items/CBeamChunkData.h"
#include "Items/CChunkBox.h"
#include "Items/CClefChunk.h"
#include "Items/CChunkHandle.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/COpTuplet.h"
#include "Operations/CPasteAssociationsMap.h"

namespace jx {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Notes sit at this pitch plus their step. In bracket heights the same line is 0x08800000 and one
// step is 256, so step 2 lies at 0x08800200.
constexpr std::int32_t kTupletTestStep0 = 0x88000;   // own staff, bottom line

class TupletFixture : public test::SpanFixture {
protected:
    // Inside the open step: a chord (notes at the steps) or a rest (no
    // steps) of the code in the voice slot of the event at the position.
    CDurationChunk* Member(std::size_t system, std::int32_t position, int voice, std::initializer_list<int> steps,
                           int code = 5)
    {
        // An event already at the position is used again, so that chords of two voices at the same
        // place share one event and one time.
        CVerticalEventChunk* event = nullptr;
        for (std::size_t i = 0; i < Measure(system).GetChunkCount(); ++i)
            if (auto* found = dynamic_cast<CVerticalEventChunk*>(Measure(system).GetChunk(i));
                found && found->GetPosition() == position)
                event = found;
        if (!event)
            event = CVerticalEventChunk::Insert(transaction, Measure(system), position);
        if (steps.size() == 0)
            return CRestChunk::Insert(transaction, *event, voice, code);
        // Insert returns a more general type, and the notes need the chord itself, hence the cast.
        auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, voice, code));
        for (int step : steps)
            CNoteChunk::Insert(transaction, *chord, kTupletTestStep0 + step);
        return chord;
    }

    // Makes the tuplet as one undo step of its own and returns what Create gave, so callers check
    // for null before they use it.
    CTupletChunkData* Tuplet(std::size_t from, std::int32_t begin, std::size_t to, std::int32_t end)
    {
        CTupletChunkData* tuplet = nullptr;
        Step([&] { tuplet = CTupletChunkData::Create(&transaction, Measure(from), begin, Measure(to), end); });
        return tuplet;
    }

    // Three eighths of voice 0 at 0x1000, 0x2000 and 0x3000 of measure 1.
    std::vector<CDurationChunk*> ThreeEighths()
    {
        std::vector<CDurationChunk*> chords;
        Step([&] {
            for (std::int32_t position : {0x1000, 0x2000, 0x3000})
                chords.push_back(Member(1, position, 0, {2}));
        });
        return chords;
    }

    // The bytes are copied out because the writer, which owns its buffer, ends with this call.
    Bytes Write()
    {
        CLnfWriter writer;
        score.Write(writer, false);
        EXPECT_FALSE(writer.HasFailed());
        return Bytes(writer.GetData(), writer.GetData() + writer.GetLength());
    }
};

// Voice -1 stands for all voices. A new bracket is level, with both ends at 0x08801000, and an
// index past the two ends answers 0.
TEST_F(TupletFixture, ANewTupletIsATripletOfAllVoices)
{
    CTupletChunkData* tuplet = Tuplet(1, 0x0800, 1, 0x6000);
    ASSERT_NE(tuplet, nullptr);
    EXPECT_EQ(tuplet->GetActual(), 3);
    EXPECT_EQ(tuplet->GetNormal(), 2);
    EXPECT_EQ(tuplet->GetNumberText(), CString("3"));
    EXPECT_EQ(tuplet->GetVoice(), -1);
    EXPECT_EQ(tuplet->GetBracketPitch(0), 0x08801000);
    EXPECT_EQ(tuplet->GetBracketPitch(1), 0x08801000);
    EXPECT_EQ(tuplet->GetBracketPitch(2), 0) << "only two ends";
    ASSERT_EQ(tuplet->GetPieces().size(), 1u);
    EXPECT_EQ(tuplet->GetPieces().front()->GetToolId(nullptr), tupletToolTriplet);
    // Without a transaction (recognition) it is made at once, outside the history.
    const int steps = history.GetUndoCount();
    // This tuplet runs from measure 2 into measure 3 and so has two pieces, where the first one
    // stayed within measure 1 and had one.
    CTupletChunkData* direct = CTupletChunkData::Create(nullptr, Measure(2), 0x1000, Measure(3), 0x1000);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(history.GetUndoCount(), steps);
    EXPECT_EQ(direct->GetPieces().size(), 2u);
    EXPECT_NE(direct->GetObjectId(), tuplet->GetObjectId());
}

// The tool follows from both counts, not from the text: 7 in the time of 4 is a septuplet, while
// 7:2 is custom and needs both numbers in its default text.
TEST(TupletRatioTest, RatiosAnswerTheirToolAndDefaultText)
{
    struct Case {
        std::int32_t actual, normal;
        int tool;
        const char* text;
    };
    const Case cases[] = {
        {2, 3, tupletToolDuplet, "2"},       {3, 2, tupletToolTriplet, "3"},
        {4, 3, tupletToolQuadruplet, "4"},   {5, 4, tupletToolQuintuplet, "5"},
        {6, 4, tupletToolSextuplet, "6"},    {7, 4, tupletToolSeptuplet, "7"},
        {7, 2, tupletToolCustom, "7:2"},     {9, 8, tupletToolCustom, "9:8"},
        {3, 4, tupletToolCustom, "3:4"},
    };
    for (const Case& c : cases) {
        CTupletChunkData tuplet(1);
        tuplet.SetRatio(c.actual, c.normal, "x");
        EXPECT_EQ(tuplet.GetRatioToolId(), c.tool) << c.actual << ":" << c.normal;
        // The order of the arguments is turned round here: SetRatio takes the actual count first,
        // DefaultNumberText the normal one.
        EXPECT_EQ(CTupletChunkData::DefaultNumberText(c.normal, c.actual), CString(c.text));
    }
    // The ratios the MIDI conversion tries, as (normal, actual), and their scale.
    const std::vector<std::pair<std::int32_t, std::int32_t>> standard = {{2, 3}, {3, 4}, {4, 5}, {4, 6}, {4, 7}};
    EXPECT_EQ(CTupletChunkData::StandardRatios(), standard);
    // Scaling goes from the normal to the actual count, 100 * 7 / 4 = 175, the inverse of what the
    // ratio does to a member's length.
    EXPECT_EQ(CTupletChunkData::ScaleByRatio({4, 7}, 100), 175);
}

// Numbers from 2 to 10 set ratio and text; 11, 1, 0 and -3 leave both alone. The 5 keeps the ratio
// 5:4 yet changes the text, which the odd starting text makes visible.
TEST(TupletRatioTest, RecognizedNumbersSetTheirRatioAndOthersNothing)
{
    struct Case {
        int number;
        std::int32_t actual, normal;
        const char* text;
    };
    const Case cases[] = {
        {2, 2, 3, "2"},    {3, 3, 2, "3"},    {4, 4, 3, "4"},     {5, 5, 4, "5"},  {6, 6, 4, "6"},
        {7, 7, 4, "7"},    {8, 8, 12, "8"},   {9, 9, 12, "9"},    {10, 10, 12, "10"},
        {11, 5, 4, "five"}, {1, 5, 4, "five"}, {0, 5, 4, "five"}, {-3, 5, 4, "five"},
    };
    for (const Case& c : cases) {
        CTupletChunkData tuplet(1);
        tuplet.SetRatio(5, 4, "five");
        tuplet.SetRecognizedNumber(c.number);
        EXPECT_EQ(tuplet.GetActual(), c.actual) << c.number;
        EXPECT_EQ(tuplet.GetNormal(), c.normal) << c.number;
        EXPECT_EQ(tuplet.GetNumberText(), CString(c.text)) << c.number;
    }
    CTupletChunkData tuplet(2);
    // Neither call is taken over, so the tuplet keeps the 3:2 it was made with.
    tuplet.SetRatio(0, 2, "0");
    tuplet.SetRatio(3, 0, "0");
    EXPECT_EQ(tuplet.GetActual(), 3) << "a zero count would divide every member's length by zero";
    EXPECT_EQ(tuplet.GetNormal(), 2);
}

// An eighth lasts 21504, so under 3:2 a member lasts 21504 * 2 / 3 = 14336 and the three chords
// start at 0, 14336 and 28672.
TEST_F(TupletFixture, MembersLastTheirScaledDurationAlsoInANestedTuplet)
{
    const std::vector<CDurationChunk*> chords = ThreeEighths();
    CTupletChunkData* outer = Tuplet(1, 0x0800, 1, 0x3800);
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->GetDurations(), chords);
    EXPECT_EQ(chords[0]->GetDuration(true), 14336);
    EXPECT_EQ(chords[1]->GetVerticalEvent()->GetTime(), 14336) << "the measure is timed with the scaled lengths";
    EXPECT_EQ(chords[2]->GetVerticalEvent()->GetTime(), 28672);
    // With 480 units to a quarter, an eighth is 240 and two thirds of it are 160.
    EXPECT_EQ(chords[0]->GetDurationIn(480), 160);
    // The inner tuplet spans just the middle chord, to which both ratios then apply: 2/3 * 2/3 =
    // 4/9 of its written length. The ratio it reports is the product too, 9 for 4.
    CTupletChunkData* inner = Tuplet(1, 0x1800, 1, 0x2800);
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->GetDurations().size(), 1u);
    EXPECT_EQ(chords[1]->GetDuration(true), 21504 * 4 / 9);
    // As a part of a quarter, the eighth brings the factor 2 and each of the two tuplets around it
    // a factor 3, which makes 18.
    EXPECT_EQ(chords[1]->GetDurationDenominator(), 2 * 3 * 3);
    std::int32_t actual = 0, normal = 0;
    int kind = 0;
    ASSERT_TRUE(chords[1]->GetTupletRatio(actual, normal, kind));
    EXPECT_EQ(actual, 9);
    EXPECT_EQ(normal, 4);
    EXPECT_EQ(kind, 2);
    EXPECT_FALSE(Member(1, 0x7000, 0, {}, 5)->GetTupletRatio(actual, normal, kind)) << "outside every tuplet";
    // A changed ratio re-times the measure.
    Step([&] { outer->SetRatioEx(transaction, 2, 3, "2"); });
    // Under 2:3 the first chord lasts 21504 * 3 / 2 = 32256. The middle one is also cut by the
    // inner 3:2 to 21504, so the third starts at 53760.
    EXPECT_EQ(chords[2]->GetVerticalEvent()->GetTime(), 21504 * 3 / 2 + 21504 * 3 / 2 * 2 / 3);
}

TEST_F(TupletFixture, ATupletOfOneVoiceCollectsOnlyThatVoice)
{
    CDurationChunk* upper = nullptr;
    CDurationChunk* lower = nullptr;
    CDurationChunk* rest = nullptr;
    Step([&] {
        upper = Member(1, 0x1000, 0, {6});
        lower = Member(1, 0x1000, 1, {0});
        rest = Member(1, 0x2000, 1, {});
    });
    CTupletChunkData* tuplet = Tuplet(1, 0x0800, 1, 0x3000);
    ASSERT_NE(tuplet, nullptr);
    // Members are listed by event and, within an event, by voice: both chords at 0x1000 come
    // before the rest at 0x2000.
    EXPECT_EQ(tuplet->GetDurations(), (std::vector<CDurationChunk*>{upper, lower, rest}));
    Step([&] { tuplet->SetVoiceEx(transaction, 1); });
    EXPECT_EQ(tuplet->GetDurations(), (std::vector<CDurationChunk*>{lower, rest}));
    EXPECT_EQ(upper->GetTupletCount(), 0u);
    // The next member is null both for the last member and for a chord that does not belong to the
    // tuplet.
    EXPECT_EQ(tuplet->GetNextMember(*lower), rest);
    EXPECT_EQ(tuplet->GetNextMember(*rest), nullptr);
    EXPECT_EQ(tuplet->GetNextMember(*upper), nullptr);
    // An eighth has code 5, which is the fifth letter: E for the chord and e for the rest, each
    // followed by its 0 dots.
    EXPECT_EQ(tuplet->DescribeMembers(), CString("E0e0")) << "chords from 'A', rests from 'a', then the dots";
    // The chunk a tuplet starts with takes it along into another voice.
    Step([&] { lower->SetVoice(transaction, 2); });
    EXPECT_EQ(tuplet->GetVoice(), 2);
    EXPECT_EQ(tuplet->GetFirstDuration(), lower);
}

TEST_F(TupletFixture, AutoPlaceKeepsTheBracketThreeStepsFromTheMembersAndClearOfTheStaff)
{
    ThreeEighths();   // heads at step 2, stems up
    CTupletChunkData* tuplet = Tuplet(1, 0x0800, 1, 0x3800);
    ASSERT_NE(tuplet, nullptr);
    Step([&] {
        tuplet->SetBracketPitchEx(transaction, 0, 0x08800000);
        tuplet->SetBracketPitchEx(transaction, 1, 0x08800000);
    });
    // From 0x08800000, below the middle line, the bracket goes under the notes. Three steps below
    // step 2 would be 0x087FFF00, but keeping clear of the staff asks for six steps below the
    // bottom line, 0x08800000 - 0x600 = 0x087FFA00, and the lower one wins.
    tuplet->AutoPlace(nullptr);
    EXPECT_EQ(tuplet->GetBracketPitch(0), 0x087FFA00) << "lower than step 2 less three steps";
    EXPECT_EQ(tuplet->GetBracketPitch(1), 0x087FFA00);
    // Above the middle line the bracket goes over the stems.
    tuplet->SetBracketPitch(0, 0x08801000);
    tuplet->SetBracketPitch(1, 0x08801000);
    auto* chord = dynamic_cast<CStemChunk*>(tuplet->GetFirstDuration());
    ASSERT_NE(chord, nullptr);
    const std::int32_t top = chord->GetTopPitchWord(false);
    ExpectExactUndoRedo([&] { tuplet->AutoPlace(&transaction); });
    // The higher of two limits wins: three steps (768) over the top of the chord, or six steps
    // over the top staff line, 0x08800800 + 0x600 = 0x08800E00.
    EXPECT_EQ(tuplet->GetBracketPitch(0), std::max(top + 768, 0x08800E00));
    // Without members nothing moves.
    CTupletChunkData empty(99);
    // A tuplet that belongs to no staff and has no members must come through AutoPlace with its
    // default height.
    empty.AutoPlace(nullptr);
    EXPECT_EQ(empty.GetBracketPitch(0), CTupletChunkData::kDefaultBracketPitch);
}

// With bracket forms 0 and 3 the bracket stays level, so both ends take the dragged height. With
// forms 1 and 2 the end that is not dragged keeps its own.
TEST_F(TupletFixture, DraggingAnEndOfALevelBracketMovesBoth)
{
    CTupletChunkData* tuplet = Tuplet(1, 0x0800, 2, 0x3800);
    ASSERT_NE(tuplet, nullptr);
    ASSERT_EQ(tuplet->GetPieces().size(), 2u);
    // The tuplet crosses into measure 2, and its end belongs to the last piece, so the handle with
    // role 2 is moved there.
    auto& last = static_cast<CTupletChunk&>(*tuplet->GetPieces().back());
    CChunkHandle handle;
    handle.role = 2;
    struct Case {
        int form;
        std::int32_t start, end;
    };
    for (const Case& c : {Case{0, 0x08801400, 0x08801400}, Case{3, 0x08801400, 0x08801400},
                          Case{1, 0x08801000, 0x08801400}, Case{2, 0x08801000, 0x08801400}}) {
        document.SetNumberedOption(kOptionTupletBracket, c.form);
        // Both heights are put back for each case, as the case before has moved one or both of
        // them.
        tuplet->SetBracketPitch(0, 0x08801000);
        tuplet->SetBracketPitch(1, 0x08801000);
        Step([&] { last.OnHandleMoved(handle, 0, 0x08801400, transaction); });
        EXPECT_EQ(tuplet->GetBracketPitch(0), c.start) << "form " << c.form;
        EXPECT_EQ(tuplet->GetBracketPitch(1), c.end) << "form " << c.form;
    }
}

TEST_F(TupletFixture, PiecesDrawTheBracketWithTheDocumentsBracketOptions)
{
    CTupletChunkData* tuplet = Tuplet(1, 0x0800, 1, 0x6000);
    ASSERT_NE(tuplet, nullptr);
    Step([&] {
        tuplet->SetRatioEx(transaction, 5, 4, "5");
        tuplet->SetBracketPitchEx(transaction, 1, 0x08801200);
    });
    document.SetNumberedOption(kOptionTupletBracket, 2);
    document.SetNumberedOption(kOptionTupletInsideBracket, 1);
    CTupletChunk& piece = static_cast<CTupletChunk&>(*tuplet->GetPieces().front());
    CChunkBoxPool pool;
    std::vector<int> boxes;
    ChunkLayoutArgs args;
    args.staffSpace = 400;
    piece.Layout(pool, args, boxes);
    ASSERT_EQ(boxes.size(), 1u);
    CChunkBox& box = pool.GetAt(boxes.front());
    const std::int32_t begin = MarkerX(Measure(1), 0x0800);
    const std::int32_t end = MarkerX(Measure(1), 0x6000);
    EXPECT_EQ(box.left, begin);
    // At a staff space of 400 the offset is 400 * 9 / 8 = 450 and a quarter of that, 112 in whole
    // numbers.
    EXPECT_EQ(box.right, end + 450 + 112) << "the end offset: 9/8 space and its quarter";
    // The box takes in both ends of the sloping bracket, with 512, two steps, to spare below the
    // lower end and above the higher one.
    EXPECT_EQ(box.top, 0x08801000 - 512);
    EXPECT_EQ(box.bottom, 0x08801200 + 512);
    test::CRecordingDrawContext context;
    context.staffSpace = 400;
    piece.Draw(context, box, 0, 0);
    ASSERT_EQ(context.items.size(), 3u);
    // The last four fields are the number text, the bracket form, the tablature flag and the
    // inside flag, so the 2 and the final 1 come from the document's options.
    EXPECT_EQ(context.items[1], "tuplet " + std::to_string(begin) + "," + std::to_string(0x08801000) + " " +
                                    std::to_string(box.right) + "," + std::to_string(0x08801200) + " clip " +
                                    std::to_string(box.left) + " " + std::to_string(box.right) + " 5 2 0 1");
}

// Version 513 stores neither voice nor bracket heights, 523 adds the heights and 524 the voice
// too. What a body lacks keeps the value of a new tuplet, voice -1 and height 0x08801000.
TEST_F(TupletFixture, BodiesOfOldVersionsKeepTheDefaultsTheyLack)
{
    CTupletChunkData source(5);
    source.SetRatio(5, 4, "5");
    source.SetVoice(2);
    source.SetBracketPitch(0, 0x08800400);
    source.SetBracketPitch(1, 0x08800600);
    struct Case {
        std::uint16_t version;
        int voice;
        std::int32_t start, end;
    };
    for (const Case& c : {Case{513, -1, 0x08801000, 0x08801000}, Case{523, -1, 0x08800400, 0x08800600},
                          Case{524, 2, 0x08800400, 0x08800600}}) {
        CLnfWriter body;
        CLongChunkData& base = source;
        // The qualified call writes just the part that all long chunks share. The tuplet's own
        // fields follow by hand, so that they can have the old layouts.
        base.CLongChunkData::WriteBody(body);
        if (c.version >= 524)
            body.WriteU8(2);
        // The normal count is stored before the actual one, the reverse of the order in which
        // SetRatio takes them.
        body.WriteU16(4);
        body.WriteU16(5);
        // Strings of these versions carry no encoding byte.
        body.WriteU16(1);
        body.WriteU8('5');
        if (c.version >= 514) {
            body.WriteU32(0x08800400);
            body.WriteU32(0x08800600);
        }
        CLnfReader reader(body, &document);
        reader.SetVersion(c.version);
        CTupletChunkData read(6);
        read.Read(reader);
        // Ending exactly at the body's end shows that no field was read that this version does not
        // store, and none was left over.
        EXPECT_EQ(reader.GetPosition(), body.GetLength()) << c.version;
        EXPECT_EQ(read.GetVoice(), c.voice) << c.version;
        EXPECT_EQ(read.GetBracketPitch(0), c.start) << c.version;
        EXPECT_EQ(read.GetBracketPitch(1), c.end) << c.version;
        EXPECT_EQ(read.GetActual(), 5);
        EXPECT_EQ(read.GetNormal(), 4);
        EXPECT_EQ(read.GetNumberText(), CString("5"));
    }
}

TEST_F(TupletFixture, TupletsRoundTripThroughTheScoreFile)
{
    ThreeEighths();
    CTupletChunkData* tuplet = Tuplet(1, 0x0800, 1, 0x3800);
    ASSERT_NE(tuplet, nullptr);
    Step([&] {
        tuplet->SetRatioEx(transaction, 3, 2, "triplet");
        tuplet->SetVoiceEx(transaction, 0);
        tuplet->SetBracketPitchEx(transaction, 0, 0x08800200);
    });
    const Bytes bytes = Write();
    test::LoadedScore loaded(bytes, &table);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    const std::string dump = test::DumpScoreModel(loaded.score);
    // Equal dumps alone would not show that the tuplet is part of the dump, so the next check
    // looks for its text in it.
    EXPECT_EQ(dump, test::DumpScoreModel(score));
    EXPECT_NE(dump.find("tuplet 3:2 'triplet' bracket " + std::to_string(0x08800200)), std::string::npos) << dump;
    // Damaged copies never crash the loader; a zero count is refused.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 37)
        test::LoadedScore(Bytes(bytes.begin(), bytes.begin() + long(cut)), &table);
    CLnfWriter zero;
    CLongChunkData& base = *tuplet;
    base.CLongChunkData::WriteBody(zero);
    zero.WriteU8(0);
    // The zero is the normal count, which comes first in the body, while the actual count is a
    // valid 3.
    zero.WriteU16(0);
    zero.WriteU16(3);
    zero.WriteString("3", 3);
    zero.WriteU32(0);
    zero.WriteU32(0);
    CLnfReader reader(zero, &document);
    CTupletChunkData read(7);
    bool refused = false;
    try {
        read.Read(reader);
    } catch (CLnfFormatException* e) {
        // The exception is thrown as a pointer, so the handler has to release it with Delete.
        refused = true;
        e->Delete();
    }
    EXPECT_TRUE(refused);
}

TEST_F(TupletFixture, EachTupletStepUndoesAndRedoesExactly)
{
    ThreeEighths();
    ScoreId id = kNoScoreId;
    ExpectExactUndoRedo([&] {
        CTupletChunkData* made = CTupletChunkData::Create(&transaction, Measure(1), 0x0800, Measure(1), 0x3800);
        ASSERT_NE(made, nullptr);
        // The id is all that is kept from the lambda, because undo and redo inside the helper
        // replace the object.
        id = made->GetObjectId();
    });
    // Redo makes the tuplet anew under its id.
    auto* tuplet = dynamic_cast<CTupletChunkData*>(Staff(0).FindLongChunkData(id));
    ASSERT_NE(tuplet, nullptr);
    ExpectExactUndoRedo([&] { EXPECT_TRUE(tuplet->SetRatioEx(transaction, 5, 4, "5")); });
    ExpectExactUndoRedo([&] { EXPECT_TRUE(tuplet->SetBracketPitchEx(transaction, 1, 0x08800200)); });
    // The voice is set before the deletion so that undo has a ratio, a voice and a height to bring
    // back, each different from that of a new tuplet.
    Step([&] { tuplet->SetVoiceEx(transaction, 0); });
    ExpectExactUndoRedo([&] { EXPECT_TRUE(tuplet->Remove(transaction)); });
    // Undone, the deletion gives back the tuplet as it was.
    ASSERT_TRUE(history.Undo());
    // The tuplet is looked up again by its id, as the pointer from before the deletion may no
    // longer be valid.
    auto* back = dynamic_cast<CTupletChunkData*>(Staff(0).FindLongChunkData(id));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetActual(), 5);
    EXPECT_EQ(back->GetVoice(), 0);
    EXPECT_EQ(back->GetBracketPitch(1), 0x08800200);
    EXPECT_EQ(back->GetDurations().size(), 3u);
}

TEST_F(TupletFixture, APastedTupletTakesTheRatioTextAndVoiceButNotTheBracket)
{
    ThreeEighths();
    CTupletChunkData* tuplet = Tuplet(1, 0x0800, 1, 0x3800);
    ASSERT_NE(tuplet, nullptr);
    Step([&] {
        tuplet->SetRatioEx(transaction, 6, 4, "6");
        tuplet->SetVoiceEx(transaction, 0);
        tuplet->SetBracketPitchEx(transaction, 0, 0x08800200);
    });
    CTupletChunkData* copy = Tuplet(3, 0x0800, 3, 0x3800);
    ASSERT_NE(copy, nullptr);
    // The copy lies in measure 3 and has a bracket of its own, which must stay at the default
    // height although the source's was moved.
    ExpectExactUndoRedo([&] { copy->CopyPropertiesFrom(transaction, *tuplet); });
    EXPECT_EQ(copy->GetActual(), 6);
    EXPECT_EQ(copy->GetNumberText(), CString("6"));
    EXPECT_EQ(copy->GetVoice(), 0);
    EXPECT_EQ(copy->GetBracketPitch(0), CTupletChunkData::kDefaultBracketPitch);
}

// The four sixteenths share one beam, but the tuplet's end at 0x3800 leaves out the one at 0x4000.
TEST_F(TupletFixture, FitToBeamsLeavesAPlainTripletAloneAndTakesInAWholeBeam)
{
    std::vector<CDurationChunk*> chords;
    Step([&] {
        for (std::int32_t position : {0x1000, 0x2000, 0x3000, 0x4000})
            chords.push_back(Member(1, position, 0, {2}, 6));
        CBeamChunkData* beam = CBeamChunkData::Create(&transaction, Staff(0));
        ASSERT_NE(beam, nullptr);
        for (CDurationChunk* chord : chords)
            beam->AddMember(&transaction, *chord);
    });
    CTupletChunkData* triplet = Tuplet(1, 0x0800, 1, 0x3800);
    ASSERT_NE(triplet, nullptr);
    triplet->FitToBeams();
    EXPECT_EQ(triplet->GetDurations().size(), 3u) << "three chords with the text 3 stay as they are";
    // Any other text: the tuplet grows to the beam it lies in.
    Step([&] { triplet->SetRatioEx(transaction, 3, 2, "3:2"); });
    triplet->FitToBeams();
    EXPECT_EQ(triplet->GetDurations(), chords);
    // After growing, the markers stand one position outside the first and the last chord, at
    // 0x0FFF and 0x4001, so that both chords lie between them.
    EXPECT_EQ(triplet->GetBeginMarker()->GetPosition(), 0x1000 - 1);
    EXPECT_EQ(triplet->GetEndMarker()->GetPosition(), 0x4000 + 1);
}

TEST_F(TupletFixture, OnTablatureTheBracketEndsCloserAndIsDrawnOnlyInTheEditor)
{
    CTupletChunkData* tuplet = Tuplet(1, 0x0800, 1, 0x6000);
    ASSERT_NE(tuplet, nullptr);
    struct Case {
        bool tablature;           // the cases on a tablature staff come last
        unsigned flags;
        bool forOutput;
        std::int32_t endOffset;   // at a staff space of 400
        const char* begin;        // the recorded start of the drawing, empty for none
        const char* tail;         // text, form, tablature flag, inside flag
    };
    // On tablature the end offset is halved: 225 and its quarter 56 make 281, against 562 on a
    // normal staff. There the bracket is drawn just with flag 8 and not for output.
    const Case cases[] = {
        {false, 0, true, 450 + 112, "begin 0 -1", " 3 0 0 0"},
        {true, 0, false, 225 + 56, "", ""},
        {true, 8, true, 225 + 56, "", ""},
        {true, 8, false, 225 + 56, "begin 24 -1", " 3 0 1 0"},
    };
    for (const Case& c : cases) {
        // The clef makes the whole staff a tablature and is not put back, so the normal staff has
        // to be tested first.
        if (c.tablature && !Staff(0).IsTablature())
            Step([&] { Measure(0).SetStartClefKind(transaction, clefTablature); });
        ASSERT_EQ(Staff(0).IsTablature(), c.tablature);
        EXPECT_EQ(tuplet->GetEndOffset(400), c.endOffset) << c.tablature;
        CTupletChunk& piece = static_cast<CTupletChunk&>(*tuplet->GetPieces().front());
        CChunkBoxPool pool;
        std::vector<int> boxes;
        ChunkLayoutArgs args;
        args.staffSpace = 400;
        piece.Layout(pool, args, boxes);
        ASSERT_EQ(boxes.size(), 1u);
        test::CRecordingDrawContext context;
        context.forOutput = c.forOutput;
        piece.Draw(context, pool.GetAt(boxes.front()), c.flags, 0);
        if (*c.begin == 0) {
            EXPECT_TRUE(context.items.empty()) << c.flags << " " << c.forOutput;
            continue;
        }
        ASSERT_EQ(context.items.size(), 3u) << c.flags;
        EXPECT_EQ(context.items[0], c.begin);
        const std::string& drawn = context.items[1];
        // The start of the record holds coordinates, so just its end is compared.
        EXPECT_EQ(drawn.substr(drawn.size() - std::string(c.tail).size()), c.tail) << drawn;
    }
}

TEST_F(TupletFixture, APastedTupletWhoseEndLandsBeforeItsBeginReachesTheBarline)
{
    // The end position, 0x2000, is smaller than the begin position, 0x6000, which is in order as
    // long as the end lies in a later measure.
    CTupletChunkData* tuplet = Tuplet(1, 0x6000, 2, 0x2000);
    ASSERT_NE(tuplet, nullptr);
    struct Case {
        std::size_t endTarget;   // lower staff measure the end's source measure goes to
        std::int32_t wantEnd;
    };
    // In the first case both ends land in measure 3, where 0x2000 would lie before 0x6000, so the
    // end moves to 0x8000, the barline. In the second the end falls in measure 4 and keeps its
    // position.
    for (const Case& c : {Case{3, 0x8000}, Case{4, 0x2000}}) {
        CPasteAssociationsMap associations;
        associations.AddMeasure(Measure(1).GetObjectId(), 0, &Measure(3, 1));
        associations.AddMeasure(Measure(2).GetObjectId(), 0, &Measure(c.endTarget, 1));
        ExpectExactUndoRedo([&] { tuplet->Paste(Staff(1), transaction, associations, nullptr, 0); });
        ASSERT_EQ(Staff(1).GetLongChunkData().size(), 1u);
        CLongChunkData* copy = Staff(1).GetLongChunkData().front();
        EXPECT_EQ(copy->GetBeginMarker()->GetPosition(), 0x6000);
        EXPECT_EQ(copy->GetEndMarker()->GetMeasure(), &Measure(c.endTarget, 1));
        EXPECT_EQ(copy->GetEndMarker()->GetPosition(), c.wantEnd);
        // Clears the lower staff again, since each round expects to find a single tuplet there.
        ASSERT_TRUE(history.Undo());
    }
}

TEST_F(TupletFixture, DraggingAnEndHandleOfATupletMovesItsMarker)
{
    CTupletChunkData* tuplet = Tuplet(1, 0x1000, 1, 0x5000);
    ASSERT_NE(tuplet, nullptr);
    test::CRecordingDrawContext layout;
    layout.stripMeasures[test::TestStrip(0)] = {&Measure(0), &Measure(1), &Measure(2)};
    struct Case {
        int role;
        std::int32_t by;   // positions the handle is dragged along
        bool begin;
        std::size_t measure;
        std::int32_t want;
    };
    // The third drag would bring the begin to 0x7000, past the end, so it stops at one position
    // before it. The fourth brings the end to 0x9000, which is 0x1000 beyond the barline at 0x8000
    // and so falls in measure 2.
    for (const Case& c : {Case{1, 0x1000, true, 1, 0x2000}, Case{2, -0x1000, false, 1, 0x4000},
                          Case{1, 0x6000, true, 1, 0x5000 - 1}, Case{2, 0x4000, false, 2, 0x1000}}) {
        SCOPED_TRACE(c.by);
        tuplet->RebuildChunks();   // as the view does after undo
        CLongChunk& piece = *(c.begin ? tuplet->GetPieces().front() : tuplet->GetPieces().back());
        ASSERT_EQ(piece.GetMeasure(), &Measure(1));
        CChunkBoxPool pool;
        std::vector<int> boxes;
        ChunkLayoutArgs args;
        args.staffSpace = 400;
        // Measure 1 starts where measure 0 ends on the strip, so the piece is laid out that far to
        // the right.
        args.xOffset = MeasureWidth(Measure(0));
        piece.Layout(pool, args, boxes);
        ASSERT_EQ(boxes.size(), 1u);
        CChunkHandlePool handles;
        std::vector<int> built;
        piece.BuildHandles(handles, built, pool.GetAt(boxes.front()));
        ASSERT_EQ(built.size(), 2u);
        CChunkHandle& handle = handles.GetAt(built[c.role == 1 ? 0 : 1]);
        ASSERT_EQ(handle.role, c.role);
        handle.SetStrip(test::TestStrip(0));
        // The handle needs its strip and a layout listing the strip's measures, so that an x
        // position can be turned into a measure and a position.
        handle.SetLayout(&layout);
        // The editor passes x from the left edge of the piece's measure.
        const std::int32_t dx = c.by < 0 ? -(MarkerX(Measure(1), -c.by)) : MarkerX(Measure(1), c.by);
        // The handle's x counts from the start of the strip, so the piece's offset is taken off
        // again.
        const std::int32_t x = handle.x - args.xOffset + dx;
        CLongChunkEnd* marker = c.begin ? tuplet->GetBeginMarker() : tuplet->GetEndMarker();
        const std::string before = test::DumpScoreModel(score);
        Step([&] { piece.OnHandleMoved(handle, x, handle.y, transaction); });
        EXPECT_EQ(marker->GetMeasure(), &Measure(c.measure));
        // Going from a position to x and back rounds, so the marker may be off by up to 16.
        EXPECT_NEAR(marker->GetPosition(), c.want, 16) << c.role;
        const std::string after = test::DumpScoreModel(score);
        // Undo and redo give the model back exactly; the pieces follow on the next rebuild.
        ASSERT_TRUE(history.Undo());
        tuplet->RebuildChunks();
        EXPECT_EQ(test::DumpScoreModel(score), before);
        ASSERT_TRUE(history.Redo());
        tuplet->RebuildChunks();
        EXPECT_EQ(test::DumpScoreModel(score), after);
        // Puts the markers back for the next case, which again starts from 0x1000 and 0x5000.
        ASSERT_TRUE(history.Undo());
    }
}

} // namespace
} // namespace jx
