// The transposition engine on small scores: one table of note cases for the
// three modes and both spellings, then rests, tablature, ties, stems and
// beams, chord symbols, the MIDI measures and the undo step.
#include "CTransposeTask.h"

#include "CScoreSelection.h"
#include "Items/CBeamChunkData.h"
#include "Items/CClefChunk.h"
#include "Items/CGuitarChordChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CTieChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Support/ScoreEditSetup.h"
#include "Threads/CMacProgressThread.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace jx {
namespace {

using TransposeNotes = std::vector<std::pair<int, int>>;   // staff step, accidental code

constexpr int kTrClef = TPitchContext::modeClef;
constexpr int kTrKey = TPitchContext::modeKey;
constexpr int kTrPitch = TPitchContext::modePitch;
constexpr int kTrKeep = TPitchContext::strategyKeepLineSpace;
constexpr int kTrLink = TPitchContext::strategyLinkAccidentals;
// Pitch of staff step 0, to which a step is added as a plain number. The low 16 bits, centred on
// 0x8000, carry the step: -45 gives 0x87FD3, and its low part 0x7FD3 less 0x8000 is -45 again in
// Read().
constexpr int kTrStep0 = 0x88000;

// A one-staff part of three measures; chords of one note, one event each.
class TransposeScore : public test::ScoreEditSetup {
public:
    // The initializer saves the global switch before the body turns it on, and the destructor puts
    // it back. Two scores in one test nest well, since the later one is destroyed first and
    // restores the value the earlier one had set.
    TransposeScore() : m_inline(g_bProgressInline)
    {
        g_bProgressInline = true;
        BuildPart(1, 3);
    }
    ~TransposeScore() override { g_bProgressInline = m_inline; }

    CMeasure& Measure(std::size_t system) { return *System(system).GetMeasure(0); }

    CVerticalEventChunk& NextEvent(CMeasure& measure)
    {
        // The position grows with the number of events already there, so a measure's events lie at
        // 1000, 4000, 7000 and so on. Insertion order is therefore time order, on which the
        // accidental cases depend.
        return *CVerticalEventChunk::Insert(transaction, measure, 1000 + measure.CountEvents() * 3000);
    }
    CStemChunk& Chord(CMeasure& measure, const TransposeNotes& notes, int code = 4, int voice = 0)
    {
        auto& chord = *dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, NextEvent(measure), voice, code));
        // An accidental of 0 is not set at all, so such a note stays as Insert made it. The tables
        // use the same 0 for a note that must come out without a sign.
        for (const auto& [step, accidental] : notes) {
            CNoteChunk* note = CNoteChunk::Insert(transaction, chord, kTrStep0 + step);
            if (accidental != 0)
                note->SetAccidental(transaction, static_cast<std::uint8_t>(accidental));
        }
        return chord;
    }
    void Fill(CMeasure& measure, const TransposeNotes& notes)
    {
        // Each note gets a chord and an event of its own, so an earlier entry of the table comes
        // before a later one in the measure and its accidental can carry over to it.
        for (const auto& note : notes)
            Chord(measure, {note});
    }

    // Every note of the measure's chords in event order.
    static TransposeNotes Read(const CMeasure& measure)
    {
        // The result is one flat list, so the limits between chords are lost. Rests and empty
        // voice slots drop out because the cast to a chord gives null for them.
        TransposeNotes notes;
        for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
            if (auto* event = dynamic_cast<const CVerticalEventChunk*>(measure.GetChunk(i)))
                for (int slot = 0; slot < kEventVoiceSlots; ++slot)
                    if (auto* chord = dynamic_cast<const CStemChunk*>(event->GetVoice(slot)))
                        for (const auto& note : chord->GetNotes())
                            notes.emplace_back((note->GetPitch() & 0xFFFF) - 0x8000, note->GetAccidental());
        return notes;
    }
    static int Key(const CMeasure& measure)
    {
        // A measure without a key signature counts as key 0. An expected 0 therefore cannot tell a
        // missing signature from one that says C.
        return measure.GetKeySignature() ? measure.GetKeySignature()->GetKey() : 0;
    }

    // The tests fill this by position, in the order mode, interval, direction, strategy, and leave
    // the rest at their defaults. Moving or inserting a field changes the meaning of every such
    // list.
    struct Options {
        int mode = kTrKey;
        // The unit depends on the mode: steps on the circle of fifths for a key (2 leads from C to
        // D), semitones for a pitch, and the target clef itself for a clef.
        int interval = 0;
        // 2 takes the closest way, 1 goes up and -1 down. 0 leaves the notes where they are in key
        // mode, and keeps their sounding pitch in clef mode.
        int direction = 2;
        int strategy = kTrKeep;
        int voice = -1;
        bool stems = false;
        bool rests = false;
        bool symbols = false;
    };
    // The run over the measures, as one step.
    bool Transpose(const std::vector<std::size_t>& systems, const Options& o)
    {
        // The selection is declared before the task and so outlives it. The systems listed here
        // are the whole range; a measure that is not listed must come out as it was.
        CScoreSelection range;
        for (std::size_t k : systems)
            range.AddMeasure(&Measure(k));
        CTransposeTask task(range, o.voice, o.stems, o.symbols, o.mode, o.strategy, o.rests);
        bool result = false;
        // Both calls sit inside the step because the run parameters already take the transaction.
        // The outcome leaves the lambda through the captured result, so a test can assert on it.
        Step([&] {
            task.SetRunParameters(transaction, o.interval, o.direction, false);
            result = TransposeSelection(task);
        });
        return result;
    }

