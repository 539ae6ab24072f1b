/*
 * Tests the edits a chord offers: splitting, shifting, tying, beaming, stem direction, tool
 * answers, accidental columns and pasting to and from tablature. The fixture keeps a row of five
 * chords, and the beams of the staff are compared as lists of indexes into that row. Edits run in
 * recorded steps and many are also undone and redone; a test with several cases either gives each
 * case a position of its own or undoes the case before. The tablature fixture adds a second
 * measure with six lines, so both notations stand in one staff.
 */
#include "Support/TimingFixture.h"

#include "Core/CLnfWriter.h"

#include "Items/CBeamChunk.h"
#include "Items/CBeamChunkData.h"
#include "Items/CChunkBox.h"
#include "Items/CChunkHandle.h"
#include "Items/CClefChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CTieChunkData.h"
#include "Operations/CMultiOperation.h"
#include "Operations/COpBeamPitch.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CStaff.h"
#include "Support/SpanFixture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

namespace jx {
namespace {

// Own-staff note pitches: step 0 is the bottom line, step 4 the middle line.
constexpr std::int32_t kEditStep0 = 0x88000;

// Five eighth chords of voice 0 in the first measure, one note each unless
// a test gives them more.
class ChordEdits : public test::TimingFixture {
protected:
    CStaff& Staff() { return *Manager().GetStaff(0); }

    // The chord lands in the first measure, since no system is passed on. An empty list of steps
    // makes a chord without notes, which some tests fill with a full pitch afterwards.
    CStemChunk& Chord(std::int32_t position, int code, std::vector<int> steps, int voice = 0)
    {
        auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, Event(position), voice, code));
        for (int step : steps)
            CNoteChunk::Insert(transaction, *chord, kEditStep0 + step);
        return *chord;
    }

    // The chords stand at 0x1000 to 0x5000 on steps 2 to 6, so row[2] is on the middle line, with
    // two chords below and two above it. The row is appended to, so a test calls this once.
    void MakeRow()
    {
        for (int k = 0; k < 5; ++k)
            row.push_back(&Chord(0x1000 * (k + 1), 5, {2 + k}));
    }

    // Takes indexes into the row, so MakeRow has to come first; with an empty row, at() throws.
    // AutoSlope follows the last member because the line depends on the notes of the whole beam.
    void Beam(const std::vector<int>& members)
    {
        Step([&] {
            CBeamChunkData* beam = CBeamChunkData::Create(&transaction, Staff());
            for (int k : members)
                beam->AddMember(&transaction, *row.at(static_cast<std::size_t>(k)));
            beam->AutoSlope(&transaction);
        });
    }

    // The beams of the staff as lists of row indexes, sorted.
    std::vector<std::vector<int>> Groups()
    {
        std::vector<std::vector<int>> groups;
        // The list also holds ties and slurs, which the cast filters out.
        for (CLongChunkData* data : Staff().GetLongChunkData())
            if (auto* beam = dynamic_cast<CBeamChunkData*>(data)) {
                std::vector<int> members;
                // The index is the distance from the start of the row. A chord outside the row
                // would show up as 5, the size of the row, and so fail the comparison.
                for (CDurationChunk* chord : beam->GetStems())
                    members.push_back(static_cast<int>(std::find(row.begin(), row.end(), chord) - row.begin()));
                groups.push_back(members);
            }
        // Sorting the groups makes the result independent of the order in which the staff lists
        // its beams, which changes with undo. The order inside a group stays that of the beam.
        std::sort(groups.begin(), groups.end());
        return groups;
    }

    static std::vector<std::int32_t> Pitches(const CStemChunk& chord)
    {
        std::vector<std::int32_t> pitches;
        for (const auto& note : chord.GetNotes())
            pitches.push_back(note->GetPitch());
        return pitches;
    }

    // Compares exact types in the current step and gives 0 when there is none.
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

    // The chords belong to the score; these are plain pointers, so an entry must not be used after
    // its chord has been deleted.
    std::vector<CStemChunk*> row;
};

