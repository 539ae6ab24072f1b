/*
 * Checks beams over the chords of one staff, from the beam counts at a chord and the pieces in the
 * measures to slope, flipping, splitting, dragging, saving and run queries. A test places chords
 * with Chord, joins them with Beam in one recorded step, then reads the beam back through its
 * levels, pieces and end pitches, or through the text that a recording draw context collects.
 * Chords and edits share the fixture's transaction and history, so the chords must exist before
 * they are beamed, and an atom count refers to the current step of the history.
 */
#include "Support/TimingFixture.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/BeamGroupRuns.h"
#include "Items/CBeamChunk.h"
#include "Items/CBeamChunkData.h"
#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Operations/CMultiOperation.h"
#include "Operations/COpBeamPitch.h"
#include "Skeleton/CStaff.h"
#include "Support/SpanFixture.h"

#include <initializer_list>

namespace jx {
namespace {

// Note pitches of the own staff: the anchor bits of 0x08000000 and a step.
constexpr std::int32_t kBeamStep0 = 0x88000;

class Beams : public test::TimingFixture {
protected:
    // The level test needs the most room: its four cases take systems 0 to 3, one each.
    Beams() { GrowTo(4); }

    CStaff& Staff() { return *Manager().GetStaff(0); }

    // Without a step: a chord of the code with one note per step, in voice 0
    // of a new event.
    CStemChunk& Chord(std::size_t system, std::int32_t position, int code, std::initializer_list<int> steps = {4})
    {
        // The arguments change places here: Chord takes the system first, Event takes the position
        // first.
        CVerticalEventChunk& event = Event(position, system);
        auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, event, 0, code));
        // A step is added to the pitch of step 0, so the default step 4 becomes 0x88004.
        for (int step : steps)
            CNoteChunk::Insert(transaction, *chord, kBeamStep0 + step);
        return *chord;
    }

    // The chords beamed in one recorded step, as the beaming tools do.
    CBeamChunkData& Beam(std::initializer_list<CStemChunk*> chords)
    {
        CBeamChunkData* beam = nullptr;
        // The pointer is filled inside the recorded step and used after it. AutoSlope comes last
        // because it places the line clear of the members' notes; a chord added later would not
        // have been taken into account.
        Step([&] {
            beam = CBeamChunkData::Create(&transaction, Staff());
            for (CStemChunk* chord : chords)
                beam->AddMember(&transaction, *chord);
            beam->AutoSlope(&transaction);
        });
        return *beam;
    }

    // The field is passed as a member pointer, so the same helper reads the left and the right
    // counts. The result is two entries longer than the list of chords, for the records before and
    // after them: two chords give four numbers.
    static std::vector<int> Counts(const CBeamChunk& piece, int BeamLevel::*field)
    {
        std::vector<int> counts;
        for (const BeamLevel& level : piece.GetLevels())
            counts.push_back(level.*field);
        return counts;
    }

    // What the piece draws, laid out at x offset 0.
    std::vector<std::string> Drawn(CBeamChunk& piece)
    {
        CChunkBoxPool pool;
        std::vector<int> boxes;
        ChunkLayoutArgs args;
        // Layout stores the boxes in the pool and hands back their indexes, while Draw needs the
        // box itself. If no box was laid out, at(0) throws instead of reading past the end.
        piece.Layout(pool, args, boxes);
        test::CRecordingDrawContext context;
        piece.Draw(context, pool.GetAt(boxes.at(0)), 0, 0);
        std::vector<std::string> beams;
        // Searching backwards from position 0 can match at the start alone, which makes this a
        // prefix test. The text from " line" on is cut off; an item without it is kept whole,
        // because substr then gets npos as its length.
        for (const std::string& item : context.items)
            if (item.rfind("beams ", 0) == 0)
                beams.push_back(item.substr(0, item.find(" line")));
        return beams;
    }

    // Counts the atoms of exactly this type in the current step; an atom of a derived class is not
    // counted. The atom is taken by reference so that typeid sees the object's own type. Without a
    // current step the loop does not start and the count is 0.
    int CountAtoms(const std::type_info& type) const
    {
        const CMultiOperation* step = history.GetCurrentStep();
        int count = 0;
        for (int i = 0; step && i < step->GetCount(); ++i) {
            const auto& atom = step->GetAt(i);
            count += typeid(atom) == type ? 1 : 0;
        }
        return count;
    }
};

