/*
 * Tests slurs and ties: the shape of their curves, the chords and notes they hold on to, the MIDI
 * calls they cause, and their way through undo, paste and the score file. Chords are built inside
 * an open step, after which Slur and Tie each add their span in a further step. A slur is placed
 * by two markers in measures and gathers the chords between them, while a tie is attached to two
 * notes. Layout and drawing go through the pieces of a span, one for each measure it crosses. A
 * few tests work on bare objects or raw file bytes to reach input that normal editing does not
 * produce.
 */
#include "Support/SpanFixture.h"

#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Items/CClefChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CStemChunk.h"
#include "Items/CTieChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/COpArc.h"
#include "Operations/CMultiOperation.h"
#include "Operations/CPasteAssociationsMap.h"

#include <algorithm>
#include <sstream>

namespace jx {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kSlurTestStep0 = 0x88000;   // own staff, bottom line

// Joins the span fixture with a recording MIDI link and a box pool that lasts for the whole test.
class SlurTieFixture : public test::SpanFixture {
protected:
    SlurTieFixture()
    {
        auto link = std::make_unique<test::CRecordingMidiLink>();
        // The document takes ownership of the link on the next line. This raw pointer is kept only
        // to read the recorded calls.
        midi = link.get();
        document.SetMidiLink(std::move(link));
    }

    // Inside the open step: a chord in the voice slot of a new event.
    CStemChunk* Chord(std::size_t system, std::int32_t position, int voice, std::initializer_list<int> steps)
    {
        // An event already at this position is reused, so chords of different voices at one
        // position share it. A second event is made only if none is found.
        CVerticalEventChunk* event = nullptr;
        for (std::size_t i = 0; i < Measure(system).GetChunkCount(); ++i)
            if (auto* found = dynamic_cast<CVerticalEventChunk*>(Measure(system).GetChunk(i));
                found && found->GetPosition() == position)
                event = found;
        if (!event)
            event = CVerticalEventChunk::Insert(transaction, Measure(system), position);
        auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, *event, voice, 5));
        // Steps count from the bottom line, so 4 gives the pitch 0x88004.
        for (int step : steps)
            CNoteChunk::Insert(transaction, *chord, kSlurTestStep0 + step);
        return chord;
    }

    // Creation is one undo step. The end given here is not always the final one: the slur may draw
    // its end marker back to just behind its last chord.
    CSlurChunkData* Slur(std::size_t from, std::int32_t begin, std::size_t to, std::int32_t end)
    {
        CSlurChunkData* slur = nullptr;
        Step([&] { slur = CSlurChunkData::Create(transaction, Measure(from), begin, Measure(to), end); });
        return slur;
    }

    // Makes the empty tie first and then attaches the notes in one undo step. The order of the two
    // associations decides the direction: the first note becomes the start and the second the end.
    CTieChunkData* Tie(CNoteChunk& start, CNoteChunk& end)
    {
        CTieChunkData* tie = nullptr;
        Step([&] {
            // The id is reserved before the operation runs, because the operation returns no
            // object and the new tie has to be looked up by that id.
            const ScoreId id = transaction.NextId();
            transaction.Execute(std::make_unique<COpLongChunkCreate>(score, Staff(0), CTieChunkData::kTag, id, 0));
            tie = dynamic_cast<CTieChunkData*>(Staff(0).FindLongChunkData(id));
            transaction.Execute(std::make_unique<COpLongChunkAssociate>(score, *tie, start));
            transaction.Execute(std::make_unique<COpLongChunkAssociate>(score, *tie, end));
        });
        return tie;
    }

    // Returns a copy of the bytes, so the result stays valid after the writer is gone.
    Bytes Write()
    {
        CLnfWriter writer;
        score.Write(writer, false);
        EXPECT_FALSE(writer.HasFailed());
        return Bytes(writer.GetData(), writer.GetData() + writer.GetLength());
    }

    // The piece's box as the layout makes it at x offset 0.
    CChunkBox& LayOut(CLongChunk& piece, std::int32_t staffSpace)
    {
        // The box lives in the fixture's pool, not in this function, so the returned reference
        // does not dangle when the call ends.
        std::vector<int> boxes;
        ChunkLayoutArgs args;
        args.staffSpace = staffSpace;
        piece.Layout(pool, args, boxes);
        EXPECT_EQ(boxes.size(), 1u);
        return pool.GetAt(boxes.front());
    }

    test::CRecordingMidiLink* midi = nullptr;
    CChunkBoxPool pool;
};

// ---- Slurs ------------------------------------------------------------------------------------

