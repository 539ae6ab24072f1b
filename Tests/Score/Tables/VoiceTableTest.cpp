/*
 * These tests check the table of instrument voices in its two outside forms, a readable template
 * text and a binary stream record, and its merging with another table. The template parser writes
 * entries in place as it goes and applies the header last, so a failed parse can leave changed
 * entries behind; the stream reader changes nothing unless the whole record is good. The table
 * holds at most 256 entries, and adding to a full one returns -1. Names are UTF-8 in fixed fields
 * of 26 and 12 bytes, terminator included.
 */
#include "Core/CLnfFormatException.h"
#include "Core/CLnfReader.h"
#include "Core/CLnfWriter.h"
#include "Tables/CScoreVoiceTable.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <string>

namespace jx {
namespace {

// Copies the name into a string so that EXPECT_EQ compares and prints the text.
std::string VoiceName(const CScoreVoiceTable& table, int index)
{
    return std::string(table.GetEntry(index).GetName());
}

std::string VoiceShortName(const CScoreVoiceTable& table, int index)
{
    return std::string(table.GetEntry(index).GetShortName());
}

void ExpectSameVoices(const CScoreVoiceTable& a, const CScoreVoiceTable& b)
{
    // The counts must agree before the loop, since it uses one index for both tables. A failure
    // here returns to the calling test, which goes on.
    ASSERT_EQ(a.GetCount(), b.GetCount());
    EXPECT_EQ(a.GetInstrumentNameSet(), b.GetInstrumentNameSet());
    EXPECT_EQ(a.GetDrumNameSet(), b.GetDrumNameSet());
    for (int i = 0; i < a.GetCount(); ++i) {
        EXPECT_TRUE(ScoreVoiceEntriesEqual(a.GetEntry(i), b.GetEntry(i))) << i;
        // The id is compared separately because entries with different ids can count as the same
        // voice, as the FindOrAdd test shows.
        EXPECT_EQ(a.GetEntry(i).id, b.GetEntry(i).id) << i;
    }
}

TEST(VoiceTable, BuiltInTemplatesInBothLanguages)
{
    const CScoreVoiceTable english(InterfaceLanguage::other);
    const CScoreVoiceTable german(InterfaceLanguage::german);
    // Numbers and ids must agree in both languages; the language affects the names.
    for (const CScoreVoiceTable* table : {&english, &german}) {
        ASSERT_EQ(table->GetCount(), 69);
        EXPECT_EQ(table->GetInstrumentNameSet(), 0);
        EXPECT_EQ(table->GetDrumNameSet(), 7);
        EXPECT_EQ(table->GetEntry(26).transposition, 15);
        EXPECT_EQ(table->GetEntry(30).colour, 2883371u);
        EXPECT_EQ(table->GetEntry(68).program, 118);
        EXPECT_EQ(table->GetEntry(68).id, 68);
    }
    EXPECT_EQ(VoiceName(english, 21), "Flute");
    EXPECT_EQ(VoiceName(german, 21), "Flöte");
    EXPECT_EQ(VoiceShortName(german, 67), "Män");
    EXPECT_EQ(VoiceName(german, 26), "Sop.-Klarinette (Es)");
    EXPECT_EQ(VoiceName(english, 0), "PianoR");
    EXPECT_EQ(VoiceShortName(german, 0), "PnoR");
    EXPECT_EQ(english.GetEntry(19).transposition, -21);
}

TEST(VoiceTable, TemplatesWrittenAndParsedComeBackUnchanged)
{
    QTemporaryDir dir;
    for (InterfaceLanguage language : {InterfaceLanguage::other, InterfaceLanguage::german}) {
        const CScoreVoiceTable table(language);
        const CString path(dir.filePath("instemp.def"));
        ASSERT_TRUE(table.SaveTemplates(path));
        CScoreVoiceTable back(language);
        // A value other than the template's 7 is set first, so the comparison below proves that
        // loading replaces the drum set.
        back.SetDrumNameSet(11);
        ASSERT_TRUE(back.LoadTemplates(path));
        ExpectSameVoices(table, back);
        // Formatting must reproduce the built-in text exactly, blanks and dots included.
        EXPECT_EQ(table.FormatTemplates(), BuiltInVoiceTemplateText(language));
    }
    CScoreVoiceTable table(InterfaceLanguage::other);
    EXPECT_FALSE(table.LoadTemplates(CString(dir.filePath("missing.def"))));
    // Saving does not create missing folders; it fails.
    EXPECT_FALSE(table.SaveTemplates(CString(dir.filePath("no/such/folder/instemp.def"))));
}

TEST(VoiceTable, TemplateLinesOfTheFormat)
{
    CScoreVoiceTable table(InterfaceLanguage::other);
    const std::string text = table.FormatTemplates();
    // Cuts out the first two lines: the inner find gives the end of line one, the outer the end of
    // line two. The header holds count, instrument set and drum set. Dots fill a name up to 25
    // characters, so PianoR with 6 gets 19, and a short name up to 11, so PiaR gets 7.
    EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
              "69, 0, 7,\n"
              "          0, \"PianoR\\0...................\", \"PiaR\\0.......\",   0,   0, 0,   0, \"\\000\", \"\\000\", 0,\n");

