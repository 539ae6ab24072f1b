/*
 * Exercises tablature chords and the notes on their strings: editing frets, dragging between
 * strings, reading and writing, pasting, layout and drawing. The fixture gives the measure six
 * lines, and its helper inserts a chord at an event and fills it through the shared transaction;
 * the tests then change it through the model's own methods. Many changes run inside Step or
 * ExpectExactUndoRedo, and the latter leaves the change in force, so later expectations in a test
 * build on it. The closing tests check the string assigner, first its costs and enumeration on
 * plain numbers, then a run on real chords.
 */
#include "Support/ScoreTestObjects.h"
#include "Support/TimingFixture.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CClefChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabStringAssigner.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CPasteAssociationsMap.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"

#include <initializer_list>

namespace jx {
namespace {

// A six-string staff without a tablature clef: the default guitar tuning.
class Tabulature : public test::TimingFixture {
protected:
    Tabulature() { Measure().SetStaffLineCount(6); }

    // A voice of -1 is handed on to Insert as it is, so tests that don't depend on the voice can
    // leave it out. The cast narrows Insert's result to the tablature chord.
    CTabulatureStemChunk& Chord(CVerticalEventChunk& at, int code, int voice = -1)
    {
        return *dynamic_cast<CTabulatureStemChunk*>(CTabulatureStemChunk::Insert(transaction, at, voice, code));
    }

    // Without a step: notes on the strings with the frets.
    CTabulatureStemChunk& Chord(CVerticalEventChunk& at, std::initializer_list<std::pair<int, int>> notes,
                                int voice = -1)
    {
        CTabulatureStemChunk& chord = Chord(at, 4, voice);
        // Notes go in one at a time in list order, and many tests rely on that order when they ask
        // for the first or last note. Each note is created on its string first and gets its fret
        // in a second call.
        for (const auto& [string, fret] : notes)
            CNoteBaseChunk::SetNoteParamEx(*CTabulatureNoteChunk::Insert(transaction, chord, string), transaction,
                                           tabNoteParamFret, fret);
        return chord;
    }

