// The importer on small hand-written files: the part list and the measures
// with their attributes, barlines and rests, and files that must fail.
#include "ImportMusicXml.h"
#include "MusicXmlImporter.h"
#include "XmlTestFiles.h"

#include "AfxMessageBox.h"
#include "Core/CScoreDocumentCore.h"
#include "Items/CBarlineChunk.h"
#include "Items/CClefChunk.h"
#include "Items/CKeySignatureChunk.h"
#include "Items/CRestChunk.h"
#include "Items/CTimeSignatureChunk.h"
#include "Items/CVerticalEventChunk.h"
#include "Operations/CEditTransaction.h"
#include "Operations/COperationHistory.h"
#include "Skeleton/CMeasure.h"
#include "Skeleton/CPart.h"
#include "Skeleton/CScore.h"
#include "Skeleton/CStaff.h"
#include "Skeleton/CSystem.h"
#include "Skeleton/CSystemManager.h"
#include "Tables/CMidiInstrumentList.h"
#include "Threads/CMacProgressThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace jx {
namespace {

using test::WriteXmlTestFile;
using test::XmlTestFolder;

// ---- Writing small files ----

std::string ImpScorePart(const std::string& id, const std::string& name, const std::string& extra = "")
{
    // Name and id go in unescaped, so callers pass text that is already valid XML. The extra
    // elements follow the part name, which is where a part list keeps the abbreviation and the
    // instruments.
    return "<score-part id=\"" + id + "\"><part-name>" + name + "</part-name>" + extra + "</score-part>";
}

// Measures are numbered from 1 in the file, while the tests count systems and measures from 0: the
// second string becomes number 2 in the file and Measure(1) in a test.
std::string ImpPart(const std::string& id, const std::vector<std::string>& measures)
{
    std::string text = "<part id=\"" + id + "\">";
    for (std::size_t m = 0; m < measures.size(); ++m)
        text += "<measure number=\"" + std::to_string(m + 1) + "\">" + measures[m] + "</measure>";
    return text + "</part>";
}

// The two halves are passed apart so that a test can let them disagree: parts in another order
// than the list, a part the list does not name, or listed parts without any measures.
std::string ImpDocument(const std::string& partList, const std::string& parts)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<score-partwise version=\"3.1\"><part-list>" + partList +
           "</part-list>" + parts + "</score-partwise>\n";
}

// One part P1 with the measures.
std::string ImpSinglePart(const std::vector<std::string>& measures)
{
    return ImpDocument(ImpScorePart("P1", "Flute"), ImpPart("P1", measures));
}

// These three numbers fix the units of a measure. Its length in divisions is beats * 4 * divisions
// / beatType, and 32768 over that length gives the units of one division: divisions 2 in 4/4 make
// 8 divisions and 4096 units.
std::string ImpDivisionsTime(int divisions, int beats, int beatType)
{
    return "<attributes><divisions>" + std::to_string(divisions) + "</divisions><time><beats>" +
           std::to_string(beats) + "</beats><beat-type>" + std::to_string(beatType) + "</beat-type></time></attributes>";
}

// Without extra elements the rest names no voice, type or staff, so the importer must work out its
// value from the duration and choose the voice itself. The duration is written as given, even when
// it is negative.
std::string ImpRest(int duration, const std::string& extra = "")
{
    return "<note><rest/><duration>" + std::to_string(duration) + "</duration>" + extra + "</note>";
}

// A pitched note: only its time counts here.
std::string ImpNote(int duration)
{
    return "<note><pitch><step>C</step><octave>4</octave></pitch><duration>" + std::to_string(duration) +
           "</duration><type>quarter</type></note>";
}

// The times attribute belongs to the repeat element, so times is written only when a repeat
// direction is given too. With a null repeat the barline carries its style alone.
std::string ImpBarline(const char* location, const char* style, const char* repeat = nullptr,
                       const char* times = nullptr)
{
    std::string text = std::string("<barline location=\"") + location + "\"><bar-style>" + style + "</bar-style>";
    if (repeat) {
        text += std::string("<repeat direction=\"") + repeat + "\"";
        if (times)
            text += std::string(" times=\"") + times + "\"";
        text += "/>";
    }
    return text + "</barline>";
}

// An importer that leaves the events where the reading placed them: the
// final spacing would move them.
class CImpUnspacedImporter : public CMusicXmlImporter {
public:
    using CMusicXmlImporter::CMusicXmlImporter;

protected:
    // Import reaches this step through a virtual call, so the empty body drops the spacing and
    // leaves the rest of the import as it is. The tests that expect exact positions such as 4095
    // rely on it.
    void LayOutSystems() override {}
};

// ---- Reading the imported part ----

struct TImpRest {
    // Position of the event that holds the rest. Unspaced, a moment after n divisions stands at
    // units * (n + 1) - 1: with 4096 units the first is at 4095 and the one after four divisions
    // at 20479.
    std::int32_t position;
    // The written value: 2 is a whole, 3 a half, 4 a quarter and 5 an eighth.
    int code;
    int dots;
    // The slot in the event, 0 to 3. The file counts voices from 1, so its voice 2 is slot 1 here.
    int voice;
    // Compares the four fields, which lets a test check a whole vector of rests with one
    // EXPECT_EQ.
    bool operator==(const TImpRest&) const = default;
};

// GoogleTest finds this by the argument's type and prints the fields of a failed comparison
// instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const TImpRest& rest)
{
    return out << "{" << rest.position << ", " << rest.code << ", " << rest.dots << ", " << rest.voice << "}";
}

// Goes through the chunks in the order the measure holds them and, within an event, through the
// voices from 0 to 3. Expected lists must follow that order: two rests at one moment stand by
// slot. Chunks that are no events, such as clefs, are passed over.
std::vector<TImpRest> ImpRests(const CMeasure& measure)
{
    std::vector<TImpRest> rests;
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        if (auto* event = dynamic_cast<CVerticalEventChunk*>(measure.GetChunk(i)))
            for (int slot = 0; slot < 4; ++slot)
                if (auto* rest = dynamic_cast<CRestChunk*>(event->GetVoice(slot)))
                    rests.push_back({event->GetPosition(), rest->GetCode(), rest->GetDots(), slot});
    return rests;
}

// "kind@position" of every clef, joined by blanks.
std::string ImpClefs(const CMeasure& measure)
{
    std::string clefs;
    for (std::size_t i = 0; i < measure.GetChunkCount(); ++i)
        if (auto* clef = dynamic_cast<CClefChunk*>(measure.GetChunk(i)))
            clefs += (clefs.empty() ? "" : " ") + std::to_string(clef->GetKind()) + "@" +
                     std::to_string(clef->GetPosition());
    return clefs;
}

// "count/kind" of a key signature starting in the measure, else "-".
std::string ImpKey(const CMeasure& measure)
{
    // A measure that only continues an earlier key gives "-", so a test can tell a new key from
    // one still in force. Three flats read "3/32", two sharps "2/128", and a key without
    // accidentals "0/32".
    if (!measure.OwnsKeySignature())
        return "-";
    return std::to_string(measure.GetKeySignature()->GetCount()) + "/" +
           std::to_string(measure.GetKeySignature()->GetAccidentalKind());
}