// A chord of code n carries n - 4 beams, so 5 has one and 6 has two. In the run 5, 6, 5 the
// neighbours share just one beam with the middle chord, and its second becomes a hook: side 1
// gives left 1 and right 2, side 0 gives left 2 and right 1. In the pair 5, 6 the last chord has
// nothing on its right, so its hook goes left although the side is 1.
TEST_F(Beams, BeamLevelsAndTheSideOfTheHooks)
{
    // Leading record, the chords, trailing record.
    struct Case {
        const char* name;
        std::vector<int> codes;
        int halfBeamSide;
        std::vector<int> left, right;
    };
    const Case cases[] = {
        {"two eighths", {5, 5}, 1, {0, 0, 1, 0}, {0, 1, 0, 0}},
        {"hook right", {5, 6, 5}, 1, {0, 0, 1, 1, 0}, {0, 1, 2, 0, 0}},
        {"hook left", {5, 6, 5}, 0, {0, 0, 2, 1, 0}, {0, 1, 1, 0, 0}},
        {"dotted pair", {5, 6}, 1, {0, 0, 2, 0}, {0, 1, 0, 0}},
    };
    std::size_t system = 0;
    for (const Case& c : cases) {
        std::vector<CStemChunk*> chords;
        // The chords stand at 0x1000, 0x3000 and 0x5000, so they already come in score order.
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            chords.push_back(&Chord(system, std::int32_t(0x1000 + 0x2000 * i), c.codes[i]));
            chords.back()->SetParamRaw(stemParamHalfBeamSide, c.halfBeamSide);
        }
        // Unlike in Beam, no transaction is passed and the stems are added directly, since this
        // test looks at the counts and undoes nothing.
        CBeamChunkData* beam = CBeamChunkData::Create(nullptr, Staff());
        for (CStemChunk* chord : chords)
            beam->AddStem(*chord);
        ASSERT_EQ(beam->GetPieces().size(), 1u) << c.name;
        const CBeamChunk& piece = *beam->GetFirstPiece();
        EXPECT_EQ(Counts(piece, &BeamLevel::left), c.left) << c.name;
        EXPECT_EQ(Counts(piece, &BeamLevel::right), c.right) << c.name;
        // Index 0 is the leading record, so the first chord is at index 1.
        EXPECT_EQ(piece.GetLevels()[1].count, c.codes[0] - 4) << c.name;
        // The three-chord cases have their code 6 chord in the middle, at index 2, with two beams
        // whichever side the hook takes.
        if (c.codes.size() == 3)
            EXPECT_EQ(piece.GetLevels()[2].count, 2) << c.name;
        ++system;
    }
}

// A beam from system 0 to system 2 gets a piece for the measure between them too, though no chord
// of the beam stands there. The end records of a piece carry the counts of the chords beyond its
// edges, which is how an empty piece knows how many beams to draw.
TEST_F(Beams, PiecesAcrossMeasuresAndWhatTheyDraw)
{
    CStemChunk& a = Chord(0, 0x6000, 6);
    CStemChunk& b = Chord(2, 0x2000, 5);
    // The later chord is passed first, so the order checked next has to come from the beam and not
    // from the order of adding.
    CBeamChunkData& beam = Beam({&b, &a});
    // Sorted into score order; a piece in every measure from the first to the last chord.
    EXPECT_EQ(beam.GetStems(), (std::vector<CDurationChunk*>{&a, &b}));
    ASSERT_EQ(beam.GetPieces().size(), 3u);
    auto& first = static_cast<CBeamChunk&>(*beam.GetPieces()[0]);
    auto& middle = static_cast<CBeamChunk&>(*beam.GetPieces()[1]);
    auto& last = static_cast<CBeamChunk&>(*beam.GetPieces()[2]);
    EXPECT_TRUE(middle.GetStems().empty());
    EXPECT_TRUE(first.IsFirstPiece());
    EXPECT_TRUE(last.IsLastPiece());
    // The first piece's trailing record is the first chord of the last piece.
    EXPECT_EQ(first.GetLevels().back().left, 1);
    // The leading record stands for a, which has two beams to its right; the trailing one stands
    // for b, which takes one from its left. The smaller number crosses the measure.
    EXPECT_EQ(middle.GetLevels().front().right, 2);
    EXPECT_EQ(middle.GetLevels().back().left, 1);
    const std::int32_t ax = BeamChordX(a);
    const std::int32_t width = first.GetEndX();
    // One beam to the end of the first box, a hook for the sixteenth's second
    // beam (it has nothing on the right within the beam's count), the middle
    // measure crossed by min(2, 1) beams.
    const std::int32_t hook = 400 * 9 / 8;
    EXPECT_EQ(Drawn(first), (std::vector<std::string>{
                                "beams 1 " + std::to_string(ax) + "-" + std::to_string(width),
                                "beams 2 " + std::to_string(ax) + "-" + std::to_string(ax + hook)}));
    EXPECT_EQ(Drawn(middle), (std::vector<std::string>{"beams 1 0-" + std::to_string(middle.GetEndX())}));
    // What lies before the piece, what lies after it and its own span from start to end must add
    // up to the whole beam, or the pieces would not lie on one line.
    EXPECT_EQ(first.GetLengthBefore() + first.GetLengthAfter() + first.GetEndX() - first.GetStartX(),
              beam.GetBeamTotalLength());
}