    // The key a string sounds at fret 0. Expected values are written relative to it, as key =
    // Open(string) + fret, so most of them don't depend on the exact tuning.
    std::int32_t Open(int string) { return Measure().GetStringPitch(string, 0); }
};

TEST_F(Tabulature, NotesKeepTheirOrderAndSoundTheirStringPlusFret)
{
    // The strings are deliberately out of order, so that insertion order (3, 1, 5) differs from
    // both ascending and descending string order.
    CTabulatureStemChunk& chord = Chord(Event(0), {{3, 2}, {1, 0}, {5, 7}});
    ASSERT_EQ(chord.GetNotes().size(), 3u);
    EXPECT_EQ(chord.GetFirstNote()->GetString(), 3) << "the first added, not the lowest";
    EXPECT_EQ(chord.GetLastNote()->GetString(), 5);
    EXPECT_EQ(chord.GetNextNote(chord.GetFirstNote())->GetString(), 1);
    EXPECT_EQ(chord.GetFirstNote()->GetMidiKey(), Open(3) + 2);
    EXPECT_TRUE(chord.HasNoteOnString(1));
    EXPECT_FALSE(chord.HasNoteOnString(0));
    // The open string 1 doesn't count as a fret here, so the lowest of 2, 0 and 7 is 2. A chord of
    // nothing but open strings has no fretted note and answers kNoTabFret.
    EXPECT_EQ(chord.GetLowestFret(), 2);
    EXPECT_EQ(Chord(Event(0x2000), {{0, 0}, {2, 0}}).GetLowestFret(), kNoTabFret);
    // Strings lie two steps apart counted from the bottom line, so string 3 is 3 * 2 = 6 steps up.
    EXPECT_EQ(chord.GetFirstNote()->GetStringPitch(), chord.GetBottomLineStep() + 6);
}

TEST_F(Tabulature, TypingDigitsEditsTheFret)
{
    // The note starts at fret 7 and is marked as selected, so the first digit replaces the 7
    // instead of being appended to it.
    CTabulatureNoteChunk& note = *Chord(Event(0), {{2, 7}}).GetFirstNote();
    note.SetFretEditState(tabFretSelected);
    const struct {
        int digit;   // -1 erases
        // Each row starts from the fret the row before left. After the 1, typing 2 gives 12;
        // typing 5 would give 125, of which the last two digits, 25, remain; erasing drops the 5
        // and leaves 2; typing 9 gives 29.
        int fret;
    } steps[] = {{1, 1}, {2, 12}, {5, 25}, {-1, 2}, {9, 29}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.digit);
        if (s.digit < 0)
            note.EraseFretDigit(transaction);
        else
            note.TypeFretDigit(transaction, s.digit);
        EXPECT_EQ(note.GetFret(), s.fret);
        EXPECT_EQ(note.GetFretEditState(), tabFretTyping);
    }
    // A single undo goes back from 29 to 2, the fret before the last digit, and not to the 7 from
    // before the typing began.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(note.GetFret(), 2);
}

TEST_F(Tabulature, AKeyGoesToTheOwnStringOrTheFirstThatPlaysItBelowFret25)
{
    CTabulatureNoteChunk& note = *Chord(Event(0), {{1, 3}}).GetFirstNote();
    // Fret 10 on string 1 is within reach, so the note stays there even though the same key could
    // also be played lower on the neck of a higher string.
    Step([&] { EXPECT_TRUE(note.SetMidiKey(Open(1) + 10, transaction)); });
    EXPECT_EQ(note.GetString(), 1) << "the own string first";
    EXPECT_EQ(note.GetFret(), 10);
    // Thirty semitones above the own open string: too far up the neck.
    const std::int32_t key = Open(1) + 30;
    Step([&] { EXPECT_TRUE(note.SetMidiKey(key, transaction)); });
    // Works out the expected string from the rule itself: the first string, counted from 0, on
    // which the key needs a fret from 0 to 24. In standard guitar tuning the frets would be 35,
    // 30, 25 and 20 on strings 0 to 3, so string 3 is chosen; string 2 misses by one fret.
    int expected = -1;
    for (int s = 0; s < 6 && expected < 0; ++s)
        if (key - Open(s) >= 0 && key - Open(s) < 25)
            expected = s;
    EXPECT_EQ(note.GetString(), expected);
    EXPECT_EQ(note.GetMidiKey(), key);
    // Fret 25 on the top string is one too many, and lower strings would need still higher frets,
    // so no string is left. The call must then return false and leave the note as it was.
    Step([&] { EXPECT_FALSE(note.SetMidiKey(Open(5) + 25, transaction)); });
    EXPECT_EQ(note.GetMidiKey(), key) << "an unplayable key changes nothing";
}

TEST_F(Tabulature, ASingleKeyKeepsItsStringUntilTheEventIsPlacedAgain)
{
    CVerticalEventChunk& event = Event(0);
    CTabulatureNoteChunk& note = *Chord(event, {{0, 3}}).GetFirstNote();
    // Twelve frets up on its own string, though string 2 plays the key at fret 2.
    const std::int32_t key = Open(0) + 12;
    // Guards the tuning the test rests on: string 2 must be ten semitones above string 0, or the
    // fret numbers expected below would mean nothing.
    ASSERT_EQ(key - Open(2), 2);
    Step([&] { EXPECT_TRUE(note.SetMidiKey(key, transaction)); });
    EXPECT_EQ(note.GetString(), 0);
    EXPECT_EQ(note.GetFret(), 12);
    // Setting the key kept string 0 at fret 12. Refreshing the event is what moves the note to
    // string 2, where the same key needs only fret 2, and that move has to be undoable by itself.
    ExpectExactUndoRedo([&] { event.RefreshTablature(transaction); });
    EXPECT_EQ(note.GetString(), 2);
    EXPECT_EQ(note.GetFret(), 2);
    EXPECT_EQ(note.GetMidiKey(), key);
}

TEST_F(Tabulature, DraggingANoteToAnotherStringKeepsItsKey)
{
    // In standard tuning both notes sound the same key, since seven frets on string 1 and two
    // frets on string 2 meet. Each can therefore take the other's string without a negative fret.
    CTabulatureStemChunk& chord = Chord(Event(0), {{1, 7}, {2, 2}});
    CTabulatureNoteChunk& note = *chord.GetFirstNote();
    CTabulatureNoteChunk& other = *chord.GetLastNote();
    const std::int32_t key = note.GetMidiKey();
    const std::int32_t otherKey = other.GetMidiKey();
    CChunkHandle handle;
    handle.role = kTabStringHandleRole;
    // Handle positions are in 1/256 of a staff step, so line is the height of the note's own
    // string. The next string is two steps away, which makes line + 256 only half the distance.
    const std::int32_t line = note.GetStringPitch() * 256;
    Step([&] { note.OnHandleMoved(handle, 0, line + 256, transaction); });
    EXPECT_EQ(note.GetString(), 1) << "one step is not enough";
    // Two steps up: the note on string 2 trades places.
    Step([&] { note.OnHandleMoved(handle, 0, line + 2 * 256, transaction); });
    EXPECT_EQ(note.GetString(), 2);
    EXPECT_EQ(note.GetMidiKey(), key);
    EXPECT_EQ(other.GetString(), 1);
    EXPECT_EQ(other.GetMidiKey(), otherKey);
    CTabulatureNoteChunk& top = *Chord(Event(0x2000), {{5, 0}}).GetFirstNote();
    Step([&] { top.OnHandleMoved(handle, 0, (top.GetStringPitch() + 4) * 256, transaction); });
    EXPECT_EQ(top.GetString(), 5) << "nothing above the top string";
    // Dragging two steps down moves the note to string 4. It was open on string 5, so keeping its
    // key takes a fret equal to the difference between the two open strings.
    Step([&] { top.OnHandleMoved(handle, 0, (top.GetStringPitch() - 2) * 256, transaction); });
    EXPECT_EQ(top.GetString(), 4);
    EXPECT_EQ(top.GetFret(), Open(5) - Open(4));
}

// Reads hand-built bodies just before and at version 579. The older note ends after its fret and
// the older chord after its note list, so the later fields must come from defaults.
TEST_F(Tabulature, OldRecordsReadTheDefaultVelocityAndNoKeyOrBeamLink)
{
    for (std::uint16_t version : {578, 579}) {
        SCOPED_TRACE(version);
        CLnfWriter out;
        out.WriteU32(5);   // chord
        out.WriteU8(3);    // string
        out.WriteU8(12);   // fret
        if (version >= 579) {
            out.WriteU8(100);
            out.WriteU8(0xF0);
        }
        CLnfReader reader(out, nullptr);
        reader.SetVersion(version);
        CTabulatureNoteChunk note(1);
        // Read stores the id of the note's chord in reference row 0, so the rows are set up first.
        note.InitReferenceRows();
        ASSERT_NO_THROW(note.Read(reader));
        // The reader must stop exactly at the end of the body. Reading a field that version 578
        // doesn't have would run past it, and skipping one in 579 would stop short.
        EXPECT_EQ(reader.GetPosition(), out.GetLength());
        EXPECT_EQ(note.GetString(), 3);
        EXPECT_EQ(note.GetFret(), 12);
        EXPECT_EQ(note.GetVelocity(), version >= 579 ? 100 : 85);
        // The key byte is signed: 0xF0 is 240, which reads as 240 - 256 = -16. Without the byte
        // the cached key stays 0.
        EXPECT_EQ(note.GetCachedMidiKey(), version >= 579 ? -16 : 0);
        EXPECT_EQ(note.GetReferenceRows()[0], std::vector<ScoreId>{5});

        CLnfWriter body;
        // The qualified call writes only the part shared by all durations; the id lists follow by
        // hand so that the beam link can be left out. In the stream the notes come first, but they
        // land in row 2 and the beam link in row 1.
        CTabulatureStemChunk(1, 5, 1).CDurationChunk::WriteBody(body, false);
        body.WriteIdList({7, 8});
        if (version >= 579)
            body.WriteIdList({70});
        CLnfReader chordReader(body, nullptr);
        chordReader.SetVersion(version);
        CTabulatureStemChunk chord(2);
        chord.InitReferenceRows();
        ASSERT_NO_THROW(chord.Read(chordReader));
        EXPECT_EQ(chordReader.GetPosition(), body.GetLength());
        EXPECT_EQ(chord.GetReferenceRows()[2], (std::vector<ScoreId>{7, 8}));
        EXPECT_EQ(chord.GetReferenceRows()[1], version >= 579 ? std::vector<ScoreId>{70} : std::vector<ScoreId>{});
    }
}

// Removing the one note empties the chord, and the empty chord takes the event with it. The whole
// chain has to be one entry in the history, so that a single undo brings back event, chord and
// note.
TEST_F(Tabulature, DeletingTheOnlyNoteDeletesItsEventInOneStep)
{
    CVerticalEventChunk& event = Event(0x2000);
    CTabulatureStemChunk& chord = Chord(event, {{2, 5}});
    CChunkBoxPool pool;
    std::vector<int> boxes;
    ChunkLayoutArgs args;
    args.staffSpace = 400;
    // The note has boxes only after a layout, and the Delete call below is given one of them, as
    // for an element picked on the page.
    event.Layout(pool, args, boxes);
    CTabulatureNoteChunk& note = *chord.GetFirstNote();
    ASSERT_FALSE(note.GetBoxes().empty());
    const std::size_t items = Measure().GetChunkCount();
    const int undoable = history.GetUndoCount();
    const std::string before = Dump();
    ASSERT_TRUE(note.Delete(transaction, &pool.GetAt(note.GetBoxes()[0])));
    EXPECT_EQ(Measure().GetChunkCount(), items - 1);
    EXPECT_EQ(history.GetUndoCount(), undoable + 1);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Dump(), before);
}