// The time signature belongs to the system and not to a staff, so one string covers all staves. As
// with the key, "-" means that none starts here, not that none is in force.
std::string ImpTime(const CSystem& system)
{
    if (!system.TimeSignatureStartsHere())
        return "-";
    return std::to_string(system.GetTimeSignature()->GetNumerator()) + "/" +
           std::to_string(system.GetTimeSignature()->GetDenominator());
}

// Holds a score with one part of its own and imports files beside it. A successful import adds
// exactly one score part, whatever number of parts the file lists: those become staves of the new
// part. Import keeps the error, divisions and units for the test to look at afterwards. Tests that
// import in a loop therefore collect parts and find the newest at the count taken before the
// import.
class MusicXmlImportTest : public ::testing::Test {
protected:
    // The transaction takes the document's address and its id counter, so document must stay
    // declared before transaction: members are initialised in the order of their declaration, not
    // of this list.
    MusicXmlImportTest() : transaction(&document, nullptr, document.GetIdCounter())
    {
        document.SetNumberedOption(optionFirstMeasureNumber, 1);
        score.SetDocument(&document);
        // The score already holds a part, which the import must not touch.
        transaction.Begin(1);
        score.InsertPart(transaction, 0);
        transaction.End();
    }

    // Writes the content to a file in the test's folder and imports it with the shared
    // transaction. The name may hold a folder that does not exist, which gives a path that cannot
    // be opened.
    bool Import(const std::string& content, const char* name = "in.xml")
    {
        path = folder.Path(name);
        WriteXmlTestFile(path, content);
        // Both importers are built, but only the one chosen by spaced runs. The reference is to
        // the base class, so the override of the unspaced one still takes effect.
        CImpUnspacedImporter unspaced(score, nullptr);
        CMusicXmlImporter spacedImporter(score, nullptr);
        CMusicXmlImporter& importer = spaced ? spacedImporter : unspaced;
        const bool result = importer.Import(transaction, path.c_str());
        // Copied into a string of the fixture because the importer that owns the text ends with
        // this function. Divisions and units are taken here for the same reason.
        error = std::string(importer.GetError());
        divisions = importer.GetDivisions();
        units = importer.GetUnitsPerDivision();
        return result;
    }

    // Part 0 is the one the constructor inserted, so part 1 is the first import that succeeded.
    // Before such an import, or for a later one in a loop, this and the four accessors built on it
    // do not give the part wanted.
    CSystemManager& Manager() { return *score.GetPart(1)->GetSystemManager(); }
    CStaff& Staff(int s) { return *Manager().GetStaff(s); }
    CMeasure& Measure(std::size_t system, int staff = 0) { return *Staff(staff).GetMeasure(system); }
    CSystem& System(std::size_t k) { return *Manager().GetSystem(k); }

    XmlTestFolder folder;
    CScoreDocumentCore document;
    CScore score;
    // Shared by the set-up and every import of a test. After an import, whether it succeeded or
    // failed, no step may be left open on it.
    CEditTransaction transaction;
    std::string path;
    std::string error;
    int divisions = 0;
    int units = 0;
    // Whether the import spaces the systems at its end.
    bool spaced = false;
};

// ---- Files that cannot be read ----

std::string ImpBillionLaughs()
{
    // Each level refers ten times to the one below, so a9 stands for 10^9 copies of "ha", two
    // billion characters from a file of little more than a kilobyte. The parser has to give up
    // during the expansion, with a reason that speaks of amplification.
    std::string dtd = "<!ENTITY a0 \"ha\">\n";
    for (int level = 1; level <= 9; ++level) {
        dtd += "<!ENTITY a" + std::to_string(level) + " \"";
        for (int i = 0; i < 10; ++i)
            dtd += "&a" + std::to_string(level - 1) + ";";
        dtd += "\">\n";
    }
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE score-partwise [\n" + dtd +
           "]>\n<score-partwise><part-list><score-part id=\"P1\"><part-name>&a9;</part-name></score-part>"
           "</part-list></score-partwise>";
}

// Every case runs on the same score, so a part or staff left behind by one failure would also show
// in the cases after it. Beside the failure itself the test asks for the reason, an unchanged
// first part and a closed step.
TEST_F(MusicXmlImportTest, DamagedAndHostileFilesFailWithAReasonAndLeaveTheScoreAsItWas)
{
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(56121);
    std::string noise(2048, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    const std::string tooManyStaves = ImpSinglePart({"<attributes><staves>65</staves></attributes>"});
    const std::string tooManyMeasures = ImpSinglePart(std::vector<std::string>(65536, ""));
    // 64 staves over 20000 measures would be 1280000 cells. The limit is 1000000, which 50 staves
    // just reach; the 51st makes 1020000, and so the reason names 51 staves and not 64.
    std::vector<std::string> manyMeasures(20000, "");
    manyMeasures[0] = "<attributes><staves>64</staves></attributes>";
    const std::string tooManyCells = ImpSinglePart(manyMeasures);
    // Only P1 gets measures here, yet each listed part has a staff: 20 staves over 60000 measures
    // make 1200000 cells. The part list alone therefore counts towards the limit.
    std::string manyParts;
    for (int p = 0; p < 20; ++p)
        manyParts += ImpScorePart("P" + std::to_string(p), "x");
    const std::string tooManyCellsByParts = ImpDocument(manyParts, ImpPart("P1", std::vector<std::string>(60000, "")));

    // The reason is compared as a part of the message, so its wording may grow around it. For the
    // random bytes only " at line " is asked, since the exact parser error does not matter there.
    struct Case {
        const char* what;
        std::string content;
        std::string reason;   // a part of the reason
    };
    const Case cases[] = {
        {"an empty file", "", "no element found at line 1"},
        {"random bytes", noise, " at line "},
        {"a file ending inside an element", ImpSinglePart({ImpRest(4)}).substr(0, 200), " at line "},
        {"a billion laughs", ImpBillionLaughs(), "amplification"},
        {"a timewise file", "<score-timewise><part-list/></score-timewise>", "not a partwise MusicXML file"},
        {"a partwise root without children", "<score-partwise/>", "not a partwise MusicXML file"},
        {"a note on staff 100000", ImpSinglePart({ImpRest(4, "<staff>100000</staff>")}), "staff number 100000 is above 64"},
        {"staves 65 in a later measure", tooManyStaves, "staff number 65 is above 64"},
        {"a clef of staff 65", ImpSinglePart({"<attributes><clef number=\"65\"><sign>G</sign></clef></attributes>"}),
         "above 64"},
        {"65536 measures", tooManyMeasures, "a part of 65536 measures is more than a score holds (65535)"},
        {"64 staves over 20000 measures", tooManyCells, "51 staves over 20000 measures are more than 1000000"},
        {"20 parts over 60000 measures", tooManyCellsByParts, "20 staves over 60000 measures are more than 1000000"},
        {"a forward on staff 70", ImpSinglePart({"<forward><duration>1</duration><staff>70</staff></forward>"}),
         "above 64"},
    };
    // A failed import may use up ids without giving them back. The check after the loop therefore
    // allows a higher last id and only forbids that it has dropped.
    const ScoreId idsBefore = document.GetLastObjectId();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Import(c.content));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(score.GetPartCount(), 1u);
        EXPECT_EQ(score.GetPart(0)->GetSystemManager()->GetStaffCount(), 1u);
        EXPECT_EQ(score.GetPart(0)->GetSystemManager()->GetSystemCount(), 1u);
        EXPECT_FALSE(transaction.IsStepOpen());
    }
    EXPECT_GE(document.GetLastObjectId(), idsBefore);
    // Unlike the empty file among the cases, this one cannot even be opened, and the reason must
    // say so instead of naming a line.
    EXPECT_FALSE(Import("", "missing/in.xml"));
    EXPECT_NE(error.find("cannot be opened"), std::string::npos) << error;
}

