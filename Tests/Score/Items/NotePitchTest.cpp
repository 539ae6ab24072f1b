#include "Support/TestMemberSpan.h"
#include "Support/TimingFixture.h"

#include "Core/CLnfWriter.h"
#include "Items/CChunkBox.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Skeleton/CStaff.h"
#include "Tables/KeySpelling.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace jx {
namespace {

// Own-staff places under a treble clef.
constexpr std::int32_t kPitchTestMiddleC = 0x87FFE;
// One diatonic step is one unit, so E lies at 0x88000 between D and F. The low 16 bits hold the
// step and the bits above them say which staff the note is drawn on.
constexpr std::int32_t kPitchTestD = 0x87FFF;
constexpr std::int32_t kPitchTestF = 0x88001;
constexpr std::int32_t kPitchTestG = 0x88002;

// An ottava as its chords see it: it answers only its shift.
class CPitchTestOttava : public test::CTestMemberSpan {
public:
    // The shift counts octaves: 1 raises the chord by 12 keys and -1 lowers it by 12.
    explicit CPitchTestOttava(int shift) : CTestMemberSpan("al8-", 90), m_nShift(shift) {}
    int GetOttavaShift() const override { return m_nShift; }

private:
    int m_nShift;
};

// A beam as its chords see it: it records how their stem ends moved.
class CPitchTestBeam : public test::CTestMemberSpan {
public:
    CPitchTestBeam() : CTestMemberSpan("bea-", 91) {}
    // A call is only logged and nothing is moved, so a test can compare the exact list of chords
    // and distances.
    void OnMemberStemEndMoved(CEditTransaction&, CChunk& member, std::int32_t delta) override
    {
        moves.emplace_back(&member, delta);
    }
    std::vector<std::pair<CChunk*, std::int32_t>> moves;
};

// One staff under a treble clef; notes are put in without a step, edits
// run as recorded steps.
class NotePitches : public test::TimingFixture {
protected:
    // The start clef stands at position 0 of the first measure before any note exists, so every
    // place below is read as treble until a test changes the kind.
    NotePitches() { clef = &Clef(0, 0, clefTreble); }

    void TearDown() override
    {
        // The ties must let go of their notes before they go.
        for (auto& [from, to] : tiedNotes) {
            from->SetTieLink(nullptr, false);
            to->SetTieLink(nullptr, true);
        }
    }

    CStaff& Staff() { return *Manager().GetStaff(0); }
    // The kind is set before the clefs are propagated, because the propagation is what makes the
    // following events read the new kind.
    CClefChunk& Clef(std::size_t system, std::int32_t position, int kind)
    {
        CClefChunk* made = CClefChunk::Insert(transaction, Measure(system), position, transaction.NextId());
        made->SetKind(transaction, kind);
        Staff().PropagateClefs();
        return *made;
    }
    // A change of kind alone does not tell the rest of the staff, so the clefs are propagated here
    // as well.
    void SetClefKind(CClefChunk& target, int kind)
    {
        target.SetKind(transaction, kind);
        Staff().PropagateClefs();
    }
    // A chord of one note in a new event.
    CNoteChunk& Note(std::int32_t position, std::int32_t pitch, std::uint8_t accidental = 0, std::size_t system = 0)
    {
        // The event, the chord and the note are made in that order, each needing the one before it
        // as its parent. The dynamic cast is needed because the chord's Insert does not return the
        // chord type.
        auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, Event(position, system), 0, 4));
        CNoteChunk* note = CNoteChunk::Insert(transaction, *chord, pitch);
        // The raw setter bypasses undo and the tie chain, which keeps the setup out of the
        // history.
        note->SetAccidentalRaw(accidental);
        return *note;
    }
    // A tie from one note to the other, as the tie data links them.
    void Tie(CNoteChunk& from, CNoteChunk& to)
    {
        auto& tie = ties.emplace_back(std::make_unique<test::CTestMemberSpan>("tie-", 100 + ties.size()));
        tie->members = {&from, &to};
        // The flag tells the two ends apart: false is the tie leaving a note, true the tie
        // arriving at it. A note in the middle of a chain holds one of each.
        from.SetTieLink(tie.get(), false);
        to.SetTieLink(tie.get(), true);
        // The pair is remembered for TearDown. Both measures are then spelled again, since the
        // second note may lie behind a barline and its alteration depends on the new tie.
        tiedNotes.emplace_back(&from, &to);
        for (CNoteChunk* note : {&from, &to})
            note->GetChord()->GetMeasure()->UpdatePitches();
    }
    // A second staff under a bass clef below the first: its measure in system 0.
    CMeasure* LowerStaffUnderBassClef()
    {
        // The pointer stays null if no staff was made. The caller gets null in that case and has
        // to assert on it before using the measure.
        CStaff* lower = nullptr;
        Step([&] { lower = Manager().CreateStaff(transaction, 0, 1); });
        if (lower == nullptr)
            return nullptr;
        // The new staff is the second one of the system, hence measure index 1. Its clef is put in
        // at position 0 so that it governs the whole measure.
        CMeasure& below = *System(0).GetMeasure(1);
        CClefChunk* bass = CClefChunk::Insert(transaction, below, 0, transaction.NextId());
        bass->SetKind(transaction, clefBass);
        lower->PropagateClefs();
        return &below;
    }
    // Ids are compared instead of pointers, so that the lists can also be compared for a clef that
    // undo has brought back.
    static std::vector<ScoreId> EventIds(const CClefChunk& of)
    {
        std::vector<ScoreId> ids;
        for (const CVeBaseChunk* event : of.GetEvents())
            ids.push_back(event->GetObjectId());
        return ids;
    }

    CClefChunk* clef = nullptr;
    std::vector<std::unique_ptr<test::CTestMemberSpan>> ties;
    std::vector<std::pair<CNoteChunk*, CNoteChunk*>> tiedNotes;
};