private:
    bool m_inline;
};

std::string TransposeText(const TransposeNotes& notes)
{
    // Comparing text makes a failed case print both lists in full. Accidentals appear in decimal:
    // {{2, 0x80}, {6, 0}} reads " 2/128 6/0".
    std::string text;
    for (const auto& [step, accidental] : notes)
        text += " " + std::to_string(step) + "/" + std::to_string(accidental);
    return text;
}

// Steps under the treble clef: 0 E4, 1 F4, 2 G4, 3 A4, 4 B4, 5 C5, 6 D5, 8 F5.
TEST(TransposeEngine, NotesMoveAndSpellAsTheModeAndStrategySay)
{
    // Pairs in the names are staff steps and semitones. For (3, 6), C5 on step 5 moves to step 8,
    // which is F5; the new key of six sharps already raises it, so its accidental stays 0. The
    // closest way goes down for six flats: 5 - 3 = 2, a G that the key lowers.
    const struct Case {
        const char* name;
        int key;
        TransposeNotes in;
        TransposeScore::Options options;
        TransposeNotes out;
        int keyAfter;
    } cases[] = {
        {"C to D closest: F sharp to G sharp", 0, {{1, 0x80}, {5, 0}}, {kTrKey, 2, 2}, {{2, 0x80}, {6, 0}}, 2},
        {"C to 6 sharps closest: up (3, 6)", 0, {{5, 0}}, {kTrKey, 6, 2}, {{8, 0}}, 6},
        {"C to 6 flats closest: down (-3, -6)", 0, {{5, 0}}, {kTrKey, -6, 2}, {{2, 0}}, -6},
        {"C to 7 sharps up: (7, 13)", 0, {{5, 0}}, {kTrKey, 7, 1}, {{12, 0}}, 7},
        {"7 sharps to C down: (-7, -13)", 7, {{5, 0}}, {kTrKey, -7, -1}, {{-2, 0}}, 0},
        {"same key up: an octave", 0, {{0, 0x80}}, {kTrKey, 0, 1}, {{7, 0x80}}, 0},
        {"same key down: an octave", 0, {{0, 0}}, {kTrKey, 0, -1}, {{-7, 0}}, 0},
        {"same key closest: nothing", 0, {{0, 0}}, {kTrKey, 0, 2}, {{0, 0}}, 0},
        {"notes kept, C to 1 sharp: one natural per F, measure and octave", 0,
         {{1, 0}, {1, 0}, {8, 0}, {2, 0}}, {kTrKey, 1, 0}, {{1, 8}, {1, 0}, {8, 8}, {2, 0}}, 1},
        {"key 3 plus 6 fifths: 3 flats", 3, {{3, 0}}, {kTrKey, 6, 2}, {{0, 0}}, -3},
        {"+1 keep line-space: E sharp", 0, {{0, 0}}, {kTrPitch, 1, 2, kTrKeep}, {{0, 0x80}}, 0},
        {"+1 link: F and C sharp", 0, {{0, 0}, {5, 0}}, {kTrPitch, 1, 2, kTrLink}, {{1, 0}, {5, 0x80}}, 0},
        {"+1 link in a flat key: D flat", -1, {{5, 0}}, {kTrPitch, 1, 2, kTrLink}, {{6, 0x20}}, -1},
        {"-1 link: B, E and D flat", 0, {{5, 0}, {1, 0}, {6, 0}}, {kTrPitch, -1, 2, kTrLink}, {{4, 0}, {0, 0}, {6, 0x20}}, 0},
        {"+6: F sharp", 0, {{5, 0}}, {kTrPitch, 6, 2, kTrLink}, {{8, 0x80}}, 0},
        {"0: redundant accidentals go, needed ones stay", 0, {{1, 8}, {1, 0x80}, {1, 0x84}, {1, 8}},
         {kTrPitch, 0, 2}, {{1, 0}, {1, 0x80}, {1, 0}, {1, 8}}, 0},
        {"another octave after an accidental carries its own", 0, {{1, 0x80}, {8, 0}}, {kTrPitch, 2, 2},
         {{2, 0x80}, {9, 0}}, 0},
        // The index lies outside the alteration slots: the sharp counts as
        // none, and nothing is read or written out of bounds.
        {"45 steps below the staff", 0, {{-45, 0x80}}, {kTrPitch, 2, 2}, {{-44, 0x80}}, 0},
    };
    for (const Case& c : cases) {
        // Names the case in each failure message, as all cases share the same assertions.
        SCOPED_TRACE(c.name);
        // A new score for each case, so that no key or accidental of the case before can reach the
        // next.
        TransposeScore score;
        score.Step([&] {
            // The signature is given as a count and a kind, so -1 becomes one flat. Key 0 sets
            // none, which leaves those cases to start from a measure without a signature.
            if (c.key != 0)
                score.Measure(0).SetKeySignature(score.transaction, std::abs(c.key), c.key < 0 ? keyFlats : keySharps,
                                                 false);
            score.Fill(score.Measure(0), c.in);
        });
        // A run that fails ends the whole test here, and the cases after it are not tried. The two
        // expectations below let the loop go on.
        ASSERT_TRUE(score.Transpose({0}, c.options));
        EXPECT_EQ(TransposeText(TransposeScore::Read(score.Measure(0))), TransposeText(c.out));
        EXPECT_EQ(TransposeScore::Key(score.Measure(0)), c.keyAfter);
    }
}

