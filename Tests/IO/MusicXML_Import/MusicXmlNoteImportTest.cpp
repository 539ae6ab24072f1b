// The importer on small hand-written files of notes and directions: chords,
// voices, grace notes, beams, ties, slurs, articulations, tablature and
// percussion notes, dynamics, pedals, hairpins, metronome marks and tempo
// words, read where the measure loop places them.
#include "MusicXmlImporter.h"
#include "XmlTestFiles.h"

#include "Core/CScoreDocumentCore.h"
#include "Items/CBeamChunkData.h"
#include "Items/CDynaSymbolChunk.h"
#include "Items/CHairpinChunkData.h"
#include "Items/CLongChunkEnd.h"
#include "Items/CNoteChunk.h"
#include "Items/CPedalChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CSlurChunkData.h"
#include "Items/CStemChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CLongTremoloChunkData.h"
#include "Items/CTabulatureNoteChunk.h"
#include "Items/CTabulatureStemChunk.h"
#include "Items/CTempoMarkChunk.h"
#include "Items/CTempoSymbolChunk.h"
#include "Items/CTieChunkData.h"
#include "Items/CTupletChunkData.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystemManager.h"
#include "base/Logging.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace jx {
namespace {

using test::ReadXmlTestFile;
using test::WriteXmlTestFile;
using test::XmlTestFolder;

// Leaves the events where the reading placed them.
class CNimUnspacedImporter : public CMusicXmlImporter {
public:
    using CMusicXmlImporter::CMusicXmlImporter;

protected:
    // With spacing turned into a no-op, positions such as 8191 stay as the reader computed them,
    // so the expected texts can spell them out. The slur test that needs real spacing builds a
    // CMusicXmlImporter instead of this class.
    void LayOutSystems() override {}
};

// ---- Writing small files ----

// One part P1 of one measure: divisions, 4/4 and the clef before the content.
std::string NimFile(const std::string& content, int divisions = 1, const std::string& clef = "G</sign><line>2",
                    const std::string& partList = "")
{
    // The clef argument is spliced between an opening sign tag and a closing line tag, so it has
    // to close the one and open the other itself, as "G</sign><line>2" does. The partList text
    // lands inside the score-part after its name, where instrument definitions belong. Content is
    // inserted as raw XML without escaping.
    return "<?xml version=\"1.0\"?>\n<score-partwise><part-list><score-part id=\"P1\"><part-name>Voice</part-name>" +
           partList + "</score-part></part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>" +
           std::to_string(divisions) +
           "</divisions><time><beats>4</beats><beat-type>4</beat-type></time><clef><sign>" + clef +
           "</line></clef></attributes>" + content + "</measure></part></score-partwise>\n";
}

// A pitched note: step and octave, the duration, then anything else.
std::string NimNote(const char* step, int octave, int duration, const std::string& extra = "")
{
    // The extra text follows the duration, so chord, grace and tie elements stand after the pitch
    // here, and the cases rely on the importer accepting them there. Grace notes pass a duration
    // of 0, which is still written out.
    return std::string("<note><pitch><step>") + step + "</step><octave>" + std::to_string(octave) +
           "</octave></pitch><duration>" + std::to_string(duration) + "</duration>" + extra + "</note>";
}

std::string NimDirection(const std::string& type, const std::string& extra = "")
{
    // The extra text goes beside the direction-type, not inside it, which is the place where a
    // direction carries its sound element.
    return "<direction><direction-type>" + type + "</direction-type>" + extra + "</direction>";
}

std::string NimBackup(int duration)
{
    // A backup moves the reading time back by that many divisions, so the notes after it start at
    // an earlier moment. The cases use it to write a second voice under the first: after a half
    // note of 2 divisions, a backup of 2 returns to the start.
    return "<backup><duration>" + std::to_string(duration) + "</duration></backup>";
}

// ---- Reading the imported measure ----

// Every event as "position[g grace]:" with its voices: "v<slot>=" and a chord
// "c<code>.<dots>(steps from the bottom line)", a tablature chord
// "t(string/fret)" or a rest "r<code>.<dots>".
std::string NimEvents(const CMeasure& measure)
{
    std::string text;
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i) {
        // Marks, clefs and other chunks that are not events are passed over, so an expected text
        // has to match the events alone.
        const auto* event = dynamic_cast<const CVerticalEventChunk*>(measure.GetChunk(i));
        if (!event)
            continue;
        text += (text.empty() ? "" : " ") + std::to_string(event->GetPosition());
        // A plain event shows no "g", so an ordinary note wrongly read as a grace note changes the
        // text and fails the comparison.
        if (event->GetGrace() != graceNone)
            text += "g" + std::to_string(event->GetGrace());
        // The colon is written even when no voice holds anything. An empty event therefore shows
        // up as a bare "position:", which is how the case about a chord ending the measure can
        // notice one left behind.
        text += ":";
        bool first = true;
        // An event has four voice slots, numbered from 0, and empty ones are skipped. The file's
        // voices 1 and 2 are expected in slots 0 and 1.
        for (int slot = 0; slot < 4; ++slot) {
            const CDurationChunk* chunk = event->GetDurationVoice(slot);
            if (!chunk)
                continue;
            text += (first ? "v" : ",v") + std::to_string(slot) + "=";
            first = false;
            const std::string value = std::to_string(chunk->GetCode()) + "." + std::to_string(chunk->GetDots());
            // The casts sort the chunk into a chord, a tablature chord or, failing both, a rest.
            // The code and dots go into the text of chords and rests but not of tablature chords,
            // so a tablature case says nothing about note values.
            if (const auto* stem = dynamic_cast<const CStemChunk*>(chunk)) {
                text += "c" + value + "(";
                for (const CNoteChunk* note = stem->GetFirstNote(); note; note = stem->GetNextNote(note)) {
                    // Steps are stored around 0x8000, the bottom line. Subtracting it leaves small
                    // signed numbers: under a treble clef C4 gives -2, E4 gives 0 and C5 gives 5.
                    text += (note == stem->GetFirstNote() ? "" : ",") + std::to_string(note->GetStep() - 0x8000);
                    // The high bits of the pitch hold the anchor. It is printed as "@n" when it
                    // differs from kNoteAnchorOwn, so an expected text without "@" also checks
                    // that the anchor is the default one.
                    if ((note->GetPitch() & kNoteAnchorMask) != kNoteAnchorOwn)
                        text += "@" + std::to_string((note->GetPitch() & kNoteAnchorMask) >> 16);
                }
                text += ")";
            } else if (const auto* tab = dynamic_cast<const CTabulatureStemChunk*>(chunk)) {
                text += "t(";
                for (const CTabulatureNoteChunk* note = tab->GetFirstNote(); note; note = tab->GetNextNote(note))
                    text += (note == tab->GetFirstNote() ? "" : ",") + std::to_string(note->GetString()) + "/" +
                            std::to_string(note->GetFret());
                text += ")";
            } else {
                text += "r" + value;
            }
        }
    }
    return text;
}