// The first measure is good and brings a key, a time signature, a clef, a rest and a repeat
// barline; only the second fails, on staff 99. By then there is work to take back, and a history
// is recording it.
TEST_F(MusicXmlImportTest, AFailureUnderAnUndoHistoryTakesItsStepBack)
{
    COperationHistory history;
    history.SetDocument(&document);
    transaction.SetHistory(&history);
    const std::string content = ImpDocument(
        ImpScorePart("P1", "A") + ImpScorePart("P2", "B"),
        ImpPart("P1", {"<attributes><divisions>2</divisions><key><fifths>2</fifths></key><time><beats>3</beats>"
                       "<beat-type>4</beat-type></time><clef><sign>F</sign><line>4</line></clef></attributes>" +
                           ImpRest(6) + ImpBarline("right", "light-heavy", "backward"),
                       ImpRest(6, "<staff>99</staff>")}) +
            ImpPart("P2", {ImpRest(6)}));
    EXPECT_FALSE(Import(content));
    EXPECT_NE(error.find("staff number 99 is above 64"), std::string::npos) << error;
    EXPECT_EQ(score.GetPartCount(), 1u);
    EXPECT_FALSE(transaction.IsStepOpen());
    // The history is a local and ends before the fixture's transaction, so it is detached here to
    // keep the transaction from holding a pointer to a dead object.
    transaction.SetHistory(nullptr);
}

TEST_F(MusicXmlImportTest, AnExternalEntityIsNeverRead)
{
    const std::string secret = folder.Path("secret.txt");
    WriteXmlTestFile(secret, "Secret");
    // The import must succeed: an entity that points to another file is passed over, not treated
    // as an error. The part name consists of that entity alone, so any text read from the file
    // would show up in the staff name.
    ASSERT_TRUE(Import("<?xml version=\"1.0\"?>\n<!DOCTYPE score-partwise [<!ENTITY name SYSTEM \"file://" + secret +
                       "\">]>\n<score-partwise><part-list><score-part id=\"P1\"><part-name>&name;</part-name>"
                       "</score-part></part-list><part id=\"P1\"><measure/></part></score-partwise>"))
        << error;
    EXPECT_EQ(std::string(Staff(0).GetOwnName()), "");
}

// ---- Document, parts and measures ----

TEST_F(MusicXmlImportTest, TwoPartsOfFourMeasuresBecomeTwoStavesOverFourSystems)
{
    // No divisions are given, so the default of 4 to a quarter holds and a duration of 4 would be
    // a quarter. The written type wins, which is why the rests have code 2, a whole. With 8 units
    // to a division they stand at 8 * 1 - 1 = 7.
    const std::vector<std::string> measures(4, ImpRest(4, "<type>whole</type>"));
    ASSERT_TRUE(Import(ImpDocument(ImpScorePart("P1", "Violin", "<part-abbreviation>Vl.</part-abbreviation>") +
                                       ImpScorePart("P2", "Cello"),
                                   ImpPart("P1", measures) + ImpPart("P2", measures))))
        << error;
    ASSERT_EQ(score.GetPartCount(), 2u);
    EXPECT_EQ(Manager().GetStaffCount(), 2u);
    EXPECT_EQ(Manager().GetSystemCount(), 4u);
    EXPECT_EQ(std::string(Staff(0).GetOwnName()), "Violin");
    EXPECT_EQ(std::string(Staff(0).GetOwnShortName()), "Vl.");
    EXPECT_EQ(std::string(Staff(1).GetOwnName()), "Cello");
    // Every staff of every system has its whole rest.
    for (std::size_t k = 0; k < 4; ++k)
        for (int s = 0; s < 2; ++s)
            EXPECT_EQ(ImpRests(Measure(k, s)), (std::vector<TImpRest>{{7, 2, 0, 0}})) << k << " " << s;
    EXPECT_EQ(score.GetPart(1)->PageFormats().GetMode(), 1);
    EXPECT_EQ(System(0).GetParam(systemParamLeftIndent), 9144);
    EXPECT_EQ(System(0).GetParam(systemParamLabelPosition), -2286);
    // Default units: u = 8 with divisions 4 and no time signature.
    EXPECT_EQ(divisions, 4);
    EXPECT_EQ(units, 8);
}

TEST_F(MusicXmlImportTest, TheStavesOfOnePartStayTogetherBracketedAndNamedAfterTheFirst)
{
    const std::string twoStaves = "<attributes><staves>2</staves></attributes>";
    // P9 is in no part list and its staves are not made: two of P1 and one of P2 give the three
    // staves expected. P1 has no notes at all, yet both its staves are there because the
    // attributes ask for them.
    ASSERT_TRUE(Import(ImpDocument(ImpScorePart("P1", "Piano") + ImpScorePart("P2", "Voice"),
                                   // The second part comes first in the file: the part list sets the order.
                                   ImpPart("P2", {ImpRest(4)}) + ImpPart("P1", {twoStaves}) +
                                       ImpPart("P9", {twoStaves + twoStaves}))))
        << error;
    ASSERT_EQ(Manager().GetStaffCount(), 3u);
    EXPECT_EQ(std::string(Staff(0).GetOwnName()), "Piano");
    EXPECT_EQ(std::string(Staff(1).GetOwnName()), "Piano");
    EXPECT_EQ(std::string(Staff(2).GetOwnName()), "Voice");
    // The mask leaves out the other flags of the bracketing. The first and the last staff of a
    // part with several carry different values, so swapping them would fail; a part with one staff
    // has none of these bits.
    EXPECT_EQ(Staff(0).GetBracketing() & 0x700u, 0x300u);
    EXPECT_EQ(Staff(1).GetBracketing() & 0x700u, 0x500u);
    EXPECT_EQ(Staff(2).GetBracketing() & 0x700u, 0u);
    EXPECT_EQ(Manager().GetSystemCount(), 1u);
}