TEST(TransposeEngine, KeptNotesGetANaturalAgainInTheNextMeasureAndTheKeyAfterTheRangeStays)
{
    TransposeScore score;
    score.Step([&] {
        score.Fill(score.Measure(0), {{1, 0}});
        score.Fill(score.Measure(1), {{1, 0}});
        score.Fill(score.Measure(2), {{1, 0}});
    });
    // Direction 0 keeps the notes in place while the key gains F sharp, so each F needs a natural
    // to sound as before. An accidental ends at the barline, hence the second measure needs its
    // own.
    ASSERT_TRUE(score.Transpose({0, 1}, {kTrKey, 1, 0}));
    EXPECT_EQ(TransposeText(TransposeScore::Read(score.Measure(1))), TransposeText({{1, 8}}));
    EXPECT_EQ(TransposeScore::Key(score.Measure(1)), 1);
    // The third measure lies outside the range and must not inherit the new key. Its F therefore
    // still needs no natural.
    EXPECT_EQ(TransposeScore::Key(score.Measure(2)), 0);
    EXPECT_EQ(TransposeText(TransposeScore::Read(score.Measure(2))), TransposeText({{1, 0}}));
}

TEST(TransposeEngine, TrebleToBassKeepsThePitchAndGivesEveryMeasureTheClef)
{
    TransposeScore score;
    score.Step([&] {
        score.Fill(score.Measure(0), {{0, 0}, {1, 0x80}});
        score.Fill(score.Measure(1), {{4, 0}});
        // A clef change inside the second measure goes.
        CClefChunk* change = CClefChunk::Insert(score.transaction, score.Measure(1), 20000, score.transaction.NextId());
        change->SetKind(score.transaction, clefAlto);
    });
    // The interval field carries the target clef here. E4 is step 0 in treble and step 12 in bass,
    // where step 0 is G2, so every note rises by 12: 0 to 12, 1 to 13 and 4 to 16.
    ASSERT_TRUE(score.Transpose({0, 1}, {kTrClef, clefBass, 0}));
    EXPECT_EQ(TransposeText(TransposeScore::Read(score.Measure(0))), TransposeText({{12, 0}, {13, 0x80}}));
    EXPECT_EQ(TransposeText(TransposeScore::Read(score.Measure(1))), TransposeText({{16, 0}}));
    for (std::size_t k : {0u, 1u}) {
        ASSERT_NE(score.Measure(k).GetStartClef(), nullptr);
        EXPECT_EQ(score.Measure(k).GetStartClef()->GetKind(), clefBass) << k;
        // The end clef is checked as well as the start, because the alto change left in the second
        // measure would show up there alone.
        EXPECT_EQ(score.Measure(k).GetEndClef()->GetKind(), clefBass) << k;
    }
    ASSERT_NE(score.Measure(2).GetStartClef(), nullptr);
    EXPECT_EQ(score.Measure(2).GetStartClef()->GetKind(), clefAlto) << "the clef in force after the range stays";

    // With the same clef on both sides nothing has to be compensated, so the upward direction
    // shows alone: one octave, seven steps.
    TransposeScore octaves;
    octaves.Step([&] { octaves.Fill(octaves.Measure(0), {{0, 0}}); });
    ASSERT_TRUE(octaves.Transpose({0}, {kTrClef, clefTreble, 1}));
    EXPECT_EQ(TransposeText(TransposeScore::Read(octaves.Measure(0))), TransposeText({{7, 0}}));
}