// The upper half stays and the lower half goes to a new voice of the same event: of the steps 0,
// 2, 4, 6 the chord keeps 4 and 6. Two notes are split when another voice is present. Three notes
// on their own, a chord without notes and an event with its voices full are left as they are.
TEST_F(ChordEdits, SplitChordMovesTheLowerHalfToANewChordWithItsStemDown)
{
    const struct {
        const char* name;
        std::vector<int> steps;
        bool stemDown;
        int otherVoices;
        std::vector<int> kept;     // steps left in the chord; empty: nothing happened
        std::vector<int> moved;
    } cases[] = {
        {"four notes", {0, 2, 4, 6}, false, 0, {4, 6}, {0, 2}},
        {"four notes, stem down", {0, 2, 4, 6}, true, 0, {4, 6}, {0, 2}},
        {"two notes beside another voice", {1, 3}, false, 1, {3}, {1}},
        {"three notes", {0, 2, 4}, false, 0, {}, {}},
        {"no notes", {}, false, 0, {}, {}},
        {"event full", {0, 2, 4, 6}, false, 3, {}, {}},
    };
    std::int32_t position = 0x800;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStemChunk& chord = Chord(position, 4, c.steps);
        // The dot is there to be copied: the new chord must have it as well as the code.
        chord.SetParamRaw(durationParamDots, 1);
        if (c.stemDown)
            chord.SetStemHeightRaw(-kDefaultStemHeight);
        CVerticalEventChunk& event = *chord.GetVerticalEvent();
        // These voices get no notes, which is how the search below tells them from the chord made
        // by the split.
        for (int v = 1; v <= c.otherVoices; ++v)
            CStemChunk::Insert(transaction, event, v, 3);
        position += 0x1000;
        // Taken before the split, so that one voice more, or none more, can be checked whatever
        // the case began with.
        const int voices = event.CountVoices();
        Step([&] { chord.SplitChord(transaction); });
        if (c.kept.empty()) {
            EXPECT_EQ(event.CountVoices(), voices);
            EXPECT_EQ(chord.GetNoteCount(), c.steps.size());
            continue;
        }
        ASSERT_EQ(event.CountVoices(), voices + 1);
        CStemChunk* lower = nullptr;
        // The slot of the new chord is not fixed, so it is found as the other chord of the event
        // that has notes.
        for (int v = 0; v < kEventVoiceSlots; ++v)
            if (auto* other = dynamic_cast<CStemChunk*>(event.GetDurationVoice(v));
                other && other != &chord && other->GetNoteCount() > 0)
                lower = other;
        ASSERT_NE(lower, nullptr);
        std::vector<std::int32_t> kept, moved;
        for (int step : c.kept)
            kept.push_back(kEditStep0 + step);
        for (int step : c.moved)
            moved.push_back(kEditStep0 + step);
        EXPECT_EQ(Pitches(chord), kept);
        EXPECT_EQ(Pitches(*lower), moved);
        // The kept chord ends with its stem up even in the case where it began with the stem down.
        EXPECT_FALSE(chord.IsStemDown());
        EXPECT_TRUE(lower->IsStemDown());
        EXPECT_EQ(lower->GetCode(), 4);
        EXPECT_EQ(lower->GetDots(), 1);
    }
}

// The high bits of a pitch name the staff: 0x08 its own, 0x20 the one above, 0x01 the one below.
// Steps are added to the low part, which is offset by 0x8000, so three steps down from 0x88002
// give 0x87FFF and the staff bits stay as they were. For the staff the sign of delta counts and
// not its size: 2 still means the next staff down, and from the staff below there is nothing
// farther down.
TEST_F(ChordEdits, ShiftPitchMovesByStepsAndToTheNeighbouringStaff)
{
    const struct {
        const char* name;
        std::int32_t pitch;
        int steps;
        int delta;
        std::int32_t expected;
    } cases[] = {
        {"two steps up", 0x88002, 2, 0, 0x88004},
        {"three steps down", 0x88002, -3, 0, 0x87FFF},
        {"own staff, delta 2: the staff below", 0x88002, 0, 2, 0x018002},
        {"own staff, delta -1: the staff above", 0x88002, 1, -1, 0x208003},
        {"staff above, delta +1: the own staff", 0x208002, 0, 1, 0x088002},
        {"staff below, delta -1: the own staff", 0x018002, 0, -1, 0x088002},
        {"staff below, delta +1: stays below", 0x018002, 0, 1, 0x018002},
    };
    std::int32_t position = 0x800;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The position grows inside the call, so the first case stands at 0x1000. The chord starts
        // empty because the note needs a full pitch and not a step of the own staff.
        CStemChunk& chord = Chord(position += 0x800, 4, {});
        Step([&] { CNoteChunk::Insert(transaction, chord, c.pitch); });
        Step([&] { chord.ShiftPitch(transaction, c.steps, c.delta); });
        EXPECT_EQ(Pitches(chord), std::vector<std::int32_t>{c.expected});
        // The chord is taken out again, so the next case has no neighbour left over from this one.
        Step([&] { chord.Delete(transaction, nullptr); });
    }
}

// A note tied from a selected note moves along with it. If the second chord shifted that note as
// well, it would end on step 4 instead of 3, so ShiftPitch has to skip it while still moving the
// untied note from 5 to 6.
TEST_F(ChordEdits, ShiftPitchLeavesANoteToTheSelectedNoteItIsTiedFrom)
{
    CStemChunk& first = Chord(0x1000, 4, {2});
    CStemChunk& second = Chord(0x3000, 4, {2, 5});
    Step([&] { first.GetFirstNote()->TieToNextAuto(transaction, false); });
    // The selection is what marks the start of the tie as moving.
    first.GetFirstNote()->Select();
    // The selection moves the first chord; the tied note follows it once.
    Step([&] {
        first.ShiftPitch(transaction, 1, 0);
        second.ShiftPitch(transaction, 1, 0);
    });
    EXPECT_EQ(Pitches(first), std::vector<std::int32_t>{kEditStep0 + 3});
    EXPECT_EQ(Pitches(second), (std::vector<std::int32_t>{kEditStep0 + 3, kEditStep0 + 6}));
}