TEST_F(SlurTieFixture, ASlurInOneMeasureStartsAndEndsPastItsMarkers)
{
    CSlurChunkData* slur = Slur(1, 0x1000, 1, 0x5000);
    ASSERT_NE(slur, nullptr);
    ASSERT_EQ(slur->GetPieces().size(), 1u);
    CLongChunk& piece = *slur->GetPieces().front();
    // The staff space of 300 does not divide evenly, so the rounding shows: 300 x 9 / 16 is 168.75
    // and gives 168. For the end, 300 x 27 / 32 taken in one division would give 253, while the
    // layout arrives at 252.
    const std::int32_t s = 300;
    CChunkBox& box = LayOut(piece, s);
    const std::int32_t begin = MarkerX(Measure(1), 0x1000);
    const std::int32_t end = MarkerX(Measure(1), 0x5000);
    EXPECT_EQ(box.left, begin + 168) << "9/16 of 300, truncated";
    EXPECT_EQ(box.right, end + 252) << "27/32 of 300, truncated at each division";
    test::CRecordingDrawContext context;
    context.staffSpace = s;
    piece.Draw(context, box, 0, 0);
    ASSERT_EQ(context.items.size(), 3u);
    // Searching from index 0 for a match at 0 is a prefix test, so only the first point is
    // compared. Its height is 0x08800000, the bottom line, plus 0xA00, which is ten steps of 256.
    EXPECT_EQ(context.items[1].rfind("arc " + std::to_string(begin + 168) + "," + std::to_string(0x08800A00), 0), 0u)
        << context.items[1];
}

TEST_F(SlurTieFixture, ASlurAcrossABarlineDrawsOneCurveClippedInEachMeasure)
{
    CSlurChunkData* slur = Slur(1, 0x4000, 2, 0x2000);
    ASSERT_NE(slur, nullptr);
    ASSERT_EQ(slur->GetPieces().size(), 2u);
    const std::int32_t s = 400;
    std::vector<std::string> arcs;
    // Each piece is laid out at offset 0, so its x values count from its own measure. This sum of
    // the widths so far turns them into common coordinates.
    std::int32_t measureStart = 0;
    for (CLongChunk* piece : slur->GetPieces()) {
        test::CRecordingDrawContext context;
        context.staffSpace = s;
        CChunkBox& box = LayOut(*piece, s);
        piece->Draw(context, box, 0, 0);
        ASSERT_EQ(context.items.size(), 3u);
        // The same curve in page x: shift each piece's by its measure's start.
        std::istringstream in(context.items[1]);
        std::string word, shifted;
        in >> word;
        for (int i = 0; i < 4; ++i) {
            in >> word;
            // A point is written as "x,y". Only the number before the comma is shifted, and the
            // height is copied as text, so any difference in height also shows up in the
            // comparison.
            const auto comma = word.find(',');
            shifted += std::to_string(std::stoi(word.substr(0, comma)) + measureStart) + word.substr(comma) + " ";
        }
        arcs.push_back(shifted);
        // Each piece draws the whole curve but limits it to the edges of its own box.
        EXPECT_NE(context.items[1].find(" clip " + std::to_string(box.left) + " " + std::to_string(box.right)),
                  std::string::npos);
        measureStart += MeasureWidth(*piece->GetMeasure());
    }
    // If the pieces computed their own curves, the two halves would not meet at the barline.
    EXPECT_EQ(arcs[0], arcs[1]);
}

TEST_F(SlurTieFixture, ASlurCollectsTheChordsOfItsVoiceAndEndsJustAfterTheLast)
{
    CStemChunk* first = nullptr;
    CStemChunk* second = nullptr;
    CStemChunk* other = nullptr;
    CStemChunk* outside = nullptr;
    // The chords lie at 0x1000, 0x2000, 0x3000 and 0x7000, in voices 2, 0, 2 and 2. One differs by
    // voice and one by lying behind the slur's end.
    Step([&] {
        first = Chord(1, 0x1000, 2, {4});
        other = Chord(1, 0x2000, 0, {2});
        second = Chord(1, 0x3000, 2, {5});
        outside = Chord(1, 0x7000, 2, {5});
    });
    CSlurChunkData* slur = Slur(1, 0x0800, 1, 0x5000);
    ASSERT_NE(slur, nullptr);
    EXPECT_EQ(slur->GetChords(), (std::vector<CStemChunk*>{first, other, second})) << "voice -1 takes every voice";
    // The end was asked for at 0x5000, but the last chord inside stands at 0x3000, so the marker
    // is placed one position after it.
    EXPECT_EQ(slur->GetEndMarker()->GetPosition(), 0x3001);
    Step([&] { slur->SetVoiceEx(transaction, 2); });
    // The members are gathered again after the voice change and before the chords are compared.
    slur->UpdateMembers();
    EXPECT_EQ(slur->GetChords(), (std::vector<CStemChunk*>{first, second}));
    // The link runs both ways: a chord knows its slurs, and a chord that drops out must forget the
    // slur too.
    EXPECT_EQ(first->GetSlurs().size(), 1u);
    EXPECT_TRUE(other->GetSlurs().empty());
    EXPECT_TRUE(outside->GetSlurs().empty());
    EXPECT_EQ(slur->CountChordPositions(), 2);
    EXPECT_TRUE(slur->StartsAt(*first->GetVerticalEvent()));
    EXPECT_TRUE(slur->EndsAt(*second->GetVerticalEvent()));
    // The MIDI group holds the slurred notes with the lengthening.
    ASSERT_FALSE(midi->calls.empty());
    EXPECT_EQ(midi->calls.back().rfind("slur ", 0), 0u);
    // 25 is the lengthening of a new slur, as nothing has set it here.
    EXPECT_NE(midi->calls.back().find(" ext 25"), std::string::npos);
}