TEST(TransposeEngine, RestsMoveOnlyWithTheFlagAndInTheFilteredVoice)
{
    TransposeScore score;
    CRestChunk* first = nullptr;
    CRestChunk* second = nullptr;
    score.Step([&] {
        first = CRestChunk::Insert(score.transaction, score.NextEvent(score.Measure(0)), 0, 4);
        second = CRestChunk::Insert(score.transaction, score.NextEvent(score.Measure(0)), 1, 4);
    });
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::int32_t start = first->GetBasePitch();
    // The first run leaves the rest flag off, so the notes' shift of 4 semitones must not touch
    // the rests.
    ASSERT_TRUE(score.Transpose({0}, {kTrPitch, 4, 2}));
    EXPECT_EQ(first->GetBasePitch(), start);
    TransposeScore::Options options{kTrPitch, 4, 2};
    options.rests = true;
    options.voice = 1;
    ASSERT_TRUE(score.Transpose({0}, options));
    EXPECT_EQ(first->GetBasePitch(), start);
    // This compares the second rest with the first one's starting height, so it counts on both
    // rests being inserted at the same base pitch. That pitch is in whole staff steps, without an
    // accidental.
    EXPECT_EQ(second->GetBasePitch(), start + 2) << "a major third is two steps";
}

TEST(TransposeEngine, TablatureNotesSoundTheChromaticShiftHigher)
{
    TransposeScore score;
    CTabulatureNoteChunk* note = nullptr;
    score.Step([&] {
        score.Measure(0).SetStaffLineCount(6);
        auto* chord = dynamic_cast<CTabulatureStemChunk*>(
            CTabulatureStemChunk::Insert(score.transaction, score.NextEvent(score.Measure(0)), 0, 4));
        note = CTabulatureNoteChunk::Insert(score.transaction, *chord, 2);
    });
    ASSERT_NE(note, nullptr);
    const std::int32_t key = note->GetMidiKey();
    // Two fifths are 14 semitones, and the closest way takes the octave off again, which leaves 2.
    // A tablature note has no spelling to check, so the MIDI key tells the result.
    ASSERT_TRUE(score.Transpose({0}, {kTrKey, 2, 2}));
    EXPECT_EQ(note->GetMidiKey(), key + 2);
}