// The slur's side goes by the stem of its first chord here: it moves above once that stem points
// down, even though the second chord still has its stem up.
TEST_F(ChordEdits, SlursMoveAwayFromTheStemWhenAHeadIsDraggedAcrossTheMiddleLine)
{
    CStemChunk& first = Chord(0x1000, 4, {2});
    CStemChunk& second = Chord(0x3000, 4, {3});
    CSlurChunkData* slur = nullptr;
    // The slur runs from just before the first chord to just after the second, so it takes in
    // both.
    Step([&] { slur = CSlurChunkData::Create(transaction, Measure(), 0x0F00, Measure(), 0x3100); });
    ASSERT_NE(slur, nullptr);
    ASSERT_EQ(slur->GetChords().size(), 2u);
    Step([&] { first.UpdateSlurSides(transaction); });
    EXPECT_TRUE(slur->IsBelow()) << "stems up: below";
    CChunkHandle handle;
    handle.role = 6;
    // A dragged pitch counts in 256ths of a step, so step 8 is multiplied by 256. The note goes
    // from step 2 over the middle line at 4, which turns the stem.
    Step([&] { first.GetFirstNote()->OnHandleMoved(handle, 0, (kEditStep0 + 8) * 256, transaction); });
    ASSERT_TRUE(first.IsStemDown());
    EXPECT_FALSE(slur->IsBelow());
    EXPECT_FALSE(second.IsStemDown());
}

// Reaching the middle line from below already turns the stem down, and leaving it downwards turns
// it up. The display voice changes together with the stem: the chord is in voice 1, so stem down
// gives 1 and stem up gives 1 + 4 = 5. A shift that stays on one side changes neither.
TEST_F(ChordEdits, CrossingTheMiddleLineFlipsTheStemAndSetsTheDisplayVoice)
{
    const struct {
        std::int32_t pitch;
        bool stemDown;
        int steps;
        bool flipped;
        int displayVoice;
    } cases[] = {
        {0x88003, false, 1, true, 1},    // up to the middle line: the voice
        {0x88004, true, -1, true, 5},    // down from it: voice + 4
        {0x88004, true, 1, false, -1},   // -1: unchanged
        {0x88001, false, 1, false, -1},
    };
    std::int32_t position = 0x800;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch + c.steps);
        CStemChunk& chord = Chord(position += 0x800, 4, {}, 1);
        Step([&] { CNoteChunk::Insert(transaction, chord, c.pitch); });
        if (c.stemDown)
            chord.SetStemHeightRaw(-kDefaultStemHeight);
        const int before = chord.GetDisplayVoice();
        Step([&] { chord.ShiftPitch(transaction, c.steps, 0); });
        // The inequality works as an exclusive or: the stem ends down if it began down or was
        // flipped, but not both.
        EXPECT_EQ(chord.IsStemDown(), c.stemDown != c.flipped);
        EXPECT_EQ(chord.GetDisplayVoice(), c.displayVoice < 0 ? before : c.displayVoice);
    }
}

// BeamToNext makes a chord the start of a beam with what follows, BeamToPrevious the end of a beam
// with what comes before, and BeamBothSides joins the two. Inside a beam the first two therefore
// cut it: with chords 0 to 3 beamed, next on chord 2 and previous on chord 1 both give 0, 1 and 2,
// 3.
TEST_F(ChordEdits, BeamToolsJoinTheNeighboursBeams)
{
    enum Tool { next, previous, both };
    const struct {
        const char* name;
        std::vector<std::vector<int>> before;
        Tool tool;
        int chord;
        std::vector<std::vector<int>> after;
    } cases[] = {
        {"right beam before a beam", {{1, 2}}, next, 0, {{0, 1, 2}}},
        {"left beam after a beam", {{1, 2}}, previous, 3, {{1, 2, 3}}},
        {"middle beam between two beams", {{0, 1}, {3, 4}}, both, 2, {{0, 1, 2, 3, 4}}},
        {"middle beam after a beam", {{0, 1}}, both, 2, {{0, 1, 2}}},
        {"right beam inside a beam starts it", {{0, 1, 2, 3}}, next, 2, {{0, 1}, {2, 3}}},
        {"left beam inside a beam ends it", {{0, 1, 2, 3}}, previous, 1, {{0, 1}, {2, 3}}},
        {"a chord leaves its beam for the other", {{0, 1}, {2, 3}}, next, 1, {{0}, {1, 2, 3}}},
    };
    MakeRow();
    // The count after the row is built marks the state without beams; each case first undoes back
    // to it, so the row stays and the beams of the case before go.
    const int base = history.GetUndoCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        while (history.GetUndoCount() > base)
            ASSERT_TRUE(history.Undo());
        for (const auto& group : c.before)
            Beam(group);
        // Confirms the starting beams, so a failure further down is due to the tool and not to the
        // setup.
        ASSERT_EQ(Groups(), c.before);
        CStemChunk& chord = *row.at(static_cast<std::size_t>(c.chord));
        ExpectExactUndoRedo([&] {
            if (c.tool == next)
                chord.BeamToNext(transaction);
            else if (c.tool == previous)
                chord.BeamToPrevious(transaction);
            else
                chord.BeamBothSides(transaction);
        });
        EXPECT_EQ(Groups(), c.after);
    }
}