    // 25 bytes fit without dots; 26 are cut to 25.
    table.EntryAt(0).SetName(std::string(25, 'a').c_str());
    table.EntryAt(1).SetName(std::string(26, 'b').c_str());   // the field keeps 25
    // Eleven characters and the terminator fill the 12-byte field exactly; one more would write
    // past it.
    std::strcpy(table.EntryAt(2).shortName, "ShortName11");
    CScoreVoiceTable back(InterfaceLanguage::other);
    ASSERT_TRUE(back.ParseTemplates(table.FormatTemplates()));
    EXPECT_EQ(VoiceName(back, 0), std::string(25, 'a'));
    EXPECT_EQ(VoiceName(back, 1), std::string(25, 'b'));
    EXPECT_EQ(VoiceShortName(back, 2), "ShortName11");
    // A name of full width gets no dots, so the closing quote follows the terminator mark at once.
    EXPECT_NE(table.FormatTemplates().find("\"" + std::string(25, 'a') + "\\0\""), std::string::npos);
}

TEST(VoiceTable, MalformedTemplateTexts)
{
    // The three lines end in CR LF, CR alone and LF, all of which the parser must accept.
    const std::string line0 = "          0, \"Alpha\\0....................\", \"A\\0..........\",   5,  -2, 0,  77, \"\\000\", \"\\000\", 0,\r\n";
    const std::string line1 = "          1, \"Beta\\0.....................\", \"B\\0..........\",   6,   3, 0,  88, \"\\000\", \"\\000\", 0,\r";
    const std::string line3 = "          3, \"Delta\\0....................\", \"D\\0..........\",   7,   0, 0,  99, \"\\000\", \"\\000\", 0,\n";

    // Two entries into the built-in 69: overwritten in place, count cut to 2.
    CScoreVoiceTable table(InterfaceLanguage::other);
    // The text has no place for the percussion flag. Setting it beforehand shows that parsing
    // keeps the flag an entry had.
    table.EntryAt(1).percussion = true;
    ASSERT_TRUE(table.ParseTemplates("2, 3, 9,\n" + line0 + line1));
    EXPECT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetInstrumentNameSet(), 3);
    EXPECT_EQ(table.GetDrumNameSet(), 9);
    EXPECT_EQ(VoiceName(table, 0), "Alpha");
    EXPECT_EQ(VoiceShortName(table, 1), "B");
    EXPECT_EQ(table.GetEntry(0).program, 5);
    EXPECT_EQ(table.GetEntry(0).transposition, -2);
    EXPECT_EQ(table.GetEntry(1).colour, 88u);
    EXPECT_TRUE(table.GetEntry(1).percussion);
    EXPECT_EQ(table.GetEntry(1).id, 1);

    // Without the trailing comma the drum set reads as 0.
    ASSERT_TRUE(table.ParseTemplates("2, 0, 7\n" + line0 + line1));
    // A number counts just when a comma follows it. The missing comma makes the drum set 0 but
    // does not fail the parse.
    EXPECT_EQ(table.GetDrumNameSet(), 0);

    // A skipped index stops at its line; entries before it stay parsed.
    CScoreVoiceTable gap(InterfaceLanguage::other);
    // Index 3 comes where 2 is due, so parsing fails there. Entries 0 and 1 are overwritten by
    // then, while count and name sets keep their old values because the header is applied at the
    // end.
    EXPECT_FALSE(gap.ParseTemplates("3, 1, 8,\n" + line0 + line1 + line3));
    EXPECT_EQ(gap.GetCount(), 69);
    EXPECT_EQ(VoiceName(gap, 1), "Beta");
    EXPECT_EQ(gap.GetInstrumentNameSet(), 0);

    // More entries announced than present: the header is not applied.
    CScoreVoiceTable shortText(InterfaceLanguage::other);
    std::string text = BuiltInVoiceTemplateText(InterfaceLanguage::other);
    // The text starts with 69, so replacing two characters announces one entry more than the text
    // holds.
    text.replace(0, 2, "70");
    EXPECT_FALSE(shortText.ParseTemplates(text));
    EXPECT_EQ(shortText.GetCount(), 69);
    EXPECT_EQ(shortText.GetDrumNameSet(), 7);

