/*
 * Checks the notes of exported parts: pitch, accidental, stem, beams, ties, lyrics, voice, staff
 * and instrument, and the moves between voices. The fixture places chords straight into a measure
 * by position, voice slot and staff step, then exports and flattens the resulting tree into short
 * strings that tables can compare. Tests that run several cases over one measure must clear its
 * events before building the next case. The last test leaves the fixture aside and exports a score
 * loaded from a sample file, part by part.
 */
#include "MusicXmlExportFixture.h"

#include "Core/CLnfReader.h"
#include "Items/CBeamChunkData.h"
#include "Items/CLyricLine.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CTieChunkData.h"
#include "Operations/COpLongChunk.h"

#include <initializer_list>

namespace jx {
namespace {

using test::ExportAll;
using test::ExportAttr;
using test::ExportText;

// A note pitch of the own staff: the anchor bits and the step (0x8000 the
// bottom line).
constexpr std::int32_t kNoteExportBottomLine = kNoteAnchorOwn | 0x8000;
// The distance between neighbouring events of a measure.
constexpr std::int32_t kNoteExportSpacing = 8192;

// The treble clef set at construction fixes how steps are spelled: step 0 is E4, 2 is G4, 4 is B4,
// 6 is D5 and 8 is F5. Tests that need another clef set it before they export.
class MusicXmlNoteExportTest : public test::MusicXmlExportTest {
protected:
    MusicXmlNoteExportTest() { Clef(0, 0, clefTreble); }

    // The measure's vertical events go; its clef stays.
    static void ClearEvents(CMeasure& measure)
    {
        // The loop runs from the back, because removing a chunk moves the later ones down and a
        // forward loop would skip the one after it.
        for (std::size_t i = measure.GetChunkCount(); i-- > 0;)
            if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure.GetChunk(i)))
                measure.RemoveChunk(*event, true, nullptr);
    }
    CVerticalEventChunk& Event(CMeasure& measure, std::int32_t position)
    {
        // An event already at the position is reused, so chords of two voices at one position
        // share it, and so do a chord and its lyric or grace setting.
        CVerticalEventChunk* event = measure.FindEventAtPosition(position, false, false);
        return event ? *event : *CVerticalEventChunk::Insert(transaction, measure, position);
    }
    // A chord of the code with one note per step (pitch words of the own
    // staff unless an anchor is given), in the voice slot.
    CStemChunk& Chord(CMeasure& measure, std::int32_t position, int code, std::initializer_list<int> steps,
                      int voice = 0, std::int32_t anchor = kNoteAnchorOwn)
    {
        CVerticalEventChunk& event = Event(measure, position);
        // A head on another staff is spelled under that staff's clef, at
        // the event's stand-in there.
        if (anchor != kNoteAnchorOwn)
            event.GetVisitingEvent(anchor);
        // The voice slot counts from 0 within the staff. A note's pitch word joins the anchor,
        // which tells the staff the head stands on, with 0x8000 plus the step, so step 4 gives
        // 0x8004 beside the anchor bits.
        auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, event, voice, code));
        for (int step : steps)
            CNoteChunk::Insert(transaction, *chord, anchor | (0x8000 + step));
        return *chord;
    }
    // The beam belongs to staff 0, and its chords have to be in place before they are added. The
    // tests pass them from left to right.
    CBeamChunkData& Beam(std::initializer_list<CStemChunk*> chords)
    {
        CBeamChunkData* beam = CBeamChunkData::Create(nullptr, Staff(0));
        for (CStemChunk* chord : chords)
            beam->AddStem(*chord);
        return *beam;
    }
    void Lyric(CVerticalEventChunk& event, std::size_t line, const char* text, std::int32_t separator)
    {
        event.SetLyric(CLyricLine(text, separator, static_cast<std::int32_t>(line)), line);
    }

    // The notes of the exported part in document order.
    std::vector<const CJXXmlElement*> Notes() { return ExportAll(Export(), "note"); }
    // A pitch as "C#4", an unpitched note as "B4".
    static std::string PitchOf(const CJXXmlElement* note)
    {
        // An unpitched note has a display step and octave instead of a pitch, so it must be told
        // apart before the pitch elements are read.
        if (!ExportAll(note, "unpitched").empty())
            return ExportText(note, "display-step") + ExportText(note, "display-octave");
        const std::string alter = ExportText(note, "alter");
        const std::string sign = alter == "<none>" ? ""
                                 : alter == "1"    ? "#"
                                 : alter == "2"    ? "##"
                                 : alter == "-1"   ? "b"
                                                   : "(" + alter + ")";
        return ExportText(note, "step") + sign + ExportText(note, "octave");
    }
    // A note's beams as "1:begin 2:forward hook".
    static std::string BeamsOf(const CJXXmlElement* note)
    {
        // A note has one beam element per level, and they are joined in document order. A note
        // without beams gives an empty string.
        std::string beams;
        for (const CJXXmlElement* beam : ExportAll(note, "beam"))
            beams += (beams.empty() ? "" : " ") + ExportAttr(beam, "number") + ":" + std::string(beam->GetText());
        return beams;
    }
};