// The first call leaves a beam with a single chord, since there is no beam to the right yet. That
// beam is what the next chord joins, so it must not be cleaned away between the steps.
TEST_F(ChordEdits, RightMiddleAndLeftBeamBuildABeamChordByChord)
{
    MakeRow();
    Step([&] { row[1]->BeamToNext(transaction); });
    EXPECT_EQ(Groups(), (std::vector<std::vector<int>>{{1}}));
    Step([&] { row[2]->BeamBothSides(transaction); });
    Step([&] { row[3]->BeamToPrevious(transaction); });
    EXPECT_EQ(Groups(), (std::vector<std::vector<int>>{{1, 2, 3}}));
    // A grace chord does not join the beam of ordinary chords.
    Step([&] { row[4]->GetVerticalEvent()->SetGrace(transaction, durationGraceAcciaccatura); });
    // The grace chord has an ordinary chord before it, so it starts a beam of its own and stays
    // alone in it.
    Step([&] { row[4]->BeamToPrevious(transaction); });
    EXPECT_EQ(Groups(), (std::vector<std::vector<int>>{{1, 2, 3}, {4}}));
}

// A beam of three closes up over the deleted chord. A beam of two would be left with one chord, so
// it is removed in the same step and the remaining chord is unbeamed. The pointers row[1] and
// row[4] are not used after their deletions.
TEST_F(ChordEdits, DeletingABeamedChordLeavesTheBeamThroughUndoableSteps)
{
    MakeRow();
    Beam({0, 1, 2});
    Beam({3, 4});
    // Undo gives the chord back its half beams on the left too.
    Step([&] { row[1]->SetStemParam(transaction, stemParamHalfBeamSide, 0); });
    ExpectExactUndoRedo([&] { row[1]->Delete(transaction, nullptr); });
    EXPECT_EQ(Groups(), (std::vector<std::vector<int>>{{0, 2}, {3, 4}}));
    ExpectExactUndoRedo([&] { row[4]->Delete(transaction, nullptr); });
    EXPECT_EQ(Groups(), (std::vector<std::vector<int>>{{0, 2}})) << "a beam of one chord goes";
    EXPECT_FALSE(row[3]->IsBeamed());
}

// A note is tied when the next chord has one of the same pitch: steps 2 and 4 find a partner, step
// 7 does not, since the next chord has 6.
TEST_F(ChordEdits, TieAllNotesTiesWhatCanBeTiedInOneStep)
{
    CStemChunk& first = Chord(0x1000, 4, {2, 4, 7});
    CStemChunk& second = Chord(0x3000, 4, {2, 4, 6});
    // A note without an outgoing tie has a null link, and the cast of a null pointer is null
    // again, so the lambda needs no check.
    const auto tieOut = [](const CNoteChunk& note) {
        return dynamic_cast<CTieChunkData*>(note.GetSpanLink(noteTieOut));
    };
    // With 0x10 the chord answers whether the tool has something to add, with 0x40 whether it has
    // something to take away. After tying, the answers swap, although one note is still untied,
    // because that note has no partner.
    EXPECT_TRUE(first.AcceptsTool(nullptr, 0x10, 16415, 0));
    EXPECT_FALSE(first.AcceptsTool(nullptr, 0x40, 16415, 0));
    ExpectExactUndoRedo([&] { first.TieAllNotes(transaction, true); });
    const auto& notes = first.GetNotes();
    ASSERT_NE(tieOut(*notes[0]), nullptr);
    ASSERT_NE(tieOut(*notes[1]), nullptr);
    EXPECT_EQ(tieOut(*notes[2]), nullptr) << "no note of that pitch follows";
    EXPECT_EQ(notes[0]->GetNextTiedNote(), second.GetNotes()[0].get());
    // Low notes curve below; flipped, above.
    EXPECT_EQ(tieOut(*notes[0])->GetParam(1), 0);
    EXPECT_FALSE(first.AcceptsTool(nullptr, 0x10, 16415, 0));
    EXPECT_TRUE(first.AcceptsTool(nullptr, 0x40, 16415, 0));

    // Nothing left to tie: the step stays empty and is not kept.
    const int steps = history.GetUndoCount();
    // Called outside a recorded step, so a step added to the history here would be one that
    // TieAllNotes opened itself.
    first.TieAllNotes(transaction, false);
    EXPECT_EQ(history.GetUndoCount(), steps);

    ExpectExactUndoRedo([&] { first.DeleteAllTies(transaction); });
    for (const auto& note : notes)
        EXPECT_EQ(tieOut(*note), nullptr);
}

// A tie that lost one end stays linked to the other note and is incomplete. Relinking looks for a
// note of the same pitch, forwards from the chord with the start note and backwards from the chord
// with the end note, and removes the tie if there is none.
TEST_F(ChordEdits, RelinkTiesFindsANewNoteForATieThatLostOne)
{
    CStemChunk& first = Chord(0x1000, 4, {4});
    CStemChunk& second = Chord(0x3000, 4, {4, 6});
    CNoteChunk& start = *first.GetFirstNote();
    CNoteChunk& end = *second.GetFirstNote();
    Step([&] { start.TieToNextAuto(transaction, false); });
    auto* tie = dynamic_cast<CTieChunkData*>(start.GetSpanLink(noteTieOut));
    ASSERT_NE(tie, nullptr);

    // The end lost: found again in the next chord.
    Step([&] { tie->RemoveMember(&transaction, end); });
    ASSERT_FALSE(tie->IsComplete());
    ExpectExactUndoRedo([&] { first.RelinkTies(transaction); });
    EXPECT_EQ(tie->GetEndNote(), &end);

    // The start lost: found again in the event before.
    Step([&] { tie->RemoveMember(&transaction, start); });
    ExpectExactUndoRedo([&] { second.RelinkTies(transaction); });
    EXPECT_EQ(tie->GetStartNote(), &start);

    // No note to end on: the tie goes.
    Step([&] { tie->RemoveMember(&transaction, end); });
    // The old end moves from step 4 to step 1. The second chord then has the steps 1 and 6, and
    // neither can end a tie that starts on 4.
    Step([&] { end.SetPitch(transaction, kEditStep0 + 1, false); });
    Step([&] { first.RelinkTies(transaction); });
    EXPECT_EQ(start.GetSpanLink(noteTieOut), nullptr);
    EXPECT_TRUE(Staff().GetLongChunkData().empty());
    // The removal was made in the step just recorded, so a single undo must give the start its tie
    // back.
    ASSERT_TRUE(history.Undo());
    ASSERT_NE(start.GetSpanLink(noteTieOut), nullptr);
}