    // A count of 0 and an overlong line are refused with the table unchanged.
    EXPECT_FALSE(table.ParseTemplates("0, 0, 7,\n"));
    // A line of 2000 digits is refused for its length. The count is still 2 from the last
    // successful parse.
    EXPECT_FALSE(table.ParseTemplates(std::string(2000, '1') + ",\n"));
    EXPECT_EQ(table.GetCount(), 2);
}

TEST(VoiceTable, StreamRecordRoundTripsAndOldEntriesSkipTheirGap)
{
    CScoreVoiceTable table(InterfaceLanguage::german);
    table.EntryAt(68).percussion = true;
    table.SetInstrumentNameSet(2);
    std::memcpy(table.EntryAt(3).name + 10, "xyz", 3);   // bytes after the terminator travel too
    CLnfWriter writer;
    table.Write(writer);

    CScoreVoiceTable back(InterfaceLanguage::other);
    // The drum set is not part of the stream record, so this value must survive the read.
    back.SetDrumNameSet(12);
    CLnfReader reader(writer, nullptr);
    back.Read(reader);
    EXPECT_EQ(reader.GetPosition(), reader.GetLength());
    ASSERT_EQ(back.GetCount(), 69);
    EXPECT_EQ(back.GetInstrumentNameSet(), 2);
    EXPECT_EQ(back.GetDrumNameSet(), 12);
    for (int i = 0; i < 69; ++i) {
        // The whole field is compared, not just the text, because the bytes after the terminator
        // are stored too.
        EXPECT_EQ(std::memcmp(back.GetEntry(i).name, table.GetEntry(i).name, kScoreVoiceNameSize), 0) << i;
        EXPECT_EQ(std::memcmp(back.GetEntry(i).shortName, table.GetEntry(i).shortName, kScoreVoiceShortNameSize), 0);
        EXPECT_EQ(back.GetEntry(i).id, i);
        EXPECT_EQ(back.GetEntry(i).percussion, i == 68);
        EXPECT_EQ(back.GetEntry(i).transposition, table.GetEntry(i).transposition);
    }

    // Version 275: no encoding bytes, 4 bytes after the program.
    CLnfWriter old;
    old.WriteU16(1);
    old.WriteU16(0);
    // The top bit is the percussion flag and the rest is the id: 0x8005 means percussion with id
    // 5.
    old.WriteU16(0x8005);
    old.WriteU16(26);
    // The field is padded with zeros, so the length is given explicitly.
    old.WriteRaw("Old\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 26);
    old.WriteU16(12);
    old.WriteRaw("O\0\0\0\0\0\0\0\0\0\0\0", 12);
    old.WriteU16(40);
    // Filler that version 275 has and the reader must skip. If it were not skipped, its bytes
    // would end up in the transposition and colour.
    old.WriteU32(0xDEADBEEF);
    // Transposition is a signed 16-bit value: 0xFFF4 is 65524, and minus 65536 that is -12.
    old.WriteU16(0xFFF4);
    old.WriteU32(123);
    CLnfReader oldReader(old, nullptr);
    oldReader.SetVersion(275);
    back.Read(oldReader);
    EXPECT_EQ(oldReader.GetPosition(), oldReader.GetLength());
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(VoiceName(back, 0), "Old");
    // The stored id is kept even though it differs from the entry's index, which is 0 here.
    EXPECT_EQ(back.GetEntry(0).id, 5);
    EXPECT_TRUE(back.GetEntry(0).percussion);
    EXPECT_EQ(back.GetEntry(0).program, 40);
    EXPECT_EQ(back.GetEntry(0).transposition, -12);
    EXPECT_EQ(back.GetEntry(0).colour, 123u);
}

TEST(VoiceTable, CountsBeyondTheTableRefuseTheFile)
{
    // 257 is the first count past the capacity, and 0xFFFF the largest the 16-bit field can hold.
    for (const int count : {257, 0xFFFF}) {
        CLnfWriter writer;
        writer.WriteU16(static_cast<std::uint16_t>(count));
        writer.WriteU16(0);
        CLnfReader reader(writer, nullptr);
        CScoreVoiceTable table(InterfaceLanguage::other);
        try {
            table.Read(reader);
            ADD_FAILURE() << count;
        } catch (CLnfFormatException* e) {
            EXPECT_EQ(e->m_cause, CLnfFormatException::badValue);
            e->Delete();
        }
        EXPECT_EQ(table.GetCount(), 69);
    }

    // A record cut short leaves the table as it was.
    CScoreVoiceTable source(InterfaceLanguage::other);
    CLnfWriter writer;
    source.Write(writer);
    CLnfWriter cut;
    // Without its last 5 bytes the record breaks off in its final entry, after the entries before
    // it could be read.
    cut.WriteRaw(writer.GetData(), writer.GetLength() - 5);
    // The table is German and the record English, so a partly applied record would show: entry 21
    // would be Flute.
    CScoreVoiceTable table(InterfaceLanguage::german);
    CLnfReader reader(cut, nullptr);
    try {
        table.Read(reader);
        ADD_FAILURE();
    } catch (CLnfFormatException* e) {
        e->Delete();
    }
    EXPECT_EQ(VoiceName(table, 21), "Flöte");
}

TEST(VoiceTable, FindOrAddAndMergeStopAtTheCapacity)
{
    CScoreVoiceTable table(InterfaceLanguage::other);
    CScoreVoiceTable source = table;
    source.EntryAt(3).id = 40;
    // The id alone does not make a voice different: the entry with id 40 is still recognised as
    // number 3.
    EXPECT_EQ(table.FindOrAdd(source, 3), 3);
    // Name and number must both match; the right name with 7 instead of 6 finds nothing.
    EXPECT_EQ(table.Find("Harpsichord", 6), 3);
    EXPECT_EQ(table.Find("Harpsichord", 7), -1);

    source.EntryAt(5).SetName("New voice");
    // A changed name makes a new voice, which is appended behind entries 0 to 68 and takes its new
    // index as id.
    EXPECT_EQ(table.FindOrAdd(source, 5), 69);
    EXPECT_EQ(table.GetEntry(69).id, 69);

    std::vector<int> map;
    source.EntryAt(6).program = 99;
    table.Merge(source, map);
    ASSERT_EQ(map.size(), 69u);
    // The map gives the table index for each source index. Entry 5 was added above and is found at
    // 69, entry 6 is new through its changed program and goes to 70, and entry 7 is unchanged.
    EXPECT_EQ(map[5], 69);
    EXPECT_EQ(map[6], 70);
    EXPECT_EQ(map[7], 7);

    while (table.GetCount() < kScoreVoiceTableCapacity)
        EXPECT_GE(table.AddDefaultEntry(), 0);
    EXPECT_EQ(std::string(table.GetEntry(255).GetName()), "Piano");
    EXPECT_EQ(table.AddDefaultEntry(), -1);
    source.EntryAt(8).colour = 1;
    // The changed colour makes entry 8 a new voice, and the full table has no room for it.
    EXPECT_EQ(table.FindOrAdd(source, 8), -1);
    table.Merge(source, map);
    // Merging into a full table does not stop at the voice that fails: it gets -1 and the ones
    // after it are still matched, so users of the map must expect -1.
    EXPECT_EQ(map[8], -1);
    EXPECT_EQ(map[9], 9);
    EXPECT_EQ(table.GetCount(), kScoreVoiceTableCapacity);
}

TEST(VoiceTable, LongNamesAreCutAtACharacterBoundary)
{
    // 24 ASCII bytes and a two-byte "é": the 25-byte name field has room
    // for one byte of it only, so the whole character goes.
    const std::string ascii24(24, 'a');
    // In the third case the short name stops after 2 + 2 + 7 = 11 bytes, a clean boundary. In the
    // last one three notes take 9 bytes, and the 2 left cannot hold a fourth of 3. The literals
    // are split after xA9 because the c that follows is a hex digit and would be read as part of
    // the escape.
    const struct {
        std::string text;
        std::string name;        // 25 bytes at most
        std::string shortName;   // 11 bytes at most
    } cases[] = {
        {"Flute", "Flute", "Flute"},
        {ascii24 + "\xC3\xA9", ascii24, std::string(11, 'a')},
        {"Gl\xC3\xA9" "ckenspiel\xC3\xA9\xC3\xA9", "Gl\xC3\xA9" "ckenspiel\xC3\xA9\xC3\xA9", "Gl\xC3\xA9" "ckenspi"},
        {"\xE2\x99\xAB\xE2\x99\xAB\xE2\x99\xAB\xE2\x99\xAB", "\xE2\x99\xAB\xE2\x99\xAB\xE2\x99\xAB\xE2\x99\xAB",
         "\xE2\x99\xAB\xE2\x99\xAB\xE2\x99\xAB"},
    };
    for (const auto& c : cases) {
        ScoreVoiceEntry entry;
        entry.SetName(c.text.c_str());
        entry.SetShortName(c.text.c_str());
        EXPECT_EQ(std::string(entry.GetName()), c.name) << c.text;
        EXPECT_EQ(std::string(entry.GetShortName()), c.shortName) << c.text;
    }
}

} // namespace
} // namespace jx