TEST_F(Tabulature, OperationsUndoAndRedoExactly)
{
    CVerticalEventChunk& event = Event(0x2000);
    CTabulatureStemChunk& chord = Chord(event, {{0, 3}, {2, 5}}, 0);
    // The changes add up. The chord goes from strings 0, 2 to 0, 2, 4 and then, with its first
    // note deleted, to 2, 4. The merge offers strings 1 and 2 but only string 1 is free, which
    // gives the three notes expected below.
    ExpectExactUndoRedo([&] { CTabulatureNoteChunk::Insert(transaction, chord, 4); });
    ExpectExactUndoRedo([&] { chord.GetFirstNote()->Delete(transaction, nullptr); });
    CTabulatureStemChunk& other = Chord(event, {{1, 1}, {2, 9}}, 1);
    ExpectExactUndoRedo([&] {
        other.SetDurationCode(transaction, 6);
        chord.MergeFrom(transaction, other);
    });
    EXPECT_EQ(chord.GetNotes().size(), 3u) << "string 2 was taken";
    // The chord was made with code 4, so the 6 comes from the chord merged into it.
    EXPECT_EQ(chord.GetCode(), 6);
    ExpectExactUndoRedo([&] { chord.Delete(transaction, nullptr); });
}

TEST_F(Tabulature, NotesChangeVoiceIntoAChordOfTheirOwn)
{
    CVerticalEventChunk& event = Event(0x2000);
    CTabulatureStemChunk& chord = Chord(event, {{0, 3}, {2, 5}}, 0);
    // The dot is set before the split so that the chord created for the moved note can be seen to
    // take over the rhythm of the old one.
    Step([&] { chord.SetDots(transaction, 1, false); });
    ExpectExactUndoRedo([&] { chord.GetLastNote()->SetVoice(transaction, 3); });
    // A note sent to voice 3 is found under duration voice 1, and the note sent to voice 1 further
    // down joins that same chord.
    auto* lower = dynamic_cast<CTabulatureStemChunk*>(event.GetDurationVoice(1));
    ASSERT_NE(lower, nullptr);
    EXPECT_EQ(lower->GetNotes().size(), 1u);
    EXPECT_EQ(lower->GetDots(), 1);
    EXPECT_EQ(lower->GetFirstNote()->GetFret(), 5);
    // The last note of a chord moving into a chord of the other voice takes
    // its chord along.
    ExpectExactUndoRedo([&] { chord.GetFirstNote()->SetVoice(transaction, 1); });
    EXPECT_EQ(event.GetDurationVoice(0), nullptr);
    EXPECT_EQ(lower->GetNotes().size(), 2u);
}