TEST_F(NotePitches, MiddleCSoundsByItsAccidentalTheAccidentalsInForceAndTheOttavas)
{
    CNoteChunk& c = Note(0x2000, kPitchTestMiddleC);
    // With false the key is the one that sounds, ties included; with true it is the note's own
    // spelling without the tie chain. For an untied note both should agree.
    EXPECT_EQ(c.GetMidiKey(false), 60);
    c.SetAccidentalRaw(kAccidentalSharp);
    EXPECT_EQ(c.GetMidiKey(false), 61);
    c.SetAccidentalRaw(kAccidentalSharp | kAccidentalBracketed);
    EXPECT_EQ(c.GetMidiKey(false), 60) << "a cautionary sharp alters nothing";
    // The cautionary sharp counts as no accidental at all, so the note falls back on what is in
    // force at its place. The new sharp at 0x1000 precedes it in time although it is put in later.
    Note(0x1000, kPitchTestMiddleC, kAccidentalSharp);
    EXPECT_EQ(c.GetMidiKey(false), 61) << "the sharp before it is in force";
    // An accidental of its own beats the one in force, so the earlier sharp no longer counts.
    c.SetAccidentalRaw(kAccidentalNatural);
    EXPECT_EQ(c.GetMidiKey(false), 60);
    EXPECT_EQ(c.GetAlteration(), 0);

    CStemChunk& chord = *c.GetChord();
    CPitchTestOttava alta(1), bassa(-1);
    chord.AddOttava(alta);
    // Shifts are added up: 60 + 12 = 72 with the first ottava, and 60 + 12 - 12 = 60 with both.
    EXPECT_EQ(c.GetMidiKey(false), 72);
    chord.AddOttava(bassa);
    EXPECT_EQ(c.GetMidiKey(false), 60);
    // The ottavas are locals of this test, so the chord has to drop them before they go out of
    // scope.
    chord.RemoveOttava(alta);
    chord.RemoveOttava(bassa);

    // The same place under other clefs.
    SetClefKind(*clef, clefBass);
    EXPECT_EQ(c.GetMidiKey(false), 40) << "E two octaves lower";
    // The index counts seven letters per octave: key 40 lies in octave 3 and E is letter 2, so 3 *
    // 7 + 2 = 23. Middle C would be 35.
    EXPECT_EQ(c.GetDiatonicIndex(), 23);
    SetClefKind(*clef, clefPercussion);
    EXPECT_TRUE(Staff().IsPercussion());
    EXPECT_EQ(c.GetMidiKey(false), 38) << "the drum map's five-line row at step -2";
    // The 23 is the value left over from the bass clef. The key comes from the drum map without
    // touching the index.
    EXPECT_EQ(c.GetDiatonicIndex(), 23) << "no spelling on a percussion staff";
    SetClefKind(*clef, clefTablature);
    // A tablature clef gives no key from the place, and it also takes the staff out of percussion
    // mode.
    EXPECT_EQ(c.GetMidiKey(false), 0);
    EXPECT_FALSE(Staff().IsPercussion());
}