// Chords come in the order of the measure's chunks and, within one event, by voice slot, so two
// voices at one moment are neighbours in the result. Rests and tablature chords are left out. The
// measure keeps the chords, and the fixture's Import drops the old parts first, so use the
// pointers before importing again.
std::vector<const CStemChunk*> NimChords(const CMeasure& measure)
{
    std::vector<const CStemChunk*> chords;
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(measure.GetChunk(i)))
            for (int slot = 0; slot < 4; ++slot)
                if (const auto* stem = dynamic_cast<const CStemChunk*>(event->GetDurationVoice(slot)))
                    chords.push_back(stem);
    return chords;
}

// The measure's items besides events and clefs as "name kind@position".
std::string NimItems(const CMeasure& measure)
{
    std::string text;
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i) {
        const CMeasureChunk* chunk = measure.GetChunk(i);
        std::string item;
        if (const auto* mark = dynamic_cast<const CDynaSymbolChunk*>(chunk)) {
            // Kinds are printed as bare numbers, and the cases fix which number a mark has: 5 for
            // p, 7 for mf, 8 for f and 13 for ppppp.
            item = "dyn " + std::to_string(mark->GetKind());
        } else if (const auto* pedal = dynamic_cast<const CPedalChunk*>(chunk)) {
            item = "pedal " + std::to_string(pedal->GetKind());
        } else if (const auto* word = dynamic_cast<const CTempoSymbolChunk*>(chunk)) {
            // A tempo word prints its kind and then its tempo, so a word whose tempo came from a
            // sound can be told from one with its own: Largo gives "2=70" alone and "2=72" with a
            // sound of 72.
            item = "word " + std::to_string(word->GetKind()) + "=" + std::to_string(word->GetTempo());
        } else if (const auto* tempo = dynamic_cast<const CTempoMarkChunk*>(chunk)) {
            int unit = 0, dots = 0, bpm = 0;
            // GetTempo fills all three values by reference. The unit uses the same codes as note
            // values, so a dotted eighth at 30 reads "5.1=30".
            tempo->GetTempo(unit, dots, bpm);
            item = "tempo " + std::to_string(unit) + "." + std::to_string(dots) + "=" + std::to_string(bpm) +
                   (tempo->IsShown() ? "" : " hidden");
        } else {
            // Chunks of other classes add nothing to the text, so an expected text that matches
            // does not prove that they are absent.
            continue;
        }
        text += (text.empty() ? "" : " ") + item + "@" + std::to_string(chunk->GetPosition());
    }
    return text;
}

// The staff's spans of a kind as "begin-end", the positions of their markers.
template <typename Span>
std::string NimSpans(const CStaff& staff)
{
    // The search covers the whole staff, not one measure, and lists spans in the staff's own
    // order. A marker that is not there prints as "?", so a half-built span fails the comparison
    // with readable text instead of through a null pointer.
    std::string text;
    for (const CLongChunkData* data : staff.GetLongChunkData())
        if (dynamic_cast<const Span*>(data))
            text += (text.empty() ? "" : " ") +
                    (data->GetBeginMarker() ? std::to_string(data->GetBeginMarker()->GetPosition()) : "?") + "-" +
                    (data->GetEndMarker() ? std::to_string(data->GetEndMarker()->GetPosition()) : "?");
    return text;
}

class MusicXmlNoteImportTest : public ::testing::Test {
protected:
    // The transaction takes the document's address and its id counter. Members are built in the
    // order of their declaration, so the document has to stay declared before the transaction.
    MusicXmlNoteImportTest() : transaction(&document, nullptr, document.GetIdCounter())
    {
        document.SetNumberedOption(optionFirstMeasureNumber, 1);
        // The score keeps no document of its own here. It has to be given this one before the
        // first import, and the same score then serves all the imports of a test.
        score.SetDocument(&document);
    }

    // Imports into a fresh score; the measure of staff 0 in system 0.
    const CMeasure& Import(const std::string& content)
    {
        // Table tests import many files into one score. Removing the old parts first makes part 0
        // the one just read, and it ends the use of measures and chords obtained from an earlier
        // call.
        while (score.GetPartCount() > 0)
            score.RemovePartAt(0);
        const std::string path = folder.Path("notes.xml");
        WriteXmlTestFile(path, content);
        CNimUnspacedImporter importer(score, nullptr);
        // This is an EXPECT because a googletest ASSERT cannot stand in a function that returns a
        // value. The importer's error text is added to the failure message.
        EXPECT_TRUE(importer.Import(transaction, path.c_str())) << static_cast<const char*>(importer.GetError());
        return *Staff(0).GetMeasure(0);
    }
    CStaff& Staff(int s) { return *score.GetPart(0)->GetSystemManager()->GetStaff(s); }

    XmlTestFolder folder;
    // Destruction runs in reverse order of declaration: the transaction and the score, which both
    // refer to the document, go before it, and the folder with the test files goes last.
    CScoreDocumentCore document;
    CScore score;
    CEditTransaction transaction;
};