// The tool ids depend on where a chord stands in its beam, on its dots and marks and on its grace
// state. The box for marks above the chord gives 0, so the same chord answers differently
// depending on the box that is asked.
TEST_F(ChordEdits, ToolAnswersOfTheChord)
{
    MakeRow();
    Beam({0, 1, 2});
    CChunkBox above;
    above.partFlags = kMarksAboveBox;
    // First, middle and last chord of a beam give three different ids, an unbeamed chord gives 0.
    EXPECT_EQ(row[0]->GetExtraToolId1(nullptr), 16410);
    EXPECT_EQ(row[1]->GetExtraToolId1(nullptr), 16411);
    EXPECT_EQ(row[2]->GetExtraToolId1(nullptr), 16412);
    EXPECT_EQ(row[1]->GetExtraToolId1(&above), 0);
    EXPECT_EQ(row[3]->GetExtraToolId1(nullptr), 0);
    EXPECT_EQ(row[0]->GetFirstNote()->GetExtraToolId1(nullptr), 16410) << "the note asks its chord";

    CStemChunk& chord = *row[3];
    const struct {
        int dots;
        bool mordent;
        int tool3;
        bool dotAccepted;
    } dotCases[] = {
        {0, false, 0, true}, {1, false, 16432, true}, {2, false, 16433, true},
        {3, false, 16432, true}, {3, true, 0, true}, {6, false, 16432, false},
    };
    for (const auto& c : dotCases) {
        SCOPED_TRACE(c.dots);
        chord.SetParamRaw(durationParamDots, c.dots);
        // A new set of marks is made for each case, so a mordent set in one case does not carry
        // over to the next.
        CStemArticulations marks;
        marks.Set(articulationMordent, c.mordent ? -1 : 0);
        chord.SetArticulations(marks);
        EXPECT_EQ(chord.GetExtraToolId3(nullptr), c.tool3);
        EXPECT_EQ(chord.GetExtraToolId3(&above), 0);
        // Adding is refused at 6, the highest number of dots in the table, while removing works as
        // soon as there is a dot, even if the chord has one and the tool is 16433.
        EXPECT_EQ(chord.AcceptsTool(nullptr, 0x10, 16432, 0), c.dotAccepted);
        EXPECT_EQ(chord.AcceptsTool(nullptr, 0x40, 16433, 0), c.dots != 0);
    }
    CStemArticulations mordent;
    mordent.Set(articulationMordent, -1);
    chord.SetArticulations(mordent);
    EXPECT_TRUE(chord.AcceptsTool(nullptr, 0x40, articulationToolMordent, 0));
    EXPECT_FALSE(chord.AcceptsTool(nullptr, 0x40, articulationToolTurn, 0));
    EXPECT_FALSE(chord.AcceptsTool(nullptr, 0x40, articulationToolFermata, 0));
    // The id 16999 is refused for plain adding, but passes when either the flag 0x100 or a last
    // argument other than 0 is given.
    EXPECT_TRUE(chord.AcceptsTool(nullptr, 0x100, 16999, 0));
    EXPECT_TRUE(chord.AcceptsTool(nullptr, 0, 16999, 1));
    EXPECT_FALSE(chord.AcceptsTool(nullptr, 0x10, 16999, 0));
    // Two eighths of one value in a row make a two-chord tremolo only unbeamed.
    EXPECT_FALSE(chord.AcceptsTool(nullptr, 0x10, 16564, 0)) << "the dots differ";
    // The loop above left the chord with 6 dots while the next one has none. With the dots back at
    // 0 the two are equal, and the tool is accepted; row[0] has an equal neighbour as well but is
    // refused because it is beamed.
    chord.SetParamRaw(durationParamDots, 0);
    EXPECT_TRUE(chord.AcceptsTool(nullptr, 0x10, 16564, 0));
    EXPECT_FALSE(row[0]->AcceptsTool(nullptr, 0x10, 16564, 0));

    // With one note the chord passes on that note's answer. With two there is no single note to
    // ask, and the answer is 0.
    EXPECT_EQ(chord.GetExtraToolId4(nullptr), chord.GetFirstNote()->GetExtraToolId4(nullptr));
    CNoteChunk::Insert(transaction, chord, kEditStep0 + 9);
    EXPECT_EQ(chord.GetExtraToolId4(nullptr), 0);
    Step([&] { row[4]->GetVerticalEvent()->SetGrace(transaction, durationGraceAppoggiatura); });
    EXPECT_EQ(row[4]->GetExtraToolId2(nullptr), 16575);
    EXPECT_EQ(row[4]->GetExtraToolId2(&above), 0);
    EXPECT_EQ(row[3]->GetExtraToolId2(nullptr), 0);
}