// The staff at the target decides the kind of chord that is made. Without a tablature clef the
// strings and frets become a standard chord with the same number of notes and dots; with one,
// strings and frets are copied in their order.
TEST_F(Tabulature, PastingKeepsStringsOnTablatureAndMakesStandardChordsElsewhere)
{
    GrowTo(2);
    Measure(1).SetStaffLineCount(6);
    CTabulatureStemChunk& chord = Chord(Event(0x2000), {{3, 2}, {1, 7}}, 0);
    Step([&] { chord.SetDots(transaction, 1, false); });
    CVerticalEventChunk& standard = Event(0x4000);
    CPasteAssociationsMap standardPaste;
    CDurationChunk* pasted = nullptr;
    Step([&] { pasted = chord.PasteInto(standard, 1, transaction, standardPaste); });
    auto* converted = dynamic_cast<CStemChunk*>(pasted);
    ASSERT_NE(converted, nullptr) << "no tablature clef: a standard chord";
    EXPECT_EQ(converted->GetNoteCount(), 2u);
    EXPECT_EQ(converted->GetDots(), 1);
    // The map leads from the id of a source object to its pasted copy. The tablature paste below
    // records single notes in it as well as the chord.
    EXPECT_EQ(standardPaste.Find(chord.GetObjectId()), converted);

    CClefChunk* clef = CClefChunk::Insert(transaction, Measure(1), 0, transaction.NextId());
    clef->SetKind(transaction, clefTablature);
    // The clef has to be propagated along the staff before the second paste, whose result depends
    // on the clef in force at the target event.
    Manager().GetStaff(0)->PropagateClefs();
    CVerticalEventChunk& target = Event(0x2000, 1);
    CPasteAssociationsMap tabPaste;
    Step([&] { pasted = chord.PasteInto(target, 0, transaction, tabPaste); });
    auto* copy = dynamic_cast<CTabulatureStemChunk*>(pasted);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->GetNotes().size(), 2u);
    EXPECT_EQ(copy->GetFirstNote()->GetString(), 3);
    EXPECT_EQ(copy->GetFirstNote()->GetFret(), 2);
    EXPECT_EQ(copy->GetLastNote()->GetFret(), 7);
    EXPECT_EQ(tabPaste.Find(chord.GetFirstNote()->GetObjectId()), copy->GetFirstNote());
}