TEST_F(SlurTieFixture, ASlurOverTwoChordsTakesNoOtherChordAndSyncsTheRenditionOncePerChange)
{
    // Chords all along the staff after the slur's place: a slur over the
    // first two must not gather them while its end marker is not yet made,
    // nor tell the rendition about each chord it takes.
    std::vector<CStemChunk*> chords;
    // Three measures with four chords each make twelve, all in one voice, so only the position can
    // keep a chord out.
    Step([&] {
        for (std::size_t system = 1; system < 4; ++system)
            for (std::int32_t position : {0x1000, 0x3000, 0x5000, 0x7000})
                chords.push_back(Chord(system, position, 0, {4}));
    });
    // Forgets the calls made while the chords were inserted, so the count below belongs to the
    // slur alone.
    midi->calls.clear();
    CSlurChunkData* slur = Slur(1, 0x0800, 1, 0x4000);
    ASSERT_NE(slur, nullptr);
    // The slur runs from 0x0800 to 0x4000 in measure 1 and so covers just the chords at 0x1000 and
    // 0x3000.
    EXPECT_EQ(slur->GetChords(), (std::vector<CStemChunk*>{chords[0], chords[1]}));
    for (std::size_t k = 2; k < chords.size(); ++k)
        EXPECT_TRUE(chords[k]->GetSlurs().empty()) << k;
    const auto syncs = std::count_if(midi->calls.begin(), midi->calls.end(),
                                     [](const std::string& call) { return call.rfind("slur ", 0) == 0; });
    // The bound is an upper limit, not an exact count. It leaves room for the few changes during
    // creation and stays well below the twelve chords.
    EXPECT_LE(syncs, 4) << "one sync per change of the members, not one per chord";
}

TEST_F(SlurTieFixture, ASlurEndDrawnBackToItsLastChordKeepsTheMeasureInOrder)
{
    Step([&] { Chord(1, 0x3000, 0, {4}); });
    // Another span's markers between the chord and where the slur is drawn
    // to end.
    ASSERT_NE(Slur(1, 0x4000, 1, 0x4800), nullptr);
    CSlurChunkData* slur = Slur(1, 0x0800, 1, 0x5000);
    ASSERT_NE(slur, nullptr);
    // The marker moves from 0x5000 to 0x3001 and must pass both markers of the other slur, at
    // 0x4000 and 0x4800. If only its position changed and not its place in the list, the order
    // checked below would break.
    ASSERT_EQ(slur->GetEndMarker()->GetPosition(), 0x3001);
    std::vector<std::int32_t> positions;
    for (std::size_t i = 0; i < Measure(1).GetChunkCount(); ++i)
        positions.push_back(Measure(1).GetChunk(i)->GetPosition());
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()))
        << "the slur's end before the other span's markers";
}

TEST_F(SlurTieFixture, NormalizingTheCurveFollowsTheSlopeOfItsEnds)
{
    CSlurChunkData* slur = Slur(1, 0x1000, 1, 0x5000);
    ASSERT_NE(slur, nullptr);
    // y1 and y2 are the heights of the two inner points, counted from the outer points. In the
    // first two rows the ends are 511 apart, which counts as level: each inner point keeps its
    // sign and gets the size 512. In the sloping rows one point gets three quarters of the height
    // difference and the other gets 375. For a difference of -4096 and a curve below, that is
    // -3072 and -375.
    const struct {
        std::int32_t a, b, y1, y2;
        std::int32_t want1, want2;
    } cases[] = {
        {0x8800000, 0x8800000 + 511, 100, -100, 512, -512},
        {0x8800000, 0x8800000 - 511, -3, 9, -512, 512},
        {0x8801000, 0x8800000, -300, -300, (0x8800000 - 0x8801000) * 3 / 4, -375},   // end lower, below
        {0x8801000, 0x8800000, 300, 300, 375, (0x8801000 - 0x8800000) * 3 / 4},
        {0x8800000, 0x8801001, 10, 10, (0x1001 * 3) / 4, 375},                         // end higher, above
        {0x8800000, 0x8801001, -10, -10, -375, (-0x1001 * 3) / 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.b - c.a);
        // The points are set directly, so only the normalizing itself becomes an undo step.
        slur->SetPoint(0, {0, c.a});
        slur->SetPoint(3, {0, c.b});
        slur->SetPoint(1, {600, c.y1});
        slur->SetPoint(2, {600, c.y2});
        Step([&] { slur->NormalizeCurve(transaction); });
        // The x of 600 stays as it was; normalizing changes only heights.
        EXPECT_EQ(slur->GetPoint(1), (ArcPoint{600, c.want1}));
        EXPECT_EQ(slur->GetPoint(2), (ArcPoint{600, c.want2}));
    }
}