TEST_F(NotePitches, ATieChainSoundsItsFirstKeyAcrossTheBarline)
{
    GrowTo(2);
    // The sharp is written only on the first note. The second lies in the next measure, where that
    // sharp is no longer in force, and the third carries a natural, so each note can only sound 61
    // by way of the ties.
    CNoteChunk& first = Note(0x6000, kPitchTestMiddleC, kAccidentalSharp);
    CNoteChunk& second = Note(0, kPitchTestMiddleC, 0, 1);
    CNoteChunk& third = Note(0x4000, kPitchTestMiddleC, kAccidentalNatural, 1);
    Tie(first, second);
    Tie(second, third);
    EXPECT_EQ(second.GetMidiKey(false), 61);
    EXPECT_EQ(second.GetMidiKey(true), 60) << "its own spelling in the new measure";
    EXPECT_EQ(second.GetAlteration(), 1) << "the tie keeps the sharp across the barline";
    // The natural changes how the third note is spelled but not how it sounds: a tied note is not
    // struck again, so it keeps the key of the chain's first note.
    EXPECT_EQ(third.GetMidiKey(false), 61);
    EXPECT_EQ(third.GetMidiKey(true), 60);
    EXPECT_EQ(third.GetAlteration(), 0) << "a natural ends the carried sharp";

    NoteKeyList notes;
    Measure(1).CollectNotes(notes);
    // Only the two notes of the second measure are handed out, in order of time, and both with the
    // key of a chain that starts in the measure before.
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].note, &second);
    EXPECT_EQ(notes[0].key, 61);
    EXPECT_EQ(notes[1].key, 61);
    // Either measure answers with the full reach of the chain, so playback that is renewed from
    // one end takes in the other as well.
    for (std::size_t k : {0, 1}) {
        CMeasure* from = nullptr;
        CMeasure* to = nullptr;
        Measure(k).GetTieSpan(from, to);
        EXPECT_EQ(from, &Measure(0));
        EXPECT_EQ(to, &Measure(1));
    }

    // A pitch carried along the ties reaches the whole chain, both ways.
    Step([&] { third.SetPitch(transaction, kPitchTestD, true); });
    // The last note was edited, so reaching the first one proves that the walk also goes
    // backwards.
    for (const CNoteChunk* note : {&first, &second, &third})
        EXPECT_EQ(note->GetPitch(), kPitchTestD);
    // The first note still has its sharp, so the chain sounds D sharp: 62 + 1 = 63.
    EXPECT_EQ(third.GetMidiKey(false), 63);
    // One undo has to bring back all three places, because the carried change belongs to the same
    // step.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(first.GetPitch(), kPitchTestMiddleC);
    EXPECT_EQ(third.GetPitch(), kPitchTestMiddleC);

    // A new accidental on the first note sounds through the chain.
    Step([&] { first.SetAccidental(transaction, kAccidentalFlat); });
    // The flat gives 60 - 1 = 59 at the end of the chain. The tied notes take it over as sound
    // only and get no accidental of their own.
    EXPECT_EQ(third.GetMidiKey(false), 59);
    EXPECT_EQ(second.GetAccidental(), 0);
}

TEST_F(NotePitches, AHeldMeasureIsSpelledOnceAtItsReleaseAndOnlyIfAsked)
{
    CMeasure& measure = Measure();
    // Putting items in renders the measure again as well; only the count
    // after the notes are in tells the spellings.
    const auto renders = [&] {
        // Each spelling of the measure shows up as one invalidate call with its id in the MIDI
        // log, so counting these calls counts the spellings.
        return std::count(midi->calls.begin(), midi->calls.end(),
                          "invalidate " + std::to_string(measure.GetObjectId()));
    };
    measure.HoldPitches();
    // The later note is put in first. A spelling that ran in order of insertion would miss the
    // sharp, so the result also shows that time decides.
    CNoteChunk& later = Note(0x2000, kPitchTestMiddleC);
    Note(0x1000, kPitchTestMiddleC, kAccidentalSharp);
    const auto before = renders();
    // Under a hold the request is only remembered; the note keeps alteration 0 although a sharp
    // now stands before it.
    measure.UpdatePitches();
    EXPECT_EQ(later.GetAlteration(), 0) << "nothing is spelled while held";
    // Two holds are open from here. The first release leaves one, so the remembered request has to
    // wait for the second.
    measure.HoldPitches();
    measure.ReleasePitches();
    EXPECT_EQ(renders(), before) << "holds nest";
    measure.ReleasePitches();
    EXPECT_EQ(later.GetAlteration(), 1) << "the sharp added before it in time is in force";
    EXPECT_EQ(later.GetMidiKey(false), 61);
    // The notes put in and the explicit request together cost a single render, made by the last
    // release.
    EXPECT_EQ(renders(), before + 1);

    measure.HoldPitches();
    measure.ReleasePitches();
    EXPECT_EQ(renders(), before + 1) << "a hold that nothing asked through spells nothing";
}