// Beam end pitches count in 256ths of a step, note pitches in whole steps. The highest note is
// step 9 in the middle chord, so with stems up both ends must reach step 14: (0x88000 + 14) << 8
// is 0x08800E00.
TEST_F(Beams, AutoSlopeKeepsTheBeamFiveStepsBeyondTheOutermostNote)
{
    CStemChunk& a = Chord(0, 0x1000, 5, {2});
    CStemChunk& b = Chord(0, 0x3000, 5, {0, 9});
    CStemChunk& c = Chord(0, 0x5000, 5, {1});
    CBeamChunkData& beam = Beam({&a, &b, &c});
    const std::int32_t least = (kBeamStep0 + 9 + 5) << 8;
    EXPECT_GE(beam.GetStartPitch(), least);
    EXPECT_GE(beam.GetEndPitch(), least);
    EXPECT_EQ(beam.GetStartPitch() & CBeamChunkData::kAnchorMask, 0x08000000);
    // Every stem ends on the line between the two ends.
    for (CStemChunk* chord : {&a, &b, &c})
        EXPECT_GE(BeamStemEndPitch(*chord), std::min(beam.GetStartPitch(), beam.GetEndPitch()));

    // An end on the staff above takes the other end there too, keeping its step.
    const std::int32_t end = beam.GetEndPitch();
    // The new start carries the anchor 0x20000000 of the staff above. Both ends have to share an
    // anchor, so setting one rewrites the anchor bits of the other.
    beam.SetStartPitch(0x20801000);
    EXPECT_EQ(beam.GetEndPitch(), (end & CBeamChunkData::kStepMask) | 0x20000000);
}

// The first chord decides for the beam. Flipping it mirrors the start about the middle of that
// chord's notes: with a single note, a start 7 steps above the note comes to lie 7 steps below it,
// and the other chord turns as well.
TEST_F(Beams, FlippingTheFirstChordFlipsTheBeamAndAnotherMemberDoesNothing)
{
    CStemChunk& a = Chord(0, 0x1000, 5);
    CStemChunk& b = Chord(0, 0x3000, 5);
    CBeamChunkData& beam = Beam({&a, &b});
    ASSERT_FALSE(beam.IsStemDown());
    const std::string before = Dump();
    // The call still runs inside a recorded step, but the dump of the score must come out the same
    // as before.
    Step([&] { b.FlipStem(transaction, false); });
    EXPECT_EQ(Dump(), before);
    const std::int32_t start = beam.GetStartPitch();
    ExpectExactUndoRedo([&] { a.FlipStem(transaction, false); });
    EXPECT_EQ(beam.GetStartPitch(), (a.GetTopNotePitch() + a.GetBottomNotePitch()) * 256 - start);
    EXPECT_TRUE(a.IsStemDown());
    EXPECT_TRUE(b.IsStemDown());
}