TEST_F(SlurTieFixture, TwentyDragsOfAControlPointAreOneUndoableAtom)
{
    CSlurChunkData* slur = Slur(1, 0x1000, 1, 0x5000);
    ASSERT_NE(slur, nullptr);
    // Kept to compare with after Undo, and as the origin for the expected shift in x.
    const ArcPoint before = slur->GetPoint(1);
    CChunkHandlePool handles;
    CChunkBox& box = LayOut(*slur->GetPieces().front(), 400);
    std::vector<int> built;
    slur->GetPieces().front()->BuildHandles(handles, built, box);
    ASSERT_EQ(built.size(), 4u);
    // The four handles belong to the four points of the curve, and role 1 is the inner point next
    // to the start.
    CChunkHandle& inner = handles.GetAt(built[1]);
    ASSERT_EQ(inner.role, 1);
    transaction.Begin(1);
    for (int k = 1; k <= 20; ++k) {
        // The handle's height is given in absolute terms, while the point is stored relative to
        // the start. The last move, at 1000 + 20 above the start, therefore leaves 1020.
        slur->GetPieces().front()->OnHandleMoved(inner, inner.x + 10, slur->GetPoint(0).y + 1000 + k, transaction);
        // The horizontal move is measured from the handle's current x. Without this line the
        // target would stay the same instead of advancing to 20 x 10 = 200.
        inner.x += 10;
    }
    transaction.End();
    ASSERT_NE(history.GetCurrentStep(), nullptr);
    // All twenty moves have to merge into one operation within the step, and not merely be undone
    // together.
    EXPECT_EQ(history.GetCurrentStep()->GetCount(), 1);
    EXPECT_EQ(slur->GetPoint(1), (ArcPoint{before.x + 200, 1020}));
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(slur->GetPoint(1), before);
    // Dragged to its start's height it lies one step below; 100 above is one step above.
    Step([&] { slur->GetPieces().front()->OnHandleMoved(inner, inner.x, slur->GetPoint(0).y, transaction); });
    EXPECT_EQ(slur->GetPoint(1).y, -256);
    Step([&] { slur->GetPieces().front()->OnHandleMoved(inner, inner.x, slur->GetPoint(0).y + 100, transaction); });
    EXPECT_EQ(slur->GetPoint(1).y, 256);
}

TEST_F(SlurTieFixture, CopyingASlurKeepsItsLengtheningSwitchedOff)
{
    CSlurChunkData* source = Slur(1, 0x1000, 1, 0x5000);
    CSlurChunkData* copy = Slur(2, 0x1000, 2, 0x5000);
    ASSERT_TRUE(source && copy);
    // Passing false here turns the mark on, as the next check shows. The copy must take over both
    // the value 40 and the mark.
    Step([&] { source->SetExtendDurationEx(transaction, 40, false); });
    EXPECT_TRUE(source->IsExtendDurationMarked());
    Step([&] { copy->CopyPropertiesFrom(transaction, *source); });
    EXPECT_EQ(copy->GetExtendDuration(), 40);
    EXPECT_TRUE(copy->IsExtendDurationMarked());
}

// ---- Ties ---------------------------------------------------------------------------------------

TEST_F(SlurTieFixture, TieHeightGrowsWithItsLength)
{
    // Lengths are given in staff spaces and multiplied by this value, so the table reads
    // independently of scale. The height rises in plateaus: 4 and 8 spaces share 256, 10 and 16
    // share 512.
    const std::int32_t s = 400;
    const struct {
        std::int32_t spaces;
        std::int32_t height;
    } cases[] = {{0, 48}, {1, 128}, {4, 256}, {8, 256}, {10, 512}, {16, 512}, {20, 768}};
    for (const auto& c : cases)
        EXPECT_EQ(CTieChunkData::HeightForLength(c.spaces * s, s), c.height) << c.spaces;
}