TEST_F(NotePitches, ANewKeyIsSpelledSoThatTheLaterNotesKeepSounding)
{
    CNoteChunk& f = Note(0x1000, kPitchTestF);
    CNoteChunk& later = Note(0x4000, kPitchTestF);
    // Without a key signature 66 is F sharp: the later F needs a natural.
    ExpectExactUndoRedo([&] { f.SetMidiKey(66, transaction); });
    // The edit is in force again after the undo and redo check. F natural is 65, so 66 is written
    // as a sharp at the same place. That sharp would raise the later F to 66, which is why a
    // natural is added there in the same step.
    EXPECT_EQ(f.GetPitch(), kPitchTestF);
    EXPECT_EQ(f.GetAccidental(), kAccidentalSharp);
    EXPECT_EQ(f.GetMidiKey(false), 66);
    EXPECT_EQ(later.GetAccidental(), kAccidentalNatural);
    EXPECT_EQ(later.GetMidiKey(false), 65);

    // Under one flat 66 is G flat: the later F is left as it was.
    ASSERT_TRUE(history.Undo());
    // The signature flattens B and leaves F and G alone, so it acts here only through the choice
    // of spelling: one flat picks G flat for 66.
    Step([&] { Measure(0).SetKeySignature(transaction, 1, keyFlats, false); });
    Step([&] { f.SetMidiKey(66, transaction); });
    EXPECT_EQ(f.GetPitch(), kPitchTestG);
    EXPECT_EQ(f.GetAccidental(), kAccidentalFlat);
    EXPECT_EQ(f.GetMidiKey(false), 66);
    // G flat stands on another place than F, so its flat is not in force for the later note and no
    // natural is needed.
    EXPECT_EQ(later.GetAccidental(), 0);
    EXPECT_EQ(later.GetMidiKey(false), 65);
    // Spelled F sharp again (by the first note's own key), the later F
    // gets the natural it now needs, and keeps sounding F.
    Step([&] { f.SetPitch(transaction, kPitchTestF, true); });
    Step([&] { f.SetAccidental(transaction, kAccidentalSharp); });
    // Setting an accidental directly does not protect the notes after it, unlike setting a key.
    // The later F therefore follows the sharp to 66 until it is given its own key.
    EXPECT_EQ(later.GetMidiKey(false), 66);
    Step([&] { later.SetMidiKey(65, transaction); });
    EXPECT_EQ(later.GetAccidental(), kAccidentalNatural);
    EXPECT_EQ(later.GetMidiKey(false), 65);
    // The natural is written after the first note in time, so it cannot change what that note
    // sounds.
    EXPECT_EQ(f.GetMidiKey(false), 66);
}

TEST_F(NotePitches, ANewKeyOnATiedNoteMovesItsWholeChain)
{
    GrowTo(2);
    CNoteChunk& first = Note(0x6000, kPitchTestMiddleC);
    CNoteChunk& second = Note(0, kPitchTestMiddleC, 0, 1);
    Tie(first, second);
    // The key is set on the second note, whose chain starts in the measure before. Both notes have
    // to move in one step, or the tie would join two different places.
    ExpectExactUndoRedo([&] { second.SetMidiKey(62, transaction); });
    for (const CNoteChunk* note : {&first, &second}) {
        EXPECT_EQ(note->GetPitch(), kPitchTestD);
        EXPECT_EQ(note->GetMidiKey(true), 62);
    }
}

// The spelling table: rows by key mod 12, columns 7 flats .. none .. 7 sharps.
const char* const kPitchTestSpellings[12] = {
    "Dbb C C C C C C C C C C B# C B# B#",
    "Db Db Db Db Db Db C# Db C# C# C# C# C# C# C#",
    "Ebb D Ebb D D D D D D D D D D C## D",
    "Eb Eb Eb Eb Eb Eb Eb Eb D# Eb D# D# D# D# D#",
    "Fb Fb Fb E Fb E E E E E E E E E E",
    "F F F F F F F F F F E# F E# E# E#",
    "Gb Gb Gb Gb Gb F# Gb F# F# F# F# F# F# F# F#",
    "G Abb G G G G G G G G G G F## G F##",
    "Ab Ab Ab Ab Ab Ab Ab G# Ab G# G# G# G# G# G#",
    "Bbb Bbb A Bbb A A A A A A A A A A G##",
    "Bb Bb Bb Bb Bb Bb Bb Bb Bb A# Bb A# A# A# A#",
    "Cb Cb Cb Cb B Cb B B B B B B B B B",
};