// The notes, moves and voices of a measure as one line of text.
std::string NoteExportMoves(const CJXXmlElement* measure)
{
    // Just the direct children of the measure are visited, in document order, since that order
    // decides where the cursor stands. Elements other than notes and moves are passed over, and a
    // blank follows each entry, the last one included.
    std::string moves;
    for (const CJXXmlElement* child = measure->GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetName() == "note")
            moves += "note(" + ExportText(child, "voice") + "," + ExportText(child, "staff") + ") ";
        else if (child->GetName() == "backup" || child->GetName() == "forward")
            moves += std::string(child->GetName()) + "(" + ExportText(child, "duration") + ") ";
    return moves;
}

// The bracket joins the two staves into one part, so all four voices share a single cursor and
// must be told apart by number. Each staff has four numbers: slots 0 and 1 of staff 1 become
// voices 1 and 2, slots 0 and 3 of staff 2 become 5 and 8.
TEST_F(MusicXmlNoteExportTest, VoicesOfTwoStavesMoveTheCursorAndNumberOneToEight)
{
    AddStaff();
    Bracket(0, 1);
    Clef(0, 1, clefBass);
    // Staff 1: a half note in slot 0 against two quarters in slot 1.
    Chord(Measure(0, 0), 0, 3, {4}, 0);
    Chord(Measure(0, 0), 0, 4, {2}, 1);
    Chord(Measure(0, 0), kNoteExportSpacing, 4, {3}, 1);
    // Staff 2: a whole note in slot 0 against a whole note in slot 3.
    Chord(Measure(0, 1), 0, 2, {4}, 0);
    Chord(Measure(0, 1), 0, 2, {0}, 3);
    const CJXXmlElement* measure = Measures(Export()).front();
    // A quarter lasts 10 here. The half note moves the cursor to 20 and a backup of 20 returns it
    // to the start; the two quarters take it to 20 again. The whole note on staff 2 needs a backup
    // of 40 before the last voice.
    EXPECT_EQ(NoteExportMoves(measure),
              "note(1,1) backup(20) note(2,1) note(2,1) backup(20) note(5,2) backup(40) note(8,2) ");
    std::string instruments;
    for (const CJXXmlElement* instrument : ExportAll(measure, "instrument"))
        instruments += ExportAttr(instrument, "id") + " ";
    // Every staff and voice plays the default instrument, declared once.
    EXPECT_EQ(instruments, "P1-S0V0 P1-S0V0 P1-S0V0 P1-S0V0 P1-S0V0 ");
}