TEST_F(MusicXmlImportTest, PartListInstrumentsGiveEveryVoiceItsMidiSettings)
{
    // The snare comes first in the list but has an unpitched key, so it must not be taken for the
    // part. I3 has neither a name nor MIDI data, and the MIDI data of I9 belong to no listed
    // instrument: channel 5 must not turn up.
    const std::string instruments =
        "<score-instrument id=\"P1-I2\"><instrument-name>Snare</instrument-name></score-instrument>"
        "<score-instrument id=\"P1-I1\"><instrument-name>Organ</instrument-name></score-instrument>"
        "<score-instrument id=\"P1-I3\"/>"
        "<midi-instrument id=\"P1-I1\"><midi-channel>3</midi-channel><midi-program>20</midi-program>"
        "<volume>100</volume><pan>45</pan></midi-instrument>"
        "<midi-instrument id=\"P1-I2\"><midi-channel>10</midi-channel><midi-unpitched>39</midi-unpitched>"
        "</midi-instrument>"
        "<midi-instrument id=\"P1-I9\"><midi-channel>5</midi-channel></midi-instrument>";
    ASSERT_TRUE(Import(ImpDocument(ImpScorePart("P1", "Organ", instruments), ImpPart("P1", {ImpRest(4)}))))
        << error;
    // The snare stands for a key now, so the organ is the part's instrument.
    for (int voice = 0; voice < 4; ++voice) {
        const CMidiInstrument& instrument = Staff(0).VoiceInstrument(voice);
        // Channels and programs count from 1 in the file and from 0 here, so 3 and 20 become 2 and
        // 19. The volume is a percentage, and 100 gives 127. A pan of 45 lies three quarters of
        // the way from -90 to 90, and 0.75 * 127 gives 95.
        EXPECT_EQ(instrument.m_nChannel, 2);
        EXPECT_EQ(instrument.m_nProgram, 19);
        EXPECT_EQ(instrument.m_nVolume, 127);
        EXPECT_EQ(instrument.m_nBalance, 95);
        EXPECT_EQ(instrument.m_nTransposition, CMidiInstrument::kTranspositionAsStaff);
    }
}

// A part under a percussion clef is a drum part even when its file names no
// channel: every voice asks for the drum channel. One that names a channel
// keeps it, and a melodic part naming none stays off the drum channel.
TEST_F(MusicXmlImportTest, APercussionPartNamingNoChannelAsksForTheDrumChannel)
{
    // The clef is the only sign of a drum part in this measure; the note is unpitched but names no
    // instrument. P1 and P3 share it, so they differ only in the channel that P3 gives in the part
    // list.
    const auto percussion = [](const std::string& id) {
        return ImpPart(id, {"<attributes><divisions>1</divisions><clef><sign>percussion</sign></clef></attributes>"
                            "<note><unpitched><display-step>C</display-step><display-octave>5</display-octave>"
                            "</unpitched><duration>4</duration><type>whole</type></note>"});
    };
    const std::string named = "<score-instrument id=\"P3-I1\"><instrument-name>Drums</instrument-name>"
                              "</score-instrument><midi-instrument id=\"P3-I1\"><midi-channel>4</midi-channel>"
                              "</midi-instrument>";
    ASSERT_TRUE(Import(ImpDocument(ImpScorePart("P1", "Drums") + ImpScorePart("P2", "Flute") +
                                       ImpScorePart("P3", "Drums", named),
                                   percussion("P1") + ImpPart("P2", {ImpNote(4)}) + percussion("P3"))))
        << error;
    for (int voice = 0; voice < 4; ++voice) {
        SCOPED_TRACE(voice);
        // Channel 9 is the drum channel 10 counted from 0. P3 names channel 4, which is read as 3
        // and must outlast the percussion clef.
        EXPECT_EQ(int(Staff(0).VoiceInstrument(voice).m_nChannel), 9);
        EXPECT_EQ(int(Staff(0).VoiceInstrument(voice).m_nAskedChannel), 9);
        EXPECT_NE(int(Staff(1).VoiceInstrument(voice).m_nChannel), 9);
        EXPECT_EQ(int(Staff(2).VoiceInstrument(voice).m_nChannel), 3) << "the channel the file names";
    }
}

TEST_F(MusicXmlImportTest, EachVoiceGetsANamedInstrumentOfTheDocumentsNewList)
{
    // The document's former instruments go; a failed import keeps them.
    auto former = std::make_unique<TListedInstrument>();
    former->name = "Former";
    document.GetMidiInstruments().Add(std::move(former));
    const std::string instruments =
        "<score-instrument id=\"P1-I1\"><instrument-name>Organ</instrument-name></score-instrument>"
        "<score-instrument id=\"P1-I2\"><instrument-name>Flute</instrument-name></score-instrument>"
        "<midi-instrument id=\"P1-I2\"><midi-channel>4</midi-channel><midi-program>74</midi-program>"
        "</midi-instrument>";
    // The note is in voice 2 and names the flute, so only slot 1 takes that instrument. The other
    // three voices fall back on the organ, which is listed first and has no MIDI data of its own.
    const std::string flute = "<note><pitch><step>C</step><octave>5</octave></pitch><duration>4</duration>"
                              "<instrument id=\"P1-I2\"/><voice>2</voice><type>quarter</type></note>";
    // A transposition read after the flute reaches its instrument too.
    const std::string transpose = "<attributes><transpose><chromatic>-3</chromatic></transpose></attributes>";
    struct Case {
        const char* what;
        std::string file;
        bool imported;
        std::vector<std::string> names;   // by voice; the whole list when the import failed
    };
    // The order matters: the failed import has to come first, while "Former" is still in the list,
    // since the successful one replaces the list. As the failure adds no part, Staff(0) in the
    // second case is the staff just imported.
    const Case cases[] = {
        {"a failed import", ImpDocument(ImpScorePart("P1", "Organ", instruments),
                                        ImpPart("P1", {flute + ImpRest(4, "<staff>99</staff>")})),
         false, {"Former"}},
        {"a note names the flute for voice 2", ImpDocument(ImpScorePart("P1", "Organ", instruments),
                                                           ImpPart("P1", {flute, transpose})),
         true, {"Organ", "Flute", "Organ", "Organ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Import(c.file), c.imported) << error;
        const CMidiInstrumentList& list = document.GetMidiInstruments();
        std::vector<std::string> names;
        for (std::size_t k = 0; k < list.GetCount(); ++k)
            names.emplace_back(static_cast<const char*>(list.GetAt(k).name));
        if (!c.imported) {
            EXPECT_EQ(names, c.names);
            continue;
        }
        // One staff with four voices makes four entries, even though three of them carry the same
        // name. Each voice has its own, so that changing one leaves the others alone.
        ASSERT_EQ(list.GetCount(), 4u) << "one instrument a voice, the ones they replaced gone";
        std::vector<ScoreId> ids;
        for (int voice = 0; voice < 4; ++voice) {
            // The entry is looked up by staff and voice, then compared with what the staff itself
            // holds. The two must agree after the transposition too, which comes in the second
            // measure, when the flute has already been assigned.
            const TListedInstrument* listed = list.FindByStaffVoice(Staff(0), voice);
            ASSERT_NE(listed, nullptr) << voice;
            EXPECT_EQ(std::string(listed->name), c.names[static_cast<std::size_t>(voice)]) << voice;
            EXPECT_EQ(listed->sound, Staff(0).VoiceInstrument(voice)) << "the staff plays what the list names";
            EXPECT_EQ(listed->sound.m_nTransposition, -3);
            ids.push_back(listed->id);
        }
        EXPECT_EQ(Staff(0).VoiceInstrument(1).m_nProgram, 73);
        EXPECT_EQ(Staff(0).VoiceInstrument(1).m_nChannel, 3);
        // A set drops duplicates, so a size of 4 proves the ids distinct. The count below makes
        // sure that none of them is the value for no id.
        EXPECT_EQ(std::set<ScoreId>(ids.begin(), ids.end()).size(), 4u);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), kNoScoreId), 0);
    }
}