// The beam end keeps its distance from the note it hangs on. The first note goes from step 2 to 4,
// so the start rises by 2 * 256; the second goes from 3 to 0, so the end falls by 3 * 256. The
// opposite end stays where it was.
TEST_F(ChordEdits, TheBeamEndFollowsTheStemEndNoteInTheSameStep)
{
    MakeRow();
    Beam({0, 1});
    CBeamChunkData& beam = *dynamic_cast<CBeamChunkData*>(row[0]->GetBeamData());
    const std::int32_t start = beam.GetStartPitch();
    const std::int32_t end = beam.GetEndPitch();
    ExpectExactUndoRedo([&] { row[0]->GetFirstNote()->SetPitch(transaction, kEditStep0 + 4, true); });
    // The beam change is recorded as one atom in the same step as the note, so one undo takes back
    // both.
    EXPECT_EQ(CountAtoms(typeid(COpBeamPitchEx)), 1);
    EXPECT_EQ(beam.GetStartPitch(), start + 2 * 256);
    EXPECT_EQ(beam.GetEndPitch(), end);
    Step([&] { row[1]->GetFirstNote()->SetPitch(transaction, kEditStep0, true); });
    EXPECT_EQ(beam.GetEndPitch(), end - 3 * 256);
    // Two steps were recorded, one for each note, so it takes two undos to reach the pitches read
    // at the start.
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(beam.GetStartPitch(), start);
    EXPECT_EQ(beam.GetEndPitch(), end);
}

// Runs changes that have no undo test of their own through the same check. The last chord has the
// same steps as the one being edited, so all four notes can be tied, and its first note serves as
// the model for the head kinds.
TEST_F(ChordEdits, EveryOtherEditUndoesAndRedoesExactly)
{
    MakeRow();
    CStemChunk& wide = Chord(0x6000, 4, {0, 2, 4, 6});
    CStemChunk& after = Chord(0x7000, 4, {0, 2, 4, 6});
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"split", [&] { wide.SplitChord(transaction); }},
        {"shift", [&] { wide.ShiftPitch(transaction, 3, 0); }},
        {"shift to the staff above", [&] { wide.ShiftPitch(transaction, 0, -1); }},
        {"tie all", [&] { wide.TieAllNotes(transaction, false); }},
        {"head kinds", [&] { wide.SetHeadKindOfSimilarNotes(transaction, after.GetFirstNote(), 3); }},
        {"paste", [&] {
             CPasteAssociationsMap associations;
             wide.PasteInto(*row[0]->GetVerticalEvent(), 2, transaction, associations);
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        ExpectExactUndoRedo(change);
        // The check leaves the change in place, so it is undone here and the next change starts
        // from the same score.
        ASSERT_TRUE(history.Undo());
    }
}

// The note farthest from the middle line, step 4, decides and the stem points to the other side.
// For steps -1 and 6 the distances are 5 and 2, so the low note wins and the stem goes up; for 1
// and 8 they are 3 and 4, so it goes down. Equal distances count as down, as does a note on the
// line itself.
TEST_F(ChordEdits, AutomaticStemsPointAwayFromTheMiddleLine)
{
    const struct {
        const char* name;
        std::vector<int> steps;
        bool down;
    } cases[] = {
        {"below the middle line", {2}, false},
        {"on the middle line", {4}, true},
        {"above it", {6}, true},
        {"a chord whose lower note lies farther", {-1, 6}, false},
        {"a chord whose upper note lies farther", {1, 8}, true},
        {"a chord evenly around it", {2, 6}, true},
    };
    std::int32_t position = 0x800;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CStemChunk& chord = Chord(position += 0x1000, 4, c.steps);
        // Either way round to start with.
        for (const std::int32_t height : {kDefaultStemHeight, -kDefaultStemHeight}) {
            // The sign of the height is the direction. The result may not depend on the direction
            // before, and the length must be kept.
            Step([&] { CStemChunk::SetStemHeight(chord, transaction, height); });
            Step([&] { chord.TakeAutomaticStemDirection(transaction); });
            EXPECT_EQ(chord.IsStemDown(), c.down);
            EXPECT_EQ(std::abs(chord.GetStemHeight()), kDefaultStemHeight);
        }
    }
    // A beam follows its notes farthest from the middle line: the row's
    // lie two steps either side of it, which turns the whole row down as a
    // note on the line would, and the beam lies below the notes.
    MakeRow();
    Beam({0, 1, 2, 3, 4});
    // The call is made on the middle chord, but the decision covers the whole beam. The row spans
    // steps 2 to 6, two either side of the line, which is the even case and turns it down.
    ExpectExactUndoRedo([&] { row[2]->TakeAutomaticStemDirection(transaction); });
    for (const CStemChunk* chord : row)
        EXPECT_TRUE(chord->IsStemDown());
    auto* beam = dynamic_cast<CBeamChunkData*>(row[0]->GetBeamData());
    ASSERT_NE(beam, nullptr);
    EXPECT_LT(beam->GetStartPitch(), (kEditStep0 + 2) * 256);
}