// The heads of one chord become separate notes, and those after the first carry a "chord" element
// so that they sound together with it. The table pairs each head's accidental with the pitch and
// the written sign expected for it; the bracketed flat is written with parentheses and leaves the
// pitch at G4.
TEST_F(MusicXmlNoteExportTest, AChordWritesEachHeadWithItsSpellingAndStem)
{
    struct Case {
        std::uint8_t accidental;
        const char* pitch;
        const char* written;   // text and parentheses, "<none>" without an accidental
    };
    // Heads from the bottom line up: E4, G4, B4, D5, F5.
    const Case cases[] = {{kAccidentalSharp, "E#4", "sharp no"},
                          {kAccidentalFlat | kAccidentalBracketed, "G4", "flat yes"},
                          {kAccidentalDoubleSharp, "B##4", "double-sharp no"},
                          {kAccidentalNatural, "D5", "natural no"},
                          {0x40, "F5", "<none>"}};
    // The chord starts without heads, since each one is inserted below with an accidental of its
    // own.
    CStemChunk& chord = Chord(Measure(0), 0, 2, {});
    int step = 0;
    for (const Case& c : cases) {
        CNoteChunk* note = CNoteChunk::Insert(transaction, chord, kNoteExportBottomLine + step);
        note->SetAccidentalRaw(c.accidental);
        // Two steps lead from one line of the staff to the next, so five heads fill the lines from
        // E4 to F5.
        step += 2;
    }
    // A quarter in the second voice gives a sixth note that does have a stem. Its negative height
    // means a stem pointing down, while the whole notes report "none".
    Chord(Measure(0), 0, 4, {8}, 1).SetStemHeightRaw(-kDefaultStemHeight);
    const auto notes = Notes();
    ASSERT_EQ(notes.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i) {
        const Case& c = cases[i];
        const auto accidentals = ExportAll(notes[i], "accidental");
        const std::string written = accidentals.empty() ? "<none>"
                                                        : std::string(accidentals[0]->GetText()) + " " +
                                                              ExportAttr(accidentals[0], "parentheses");
        EXPECT_EQ(written, c.written) << i;
        EXPECT_EQ(PitchOf(notes[i]), c.pitch) << i;
        EXPECT_EQ(ExportAll(notes[i], "chord").size(), i == 0 ? 0u : 1u) << i;
        EXPECT_EQ(ExportText(notes[i], "stem"), "none") << i;
        EXPECT_EQ(ExportText(notes[i], "type"), "whole") << i;
    }
    EXPECT_EQ(ExportText(notes[5], "stem"), "down");
    // One staff and two voices: every note names its voice's instrument,
    // and no note has a "staff".
    EXPECT_EQ(ExportAttr(ExportAll(notes[5], "instrument")[0], "id"), "P1-S0V0");
    EXPECT_EQ(ExportText(notes[5], "staff"), "<none>");
}

// Three cases decide the slash: a single acciaccatura has one, a beamed acciaccatura has none, and
// neither has an appoggiatura. In all of them the grace note lacks a duration, so the main note
// still begins at the start of the measure.
TEST_F(MusicXmlNoteExportTest, GraceNotesTakeNoTimeAndSlashUnlessBeamedOrLong)
{
    struct Case {
        std::uint8_t grace;
        bool beamed;
        const char* slash;
    };
    const Case cases[] = {{graceAcciaccatura, false, "yes"}, {graceAcciaccatura, true, "no"},
                          {graceAppoggiatura, false, "no"}};
    for (const Case& c : cases) {
        CMeasure& measure = Measure(0);
        ClearEvents(measure);
        CStemChunk& grace = Chord(measure, 100, 5, {4});
        // The grace kind belongs to the vertical event, not to the chord, so the event is fetched
        // again by its position. With a beam, both events need it, or the second chord would count
        // as an ordinary note.
        Event(measure, 100).SetGraceRaw(c.grace);
        if (c.beamed) {
            CStemChunk& second = Chord(measure, 200, 5, {5});
            Event(measure, 200).SetGraceRaw(c.grace);
            Beam({&grace, &second});
        }
        Chord(measure, 1000, 2, {4});
        const auto notes = Notes();
        // The main note comes last, after one grace note or two.
        ASSERT_EQ(notes.size(), c.beamed ? 3u : 2u);
        const auto marks = ExportAll(notes[0], "grace");
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(ExportAttr(marks[0], "slash"), c.slash);
        EXPECT_EQ(ExportText(notes[0], "duration"), "<none>");
        EXPECT_EQ(ExportAll(notes.back(), "grace").size(), 0u);
        EXPECT_EQ(ExportText(notes.back(), "duration"), "80") << "a whole note, divisions 20";
        // The main note starts the measure: no move before or after it.
        EXPECT_EQ(NoteExportMoves(Measures(Export()).front()).find("backup"), std::string::npos);
    }
}