TEST(TransposeEngine, ATieAcrossABarlineEndsOnTheStartPositionWithoutAccidental)
{
    TransposeScore score;
    CNoteChunk* start = nullptr;
    CNoteChunk* end = nullptr;
    score.Step([&] {
        start = score.Chord(score.Measure(0), {{1, 0x80}}).GetFirstNote();
        // The end note is written without a sign and sounds F sharp through the tie. Moved by
        // itself as a plain F it would end a semitone below the start note.
        end = score.Chord(score.Measure(1), {{1, 0}}).GetFirstNote();
        ASSERT_NE(start->TieTo(score.transaction, *end, false, true), nullptr);
    });
    // F sharp plus one semitone is G, step 2, with no accidental on either side of the barline.
    ASSERT_TRUE(score.Transpose({0, 1}, {kTrPitch, 1, 2, kTrLink}));
    EXPECT_EQ(TransposeText(TransposeScore::Read(score.Measure(0))), TransposeText({{2, 0}}));
    EXPECT_EQ(TransposeText(TransposeScore::Read(score.Measure(1))), TransposeText({{2, 0}}));
    CTieChunkData* tie = dynamic_cast<CTieChunkData*>(&start->GetSpanLink(noteTieOut)->GetSpanObject());
    ASSERT_NE(tie, nullptr);
    EXPECT_TRUE(tie->HasSamePitch());
    // Step 2 lies under the middle line, which is step 4.
    EXPECT_EQ(tie->GetParam(1), 1) << "on or under the middle line the tie curves below";
}

TEST(TransposeEngine, StemsAndBeamsTurnInAOneVoiceMeasure)
{
    TransposeScore score;
    CStemChunk* single = nullptr;
    CStemChunk* beamed = nullptr;
    score.Step([&] {
        single = &score.Chord(score.Measure(0), {{2, 0}});
        CStemChunk* a = &score.Chord(score.Measure(1), {{0, 0}}, 5);
        beamed = &score.Chord(score.Measure(1), {{1, 0}, {3, 0}}, 5);
        // The beam is made on the staff first and then takes its chords in time order, so that
        // both chords share one stem direction.
        CBeamChunkData* beam = CBeamChunkData::Create(&score.transaction, *score.Measure(1).GetStaff());
        beam->AddStem(*a);
        beam->AddStem(*beamed);
    });
    // A positive height is an upward stem. These checks fix the state before the run, as the turn
    // below would prove nothing if the stems had pointed down from the start.
    ASSERT_GT(single->GetStemHeight(), 0);
    ASSERT_NE(CBeamChunkData::OfChord(*beamed), nullptr);
    ASSERT_FALSE(CBeamChunkData::OfChord(*beamed)->IsStemDown());
    // Twelve semitones are seven steps: the single note goes from 2 to 9, the beamed ones from 0,
    // 1 and 3 to 7, 8 and 10. All of them cross the middle line at 4, which calls for stems down.
    TransposeScore::Options options{kTrPitch, 12, 2};
    options.stems = true;
    ASSERT_TRUE(score.Transpose({0, 1}, options));
    EXPECT_LT(single->GetStemHeight(), 0);
    EXPECT_TRUE(CBeamChunkData::OfChord(*beamed)->IsStemDown());

    TransposeScore kept;
    CStemChunk* stem = nullptr;
    kept.Step([&] { stem = &kept.Chord(kept.Measure(0), {{2, 0}}); });
    ASSERT_TRUE(kept.Transpose({0}, {kTrPitch, 12, 2}));
    EXPECT_GT(stem->GetStemHeight(), 0) << "without the flag the stem stays";
}