// The letter runs from 0 for C to 6 for B. The alteration is in semitones, from -2 for a double
// flat to 2 for a double sharp.
struct PitchTestSpelling {
    int letter;
    int alteration;
};

PitchTestSpelling PitchTestCell(int row, int column)
{
    std::istringstream cells(kPitchTestSpellings[row]);
    std::string cell;
    // The cells are separated by blanks and differ in length, so the row is read from its start up
    // to the wanted column.
    for (int c = 0; c <= column; ++c)
        cells >> cell;
    const std::string letters = "CDEFGAB";
    int alteration = 0;
    // The first character is the letter, and each sign after it counts one semitone. Dbb gives
    // letter 1 and alteration -2, B# gives letter 6 and alteration 1.
    for (char sign : cell.substr(1))
        alteration += sign == '#' ? 1 : -1;
    return {static_cast<int>(letters.find(cell[0])), alteration};
}

TEST_F(NotePitches, SpellMidiKeyWritesEveryColumnOfTheSpellingTable)
{
    CNoteChunk& note = Note(0x2000, kPitchTestMiddleC);
    for (int column = 0; column < 15; ++column) {
        // Column 0 stands for seven flats, column 7 for no signature and column 14 for seven
        // sharps, so the distance from 7 is the count.
        const int count = column < 7 ? 7 - column : column - 7;
        const int kind = column < 7 ? keyFlats : keySharps;
        Step([&] { Measure(0).SetKeySignature(transaction, count, kind, false); });
        // There is one row for each of the octaves 0 to 10 and one column per letter, which covers
        // the keys 0 to 127.
        std::int32_t fromKey[11][7] = {};
        Measure(0).GetKeySignature()->GetAlterations(fromKey);
        for (int row = 0; row < 12; ++row) {
            SCOPED_TRACE(::testing::Message() << "column " << column << " row " << row);
            const int key = 60 + row;
            Step([&] { note.SpellMidiKey(key, transaction); });
            const PitchTestSpelling expected = PitchTestCell(row, column);
            // The note's own spelling has to give back the key that was asked for, whichever
            // letter was chosen.
            EXPECT_EQ(note.GetMidiKey(true), key);
            EXPECT_EQ(note.GetDiatonicIndex() % 7, expected.letter);
            EXPECT_EQ(note.GetAlteration(), expected.alteration);
            // The key signature's own sharps and flats are not written again.
            const int implied = fromKey[note.GetDiatonicIndex() / 7][expected.letter];
            // With six flats C is flat by signature, so a plain C needs a written natural. With
            // seven flats key 71 is C flat, which the signature already gives, and nothing is
            // written. E double flat is still written there, as the signature supplies only one
            // flat.
            const std::uint8_t written = note.GetAccidental();
            if (implied == expected.alteration)
                EXPECT_EQ(written, 0);
            else
                EXPECT_EQ(AccidentalAlteration(written), expected.alteration) << int(written);
        }
    }
    // Sharps beyond seven read as seven; keys below 0 keep their octave.
    EXPECT_EQ(SpellKey(60, keySharps, 9).letter, 6);
    // B sharp lies just below middle C and so in the octave before it: 4 * 12 + 11 + 1 = 60.
    EXPECT_EQ(SpellKey(60, keySharps, 9).octave, 4);
    const SpelledKey low = SpellKey(-1, 0, 0);
    // The division has to round down: -1 * 12 + 11 = -1. Rounding towards zero would put this B
    // into octave 0.
    EXPECT_EQ(low.octave, -1);
    EXPECT_EQ(low.letter, 6);
}