// Codes 5 and 6 are an eighth with one beam and a sixteenth with two. At the second level a
// sixteenth without a neighbouring sixteenth gets a hook, and the half beam side picks its
// direction.
TEST_F(MusicXmlNoteExportTest, BeamsBeginContinueEndAndHookToTheirSide)
{
    struct Case {
        const char* name;
        std::vector<int> codes;
        int halfBeamSide;
        std::vector<std::string> beams;
    };
    // In 5, 6, 5 the middle chord continues level 1 but is alone at level 2, so side 1 gives a
    // forward hook and side 0 a backward one. In 6, 6 both levels have a partner and run from
    // begin to end without a hook.
    const Case cases[] = {
        {"eighths", {5, 5, 5}, 1, {"1:begin", "1:continue", "1:end"}},
        {"hook forward", {5, 6, 5}, 1, {"1:begin", "1:continue 2:forward hook", "1:end"}},
        {"hook backward", {5, 6, 5}, 0, {"1:begin", "1:continue 2:backward hook", "1:end"}},
        {"sixteenth last", {5, 6}, 0, {"1:begin", "1:end 2:backward hook"}},
        {"sixteenths", {6, 6}, 1, {"1:begin 2:begin", "1:end 2:end"}},
    };
    for (const Case& c : cases) {
        CMeasure& measure = Measure(0);
        ClearEvents(measure);
        std::vector<CStemChunk*> chords;
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            chords.push_back(&Chord(measure, static_cast<std::int32_t>(0x1000 + 0x2000 * i), c.codes[i], {4}));
            // The side is set on all chords of the case, though it shows just where a hook is
            // drawn.
            chords.back()->SetParamRaw(stemParamHalfBeamSide, c.halfBeamSide);
        }
        CBeamChunkData* beam = CBeamChunkData::Create(nullptr, Staff(0));
        for (CStemChunk* chord : chords)
            beam->AddStem(*chord);
        const auto notes = Notes();
        ASSERT_EQ(notes.size(), c.codes.size()) << c.name;
        for (std::size_t i = 0; i < notes.size(); ++i)
            EXPECT_EQ(BeamsOf(notes[i]), c.beams[i]) << c.name << " chord " << i;
    }
}

// A head can stand on a staff other than that of its chord. Its staff number follows the head, but
// its voice depends on the beam, since the notes of one beam have to stay in one voice.
TEST_F(MusicXmlNoteExportTest, AHeadOnTheOtherStaffKeepsTheVoiceOfItsBeam)
{
    AddStaff();
    Bracket(0, 1);
    Clef(0, 1, clefBass);
    // Staff 1: an unbeamed chord whose head stands on staff 2, then two
    // beamed chords, the second with its head on staff 2.
    Chord(Measure(0, 0), 0, 4, {4}, 0, kNoteAnchorBelow);
    CStemChunk& first = Chord(Measure(0, 0), kNoteExportSpacing, 5, {4});
    CStemChunk& second = Chord(Measure(0, 0), kNoteExportSpacing + 4096, 5, {4}, 0, kNoteAnchorBelow);
    Beam({&first, &second});
    const auto notes = Notes();
    ASSERT_EQ(notes.size(), 3u);
    std::string placed;
    for (const CJXXmlElement* note : notes)
        placed += PitchOf(note) + " " + ExportText(note, "staff") + "/" + ExportText(note, "voice") + " ";
    // Step 4 is the middle line, which is D3 under the bass clef and B4 under the treble clef. The
    // unbeamed head moves to staff 2 and takes that staff's first voice, 5. The beamed one is also
    // on staff 2 but remains in voice 1 with its partner.
    EXPECT_EQ(placed, "D3 2/5 B4 1/1 D3 2/1 ");
}