// Columns are given out from the highest note down, across both voices. In the cluster the natural
// stands at -1; it is three quarters wide and one is left clear, so the sharp follows at -5; that
// one is four wide, so the next stands at -10. Notes a seventh apart do not collide and share -1,
// and a note without an accidental gives 0 and takes no column.
TEST_F(ChordEdits, AccidentalsOfAnEventStandInColumnsThatClearEachOther)
{
    const struct {
        const char* name;
        std::vector<std::pair<int, std::uint8_t>> upper;   // voice 0: step, accidental
        std::vector<std::pair<int, std::uint8_t>> lower;   // voice 1
        // Highest note first, both voices; a column's right edge in quarter
        // heads, a quarter clear of the heads and of the column before.
        std::vector<std::int32_t> columns;
    } cases[] = {
        {"one sharp", {{4, kAccidentalSharp}}, {}, {-1}},
        {"a seventh apart share a column", {{0, kAccidentalSharp}, {6, kAccidentalSharp}}, {}, {-1, -1}},
        {"a third apart stand side by side", {{0, kAccidentalSharp}, {2, kAccidentalFlat}}, {}, {-1, -5}},
        {"a cluster takes three columns",
         {{0, kAccidentalSharp}, {2, kAccidentalSharp}, {4, kAccidentalNatural}}, {}, {-1, -5, -10}},
        {"two voices share the columns", {{5, kAccidentalFlat}}, {{4, kAccidentalSharp}}, {-1, -5}},
        {"a note without an accidental takes no room", {{5, 0}, {4, kAccidentalSharp}}, {}, {0, -1}},
    };
    std::int32_t position = 0x800;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CVerticalEventChunk& event = Event(position += 0x1000);
        std::vector<CNoteChunk*> notes;
        for (int voice : {0, 1}) {
            const auto& list = voice == 0 ? c.upper : c.lower;
            // An unused voice gets no chord, so the one-voice cases really have one voice.
            if (list.empty())
                continue;
            auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, event, voice, 4));
            for (const auto& [step, accidental] : list) {
                CNoteChunk* note = CNoteChunk::Insert(transaction, *chord, kEditStep0 + step);
                note->SetAccidentalRaw(accidental);
                notes.push_back(note);
            }
        }
        // The notes were collected voice by voice, low to high, while the expected columns are
        // listed from the highest note down.
        std::sort(notes.begin(), notes.end(),
                  [](const CNoteChunk* a, const CNoteChunk* b) { return a->GetPitch() > b->GetPitch(); });
        // Read after the last note is in, because a column depends on the other accidentals of the
        // event.
        std::vector<std::int32_t> columns;
        for (const CNoteChunk* note : notes)
            columns.push_back(note->GetAccidentalColumn());
        EXPECT_EQ(columns, c.columns);
    }
}

// ---- Tablature ----------------------------------------------------------------------------------------

class TablatureChordEdits : public ChordEdits {
protected:
    // The first measure keeps ordinary notation and the second becomes tablature, so a chord can
    // be pasted either way. The clefs are passed on last, once the new clef has its kind; before
    // that the measure would still be treated as ordinary.
    TablatureChordEdits()
    {
        GrowTo(2);
        Measure(1).SetStaffLineCount(6);
        CClefChunk* clef = CClefChunk::Insert(transaction, Measure(1), 0, transaction.NextId());
        clef->SetKind(transaction, clefTablature);
        Staff().PropagateClefs();
    }

    // The chord goes into the second measure. Its note is placed by string first, and the fret is
    // set as a parameter of that note afterwards.
    CTabulatureStemChunk& TabChord(std::int32_t position, int code, int string, int fret, int voice = 0)
    {
        auto* chord = dynamic_cast<CTabulatureStemChunk*>(
            CTabulatureStemChunk::Insert(transaction, Event(position, 1), voice, code));
        CNoteBaseChunk::SetNoteParamEx(*CTabulatureNoteChunk::Insert(transaction, *chord, string), transaction,
                                       tabNoteParamFret, fret);
        return *chord;
    }
};

// A paste onto tablature makes a tablature chord with the same code, dots and sounding keys.
// Voices 0 and 1 take part; a paste into voice 2 gives null.
TEST_F(TablatureChordEdits, AChordPastedOntoTablatureKeepsItsKeysInVoicesZeroAndOne)
{
    CStemChunk& chord = Chord(0x1000, 5, {0, 4});
    chord.SetParamRaw(durationParamDots, 1);
    CVerticalEventChunk& target = Event(0x2000, 1);
    CPasteAssociationsMap associations;
    CDurationChunk* pasted = nullptr;
    Step([&] { pasted = chord.PasteInto(target, 2, transaction, associations); });
    EXPECT_EQ(pasted, nullptr) << "a third voice is dropped";
    ExpectExactUndoRedo([&] { chord.PasteInto(target, 1, transaction, associations); });
    // The first paste is undone so that the voice is free for the one whose result is examined.
    ASSERT_TRUE(history.Undo());
    // The map links the id of a source chord to its copy. A new one makes sure that the lookup
    // below finds this copy and not that of the undone paste.
    CPasteAssociationsMap fresh;
    Step([&] { pasted = chord.PasteInto(target, 1, transaction, fresh); });
    auto* tab = dynamic_cast<CTabulatureStemChunk*>(pasted);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetCode(), 5);
    EXPECT_EQ(tab->GetDots(), 1);
    std::vector<std::int32_t> keys;
    for (const auto& note : tab->GetNotes())
        keys.push_back(note->GetMidiKey());
    // Tablature notes go by string, which need not be the order of their keys, so the keys are
    // sorted before they are compared with the lowest and the highest note.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::int32_t>{chord.GetFirstNote()->GetMidiKey(), chord.GetLastNote()->GetMidiKey()}));
    EXPECT_EQ(fresh.Find(chord.GetObjectId()), tab);
}

