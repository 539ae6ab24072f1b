// Scores with notes go out as MusicXML, come back in through the importer
// and go out again: both files are valid and hold the same notes, compared
// on a list that leaves out what a file may write differently for the same
// music (divisions, voice numbers, the order of voices at one moment).
#include "MusicXmlExportFixture.h"
#include "MusicXmlImporter.h"

#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Items/CBeamChunkData.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTieChunkData.h"
#include "Items/CTupletChunkData.h"
#include "Operations/COpLongChunk.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <tuple>

namespace jx {
namespace {

using test::ExportAll;
using test::ExportAttr;
using test::ExportText;
using test::ReadXmlTestFile;
using test::WriteXmlTestFile;

// A time as a reduced fraction of a quarter note.
std::string NrtQuarters(std::int64_t divisions, std::int64_t perQuarter)
{
    // A file that has no usable divisions gives "?" here, which keeps the divisions below from
    // running with a zero or negative denominator.
    if (perQuarter <= 0)
        return "?";
    // With perQuarter above zero the gcd is at least 1, and a zero time gives gcd(0, n) = n, so
    // the start of a bar is written "0/1" whatever the divisions are. 10000 of 30000 gives "1/3",
    // and 2 of 6 gives the same, which makes files with different divisions comparable.
    const std::int64_t common = std::gcd(divisions, perQuarter);
    return std::to_string(divisions / common) + "/" + std::to_string(perQuarter / common);
}

// One note as collected from the file, before sorting. The fields from part to pitch form the sort
// key. The voice is kept apart from the rest text because its number can be given only once the
// notes are in their final order. NrtNoteList fills this by position in a braced list, so the
// order of the fields must match that list.
struct TNrtNote {
    std::string part;
    // The bar's place in its part, counted from 1, not the number attribute of the file. A bar
    // numbered 0 as an upbeat is therefore m1 and bar number 1 after it is m2.
    int measure;
    int staff;
    // This is text such as "3/2", and it is sorted as text too. Within a bar "1/1" comes before
    // "1/3", and "2/1" before "2/3", so the lines of a bar with a triplet aren't in the order of
    // time. Expected lists must follow the text order.
    std::string onset;
    bool grace;
    std::string pitch;
    std::string voice;   // the file's voice, renumbered below
    std::string rest;    // duration, type, dots, chord, ties, ratio
};

// The notes of every part of a file, one line each: part, measure, staff,
// voice by first appearance, onset, pitch or rest, duration, type, dots,
// grace, chord, hidden, ties, slurs and tuplet ratio. Notes of one moment of a staff are
// put in pitch order, so that voices written in another order compare equal;
// grace notes, which a score keeps in events of their own, count in no voice.
std::vector<std::string> NrtNoteList(const std::string& path)
{
    CJXXmlTree tree;
    CString error;
    // A file that can't be loaded gives a single line with the loader's message, so a comparison
    // with a list of real notes fails and prints the reason.
    if (!LoadXmlTree(tree, path.c_str(), &error) || !tree.GetRoot())
        return {"unreadable: " + std::string(error)};
    std::vector<TNrtNote> notes;
    for (const CJXXmlElement* part : ExportAll(tree.GetRoot(), "part")) {
        const std::string id = ExportAttr(part, "id");
        // Divisions belong to a part and stay in force over the bar lines until an attributes
        // element gives new ones, so this is declared outside the loop over the measures. The
        // value 1 holds until the first such element.
        std::int64_t perQuarter = 1;
        int m = 0;
        for (const CJXXmlElement* measure = part->GetFirstChild(); measure; measure = measure->GetNextSibling()) {
            if (measure->GetName() != "measure")
                continue;
            ++m;
            // The running position in the bar, in divisions. Notes move it forward, backup and
            // forward elements move it either way, and it starts at zero again in each measure, so
            // the onsets are relative to the bar.
            std::int64_t sum = 0;
            // The onset of the latest note that isn't a chord member. The members after it need
            // this value, because the running position has already moved past the note they sound
            // with.
            std::int64_t lastOnset = 0;
            for (const CJXXmlElement* child = measure->GetFirstChild(); child; child = child->GetNextSibling()) {
                const CString& name = child->GetName();
                if (name == "attributes" && ExportText(child, "divisions") != "<none>") {
                    perQuarter = std::stoll(ExportText(child, "divisions"));
                } else if (name == "backup" || name == "forward") {
                    const std::int64_t duration = std::stoll(ExportText(child, "duration"));
                    // A second voice is reached this way: after a whole note of 4 divisions, a
                    // backup of 4 returns to 0 and a forward of 2 leads to 2, so the next note is
                    // listed at "2/1" when a quarter has one division.
                    sum += name == "backup" ? -duration : duration;
                } else if (name == "note") {
                    const bool chord = !ExportAll(child, "chord").empty();
                    const bool grace = !ExportAll(child, "grace").empty();
                    // A half note C5 of 4 divisions moves the position to 4. The E5 marked as a
                    // chord member right after it must still be listed at 0, which is what
                    // lastOnset holds.
                    const std::int64_t onset = chord ? lastOnset : sum;
                    const std::string duration = ExportText(child, "duration");
                    std::string pitch = "rest";
                    if (!ExportAll(child, "pitch").empty()) {
                        // The alteration goes between step and octave as the file writes it, so an
                        // F sharp in octave 4 becomes "F14" and a natural one "F4". An explicit
                        // alteration of 0 isn't the same text as none at all.
                        const std::string alter = ExportText(child, "alter");
                        pitch = ExportText(child, "step") + (alter == "<none>" ? "" : alter) + ExportText(child, "octave");
                    } else if (!ExportAll(child, "unpitched").empty())
                        pitch = "u" + ExportText(child, "display-step") + ExportText(child, "display-octave");
                    std::string ties;
                    // Ties and slurs are joined in file order, so a note that ends one slur and
                    // begins another reads "stop1,start1,". A file with the two the other way
                    // round would count as different.
                    for (const CJXXmlElement* tie : ExportAll(child, "tie"))
                        ties += ExportAttr(tie, "type") + ",";
                    std::string slurs;
                    for (const CJXXmlElement* slur : ExportAll(child, "slur"))
                        slurs += ExportAttr(slur, "type") + ExportAttr(slur, "number") + ",";
                    const std::string staff = ExportText(child, "staff");
                    // The last field is one long text that is compared but never sorted on. A note
                    // without a duration gets "-" there. With no ties the text has two spaces
                    // after "ties", since the empty list stands between two separators, and the
                    // expected lines of the fault fixtures have to repeat that.
                    TNrtNote note{id,
                                  m,
                                  staff == "<none>" ? 1 : std::stoi(staff),
                                  NrtQuarters(onset, perQuarter),
                                  grace,
                                  pitch,
                                  ExportText(child, "voice"),
                                  (duration == "<none>" ? "-" : NrtQuarters(std::stoll(duration), perQuarter)) + " " +
                                      ExportText(child, "type") + " dots " +
                                      std::to_string(ExportAll(child, "dot").size()) + (grace ? " grace" : "") +
                                      (chord ? " chord" : "") + (ExportAttr(child, "print-object") == "no" ? " hidden" : "") + " ties " + ties + (slurs.empty() ? "" : " slurs " + slurs) + " ratio " +
                                      ExportText(child, "actual-notes") + ":" + ExportText(child, "normal-notes")};
                    notes.push_back(note);
                    // Chord members share the time of their first note and grace notes take none,
                    // so neither moves the position. This holds even for a grace note that carries
                    // a duration, as the hand-written ones do with 0.
                    if (!chord && !grace && duration != "<none>")
                        sum += std::stoll(duration);
                    // Grace notes set this as well, so a chord of grace notes stays together at
                    // the position where its first note stands.
                    if (!chord)
                        lastOnset = onset;
                }
            }
        }
    }
    // The two grace flags are swapped between the sides on purpose: false sorts before true, so
    // the swap puts grace notes ahead of the other notes of their moment, whatever their pitch.
    // The sort is stable, so notes with equal keys, such as a unison of two voices, keep their
    // file order.
    std::stable_sort(notes.begin(), notes.end(), [](const TNrtNote& a, const TNrtNote& b) {
        return std::tie(a.part, a.measure, a.staff, a.onset, b.grace, a.pitch) <
               std::tie(b.part, b.measure, b.staff, b.onset, a.grace, b.pitch);
    });
    std::vector<std::string> lines;
    // The numbers are kept per part and not per staff, so a part with two staves goes on counting
    // on the second one. They follow the sorted order: with C4 in file voice 2 and C5 in file
    // voice 1 at the first moment, C4 sorts first and its voice becomes v1.
    std::map<std::string, std::map<std::string, int>> voices;
    for (const TNrtNote& note : notes) {
        auto& numbers = voices[note.part];
        // The size is read before the insertion, so a new voice gets the next number, while
        // emplace leaves a known voice as it is and returns its old number. The branch for grace
        // notes never reaches the map, so they use up no number.
        const std::string voice =
            note.grace ? "g" : std::to_string(numbers.emplace(note.voice, static_cast<int>(numbers.size()) + 1).first->second);
        lines.push_back(note.part + " m" + std::to_string(note.measure) + " s" + std::to_string(note.staff) + " v" +
                        voice + " @" + note.onset + " " + note.pitch + " " + note.rest);
    }
    return lines;
}

// Supplies the round trip itself and a few builders on top of the export fixture. ExportScore and
// ReimportAndExport both return the path of what they wrote, so their calls can be chained. The
// builders work on the fixture's own score and transaction, while each import gets a separate
// document.
class MusicXmlNoteRoundTripTest : public test::MusicXmlExportTest {
protected:
    // The first staff has a treble clef before any test body runs. Tests that add a staff have to
    // set that staff's clef themselves.
    MusicXmlNoteRoundTripTest() { Clef(0, 0, clefTreble); }