// Builds one beam over two measures, then splits, merges, splits again and removes it. SplitAfter
// leaves the front part in the beam it is called on, SplitBefore leaves the back part there, so
// after the second split the variable beam holds c and d.
TEST_F(Beams, EditsUndoAndRedoExactly)
{
    CStemChunk& a = Chord(0, 0x1000, 5);
    CStemChunk& b = Chord(0, 0x3000, 5);
    CStemChunk& c = Chord(0, 0x5000, 6);
    CStemChunk& d = Chord(1, 0x1000, 5);
    ExpectExactUndoRedo([&] {
        CBeamChunkData* beam = CBeamChunkData::Create(&transaction, Staff());
        for (CStemChunk* chord : {&a, &b, &c, &d})
            beam->AddMember(&transaction, *chord);
        beam->AutoSlope(&transaction);
    });
    // The beam made in the lambda is local to it, so it is fetched again through one of its
    // chords.
    auto* beam = dynamic_cast<CBeamChunkData*>(a.GetBeamData());
    ASSERT_NE(beam, nullptr);
    ExpectExactUndoRedo([&] { beam->SplitAfter(&transaction, b); });
    auto* tail = dynamic_cast<CBeamChunkData*>(c.GetBeamData());
    ASSERT_NE(tail, nullptr);
    EXPECT_NE(tail, beam);
    EXPECT_EQ(tail->GetStems(), (std::vector<CDurationChunk*>{&c, &d}));
    EXPECT_EQ(beam->GetStems(), (std::vector<CDurationChunk*>{&a, &b}));
    ExpectExactUndoRedo([&] { beam->MergeFrom(&transaction, *tail); });
    EXPECT_EQ(beam->GetStems(), (std::vector<CDurationChunk*>{&a, &b, &c, &d}));
    EXPECT_EQ(Staff().GetLongChunkData().size(), 1u);
    ExpectExactUndoRedo([&] { beam->SplitBefore(&transaction, c); });
    EXPECT_EQ(beam->GetStems(), (std::vector<CDurationChunk*>{&c, &d}));
    EXPECT_EQ(dynamic_cast<CBeamChunkData*>(a.GetBeamData())->GetStems(), (std::vector<CDurationChunk*>{&a, &b}));
    // The staff lists a beam made again by undo last: the last one goes.
    auto* head = dynamic_cast<CBeamChunkData*>(a.GetBeamData());
    ASSERT_EQ(Staff().GetLongChunkData().back(), head);
    // The list order is part of what has to come back. A beam removed from the middle of the list
    // would return at its end, and the comparison after undo would fail.
    ExpectExactUndoRedo([&] { head->Remove(transaction); });
    EXPECT_EQ(a.GetBeamData(), nullptr);
    EXPECT_EQ(b.GetBeamData(), nullptr);
}

// Two moves of the same end within one step fold into one atom that holds the last value. Four
// moves therefore leave two atoms, with the start at high + 0x300 and the end at high + 0x400.
TEST_F(Beams, DraggingBothEndsLeavesOneAtomPerEnd)
{
    CStemChunk& a = Chord(0, 0x1000, 5);
    CStemChunk& b = Chord(0, 0x3000, 5);
    CBeamChunkData& beam = Beam({&a, &b});
    CBeamChunk& piece = *beam.GetFirstPiece();
    CChunkHandle start;
    start.role = CBeamChunk::kStartHandleRole;
    CChunkHandle end;
    end.role = CBeamChunk::kEndHandleRole;
    const std::int32_t high = beam.GetStartPitch();
    ExpectExactUndoRedo([&] {
        piece.OnHandleMoved(start, 0, high + 0x100, transaction);
        piece.OnHandleMoved(start, 0, high + 0x300, transaction);
        piece.OnHandleMoved(end, 0, high + 0x200, transaction);
        piece.OnHandleMoved(end, 0, high + 0x400, transaction);
    });
    EXPECT_EQ(CountAtoms(typeid(COpBeamPitchEx)), 2);
    EXPECT_EQ(beam.GetStartPitch(), high + 0x300);
    EXPECT_EQ(beam.GetEndPitch(), high + 0x400);
}