// Tablature knows string and fret but no staff step, so the pitch of the new note has to be worked
// out from the key. A note left at the default step would have the bottom line pitch, which the
// last check rules out.
TEST_F(TablatureChordEdits, ANotePastedFromTablatureIsSpelledFromItsKey)
{
    CTabulatureStemChunk& tab = TabChord(0x1000, 4, 3, 0);   // an open G string
    const std::int32_t key = tab.GetFirstNote()->GetMidiKey();
    CPasteAssociationsMap associations;
    CDurationChunk* pasted = nullptr;
    CVerticalEventChunk& target = Event(0x2000);
    ExpectExactUndoRedo([&] { tab.PasteInto(target, 0, transaction, associations); });
    // The chord is read from the event after undo and redo, not taken from the paste call, whose
    // object may have been replaced.
    pasted = target.GetDurationVoice(0);
    auto* chord = dynamic_cast<CStemChunk*>(pasted);
    ASSERT_NE(chord, nullptr);
    ASSERT_EQ(chord->GetNoteCount(), 1u);
    EXPECT_EQ(chord->GetFirstNote()->GetMidiKey(), key);
    EXPECT_NE(chord->GetFirstNote()->GetPitch(), kEditStep0) << "not left on the bottom line";
}

// Beams on tablature use the same data and tool ids as ordinary ones but are drawn as a level line
// above the staff. Drawing depends on three things: the strip in the box has to match that of the
// context, the strip flag has to be passed, and the context must not be for output.
TEST_F(TablatureChordEdits, TablatureChordsAreBeamedAutomaticallyAndDrawTheirBeamLevel)
{
    CTabulatureStemChunk& a = TabChord(0x1000, 5, 2, 3);
    CTabulatureStemChunk& b = TabChord(0x3000, 5, 2, 5);
    ExpectExactUndoRedo([&] { Measure(1).AutoBeam(transaction); });
    ASSERT_TRUE(a.IsBeamed());
    ASSERT_EQ(a.GetBeamData(), b.GetBeamData());
    const CDurationChunk* previous = nullptr;
    const CDurationChunk* next = nullptr;
    // The neighbours come back through the two reference arguments; at the end of the beam the
    // next one is null.
    ASSERT_TRUE(b.GetBeamNeighbours(previous, next));
    EXPECT_EQ(previous, &a);
    EXPECT_EQ(next, nullptr);
    EXPECT_EQ(a.GetExtraToolId1(nullptr), 16410);
    EXPECT_EQ(b.GetExtraToolId1(nullptr), 16412);

    auto& beam = *dynamic_cast<CBeamChunkData*>(a.GetBeamData());
    CChunkBoxPool pool;
    std::vector<int> boxes;
    beam.GetFirstPiece()->Layout(pool, ChunkLayoutArgs{}, boxes);
    CChunkBox& box = pool.GetAt(boxes.at(0));
    // Box and context get the same strip, so the empty result of the first draw is due to the flag
    // that is left out.
    box.SetStrip(test::TestStrip(1));
    test::CRecordingDrawContext context;
    context.tablatureStrip = test::TestStrip(1);
    beam.GetFirstPiece()->Draw(context, box, 0, 0);
    EXPECT_TRUE(context.items.empty()) << "only for the strip being drawn";
    beam.GetFirstPiece()->Draw(context, box, chunkDrawOnStrip, 0);
    // The height is five steps above the top line, in 256ths of a step like other beam pitches.
    const std::string level = std::to_string((a.GetTopLineStep() + 5) * 256);
    ASSERT_FALSE(context.items.empty());
    EXPECT_EQ(context.items.front(), "begin 24 0") << "greyed";
    const auto beams = std::count_if(context.items.begin(), context.items.end(), [&](const std::string& item) {
        // An item matches if it is a one-beam item that also has this level followed by 0 0 1;
        // exactly one such item may exist.
        return item.rfind("beams 1 ", 0) == 0 && item.find(" " + level + " 0 0 1") != std::string::npos;
    });
    EXPECT_EQ(beams, 1) << "one level beam five steps above the top line, small";
    // The items of the screen drawing must go first, or the list could not be empty after the
    // output drawing.
    context.items.clear();
    context.forOutput = true;
    beam.GetFirstPiece()->Draw(context, box, chunkDrawOnStrip, 0);
    EXPECT_TRUE(context.items.empty()) << "not in print";

    // The links come back from a file.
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
    ASSERT_EQ(back->GetStems().size(), 2u);
    // Both directions are checked: the beam lists tablature chords, and those point back to the
    // same beam.
    for (const CDurationChunk* chord : back->GetStems()) {
        const auto* tab = dynamic_cast<const CTabulatureStemChunk*>(chord);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->GetBeamData(), back);
    }
}

} // namespace
} // namespace jx