    // Exports the score's first part to the name; the file is checked.
    std::string ExportScore(CScore& from, const char* name)
    {
        const std::string path = folder.Path(name);
        CMusicXmlExporter exporter(from, path.c_str());
        // Prepare has to come before ExportPart, with the same part index. The checks are EXPECT
        // and not ASSERT because ASSERT can't be used in a function that returns a value; a failed
        // export is recorded and the path still goes back to the caller.
        EXPECT_TRUE(exporter.Prepare(0));
        EXPECT_TRUE(exporter.ExportPart(nullptr, 0));
        EXPECT_EQ(test::CheckMusicXmlFile(path), "") << name;
        return path;
    }
    // Imports the file into a fresh score of its own and exports that.
    std::string ReimportAndExport(const std::string& path, const char* name)
    {
        // Document, score and transaction are locals, so nothing of an earlier import can leak
        // into this one. The second file can thus agree with the first only through what the first
        // file holds. The document is declared before the score that points to it, and so is
        // destroyed after it.
        CScoreDocumentCore importDocument;
        importDocument.SetNumberedOption(optionFirstMeasureNumber, 1);
        CScore imported;
        imported.SetDocument(&importDocument);
        CEditTransaction importTransaction(&importDocument, nullptr, importDocument.GetIdCounter());
        CMusicXmlImporter importer(imported, nullptr);
        EXPECT_TRUE(importer.Import(importTransaction, path.c_str())) << static_cast<const char*>(importer.GetError());
        if (imported.GetPartCount() == 0)
            return path;
        return ExportScore(imported, name);
    }
    // The score's notes come back the same after export, import and export.
    void ExpectRoundTrip(CScore& from, const char* what)
    {
        // Adds the case's name to each failure below, including those raised inside the export and
        // import helpers.
        SCOPED_TRACE(what);
        const std::string first = ExportScore(from, "first.xml");
        const std::string second = ReimportAndExport(first, "second.xml");
        const auto notes = NrtNoteList(first);
        // Two empty lists would be equal, so a score whose notes all got lost in the first export
        // would pass the comparison without this check.
        EXPECT_FALSE(notes.empty());
        EXPECT_EQ(NrtNoteList(second), notes);
    }