// This concerns "tie", the element for the sound, as opposed to "tied", which is the drawn curve.
// The middle note belongs to both ties and must end the first before it begins the second.
TEST_F(MusicXmlNoteExportTest, TiedNotesStopTheirTieBeforeTheyStartTheNext)
{
    std::vector<CNoteChunk*> notes;
    for (int i = 0; i < 3; ++i)
        notes.push_back(Chord(Measure(0), i * kNoteExportSpacing, 4, {4}).GetFirstNote());
    for (int i = 0; i < 2; ++i)
        Step([&] {
            // The id is taken before the tie is created, because it is the means of finding the
            // new tie on the staff afterwards. The two notes can be joined to it once it exists.
            const ScoreId id = transaction.NextId();
            transaction.Execute(std::make_unique<COpLongChunkCreate>(score, Staff(0), CTieChunkData::kTag, id, 0));
            CLongChunkData& tie = *Staff(0).FindLongChunkData(id);
            transaction.Execute(std::make_unique<COpLongChunkAssociate>(score, tie, *notes[i]));
            transaction.Execute(std::make_unique<COpLongChunkAssociate>(score, tie, *notes[i + 1]));
        });
    std::string ties;
    for (const CJXXmlElement* note : Notes()) {
        for (const CJXXmlElement* tie : ExportAll(note, "tie"))
            ties += ExportAttr(tie, "type") + " ";
        ties += "| ";
    }
    EXPECT_EQ(ties, "start | stop start | stop | ");
}

// The separators and the syllables before them decide the syllabic value: "Al" opens the word,
// "le" and "lu" are in the middle, "ia" ends it, and "Praise" stands alone as single.
TEST_F(MusicXmlNoteExportTest, LyricsJoinTheirSyllablesAndHoldTheLastOne)
{
    GrowTo(2);
    // Four syllables of one word on line 1; the fourth is held into the
    // next measure. A single word on line 2.
    const std::int32_t separators[] = {kLyricWordGoesOn, kLyricWordGoesOn, kLyricWordGoesOn, kLyricWordEnds};
    const char* texts[] = {"Al", "le", "lu", "ia"};
    for (int i = 0; i < 4; ++i) {
        Chord(Measure(0), i * kNoteExportSpacing, 4, {4});
        Lyric(Event(Measure(0), i * kNoteExportSpacing), 0, texts[i], separators[i]);
    }
    Lyric(Event(Measure(0), 0), 1, "Praise", kLyricWordEnds);
    Chord(Measure(1), 0, 2, {4});
    // The underscore stands for a syllable that is held. It writes no lyric at its own note;
    // instead "ia" in the measure before gets the "extend" element, so the fifth note adds nothing
    // to the text.
    Lyric(Event(Measure(1), 0), 0, "_", kLyricWordEnds);
    const auto notes = Notes();
    ASSERT_EQ(notes.size(), 5u);
    std::string lyrics;
    for (const CJXXmlElement* note : notes)
        for (const CJXXmlElement* lyric : ExportAll(note, "lyric"))
            lyrics += ExportAttr(lyric, "number") + ":" + ExportText(lyric, "text") + ":" +
                      ExportText(lyric, "syllabic") + (ExportAll(lyric, "extend").empty() ? "" : ":extend") + " ";
    EXPECT_EQ(lyrics, "1:Al:begin 2:Praise:single 1:le:middle 1:lu:middle 1:ia:end:extend ");
}

// The lyric is stored at the event, which the three heads of the first voice share with the note
// of the second. Writing it at all four notes would repeat the word.
TEST_F(MusicXmlNoteExportTest, OnlyTheFirstHeadOfTheFirstVoiceCarriesTheLyric)
{
    CStemChunk& chord = Chord(Measure(0), 0, 2, {0, 2, 4});
    Chord(Measure(0), 0, 2, {8}, 1);
    Lyric(*chord.GetVerticalEvent(), 0, "Oh", kLyricWordEnds);
    const auto notes = Notes();
    ASSERT_EQ(notes.size(), 4u);
    std::string carried;
    for (const CJXXmlElement* note : notes)
        carried += std::to_string(ExportAll(note, "lyric").size());
    // One digit per note gives its number of lyrics: the first head has one, the other two heads
    // and the second voice have none.
    EXPECT_EQ(carried, "1000");
}

