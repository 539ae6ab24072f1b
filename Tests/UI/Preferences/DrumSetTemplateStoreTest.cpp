// The drum-set templates: the "<default>" template without a usable file,
// what is written and read back byte for byte, and finding a map's name.
#include "DrumSetTemplateStore.h"

#include "TemplateStoreFiles.h"

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace jx::test {
namespace {

// Keys come out in the order of the map, and the expected lists depend on it: "<default>" precedes
// "Rock Kit" because '<' sorts before 'R'.
std::vector<std::string> DrumSetKeys(const CDrumSetTemplateMap& map)
{
    std::vector<std::string> keys;
    for (const auto& [key, entry] : map)
        keys.push_back(TemplateText(key));
    return keys;
}

// Builds the expected bytes of one record without the code under test: a line break, the name,
// then a space and one raw byte for each cell, row by row.
QByteArray DrumSetRecord(const char* name, const CPercussionMap& map)
{
    QByteArray bytes = QByteArray("\r\n") + name;
    // A key is written as a character and not as digits, so 38 becomes '&' and 0 becomes a NUL
    // byte.
    for (int row = 0; row < kPercussionMapRows; ++row)
        for (int column = 0; column < kPercussionMapColumns; ++column)
            bytes += QByteArray(" ") + static_cast<char>(map.GetColumnKey(row, column));
    return bytes;
}

CPercussionMap RockKitMap()
{
    CPercussionMap map;
    // SetKey counts rows from 1 and places from kPercussionMapFirstPlace, while GetColumnKey above
    // counts both from 0.
    map.SetKey(5, kPercussionMapFirstPlace + 12, 38);
    map.SetKey(5, kPercussionMapFirstPlace + 0, 0);
    map.SetKey(1, kPercussionMapFirstPlace + 3, 81);
    return map;
}

using DrumSetTemplateStoreTest = TemplateUserFilesTest;

TEST_F(DrumSetTemplateStoreTest, WithoutAFileOnlyTheDefaultTemplateIsListed)
{
    CDrumSetTemplateMap map;
    LoadDrumSetTemplates(map);
    ASSERT_EQ(DrumSetKeys(map), (std::vector<std::string>{"<default>"}));
    EXPECT_EQ(TemplateText(map.begin()->second.m_strName), "<default>");
    EXPECT_EQ(map.begin()->second.m_map, CPercussionMap());
    EXPECT_EQ(TemplateText(FindDrumSetTemplateName(map, CPercussionMap())), "<default>");
    // A map that no template holds gives an empty name, not the default's.
    EXPECT_EQ(TemplateText(FindDrumSetTemplateName(map, RockKitMap())), "");
}

TEST_F(DrumSetTemplateStoreTest, ASavedTemplateIsWrittenAfterTheDefaultAndReadBackByteForByte)
{
    CDrumSetTemplateMap map;
    LoadDrumSetTemplates(map);
    // The key has a space but the stored name an underscore. Blanks separate the fields of the
    // file, so a space within a name would end it early; reading turns the underscore back for the
    // key.
    map["Rock Kit"] = TDrumSetTemplate{"Rock_Kit", RockKitMap()};
    SaveDrumSetTemplates(map);

    const QString user = TemplateUserFile(kDrumSetTemplateFileName);
    const QByteArray expected = "0\r\n5\r\n25" + DrumSetRecord("<default>", CPercussionMap()) + DrumSetRecord("Rock_Kit", RockKitMap());
    EXPECT_EQ(ReadTemplateFile(user), expected);
    // The length of 11 is given explicitly (8 letters, space, NUL, space), as the literal would
    // otherwise end at its NUL.
    EXPECT_TRUE(expected.contains(QByteArray("Rock_Kit \0 ", 11))) << "the emptied place is a NUL byte";

    // As the next start of the program finds it.
    CDrumSetTemplateMap again;
    LoadDrumSetTemplates(again);
    ASSERT_EQ(DrumSetKeys(again), (std::vector<std::string>{"<default>", "Rock Kit"}));
    EXPECT_EQ(TemplateText(again.at("Rock Kit").m_strName), "Rock_Kit");
    EXPECT_EQ(again.at("Rock Kit").m_map, RockKitMap());
    EXPECT_EQ(again.at("Rock Kit").m_map.GetKey(5, kPercussionMapFirstPlace), 0);
    EXPECT_EQ(TemplateText(FindDrumSetTemplateName(again, RockKitMap())), "Rock Kit");
}

TEST_F(DrumSetTemplateStoreTest, AWrongHeaderGivesOnlyTheDefaultTemplate)
{
    const QByteArray record = DrumSetRecord("Rock_Kit", RockKitMap());
    // In turn: a wrong second number, a wrong third, a first that is no number, a missing third so
    // that the record's name stands in its place, and no header at all.
    const QByteArray headers[] = {"0\r\n4\r\n25", "0\r\n5\r\n24", "x\r\n5\r\n25", "0\r\n5", ""};
    for (const QByteArray& header : headers) {
        WriteTemplateFile(TemplateUserFile(kDrumSetTemplateFileName), header + record);
        CDrumSetTemplateMap map;
        LoadDrumSetTemplates(map);
        // The record behind each header is well formed, yet nothing of it may be taken over.
        EXPECT_EQ(DrumSetKeys(map), (std::vector<std::string>{"<default>"})) << header.toStdString();
    }
    // Any first number will do.
    WriteTemplateFile(TemplateUserFile(kDrumSetTemplateFileName), "7 5 25" + record);
    CDrumSetTemplateMap map;
    LoadDrumSetTemplates(map);
    // "<default>" is missing here: it is supplied when the file cannot be used, and a usable file
    // is taken as it is. The header's numbers may be separated by spaces as well as line breaks.
    EXPECT_EQ(DrumSetKeys(map), (std::vector<std::string>{"Rock Kit"}));
}

TEST(DrumSetTemplateReaderTest, ShortRecordsKeepTheDefaultsAndLaterRecordsWin)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("drums.dat");
    CPercussionMap zeros;
    for (int row = 0; row < kPercussionMapRows; ++row)
        for (int column = 0; column < kPercussionMapColumns; ++column)
            zeros.SetKey(row + 1, kPercussionMapFirstPlace + column, 0);
    // The same name twice, then a record cut short after three bytes.
    WriteTemplateFile(path, "0\r\n5\r\n25" + DrumSetRecord("Kit", RockKitMap()) + DrumSetRecord("Kit", zeros) + "\r\nShort * $ &");
    CDrumSetTemplateMap map;
    ReadDrumSetTemplateFile(map, CString(path));
    ASSERT_EQ(DrumSetKeys(map), (std::vector<std::string>{"Kit", "Short"}));
    // The second "Kit" replaces the first completely; none of the rock kit's keys remain.
    EXPECT_EQ(map.at("Kit").m_map, zeros);
    // The expected map starts from the defaults and changes only the three cells that were
    // present, '*' (42), '$' (36) and '&' (38).
    CPercussionMap shortMap;
    shortMap.SetKey(1, kPercussionMapFirstPlace + 0, '*');
    shortMap.SetKey(1, kPercussionMapFirstPlace + 1, '$');
    shortMap.SetKey(1, kPercussionMapFirstPlace + 2, '&');
    EXPECT_EQ(map.at("Short").m_map, shortMap);

    // A header with no records is an empty store.
    WriteTemplateFile(path, "0\r\n5\r\n25");
    // "Kit" and "Short" are still in the map, so it is cleared to let the check rest on the second
    // file alone.
    map.clear();
    ReadDrumSetTemplateFile(map, CString(path));
    EXPECT_TRUE(map.empty());
}

TEST(DrumSetTemplateFinderTest, OfTwoEqualMapsTheNameSortedFirstIsFound)
{
    CDrumSetTemplateMap map;
    map["Zeta"] = TDrumSetTemplate{"Zeta", RockKitMap()};
    map["Beta kit"] = TDrumSetTemplate{"Beta_kit", RockKitMap()};
    map["Alpha"] = TDrumSetTemplate{"Alpha", CPercussionMap()};
    // "Zeta" was inserted first but sorts last, and "Alpha" sorts first but holds another map. The
    // result is the key with its space, not the stored "Beta_kit".
    EXPECT_EQ(TemplateText(FindDrumSetTemplateName(map, RockKitMap())), "Beta kit");
    EXPECT_EQ(TemplateText(FindDrumSetTemplateName(CDrumSetTemplateMap(), CPercussionMap())), "");
}

} // namespace
} // namespace jx::test