TEST_F(SlurTieFixture, ATieChainSoundsAsOneAndSurvivesSaveAndLoad)
{
    CStemChunk* a = nullptr;
    CStemChunk* b = nullptr;
    CStemChunk* c = nullptr;
    // All three chords have the same step, and the last one stands in the next measure, so the
    // second tie has to cross a barline.
    Step([&] {
        a = Chord(1, 0x1000, 0, {4});
        b = Chord(1, 0x6000, 0, {4});
        c = Chord(2, 0x1000, 0, {4});
    });
    CNoteChunk& first = *a->GetNotes().front();
    CNoteChunk& middle = *b->GetNotes().front();
    CNoteChunk& last = *c->GetNotes().front();
    midi->calls.clear();
    CTieChunkData* tie1 = Tie(first, middle);
    CTieChunkData* tie2 = Tie(middle, last);
    ASSERT_TRUE(tie1 && tie2);
    // The middle note ends one tie and starts the other, so it needs both links at once. Following
    // them from the first note reaches the last.
    EXPECT_EQ(first.GetNextTiedNote(), &middle);
    EXPECT_EQ(middle.GetNextTiedNote(), &last);
    EXPECT_EQ(last.GetPrevTiedNote(), &middle);
    // The second argument is the direction of the search. From the second tie the first note is
    // found by going back with -1 and not by going forward.
    EXPECT_TRUE(tie2->IsInChain(first, -1));
    EXPECT_FALSE(tie2->IsInChain(first, 1));
    EXPECT_EQ(std::count_if(midi->calls.begin(), midi->calls.end(),
                            [](const std::string& call) { return call.rfind("tie ", 0) == 0; }),
              2);
    EXPECT_EQ(tie2->GetPieces().size(), 2u) << "a piece in each measure crossed";
    // The start lies 288 under the note's height, which is one step of 256 and 32 more.
    EXPECT_EQ(tie1->GetPoint(0).y, ((kSlurTestStep0 + 4) << 8) - 288) << "below by default";

    const Bytes bytes = Write();
    test::LoadedScore loaded(bytes, &table);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    // Equal dumps show equal content; the checks that follow make sure the loaded notes are linked
    // as well.
    EXPECT_EQ(test::DumpScoreModel(loaded.score), test::DumpScoreModel(score));
    const CStaff& staff = *loaded.score.GetPart(0)->GetSystemManager()->GetStaff(0);
    ASSERT_EQ(staff.GetLongChunkData().size(), 2u);
    const auto* loadedTie = dynamic_cast<const CTieChunkData*>(staff.GetLongChunkData().front());
    ASSERT_NE(loadedTie, nullptr);
    ASSERT_NE(loadedTie->GetStartNote(), nullptr);
    const auto* start = dynamic_cast<const CNoteChunk*>(loadedTie->GetStartNote());
    ASSERT_NE(start, nullptr);
    ASSERT_NE(start->GetNextTiedNote(), nullptr);
    // Two links in a row exist only if both ties have found their notes again.
    EXPECT_NE(start->GetNextTiedNote()->GetNextTiedNote(), nullptr);
}

TEST_F(SlurTieFixture, ATieThatLostANoteIsDroppedAfterLoading)
{
    CStemChunk* a = nullptr;
    CStemChunk* b = nullptr;
    Step([&] {
        a = Chord(1, 0x1000, 0, {4});
        // The second chord has a further note at step 6, so it still holds one after the tied note
        // is cut out.
        b = Chord(1, 0x6000, 0, {4, 6});
    });
    ASSERT_NE(Tie(*a->GetNotes().front(), *b->GetNotes().front()), nullptr);
    // The tied-to note's record is cut out of the file.
    const ScoreId lost = b->GetNotes().front()->GetObjectId();
    Bytes bytes = Write();
    // The records begin after the first six bytes, which are copied as they are.
    Bytes kept(bytes.begin(), bytes.begin() + 6);
    // A record starts with a four-byte tag, a two-byte length and a four-byte id, so at least ten
    // bytes must remain to read one.
    for (std::size_t at = 6; at + 10 <= bytes.size();) {
        // The high byte comes first: 1 and 2 mean 1 x 256 + 2 = 258. The length includes the tag
        // and the length field itself, because the loop moves on by exactly this amount.
        const std::size_t length = std::size_t(bytes[at + 4]) * 256 + bytes[at + 5];
        const std::string tag(bytes.begin() + long(at), bytes.begin() + long(at) + 4);
        const ScoreId id = ScoreId(bytes[at + 6]) << 24 | ScoreId(bytes[at + 7]) << 16 | ScoreId(bytes[at + 8]) << 8 |
                           ScoreId(bytes[at + 9]);
        // Both tag and id have to match, so just the one note record is dropped.
        if (!(tag == "note" && id == lost))
            kept.insert(kept.end(), bytes.begin() + long(at), bytes.begin() + long(at + length));
        at += length;
    }
    // Makes sure something was really cut out; with an unchanged file the test would say nothing
    // about a lost note.
    ASSERT_LT(kept.size(), bytes.size());
    test::LoadedScore loaded(kept, &table);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    const CStaff& staff = *loaded.score.GetPart(0)->GetSystemManager()->GetStaff(0);
    // Loading succeeds as a whole, and only the tie with the missing note is gone.
    EXPECT_TRUE(staff.GetLongChunkData().empty());
}