// Expected positions follow from the 32768 positions of a measure. In 4/4 with divisions d, one
// division is u = 32768 / (4d) positions, and an event t divisions into the measure stands at u *
// (t + 1) - 1. With d = 1 the four beats stand at 8191, 16383, 24575 and 32767, and with d = 2 the
// first event stands at 4095.
TEST_F(MusicXmlNoteImportTest, NotesTakeTheirEventVoiceChordAndPlace)
{
    // Cases that give three values are read with one division to the quarter under a treble clef.
    // The case without a clef has to write out the 1 to reach the field after it.
    struct Case {
        const char* what;
        std::string content;
        std::string events;
        int divisions = 1;
        std::string clef = "G</sign><line>2";
    };
    const std::string quarter = "<type>quarter</type>";
    // In the expected texts code 2 is a whole, 3 a half, 4 a quarter, 5 an eighth and 6 a 16th.
    // Grace notes fall outside the position rule: before the first beat they take 1, 2 and so on,
    // and after a beat at 8191 the next stands at 8193. The grace value is 1 with a slash and 2
    // without. A clamped octave counts seven steps from C4 at -2, so C9 is -2 + 35 = 33 and C0 is
    // -2 - 28 = -30.
    const Case cases[] = {
        // Treble clef: E4 is the bottom line, 0.
        {"a chord of three is one stem; time moves once",
         NimNote("C", 4, 1, quarter) + NimNote("E", 4, 1, "<chord/>" + quarter) + NimNote("G", 4, 1, "<chord/>" + quarter) +
             NimNote("D", 4, 1, quarter),
         "8191:v0=c4.0(-2,0,2) 16383:v0=c4.0(-1)"},
        {"two voices at one moment share the event",
         NimNote("E", 5, 2, "<voice>1</voice><type>half</type>") + NimBackup(2) +
             NimNote("A", 4, 2, "<voice>2</voice><type>half</type>"),
         "8191:v0=c3.0(7),v1=c3.0(3)"},
        {"without a type the duration gives a dotted quarter", NimNote("F", 4, 3), "4095:v0=c4.1(1)", 2},
        {"two graces before a quarter at 1 and 2, no time taken",
         NimNote("G", 4, 0, "<grace/><type>eighth</type>") + NimNote("A", 4, 0, "<grace slash=\"yes\"/><type>16th</type>") +
             NimNote("G", 4, 1, quarter) + NimNote("A", 4, 1, quarter),
         "1g2:v0=c5.0(2) 2g1:v0=c6.0(3) 8191:v0=c4.0(2) 16383:v0=c4.0(3)"},
        {"a grace on a later beat stands just after the moment before",
         NimNote("G", 4, 1, quarter) + NimNote("A", 4, 0, "<grace/><type>eighth</type>") + NimNote("G", 4, 1, quarter),
         "8191:v0=c4.0(2) 8193g2:v0=c5.0(3) 16383:v0=c4.0(2)"},
        {"the octave defaults to 4; dots count as written",
         "<note><pitch><step>B</step></pitch><duration>1</duration><type>eighth</type><dot/><dot/></note>",
         "8191:v0=c5.2(4)"},
        {"a rest between notes", NimNote("C", 5, 1, quarter) + "<note><rest/><duration>2</duration></note>" +
                                     NimNote("C", 5, 1, quarter),
         "8191:v0=c4.0(5) 16383:v0=r3.0 32767:v0=c4.0(5)"},
        {"a note whose chord flag finds no chord starts one", NimNote("C", 5, 1, "<chord/>" + quarter),
         "8191:v0=c4.0(5)"},
        {"without a clef notes stand as under a treble clef", NimNote("C", 5, 1, quarter), "8191:v0=c4.0(5)", 1,
         "none</sign><line>2"},
        {"octaves past 9 or below 0 are taken at the nearest end",
         NimNote("C", 12, 1, quarter) + NimNote("C", -3, 1, quarter), "8191:v0=c4.0(33) 16383:v0=c4.0(-30)"},
        {"a whole-measure rest is the measure's whole rest",
         "<note><rest measure=\"yes\"/><duration>4</duration><type>whole</type></note>", "8191:v0=r2.0"},
        {"a chord that ends the measure leaves no empty event behind",
         NimNote("C", 5, 4, "<type>whole</type>") + NimNote("E", 5, 4, "<chord/><type>whole</type>"), "8191:v0=c2.0(5,7)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NimEvents(Import(NimFile(c.content, c.divisions, c.clef))), c.events);
    }
}

TEST_F(MusicXmlNoteImportTest, StemsAccidentalsAndArticulationsAreWritten)
{
    // The chords take turns at being the special case: F4 has its stem down, B4 has its stem up,
    // G4 is a grace note, and C5 carries neither accidental nor articulation.
    const CMeasure& measure = Import(NimFile(
        NimNote("F", 4, 1, "<type>quarter</type><stem>down</stem><accidental>sharp</accidental>"
                           "<notations><articulations><staccato/><accent placement=\"below\"/></articulations>"
                           "</notations>") +
        NimNote("B", 4, 1, "<type>quarter</type><stem>up</stem><accidental>flat-flat</accidental>"
                           "<notations><articulations><tenuto placement=\"below\"/><strong-accent/>"
                           "</articulations></notations>") +
        NimNote("G", 4, 0, "<grace/><type>eighth</type><stem>up</stem>") + NimNote("C", 5, 1, "<type>quarter</type>")));
    const auto chords = NimChords(measure);
    // The checks below index into the list, so a wrong count has to stop the test here.
    ASSERT_EQ(chords.size(), 4u);
    // The sign of the stem height carries the direction: positive is up, zero or less is down.
    EXPECT_LE(chords[0]->GetStemHeight(), 0);
    EXPECT_GT(chords[1]->GetStemHeight(), 0);
    // A grace note's stem is half as long as an ordinary one. The two can be compared directly
    // because both stems are written as up, so the signs agree.
    EXPECT_EQ(chords[2]->GetStemHeight(), chords[1]->GetStemHeight() / 2);
    EXPECT_EQ(chords[0]->GetFirstNote()->GetAccidental(), kAccidentalSharp);
    EXPECT_EQ(chords[1]->GetFirstNote()->GetAccidental(), kAccidentalDoubleFlat);
    EXPECT_EQ(chords[3]->GetFirstNote()->GetAccidental(), 0);
    // Negative above the chord, positive below; a mark without a placement
    // stands on the heads' side, away from the stem.
    const CStemArticulations& first = chords[0]->GetArticulations();
    // With the stem down the heads' side is above, so the staccato without a placement gets -1.
    // The accent is written as below and keeps that side against the rule.
    EXPECT_EQ(first.Get(articulationStaccato), -1);
    EXPECT_EQ(first.Get(articulationAccent), 1);
    const CStemArticulations& second = chords[1]->GetArticulations();
    EXPECT_EQ(second.Get(articulationTenuto), 1);
    // The file's strong-accent is stored under articulationSoftAccent. It has no placement, and
    // with the stem up the heads' side is below, which gives 1.
    EXPECT_EQ(second.Get(articulationSoftAccent), 1);
    // An articulation the note does not have reads as 0, which is distinct from both sides.
    EXPECT_EQ(second.Get(articulationStaccato), 0);
}

TEST_F(MusicXmlNoteImportTest, StemsTheFileLeavesOpenPointAwayFromTheMiddleLine)
{
    const auto quarter = [](const char* step, int octave) {
        // Two divisions make a quarter in this file, so a quarter lasts 2 and an eighth lasts 1.
        // The six notes fill the measure exactly.
        return NimNote(step, octave, 2, "<type>quarter</type>");
    };
    const auto eighth = [](const char* step, int octave, const char* beam) {
        return NimNote(step, octave, 1, std::string("<type>eighth</type><beam number=\"1\">") + beam + "</beam>");
    };
    // Treble staff, middle line B4; a beam follows its note farthest from
    // the middle line. (A written stem stays: the test above.)
    const CMeasure& measure = Import(NimFile(quarter("D", 5) + quarter("G", 4) + eighth("E", 4, "begin") +
                                                 eighth("D", 6, "end") + eighth("C", 4, "begin") + eighth("C", 5, "end"),
                                             2));
    std::string sides;
    for (const CStemChunk* chord : NimChords(measure))
        sides += chord->IsStemDown() ? 'd' : 'u';
    // The literal is split by group: the two single quarters, then the two beams. Both chords of a
    // beam have to agree, even where one of them alone would point the other way.
    EXPECT_EQ(sides, "du" "dd" "uu");
}

TEST_F(MusicXmlNoteImportTest, BeamsAreKeptPerVoiceAndGraceNotesBeamApart)
{
    // The extra text comes before the beam of number 1, so the hook of number 2 is written ahead
    // of the main beam it belongs with.
    const auto eighth = [](const char* step, const char* beam, const std::string& extra = "") {
        return NimNote(step, 4, 1, "<voice>1</voice><type>eighth</type>" + extra + "<beam number=\"1\">" + beam + "</beam>");
    };
    const auto lower = [](const char* step, const char* beam) {
        return NimNote(step, 3, 1, std::string("<voice>2</voice><type>eighth</type><beam number=\"1\">") + beam + "</beam>");
    };
    // The graces use the same voice and the same beam number as the eighths around them, and their
    // begin and end fall while the main beam is still open. A single open beam for the voice would
    // be cut off here.
    const auto grace = [](const char* step, const char* beam) {
        return NimNote(step, 5, 0, std::string("<grace/><voice>1</voice><type>16th</type><beam number=\"1\">") + beam +
                                       "</beam>");
    };
    // Voice 1: three eighths beamed, the middle one with graces beamed
    // before it and a backward hook; voice 2 beams its own two eighths.
    const CMeasure& measure = Import(NimFile(
        eighth("C", "begin") + grace("D", "begin") + grace("E", "end") +
            eighth("D", "continue", "<beam number=\"2\">backward hook</beam>") + eighth("E", "end") + NimBackup(3) +
            lower("A", "begin") + lower("B", "end"),
        2));
    std::map<const IMemberSpanData*, char> names;
    std::string beams;
    std::string sides;
    for (const CStemChunk* chord : NimChords(measure)) {
        const IMemberSpanData* beam = chord->GetBeamData();
        // Beams are named A, B, C in the order they are first met. emplace returns the existing
        // entry for a beam seen before, so chords of one beam share a letter whatever its address
        // is, and a chord without a beam gets "-".
        const char name = beam ? names.emplace(beam, static_cast<char>('A' + names.size())).first->second : '-';
        beams += name;
        sides += std::to_string(chord->GetParam(stemParamHalfBeamSide));
    }
    // In event order: C and A, the two graces, D and B, then E.
    EXPECT_EQ(beams, "ABCCABA");
    // Index 4 is D4, the middle eighth with the backward hook, and its side is expected as 0. The
    // index works because the chords before it print one character apiece; a wider value would
    // shift it.
    EXPECT_EQ(sides.substr(4, 1), "0");
    EXPECT_EQ(names.size(), 3u);
}

TEST_F(MusicXmlNoteImportTest, TiesJoinTheSamePlaceOnTheSameStaffOnly)
{
    const std::string quarter = "<type>quarter</type>";
    // The first pair repeats E4 and can be joined. In the second the start is on G4 and the stop
    // on A4, so the stop finds no open tie at its own place.
    const CMeasure& measure = Import(NimFile(
        NimNote("E", 4, 1, quarter + "<tie type=\"start\"/>") + NimNote("E", 4, 1, quarter + "<tie type=\"stop\"/>") +
        NimNote("G", 4, 1, quarter + "<tie type=\"start\"/>") + NimNote("A", 4, 1, quarter + "<tie type=\"stop\"/>")));
    const auto chords = NimChords(measure);
    ASSERT_EQ(chords.size(), 4u);
    EXPECT_EQ(chords[0]->GetFirstNote()->GetNextTiedNote(), chords[1]->GetFirstNote());
    // The failed tie is checked from both ends, since a link left on one note alone would also be
    // wrong.
    EXPECT_EQ(chords[2]->GetFirstNote()->GetNextTiedNote(), nullptr);
    EXPECT_EQ(chords[3]->GetFirstNote()->GetPrevTiedNote(), nullptr);
}

TEST_F(MusicXmlNoteImportTest, SlursOneToSixSpanTheirNotesAndOthersAreIgnored)
{
    const auto slur = [](const char* number, const char* type, const char* placement = "above") {
        return std::string("<notations><slur number=\"") + number + "\" type=\"" + type + "\" placement=\"" +
               placement + "\"/></notations>";
    };
    const std::string quarter = "<type>quarter</type>";
    // The slur of number 6 runs from the first note to the fourth. Number 7 lies out of range
    // though its start and stop match, and number 2 has a stop without a start; neither may leave
    // a span. The fifth quarter goes past the four beats of the measure but is still read.
    const CMeasure& measure = Import(NimFile(
        NimNote("E", 4, 1, quarter + slur("6", "start", "below")) + NimNote("F", 4, 1, quarter + slur("7", "start")) +
        NimNote("G", 4, 1, quarter + slur("7", "stop")) + NimNote("A", 4, 1, quarter + slur("6", "stop")) +
        NimNote("B", 4, 1, quarter + slur("2", "stop"))));
    // One slur from just before the first event to just after the fourth.
    EXPECT_EQ(NimSpans<CSlurChunkData>(*measure.GetStaff()), "8190-32768");
    const auto chords = NimChords(measure);
    ASSERT_EQ(chords.size(), 5u);
    ASSERT_EQ(chords[0]->GetSlurs().size(), 1u);
    // The chord lists its slurs as pointers to a more general type, hence the cast. The placement
    // written on the start is the one that counts here, as the stop says "above".
    EXPECT_TRUE(static_cast<const CSlurChunkData*>(chords[0]->GetSlurs().front())->IsBelow());
}

TEST_F(MusicXmlNoteImportTest, SlursKeepTheirChordsThroughTheSpacingAndAStopMayStartTheNextSlur)
{
    // The import's own spacing moves every event; note 2 ends slur 1 and
    // starts slur 1 again.
    const auto slur = [](const char* type) { return std::string("<slur number=\"1\" type=\"") + type + "\"/>"; };
    const std::string quarter = "<type>quarter</type>";
    const std::string path = folder.Path("slurs.xml");
    WriteXmlTestFile(path, NimFile(NimNote("C", 5, 1, quarter + "<notations>" + slur("start") + "</notations>") +
                                   NimNote("D", 5, 1, quarter + "<notations>" + slur("stop") + slur("start") +
                                                          "</notations>") +
                                   NimNote("E", 5, 1, quarter) +
                                   NimNote("F", 5, 1, quarter + "<notations>" + slur("stop") + "</notations>")));
    // The full importer is used so that its spacing runs. Positions are no longer predictable
    // afterwards, so the test counts the slurs of the chords instead.
    CMusicXmlImporter importer(score, nullptr);
    ASSERT_TRUE(importer.Import(transaction, path.c_str())) << static_cast<const char*>(importer.GetError());
    const auto chords = NimChords(*Staff(0).GetMeasure(0));
    ASSERT_EQ(chords.size(), 4u);
    std::vector<std::size_t> slurs;
    for (const CStemChunk* chord : chords)
        slurs.push_back(chord->GetSlurs().size());
    // The first slur covers notes 1 and 2, the second notes 2 to 4. Note 2 belongs to both, and
    // note 3 counts 1 because a chord lists a slur that passes over it, not just one that begins
    // or ends there.
    EXPECT_EQ(slurs, (std::vector<std::size_t>{1, 2, 1, 1}));
}

TEST_F(MusicXmlNoteImportTest, ATwoNoteTremoloIsOneItemOfItsChordsWhichPlayInTheTimeOfOne)
{
    // Two halves in the time of one half, then a half: the last starts on
    // beat 3, not after a whole bar of tremolo.
    const auto half = [](const char* step, const char* type) {
        // With one division to the quarter a written half would last 2. The 2:1 time modification
        // halves it, so the duration is 1 while the type stays half.
        return NimNote(step, 5, 1,
                       std::string("<type>half</type><time-modification><actual-notes>2</actual-notes><normal-notes>1"
                                   "</normal-notes></time-modification><notations><ornaments><tremolo type=\"") +
                           type + "\">3</tremolo></ornaments></notations>");
    };
    const std::string path = folder.Path("tremolo.xml");
    WriteXmlTestFile(path, NimFile(half("C", "start") + half("E", "stop") + NimNote("G", 5, 2, "<type>half</type>")));
    CMusicXmlImporter importer(score, nullptr);
    ASSERT_TRUE(importer.Import(transaction, path.c_str())) << static_cast<const char*>(importer.GetError());
    const auto chords = NimChords(*Staff(0).GetMeasure(0));
    ASSERT_EQ(chords.size(), 3u);
    // The cast tells a tremolo between two chords from other kinds of tremolo data. The result has
    // to be checked for null before its chords are compared.
    const auto* tremolo = dynamic_cast<const CLongTremoloChunkData*>(chords[0]->GetTremoloData());
    ASSERT_NE(tremolo, nullptr);
    EXPECT_EQ(tremolo->GetFirstChord(), chords[0]);
    EXPECT_EQ(tremolo->GetSecondChord(), chords[1]);
    EXPECT_EQ(tremolo->GetStrokes(), 3);
    // Chord times count 43008 units to the quarter. The two tremolo halves take one quarter of
    // time apiece, so G starts at 2 * 43008; at their written length it would start at 4 * 43008,
    // the end of the bar.
    EXPECT_EQ(chords[2]->GetTime(), 2 * 43008);
}

TEST_F(MusicXmlNoteImportTest, ATripletSpansItsNotesWithItsRatio)
{
    // Divisions 3: a triplet eighth lasts one division, u = 2730. At 30,000
    // divisions a measure holds more divisions than positions, and the
    // triplet that starts it keeps its first note all the same.
    for (const int divisions : {3, 30000}) {
        SCOPED_TRACE(divisions);
        const auto eighth = [divisions](const char* step, const std::string& tuplet) {
            // A triplet eighth is a third of a quarter: 1 division of 3, or 10000 of 30000.
            return NimNote(step, 5, divisions / 3,
                           "<type>eighth</type><time-modification><actual-notes>3</actual-notes>"
                           "<normal-notes>2</normal-notes></time-modification>" + tuplet);
        };
        const CMeasure& measure = Import(NimFile(
            eighth("C", "<notations><tuplet type=\"start\" number=\"1\"/></notations>") + eighth("D", "") +
                eighth("E", "<notations><tuplet type=\"stop\" number=\"1\"/></notations>") + eighth("F", ""),
            divisions));
        std::vector<const CTupletChunkData*> tuplets;
        for (const CLongChunkData* data : measure.GetStaff()->GetLongChunkData())
            if (const auto* tuplet = dynamic_cast<const CTupletChunkData*>(data))
                tuplets.push_back(tuplet);
        // The eighth after the stop, of time modification alone, starts a
        // tuplet of its own.
        ASSERT_EQ(tuplets.size(), 2u);
        // F has no tuplet element, so its ratio can come from nowhere but the time modification.
        EXPECT_EQ(tuplets[1]->GetActual(), 3);
        EXPECT_EQ(tuplets[0]->GetActual(), 3);
        EXPECT_EQ(tuplets[0]->GetNormal(), 2);
        EXPECT_EQ(std::string(tuplets[0]->GetNumberText()), "3");
        // With u = 2730 the notes stand at 2729, 5459, 8189 and 10919. The markers lie one
        // position outside the first and last note, giving 2728 to 8190 and 10918 to 10920. The
        // texts hold for 3 divisions, so the finer file skips this check.
        if (divisions == 3)
            EXPECT_EQ(NimSpans<CTupletChunkData>(*measure.GetStaff()), "2728-8190 10918-10920");
        std::vector<CScoreObject*> members;
        // CollectMembers is not const, so the constness has to be cast away, here and for the
        // chords compared with the result. The list has to hold C, D and E in order and leave out
        // F, which follows the stop.
        const_cast<CTupletChunkData*>(tuplets[0])->CollectMembers(members);
        const auto chords = NimChords(measure);
        ASSERT_EQ(chords.size(), 4u);
        EXPECT_EQ(members, (std::vector<CScoreObject*>{const_cast<CStemChunk*>(chords[0]),
                                                       const_cast<CStemChunk*>(chords[1]),
                                                       const_cast<CStemChunk*>(chords[2])}));
    }
}

TEST_F(MusicXmlNoteImportTest, ANoteOfHugeDurationBeforeATupletIsRefusedAsDamage)
{
    const std::string triplet = "<type>eighth</type><time-modification><actual-notes>3</actual-notes><normal-notes>2"
                                "</normal-notes></time-modification><notations><tuplet type=\"start\"/></notations>";
    // The duration still fits a 32-bit int, whose limit is 2147483647, but at 8192 positions to
    // the division the place after it does not. The tuplet that starts there is what leads to the
    // refusal.
    const std::string file = NimFile(NimNote("C", 5, 2000000000, "<type>whole</type>") + NimNote("D", 5, 1, triplet));
    const std::string path = folder.Path("huge.xml");
    test::WriteXmlTestFile(path, file);
    // The fixture's Import expects success, so a test of a refused file has to run the importer
    // itself.
    CMusicXmlImporter importer(score, nullptr);
    EXPECT_FALSE(importer.Import(transaction, path.c_str()));
    EXPECT_EQ(std::string(importer.GetError()), "a tuplet starts far past the end of its measure");
}

TEST_F(MusicXmlNoteImportTest, PercussionAndTablatureNotesFindTheirPlaces)
{
    // The id P1-I37 ties three elements together: the named instrument, its MIDI key and, in the
    // note below, the instrument that plays. Without the shared id the note would have no key to
    // look up.
    const std::string drums = "<score-instrument id=\"P1-I37\"><instrument-name>Snare</instrument-name>"
                              "</score-instrument><midi-instrument id=\"P1-I37\"><midi-unpitched>39</midi-unpitched>"
                              "</midi-instrument>";
    // The returned measure belongs to the score and is replaced by the next Import, so both checks
    // on it have to come before the tablature file is read.
    const CMeasure& percussion =
        Import(NimFile("<note><unpitched><display-step>E</display-step><display-octave>4</display-octave>"
                       "</unpitched><duration>1</duration><instrument id=\"P1-I37\"/><type>quarter</type></note>",
                       1, "percussion</sign><line>2", drums));
    // E4 on five lines: 2 + 28 + 32740 - 2 = 0x8000.
    EXPECT_EQ(NimEvents(percussion), "8191:v0=c4.0(0)");
    // MusicXML numbers unpitched MIDI keys from 1 while MIDI keys start at 0, so the 39 in the
    // file is key 38. The map is asked with the anchor and the step combined into one value, the
    // same form a note's pitch has.
    EXPECT_EQ(percussion.GetStaff()->PercussionMap().GetKey(5, kNoteAnchorOwn | 0x8000), 38);

    // The staff lines come in a second attributes element, read after the clef that NimFile has
    // already written in the first.
    const CMeasure& tab = Import(NimFile(
        "<attributes><staff-details><staff-lines>6</staff-lines></staff-details></attributes>" +
            NimNote("E", 2, 1, "<type>quarter</type><notations><technical><string>1</string><fret>3</fret>"
                               "</technical></notations>") +
            NimNote("A", 2, 1, "<chord/><type>quarter</type><notations><technical><string>5</string><fret>0</fret>"
                               "</technical></notations>"),
        1, "TAB</sign><line>5"));
    // String 1 is the top line of six (index 5 from the bottom).
    EXPECT_EQ(NimEvents(tab), "8191:v0=t(5/3,1/0)");

    // Without a string the note goes where a string plays its key.
    const CMeasure& unstrung = Import(NimFile(
        "<attributes><staff-details><staff-lines>6</staff-lines></staff-details></attributes>" +
            NimNote("A", 3, 1, "<type>quarter</type>") +
            "<note><pitch><step>F</step><alter>1</alter><octave>4</octave></pitch><duration>1</duration></note>",
        1, "TAB</sign><line>5"));
    // The test asks for the sounding keys and leaves the choice of string and fret open: A3 is 57
    // and F sharp 4 is 65 + 1 = 66. The string merely has to be one of the six, 0 to 5.
    std::vector<int> keys;
    for (std::size_t i = 0; i < unstrung.GetChunkCount(); ++i)
        if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(unstrung.GetChunk(i)))
            if (const auto* chord = dynamic_cast<const CTabulatureStemChunk*>(event->GetDurationVoice(0)))
                for (const CTabulatureNoteChunk* note = chord->GetFirstNote(); note; note = chord->GetNextNote(note)) {
                    keys.push_back(note->GetMidiKey());
                    EXPECT_GE(note->GetString(), 0);
                    EXPECT_LT(note->GetString(), 6);
                }
    EXPECT_EQ(keys, (std::vector<int>{57, 66}));
}