// A tablature note has a key but no spelling, so black keys are written with sharps: 70 is A#4 and
// not B flat. Key 60 is C4, which makes 61 C#4.
TEST_F(MusicXmlNoteExportTest, TablatureNotesSpellTheirKeyWithSharps)
{
    struct Case {
        int key;
        const char* pitch;
    };
    const Case cases[] = {{61, "C#4"}, {60, "C4"}, {64, "E4"}, {65, "F4"}, {70, "A#4"}, {71, "B4"}};
    Clef(0, 0, clefTablature);
    for (const Case& c : cases) {
        CMeasure& measure = Measure(0);
        ClearEvents(measure);
        auto* chord = dynamic_cast<CTabulatureStemChunk*>(
            CTabulatureStemChunk::Insert(transaction, Event(measure, 0), 0, 4));
        ASSERT_NE(chord, nullptr);
        CTabulatureNoteChunk* note = CTabulatureNoteChunk::Insert(transaction, *chord, 0);
        // Setting the key can be refused, and the assertion then ends the test before a wrong
        // pitch is compared.
        ASSERT_TRUE(note->SetMidiKey(c.key, transaction)) << c.key;
        const auto notes = Notes();
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(PitchOf(notes[0]), c.pitch) << c.key;
        // The code is that of a quarter note, yet on this staff the stem is "none", and the notes
        // name no instrument.
        EXPECT_EQ(ExportText(notes[0], "stem"), "none");
        EXPECT_EQ(ExportAll(notes[0], "instrument").size(), 0u);
    }
}

// The staff's percussion map ties a place on the staff to a key. The file shows the place as an
// unpitched note, while the key decides which declared instrument the note names.
TEST_F(MusicXmlNoteExportTest, PercussionNotesShowTheirPlaceAndDeclareTheirKeys)
{
    struct Case {
        int step;
        int key;
        const char* place;
    };
    const Case cases[] = {{0, 35, "E4"}, {4, 38, "B4"}, {8, 42, "F5"}};
    Clef(0, 0, clefPercussion);
    std::int32_t position = 0;
    for (const Case& c : cases) {
        // The map is keyed by the same pitch word that Chord builds for the step, so the entry and
        // the note agree. Step 4 thus shows as B4 and plays key 38.
        Staff(0).PercussionMap().SetKey(5, kNoteExportBottomLine + c.step, c.key);
        Chord(Measure(0), position, 4, {c.step});
        position += kNoteExportSpacing;
    }
    const CJXXmlElement* root = Export();
    const auto declared = ExportAll(root, "score-instrument");
    ASSERT_EQ(declared.size(), 3u);
    // The id uses the key as the score stores it, counted from 0, whereas the name and the
    // unpitched number count from 1. Key 35 gives P1-M35 and MIDI36, and key 38 gives 39 below.
    EXPECT_EQ(ExportAttr(declared[0], "id"), "P1-M35");
    EXPECT_EQ(ExportText(declared[0], "instrument-name"), "MIDI36");
    const auto midi = ExportAll(root, "midi-instrument");
    ASSERT_EQ(midi.size(), 3u);
    EXPECT_EQ(ExportText(midi[1], "midi-unpitched"), "39");
    EXPECT_EQ(ExportText(midi[1], "midi-channel"), "10");
    const auto notes = ExportAll(root, "note");
    ASSERT_EQ(notes.size(), 3u);
    for (std::size_t i = 0; i < notes.size(); ++i) {
        EXPECT_EQ(PitchOf(notes[i]), cases[i].place) << i;
        EXPECT_EQ(ExportAttr(ExportAll(notes[i], "instrument")[0], "id"), "P1-M" + std::to_string(cases[i].key));
    }
}