TEST(TransposeEngine, ChordSymbolNotesTakeTheTargetKeysSpelling)
{
    // The arguments are the note, the shift and the target key. The function is static, so these
    // calls need no score.
    EXPECT_EQ(CTransposeTask::TransposeChordNote(0x87, 2, 2), 0x01);
    EXPECT_EQ(CTransposeTask::TransposeChordNote(0x41, 2, -1), 0x83);
    EXPECT_EQ(CTransposeTask::TransposeChordNote(0x01, -1, 0), 0x07);

    TransposeScore score;
    CGuitarChordChunk* symbol = nullptr;
    score.Step([&] {
        symbol = CGuitarChordChunk::Insert(score.transaction, score.Measure(0), 0);
        CGuitarChord record;
        // Only the root is filled in. The bass stays at its default, and the run must leave it at
        // 0 and not turn it into a note.
        record.Root = 0x87;
        symbol->SetChordRaw(record, 0);
        symbol->SetPitchRaw(0x08800C40);
    });
    TransposeScore::Options options{kTrKey, 2, 2};
    options.symbols = true;
    ASSERT_TRUE(score.Transpose({0}, options));
    EXPECT_EQ(symbol->GetChord().Root, 0x01);
    EXPECT_EQ(symbol->GetChord().Bass, 0);
    // One staff step is 0x100 in this value: 0x0C40 becomes 0x0D40, and the digits on both sides
    // of it do not change.
    EXPECT_EQ(symbol->GetPitch(), 0x08800D40) << "one step up, anchor and fraction kept";
}

TEST(TransposeEngine, ARunIsOneUndoableStepThatRendersItsMeasuresAgain)
{
    TransposeScore score;
    score.Step([&] { score.Fill(score.Measure(0), {{1, 0x80}, {5, 0}}); });
    // Filling the measure may have left calls in the log. They are cleared so that they cannot
    // satisfy the search at the end.
    score.midi->calls.clear();
    score.ExpectExactUndoRedo([&] {
        // The task is built by hand because Transpose() wraps its run in a Step of its own, while
        // here the edit belongs to ExpectExactUndoRedo.
        CScoreSelection range;
        range.AddMeasure(&score.Measure(0));
        CTransposeTask task(range, -1, false, false, kTrKey, kTrKeep, false);
        task.SetRunParameters(score.transaction, 2, 2, false);
        EXPECT_TRUE(TransposeSelection(task));
    });
    const std::string invalidate = "invalidate " + std::to_string(score.Measure(0).GetObjectId());
    EXPECT_NE(std::find(score.midi->calls.begin(), score.midi->calls.end(), invalidate), score.midi->calls.end());
}

TEST(TransposeEngine, ATaskWithoutRunParametersCancelsAndChangesNothing)
{
    TransposeScore score;
    score.Step([&] { score.Fill(score.Measure(0), {{1, 0}}); });
    CScoreSelection range;
    range.AddMeasure(&score.Measure(0));
    CTransposeTask task(range, -1, false, false, kTrPitch, kTrKeep, false);
    // The task goes straight to the runner, without SetRunParameters and outside any step. The
    // cancelled state must be reported by the runner, and the notes must stay as they were filled
    // in.
    CMacProgressThread runner(&CTransposeTask::RunTask, &task, 1);
    EXPECT_EQ(runner.Execute(), 0);
    EXPECT_TRUE(runner.IsCancelled());
    EXPECT_EQ(TransposeText(TransposeScore::Read(score.Measure(0))), TransposeText({{1, 0}}));
}

} // namespace
} // namespace jx