TEST_F(MusicXmlNoteImportTest, AStaffTuningBecomesTheTablatureClefsStringsAndItsNotesSoundAsWritten)
{
    // A guitar as written in MusicXML, E2 to E4: its notes come back at
    // their own keys, not an octave above. A file that tunes the outer
    // strings only leaves the others in the same register (they had no key,
    // and the notes on them none either).
    static const char* const kTuning[] = {"E2", "A2", "D3", "G3", "B3", "E4"};
    for (const std::vector<int>& tunedLines : {std::vector<int>{1, 2, 3, 4, 5, 6}, std::vector<int>{1, 6}}) {
        std::string tuning;
        // The step letter and the octave digit are single characters of the table. The addition
        // starts with a std::string from to_string, so they are appended as characters.
        for (int line : tunedLines)
            tuning += "<staff-tuning line=\"" + std::to_string(line) + "\"><tuning-step>" + kTuning[line - 1][0] +
                      "</tuning-step><tuning-octave>" + kTuning[line - 1][1] + "</tuning-octave></staff-tuning>";
        const CMeasure& measure = Import(NimFile(
            "<attributes><staff-details><staff-lines>6</staff-lines>" + tuning + "</staff-details></attributes>" +
                NimNote("A", 2, 1, "<type>quarter</type><notations><technical><string>5</string><fret>0</fret>"
                                   "</technical></notations>") +
                NimNote("E", 3, 1, "<type>quarter</type><notations><technical><string>4</string><fret>2</fret>"
                                   "</technical></notations>"),
            1, "TAB</sign><line>5"));
        const CClefChunk* clef = nullptr;
        std::vector<int> keys;
        for (std::size_t i = 0; i < measure.GetChunkCount(); ++i) {
            // A later clef replaces an earlier one here, so the strings checked are those of the
            // last clef in the measure.
            if (const auto* found = dynamic_cast<const CClefChunk*>(measure.GetChunk(i)))
                clef = found;
            if (const auto* event = dynamic_cast<const CVerticalEventChunk*>(measure.GetChunk(i)))
                if (const auto* chord = dynamic_cast<const CTabulatureStemChunk*>(event->GetDurationVoice(0)))
                    for (const CTabulatureNoteChunk* note = chord->GetFirstNote(); note; note = chord->GetNextNote(note))
                        keys.push_back(note->GetMidiKey());
        }
        ASSERT_NE(clef, nullptr);
        EXPECT_EQ(clef->GetStringPitches(), (std::vector<std::int32_t>{40, 45, 50, 55, 59, 64})) << tunedLines.size();
        // String 5 at fret 0 is the open A2, 45. String 4 at fret 2 is D3 plus two semitones, 50 +
        // 2 = 52.
        EXPECT_EQ(keys, (std::vector<int>{45, 52})) << tunedLines.size();
    }
}

