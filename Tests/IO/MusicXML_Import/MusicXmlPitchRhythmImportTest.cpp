// Files whose pitches and rhythm the importer must keep although they lean on
// what MusicXML allows to be left unwritten: an "alter" without its
// accidental, keys of single staves, tuplets given by time modification
// alone, nested tuplets, ties drawn only as notations, chords across three
// staves, several time signatures in one. The files go in and out again and
// the notes of the export are those of the file; the items behind them are
// read where the export cannot tell.
#include "LoadXmlTree.h"
#include "MusicXmlExporter.h"
#include "MusicXmlImporter.h"
#include "XmlTestFiles.h"
#include "XmlTree.h"

#include "Core/CScoreDocumentCore.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CNoteChunk.h"
#include "Items/CStemChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CTupletChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "base/Logging.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace jx {
namespace {

using test::ReadXmlTestFile;
using test::WriteXmlTestFile;
using test::XmlTestFolder;

// ---- Writing small files ----

// One part of one measure: divisions, time and staves, the key and clefs
// given as attributes, then the content.
std::string PrFile(const std::string& attributes, const std::string& content, int divisions = 4,
                   const std::string& time = "<time><beats>4</beats><beat-type>4</beat-type></time>")
{
    // The caller's attributes land in the same attributes element, between the divisions and the
    // time, so keys, staves and clefs go in as one string. Durations in the content are counted in
    // the divisions given here: with the default 4 a quarter is 4 and a whole note 16, and a test
    // that passes other divisions must scale its notes to match.
    return "<?xml version=\"1.0\"?>\n<score-partwise><part-list><score-part id=\"P1\"><part-name>P</part-name>"
           "</score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>" +
           std::to_string(divisions) + "</divisions>" + attributes + time + "</attributes>" + content +
           "</measure></part></score-partwise>\n";
}

// A pitched note: step, alter (none when empty) and octave, the duration
// and type, then anything else.
std::string PrNote(const char* step, const char* alter, int octave, int duration, const char* type,
                   const std::string& extra = "")
{
    // The test is on the first character of alter, so "" leaves the element out while "0" writes
    // an explicit zero; a null pointer is not allowed. What is passed as extra follows the type,
    // be it voice, staff, chord mark or notations.
    return std::string("<note><pitch><step>") + step + "</step>" +
           (*alter ? std::string("<alter>") + alter + "</alter>" : std::string()) + "<octave>" +
           std::to_string(octave) + "</octave></pitch><duration>" + std::to_string(duration) + "</duration><type>" +
           type + "</type>" + extra + "</note>";
}

// Moves the writing position back so that another voice or staff can start earlier; at 4
// divisions, 16 goes back one whole 4/4 measure.
std::string PrBackup(int duration)
{
    return "<backup><duration>" + std::to_string(duration) + "</duration></backup>";
}

// Serves for other ratios too, such as 15 to 4. It writes no tuplet notation, and the note's
// duration must already be the shortened one: at 24 divisions a quarter under 3:2 is given as 16.
std::string PrTriplet(int actual, int normal)
{
    return "<time-modification><actual-notes>" + std::to_string(actual) + "</actual-notes><normal-notes>" +
           std::to_string(normal) + "</normal-notes></time-modification>";
}

const std::string kTreble = "<clef><sign>G</sign><line>2</line></clef>";
// (3+2)/8 and 3/4 in one time signature, and notes that fill it.
const std::string kThreePlusTwoAndThree =
    "<time><beats>3+2</beats><beat-type>8</beat-type><beats>3</beats><beat-type>4</beat-type></time>";
// Counted at 2 divisions to the quarter, so one unit is an eighth: 3 + 2 + 6 = 11. It fits the
// measure only when PrFile is given divisions 2.
const std::string kElevenEighths = PrNote("B", "", 4, 3, "quarter", "<dot/>") + PrNote("C", "", 5, 2, "quarter") +
                                   PrNote("D", "", 5, 6, "half", "<dot/>");
// Brings the staves element along, so keys for single staves go in front of it, and notes for the
// lower staff must name staff 2.
const std::string kGrandStaff = "<staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
                                "<clef number=\"2\"><sign>F</sign><line>4</line></clef>";

// ---- Reading the notes of a file ----

// A note as "measure staff onset pitch duration" with onsets and durations
// in 1/1000 quarter and the pitch as MIDI key with "alter" kept.
struct PrNoteKey {
    // Position among the part's children, counted from 0; the number written in the file is not
    // read.
    int measure;
    // As in the file, counted from 1, unlike the index that Staff() takes.
    int staff;
    long onset;
    // In thousandths of a semitone: middle C is 60000, and a quarter tone adds 500 instead of
    // being rounded away.
    long pitch;
    long duration;
    // Orders by place first and pitch after it, which gives notes that sound together a fixed
    // order however the file lists them.
    bool operator<(const PrNoteKey& other) const
    {
        return std::tie(measure, staff, onset, pitch, duration) <
               std::tie(other.measure, other.staff, other.onset, other.pitch, other.duration);
    }
    bool operator==(const PrNoteKey& other) const { return !(*this < other) && !(other < *this); }
};

// One line per note, such as "m0 s1 @0 k72000 d1000" for a quarter C5 at the start. Comparing
// these texts instead of the vectors lets a failed expectation show which note differs.
std::string PrDescribe(const std::vector<PrNoteKey>& notes)
{
    std::string text;
    for (const PrNoteKey& n : notes)
        text += "m" + std::to_string(n.measure) + " s" + std::to_string(n.staff) + " @" + std::to_string(n.onset) +
                " k" + std::to_string(n.pitch) + " d" + std::to_string(n.duration) + "\n";
    return text;
}

// Looks at direct children and returns the first match, or null when there is none; callers use
// that null as the test for an absent element.
const CJXXmlElement* PrChild(const CJXXmlElement& element, const char* name)
{
    for (const CJXXmlElement* child = element.GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetName() == name)
            return child;
    return nullptr;
}

// The fallback stands in for a missing element, not for bad text: an element that holds no number
// reads as 0.
double PrNumber(const CJXXmlElement* element, double fallback = 0)
{
    return element ? std::atof(element->GetText()) : fallback;
}

// The notes of the file's first part, grace notes left out, in order.
std::vector<PrNoteKey> PrNotesOf(const std::string& path)
{
    // Semitones above the C of the same octave. Octave numbers change at C, so A and B, though
    // first in the alphabet, are the highest at 9 and 11.
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};   // A to G
    CJXXmlTree tree;
    std::vector<PrNoteKey> notes;
    // A file that cannot be loaded gives an empty list, the same as one without notes, so a caller
    // that compares two lists must first check that one of them has content.
    if (!LoadXmlTree(tree, path.c_str()) || !tree.GetRoot())
        return notes;
    const CJXXmlElement* part = PrChild(*tree.GetRoot(), "part");
    // Kept outside the measure loop because a value holds until another is given, also across
    // barlines.
    double divisions = 1;
    int m = 0;
    for (const CJXXmlElement* measure = part ? part->GetFirstChild() : nullptr; measure;
         measure = measure->GetNextSibling(), ++m) {
        // Where the next note starts, in quarters from the start of the measure. It begins again
        // at 0 in each measure, so a short or overfull measure does not shift those after it.
        double time = 0;
        // Start of the latest note that was not a chord member, kept because time has already
        // moved past it when the chord's other notes come.
        double onset = 0;
        for (const CJXXmlElement* item = measure->GetFirstChild(); item; item = item->GetNextSibling()) {
            const CString& name = item->GetName();
            // Attributes in the middle of a measure may bring just a key or clef; without
            // divisions they must leave the current value alone.
            if (name == "attributes" && PrChild(*item, "divisions")) {
                divisions = PrNumber(PrChild(*item, "divisions"), 1);
            } else if (name == "backup" || name == "forward") {
                const double step = PrNumber(PrChild(*item, "duration")) / divisions;
                // A backup longer than what has been written stops at the start of the measure, so
                // onsets do not become negative.
                time = name == "backup" ? std::max(time - step, 0.0) : time + step;
            } else if (name == "note" && !PrChild(*item, "grace")) {
                const double length = PrNumber(PrChild(*item, "duration")) / divisions;
                // A chord member shares the onset of the note before it and takes no time of its
                // own. This step comes before the rest check because rests must move the time on
                // as well.
                if (!PrChild(*item, "chord")) {
                    onset = time;
                    time += length;
                }
                const CJXXmlElement* pitch = PrChild(*item, "pitch");
                // Rests and unpitched notes have done their part by advancing the time; they have
                // no key to compare.
                if (!pitch || PrChild(*item, "rest"))
                    continue;
                const CString step = PrChild(*pitch, "step") ? PrChild(*pitch, "step")->GetText() : CString("C");
                // C5 gives 12 * (5 + 1) + 0 = 72 and F sharp 4 gives 12 * (4 + 1) + 5 + 1 = 66. An
                // alter of 0.5 on F4 gives 65.5, which is why the key is a double until it is
                // scaled.
                const double key = 12 * (PrNumber(PrChild(*pitch, "octave"), 4) + 1) + kSemitones[(step[0] - 'A') % 7] +
                                   PrNumber(PrChild(*pitch, "alter"));
                // Rounding to thousandths lets files with different divisions agree: a triplet
                // quarter is 16 / 24 or 2 / 3 of a quarter, and both become 667.
                notes.push_back({m, static_cast<int>(PrNumber(PrChild(*item, "staff"), 1)), std::lround(onset * 1000),
                                 std::lround(key * 1000), std::lround(length * 1000)});
            }
        }
    }
    // The export may write voices, staves and chord notes in another order than the source;
    // sorting makes the comparison one of content.
    std::sort(notes.begin(), notes.end());
    return notes;
}