TEST_F(NotePitches, SpellingOnAPercussionStaffAndUnderAnOttava)
{
    CNoteChunk& note = Note(0x2000, kPitchTestMiddleC);
    CPitchTestOttava alta(1);
    note.GetChord()->AddOttava(alta);
    // The shift is taken off before the key is written: 74 - 12 = 62, which is D.
    Step([&] { note.SpellMidiKey(74, transaction); });
    EXPECT_EQ(note.GetPitch(), kPitchTestD) << "written an octave lower";
    EXPECT_EQ(note.GetMidiKey(false), 74);
    note.GetChord()->RemoveOttava(alta);

    SetClefKind(*clef, clefPercussion);
    // On a percussion staff the key is looked up in the drum map, and the place is changed instead
    // of a letter and an accidental being chosen.
    Step([&] { note.SpellMidiKey(38, transaction); });
    EXPECT_EQ(note.GetPitch(), kPercussionMapFirstPlace + 6) << "the first place that plays the snare";
    EXPECT_EQ(note.GetMidiKey(false), 38);
    // A key that the map lacks leaves the note where it was.
    Step([&] { note.SpellMidiKey(1, transaction); });
    EXPECT_EQ(note.GetPitch(), kPercussionMapFirstPlace + 6) << "no place plays it";
}

TEST_F(NotePitches, EventsAreLinkedToTheClefChangeBeforeThem)
{
    CNoteChunk& before = Note(0x1000, kPitchTestMiddleC);
    CNoteChunk& after = Note(0x5000, kPitchTestMiddleC);
    // The clef comes in between two events that already exist, so the later one has to be linked
    // to it afterwards.
    CClefChunk& change = Clef(0, 0x3000, clefBass);
    const CVeBaseChunk& first = *before.GetChord()->GetVerticalEvent();
    const CVeBaseChunk& second = *after.GetChord()->GetVerticalEvent();
    // The link is set only for a clef change inside the staff's course. Without one, GetClef falls
    // back on the start clef, so a null link does not mean that there is no clef.
    EXPECT_EQ(first.GetClefLink(), nullptr);
    EXPECT_EQ(first.GetClef(), clef);
    EXPECT_EQ(second.GetClef(), &change);
    EXPECT_EQ(EventIds(change), std::vector<ScoreId>{second.GetObjectId()});
    EXPECT_TRUE(clef->GetEvents().empty()) << "the start clef holds no links";
    EXPECT_EQ(after.GetMidiKey(false), 40);

    // The clef goes: its events are read under the start clef again.
    Step([&] { change.Delete(transaction, nullptr); });
    EXPECT_EQ(second.GetClefLink(), nullptr);
    EXPECT_EQ(after.GetMidiKey(false), 60);
    ASSERT_TRUE(history.Undo());
    // The restored clef is reached through the event's link, so the checks do not rely on the
    // reference to the deleted one.
    ASSERT_NE(second.GetClefLink(), nullptr);
    EXPECT_EQ(second.GetClefLink()->GetKind(), clefBass);
    EXPECT_EQ(EventIds(*second.GetClefLink()), std::vector<ScoreId>{second.GetObjectId()});
    EXPECT_EQ(after.GetMidiKey(false), 40);

    // Outside any measure, the built-in treble clef.
    CVerticalEventChunk loose(1);
    ASSERT_NE(loose.GetClef(), nullptr);
    EXPECT_EQ(loose.GetClef(), &CClefChunk::GetDefaultClef());
    EXPECT_EQ(loose.GetClef()->GetKind(), clefTreble);
    // The default clef is shared and belongs to no score, which is why it has no id.
    EXPECT_EQ(loose.GetClef()->GetObjectId(), kNoScoreId);
}

TEST_F(NotePitches, ANewKeySignatureSpellsTheNotesAgain)
{
    CNoteChunk& f = Note(0x1000, kPitchTestF);
    ExpectExactUndoRedo([&] { Measure(0).SetKeySignature(transaction, 1, keySharps, false); });
    // One sharp raises F, so the note goes from 65 to 66 with nothing written on it. Undo has to
    // spell the measure again too, or the alteration kept in the note would stay at 1.
    EXPECT_EQ(f.GetMidiKey(false), 66);
    EXPECT_EQ(f.GetAlteration(), 1);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(f.GetMidiKey(false), 65);
    EXPECT_EQ(f.GetAlteration(), 0);
}

TEST_F(NotePitches, TheWrittenKeyIsWhatTheNoteOrItsPartnerSounds)
{
    CNoteChunk& note = Note(0x1000, kPitchTestMiddleC, kAccidentalSharp);
    const auto writtenKey = [&] {
        CLnfWriter body;
        // The key is the twelfth byte: four bytes each for chord id and pitch and three single
        // bytes come before it, 4 + 4 + 3 = 11. It is read back as a signed byte.
        note.WriteBody(body, false);
        // Chord id, pitch, accidental, index, alteration, then the key.
        return static_cast<int>(static_cast<std::int8_t>(body.GetData()[11]));
    };
    EXPECT_EQ(writtenKey(), 61);
    midi->partnerKeys[&note] = 70;
    EXPECT_EQ(writtenKey(), 70);
    EXPECT_EQ(note.GetCachedMidiKey(), 70);
}