TEST_F(Tabulature, ChordsAndNotesRoundTripThroughAFile)
{
    // The last note is the one on string 0 at fret 12, so the velocity set below belongs in the
    // same dump line as that string and fret.
    CTabulatureStemChunk& chord = Chord(Event(0x2000), {{4, 3}, {0, 12}}, 1);
    Step([&] {
        chord.GetLastNote()->SetVelocity(transaction, 99);
        chord.SetDots(transaction, 1, false);
    });
    CLnfWriter writer;
    score.Write(writer, false);
    CScoreDocumentCore loadedDocument;
    CScore loaded;
    CLnfReader reader(writer, &loadedDocument);
    CString message;
    ASSERT_TRUE(loaded.LoadFile(loadedDocument, reader, &message)) << static_cast<const char*>(message);
    const std::string dump = test::DumpScoreModel(loaded);
    EXPECT_EQ(dump, test::DumpScoreModel(score));
    // Equal dumps alone would also result if tablature notes were missing from both, so these two
    // lines make sure that the notes and their values really appear.
    EXPECT_NE(dump.find("{tnot"), std::string::npos);
    EXPECT_NE(dump.find("string 0 fret 12 velocity 99"), std::string::npos);
}

TEST_F(Tabulature, LayoutAndDrawing)
{
    CVerticalEventChunk& event = Event(0x2000);
    CTabulatureStemChunk& chord = Chord(event, {{1, 7}}, 0);
    CChunkBoxPool pool;
    std::vector<int> boxes;
    ChunkLayoutArgs args;
    args.staffSpace = 400;
    args.xOffset = 50;
    event.Layout(pool, args, boxes);
    const std::int32_t x = 50 + event.GetPageX();
    const CChunkBox& own = pool.GetAt(chord.GetBoxes()[0]);
    EXPECT_EQ(own.left, x - 225);
    EXPECT_EQ(own.right, x + 225);
    // Vertical box edges count 256 to a staff step, and bottom is the larger value. The chord's
    // box thus runs from one to five steps beyond its top pitch word.
    EXPECT_EQ(own.bottom, chord.GetTopPitchWord() + 1280);
    EXPECT_EQ(own.top, chord.GetTopPitchWord() + 256);
    CTabulatureNoteChunk& note = *chord.GetFirstNote();
    const CChunkBox& fret = pool.GetAt(note.GetBoxes()[0]);
    EXPECT_EQ(fret.left, x - 337);
    EXPECT_EQ(fret.top, note.GetStringPitch() * 256 - 256);
    // GetX adds half the staff space of 400 to the event's position and leaves out the layout
    // offset of 50.
    EXPECT_EQ(chord.GetX(400), event.GetPageX() + 200);

    test::CRecordingDrawContext context;
    note.SetFretEditState(tabFretSelected);
    chord.Draw(context, pool.GetAt(chord.GetBoxes()[0]), chunkDrawOnStrip, 1);
    const std::string step = std::to_string(note.GetStringPitch());
    // The fret is drawn in a group nested inside the chord's, and the rhythm in a second group
    // after it. The edit frame appears because the fret is selected; it is the fret box widened by
    // 170 at top and bottom.
    const std::vector<std::string> expected = {
        "begin 8 0",
        "edit frame " + std::to_string(fret.left) + " " + std::to_string(fret.bottom + 170) + " " +
            std::to_string(fret.right) + " " + std::to_string(fret.top - 170),
        "begin 8 0",
        "fret " + std::to_string(x) + " " + step + " 7",
        "end",
        "end",
        "begin 24 0",
        "tab rhythm " + std::to_string(x) + " 4 0 1",
        "end",
    };
    EXPECT_EQ(context.items, expected);
    context.items.clear();
    context.forOutput = true;
    // This call differs from the first in two ways: the context is marked as output, and the last
    // argument is 0 instead of 1.
    chord.Draw(context, pool.GetAt(chord.GetBoxes()[0]), chunkDrawOnStrip, 0);
    EXPECT_EQ(context.items, (std::vector<std::string>{"begin 8 0", "end"})) << "no rhythm on paper";
}