// A tablature note head as far as ties see it: any note kind keeps its tie links.
class CSlurTieTabNote : public CNoteBaseChunk {
public:
    explicit CSlurTieTabNote(ScoreId id) : CNoteBaseChunk(MakeScoreTag("tnot"), id) {}
    // An outgoing tie, which starts at this note, goes to index 0, and an incoming one, which ends
    // here, goes to index 1.
    void SetTieLink(IMemberSpanData* tie, bool incoming) override { links[incoming ? 1 : 0] = tie; }
    void Draw(IScoreDrawContext&, CChunkBox&, unsigned, int) override {}
    int GetToolId(CChunkBox*) override { return 0; }
    IMemberSpanData* links[2] = {nullptr, nullptr};
};

TEST_F(SlurTieFixture, ATieBetweenTablatureNotesIsLinkedAgainOnReading)
{
    // No score is involved: the ties and notes are bare objects with made-up ids, so the test
    // shows the writing and resolving steps alone.
    CTieChunkData written(9);
    CSlurTieTabNote from(21);
    CSlurTieTabNote to(22);
    // The flag picks the end of the tie: false for the start note and true for the end note.
    written.SetNote(false, &from);
    written.SetNote(true, &to);
    CLnfWriter writer;
    written.WriteBody(writer);
    // The first tie lets go of both notes before the second is read, so the links found later can
    // only come from the second.
    written.SetNote(false, nullptr);
    written.SetNote(true, nullptr);

    CLnfReader reader(writer, nullptr);
    CTieChunkData read(10);
    read.Read(reader);
    // The notes are offered in reverse order, end before start. Each must still land at the right
    // end, so the tie goes by the ids it has read and not by the order of the calls.
    read.ResolveReference(to);
    read.ResolveReference(from);
    EXPECT_EQ(read.GetStartNote(), &from);
    EXPECT_EQ(read.GetEndNote(), &to);
    EXPECT_EQ(from.links[0], &read);
    EXPECT_EQ(to.links[1], &read);
    EXPECT_FALSE(read.DropIfEmpty(nullptr)) << "a tie with both notes stays";
}

TEST_F(SlurTieFixture, TieParameterOneIsTheSide)
{
    CStemChunk* a = nullptr;
    CStemChunk* b = nullptr;
    Step([&] {
        a = Chord(1, 0x1000, 0, {4});
        b = Chord(1, 0x6000, 0, {4});
    });
    CTieChunkData* tie = Tie(*a->GetNotes().front(), *b->GetNotes().front());
    ASSERT_NE(tie, nullptr);
    // Zero puts the curve above, where the inner points have positive heights.
    Step([&] { tie->SetParamEx(transaction, 1, 0); });
    EXPECT_FALSE(tie->IsBelow());
    EXPECT_GT(tie->GetPoint(1).y, 0);
    // The value 5 is stored as 1: the parameter is a side and not a number to be kept.
    Step([&] { tie->SetParamEx(transaction, 1, 5); });
    EXPECT_TRUE(tie->IsBelow());
    EXPECT_EQ(tie->GetParam(1), 1);
}

// ---- Undo and the file --------------------------------------------------------------------------

TEST_F(SlurTieFixture, SlurAndTieStepsUndoAndRedoToIdenticalDumps)
{
    CStemChunk* a = nullptr;
    CStemChunk* b = nullptr;
    Step([&] {
        a = Chord(1, 0x1000, 0, {4});
        b = Chord(1, 0x6000, 0, {4});
    });
    // The slur covers both chords, so removing and restoring it also affects the links the chords
    // hold.
    CSlurChunkData* slur = Slur(1, 0x0800, 1, 0x7000);
    ASSERT_NE(slur, nullptr);
    // Each entry is run on the same starting state, because the loop takes it back before the next
    // one begins.
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"point", [&] { slur->ChangePoint(transaction, 2, {900, -700}); }},
        {"extend", [&] { EXPECT_TRUE(slur->SetExtendDurationEx(transaction, 60, false)); }},
        {"create slur", [&] { CSlurChunkData::Create(transaction, Measure(3), 0x100, Measure(4), 0x200); }},
        {"remove slur", [&] { EXPECT_TRUE(slur->Remove(transaction)); }},
        {"tie",
         [&] {
             // Creating the tie and attaching both notes happen in one step here, so Undo has to
             // reverse three operations in turn.
             const ScoreId id = transaction.NextId();
             transaction.Execute(std::make_unique<COpLongChunkCreate>(score, Staff(0), CTieChunkData::kTag, id, 0));
             auto* tie = dynamic_cast<CTieChunkData*>(Staff(0).FindLongChunkData(id));
             transaction.Execute(std::make_unique<COpLongChunkAssociate>(score, *tie, *a->GetNotes().front()));
             transaction.Execute(std::make_unique<COpLongChunkAssociate>(score, *tie, *b->GetNotes().front()));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectExactUndoRedo(c.change);
        // The helper ends with the change applied, and this takes it back for the next entry.
        ASSERT_TRUE(history.Undo());
    }
    // A tie removed and brought back.
    CTieChunkData* tie = Tie(*a->GetNotes().front(), *b->GetNotes().front());
    ASSERT_NE(tie, nullptr);
    // A new tie lies below. Moving it above first gives it a value other than the default, which
    // the restored tie must still have.
    Step([&] { tie->SetParamEx(transaction, 1, 0); });
    ExpectExactUndoRedo([&] { EXPECT_TRUE(tie->Remove(transaction)); });
}