TEST_F(NotePitches, ANoteDrawnOnTheStaffAboveReadsThatStaffsClefAndAccidentals)
{
    CMeasure* lower = LowerStaffUnderBassClef();
    ASSERT_NE(lower, nullptr);
    CMeasure& below = *lower;
    Note(0x1000, kPitchTestF, kAccidentalSharp);
    CVerticalEventChunk& event = *CVerticalEventChunk::Insert(transaction, below, 0x2000);
    auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, event, 0, 4));
    // The low 16 bits keep the step of F while the anchor replaces the staff part, so the note
    // belongs to the lower chord but is read on the staff above.
    CNoteChunk& up = *CNoteChunk::Insert(transaction, *chord, kNoteAnchorAbove | (kPitchTestF & 0xFFFF));
    CNoteChunk& own = *CNoteChunk::Insert(transaction, *chord, kPitchTestMiddleC);
    // Putting in such a note also makes a visiting event in the measure above. Without it the note
    // would have no accidentals or clef to read there.
    ASSERT_NE(event.GetVisitingEvent(kNoteAnchorAbove), nullptr);
    EXPECT_EQ(up.GetMidiKey(false), 66) << "the sharp of the staff above is in force";
    EXPECT_EQ(up.GetAlteration(), 1);
    EXPECT_EQ(own.GetMidiKey(false), 40) << "its own staff reads the bass clef";
    NoteKeyList notes;
    Measure(0).CollectNotes(notes);
    // The three are the F sharp of the upper staff and both notes of the lower chord, including
    // the one drawn on its own staff.
    EXPECT_EQ(notes.size(), 3u) << "the visiting event hands out its chord's notes";

    Step([&] { up.SpellMidiKey(65, transaction); });
    EXPECT_EQ(up.GetPitch(), kNoteAnchorAbove | (kPitchTestF & 0xFFFF));
    // F is 65, but the sharp at 0x1000 is in force on the staff above, so the natural has to be
    // written. The anchor is kept.
    EXPECT_EQ(up.GetAccidental(), kAccidentalNatural);
    EXPECT_EQ(up.GetMidiKey(false), 65);
}

TEST_F(NotePitches, ANoteDrawnOnTheStaffAboveSoundsByThatStaffsOttavas)
{
    CMeasure* lower = LowerStaffUnderBassClef();
    ASSERT_NE(lower, nullptr);
    CMeasure& below = *lower;
    // This chord stands at the same position as the lower one, which makes it the chord whose
    // ottavas count for the visiting note.
    CStemChunk& upperChord = *Note(0x2000, kPitchTestMiddleC).GetChord();
    CVerticalEventChunk& event = *CVerticalEventChunk::Insert(transaction, below, 0x2000);
    auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, event, 0, 4));
    CNoteChunk& up = *CNoteChunk::Insert(transaction, *chord, kNoteAnchorAbove | (kPitchTestF & 0xFFFF));
    CNoteChunk& own = *CNoteChunk::Insert(transaction, *chord, kPitchTestMiddleC);
    ASSERT_NE(event.GetVisitingEvent(kNoteAnchorAbove), nullptr);
    Measure(0).RecalcTimes(false);
    below.RecalcTimes(false);

    CPitchTestOttava bassa(-1), alta(1);
    chord->AddOttava(bassa);
    // The place reads E under the bass clef, so 40 - 12 = 28, while the visiting F stays at 65.
    EXPECT_EQ(own.GetMidiKey(false), 28) << "its own staff's ottava lowers it";
    EXPECT_EQ(up.GetMidiKey(false), 65) << "the line under the lower staff does not reach the staff above";
    upperChord.AddOttava(alta);
    EXPECT_EQ(up.GetMidiKey(false), 77) << "the line over the staff above does";
    // Writing takes off the same shift that reading adds: 77 - 12 = 65, the F it already had.
    // Using the lower staff's ottava instead would move the note.
    Step([&] { up.SpellMidiKey(77, transaction); });
    EXPECT_EQ(up.GetPitch(), kNoteAnchorAbove | (kPitchTestF & 0xFFFF)) << "written back at the same place";
    upperChord.RemoveOttava(alta);
    chord->RemoveOttava(bassa);
}