// ---- String assignment ---------------------------------------------------------------------------------

TEST(TabStringAssigner, CostsOfPlacements)
{
    // Builds a placement from frets alone, where -1 stands for an unused string. The note index is
    // 0 for each used string, since these costs depend on the frets and not on which note is
    // played.
    const auto cost = [](std::vector<std::int32_t> frets, std::int32_t preferred) {
        CTabStringAssigner::Placement p;
        p.frets = frets;
        for (std::int32_t f : frets)
            p.notes.push_back(f == -1 ? -1 : 0);
        return CTabStringAssigner::Cost(p, preferred);
    };
    EXPECT_EQ(cost({0, 0, -1, 0, -1, -1}, 0), 0) << "open strings pay nothing";
    // Each fretted note pays its distance from the preferred fret plus the fret itself, and the
    // placement pays its lowest fret once more. Here that is (2 + 2) + (3 + 3) + 2 = 12. A spread
    // of one fret adds nothing, while the spread of 6 further down adds 600.
    EXPECT_EQ(cost({2, 3, -1, -1, -1, -1}, 0), 2 + 3 + 2 + 3 + 2);
    EXPECT_EQ(cost({-1, -1, 15, -1, -1, -1}, 0), 1000 + 15 + 15 + 15) << "string 2 reaches 14";
    EXPECT_EQ(cost({1, -1, -1, -1, 7, -1}, 5), (4 + 1) + (2 + 7) + 600 + 1) << "a spread of 6";
    // Built by hand because the helper above would take fret -1 for an unused string. Here the
    // note index says the string is used, so the fret is truly negative and costs 10000.
    CTabStringAssigner::Placement negative;
    negative.notes = {0, -1};
    negative.frets = {-1, -1};
    EXPECT_EQ(CTabStringAssigner::Cost(negative, 0), 10000 + 1 - 1) << "a key below the open string";
}