TEST_F(SlurTieFixture, SlursAndTiesRoundTripThroughTheScoreFile)
{
    CStemChunk* a = nullptr;
    CStemChunk* b = nullptr;
    Step([&] {
        a = Chord(1, 0x1000, 1, {4});
        b = Chord(2, 0x6000, 1, {4});
    });
    CSlurChunkData* slur = Slur(1, 0x0800, 2, 0x7000);
    ASSERT_NE(slur, nullptr);
    // Voice, curve point and lengthening are all set away from what a new slur has, so a value
    // missing from the file would show in the dump.
    Step([&] {
        slur->SetVoiceEx(transaction, 1);
        slur->ChangePoint(transaction, 1, {700, -900});
        slur->SetExtendDurationEx(transaction, 12, false);
    });
    ASSERT_NE(Tie(*a->GetNotes().front(), *b->GetNotes().front()), nullptr);
    // The same bytes serve for the full reload and for copies cut off after 0, 41, 82 bytes and so
    // on. For those copies it only matters that loading returns.
    const Bytes bytes = Write();
    test::LoadedScore loaded(bytes, &table);
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_EQ(test::DumpScoreModel(loaded.score), test::DumpScoreModel(score));
    // Damaged copies never crash the loader.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 41)
        test::LoadedScore(Bytes(bytes.begin(), bytes.begin() + long(cut)), &table);
}

TEST_F(SlurTieFixture, AnOldSlurWithoutAnchorBitsGetsTheOwnStaff)
{
    CSlurChunkData slur(7);
    // The staff anchor sits in the top bits of a height, and this value has none. Reading adds
    // 0x08000000 for the own staff and leaves 0x00800A00 below it unchanged.
    slur.SetPoint(0, {0, 0x00800A00});
    // This end has the anchor 0x20000000 for the staff above, which must not be replaced.
    slur.SetPoint(3, {0, 0x20800A00});
    CLnfWriter writer;
    slur.WriteBody(writer);
    CLnfReader reader(writer, nullptr);
    CSlurChunkData read(8);
    read.Read(reader);
    EXPECT_EQ(read.GetPoint(0).y, 0x08800A00);
    EXPECT_EQ(read.GetPoint(3).y, 0x20800A00) << "an anchor it has stays";
}

TEST_F(SlurTieFixture, PastingASlurSkipsTablatureAndMendsAnEndBeforeItsBegin)
{
    CSlurChunkData* slur = Slur(1, 0x6000, 2, 0x2000);
    ASSERT_NE(slur, nullptr);
    struct Case {
        bool tablature;          // the case on a tablature staff comes last
        std::size_t endTarget;   // lower staff measure the end's source measure goes to
        std::int32_t wantEnd;    // -1: nothing pasted
    };
    // In the first case both source measures go to measure 3, where the end at 0x2000 would come
    // before the begin at 0x6000, so it is put at 0x8000. In the second case the end goes to
    // measure 4 and keeps 0x2000. In the third case the target is a tablature staff, and nothing
    // is pasted.
    for (const Case& c : {Case{false, 3, 0x8000}, Case{false, 4, 0x2000}, Case{true, 4, -1}}) {
        // The clef change is not undone, so it would affect any case after it.
        if (c.tablature)
            Step([&] { Measure(0, 1).SetStartClefKind(transaction, clefTablature); });
        ASSERT_EQ(Staff(1).IsTablature(), c.tablature);
        CPasteAssociationsMap associations;
        associations.AddMeasure(Measure(1).GetObjectId(), 0, &Measure(3, 1));
        associations.AddMeasure(Measure(2).GetObjectId(), 0, &Measure(c.endTarget, 1));
        const auto paste = [&] { slur->Paste(Staff(1), transaction, associations, nullptr, 0); };
        if (c.wantEnd < 0) {
            Step(paste);
            EXPECT_TRUE(Staff(1).GetLongChunkData().empty());
            continue;
        }
        // The helper leaves the pasted slur in place for the checks. The Undo at the end of the
        // loop empties the staff for the next case.
        ExpectExactUndoRedo(paste);
        ASSERT_EQ(Staff(1).GetLongChunkData().size(), 1u);
        CLongChunkData* copy = Staff(1).GetLongChunkData().front();
        EXPECT_EQ(copy->GetBeginMarker()->GetPosition(), 0x6000);
        EXPECT_EQ(copy->GetEndMarker()->GetMeasure(), &Measure(c.endTarget, 1));
        EXPECT_EQ(copy->GetEndMarker()->GetPosition(), c.wantEnd);
        ASSERT_TRUE(history.Undo());
    }
}