TEST_F(Beams, BeamsRoundTripThroughAFileAndShortBeamsAreCleanedUp)
{
    CStemChunk& a = Chord(0, 0x1000, 5);
    CStemChunk& b = Chord(0, 0x3000, 6);
    CStemChunk& c = Chord(1, 0x1000, 5);
    CBeamChunkData& beam = Beam({&a, &b, &c});
    // Three steps are added to the end, so a loaded beam that just worked out its slope again
    // would not match.
    Step([&] { beam.SetEndPitchEx(&transaction, beam.GetEndPitch() + 0x300); });
    CLnfWriter writer;
    score.Write(writer, false);
    ASSERT_FALSE(writer.HasFailed());
    const std::vector<std::uint8_t> bytes(writer.GetData(), writer.GetData() + writer.GetLength());
    test::LoadedScore loaded(bytes, &CChunkTagTable::GetScoreTable());
    ASSERT_TRUE(loaded.ok) << loaded.message;
    EXPECT_EQ(test::DumpScoreModel(loaded.score), test::DumpScoreModel(score));
    const CStaff& staff = *loaded.score.GetPart(0)->GetSystemManager()->GetStaff(0);
    ASSERT_EQ(staff.GetLongChunkData().size(), 1u);
    const auto* back = dynamic_cast<const CBeamChunkData*>(staff.GetLongChunkData().front());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetStems().size(), 3u);
    // The chords stand in two measures, which makes two pieces.
    EXPECT_EQ(back->GetPieces().size(), 2u);
    EXPECT_EQ(back->GetEndPitch(), beam.GetEndPitch());
    const auto* chord = dynamic_cast<const CStemChunk*>(back->GetStems().front());
    ASSERT_NE(chord, nullptr);
    EXPECT_EQ(chord->GetBeamData(), back);

    // A beam left with one chord goes at the staff's clean-up.
    Step([&] { beam.RemoveMember(&transaction, b); beam.RemoveMember(&transaction, c); });
    // Removing members leaves the short beam in the staff's list; it is marked by IsValid alone
    // until RemoveInvalidSpans takes it out and frees the last chord from it.
    EXPECT_FALSE(beam.IsValid());
    Step([&] { Staff().RemoveInvalidSpans(transaction); });
    EXPECT_TRUE(Staff().GetLongChunkData().empty());
    EXPECT_EQ(a.GetBeamData(), nullptr);
}

// The run queries take a half-open range of indexes, so 0 to 3 covers a, b and c.
TEST_F(Beams, RunTestsOverChordsAndRests)
{
    CStemChunk& a = Chord(0, 0x1000, 5);
    CStemChunk& b = Chord(0, 0x2000, 5);
    CStemChunk& c = Chord(0, 0x3000, 5);
    CStemChunk& loose = Chord(0, 0x5000, 5);
    CStemChunk& other = Chord(0, 0x6000, 5);
    CBeamChunkData& beam = Beam({&a, &b, &c});
    EXPECT_EQ(CollectSpanMembers(beam), (std::vector<CChunk*>{&a, &b, &c}));
    const std::vector<CDurationChunk*> run{&a, &b, &c, &loose, &other};
    // The beaming case of a run: 0 whole beam, 1 inside one beam, 2 touches beams, 3 none.
    const auto beamingCase = [&run](std::size_t first, std::size_t end) {
        // The order matters: the chords of a whole beam also share that beam, so asking CommonBeam
        // first would turn case 0 into case 1.
        if (IsWholeBeam(run, first, end))
            return 0;
        if (CommonBeam(run, first, end))
            return 1;
        return AnyBeamed(run, first, end) ? 2 : 3;
    };
    EXPECT_EQ(beamingCase(0, 3), 0);
    EXPECT_EQ(beamingCase(0, 2), 1);
    // One chord out of a longer beam is neither the whole beam nor a run inside it, so it counts
    // as touching a beam.
    EXPECT_EQ(beamingCase(0, 1), 2);
    EXPECT_EQ(beamingCase(3, 4), 3);
    EXPECT_EQ(beamingCase(3, 5), 3);
    EXPECT_EQ(beamingCase(2, 4), 2);
    // Neither chord has a beam; having none in common must not pass for sharing one.
    EXPECT_EQ(CommonBeam(run, 3, 5), nullptr);
}

} // namespace
} // namespace jx