TEST_F(MusicXmlImportTest, TheImportLaysTheWholeScoreOutOnPagesBeforeAndAfterSpacing)
{
    // Must be set before Import, since the unspaced importer skips the step in which the pages are
    // laid out and the systems spaced.
    spaced = true;
    // The set-up may already have moved the counter, so only its rise during the import is
    // compared. With the old part and the new one the rise is (2 * 2 + 1) * 2 = 10.
    const std::int32_t before = score.GetLayoutCounter();
    ASSERT_TRUE(Import(ImpSinglePart({ImpNote(4), ImpNote(4)}))) << error;
    // Each part's pagination advances the counter twice and the score's
    // layout once more; both parts are paginated before the systems are
    // spaced and again after.
    EXPECT_EQ(score.GetLayoutCounter() - before, (2 * 2 + 1) * 2);
    EXPECT_GT(System(1).GetDisplayWidth(), 0);
}

TEST_F(MusicXmlImportTest, NumbersReadAsTheirLeadingIntegerAndSaturate)
{
    // Reading skips leading blanks, takes a sign and digits and stops at the first other
    // character, so the fraction of "80.5" is cut and not rounded. Text that does not begin with a
    // number gives 0, just as a written 0 does.
    EXPECT_EQ(CMusicXmlImporter::ReadNumber("80.5"), 80);
    EXPECT_EQ(CMusicXmlImporter::ReadNumber(" -90"), -90);
    EXPECT_EQ(CMusicXmlImporter::ReadNumber("3+2"), 3);
    EXPECT_EQ(CMusicXmlImporter::ReadNumber("x1"), 0);
    EXPECT_EQ(CMusicXmlImporter::ReadNumber("99999999999999999999"), 2147483647);
    // The lowest int is written as a difference because 2147483648 by itself does not fit an int.
    EXPECT_EQ(CMusicXmlImporter::ReadNumber("-99999999999999999999"), -2147483647 - 1);
}

TEST_F(MusicXmlImportTest, APrintElementSetsTheBreakOfItsSystemsStartBarline)
{
    std::vector<std::string> measures(6, ImpRest(4));
    // Each measure is a system of its own, so the break is stored on the start barline of the
    // system whose measure holds the print element: index 4 is the fifth measure.
    measures[4] = "<print new-page=\"yes\"/>" + measures[4];
    measures[2] = "<print new-system=\"no\"/>" + measures[2];
    ASSERT_TRUE(Import(ImpSinglePart(measures))) << error;
    ASSERT_EQ(Manager().GetSystemCount(), 6u);
    // 1 stands for a new page and 2 for a break the file forbids. A measure without a print
    // element keeps 0, so "no" differs from saying nothing.
    EXPECT_EQ(System(4).GetStartBarline()->GetBreakMode(), 1);
    EXPECT_EQ(System(2).GetStartBarline()->GetBreakMode(), 2);
    EXPECT_EQ(System(3).GetStartBarline()->GetBreakMode(), 0);
}

// ---- Units ----