// Import() fills the one score, and Exported(), Staff() and Chords() read it afterwards, so they
// need an import first. Pointers taken from the score belong to that import and must not be used
// after the next one.
class MusicXmlPitchRhythmImportTest : public ::testing::Test {
protected:
    MusicXmlPitchRhythmImportTest() : transaction(&document, nullptr, document.GetIdCounter())
    {
        document.SetNumberedOption(optionFirstMeasureNumber, 1);
        score.SetDocument(&document);
    }

    // Imports the file into a fresh score.
    CMusicXmlImporter& Import(const std::string& content)
    {
        // A test may import several files in turn. Emptying the score first makes part 0 the part
        // of the latest file, which the reading helpers rely on.
        while (score.GetPartCount() > 0)
            score.RemovePartAt(0);
        // The same name is used for each import and overwritten; the log test looks for this
        // "in.xml" in its message.
        source = folder.Path("in.xml");
        WriteXmlTestFile(source, content);
        // Replacing the importer drops the previous one, so counts read from it afterwards are
        // those of the latest import, and a reference returned earlier is no longer valid.
        importer = std::make_unique<CMusicXmlImporter>(score, nullptr);
        // An ASSERT cannot be used in a function that returns a value, so a failed import is
        // reported with the importer's error and the test goes on.
        EXPECT_TRUE(importer->Import(transaction, source.c_str())) << static_cast<const char*>(importer->GetError());
        return *importer;
    }
    // The notes of the imported score as the export writes them.
    std::vector<PrNoteKey> Exported()
    {
        const std::string path = folder.Path("out.xml");
        CMusicXmlExporter exporter(score, path.c_str());
        // Prepare must succeed before the part is written; when it fails, ExportPart is not
        // called.
        EXPECT_TRUE(exporter.Prepare(0) && exporter.ExportPart(nullptr, 0));
        return PrNotesOf(path);
    }
    // Counts from 0, so Staff(1) is what the file calls staff 2.
    CStaff& Staff(int s) { return *score.GetPart(0)->GetSystemManager()->GetStaff(s); }
    // Collects the chords of the staff's first measure, event by event and within an event by
    // voice slot. Empty slots and other kinds of duration fail the cast and are passed over, so
    // the indexes of the result count chords alone.
    std::vector<const CStemChunk*> Chords(int s)
    {
        std::vector<const CStemChunk*> chords;
        const CMeasure& measure = *Staff(s).GetMeasure(0);
        for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
            if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(measure.GetChunk(i)))
                for (int slot = 0; slot < 4; ++slot)
                    if (const auto* chord = dynamic_cast<const CStemChunk*>(event->GetDurationVoice(slot)))
                        chords.push_back(chord);
        return chords;
    }

    XmlTestFolder folder;
    // Declared before the transaction, which is constructed with its address and its id counter;
    // members are built in this order.
    CScoreDocumentCore document;
    CScore score;
    CEditTransaction transaction;
    std::unique_ptr<CMusicXmlImporter> importer;
    std::string source;
};