TEST(TabStringAssigner, EnumerationOrderAndTies)
{
    const std::vector<std::int32_t> open = {40, 45, 50};
    // Notes go onto strings in rising order without crossing, so two notes on three strings give
    // three placements. The frets are 10 and 10, then 10 and 5, then 5 and 5.
    const auto placements = CTabStringAssigner::Enumerate({50, 55}, open);
    ASSERT_EQ(placements.size(), 3u);
    EXPECT_EQ(placements[0].notes, (std::vector<int>{0, 1, -1}));
    EXPECT_EQ(placements[1].notes, (std::vector<int>{0, -1, 1}));
    EXPECT_EQ(placements[2].notes, (std::vector<int>{-1, 0, 1}));
    EXPECT_EQ(placements[2].frets, (std::vector<std::int32_t>{-1, 5, 5}));
    std::vector<CTabStringAssigner::Placement> tied(3);
    tied[0].cost = 9;
    tied[1].cost = 4;
    tied[2].cost = 4;
    EXPECT_EQ(CTabStringAssigner::Cheapest(tied), 1) << "the first found of equal cost";
    // Four notes can't each have a string of their own on three strings, so there is no placement
    // at all.
    EXPECT_TRUE(CTabStringAssigner::Enumerate({1, 2, 3, 4}, open).empty());
}

TEST_F(Tabulature, AssignerPlacesNotesOnIncreasingStringsAndDropsSurplusNotes)
{
    CVerticalEventChunk& event = Event(0x2000);
    // An open E chord, written all on the lowest strings.
    CTabulatureStemChunk& chord = Chord(event, {{0, 0}, {0, 7}, {1, 7}});
    Step([&] { CTabStringAssigner().Run(transaction, event, -1); });
    std::vector<std::pair<int, int>> placed;
    for (const auto& note : chord.GetNotes())
        placed.emplace_back(note->GetString(), note->GetFret());
    // The chord started with two notes on string 0. In standard tuning the second, seven frets up,
    // is fret 2 on string 1, and the third moves from fret 7 on string 1 to fret 2 on string 2.
    EXPECT_EQ(placed, (std::vector<std::pair<int, int>>{{0, 0}, {1, 2}, {2, 2}}));

    CVerticalEventChunk& crowded = Event(0x4000);
    // Seven notes for six strings: all the open strings plus a second note on string 5. That extra
    // note is the highest, so it is the one to be dropped, and undo has to bring it back.
    CTabulatureStemChunk& seven = Chord(crowded, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {5, 5}});
    const std::string before = Dump();
    Step([&] { CTabStringAssigner().Run(transaction, crowded, -1); });
    ASSERT_EQ(seven.GetNotes().size(), 6u);
    for (const auto& note : seven.GetNotes())
        EXPECT_NE(note->GetMidiKey(), Open(5) + 5) << "the highest note went";
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(Dump(), before);
}

} // namespace
} // namespace jx