// ---- Directions ----

class MusicXmlDirectionImportTest : public MusicXmlNoteImportTest {
protected:
    // The log lines an import writes.
    std::string ImportLogging(const std::string& content)
    {
        // The path has to outlive the call that applies the settings, since logFile points into
        // this string and holds no copy.
        const std::string log = folder.Path("import.log");
        LoggingSettings settings;
        settings.destinations = LOG_TO_FILE;
        settings.logFile = log.c_str();
        // An old file is deleted first, so the text returned holds the lines of this import and
        // none from an earlier one.
        settings.oldFileRule = DELETE_OLD_LOG_FILE;
        ApplyLoggingSettings(settings);
        Import(content);
        // Logging is reset before the file is read, so that lines written later in the run are not
        // sent to this test's file.
        ResetLogging();
        return ReadXmlTestFile(log);
    }
};

TEST_F(MusicXmlDirectionImportTest, DirectionsBecomeMarksJustBeforeTheirMoment)
{
    struct Case {
        const char* what;
        std::string content;
        std::string items;
    };
    // Divisions 4 in 4/4: u = 2048.
    const std::string half = NimNote("C", 5, 8, "<type>half</type>");
    // At u = 2048 the events stand at 2047 for the start, 10239 after 4 divisions and 18431 after
    // 8. Dynamics are placed one position before the event, pedals and tempo words on the event's
    // own number. Metronome numbers are held between 30 and 200. The words "a tempo" print 0, as
    // they name no tempo of their own.
    const Case cases[] = {
        {"mf one unit before the note at 10239",
         NimNote("C", 5, 4) + NimDirection("<dynamics><mf/></dynamics>") + NimNote("C", 5, 4), "dyn 7@10238"},
        {"sfz makes nothing; p and f make two", NimDirection("<dynamics><sfz/></dynamics>") +
                                                    NimDirection("<dynamics><p/><f/></dynamics>") + half,
         "dyn 5@2046 dyn 8@2046"},
        {"dynamics in a note's notations", NimNote("C", 5, 4, "<notations><dynamics><ppppp/></dynamics></notations>"),
         "dyn 13@2046"},
        {"pedal down, pedal up, and nothing without attributes",
         NimDirection("<pedal type=\"start\"/>") + half + NimDirection("<pedal/>") +
             NimDirection("<pedal type=\"stop\"/>") + half,
         "pedal 1@2047 pedal 0@18431"},
        {"metronome above 200", NimDirection("<metronome><beat-unit>quarter</beat-unit><per-minute>250</per-minute>"
                                             "</metronome>"),
         "tempo 4.0=200"},
        {"metronome below 30 with a dotted eighth",
         NimDirection("<metronome><beat-unit>eighth</beat-unit><beat-unit-dot/><per-minute>20</per-minute>"
                      "</metronome>"),
         "tempo 5.1=30"},
        {"tempo words", NimDirection("<words>Allegro</words>") + NimDirection("<words>a tempo</words>"),
         "word 5=120@2047 word 9=0@2047"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string items = NimItems(Import(NimFile(c.content, 4)));
        // A metronome mark's position is the moment's: leave it out.
        if (items.rfind("tempo", 0) == 0)
            items = items.substr(0, items.find('@'));
        // For a metronome case the comparison ends at the first "@", so it covers the mark's unit,
        // dots and tempo and nothing after them.
        EXPECT_EQ(items, c.items);
    }
}

// The quarters a minute a "sound" asks for play: a tempo word takes them, an
// equation of two note values without a number shows them, and a tempo that
// no word or mark of the score carries plays from a mark that is not shown.
TEST_F(MusicXmlDirectionImportTest, TheTempoASoundAsksForPlays)
{
    struct Case {
        const char* what;
        std::string content;
        std::string items;
    };
    // The same sound is used inside a direction and directly in the measure, and both have to
    // play.
    const std::string sound72 = "<sound tempo=\"72\"/>";
    // The equation says that a quarter before equals a dotted quarter from here on. The mark made
    // from it shows the second unit, hence "4.1" in the expected texts.
    const std::string equation = "<metronome><beat-unit>quarter</beat-unit><beat-unit>quarter</beat-unit>"
                                 "<beat-unit-dot/></metronome>";
    // A sound counts quarters a minute, so 90 becomes 90 / 1.5 = 60 for the dotted quarter.
    // Without a sound the equation keeps the beat: 72 quarters a minute from the word become 72
    // dotted quarters. Largo has 70 of its own, which also stands when the sound's tempo is not a
    // number.
    const Case cases[] = {
        {"a tempo word at the sound's tempo", NimDirection("<words>Largo</words>", sound72), "word 2=72@2047"},
        {"a tempo word without a sound keeps its own", NimDirection("<words>Largo</words>"), "word 2=70@2047"},
        {"other words play the sound from a hidden mark", NimDirection("<words>Moderato</words>", sound72),
         "tempo 4.0=72 hidden@2047"},
        {"a sound of the measure itself", sound72, "tempo 4.0=72 hidden@2047"},
        {"an equation at the sound's tempo", NimDirection(equation, "<sound tempo=\"90\"/>"), "tempo 4.1=60@2047"},
        {"an equation without a sound at the word's pace",
         NimDirection("<words>Largo</words>", sound72) + NimDirection(equation), "word 2=72@2047 tempo 4.1=72@2047"},
        {"a number wins over the sound", NimDirection("<metronome><beat-unit>quarter</beat-unit><per-minute>96"
                                                      "</per-minute></metronome>", sound72),
         "tempo 4.0=96@2047"},
        {"a sound of no number plays nothing", NimDirection("<words>Largo</words>", "<sound tempo=\"fast\"/>"),
         "word 2=70@2047"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole note of 16 divisions fills the measure and gives the marks an event to stand
        // at, position 2047.
        EXPECT_EQ(NimItems(Import(NimFile(c.content + NimNote("C", 5, 16, "<type>whole</type>"), 4))), c.items);
    }
}

TEST_F(MusicXmlDirectionImportTest, AHairpinRunsFromItsStartToItsStopAcrossTheMeasure)
{
    // Wedge 2 is the one with both a start and a stop. The stop of number 1 has nothing open to
    // end, and the diminuendo of number 7 must not open a second span.
    const CMeasure& measure = Import(NimFile(
        NimDirection("<wedge type=\"crescendo\" number=\"2\"/>") + NimDirection("<wedge type=\"stop\" number=\"1\"/>") +
            NimNote("C", 5, 8) + NimDirection("<wedge type=\"stop\" number=\"2\"/>") +
            NimDirection("<wedge type=\"diminuendo\" number=\"7\"/>") + NimNote("C", 5, 8),
        4));
    // The start goes one position before the first event, 2047 - 1, and the stop one after the
    // event at 8 divisions, 18431 + 1.
    EXPECT_EQ(NimSpans<CHairpinChunkData>(*measure.GetStaff()), "2046-18432");
    for (const CLongChunkData* data : measure.GetStaff()->GetLongChunkData())
        if (dynamic_cast<const CHairpinChunkData*>(data))
            EXPECT_EQ(data->GetSubtype(), CDynamicCommonChunkData::subtypeGrowing);
}

TEST_F(MusicXmlDirectionImportTest, BadTempoNumbersAndOtherWordsAreLogged)
{
    // The same word is accepted as "Allegro" in the table of directions, so this lower-case form
    // shows that the match depends on case.
    const std::string log =
        ImportLogging(NimFile(NimDirection("<metronome><beat-unit>half</beat-unit><per-minute>fast</per-minute>"
                                           "</metronome>") +
                                  NimDirection("<words>allegro</words>") + NimNote("C", 5, 4),
                              4));
    EXPECT_NE(log.find("MusicXml import: cannot convert fast to tempo value"), std::string::npos) << log;
    EXPECT_NE(log.find("MusicXML import: invalid Tempo Symbol word allegro"), std::string::npos) << log;
    std::string items = NimItems(*Staff(0).GetMeasure(0));
    // A number that cannot be read does not lose the mark: it keeps its half-note unit and falls
    // back to 120.
    EXPECT_EQ(items.substr(0, items.find('@')), "tempo 3.0=120");
    // The rejected word must leave no tempo symbol in the measure, beyond being logged.
    EXPECT_EQ(items.find("word"), std::string::npos);
}

} // namespace
} // namespace jx
