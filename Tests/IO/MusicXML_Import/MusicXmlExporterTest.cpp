/*
 * Checks the MusicXML exporter from the outside: a test builds a small score, exports it and
 * compares names, attributes and texts in the tree loaded back. The tests go from the document
 * frame, file names and failed writes through measures, barlines, page layout and attributes to
 * the numbers given to open spans. The first one guards the validity check that the fixture runs
 * on its exports. Where a test uses an exporter of its own, Prepare must succeed for a part before
 * ExportPart can write it. The fixture keeps one tree, so elements are read before the next
 * export.
 */
#include "MusicXmlExportFixture.h"

#include "Items/CJumpChunk.h"

namespace jx {
namespace {

using test::CheckMusicXmlFile;
using test::ExportAll;
using test::ExportAttr;
using test::ExportChildNames;
using test::ExportText;
using test::ForwardOf;
using test::MusicXmlExportTest;
using test::ReadXmlTestFile;
using test::WriteXmlTestFile;
using test::XmlWriterFileSizeLimit;

// The check every export passes through: it must refuse what the schema or
// the DTD refuses, or every export test would pass on anything.
TEST(MusicXmlSchemaCheck, RefusesWhatTheSchemaOrTheDtdRefuses)
{
    // The head declares part P1 and leaves the root open, so on its own it serves as the text that
    // is not well-formed.
    const std::string head = "<?xml version=\"1.0\"?>\n<score-partwise version=\"4.0\"><part-list>"
                             "<score-part id=\"P1\"><part-name>A</part-name></score-part></part-list>";
    // Completes the head with one note. The two arguments are the spots where a case can go wrong:
    // the id that the part refers to and the step of the pitch.
    const auto file = [&](const std::string& part, const std::string& step) {
        return head + "<part id=\"" + part + "\"><measure number=\"1\"><note><pitch><step>" + step +
               "</step><octave>4</octave></pitch><duration>4</duration></note></measure></part></score-partwise>";
    };
    test::XmlTestFolder folder;
    // H is plain text to the DTD, so it takes the schema to refuse it. P2 refers to an id that no
    // score-part declares. The valid case shows that the same text passes when neither spot is
    // altered.
    const struct {
        const char* name;
        std::string text;
        bool valid;
    } cases[] = {{"valid", file("P1", "C"), true},
                 {"a step the schema does not know", file("P1", "H"), false},
                 {"a part naming an undeclared id", file("P2", "C"), false},
                 {"not well-formed", head, false}};
    for (const auto& c : cases) {
        const std::string path = folder.Path(c.name);
        WriteXmlTestFile(path, c.text);
        // The second call supplies the message shown on a failure.
        EXPECT_EQ(CheckMusicXmlFile(path).empty(), c.valid) << c.name << ": " << CheckMusicXmlFile(path);
    }
}

// ---- Document frame, files and parts ----

TEST_F(MusicXmlExportTest, WritesTheDocumentFrameOfAnAwkwardTitleValidly)
{
    score.GetPart(0)->PageFormats().SetDefaultFormat(0, CPageFormat());
    // The literal is split after the control character because the hex escape would take the B as
    // another digit. The last four bytes before the closing quote are one character, a musical G
    // clef in UTF-8.
    score.SetTitle("A\x01" "B\nC\xF0\x9D\x84\x9E");
    score.SetComposer("J. & S.");
    const CJXXmlElement* root = Export();
    EXPECT_EQ(ExportChildNames(root), "movement-title identification defaults part-list part");
    EXPECT_EQ(ExportAttr(root, "version"), "2.0");
    // XML 1.0 does not allow the character 1, so it is dropped; the line break comes back as a
    // carriage return, and the clef's four bytes are unchanged.
    EXPECT_EQ(ExportText(root, "movement-title"), "AB\rC\xF0\x9D\x84\x9E");
    EXPECT_EQ(ExportText(root, "creator"), "J. & S.");
    EXPECT_EQ(ExportAll(root, "supports").size(), 2u);
    EXPECT_EQ(ExportText(root, "millimeters"), "6.00");
    // 6 millimetres are 40 tenths, so a length in millimetres is multiplied by 40 / 6: the page
    // height of 279.4 gives 1862.67, the width of 215.9 gives 1439.33 and the margin of 12.7 gives
    // 84.67.
    EXPECT_EQ(ExportText(root, "tenths"), "40");
    // US Letter with half-inch margins, in tenths.
    EXPECT_EQ(ExportText(root, "page-height"), "1862.67");
    EXPECT_EQ(ExportText(root, "page-width"), "1439.33");
    EXPECT_EQ(ExportText(root, "left-margin"), "84.67");
    // The document type stands before the root element, so it is looked for in the text of the
    // file itself.
    const std::string text = ReadXmlTestFile(folder.Path("song.xml"));
    EXPECT_NE(text.find("<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 1.1 Partwise//EN\""),
              std::string::npos);
}

// The mode decides which page-margins are written: none for 0, one set for both sides for 1, 2 and
// 5, and separate odd and even sets for 3 and 4. Mode 9 has no margins and still gets a
// page-layout.
TEST_F(MusicXmlExportTest, PageLayoutFollowsThePageFormatMode)
{
    struct Case {
        int mode;
        const char* margins;   // the types of the page-margins written
        bool layout;
    };
    const Case cases[] = {{0, "", false}, {1, "both", true}, {2, "both", true}, {3, "odd even", true},
                          {4, "odd even", true}, {5, "both", true}, {9, "", true}};
    // All default formats get the same page, so the expected height does not depend on which of
    // them a mode picks.
    for (int i = 0; i < kDefaultPageFormatCount; ++i)
        score.GetPart(0)->PageFormats().SetDefaultFormat(i, CPageFormat());
    for (const Case& c : cases) {
        score.GetPart(0)->PageFormats().SetMode(c.mode);
        const CJXXmlElement* root = Export();
        // The search is held to defaults because a print element can carry a page-layout too.
        const auto layouts = ExportAll(ExportAll(root, "defaults").front(), "page-layout");
        ASSERT_EQ(layouts.size(), c.layout ? 1u : 0u) << c.mode;
        std::string types;
        for (const CJXXmlElement* margins : ExportAll(ExportAll(root, "defaults").front(), "page-margins"))
            types += (types.empty() ? "" : " ") + ExportAttr(margins, "type");
        EXPECT_EQ(types, c.margins) << c.mode;
        // Mode 5 writes a layout, but its height is not compared here.
        if (c.layout && c.mode != 5)
            EXPECT_EQ(ExportText(layouts.front(), "page-height"), "1862.67") << c.mode;
    }
}

// A part's number is its index plus one and is added when there is more than one part. A suffix
// starts at a dot inside the last path component: in /d.v2/song the dot belongs to a folder, and
// the leading dot of .hidden belongs to the name, so both get the number at the very end.
TEST(MusicXmlExportPaths, PutsThePartNumberBeforeTheLastSuffix)
{
    struct Case {
        const char* path;
        int part;
        std::size_t parts;
        const char* expected;
    };
    const Case cases[] = {
        {"/d/song.xml", 0, 1, "/d/song.xml"},
        {"/d/song.xml", 0, 3, "/d/song_part1.xml"},
        {"/d/song.xml", 2, 3, "/d/song_part3.xml"},
        {"/d/a.musicxml", 0, 2, "/d/a_part1.musicxml"},
        {"/d.v2/song", 1, 2, "/d.v2/song_part2"},
        {"/d/.hidden", 0, 2, "/d/.hidden_part1"},
        {"x", 0, 2, "x_part1"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CMusicXmlExporter::PartFilePath(c.path, c.part, c.parts), c.expected) << c.path;
}

TEST_F(MusicXmlExportTest, AScoreOfThreePartsGivesThreeFiles)
{
    // The fixture has already made part 0, so two more make three.
    Step([this] {
        score.InsertPart(transaction, 1);
        score.InsertPart(transaction, 2);
    });
    Export("song.xml");
    // The plain song.xml must not appear beside the numbered files.
    EXPECT_EQ(folder.Entries(), (QStringList{"song_part1.xml", "song_part2.xml", "song_part3.xml"}));
}

TEST_F(MusicXmlExportTest, AFailedExportLeavesTheOlderFileAsItWas)
{
    // Forty systems make the file longer than the 4096 bytes allowed below, so the export breaks
    // off while writing.
    GrowTo(40);
    const std::string path = folder.Path("song.xml");
    const std::string older = "<older/>";
    WriteXmlTestFile(path, older);
    CMusicXmlExporter exporter(score, path.c_str());
    ASSERT_TRUE(exporter.Prepare(0));
    {
        // The limit ends with this block, before the file is read back.
        XmlWriterFileSizeLimit fullDisk(4096);
        EXPECT_FALSE(exporter.ExportPart(nullptr, 0));
    }
    EXPECT_EQ(ReadXmlTestFile(path), older);
    // No half-written or temporary file may be left next to the old one.
    EXPECT_EQ(folder.Entries(), QStringList{"song.xml"});

    // The folder named missing does not exist. Prepare succeeds all the same, and the failure
    // comes when the part is written.
    CMusicXmlExporter missing(score, folder.Path("missing/song.xml").c_str());
    ASSERT_TRUE(missing.Prepare(0));
    EXPECT_FALSE(missing.ExportPart(nullptr, 0));
}

TEST_F(MusicXmlExportTest, ExportsOnlyWhatWasPreparedOnTheInterfaceThread)
{
    const std::string path = folder.Path("song.xml");
    CMusicXmlExporter exporter(score, path.c_str());
    // Nothing has been prepared yet, so the export refuses.
    EXPECT_FALSE(exporter.ExportPart(nullptr, 0));
    // The score has just part 0, and after the refused Prepare the export of part 1 must fail as
    // well.
    EXPECT_FALSE(exporter.Prepare(1));
    EXPECT_FALSE(exporter.ExportPart(nullptr, 1));
    // The refused exports must not leave even an empty file.
    EXPECT_TRUE(folder.Entries().isEmpty());
    // The refusals leave the exporter usable: the same object now prepares and writes part 0.
    ASSERT_TRUE(exporter.Prepare(0));
    EXPECT_TRUE(exporter.ExportPart(nullptr, 0));
    EXPECT_EQ(CheckMusicXmlFile(path), "");
}

TEST_F(MusicXmlExportTest, CutsTheStavesIntoPartsByStaffGroup)
{
    // Staves 0-1 a grand staff, 2 an ossia that continues no group, 3 a
    // staff whose flags say it continues a group: after the ossia it opens
    // a part of its own.
    AddStaff();
    // The ossia takes index 2, between the grand staff and the last staff.
    AddStaff(ossiaBelow);
    AddStaff();
    Bracket(0, 1);
    // 7 sets the three lowest flags and not 0x100, so this staff does not claim to continue a
    // group.
    Staff(2).SetBracketingDirect(7);
    Staff(3).SetBracketingDirect(0x100);
    // PianoL is written as Piano, while PianoLeft must stay whole: a lone L at the end is cut, not
    // a longer ending that begins with one.
    Staff(0).SetName("PianoL");
    Staff(3).SetName("PianoLeft");
    Staff(3).SetShortName("PL");
    const CJXXmlElement* root = Export();
    const auto parts = ExportAll(root, "score-part");
    // Four staves give two parts, as the ossia gets no score-part.
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(ExportAttr(parts[0], "id"), "P1");
    EXPECT_EQ(ExportText(parts[0], "part-name"), "Piano");
    EXPECT_EQ(ExportText(parts[0], "part-abbreviation"), "Pno");
    EXPECT_EQ(ExportText(parts[1], "part-name"), "PianoLeft");
    EXPECT_EQ(ExportText(parts[1], "part-abbreviation"), "PL");
    // The first part counts two staves, so the ossia is not among them; a part of one staff writes
    // no count.
    EXPECT_EQ(ExportText(ExportAll(root, "part")[0], "staves"), "2");
    EXPECT_EQ(ExportText(ExportAll(root, "part")[1], "staves"), "<none>");
}

TEST_F(MusicXmlExportTest, DeclaresEachMidiInstrumentOnceAndNamesItForEveryVoice)
{
    AddStaff();
    Bracket(0, 1);
    // Three voices get a rest: 0 and 1 of the upper staff and 0 of the lower.
    Rest(Measure(0, 0), 0, 2, 0, 0);
    Rest(Measure(0, 0), 0, 2, 0, 1);
    Rest(Measure(0, 1), 0, 2, 0, 0);
    Staff(0).VoiceInstrument(0).m_nVolume = 127;
    Staff(0).VoiceInstrument(0).m_nBalance = 0;
    // The copies are made after the volume and the balance are set, so all three voices hold equal
    // instruments and one declaration can serve them.
    Staff(0).VoiceInstrument(1) = Staff(0).VoiceInstrument(0);
    // The lower staff plays on the upper staff's voice-0 instrument.
    Staff(1).VoiceInstrument(0) = Staff(0).VoiceInstrument(0);
    const CJXXmlElement* root = Export();
    const auto declared = ExportAll(root, "score-instrument");
    ASSERT_EQ(declared.size(), 1u);
    EXPECT_EQ(ExportAttr(declared[0], "id"), "P1-S0V0");
    EXPECT_EQ(ExportText(root, "volume"), "100");
    EXPECT_EQ(ExportText(root, "pan"), "-90");

    // Export keeps its exporters to itself, so a separate one is run here and asked for the ids.
    CMusicXmlExporter exporter(score, folder.Path("again.xml").c_str());
    ASSERT_TRUE(exporter.Prepare(0));
    ASSERT_TRUE(exporter.ExportPart(nullptr, 0));
    const TPartGroup& group = exporter.GetPartGroups().front();
    // Voice 1, and below it the lower staff, answer with the id of the declared instrument, that
    // of staff 0 and voice 0.
    EXPECT_STREQ(exporter.GetInstrumentId(group, 0, 1), "P1-S0V0");
    EXPECT_STREQ(exporter.GetInstrumentId(group, 1, 0), "P1-S0V0");
    // Voice 3 of the lower staff holds nothing and gets an empty id.
    EXPECT_STREQ(exporter.GetInstrumentId(group, 1, 3), "");
}

// Percentages are rounded up, so that reading them back with the fraction cut off gives the old
// value: 64 times 100 / 127 is 50.4 and is written as 51, and 51 times 127 / 100 is 64.8, cut to
// 64, where 50 would give 63. Pan goes from -90 at 0 through 0 at 64 to 90 at 127.
TEST_F(MusicXmlExportTest, ScalesVolumeAndPanToPercentAndDegrees)
{
    struct Case {
        int volume;
        int pan;
        const char* percent;
        const char* degrees;
    };
    // 99 and 64 are what "78" and "51" read as.
    const Case cases[] = {{127, 127, "100", "90"}, {99, 64, "78", "0"}, {64, 0, "51", "-90"}, {0, 0, "0", "-90"}};
    Rest(Measure(0), 0, 2);
    for (const Case& c : cases) {
        Staff(0).VoiceInstrument(0).m_nVolume = static_cast<std::uint8_t>(c.volume);
        Staff(0).VoiceInstrument(0).m_nBalance = static_cast<std::uint8_t>(c.pan);
        const CJXXmlElement* root = Export();
        EXPECT_EQ(ExportText(root, "volume"), c.percent) << c.volume;
        EXPECT_EQ(ExportText(root, "pan"), c.degrees) << c.pan;
    }
}

// Divisions is the number of units in a quarter. In these cases the shortest value, or the part
// added by a dot, gets ten units: a dotted quarter adds an eighth, so 20, and a dotted sixteenth
// adds a thirty-second, an eighth of a quarter, so 80. With nothing shorter than a quarter it is
// 10.
TEST_F(MusicXmlExportTest, DivisionsMakeEveryDurationWhole)
{
    struct Case {
        int code;
        int dots;
        const char* divisions;
    };
    const Case cases[] = {{2, 0, "10"}, {4, 1, "20"}, {5, 0, "20"}, {6, 1, "80"}};
    for (const Case& c : cases) {
        CMeasure& measure = Measure(0);
        // Taking out the first chunk until none is left clears what the previous case put into the
        // measure.
        while (measure.GetChunkCount() != 0)
            measure.RemoveChunk(*measure.GetChunk(0), true, nullptr);
        // The half rest is the same in all cases and needs no unit finer than a quarter, so the
        // value after it decides the result.
        Rest(measure, 0, 3);
        Rest(measure, 16384, c.code, c.dots);
        EXPECT_EQ(ExportText(Export(), "divisions"), c.divisions) << c.code << " " << c.dots;
    }
}

// ---- Measures and barlines ----

TEST_F(MusicXmlExportTest, AMultiMeasureRestStandsForItsMeasures)
{
    // Of the two systems the first stands for four measures, so 4 + 1 give the five measures
    // expected below.
    GrowTo(2);
    System(0).SetMultiRestCount(4);
    System(0).GetStartBarline()->SetMeasureNumber(9);
    // The double line closes the whole run of rests, so it belongs to the fourth measure alone.
    System(0).GetEndBarline()->SetParamRaw(barlineParamKind, barlineDouble);
    Rest(Measure(0), 0, 2);
    const auto measures = Measures(Export());
    ASSERT_EQ(measures.size(), 5u);
    std::string numbers;
    for (int i = 0; i < 4; ++i) {
        numbers += ExportAttr(measures[i], "number") + " ";
        // The print, and the width after it, go with the first of the four measures alone.
        EXPECT_EQ(ExportAll(measures[i], "print").size(), i == 0 ? 1u : 0u);
        EXPECT_EQ(ExportAttr(measures[i], "width") != "<none>", i == 0);
        EXPECT_EQ(ExportAll(measures[i], "barline").size(), i == 3 ? 1u : 0u);
        // Each measure holds its whole-measure rest, a rest note that
        // readers keep, not a bare move of the time.
        const auto notes = ExportAll(measures[i], "note");
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(ExportAttr(ExportAll(notes[0], "rest")[0], "measure"), "yes");
        // A whole rest lasts four quarters of 10 divisions.
        EXPECT_EQ(ExportText(notes[0], "duration"), "40");
        EXPECT_EQ(ExportText(notes[0], "type"), "whole");
        EXPECT_EQ(ForwardOf(measures[i]), "<none>");
    }
    EXPECT_EQ(numbers, "9 10 11 12 ");
    EXPECT_EQ(ExportText(measures[0], "multiple-rest"), "4");
    EXPECT_EQ(ExportText(measures[3], "bar-style"), "light-light");
}

TEST_F(MusicXmlExportTest, MeasureLengthFollowsTheTimeSignature)
{
    GrowTo(2);
    // The second system changes to 6/8, three quarters long, while the first keeps the meter it
    // had.
    Meter(1, 6, 8);
    Rest(Measure(0), 0, 5);
    Rest(Measure(1), 0, 5);
    const auto measures = Measures(Export());
    ASSERT_EQ(measures.size(), 2u);
    // Divisions 20: an eighth rest, then a forward to 60 (6/8); the first
    // measure, which ends early, is an upbeat and stays as short as it is.
    EXPECT_EQ(ExportAttr(measures[0], "implicit"), "yes");
    EXPECT_EQ(ForwardOf(measures[0]), "<none>");
    EXPECT_EQ(ExportAttr(measures[1], "implicit"), "<none>");
    // The eighth rest takes 10 of the 60 units, which leaves 50 to fill.
    EXPECT_EQ(ForwardOf(measures[1]), "50");
    EXPECT_EQ(ExportText(measures[1], "beats"), "6");
}

TEST_F(MusicXmlExportTest, StavesFollowOneAnotherWithBackupAndVoicesWithBackup)
{
    AddStaff();
    Bracket(0, 1);
    // Staff 1: a half rest in voice 1 and two quarter rests in voice 2.
    Rest(Measure(0, 0), 0, 3, 0, 0);
    // A position is a place across the measure and not a time: this voice's second quarter rest
    // stands at 16384, although just one quarter has passed in the voice.
    Rest(Measure(0, 0), 0, 4, 0, 1);
    Rest(Measure(0, 0), 16384, 4, 0, 1);
    Rest(Measure(0, 0), 16384 + 8192, 3, 0, 0);
    // Staff 2: one whole rest.
    Rest(Measure(0, 1), 0, 2);
    const CJXXmlElement* measure = Measures(Export()).front();
    std::string moves;
    // The direct children in their written order show how the time moves; a note is listed with
    // its voice and staff, a move with its length.
    for (const CJXXmlElement* child = measure->GetFirstChild(); child; child = child->GetNextSibling())
        if (child->GetName() == "note")
            moves += "note(" + ExportText(child, "voice") + "," + ExportText(child, "staff") + ") ";
        else if (child->GetName() == "backup" || child->GetName() == "forward")
            moves += std::string(child->GetName()) + "(" + ExportText(child, "duration") + ") ";
    // With 10 units to a quarter, the first voice reaches 20 and a backup of 20 returns to the
    // start for the second. Its two quarters end at 20, where the first voice's next half rest
    // begins without a move. A backup of 40 then leads to staff 2, whose first voice is number 5.
    EXPECT_EQ(moves, "note(1,1) backup(20) note(2,1) note(2,1) note(1,1) backup(40) note(5,2) ");
}

TEST_F(MusicXmlExportTest, WritesRepeatsEndingsAndJumps)
{
    GrowTo(3);
    // One barline carries both repeats here, and the export takes them apart: the end repeat
    // closes the first measure and the start repeat opens the second.
    CBarlineChunk& middle = *System(0).GetEndBarline();
    middle.SetParamRaw(barlineParamKind, barlineEndAndStartRepeat);
    // Bits 0 and 1 stand for endings 1 and 2, which begin in the measure after this barline.
    middle.SetEndingNumbers(0x3);
    CBarlineChunk& last = *System(1).GetEndBarline();
    last.SetEndsEnding(true);
    // The barline takes ownership of the jumps. They are added in another order than the expected
    // one: Fine is written before D.S. al Fine, and the segno moves on to the next measure.
    last.AddJump(std::make_unique<CJumpChunk>(transaction.NextId(), jumpDalSegnoAlFine));
    last.AddJump(std::make_unique<CJumpChunk>(transaction.NextId(), jumpFine));
    last.AddJump(std::make_unique<CJumpChunk>(transaction.NextId(), jumpSegno));
    const auto measures = Measures(Export());
    ASSERT_EQ(measures.size(), 3u);

    const auto first = ExportAll(measures[0], "barline");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(ExportAttr(first[0], "location"), "right");
    EXPECT_EQ(ExportText(first[0], "bar-style"), "light-heavy");
    EXPECT_EQ(ExportAttr(ExportAll(first[0], "repeat")[0], "direction"), "backward");

    const auto second = ExportAll(measures[1], "barline");
    // The first barline opens the measure with the start repeat and the ending, and the second
    // closes the ending.
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(ExportText(second[0], "bar-style"), "heavy-light");
    EXPECT_EQ(ExportAttr(ExportAll(second[0], "repeat")[0], "direction"), "forward");
    EXPECT_EQ(ExportAttr(ExportAll(second[0], "ending")[0], "number"), "1, 2");
    EXPECT_EQ(ExportAttr(ExportAll(second[0], "ending")[0], "type"), "start");
    EXPECT_EQ(ExportAttr(second[1], "location"), "right");
    // The stop repeats the numbers from the start of the ending, as none are set on the closing
    // barline.
    EXPECT_EQ(ExportAttr(ExportAll(second[1], "ending")[0], "number"), "1, 2");
    EXPECT_EQ(ExportAttr(ExportAll(second[1], "ending")[0], "type"), "stop");
    std::string words;
    for (const CJXXmlElement* w : ExportAll(measures[1], "words"))
        words += std::string(w->GetText()) + "|";
    EXPECT_EQ(words, "Fine|D.S. al Fine|");
    EXPECT_EQ(ExportAll(measures[2], "segno").size(), 1u);
}

TEST_F(MusicXmlExportTest, LinesAndPagesOfTheLayoutBreakTheMeasures)
{
    // A grand staff of six systems, two to a line and two lines to a page,
    // with the title's room above the first page.
    AddStaff();
    Bracket(0, 1);
    GrowTo(6);
    // 54 units make a tenth, so a line spacing of 540 is 10 tenths. A staff is four spaces or 2160
    // high; with 1080 above and 2160 below it takes 5400, and a system of two staves 10800.
    for (std::size_t k = 0; k < 6; ++k) {
        System(k).SetWidth(20000);
        System(k).SetParam(systemParamLineSpacing, 540);
        System(k).SetParam(systemParamLeftIndent, 1080);
        System(k).SetParam(systemParamRightIndent, 540);
        System(k).SetParam(systemParamTopOffset, 270);
        for (int s = 0; s < 2; ++s) {
            Measure(k, s).SetParamDirect(measureParamLineSpacing, 540);
            Measure(k, s).SetParamDirect(measureParamSpaceAbove, 1080);
            Measure(k, s).SetParamDirect(measureParamSpaceBelow, 2160);
        }
    }
    score.GetPart(0)->SetParam(partParamTitleShown, 1);
    score.GetPart(0)->SetParam(partParamComposerShown, 0);
    CPageFormat format;
    format.m_nLeftMargin = format.m_nRightMargin = format.m_nTopMargin = format.m_nBottomMargin = 4572;
    // The margins are added on both sides, so 50000 by 30000 remain for the music: two systems of
    // 20000 fit on a line where three do not, and two lines of 10800 fit on a page where three do
    // not.
    format.m_nWidth = 50000 + 2 * 4572;
    format.m_nHeight = 30000 + 2 * 4572;
    score.GetPart(0)->PageFormats().SetMode(1);
    score.GetPart(0)->PageFormats().SetDefaultFormat(0, format);

    struct Case {
        const char* breaks;   // new-system and new-page
        const char* layout;   // page-height and bottom-margin of a new page
        const char* distance; // top-system-distance or system-distance
        const char* staff;    // staff-distance of staff 2
    };
    // Systems 0, 2 and 4 begin a line, and system 4 also begins the second page. The page height
    // is 39144 / 54, or 724.89. The bottom margin of 4572 is 84.67 tenths, and half of that,
    // 42.33, is expected. The staff distance is the 2160 below one staff plus the 1080 above the
    // next, and 3240 / 54 is 60. The top distance of the first page exceeds that of the second by
    // 84 tenths.
    const Case cases[] = {
        {"<none> <none>", "724.89 42.33", "top 119", "60"}, {"no <none>", "<none>", "<none>", "<none>"},
        {"yes <none>", "<none>", "85", "60"},               {"no <none>", "<none>", "<none>", "<none>"},
        {"yes yes", "724.89 42.33", "top 35", "60"},        {"no <none>", "<none>", "<none>", "<none>"},
    };
    const auto measures = Measures(Export());
    ASSERT_EQ(measures.size(), 6u);
    for (std::size_t k = 0; k < 6; ++k) {
        const Case& c = cases[k];
        const auto prints = ExportAll(measures[k], "print");
        ASSERT_EQ(prints.size(), 1u) << k;
        const CJXXmlElement* print = prints[0];
        EXPECT_EQ(ExportAttr(print, "new-system") + " " + ExportAttr(print, "new-page"), c.breaks) << k;
        const std::string layout = ExportAll(print, "page-layout").empty()
                                       ? "<none>"
                                       : ExportText(print, "page-height") + " " + ExportText(print, "bottom-margin");
        EXPECT_EQ(layout, c.layout) << k;
        const std::string top = ExportText(print, "top-system-distance");
        // The word top keeps the two kinds of distance apart, which a lone number would not.
        EXPECT_EQ(top != "<none>" ? "top " + top : ExportText(print, "system-distance"), c.distance) << k;
        EXPECT_EQ(ExportText(print, "staff-distance"), c.staff) << k;
        // The rows with a staff distance are the starts of lines; the other measures are not asked
        // for margins, since front needs a list that is not empty.
        if (std::string(c.staff) != "<none>") {
            const CJXXmlElement* margins = ExportAll(print, "system-margins").front();
            // The indents of 1080 and 540 units are 20 and 10 tenths.
            EXPECT_EQ(ExportText(margins, "left-margin"), "20") << k;
            EXPECT_EQ(ExportText(margins, "right-margin"), "10") << k;
            EXPECT_EQ(ExportAttr(ExportAll(print, "staff-layout")[0], "number"), "2") << k;
        }
    }
}

// Bit 0 is ending 1, so 0x4 is the third ending and the highest of the 32 bits is ending 32.
TEST(MusicXmlExportEndings, NamesTheSetBitsFromOne)
{
    EXPECT_STREQ(CMusicXmlExporter::EndingNumbers(0x3), "1, 2");
    EXPECT_STREQ(CMusicXmlExporter::EndingNumbers(0x4), "3");
    EXPECT_STREQ(CMusicXmlExporter::EndingNumbers(0x80000001u), "1, 32");
}

// ---- Attributes ----

TEST_F(MusicXmlExportTest, OpensAOneStaffPartWithItsAttributes)
{
    Meter(0, 3, 4);
    Key(0, 0, 2, keyFlats);
    Clef(0, 0, clefTreble);
    const CJXXmlElement* attributes = ExportAll(Measures(Export()).front(), "attributes").front();
    // The schema fixes this order of the children. There is no staves element, as the part has one
    // staff.
    EXPECT_EQ(ExportChildNames(attributes), "divisions key time clef staff-details");
    // Flats are counted below zero.
    EXPECT_EQ(ExportText(attributes, "fifths"), "-2");
    EXPECT_EQ(ExportText(attributes, "beats"), "3");
    EXPECT_EQ(ExportText(attributes, "beat-type"), "4");
    EXPECT_EQ(ExportText(attributes, "sign"), "G");
    EXPECT_EQ(ExportText(attributes, "line"), "2");
    EXPECT_EQ(ExportAttr(ExportAll(attributes, "clef")[0], "number"), "<none>");
    // The staff details name their staff even here, while the clef does not.
    EXPECT_EQ(ExportAttr(ExportAll(attributes, "staff-details")[0], "number"), "1");
}

// A cancel holds the signs that the new key drops: from 3 sharps to 1 it is 2, and on a change
// from flats to sharps it is all the old ones, -2. A key that just adds signs has no cancel, and
// an unchanged key is not written at all.
TEST_F(MusicXmlExportTest, WritesKeyChangesWithTheirCancels)
{
    struct Case {
        int fromCount, fromKind, toCount, toKind;
        const char* cancel;
        const char* fifths;
    };
    const Case cases[] = {{3, keySharps, 1, keySharps, "2", "1"},
                          {2, keyFlats, 1, keySharps, "-2", "1"},
                          {1, keySharps, 3, keySharps, "<none>", "3"},
                          {2, keySharps, 2, keySharps, "<none>", "<none>"}};
    GrowTo(2);
    for (const Case& c : cases) {
        // Both measures get their key anew, so a case does not depend on the one before it.
        Key(0, 0, c.fromCount, c.fromKind);
        Key(1, 0, c.toCount, c.toKind);
        const CJXXmlElement* second = Measures(Export())[1];
        EXPECT_EQ(ExportText(second, "cancel"), c.cancel) << c.fromCount << " to " << c.toCount;
        EXPECT_EQ(ExportText(second, "fifths"), c.fifths) << c.fromCount << " to " << c.toCount;
    }
}

TEST_F(MusicXmlExportTest, AGrandStaffWritesOneKeyUnlessItsStavesDiffer)
{
    AddStaff();
    Bracket(0, 1);
    Key(0, 0, 1, keySharps);
    Key(0, 1, 1, keySharps);
    auto keys = ExportAll(Export(), "key");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(ExportAttr(keys[0], "number"), "<none>");
    Key(0, 1, 2, keySharps);
    // The pointers from the first export are replaced together with the tree.
    keys = ExportAll(Export(), "key");
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(ExportAttr(keys[0], "number"), "1");
    EXPECT_EQ(ExportText(keys[1], "fifths"), "2");
}

TEST_F(MusicXmlExportTest, WritesCommonAndCutTimeAsSymbols)
{
    struct Case {
        int beats, beatType;
        const char* symbol;
        const char* written;
    };
    // A beat type of 0 asks for the symbol, and the beats choose it: 4 gives common time, written
    // as 4/4, and 2 gives cut time, written as 2/2. An ordinary meter has no symbol.
    const Case cases[] = {{4, 0, "common", "4/4"}, {2, 0, "cut", "2/2"}, {6, 8, "<none>", "6/8"}};
    for (const Case& c : cases) {
        Meter(0, c.beats, c.beatType);
        const CJXXmlElement* time = ExportAll(Export(), "time").front();
        EXPECT_EQ(ExportAttr(time, "symbol"), c.symbol);
        EXPECT_EQ(ExportText(time, "beats") + "/" + ExportText(time, "beat-type"), c.written);
    }
}

TEST_F(MusicXmlExportTest, TablatureStavesGetTheirLinesAndTuning)
{
    struct Case {
        int lines;
        const char* tuning;
    };
    // The strings run from the lowest up, one to a staff line. Their octaves are one above the
    // sound of a guitar or a bass, whose lowest strings sound E2 and E1.
    const Case cases[] = {{6, "E3 A3 D4 G4 B4 E5 "}, {4, "E2 A2 D3 G3 "}};
    Clef(0, 0, clefTablature);
    for (const Case& c : cases) {
        Measure(0).SetStaffLineCount(c.lines);
        const CJXXmlElement* details = ExportAll(Export(), "staff-details").front();
        EXPECT_EQ(ExportText(details, "staff-lines"), std::to_string(c.lines));
        std::string tuning;
        for (const CJXXmlElement* line : ExportAll(details, "staff-tuning"))
            tuning += ExportText(line, "tuning-step") + ExportText(line, "tuning-octave") + " ";
        EXPECT_EQ(tuning, c.tuning);
        // This second export loads the tree again, so it comes after the last use of details.
        EXPECT_EQ(ExportText(Export(), "sign"), "TAB");
    }
}

TEST_F(MusicXmlExportTest, TransposingInstrumentsWriteTheirInterval)
{
    struct Case {
        int semitones;
        const char* written;   // diatonic chromatic octave-change
    };
    // Whole octaves are split off and the remainder keeps its sign: -14 semitones are one octave
    // down and 2 semitones more, which is one degree. 6 semitones count as 4 degrees, a fifth. 12
    // leave nothing but the octave, and 0 writes no transpose element.
    const Case cases[] = {{-14, "-1 -2 -1"}, {6, "4 6 0"}, {12, "0 0 1"}, {0, "<none>"}};
    for (const Case& c : cases) {
        Staff(0).VoiceInstrument(0).m_nTransposition = c.semitones;
        const CJXXmlElement* root = Export();
        const auto transpose = ExportAll(root, "transpose");
        const std::string written = transpose.empty() ? "<none>"
                                                      : ExportText(root, "diatonic") + " " +
                                                            ExportText(root, "chromatic") + " " +
                                                            ExportText(root, "octave-change");
        EXPECT_EQ(written, c.written) << c.semitones;
    }
}

TEST_F(MusicXmlExportTest, EverySystemStartsWithAttributesThatSayWhatChanged)
{
    AddStaff();
    Bracket(0, 1);
    GrowTo(3);
    // The lower staff has a spacing of 540 from the second system on, so it changes there and not
    // again in the third.
    Measure(1, 1).SetParamDirect(measureParamLineSpacing, 540);
    Measure(2, 1).SetParamDirect(measureParamLineSpacing, 540);
    const auto measures = Measures(Export());
    ASSERT_EQ(measures.size(), 3u);
    const auto second = ExportAll(measures[1], "attributes");
    ASSERT_EQ(second.size(), 1u);
    const auto details = ExportAll(second[0], "staff-details");
    ASSERT_EQ(details.size(), 1u);
    EXPECT_EQ(ExportAttr(details[0], "number"), "2");
    // 540 units are 10 tenths, the normal distance of two staff lines, so the size is 100 percent.
    EXPECT_EQ(ExportText(details[0], "staff-size"), "100");
    const auto third = ExportAll(measures[2], "attributes");
    ASSERT_EQ(third.size(), 1u);
    // The attributes element is written even when nothing has changed, and then it is empty.
    EXPECT_EQ(third[0]->GetChildCount(), 0);
}

TEST_F(MusicXmlExportTest, MeasureRepeatsStartAndStop)
{
    GrowTo(2);
    Measure(1).SetRepeatLast(true);
    const auto measures = Measures(Export());
    const auto styles = ExportAll(measures[1], "measure-repeat");
    // A single repeated measure both begins and ends its repeat, so the start and the stop stand
    // in the same measure.
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(ExportAttr(styles[0], "type"), "start");
    EXPECT_EQ(ExportAttr(styles[1], "type"), "stop");
}

// ---- Span numbers ----

TEST(MusicXmlExportPools, HandOutSixNumbersAndTakeThemBack)
{
    // Numbers run from 1 to 6. 0 means none, both when the pool is full and when an id is not in
    // it.
    TNumberPool pool;
    pool.Clear();
    for (ScoreId id = 101; id <= 106; ++id)
        EXPECT_EQ(pool.Acquire(id), static_cast<int>(id - 100));
    EXPECT_EQ(pool.Acquire(107), 0) << "a seventh open span gets no number";
    EXPECT_EQ(pool.Find(104), 4);
    // Release returns the number it frees, so a second release of the same id finds nothing and
    // returns 0.
    EXPECT_EQ(pool.Release(104), 4);
    EXPECT_EQ(pool.Find(104), 0);
    EXPECT_EQ(pool.Release(104), 0);
    // The freed 4 is the one number open, so the new span takes it.
    EXPECT_EQ(pool.Acquire(108), 4);
    EXPECT_EQ(pool.Find(kNoScoreId), 0);
}

TEST_F(MusicXmlExportTest, EachPartNumbersItsSpansAfresh)
{
    // Spans left open in one part hold no numbers in the next.
    CMusicXmlExporter exporter(score, folder.Path("song.xml").c_str());
    ASSERT_TRUE(exporter.Prepare(0));
    // Fills the pool between Prepare and ExportPart, so that a number can be had afterwards only
    // if the export has emptied it.
    for (ScoreId id = 1; id <= 6; ++id)
        exporter.Pool(CMusicXmlExporter::poolSlurs).Acquire(id);
    ASSERT_TRUE(exporter.ExportPart(nullptr, 0));
    // A pool still full would answer 0.
    EXPECT_EQ(exporter.Pool(CMusicXmlExporter::poolSlurs).Acquire(7), 1);
}

} // namespace
} // namespace jx