TEST_F(MusicXmlImportTest, MomentsArePlacedByTheUnitsOfTheMeasure)
{
    struct Case {
        const char* what;
        std::string attributes;
        std::string content;
        int units;
        std::vector<std::int32_t> positions;
    };
    const std::string fourQuarters = ImpRest(1) + ImpRest(1) + ImpRest(1) + ImpRest(1);
    // A position is units * (n + 1) - 1 after n divisions. In 3/4 at divisions 480 the measure has
    // 1440 divisions, 32768 / 1440 is cut to 22, and the rest after 480 divisions stands at 22 *
    // 481 - 1 = 10581. The last case has no whole unit to a division, so that formula cannot
    // serve; its moments need only stay apart and inside the measure.
    const Case cases[] = {
        {"4/4 at divisions 1", ImpDivisionsTime(1, 4, 4), fourQuarters, 8192, {8191, 16383, 24575, 32767}},
        {"3/4 at divisions 480", ImpDivisionsTime(480, 3, 4), ImpRest(480) + ImpRest(960), 22, {21, 10581}},
        {"6/8 at divisions 2", ImpDivisionsTime(2, 6, 8), ImpRest(3) + ImpRest(3), 5461, {5460, 21843}},
        // Pitched notes take their time though nothing is made of them.
        {"rests after notes", ImpDivisionsTime(1, 4, 4), ImpNote(1) + ImpNote(2) + ImpRest(1), 8192, {32767}},
        // A backup never goes before the measure's start.
        {"a long backup", ImpDivisionsTime(1, 4, 4),
         ImpRest(2) + "<backup><duration>9</duration></backup>" + ImpRest(1, "<voice>2</voice>"), 8192, {8191, 8191}},
        // Beats 0 read as 1: one quarter fills the measure.
        {"beats 0", ImpDivisionsTime(1, 0, 4), ImpRest(1), 32768, {32767}},
        // 1/8 at divisions 1 is shorter than a division and counts as one.
        {"a measure shorter than a division", ImpDivisionsTime(1, 1, 8), ImpRest(1), 32768, {32767}},
        // 40000 divisions to the measure: u would be 0, yet moments two
        // divisions apart keep places of their own.
        {"a measure longer than 32768 divisions", ImpDivisionsTime(10000, 4, 4),
         ImpRest(2) + ImpRest(2) + ImpRest(39995) + ImpRest(1), 0, {1, 2, 4, 32767}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case adds a part to the same score, so the new one stands at the index that was the
        // count before.
        const std::size_t before = score.GetPartCount();
        ASSERT_TRUE(Import(ImpSinglePart({c.attributes + c.content}))) << error;
        ASSERT_EQ(score.GetPartCount(), before + 1);
        EXPECT_EQ(units, c.units);
        std::vector<std::int32_t> positions;
        const CMeasure& measure = *score.GetPart(before)->GetSystemManager()->GetStaff(0)->GetMeasure(0);
        for (const TImpRest& rest : ImpRests(measure))
            positions.push_back(rest.position);
        EXPECT_EQ(positions, c.positions);
    }
}

TEST_F(MusicXmlImportTest, HugeNumbersNeitherOverflowNorHang)
{
    // The measure's length is 4 * 2147483647 * 2147483647 divisions, more than a signed 64-bit
    // number holds, and the durations together pass the range of an int. The backup of -2147483648
    // cannot be negated as an int. The import must still end, and no rest may have wrapped round
    // to a negative position.
    ASSERT_TRUE(Import(ImpSinglePart({ImpDivisionsTime(2147483647, 2147483647, 1) + ImpRest(2147483647) +
                                      ImpRest(2147483647) + "<forward><duration>2147483647</duration></forward>" +
                                      ImpRest(-5) + "<backup><duration>-2147483648</duration></backup>" +
                                      ImpRest(1)})))
        << error;
    for (const TImpRest& rest : ImpRests(Measure(0)))
        EXPECT_GE(rest.position, 0);
}

// ---- Attributes ----

TEST_F(MusicXmlImportTest, OpeningAttributesSetKeysTimeStavesAndClefs)
{
    // The key has no staff number and so reaches both staves, while each clef names its own. The
    // second measure changes the key only, and its system must therefore start no time signature.
    ASSERT_TRUE(Import(ImpSinglePart(
        {"<attributes><divisions>2</divisions><key><fifths>-3</fifths></key><time><beats>6</beats>"
         "<beat-type>8</beat-type></time><staves>2</staves><clef number=\"1\"><sign>G</sign><line>2</line></clef>"
         "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>",
         "<attributes><key><fifths>2</fifths></key></attributes>",
         "<attributes><key><fifths>0</fifths></key><time><beats>3+2</beats><beat-type>8</beat-type></time>"
         "</attributes>"})))
        << error;
    EXPECT_EQ(divisions, 2);
    ASSERT_EQ(Manager().GetStaffCount(), 2u);
    EXPECT_EQ(ImpKey(Measure(0, 0)), "3/32");
    EXPECT_EQ(ImpKey(Measure(0, 1)), "3/32");
    EXPECT_EQ(ImpKey(Measure(1, 0)), "2/128");
    EXPECT_EQ(ImpKey(Measure(1, 1)), "2/128");
    EXPECT_EQ(ImpKey(Measure(2, 0)), "0/32");
    EXPECT_EQ(ImpTime(System(0)), "6/8");
    EXPECT_EQ(ImpTime(System(1)), "-");
    // Beats are not read like other numbers: ReadNumber would stop at the plus sign and give 3.
    EXPECT_EQ(ImpTime(System(2)), "5/8") << "beats joined by + are summed";
    // A clef opening the measure stands at 0, before the first moment of the measure.
    EXPECT_EQ(ImpClefs(Measure(0, 0)), "1@0");
    EXPECT_EQ(ImpClefs(Measure(0, 1)), "2@0");
}

TEST_F(MusicXmlImportTest, ClefsStandAfterTheNotesBeforeThemAndUnknownOnesAreSkipped)
{
    struct Case {
        std::string clef;
        std::string expected;
    };
    const Case cases[] = {
        {"<sign>G</sign><line>2</line>", "1@26622"}, {"<sign>F</sign><line>4</line>", "2@26622"},
        {"<sign>C</sign><line>1</line>", "12@26622"}, {"<sign>C</sign><line>3</line>", "4@26622"},
        {"<sign>C</sign><line>4</line>", "5@26622"},  {"<sign>TAB</sign><line>5</line>", "11@26622"},
        {"<sign>percussion</sign>", "10@26622"},      {"", "1@26622"},
        {"<sign>G</sign><line>1</line>", ""},         {"<sign>F</sign><line>3</line>", ""},
        {"<sign>C</sign><line>5</line>", ""},         {"<sign>none</sign>", ""},
        {"<sign>G</sign><line>2</line><clef-octave-change>1</clef-octave-change>", "6@26622"},
        {"<sign>G</sign><line>2</line><clef-octave-change>-1</clef-octave-change>", "7@26622"},
        {"<sign>F</sign><line>4</line><clef-octave-change>1</clef-octave-change>", "8@26622"},
        {"<sign>F</sign><line>4</line><clef-octave-change>-1</clef-octave-change>", "9@26622"},
        {"<sign>G</sign><line>2</line><clef-octave-change>2</clef-octave-change>", "1@26622"},
        {"<sign>G</sign><line>1</line><clef-octave-change>-1</clef-octave-change>", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clef);
        const std::size_t before = score.GetPartCount();
        // u = 2048; the rests make sum 12, the last of one division at 24575:
        // the clef stands after it, just before the moment at 26623.
        ASSERT_TRUE(Import(ImpSinglePart({ImpDivisionsTime(4, 4, 4) + ImpRest(4) + ImpRest(4) + ImpRest(3) + ImpRest(1) +
                                          "<attributes><clef>" + c.clef + "</clef></attributes>" + ImpRest(4)})))
            << error;
        // With 16 divisions to the measure, 12 of them past, the next moment is at 2048 * 13 - 1 =
        // 26623. The clef takes the place just before, 26622, so it stays between the rests on
        // either side.
        EXPECT_EQ(ImpClefs(*score.GetPart(before)->GetSystemManager()->GetStaff(0)->GetMeasure(0)), c.expected);
    }
}

TEST_F(MusicXmlImportTest, StaffDetailsHideStavesAndSetTheirLines)
{
    // Hiding and the line count come in one element in the second measure. Neither is repeated in
    // the third, so the test also shows that both carry over to later measures until something
    // changes them.
    const std::string hide = "<attributes><staff-details print-object=\"no\"><staff-lines>1</staff-lines>"
                             "</staff-details></attributes>";
    const std::string show = "<attributes><staff-details print-object=\"yes\"/></attributes>";
    ASSERT_TRUE(Import(ImpSinglePart({ImpRest(4), hide, ImpRest(4), show, ImpRest(4)}))) << error;
    const bool shown[] = {true, false, false, true, true};
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_EQ(Measure(k).IsShown(), shown[k]) << k;
    // Showing the staff again says nothing about lines, so the last measure keeps the single line
    // set in the second. The first measure keeps its five: a change does not reach back.
    EXPECT_EQ(Measure(0).GetVisibleLineCount(), 5);
    EXPECT_EQ(Measure(1).GetVisibleLineCount(), 1);
    EXPECT_EQ(Measure(4).GetVisibleLineCount(), 1);
}

TEST_F(MusicXmlImportTest, TransposeReachesEveryVoiceOfTheFirstStaff)
{
    ASSERT_TRUE(Import(ImpSinglePart(
        {"<attributes><staves>2</staves><transpose><diatonic>-1</diatonic><chromatic>-2</chromatic></transpose>"
         "</attributes>"})))
        << error;
    // The chromatic step alone gives the -2; the diatonic one is not added. The second staff keeps
    // the value that leaves the transposition to the staff.
    for (int voice = 0; voice < 4; ++voice) {
        EXPECT_EQ(Staff(0).VoiceInstrument(voice).m_nTransposition, -2);
        EXPECT_EQ(Staff(1).VoiceInstrument(voice).m_nTransposition, CMidiInstrument::kTranspositionAsStaff);
    }
}

TEST_F(MusicXmlImportTest, DivisionsBelowOneStopTheAttributes)
{
    // Zero divisions would leave the measure without a length. The attributes are dropped from
    // there on, so the key written after them does not arrive and the default of 4 divisions
    // stays, yet the import goes on and succeeds.
    ASSERT_TRUE(Import(ImpSinglePart(
        {"<attributes><divisions>0</divisions><key><fifths>3</fifths></key></attributes>" + ImpRest(4)})))
        << error;
    EXPECT_EQ(divisions, 4);
    EXPECT_EQ(ImpKey(Measure(0)), "-");
}

// ---- Barlines ----

TEST_F(MusicXmlImportTest, BarlinesChangeTheirKindAsTheirStyleAndRepeatSay)
{
    // The barline between two measures is one object fed from both sides: the right barline of
    // measure 1 sets it first, then the left one of measure 2 is joined to what is there. That is
    // why a final or a double followed by a start repeat has a kind of its own.
    struct Case {
        const char* what;
        std::string first;    // barlines of measure 1
        std::string second;   // barlines of measure 2
        std::int32_t kind;    // of the barline between them
        std::int32_t repeats;
    };
    // Without a valid times the repeat count stays at 2, so it is 2 even for barlines that repeat
    // nothing. A barline that names no location counts as a right one, while an unknown location
    // leaves the barline single.
    const Case cases[] = {
        {"final", ImpBarline("right", "light-heavy"), "", barlineFinal, 2},
        {"end repeat", ImpBarline("right", "light-heavy", "backward"), "", barlineEndRepeat, 2},
        {"start repeat", "", ImpBarline("left", "heavy-light", "forward"), barlineStartRepeat, 2},
        {"start repeat thrice", "", ImpBarline("left", "heavy-light", "forward", "3"), barlineStartRepeat, 3},
        {"start repeat, times 0 ignored", "", ImpBarline("left", "heavy-light", "forward", "0"), barlineStartRepeat, 2},
        {"double", ImpBarline("right", "light-light"), "", barlineDouble, 2},
        {"heavy-heavy", ImpBarline("right", "heavy-heavy"), "", barlineDouble, 2},
        {"end and start repeat", ImpBarline("right", "light-heavy", "backward"),
         ImpBarline("left", "heavy-light", "forward"), barlineEndAndStartRepeat, 2},
        {"double then start repeat", ImpBarline("right", "light-light"), ImpBarline("left", "heavy-light", "forward"),
         barlineDoubleThenStartRepeat, 2},
        {"final then start repeat", ImpBarline("right", "light-heavy"), ImpBarline("left", "heavy-light", "forward"),
         barlineFinalThenStartRepeat, 2},
        {"dotted changes nothing", ImpBarline("right", "dotted"), "", barlineSingle, 2},
        {"an unknown location", ImpBarline("middle", "light-heavy"), "", barlineSingle, 2},
        {"default location right", "<barline><bar-style>light-heavy</bar-style></barline>", "", barlineFinal, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = score.GetPartCount();
        ASSERT_TRUE(Import(ImpSinglePart({ImpRest(4) + c.first, ImpRest(4) + c.second}))) << error;
        // System 1 is the second measure's system, and its start barline is the line between the
        // two measures.
        const CBarlineChunk& barline = *score.GetPart(before)->GetSystemManager()->GetSystem(1)->GetStartBarline();
        EXPECT_EQ(barline.GetKind(), c.kind);
        EXPECT_EQ(barline.GetRepeatCount(), c.repeats);
    }
}

// ---- Rests and forward ----

TEST_F(MusicXmlImportTest, RestsAndForwardsFillTheirVoices)
{
    struct Case {
        const char* what;
        std::string content;
        std::vector<TImpRest> rests;
        int staff;
    };
    // Eight divisions to the measure: the first moment stands at 4095, the one after two divisions
    // at 4096 * 3 - 1 = 12287 and the one after four at 20479.
    const std::string divisions2 = ImpDivisionsTime(2, 4, 4);   // u = 4096
    // A rest without a voice asks for voice 1 and, if that is taken at the moment, gets the first
    // free slot. A forward with a voice becomes a rest of its length, and one without duration
    // still leaves a rest, code 9, that takes slot 0. In the last case three rests are written but
    // two are found: the grace rest moves nothing and leaves no rest.
    const Case cases[] = {
        {"a dotted quarter from its duration", divisions2 + ImpRest(3), {{4095, 4, 1, 0}}, 0},
        {"type and dots as written", divisions2 + ImpRest(3, "<type>eighth</type><dot/><dot/>"), {{4095, 5, 2, 0}}, 0},
        {"two voices share one event", divisions2 + ImpRest(4) + "<backup><duration>4</duration></backup>" +
                                            ImpRest(4, "<voice>2</voice>"),
         {{4095, 3, 0, 0}, {4095, 3, 0, 1}}, 0},
        {"a taken voice gives the first free one", divisions2 + ImpRest(4) +
                                                       "<backup><duration>4</duration></backup>" + ImpRest(4),
         {{4095, 3, 0, 0}, {4095, 3, 0, 1}}, 0},
        {"voice 7 takes the first free one", divisions2 + ImpRest(4, "<voice>7</voice>"), {{4095, 3, 0, 0}}, 0},
        {"a forward with a voice is a rest", divisions2 + ImpRest(4) + "<backup><duration>4</duration></backup>" +
                                                 "<forward><duration>4</duration><voice>2</voice></forward>" + ImpRest(2),
         {{4095, 3, 0, 0}, {4095, 3, 0, 1}, {20479, 4, 0, 0}}, 0},
        {"a forward without voice leaves a gap that hidden rests fill",
         divisions2 + "<forward><duration>4</duration></forward>" + ImpRest(2), {{4095, 3, 0, 0}, {20479, 4, 0, 0}}, 0},
        {"a forward without duration moves nowhere", divisions2 + "<forward><voice>1</voice></forward>" + ImpRest(2),
         {{4095, 9, 0, 0}, {4095, 4, 0, 1}}, 0},
        {"a forward on staff 0 is on staff 1", divisions2 + "<forward><duration>2</duration><voice>1</voice>"
                                                            "<staff>0</staff></forward>",
         {{4095, 4, 0, 0}}, 0},
        {"a rest on staff 2", divisions2 + ImpRest(8, "<staff>2</staff>"), {{4095, 2, 0, 0}}, 1},
        {"a rest on staff -3 is on staff 1", divisions2 + ImpRest(8, "<staff>-3</staff>"), {{4095, 2, 0, 0}}, 0},
        {"a grace rest takes no time", divisions2 + ImpRest(2, "<grace/>") + ImpRest(2) + ImpRest(2),
         {{4095, 4, 0, 0}, {12287, 4, 0, 0}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = score.GetPartCount();
        ASSERT_TRUE(Import(ImpSinglePart({c.content}))) << error;
        const CSystemManager& manager = *score.GetPart(before)->GetSystemManager();
        // The staff of each case counts from 0, so a rest on staff 2 is looked for at index 1.
        // That staff exists only because the rest names it, as the attributes ask for no second
        // one.
        EXPECT_EQ(ImpRests(*manager.GetStaff(c.staff)->GetMeasure(0)), c.rests);
    }
}

// ---- The loader's entry ----

std::string g_impMessage;
// The handler is a plain function and cannot carry state, so the text goes to a global. It answers
// as if OK had been pressed, and no dialog holds up the run.
int ImpCaptureMessage(const char* text, UINT, UINT)
{
    g_impMessage = text;
    return IDOK;
}

TEST_F(MusicXmlImportTest, ImportMusicXmlShowsOneMessageWithTheFileAndTheReason)
{
    // The progress flag and the message handler are global and outlive this test, so both are
    // saved here and put back at the end. The checks between are EXPECT and not ASSERT, because an
    // ASSERT would leave the function before they are restored.
    const bool inline_ = g_bProgressInline;
    g_bProgressInline = true;
    const AfxMessageBoxHandler old = AfxSetMessageBoxHandler(ImpCaptureMessage);

    path = folder.Path("broken.xml");
    WriteXmlTestFile(path, "<score-partwise><part-list>");
    // Cleared before each call, so that the text seen afterwards comes from that call. After the
    // good file it must still be empty: success shows no message.
    g_impMessage.clear();
    EXPECT_FALSE(ImportMusicXml(score, document, path.c_str()));
    EXPECT_NE(g_impMessage.find("broken.xml"), std::string::npos) << g_impMessage;
    EXPECT_NE(g_impMessage.find("no element found at line 1"), std::string::npos) << g_impMessage;
    EXPECT_EQ(score.GetPartCount(), 1u);

    path = folder.Path("good.xml");
    WriteXmlTestFile(path, ImpSinglePart({ImpRest(4)}));
    g_impMessage.clear();
    EXPECT_TRUE(ImportMusicXml(score, document, path.c_str()));
    EXPECT_EQ(g_impMessage, "");
    EXPECT_EQ(score.GetPartCount(), 2u);

    AfxSetMessageBoxHandler(old);
    g_bProgressInline = inline_;
}

// ---- Mutated files ----

// Notes with what a note and a direction can carry: a grace, a beamed
// triplet chord with a slur, a tie, articulations, dynamics, a hairpin, a
// pedal, a metronome mark and tempo words.
std::string ImpNotesOfEveryKind()
{
    const auto pitch = [](const char* step, int octave) {
        return std::string("<pitch><step>") + step + "</step><octave>" + std::to_string(octave) + "</octave></pitch>";
    };
    // The chord note shares the time of the note before it and the grace note has no duration, so
    // all this takes two divisions. The slur, tie, tuplet, beam and hairpin each begin and end
    // inside, which lets a mutation tear any of these pairs apart.
    return "<direction><direction-type><wedge type=\"crescendo\"/></direction-type><direction-type><metronome>"
           "<beat-unit>quarter</beat-unit><per-minute>96</per-minute></metronome></direction-type><direction-type>"
           "<words>Andante</words></direction-type><direction-type><pedal type=\"start\"/></direction-type>"
           "<staff>1</staff></direction>"
           "<note><grace slash=\"yes\"/>" + pitch("D", 5) + "<voice>1</voice><type>16th</type></note>"
           "<note>" + pitch("C", 5) + "<duration>1</duration><tie type=\"start\"/><voice>1</voice><type>eighth</type>"
           "<stem>up</stem><accidental>sharp</accidental><time-modification><actual-notes>3</actual-notes>"
           "<normal-notes>2</normal-notes></time-modification><beam number=\"1\">begin</beam><notations><tuplet "
           "type=\"start\"/><slur number=\"1\" type=\"start\"/><articulations><staccato/></articulations><dynamics>"
           "<mf/></dynamics></notations></note>"
           "<note><chord/>" + pitch("E", 5) + "<duration>1</duration><voice>1</voice><type>eighth</type></note>"
           "<note>" + pitch("C", 5) + "<duration>1</duration><tie type=\"stop\"/><voice>1</voice><type>eighth</type>"
           "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>"
           "<beam number=\"1\">end</beam><beam number=\"2\">backward hook</beam><notations><tuplet type=\"stop\"/>"
           "<slur number=\"1\" type=\"stop\" placement=\"below\"/></notations></note>"
           "<direction><direction-type><wedge type=\"stop\"/></direction-type><direction-type><dynamics><f/>"
           "</dynamics></direction-type></direction>";
}

TEST_F(MusicXmlImportTest, AThousandMutatedFilesImportOrFailWithAReason)
{
    // The two divisions of notes and the rest of 4 on the second staff fill the six divisions of
    // 3/4. The second measure steps back over its rest and adds a forward in voice 2, so a damaged
    // number can hit durations, staves, voices and barlines alike.
    const std::string fixture = ImpDocument(
        ImpScorePart("P1", "Piano",
                     "<score-instrument id=\"I1\"><instrument-name>Piano</instrument-name></score-instrument>"
                     "<midi-instrument id=\"I1\"><midi-channel>1</midi-channel><volume>80</volume></midi-instrument>") +
            ImpScorePart("P2", "Bass"),
        ImpPart("P1", {ImpDivisionsTime(2, 3, 4) + "<attributes><key><fifths>-2</fifths></key><staves>2</staves>"
                                                   "<clef number=\"2\"><sign>F</sign><line>4</line></clef></attributes>" +
                           ImpNotesOfEveryKind() + ImpRest(4, "<staff>2</staff>") +
                           ImpBarline("right", "light-heavy", "backward"),
                       "<print new-page=\"yes\"/>" + ImpRest(6, "<type>half</type><dot/>") +
                           "<backup><duration>6</duration></backup><forward><duration>2</duration><voice>2</voice>"
                           "</forward>" + ImpBarline("left", "heavy-light", "forward", "3")}) +
            ImpPart("P2", {ImpRest(4), ImpRest(4)}));
    // With the spacing on, each mutated file that still imports also goes through the layout,
    // which has to cope with whatever the reading made of it.
    spaced = true;
    // The untouched file has to import first; otherwise the failures in the loop would say nothing
    // about the mutations.
    ASSERT_TRUE(Import(fixture)) << error;

    std::mt19937 random(5612);
    // Digits change values, while the signs, angle brackets, slash, quote and equals sign break or
    // reshape the markup. The choice below takes one off the size to leave out the closing zero of
    // the literal.
    const char digits[] = "0123456789-<>/\"=";
    for (int round = 0; round < 1000; ++round) {
        std::string mutated = fixture;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // The text cannot run empty: at most four edits remove at most 16 characters each, far
            // fewer than the fixture has, so the remainder is always defined.
            const std::size_t at = random() % mutated.size();
            switch (random() % 4) {
            case 0: mutated[at] = digits[random() % (sizeof(digits) - 1)]; break;
            // An erase that reaches past the end stops at the end.
            case 1: mutated.erase(at, 1 + random() % 16); break;
            // Repeats a piece of up to 64 characters from elsewhere in the text, which can double
            // elements or put them where they do not belong. The piece is a copy, so inserting it
            // into its own source does no harm.
            case 2: mutated.insert(at, mutated.substr(random() % mutated.size(), 1 + random() % 64)); break;
            // The cast lets negative numbers through as well, so durations, staves and counts of
            // either sign and of great size are tried.
            default: mutated.insert(at, std::to_string(static_cast<int>(random()))); break;
            }
        }
        const std::size_t before = score.GetPartCount();
        const bool imported = Import(mutated);
        // Both file parts go into one score part, so a success adds exactly one and a failure
        // none. The round number is printed, and with the fixed seed it leads back to the same
        // file.
        ASSERT_EQ(score.GetPartCount(), before + (imported ? 1 : 0)) << round;
        if (!imported)
            EXPECT_FALSE(error.empty()) << round;
        // Must hold after success and failure alike, since the next round uses the same
        // transaction again.
        ASSERT_FALSE(transaction.IsStepOpen()) << round;
        // Keep the score small.
        if (score.GetPartCount() > 20)
            while (score.GetPartCount() > 1)
                score.RemovePartAt(1);
    }
}

} // namespace
} // namespace jx