TEST_F(SlurTieFixture, DraggingAnEndHandleOfASlurMovesItsMarker)
{
    CSlurChunkData* slur = Slur(1, 0x1000, 1, 0x5000);
    ASSERT_NE(slur, nullptr);
    test::CRecordingDrawContext layout;
    // The layout names the measures of the strip in order, so a drag that leaves measure 1 can
    // find the neighbour on either side.
    layout.stripMeasures[test::TestStrip(0)] = {&Measure(0), &Measure(1), &Measure(2)};
    struct Case {
        int role;
        std::int32_t by;      // positions the handle is dragged along
        bool begin;           // whose marker should move
        std::size_t measure;  // where it ends up
        std::int32_t want;
    };
    // Every case starts with the slur from 0x1000 to 0x5000. The end dragged by 0x5000 would reach
    // 0xA000, which is 0x2000 in the next measure, because a measure is 0x8000 long. The begin
    // dragged back by 0x2000 comes to 0x7000 in the measure before in the same way.
    const Case cases[] = {
        {0, 0x1000, true, 1, 0x2000},
        {3, -0x1000, false, 1, 0x4000},
        {0, 0x6000, true, 1, 0x5000 - 1},   // never past the end
        {3, -0x7000, false, 1, 0x1000 + 1}, // never before the begin
        {3, 0x5000, false, 2, 0x2000},      // over the barline into the next measure
        {0, -0x2000, true, 0, 0x7000},      // and back into the one before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.by);
        slur->RebuildChunks();   // as the view does after undo
        CLongChunk& piece = *(c.begin ? slur->GetPieces().front() : slur->GetPieces().back());
        // The slur lies wholly in this measure at the start of each case, so a different measure
        // here would mean that an Undo had not worked.
        ASSERT_EQ(piece.GetMeasure(), &Measure(1));
        std::vector<int> boxes;
        ChunkLayoutArgs args;
        args.staffSpace = 400;
        // Measure 1 stands behind measure 0 on the strip, so its pieces begin at that width and
        // not at 0.
        args.xOffset = MeasureWidth(Measure(0));
        piece.Layout(pool, args, boxes);
        ASSERT_EQ(boxes.size(), 1u);
        CChunkHandlePool handles;
        std::vector<int> built;
        piece.BuildHandles(handles, built, pool.GetAt(boxes.front()));
        // The handle is found by its role, so the test does not rely on the order in which handles
        // are built.
        const auto found = std::find_if(built.begin(), built.end(),
                                        [&](int index) { return handles.GetAt(index).role == c.role; });
        ASSERT_NE(found, built.end());
        CChunkHandle& handle = handles.GetAt(*found);
        handle.SetStrip(test::TestStrip(0));
        handle.SetLayout(&layout);
        // The editor passes x from the left edge of the piece's measure.
        const std::int32_t dx = c.by < 0 ? -(MarkerX(Measure(1), -c.by)) : MarkerX(Measure(1), c.by);
        const std::int32_t x = handle.x - args.xOffset + dx;
        // The drag passes the handle's own y, so the outer point should keep exactly this height
        // while its marker moves.
        const std::int32_t height = slur->GetPoint(c.role).y;
        CLongChunkEnd* marker = c.begin ? slur->GetBeginMarker() : slur->GetEndMarker();
        const std::string before = test::DumpScoreModel(score);
        Step([&] { piece.OnHandleMoved(handle, x, handle.y, transaction); });
        EXPECT_EQ(marker->GetMeasure(), &Measure(c.measure));
        // The position is recovered from an x coordinate, and rounding may shift it a little, so
        // 16 units either way are allowed.
        EXPECT_NEAR(marker->GetPosition(), c.want, 16) << c.role;
        EXPECT_EQ(slur->GetPoint(c.role).y, height) << "the height is kept";
        const std::string after = test::DumpScoreModel(score);
        // Undo and redo give the model back exactly; the pieces follow on the next rebuild.
        ASSERT_TRUE(history.Undo());
        slur->RebuildChunks();
        EXPECT_EQ(test::DumpScoreModel(score), before);
        ASSERT_TRUE(history.Redo());
        slur->RebuildChunks();
        EXPECT_EQ(test::DumpScoreModel(score), after);
        // Puts the slur back for the next case, whose rebuild at the top of the loop then brings
        // the pieces up to date.
        ASSERT_TRUE(history.Undo());
    }
}

} // namespace
} // namespace jx