TEST_F(MusicXmlPitchRhythmImportTest, TheExportKeepsTheNotesOfFilesThatLeaveThingsUnwritten)
{
    struct Case {
        const char* what;
        std::string content;
    };
    const std::string q = "<voice>1</voice>";
    const std::string key2 = "<key><fifths>2</fifths></key>";
    // The divisions are chosen so that all durations come out whole. In the nested case a quarter
    // is 30 and a plain eighth 15: under 3:2 it lasts 15 * 2 / 3 = 10, under 15:4 it lasts 15 * 4
    // / 15 = 4. The five inner notes fill 20, and with four notes of 10 the measure reaches 60,
    // its two quarters.
    const Case cases[] = {
        {"a C natural under two sharps, without its sign",
         PrFile(key2 + kTreble, PrNote("C", "", 5, 4, "quarter", q) + PrNote("C", "1", 5, 4, "quarter", q) +
                                    PrNote("F", "", 5, 8, "half", q))},
        {"an F sharp in C major without its sign", PrFile("<key><fifths>0</fifths></key>" + kTreble,
                                                          PrNote("F", "1", 4, 8, "half", q) + PrNote("F", "0", 4, 8, "half", q))},
        {"a G sharp whose sign a note of another voice and octave carried",
         PrFile(kTreble, PrNote("G", "1", 4, 16, "whole", q + "<accidental>sharp</accidental>") + PrBackup(16) +
                             PrNote("G", "1", 5, 8, "half", "<voice>2</voice>") +
                             PrNote("G", "1", 5, 8, "half", "<voice>2</voice>"))},
        {"a key only the second staff has",
         PrFile("<key number=\"1\"><fifths>0</fifths></key><key number=\"2\"><fifths>2</fifths></key>" + kGrandStaff,
                PrNote("F", "", 4, 16, "whole", q + "<staff>1</staff>") + PrBackup(16) +
                    PrNote("F", "1", 3, 16, "whole", "<voice>5</voice><staff>2</staff>"))},
        {"a key of the second staff given after the first staff's notes",
         PrFile("<key number=\"1\"><fifths>0</fifths></key><staves>2</staves><clef number=\"1\"><sign>G</sign>"
                "<line>2</line></clef>",
                PrNote("F", "", 4, 16, "whole", q + "<staff>1</staff>") + PrBackup(16) +
                    "<attributes><key number=\"2\"><fifths>2</fifths></key><clef number=\"2\"><sign>F</sign>"
                    "<line>4</line></clef></attributes>" +
                    PrNote("F", "1", 3, 16, "whole", "<voice>5</voice><staff>2</staff>"))},
        {"triplets given by time modification alone",
         PrFile(kTreble, PrNote("F", "", 4, 24, "quarter", q) + PrNote("G", "", 4, 24, "quarter", q) +
                             PrNote("A", "", 4, 16, "quarter", q + PrTriplet(3, 2)) +
                             PrNote("B", "", 4, 16, "quarter", q + PrTriplet(3, 2)) +
                             PrNote("C", "", 5, 16, "quarter", q + PrTriplet(3, 2)),
                24)},
        {"sixteenth triplets of time modification after plain sixteenths",
         PrFile(kTreble, PrNote("A", "", 4, 6, "16th", q) + PrNote("B", "", 4, 6, "16th", q) +
                             PrNote("C", "", 5, 6, "16th", q) + PrNote("D", "", 5, 6, "16th", q) +
                             [&] {
                                 // Six sixteenths of 24 / 4 * 2 / 3 = 4 units make one quarter of
                                 // 24. With four plain ones of 6 before and a half of 48 after,
                                 // the measure adds up to 96.
                                 std::string notes;
                                 for (const char* step : {"E", "F", "G", "A", "B", "C"})
                                     notes += PrNote(step, "", 5, 4, "16th", q + PrTriplet(3, 2));
                                 return notes;
                             }() +
                             PrNote("D", "", 5, 48, "half", q),
                24)},
        {"a quintuplet inside a triplet, the inner one given by its product",
         PrFile(kTreble,
                PrNote("B", "", 4, 10, "eighth",
                       q + PrTriplet(3, 2) + "<notations><tuplet number=\"1\" type=\"start\"/></notations>") +
                    PrNote("B", "", 4, 10, "eighth", q + PrTriplet(3, 2)) +
                    PrNote("C", "", 5, 4, "eighth",
                           q + PrTriplet(15, 4) + "<notations><tuplet number=\"2\" type=\"start\"/></notations>") +
                    PrNote("D", "", 5, 4, "eighth", q + PrTriplet(15, 4)) +
                    PrNote("E", "", 5, 4, "eighth", q + PrTriplet(15, 4)) +
                    PrNote("F", "", 5, 4, "eighth", q + PrTriplet(15, 4)) +
                    PrNote("G", "", 5, 4, "eighth",
                           q + PrTriplet(15, 4) + "<notations><tuplet number=\"2\" type=\"stop\"/></notations>") +
                    PrNote("B", "", 4, 10, "eighth", q + PrTriplet(3, 2)) +
                    PrNote("B", "", 4, 10, "eighth",
                           q + PrTriplet(3, 2) + "<notations><tuplet number=\"1\" type=\"stop\"/></notations>"),
                30, "<time><beats>2</beats><beat-type>4</beat-type></time>")},
        {"a chord over three staves",
         "<?xml version=\"1.0\"?>\n<score-partwise><part-list><score-part id=\"P1\"><part-name>P</part-name>"
         "</score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions>"
         "<time><beats>4</beats><beat-type>4</beat-type></time><staves>3</staves>"
         "<clef number=\"1\"><sign>G</sign><line>2</line></clef><clef number=\"2\"><sign>G</sign><line>2</line></clef>"
         "<clef number=\"3\"><sign>F</sign><line>4</line></clef></attributes>" +
             PrNote("C", "", 5, 4, "whole", q + "<staff>1</staff>") +
             PrNote("E", "", 4, 4, "whole", "<chord/>" + q + "<staff>2</staff>") +
             PrNote("C", "", 3, 4, "whole", "<chord/>" + q + "<staff>3</staff>") +
             "</measure></part></score-partwise>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Import(c.content);
        // The source is read back with the same reader as the export, so both sides are measured
        // alike and no expected notes are written by hand.
        const std::vector<PrNoteKey> original = PrNotesOf(source);
        // Without this, a source that could not be read and an export without notes would compare
        // as equal.
        ASSERT_FALSE(original.empty());
        EXPECT_EQ(PrDescribe(Exported()), PrDescribe(original));
    }
}

TEST_F(MusicXmlPitchRhythmImportTest, WrittenAlterationsGetTheSignTheyNeedAndOnlyThose)
{
    // Two sharps: the C needs a natural, the C sharp and F sharp need none;
    // a quarter tone above F goes to F sharp and is counted.
    Import(PrFile("<key><fifths>2</fifths></key>" + kTreble,
                  PrNote("C", "", 5, 4, "quarter") + PrNote("C", "1", 5, 4, "quarter") + PrNote("F", "1", 5, 4, "quarter") +
                      PrNote("F", "0.5", 4, 4, "quarter")));
    // The second note shows a sharp although the key has it, because the natural just before it in
    // the measure cancelled it. The F sharp follows the key and shows 0, and so does the last
    // note, once its half alteration has been taken to F sharp.
    std::string accidentals;
    for (const CStemChunk* chord : Chords(0))
        accidentals += std::to_string(chord->GetFirstNote()->GetAccidental()) + " ";
    EXPECT_EQ(accidentals, std::to_string(kAccidentalNatural) + " " + std::to_string(kAccidentalSharp) + " 0 0 ");
    EXPECT_EQ(importer->GetMicrotoneCount(), 1);
}

TEST_F(MusicXmlPitchRhythmImportTest, StavesKeepTheirOwnKeysAndRatiosTheirOwnTuplets)
{
    Import(PrFile("<key number=\"1\"><fifths>0</fifths></key><key number=\"2\"><fifths>2</fifths></key>" + kGrandStaff,
                  PrNote("F", "", 4, 16, "whole", "<staff>1</staff>") + PrBackup(16) +
                      PrNote("F", "1", 3, 16, "whole", "<voice>5</voice><staff>2</staff>")));
    // The first staff must come out with no accidentals in its key although the second has two; a
    // key applied to the whole part would fail one of these checks.
    EXPECT_EQ(Staff(0).GetMeasure(0)->GetKeySignature()->GetCount(), 0);
    EXPECT_EQ(Staff(1).GetMeasure(0)->GetKeySignature()->GetCount(), 2);
    EXPECT_EQ(Staff(1).GetMeasure(0)->GetKeySignature()->GetAccidentalKind(), keySharps);

    // A 5:2 inside a 3:2, the inner one written as 15:4.
    const std::string inner = PrTriplet(15, 4);
    // 15:4 is the product of both levels, 3 * 5 to 2 * 2; taking out the outer 3:2 leaves the 5:2
    // expected below.
    std::string notes = PrNote("B", "", 4, 10, "eighth", PrTriplet(3, 2) + "<notations><tuplet number=\"1\" type=\"start\"/></notations>") +
                        PrNote("C", "", 5, 4, "eighth", inner + "<notations><tuplet number=\"2\" type=\"start\"/></notations>");
    // These three, with the note that opens the inner tuplet and the one that closes it, make its
    // five.
    for (int k = 0; k < 3; ++k)
        notes += PrNote("D", "", 5, 4, "eighth", inner);
    notes += PrNote("E", "", 5, 4, "eighth", inner + "<notations><tuplet number=\"2\" type=\"stop\"/></notations>") +
             PrNote("B", "", 4, 10, "eighth", PrTriplet(3, 2) + "<notations><tuplet number=\"1\" type=\"stop\"/></notations>");
    Import(PrFile(kTreble, notes, 30, "<time><beats>2</beats><beat-type>4</beat-type></time>"));
    // The text fixes number and order as well as the ratios: a leftover 15:4 or a tuplet made
    // twice would show up in it. Other long items of the staff fail the cast and are skipped.
    std::string ratios;
    for (const CLongChunkData* data : Staff(0).GetLongChunkData())
        if (const auto* tuplet = dynamic_cast<const CTupletChunkData*>(data))
            ratios += std::to_string(tuplet->GetActual()) + ":" + std::to_string(tuplet->GetNormal()) + " ";
    EXPECT_EQ(ratios, "3:2 5:2 ");

    // Several signatures in one time add up: (3+2)/8 and 3/4 make 11/8.
    Import(PrFile(kTreble, kElevenEighths, 2, kThreePlusTwoAndThree));
    // The time signature is read from the system, whereas the keys above come from the measures of
    // single staves.
    const CTimeSignatureChunk* time = score.GetPart(0)->GetSystemManager()->GetSystem(0)->GetTimeSignature();
    ASSERT_NE(time, nullptr);
    // Brought to eighths, 3/4 counts 6, and 3 + 2 + 6 gives the numerator.
    EXPECT_EQ(std::to_string(time->GetNumerator()) + "/" + std::to_string(time->GetDenominator()), "11/8");
}

TEST_F(MusicXmlPitchRhythmImportTest, TiesDrawnAsNotationsTieTheNotes)
{
    // Neither note has a tie element, so the link can come from the notations alone; both are E4,
    // as a tie needs the same pitch.
    Import(PrFile(kTreble, PrNote("E", "", 4, 8, "half", "<notations><tied type=\"start\"/></notations>") +
                               PrNote("E", "", 4, 8, "half", "<notations><tied type=\"stop\"/></notations>")));
    const std::vector<const CStemChunk*> chords = Chords(0);
    ASSERT_EQ(chords.size(), 2u);
    // The tie is checked from both ends: the first note has an outgoing link, and the second names
    // that very note as the one before it.
    EXPECT_NE(chords[0]->GetFirstNote()->GetSpanLink(noteTieOut), nullptr);
    EXPECT_EQ(chords[1]->GetFirstNote()->GetPrevTiedNote(), chords[0]->GetFirstNote());
}

TEST_F(MusicXmlPitchRhythmImportTest, AnOctaveOutsideTheFormatIsClampedWithALineNamingFileAndMeasure)
{
    QTemporaryDir logFolder;
    const std::string logPath = logFolder.filePath(QStringLiteral("import.log")).toStdString();
    {
        // The settings are given a pointer into logPath, which is why that string is a named
        // variable that outlives this block.
        LoggingSettings settings;
        settings.destinations = LOG_TO_FILE;
        settings.logFile = logPath.c_str();
        settings.oldFileRule = DELETE_OLD_LOG_FILE;
        ApplyLoggingSettings(settings);
        // The import must still succeed, since Import() expects it: the octave is changed and
        // reported but does not refuse the file.
        Import(PrFile(kTreble, PrNote("C", "", 12, 16, "whole")));
        // Ends the logging set up here before the file is read and before the temporary folder is
        // removed, so later tests do not log into it.
        ResetLogging();
    }
    const std::string log = ReadXmlTestFile(logPath);
    EXPECT_NE(log.find("in.xml: measure 1: octave 12 taken as 9"), std::string::npos) << log;
}

} // namespace
} // namespace jx