TEST_F(MusicXmlNoteExportTest, ANoteUnderAPercussionClefOfAnOrdinaryStaffIsUnpitched)
{
    // The staff starts treble; its second measure changes to percussion,
    // where a note has a place, not a pitch (octave -1 before).
    GrowTo(2);
    Clef(1, 0, clefPercussion);
    Chord(Measure(1), 0x1000, 4, {4});
    const auto notes = Notes();
    ASSERT_EQ(notes.size(), 1u);
    // PitchOf reads an unpitched note first and would not notice a pitch beside it, so the absence
    // of a pitch is checked on its own.
    EXPECT_EQ(ExportAll(notes[0], "pitch").size(), 0u);
    EXPECT_EQ(PitchOf(notes[0]), "B4");
}

TEST_F(MusicXmlNoteExportTest, NotesOfAMixedPartNameOnlyDeclaredInstruments)
{
    // The part list declares keys when the first staff is a percussion
    // staff, voice instruments otherwise; every note names one of those.
    struct Case {
        int percussionStaff;
        const char* ids;   // of the notes of staff 1 and staff 2
    };
    // With percussion on staff 1 the part declares P1-M38, and the note of the treble staff names
    // nothing, shown as "-". With percussion on staff 2 the part declares voice instruments, and
    // the percussion note names P1-S0V0 as well.
    const Case cases[] = {{0, "P1-M38 -"}, {1, "P1-S0V0 P1-S0V0"}};
    AddStaff();
    Bracket(0, 1);
    for (const Case& c : cases) {
        for (int s = 0; s < 2; ++s) {
            Clef(0, s, s == c.percussionStaff ? clefPercussion : clefTreble);
            CMeasure& measure = Measure(0, s);
            ClearEvents(measure);
            // Both staves get the same map entry and the same note, so the cases differ in their
            // clefs alone.
            Staff(s).PercussionMap().SetKey(5, kNoteExportBottomLine + 4, 38);
            Chord(measure, 0, 2, {4});
        }
        std::string ids;
        for (const CJXXmlElement* note : Notes()) {
            const auto named = ExportAll(note, "instrument");
            ids += (ids.empty() ? "" : " ") + (named.empty() ? std::string("-") : ExportAttr(named[0], "id"));
        }
        EXPECT_EQ(ids, c.ids) << c.percussionStaff;
    }
}

// Loading takes two stages: the reader loads the file, and the score is then filled from the
// reader. Each is asserted, since the parts below can be exported only from a loaded score.
TEST(MusicXmlSampleExport, TheSampleScoreExportsValidly)
{
    CScoreDocumentCore document;
    CScore sample;
    CLnfReader reader(CString(MELVANE_SAMPLES_DIR "/minuet.lnf"), &document);
    ASSERT_TRUE(reader.LoadFile());
    CString message;
    ASSERT_TRUE(sample.LoadFile(document, reader, &message)) << static_cast<const char*>(message);
    test::XmlTestFolder folder;
    const std::string path = folder.Path("minuet.musicxml");
    for (std::size_t p = 0; p < sample.GetPartCount(); ++p) {
        // Each part has an exporter of its own, which must be prepared for that part before it is
        // exported.
        CMusicXmlExporter exporter(sample, path.c_str());
        ASSERT_TRUE(exporter.Prepare(static_cast<int>(p)));
        ASSERT_TRUE(exporter.ExportPart(nullptr, static_cast<int>(p)));
        // The name of the written file depends on the part's index and on the number of parts, so
        // it is asked for here instead of reusing the path given to the exporter.
        const CString file = CMusicXmlExporter::PartFilePath(path.c_str(), static_cast<int>(p), sample.GetPartCount());
        // An empty string means that the check found nothing to report; otherwise the comparison
        // prints its message.
        EXPECT_EQ(test::CheckMusicXmlFile(static_cast<const char*>(file)), "");
        CJXXmlTree tree;
        CString error;
        ASSERT_TRUE(LoadXmlTree(tree, file, &error)) << static_cast<const char*>(error);
        // A file can pass the check with little in it, so the tree is read back and must hold at
        // least one note and one "print" element.
        EXPECT_FALSE(ExportAll(tree.GetRoot(), "note").empty());
        EXPECT_FALSE(ExportAll(tree.GetRoot(), "print").empty());
    }
}

} // namespace
} // namespace jx
