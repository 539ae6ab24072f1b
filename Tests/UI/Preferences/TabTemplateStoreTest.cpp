// The tablature templates: the built-in set, the user's file over it, the
// token rules of the reader, damaged files, and what is written back.
#include "TabTemplateStore.h"

#include "TemplateFileText.h"
#include "TemplateStoreFiles.h"

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace jx::test {
namespace {

// Turns a tablature template map into plain records that can be compared with a literal list and
// printed when they differ. Reader tests send literal bytes through a temporary file and
// ReadTabTemplateFile, then compare the resulting records. Store tests instead load and save
// through the user file in the application data folder, so that file must be absent at the start,
// which their fixture ensures. The string count and the notes are kept apart because a damaged
// record can claim more notes than it holds.
struct TabSummary {
    std::string key;
    std::string stored;
    int strings;
    std::vector<int> notes;
    bool builtIn;
    bool operator==(const TabSummary&) const = default;
};

// Googletest uses this to print a mismatch. A record A with notes 60 and 61 prints as "A (A) 2: 60
// 61", with " built-in" added when the flag is set.
std::ostream& operator<<(std::ostream& out, const TabSummary& t)
{
    out << t.key << " (" << t.stored << ") " << t.strings << ":";
    for (int note : t.notes)
        out << ' ' << note;
    return out << (t.builtIn ? " built-in" : "");
}

// Keeps the map's own order, which the tests rely on when they index the result. Key and stored
// name are both kept since they can differ, as in "Same name" and "Same_name".
std::vector<TabSummary> TabSummaryOf(const CTabTemplateMap& map)
{
    std::vector<TabSummary> out;
    for (const auto& [key, entry] : map)
        out.push_back({TemplateText(key), TemplateText(entry.m_strName), entry.m_nStrings, entry.m_notes, entry.m_bBuiltIn});
    return out;
}

std::vector<TabSummary> ReadTabBytes(const QByteArray& bytes)
{
    // The folder and its file are deleted on return, so the map is filled and summarised before
    // then.
    QTemporaryDir folder;
    const QString path = folder.filePath("tabs.dat");
    WriteTemplateFile(path, bytes);
    CTabTemplateMap map;
    ReadTabTemplateFile(map, CString(path), false);
    return TabSummaryOf(map);
}

using TabTemplateStoreTest = TemplateUserFilesTest;

TEST_F(TabTemplateStoreTest, TheBuiltInResourceHoldsSixteenTemplatesInByteOrder)
{
    QFile resource(kTabTemplateResource);
    CTabTemplateMap map;
    // The fixture has removed the user file, so what is loaded is the built-in set alone.
    LoadTabTemplates(map);
    ASSERT_TRUE(resource.open(QIODevice::ReadOnly));
    const QByteArray bytes = resource.readAll();
    // Size, ending and the absence of line feeds pin the resource's exact bytes. Records are
    // separated by bare carriage returns, so a tool that converts line endings would break this
    // test.
    EXPECT_EQ(bytes.size(), 637);
    EXPECT_TRUE(bytes.endsWith(" 48\r\r"));
    EXPECT_FALSE(bytes.contains('\n'));

    const std::vector<TabSummary> all = TabSummaryOf(map);
    ASSERT_EQ(all.size(), 16u);
    // Underscores in the stored name become spaces in the key, while the hyphen stays.
    EXPECT_EQ(all.front(), (TabSummary{"C6 6-string lap", "C6_6-string_lap", 6, {76, 72, 67, 64, 60, 57}, true}));
    EXPECT_EQ(all[5].key, "Dobro \"G\" 6-string");
    EXPECT_EQ(all[13], (TabSummary{"Pedal Steel E9", "Pedal_Steel_E9", 10, {78, 75, 80, 76, 71, 68, 66, 64, 62, 59}, true}));
    EXPECT_EQ(all.back().key, "Wahine \"F\" 6-string");
    for (const TabSummary& entry : all) {
        EXPECT_TRUE(entry.builtIn) << entry;
        // Built-in records are complete: the stated count equals the notes present.
        EXPECT_EQ(entry.notes.size(), static_cast<std::size_t>(entry.strings)) << entry;
    }
}

TEST_F(TabTemplateStoreTest, AUserRecordReplacesTheBuiltInOneAndIsAllThatIsWrittenBack)
{
    const QString user = TemplateUserFile(kTabTemplateFileName);
    // The record is split by a line feed, double spaces and a tab to show that any of them
    // separates tokens.
    WriteTemplateFile(user, "Standard_6-string 4\n  64 59\t55 50");
    CTabTemplateMap map;
    LoadTabTemplates(map);
    // Still 16: the name maps to an existing key, so the record replaces that entry and adds none.
    ASSERT_EQ(map.size(), 16u);
    const TTabTemplate& standard = map.at("Standard 6-string");
    EXPECT_EQ(standard.m_nStrings, 4);
    EXPECT_EQ(standard.m_notes, (std::vector<int>{64, 59, 55, 50}));
    EXPECT_FALSE(standard.m_bBuiltIn);

    SaveTabTemplates(map);
    // The 15 remaining built-in entries are left out, and the user's irregular spacing comes back
    // as single spaces with a CR LF at the end.
    EXPECT_EQ(ReadTemplateFile(user), "Standard_6-string 4 64 59 55 50\r\n");

    // Unchanged built-in templates are never written.
    QFile::remove(user);
    // The map still holds the user's entry from before. The empty file below shows that this load
    // does not carry it over.
    LoadTabTemplates(map);
    SaveTabTemplates(map);
    // Checked separately, because ReadTemplateFile also gives an empty result for a file that does
    // not exist.
    EXPECT_TRUE(QFile::exists(user));
    EXPECT_EQ(ReadTemplateFile(user), "");
}

// A name typed with a tab or a line break must not cut its record in two:
// the records after it read back as they were written.
TEST_F(TabTemplateStoreTest, ANameHoldingATabOrLineBreakKeepsTheRecordsWhole)
{
    CTabTemplateMap map;
    for (const char* entered : {"Open\tG", "Drop\r\nD", "Bass"}) {
        TTabTemplate entry;
        entry.m_strName = TemplateStoredName(CString(entered));
        entry.m_nStrings = 2;
        entry.m_notes = {40, 45};
        // The key is derived from the stored name, the same pairing the reader produces.
        map[TemplateDisplayName(entry.m_strName)] = entry;
    }
    SaveTabTemplates(map);
    CTabTemplateMap read;
    ReadTabTemplateFile(read, CString(TemplateUserFile(kTabTemplateFileName).toUtf8().constData()), false);
    ASSERT_EQ(read.size(), 3u);
    // Each control character becomes one space, so the CR LF in "Drop\r\nD" reads back as two.
    for (const char* shown : {"Open G", "Drop  D", "Bass"}) {
        ASSERT_EQ(read.count(CString(shown)), 1u) << shown;
        EXPECT_EQ(read.at(CString(shown)).m_notes, (std::vector<int>{40, 45})) << shown;
    }
}

TEST(TabTemplateReaderTest, RecordsAreTokensWhateverTheLines)
{
    // A count of 0 or -3 takes no notes, so the next token starts a new record, and +50 reads as
    // 50. Results follow key order, which puts Minus before One and Zero. When a name comes twice,
    // the later record wins.
    const struct {
        const char* bytes;
        std::vector<TabSummary> expected;
    } cases[] = {
        {"A 2 60 61 B 1 40", {{"A", "A", 2, {60, 61}, false}, {"B", "B", 1, {40}, false}}},
        {"A\r\n2\r\n60\r\n61\r\n", {{"A", "A", 2, {60, 61}, false}}},
        {"Zero 0 Minus -3 One 1 +50",
         {{"Minus", "Minus", -3, {}, false}, {"One", "One", 1, {50}, false}, {"Zero", "Zero", 0, {}, false}}},
        {"Same_name 1 10\nSame_name 2 20 30", {{"Same name", "Same_name", 2, {20, 30}, false}}},
        {"My_Tuning 1 5", {{"My Tuning", "My_Tuning", 1, {5}, false}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadTabBytes(c.bytes), c.expected) << c.bytes;
}

TEST(TabTemplateReaderTest, DamagedFilesStopAtTheFirstNumberThatFails)
{
    // The record being read when a number fails is kept with what it has, and nothing after it is
    // read: "A 3 60 x 62 B 1 40" gives A with the note 60 and no B. A count that fails, or is too
    // large for an int as 99999999999 is, becomes 0. The last case gives its length of 11 because
    // the bytes contain a NUL, where the name is cut to N.
    const struct {
        QByteArray bytes;
        std::vector<TabSummary> expected;
    } cases[] = {
        // A huge count reads the notes there are, not that many zeros.
        {"Huge 2000000000 60 61", {{"Huge", "Huge", 2000000000, {60, 61}, false}}},
        {"Cut 3 60", {{"Cut", "Cut", 3, {60}, false}}},
        {"A 3 60 x 62 B 1 40", {{"A", "A", 3, {60}, false}}},
        // A number ends where its digits end; what follows is the next token.
        {"A 1 40 B 2 60 61x C 1 1",
         {{"A", "A", 1, {40}, false}, {"B", "B", 2, {60, 61}, false}, {"x", "x", 0, {}, false}}},
        {"A B 1 40", {{"A", "A", 0, {}, false}}},
        {"A 99999999999 1 B 1 2", {{"A", "A", 0, {}, false}}},
        {QByteArray("N\0me 2 \xff\x01 7", 11), {{"N", "N", 2, {}, false}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadTabBytes(c.bytes), c.expected) << c.bytes.toStdString();

    // A file that cannot be opened leaves the map empty.
    CTabTemplateMap map;
    ReadTabTemplateFile(map, "/nonexistent/tab_templates.dat", false);
    EXPECT_TRUE(map.empty());
}

TEST_F(TabTemplateStoreTest, ADamagedUserRecordIsWrittenBackWithTheNotesItHas)
{
    const QString user = TemplateUserFile(kTabTemplateFileName);
    WriteTemplateFile(user, "Huge 2000000000 60 61");
    CTabTemplateMap map;
    LoadTabTemplates(map);
    // The 16 built-in templates plus Huge.
    EXPECT_EQ(map.size(), 17u);
    SaveTabTemplates(map);
    // The claimed count is written back unchanged, but only the two notes present follow it, so
    // the output is bounded by the notes and not by the count.
    EXPECT_EQ(ReadTemplateFile(user), "Huge 2000000000 60 61\r\n");
}

} // namespace
} // namespace jx::test