    CVerticalEventChunk& Event(CMeasure& measure, std::int32_t position)
    {
        // An event already standing at the position is used again. This is how a second voice
        // joins the first: the whole note at 1000 lands in the same event as the first eighth of
        // the run instead of in a second event beside it.
        CVerticalEventChunk* event = measure.FindEventAtPosition(position, false, false);
        return event ? *event : *CVerticalEventChunk::Insert(transaction, measure, position);
    }
    CStemChunk& Chord(CMeasure& measure, std::int32_t position, int code, std::initializer_list<int> steps,
                      int voice = 0)
    {
        // The code is the note value: 2 is a whole note, 3 a half, 4 a quarter and 5 an eighth, so
        // each step up halves the length. Dots are set afterwards on the chord that is returned.
        auto* chord = dynamic_cast<CStemChunk*>(CStemChunk::Insert(transaction, Event(measure, position), voice, code));
        for (int step : steps)
            CNoteChunk::Insert(transaction, *chord, kNoteAnchorOwn | (0x8000 + step));
        return *chord;
    }
    void Tie(CNoteChunk& from, CNoteChunk& to)
    {
        // The order matters: the create operation has to be executed before the tie can be found
        // by its id, and the tie must exist before notes can be attached to it. The starting note
        // is attached first, then the one it leads to.
        Step([&] {
            const ScoreId id = transaction.NextId();
            transaction.Execute(std::make_unique<COpLongChunkCreate>(score, Staff(0), CTieChunkData::kTag, id, 0));
            CLongChunkData& tie = *Staff(0).FindLongChunkData(id);
            transaction.Execute(std::make_unique<COpLongChunkAssociate>(score, tie, from));
            transaction.Execute(std::make_unique<COpLongChunkAssociate>(score, tie, to));
        });
    }
};

TEST_F(MusicXmlNoteRoundTripTest, ChordsVoicesBeamsTiesTupletsAndGraceNotesComeBack)
{
    // The score needs its second measure and second staff before anything below may address them.
    // Measures and staves count from 0 in these calls, so Measure(1, 0) is the second bar of the
    // upper staff.
    GrowTo(2);
    AddStaff();
    Bracket(0, 1);
    Clef(0, 1, clefBass);
    Step([this] { Meter(0, 4, 4); });
    Key(0, 0, 2, keySharps);
    Key(0, 1, 2, keySharps);
    // Staff 1: a grace before a beamed run of four eighths, a half chord
    // with an accidental, against a whole note in the second voice.
    CMeasure& first = Measure(0, 0);
    CStemChunk& grace = Chord(first, 100, 5, {6});
    Event(first, 100).SetGraceRaw(graceAcciaccatura);
    // The run starts at 1000 and moves on by 4000 for each eighth, so the half chord follows at
    // 1000 + 4 * 4000 = 17000. Four eighths and a half fill the 4/4 bar, as the whole note of the
    // other voice does.
    std::vector<CStemChunk*> run;
    for (int i = 0; i < 4; ++i)
        run.push_back(&Chord(first, 1000 + 4000 * i, 5, {i, i + 2}));
    CBeamChunkData* beam = CBeamChunkData::Create(nullptr, Staff(0));
    for (CStemChunk* chord : run)
        beam->AddStem(*chord);
    CStemChunk& half = Chord(first, 17000, 3, {1, 3, 5});
    half.GetFirstNote()->SetAccidentalRaw(kAccidentalNatural);
    Chord(first, 1000, 2, {-3}, 1);
    (void)grace;
    // Staff 2: a dotted half and a quarter, the quarter tied over the bar.
    Chord(Measure(0, 1), 1000, 3, {2}).SetDots(transaction, 1, false);
    // A dotted half from 1000 takes three quarters of 8000 each, which puts this quarter at 25000.
    // It has the same step as the whole note in the next bar, as a tie joins two notes of one
    // pitch.
    CStemChunk& over = Chord(Measure(0, 1), 25000, 4, {4});
    CStemChunk& held = Chord(Measure(1, 1), 1000, 2, {4});
    Tie(*over.GetFirstNote(), *held.GetFirstNote());
    // Measure 2 of staff 1: a rest, a dotted quarter chord, an eighth rest
    // and a triplet of eighths.
    Rest(Measure(1, 0), 1000, 4);
    // The lengths of this bar add up to 4/4: a quarter rest, 1.5 quarters, an eighth rest of 0.5,
    // and three triplet eighths that together last one quarter.
    Chord(Measure(1, 0), 9000, 4, {0, 4}).SetDots(transaction, 1, false);
    Rest(Measure(1, 0), 20000, 5);
    for (int i = 0; i < 3; ++i)
        Chord(Measure(1, 0), 26000 + 2000 * i, 5, {i});
    // The range from 25500 to 31000 encloses the three notes at 26000, 28000 and 30000 and leaves
    // out the rest at 20000. Moving the notes means moving these limits with them.
    Step([&] { CTupletChunkData::Create(&transaction, Measure(1, 0), 25500, Measure(1, 0), 31000); });
    ExpectRoundTrip(score, "built score");
}

TEST_F(MusicXmlNoteRoundTripTest, TheSampleScoreComesBack)
{
    CScoreDocumentCore sampleDocument;
    CScore sample;
    // The samples directory is a macro holding a string literal, joined to the file name at
    // compile time, so the build must define it. Loading takes two stages: the reader takes in the
    // file, then the score is built from the reader. Both are asserted, since a half-loaded score
    // would only give misleading differences.
    CLnfReader reader(CString(MELVANE_SAMPLES_DIR "/minuet.lnf"), &sampleDocument);
    ASSERT_TRUE(reader.LoadFile());
    CString message;
    ASSERT_TRUE(sample.LoadFile(sampleDocument, reader, &message)) << static_cast<const char*>(message);
    ExpectRoundTrip(sample, "minuet");
}

// Small files written for these tests: a single whole note, a drum part,
// a tablature part, and the edge cases of reading notes.
TEST_F(MusicXmlNoteRoundTripTest, HandWrittenFilesComeBackAfterTheirFirstExport)
{
    // Builds a file of one 4/4 bar. Extra part definitions go in after the part name, and the
    // attributes after the time, where MusicXML expects the clef and then the staff details. With
    // the default of 2 divisions a quarter the bar holds 8, so the durations of a voice should add
    // up to that.
    const auto file = [](const std::string& partList, const std::string& attributes, const std::string& notes,
                         const char* divisions = "2") {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\"><part-list>"
               "<score-part id=\"P1\"><part-name>Part</part-name>" + partList + "</score-part></part-list>"
               "<part id=\"P1\"><measure number=\"1\"><attributes><divisions>" + divisions +
               "</divisions><key><fifths>0</fifths></key><time><beats>4</beats><beat-type>4</beat-type></time>" +
               attributes + "</attributes>" + notes +
               "</measure></part></score-partwise>\n";
    };
    // The extra text follows the duration, so that voice, type, dots, beams and notations come in
    // the order the caller writes them. Grace and chord marks go in the same way and stand behind
    // the pitch here.
    const auto note = [](const char* step, int octave, int duration, const std::string& extra = "") {
        return std::string("<note><pitch><step>") + step + "</step><octave>" + std::to_string(octave) +
               "</octave></pitch><duration>" + std::to_string(duration) + "</duration>" + extra + "</note>";
    };
    const std::string treble = "<clef><sign>G</sign><line>2</line></clef>";
    // Three eighths in the time of two: with 6 divisions a quarter a plain eighth has 3, and 3 * 2
    // / 3 = 2 is the duration the triplet case gives each note. That is why the case asks for 6
    // divisions; 2 couldn't express it in whole numbers.
    const std::string triplet = "<type>eighth</type><time-modification><actual-notes>3</actual-notes>"
                                "<normal-notes>2</normal-notes></time-modification>";
    // The ids have to match the instrument names passed to the hits below, since each unpitched
    // note refers to its drum by id.
    const std::string drums = "<score-instrument id=\"P1-I36\"><instrument-name>Kick</instrument-name>"
                              "</score-instrument><score-instrument id=\"P1-I39\"><instrument-name>Snare"
                              "</instrument-name></score-instrument><midi-instrument id=\"P1-I36\"><midi-channel>10"
                              "</midi-channel><midi-unpitched>36</midi-unpitched></midi-instrument>"
                              "<midi-instrument id=\"P1-I39\"><midi-channel>10</midi-channel><midi-unpitched>39"
                              "</midi-unpitched></midi-instrument>";
    // The duration is fixed at 2, a quarter under the default divisions, so four hits fill the
    // bar.
    const auto hit = [](const char* step, int octave, const char* instrument, const std::string& extra = "") {
        return std::string("<note><unpitched><display-step>") + step + "</display-step><display-octave>" +
               std::to_string(octave) + "</display-octave></unpitched><duration>2</duration><instrument id=\"" +
               instrument + "\"/><type>quarter</type>" + extra + "</note>";
    };
    // No expected notes are given here; a case passes when its first and second exports agree. The
    // durations fill the bar in each voice: the chord case has 4 + 3 + 1 = 8 before its backup of
    // 8, and the triplet case has 6 + 2 + 2 + 2 + 12 = 24, four quarters of 6.
    const struct {
        const char* what;
        std::string content;
    } cases[] = {
        {"one whole note", file("", treble, note("C", 4, 8, "<type>whole</type>"))},
        {"a drum part", file(drums, "<clef><sign>percussion</sign></clef>",
                             hit("F", 4, "P1-I36") + hit("C", 5, "P1-I39") + hit("F", 4, "P1-I36") +
                                 hit("C", 5, "P1-I39"))},
        {"a tablature part", file("", "<clef><sign>TAB</sign><line>5</line></clef><staff-details><staff-lines>6"
                                      "</staff-lines></staff-details>",
                                  note("E", 2, 8, "<type>whole</type><notations><technical><string>6</string>"
                                                  "<fret>0</fret></technical></notations>"))},
        {"chords, graces and a second voice",
         file("", treble,
              note("D", 5, 0, "<grace slash=\"yes\"/><voice>1</voice><type>eighth</type>") +
                  note("C", 5, 4, "<voice>1</voice><type>half</type>") +
                  note("E", 5, 4, "<chord/><voice>1</voice><type>half</type>") +
                  note("G", 4, 3, "<voice>1</voice><type>quarter</type><dot/>") +
                  note("A", 4, 1, "<voice>1</voice><type>eighth</type>") + "<backup><duration>8</duration></backup>" +
                  note("C", 4, 8, "<voice>2</voice><type>whole</type>"))},
        {"a triplet of eighths", file("", treble,
                                      note("C", 5, 6, "<type>quarter</type>") +
                                          note("D", 5, 2, triplet + "<notations><tuplet type=\"start\"/></notations>") +
                                          note("E", 5, 2, triplet) +
                                          note("F", 5, 2, triplet + "<notations><tuplet type=\"stop\"/></notations>") +
                                          note("G", 5, 12, "<type>half</type>"),
                                      "6")},
        {"beams and ties", file("", treble,
                                note("E", 4, 1, "<type>eighth</type><beam number=\"1\">begin</beam>") +
                                    note("F", 4, 1, "<type>eighth</type><beam number=\"1\">end</beam>") +
                                    note("G", 4, 2, "<tie type=\"start\"/><type>quarter</type>") +
                                    note("G", 4, 4, "<tie type=\"stop\"/><type>half</type>"))},
    };
    // The written file is not compared, because an import may fill in what it leaves out, such as
    // the voice. The comparison starts from the first export. All cases use the same three file
    // names, and each reads its files before the next one overwrites them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string written = folder.Path("written.xml");
        WriteXmlTestFile(written, c.content);
        const std::string first = ReimportAndExport(written, "first.xml");
        const std::string second = ReimportAndExport(first, "second.xml");
        const auto notes = NrtNoteList(first);
        EXPECT_FALSE(notes.empty());
        EXPECT_EQ(NrtNoteList(second), notes);
    }
}

// One small file per import or export fault that once changed the music:
// the first import must hold the right notes, and what it exports must come
// back unchanged and valid.
TEST_F(MusicXmlNoteRoundTripTest, FaultFixturesImportTheRightNotesAndComeBackUnchanged)
{
    // Empty attributes leave out the whole element, so a later bar can rely on what the first one
    // set. The extra text is put inside the start tag and must begin with its own space, as the
    // upbeat's implicit mark does.
    const auto measure = [](int number, const std::string& attributes, const std::string& notes,
                            const char* extra = "") {
        return "<measure number=\"" + std::to_string(number) + "\"" + extra + ">" +
               (attributes.empty() ? "" : "<attributes>" + attributes + "</attributes>") + notes + "</measure>";
    };
    const auto file = [](const std::string& measures) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\"><part-list>"
               "<score-part id=\"P1\"><part-name>Part</part-name></score-part></part-list><part id=\"P1\">" +
               measures + "</part></score-partwise>\n";
    };
    const auto note = [](const char* step, int octave, int duration, const std::string& extra = "") {
        return std::string("<note><pitch><step>") + step + "</step><octave>" + std::to_string(octave) +
               "</octave></pitch><duration>" + std::to_string(duration) + "</duration>" + extra + "</note>";
    };
    // The time and the clef are passed as their inner elements, not as numbers, so a case can give
    // joined beats like 3+2 or a clef with an octave change. There is no default for the
    // divisions: each case picks a value that its durations divide evenly.
    const auto opening = [](const char* divisions, const char* time = "<beats>4</beats><beat-type>4</beat-type>",
                            const char* clef = "<sign>G</sign><line>2</line>") {
        return std::string("<divisions>") + divisions + "</divisions><key><fifths>0</fifths></key><time>" + time +
               "</time><clef>" + clef + "</clef>";
    };
    const std::string triplet = "<type>eighth</type><time-modification><actual-notes>3</actual-notes>"
                                "<normal-notes>2</normal-notes></time-modification>";
    // Gives the ratio alone, unlike the triplet text above, so the caller adds the type in front.
    // The tremolo in a triplet uses 3:1: a half of 12 divisions lasts 12 / 3 = 4. The export is
    // expected to write 6:2, the 3:2 of the triplet times the 2:1 of the tremolo.
    const auto modification = [](int actual, int normal) {
        return "<time-modification><actual-notes>" + std::to_string(actual) + "</actual-notes><normal-notes>" +
               std::to_string(normal) + "</normal-notes></time-modification>";
    };
    // Each of the two notes is written as a half, the length of the whole tremolo, but sounds for
    // half of it. The case gives them a duration of one quarter and no ratio, and the export is
    // expected to state the ratio as 2:1.
    const auto tremolo = [](const char* type) {
        return std::string("<type>half</type><notations><ornaments><tremolo type=\"") + type +
               "\">2</tremolo></ornaments></notations>";
    };
    const auto slur = [](const std::string& types) { return "<notations>" + types + "</notations>"; };
    const std::string guitar = "<staff-details><staff-lines>6</staff-lines>"
                               "<staff-tuning line=\"1\"><tuning-step>E</tuning-step><tuning-octave>2</tuning-octave></staff-tuning>"
                               "<staff-tuning line=\"2\"><tuning-step>A</tuning-step><tuning-octave>2</tuning-octave></staff-tuning>"
                               "<staff-tuning line=\"3\"><tuning-step>D</tuning-step><tuning-octave>3</tuning-octave></staff-tuning>"
                               "<staff-tuning line=\"4\"><tuning-step>G</tuning-step><tuning-octave>3</tuning-octave></staff-tuning>"
                               "<staff-tuning line=\"5\"><tuning-step>B</tuning-step><tuning-octave>3</tuning-octave></staff-tuning>"
                               "<staff-tuning line=\"6\"><tuning-step>E</tuning-step><tuning-octave>4</tuning-octave></staff-tuning>"
                               "</staff-details>";
    const auto fret = [](int string, int number) {
        return "<type>quarter</type><notations><technical><string>" + std::to_string(string) + "</string><fret>" +
               std::to_string(number) + "</fret></technical></notations>";
    };
    // Unlike the cases above, these state the right notes, so a fault that is the same in both
    // exports still shows. Some lines differ from the input on purpose: a gap before a voice comes
    // back as a hidden rest, octaves 12 and -3 become 9 and 0, and a pitched note under a
    // percussion clef comes back unpitched.
    const struct {
        const char* what;
        std::string content;
        // The lines NrtNoteList must give for the first export, in its sorted order. In the bar of
        // 30000 divisions the F5 at "1/1" is therefore listed between the triplet notes at "0/1"
        // and "1/3", although it sounds last.
        std::vector<std::string> notes;
    } cases[] = {
        {"a whole-bar rest",
         file(measure(1, opening("2"), note("C", 5, 8, "<type>whole</type>")) +
              measure(2, "", "<note><rest measure=\"yes\"/><duration>8</duration></note>")),
         {"P1 m1 s1 v1 @0/1 C5 4/1 whole dots 0 ties  ratio <none>:<none>",
          "P1 m2 s1 v1 @0/1 rest 4/1 whole dots 0 ties  ratio <none>:<none>"}},
        {"a slur stopping and one starting on the same note",
         file(measure(1, opening("1"),
                      note("C", 5, 1, "<type>quarter</type>" + slur("<slur type=\"start\" number=\"1\"/>")) +
                          note("D", 5, 1, "<type>quarter</type>" +
                                              slur("<slur type=\"stop\" number=\"1\"/><slur type=\"start\" number=\"1\"/>")) +
                          note("E", 5, 1, "<type>quarter</type>" + slur("<slur type=\"stop\" number=\"1\"/>")) +
                          note("F", 5, 1, "<type>quarter</type>"))),
         {"P1 m1 s1 v1 @0/1 C5 1/1 quarter dots 0 ties  slurs start1, ratio <none>:<none>",
          "P1 m1 s1 v1 @1/1 D5 1/1 quarter dots 0 ties  slurs stop1,start1, ratio <none>:<none>",
          "P1 m1 s1 v1 @2/1 E5 1/1 quarter dots 0 ties  slurs stop1, ratio <none>:<none>",
          "P1 m1 s1 v1 @3/1 F5 1/1 quarter dots 0 ties  ratio <none>:<none>"}},
        {"an upbeat",
         file(measure(0, opening("1"), note("G", 4, 1, "<type>quarter</type>"), " implicit=\"yes\"") +
              measure(1, "", note("C", 5, 4, "<type>whole</type>"))),
         {"P1 m1 s1 v1 @0/1 G4 1/1 quarter dots 0 ties  ratio <none>:<none>",
          "P1 m2 s1 v1 @0/1 C5 4/1 whole dots 0 ties  ratio <none>:<none>"}},
        {"octave clefs",
         file(measure(1, opening("1", "<beats>4</beats><beat-type>4</beat-type>",
                                 "<sign>G</sign><line>2</line><clef-octave-change>-1</clef-octave-change>"),
                      note("C", 4, 4, "<type>whole</type>")) +
              measure(2, "<clef><sign>F</sign><line>4</line><clef-octave-change>1</clef-octave-change></clef>",
                      note("C", 4, 4, "<type>whole</type>"))),
         {"P1 m1 s1 v1 @0/1 C4 4/1 whole dots 0 ties  ratio <none>:<none>",
          "P1 m2 s1 v1 @0/1 C4 4/1 whole dots 0 ties  ratio <none>:<none>"}},
        {"a voice starting after a gap",
         file(measure(1, opening("1"),
                      note("C", 5, 4, "<voice>1</voice><type>whole</type>") + "<backup><duration>4</duration></backup>" +
                          "<forward><duration>2</duration></forward>" +
                          note("E", 4, 2, "<voice>2</voice><type>half</type>"))),
         {"P1 m1 s1 v1 @0/1 C5 4/1 whole dots 0 ties  ratio <none>:<none>",
          "P1 m1 s1 v2 @0/1 rest 2/1 half dots 0 hidden ties  ratio <none>:<none>",
          "P1 m1 s1 v2 @2/1 E4 2/1 half dots 0 ties  ratio <none>:<none>"}},
        {"a tablature part with its tuning",
         file(measure(1, opening("1", "<beats>4</beats><beat-type>4</beat-type>", "<sign>TAB</sign><line>5</line>") +
                             guitar,
                      note("E", 2, 1, fret(6, 0)) + note("A", 2, 1, fret(5, 0)) + note("C", 3, 1, fret(5, 3)) +
                          note("E", 4, 1, fret(1, 0)))),
         {"P1 m1 s1 v1 @0/1 E2 1/1 quarter dots 0 ties  ratio <none>:<none>",
          "P1 m1 s1 v1 @1/1 A2 1/1 quarter dots 0 ties  ratio <none>:<none>",
          "P1 m1 s1 v1 @2/1 C3 1/1 quarter dots 0 ties  ratio <none>:<none>",
          "P1 m1 s1 v1 @3/1 E4 1/1 quarter dots 0 ties  ratio <none>:<none>"}},
        {"a clef change after a one-division note",
         file(measure(1, opening("1"),
                      note("C", 5, 1, "<type>quarter</type>") +
                          "<attributes><clef><sign>F</sign><line>4</line></clef></attributes>" +
                          note("D", 3, 1, "<type>quarter</type>") + note("E", 3, 2, "<type>half</type>"))),
         {"P1 m1 s1 v1 @0/1 C5 1/1 quarter dots 0 ties  ratio <none>:<none>",
          "P1 m1 s1 v1 @1/1 D3 1/1 quarter dots 0 ties  ratio <none>:<none>",
          "P1 m1 s1 v1 @2/1 E3 2/1 half dots 0 ties  ratio <none>:<none>"}},
        {"a tuplet starting a bar of many divisions",
         file(measure(1, opening("30000"),
                      note("C", 5, 10000, triplet + "<notations><tuplet type=\"start\"/></notations>") +
                          note("D", 5, 10000, triplet) +
                          note("E", 5, 10000, triplet + "<notations><tuplet type=\"stop\"/></notations>") +
                          note("F", 5, 90000, "<type>half</type><dot/>"))),
         {"P1 m1 s1 v1 @0/1 C5 1/3 eighth dots 0 ties  ratio 3:2",
          "P1 m1 s1 v1 @1/1 F5 3/1 half dots 1 ties  ratio <none>:<none>",
          "P1 m1 s1 v1 @1/3 D5 1/3 eighth dots 0 ties  ratio 3:2", "P1 m1 s1 v1 @2/3 E5 1/3 eighth dots 0 ties  ratio 3:2"}},
        {"a time of joined beats",
         file(measure(1, opening("2", "<beats>3+2</beats><beat-type>8</beat-type>"),
                      note("C", 5, 3, "<type>quarter</type><dot/>") + note("G", 4, 2, "<type>quarter</type>"))),
         {"P1 m1 s1 v1 @0/1 C5 3/2 quarter dots 1 ties  ratio <none>:<none>",
          "P1 m1 s1 v1 @3/2 G4 1/1 quarter dots 0 ties  ratio <none>:<none>"}},
        {"a two-note tremolo",
         file(measure(1, opening("1"),
                      note("C", 5, 1, tremolo("start")) + note("E", 5, 1, tremolo("stop")) +
                          note("G", 5, 2, "<type>half</type>"))),
         {"P1 m1 s1 v1 @0/1 C5 1/1 half dots 0 ties  ratio 2:1", "P1 m1 s1 v1 @1/1 E5 1/1 half dots 0 ties  ratio 2:1",
          "P1 m1 s1 v1 @2/1 G5 2/1 half dots 0 ties  ratio <none>:<none>"}},
        {"a two-note tremolo inside a triplet",
         file(measure(1, opening("6"),
                      note("C", 5, 4,
                           "<type>half</type>" + modification(3, 1) +
                               "<notations><tuplet type=\"start\"/><ornaments><tremolo type=\"start\">2</tremolo>"
                               "</ornaments></notations>") +
                          note("E", 5, 4, "<type>half</type>" + modification(3, 1) +
                                              "<notations><ornaments><tremolo type=\"stop\">2</tremolo></ornaments></notations>") +
                          note("G", 5, 4, "<type>quarter</type>" + modification(3, 2) +
                                              "<notations><tuplet type=\"stop\"/></notations>") +
                          note("C", 5, 12, "<type>half</type>"))),
         {"P1 m1 s1 v1 @0/1 C5 2/3 half dots 0 ties  ratio 6:2", "P1 m1 s1 v1 @2/1 C5 2/1 half dots 0 ties  ratio <none>:<none>",
          "P1 m1 s1 v1 @2/3 E5 2/3 half dots 0 ties  ratio 6:2",
          "P1 m1 s1 v1 @4/3 G5 2/3 quarter dots 0 ties  ratio 3:2"}},
        {"a percussion clef on an ordinary staff",
         file(measure(1, opening("1", "<beats>4</beats><beat-type>4</beat-type>", "<sign>percussion</sign>"),
                      note("C", 5, 2, "<type>half</type>") + note("F", 4, 2, "<type>half</type>"))),
         {"P1 m1 s1 v1 @0/1 uC5 2/1 half dots 0 ties  ratio <none>:<none>",
          "P1 m1 s1 v1 @2/1 uF4 2/1 half dots 0 ties  ratio <none>:<none>"}},
        {"octaves beyond the keyboard",
         file(measure(1, opening("1"), note("C", 12, 2, "<type>half</type>") + note("C", -3, 2, "<type>half</type>"))),
         {"P1 m1 s1 v1 @0/1 C9 2/1 half dots 0 ties  ratio <none>:<none>",
          "P1 m1 s1 v1 @2/1 C0 2/1 half dots 0 ties  ratio <none>:<none>"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string written = folder.Path("written.xml");
        WriteXmlTestFile(written, c.content);
        const std::string first = ReimportAndExport(written, "first.xml");
        const auto notes = NrtNoteList(first);
        // Checks the first import against the stated notes. The next check then measures the
        // second export against the first and not against the stated list, so a failure tells
        // whether the notes went wrong at once or on the way back.
        EXPECT_EQ(notes, c.notes);
        EXPECT_EQ(NrtNoteList(ReimportAndExport(first, "second.xml")), notes);
    }
}

// A time of joined beats keeps its groups through import and export; a
// time of several signatures, which the score holds as one, goes out as
// its sum, and so does any time a score file has held.
TEST_F(MusicXmlNoteRoundTripTest, JoinedBeatsOfATimeGoOutAsTheyCameIn)
{
    // Each bar brings its own time, passed as inner elements so that the last one can hold two
    // signatures. The divisions, key and clef are written for bar 1 alone and stay in force after
    // it.
    const auto measure = [](int number, const std::string& time, const std::string& notes) {
        return "<measure number=\"" + std::to_string(number) + "\"><attributes>" +
               (number == 1 ? "<divisions>2</divisions><key><fifths>0</fifths></key>" : "") + "<time>" + time +
               "</time>" + (number == 1 ? "<clef><sign>G</sign><line>2</line></clef>" : "") + "</attributes>" +
               notes + "</measure>";
    };
    // An eighth is one division here, so the durations of a bar add up to its eighths: 3 + 2 = 5
    // for 3+2/8, 4 + 3 = 7 for 2+2+3/8, and 3 + 3 = 6 for 6/8.
    const auto note = [](int duration, const char* type, bool dot) {
        return "<note><pitch><step>C</step><octave>5</octave></pitch><duration>" + std::to_string(duration) +
               "</duration><type>" + type + "</type>" + (dot ? "<dot/>" : "") + "</note>";
    };
    const std::string path = folder.Path("joined.xml");
    WriteXmlTestFile(path,
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"4.0\"><part-list>"
                     "<score-part id=\"P1\"><part-name>Part</part-name></score-part></part-list><part id=\"P1\">" +
                         measure(1, "<beats>3+2</beats><beat-type>8</beat-type>",
                                 note(3, "quarter", true) + note(2, "quarter", false)) +
                         measure(2, "<beats>2+2+3</beats><beat-type>8</beat-type>",
                                 note(4, "half", false) + note(3, "quarter", true)) +
                         measure(3, "<beats>6</beats><beat-type>8</beat-type>",
                                 note(3, "quarter", true) + note(3, "quarter", true)) +
                         measure(4, "<beats>3+2</beats><beat-type>8</beat-type><beats>1</beats><beat-type>4</beat-type>",
                                 note(4, "half", false) + note(3, "quarter", true)) +
                         "</part></score-partwise>\n");
    // Gives one text for each time element in document order. A bar that repeats the time before
    // it without writing it adds no entry, so the list depends on neighbouring bars having
    // different times, as they do in this file.
    const auto times = [](const std::string& file) {
        CJXXmlTree tree;
        CString error;
        std::vector<std::string> found;
        if (!LoadXmlTree(tree, file.c_str(), &error) || !tree.GetRoot())
            return std::vector<std::string>{"unreadable: " + std::string(error)};
        for (const CJXXmlElement* time : ExportAll(tree.GetRoot(), "time"))
            found.push_back(ExportText(time, "beats") + "/" + ExportText(time, "beat-type"));
        return found;
    };
    // The last bar comes in as 3+2/8 with 1/4, which is five eighths and two more, so 7/8 goes
    // out. Joined beats of a single signature keep their groups.
    const std::vector<std::string> expected{"3+2/8", "2+2+3/8", "6/8", "7/8"};
    const std::string first = ReimportAndExport(path, "first.xml");
    EXPECT_EQ(times(first), expected);
    EXPECT_EQ(times(ReimportAndExport(first, "second.xml")), expected);

    // A score file keeps the meter, not how its beats were grouped.
    CScoreDocumentCore document;
    CScore imported;
    imported.SetDocument(&document);
    // This hides the fixture's transaction of the same name, which belongs to another document.
    // The import is done by hand here because ReimportAndExport keeps its score to itself, and
    // this part needs the imported score to write it out again.
    CEditTransaction transaction(&document, nullptr, document.GetIdCounter());
    CMusicXmlImporter importer(imported, nullptr);
    ASSERT_TRUE(importer.Import(transaction, path.c_str())) << static_cast<const char*>(importer.GetError());
    CLnfWriter writer;
    imported.Write(writer, false);
    CScoreDocumentCore loadedDocument;
    CScore loaded;
    // The reader takes its data straight from the writer, so the score passes through the score
    // format without a file on disk. It is loaded into a second document, so nothing of the
    // imported one can supply the beat groups.
    CLnfReader reader(writer, &loadedDocument);
    ASSERT_TRUE(loaded.LoadFile(loadedDocument, reader, nullptr));
    // The groups are gone and their sums remain: 3+2 is now 5/8 and 2+2+3 is 7/8. The other two
    // bars read as they did before, since they had no groups left to lose.
    EXPECT_EQ(times(ExportScore(loaded, "loaded.xml")), (std::vector<std::string>{"5/8", "7/8", "6/8", "7/8"}));
}

} // namespace
} // namespace jx