TEST_F(NotePitches, ABeamFollowsTheStemEndNoteWithinItsStaff)
{
    CNoteChunk& low = Note(0x1000, kPitchTestMiddleC);
    CStemChunk& chord = *low.GetChord();
    CNoteChunk& high = *CNoteChunk::Insert(transaction, chord, kPitchTestF);
    // With the stem up its end belongs to the highest note. The rest of the test relies on that.
    ASSERT_FALSE(chord.IsStemDown());
    CPitchTestBeam beam;
    chord.SetBeamData(&beam);
    Step([&] { high.SetPitch(transaction, kPitchTestG, true); });
    Step([&] { low.SetPitch(transaction, kPitchTestD, true); });
    Step([&] { high.SetPitch(transaction, kNoteAnchorAbove | (kPitchTestG & 0xFFFF), true); });
    using Moves = std::vector<std::pair<CChunk*, std::int32_t>>;
    // Only the first of the three edits is reported: F to G is one step, counted as 256. The low
    // note is not at the stem end, and the last edit changes the staff, where a distance in steps
    // has no meaning.
    EXPECT_EQ(beam.moves, (Moves{{&chord, 256}})) << "not for the other end, nor onto another staff";
    chord.SetBeamData(nullptr);
}

TEST_F(NotePitches, ADamagedTieChainThatClosesOnItselfIsWalkedOnce)
{
    CNoteChunk& a = Note(0x1000, kPitchTestMiddleC, kAccidentalSharp);
    CNoteChunk& b = Note(0x3000, kPitchTestMiddleC);
    Tie(a, b);
    // This closes the loop, so the chain has neither start nor end. Each walk along it has to stop
    // by itself when it comes back to a note it has seen.
    Tie(b, a);
    EXPECT_EQ(b.GetMidiKey(false), 61);
    Step([&] { a.SetAccidental(transaction, kAccidentalFlat); });
    Step([&] { b.SetMidiKey(62, transaction); });
    EXPECT_EQ(a.GetPitch(), kPitchTestD);
    EXPECT_EQ(b.GetPitch(), kPitchTestD);
    // The flat set just before is replaced as well, since D with a flat would give 61.
    EXPECT_EQ(a.GetMidiKey(true), 62);
}

TEST_F(NotePitches, ANoteTakesItsAccidentalsTieArpeggioAndClusterAsPaletteTools)
{
    CNoteChunk& first = Note(0, kPitchTestG, kAccidentalFlat);
    // It stands on the same place right after the first note, so a tie has a note to go to. The
    // flat before it is in force for it.
    CNoteChunk& second = Note(0x100, kPitchTestG);
    CChunkBox head;
    CChunkBox accidental;
    // The flag alone marks this box as the accidental's; the other box keeps its defaults and
    // stands for the head.
    accidental.partFlags = kAccidentalBox;
    struct Case {
        unsigned mode;
        int tool;
        unsigned extra;
        bool onAccidental;
        bool takes;
        const char* what;
    };
    const auto check = [&](const std::vector<Case>& cases) {
        for (const Case& c : cases)
            EXPECT_EQ(first.AcceptsTool(c.onAccidental ? &accidental : &head, c.mode, c.tool, c.extra), c.takes)
                << c.what;
    };
    check({
        {0x10, 16418, 0, false, true, "a flat is put on the note"},
        {0x40, 16418, 0, false, true, "a flat in delete mode reaches the note"},
        {0x40, 0, 0, true, true, "no tool deletes the accidental"},
        {0x40, 0, 0, false, false, "no tool on the head is the chord's"},
        {0, 0, 1, true, true, "the extra bit takes the accidental box"},
        {0, 0, 1, false, false, "but not the head"},
        {0x10, 16403, 0, false, false, "note values are the chord's"},
        {0x40, 16409, 0, false, true, "Cluster deletes a head"},
        {0x10, 16556, 0, false, true, "an arpeggio where the event has none"},
        {0x10, 16414, 0, false, true, "a tie to the same pitch next"},
        {0x40, 16414, 0, false, false, "no tie to delete"},
        {0x10010, 0, 0, false, true, "hidden symbols without a tool"},
    });
    // The same two questions are asked again with the tie in place, and both answers turn round.
    Tie(first, second);
    check({
        {0x10, 16414, 0, false, false, "tied already"},
        {0x40, 16414, 0, false, true, "the tie is deleted"},
    });
}

} // namespace
} // namespace jx
