/*
 * Checks the option tables by registering them on fresh owners and comparing what the getters
 * return with hand-written rows. The rows name the set, kind and default of an option, and one
 * helper uses them for the program's owner and the document's owner alike. Options of the document
 * table are looked for on both owners, apart from a few that must be missing from the program's
 * set. Further tests store profile entries before registering, to see which of them replace a
 * default, and check that changing a document option leaves the profile alone. The fixture empties
 * the shared "Settings" section around each test.
 */
#include "Options/OptionTables.h"

#include "AfxState.h"
#include "AppFolders.h"
#include "CWinApp.h"
#include "Options/CPropertyItem.h"
#include "Options/CPropertySet.h"
#include "Options/IPropertiesOwner.h"

#include <gtest/gtest.h>

#include <vector>

namespace jx {
namespace {

// An option as registered: the set it lives in, its kind letter and its
// default (whole numbers, or a text).
struct OptionTablesRow {
    UINT id;
    // True for the preference set, false for the main set; it also decides which family of getters
    // the check calls.
    bool pref;
    // 'b' is read as a bool, 'i' as an int, '2' as a DWORD and 's' as a text. The letter is also
    // passed to Find, so an option registered under another kind fails the check.
    char kind;
    // Signed and wide, so that one field holds a negative int such as -25 as well as an unsigned
    // DWORD.
    long long value;
    // Stays null for whole-number rows, which can then leave it out of their braces. Text rows
    // must give it, if only as "".
    const char* text = nullptr;
};

// Every option both tables give, with the defaults they give.
std::vector<OptionTablesRow> ProgramOptionRows()
{
    std::vector<OptionTablesRow> rows = {
        {83, true, 'b', 0}, {8366, true, 'b', 0}, {8372, true, 'i', 1}, {8373, true, 'i', 0}, {65, true, 'b', 0},
        {66, true, 'b', 0}, {73, true, 'b', 1}, {8377, true, 'b', 0}, {67, true, 'b', 1}, {69, true, 'b', 1},
        {8249, true, 'b', 1}, {8250, true, 'b', 1}, {530, true, 'b', 1}, {8393, true, 'b', 0},
        {50, true, 'i', 0}, {51, true, 'i', 0}, {52, true, 'b', 1}, {48, true, 'i', 0},
        {1552, true, '2', 0x000000}, {1553, true, '2', 0xCCFFFF}, {1554, true, '2', 0x000000},
        {1555, true, '2', 0x0000CC}, {1556, true, '2', 0x00CC00}, {1557, true, '2', 0xCC0000},
        {1558, true, '2', 0x999999}, {1569, true, '2', 0x86C888}, {1570, true, '2', 0xA44142},
        {1559, true, '2', 0x999999}, {1560, true, '2', 0x9999FF}, {1562, true, '2', 0x99FF99},
        {1563, true, '2', 0xFF9999}, {1564, true, '2', 0x0BADBF}, {1568, true, '2', 0xF9EDD7},
        {1565, true, '2', 0x6DA4F4}, {1567, true, '2', 0x0AD500}, {1566, true, '2', 0xFFFFFF},
        {1561, true, '2', 0xC0FFFF}, {1539, true, 'b', 0},
        {1872, true, 'i', 9}, {1873, true, 'i', 0}, {1874, true, 'i', 1}, {1875, true, 'i', 24}, {1876, true, 'i', 0},
        {1877, true, 'i', 1}, {1878, true, 'i', 66}, {1879, true, 'i', 67}, {1880, true, 'i', 0}, {1881, true, 'i', 1},
        {112, true, 'i', 0}, {116, true, 'i', 5}, {118, true, 'i', 30},
        {769, true, 'i', 0}, {770, true, 'b', 1}, {539, true, 'b', 1}, {80, true, 'b', 1}, {1061, true, 'b', 1},
        {1063, true, 'b', 1}, {1442, true, 'i', 1}, {1443, true, 'b', 1}, {81, true, 'b', 1},
        {8368, true, 'i', 2}, {8369, true, 'i', 1}, {8370, true, 'i', 1},
        {1028, true, 'i', 70}, {1029, true, 'i', 130}, {1023, true, 'i', 70}, {1024, true, 'i', 130},
        // main set
        {146, false, 'i', 0}, {147, false, 's', 0, ""}, {160, false, '2', 1}, {177, false, 'i', 0},
        {178, false, '2', 0}, {96, false, 'b', 1}, {224, false, 'i', 0}, {225, false, 'i', 2}, {226, false, 'i', 3},
        {230, false, 'i', 4}, {227, false, 'i', 317}, {228, false, 'i', 400}, {229, false, 'i', 50},
        {193, false, 'i', 0}, {194, false, 'i', 1}, {195, false, 'i', 1}, {197, false, '2', 0},
        {196, false, '2', 0xCC0020}, {208, false, '2', 0x196}, {8344, false, 's', 0, ""},
        {8389, false, 's', 0, ""}, {8390, false, 's', 0, ""}, {209, false, 'i', 300}, {210, false, 'i', -25},
        {213, false, 'i', 0}, {214, false, 'b', 1}, {215, false, 'b', 1}, {216, false, 'i', 8},
        {513, false, 'i', 0}, {525, false, 'i', 1}, {8359, false, 'i', 0}, {515, false, 'b', 1},
        {8391, false, 'b', 0}, {517, false, 'b', 1}, {533, false, 'b', 1}, {547, false, 'b', 0},
        {522, false, 'b', 0}, {520, false, 'b', 0}, {523, false, 'b', 0}, {524, false, 'i', 0},
        {529, false, 'b', 0}, {519, false, 'b', 0}, {544, false, 'b', 0}, {545, false, 'b', 1}, {82, false, 'b', 1},
        {1027, false, 'i', 25}, {1047, false, 'i', 100}, {1048, false, 'i', 150}, {1049, false, 'i', 100},
        {1050, false, 'i', 35}, {1030, false, 'i', 8}, {1051, false, 'i', 100}, {1052, false, 'i', 50},
        {1053, false, 'i', 60}, {1054, false, 'i', 70}, {1055, false, 'i', 80}, {1056, false, 'i', 90},
        {1057, false, 'i', 120}, {1058, false, 'i', 110}, {1059, false, 'i', 180}, {1060, false, 'i', 210},
        {1067, false, 'i', 0}, {1062, false, 'i', 32}, {1068, false, 'i', 50}, {1064, false, 'i', 30},
        {1065, false, 'i', 15}, {1066, false, 'i', 50}, {1280, false, 'i', 100}, {1281, false, 'i', 100},
        {1282, false, 'i', 0}, {1283, false, 'i', 1}, {1429, false, 'b', 1}, {1430, false, 'b', 0},
        {1431, false, 'b', 1}, {1432, false, 'b', 1}, {1433, false, 'b', 1}, {1434, false, 'i', 42},
        {1435, false, 'i', 42}, {1436, false, 'i', 120}, {1437, false, 'i', 90}, {1438, false, 'i', 0},
        {1439, false, 'i', 9}, {1440, false, 'b', 0}, {1441, false, 'i', 2}, {1444, false, 'b', 0},
        {784, false, 'i', 6}, {785, false, 'i', 1}, {786, false, 'i', 2}, {787, false, 'i', 0}, {788, false, 'i', 0},
        {789, false, 'i', 0}, {1536, false, 'i', 0}, {1537, false, 'i', 0}, {265, false, 's', 0, ""},
        {1809, false, 'b', 1}, {8345, false, 'b', 1}, {8347, false, 'b', 1}, {8348, false, 'b', 1},
        {8350, false, 'b', 0}, {8376, false, 'i', 0}, {8360, false, 'b', 1}, {8362, false, 'b', 0},
        {8365, false, 'b', 1}, {1824, false, 's', 0, ""}, {8374, false, 's', 0, ""}, {1825, false, 'b', 0},
        {1827, false, 'b', 1},
    };
    // Indexed from id 1031, so the fourth entry, 40, is the default of 1034 and the last, 75, that
    // of 1046. Moving an entry shifts the expectation of every id after it.
    const int velocities[] = {0, 0, 0, 40, 50, 60, 70, 80, 90, 100, 110, 110, 110, 30, 120, 75};
    for (UINT i = 0; i < 16; ++i)
        rows.push_back({1031 + i, true, 'i', velocities[i]});
    // Laid out the same way from id 1284: entry 1, 0x0000FF, belongs to 1285 and entry 15,
    // 0xC0C0C0, to 1299.
    const long long channels[] = {0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x0080FF,
                                  0x808080, 0x000080, 0x008000, 0x800000, 0x808000, 0x800080, 0x008080, 0xC0C0C0};
    for (UINT i = 0; i < 16; ++i)
        rows.push_back({1284 + i, true, '2', channels[i]});
    return rows;
}

// Builds the document's expectations from single rows plus five consecutive ids for each text
// symbol. All rows lie in the preference set. The program test walks them too, so an option that
// the program lacks must also be covered by IsDocumentOnlyOption.
std::vector<OptionTablesRow> DocumentOptionRows()
{
    std::vector<OptionTablesRow> rows = {
        {8240, true, 'i', 5}, {8241, true, 'b', 1}, {8242, true, 'i', 1}, {8243, true, 'i', 2}, {8254, true, 'i', 0},
        {8247, true, 'i', 0}, {8248, true, 'i', 0}, {8352, true, 'b', 1}, {8251, true, 'b', 1}, {8252, true, 'b', 1},
        {8253, true, 'b', 1}, {8208, true, 'i', 0}, {8209, true, 'b', 0}, {8213, true, 's', 0, "Times New Roman"},
        {8214, true, 'i', 100}, {8225, true, 'b', 1}, {8244, true, 'i', 2}, {8245, true, 'i', 2},
        {8246, true, 'i', 1}, {8300, true, 'i', 1},
        {8321, true, 'i', 0}, {8322, true, 'b', 0}, {8323, true, 'b', 0}, {8324, true, 'i', 5},
        {8326, true, 'i', 15}, {8388, true, 'b', 0},
    };
    // One text symbol: its first id and the three defaults that differ between symbols. The other
    // two defaults are the same for all and are added in the loop.
    struct Symbols {
        UINT first;
        const char* face;
        bool bold, italic;
    };
    // The first ids are not evenly spaced: most groups are six apart, but 8286 is followed by
    // 8293. They are therefore listed rather than computed.
    const Symbols symbols[] = {{8256, "Times New Roman", true, true}, {8262, "Times New Roman", true, true},
                               {8268, "Times New Roman", true, true}, {8274, "Times New Roman", true, true},
                               {8280, "Times New Roman", true, true}, {8286, "Times New Roman", false, true},
                               {8293, "Arial", false, false}};
    // Offsets 0 to 4 hold face, bold, italic, a further flag that starts off, and a size of 100.
    // For the group at 8268 the size is therefore option 8272, which the stored-values test uses.
    for (const Symbols& s : symbols) {
        rows.push_back({s.first, true, 's', 0, s.face});
        rows.push_back({s.first + 1, true, 'b', s.bold});
        rows.push_back({s.first + 2, true, 'b', s.italic});
        rows.push_back({s.first + 3, true, 'b', 0});
        rows.push_back({s.first + 4, true, 'i', 100});
    }
    return rows;
}

// The text symbols and the playback options belong to the document alone.
bool IsDocumentOnlyOption(UINT id)
{
    const bool playback = id == 8321 || id == 8322 || id == 8323 || id == 8324 || id == 8326 || id == 8388;
    // The range runs from the first symbol's face, 8256, to the last symbol's final option, 8293 +
    // 4 = 8297. It also takes in ids between the groups, such as 8292, for which there is no row.
    // Id 8300 lies outside it and is expected on the program's owner as well.
    return (id >= 8256 && id <= 8297) || playback;
}

// Looks the option up by id and kind first, then reads it through the getter that matches. The
// owner must already have the set that the row names, so registration has to come before this
// call.
void ExpectOptionDefault(const IPropertiesOwner& owner, const OptionTablesRow& row)
{
    const CPropertySet* set = row.pref ? owner.GetPrefSet() : owner.GetMainSet();
    // A failed ASSERT leaves just this helper, so the calling loop goes on and reports the
    // remaining rows too. The streamed id tells which row failed.
    ASSERT_NE(set->Find(row.id, row.kind), nullptr) << row.id;
    switch (row.kind) {
    case 'b': EXPECT_EQ(row.pref ? owner.GetPrefBool(row.id) : owner.GetBool(row.id), row.value) << row.id; break;
    case 'i': EXPECT_EQ(row.pref ? owner.GetPrefInt(row.id) : owner.GetInt(row.id), row.value) << row.id; break;
    case '2':
        // The row's signed value is cast to DWORD so that both sides of the comparison are
        // unsigned and of the same width.
        EXPECT_EQ(row.pref ? owner.GetPrefDWord(row.id) : owner.GetDWord(row.id), static_cast<DWORD>(row.value))
            << row.id;
        break;
    default:
        // Compares characters, not pointers. A null pointer and "" count as different here, so an
        // empty default must really come back as an empty text.
        EXPECT_STREQ(row.pref ? owner.GetPrefString(row.id) : owner.GetString(row.id), row.text) << row.id;
        break;
    }
}

class OptionTablesTest : public ::testing::Test {
protected:
    // A null entry name removes the whole section. Without this, entries left by an earlier run
    // would be read in place of the defaults.
    void SetUp() override { AfxGetApp()->WriteProfileString("Settings", nullptr, nullptr); }
    // Clears again afterwards, because the stored-values test leaves entries that would change
    // what later tests in the same program see.
    void TearDown() override { AfxGetApp()->WriteProfileString("Settings", nullptr, nullptr); }
};

TEST_F(OptionTablesTest, EveryProgramOptionStartsAtItsDefault)
{
    IPropertiesOwner owner;
    RegisterProgramOptions(owner);
    for (const OptionTablesRow& row : ProgramOptionRows())
        ExpectOptionDefault(owner, row);
    // The document's rows are checked against the program's owner as well: shared options must
    // have the same default there, and the document's own must not be registered.
    for (const OptionTablesRow& row : DocumentOptionRows()) {
        if (IsDocumentOnlyOption(row.id))
            EXPECT_EQ(owner.GetPrefSet()->m_items.count(row.id), 0u) << row.id;
        else
            ExpectOptionDefault(owner, row);
    }
    // Fractions do not fit the whole-number rows, so the two double options are checked by hand.
    EXPECT_DOUBLE_EQ(owner.GetPrefDouble(49), 4.3);
    EXPECT_DOUBLE_EQ(owner.GetPrefDouble(8371), 0.4);
    EXPECT_TRUE(owner.GetBinary(8346).empty());
    // This default depends on the machine and the user, so it is compared with the folder found at
    // run time instead of a fixed text.
    EXPECT_STREQ(owner.GetString(266), GetStandardFolder(STANDARD_FOLDER_DOCUMENTS));
    // Kind 'c' has no getter in the helper, so only its registration is checked.
    EXPECT_NE(owner.GetPrefSet()->Find(217, 'c'), nullptr);
}

TEST_F(OptionTablesTest, StoredValuesWinExceptForOptionsStartedAfresh)
{
    // Keys are the ids in lower-case hexadecimal.
    AfxGetApp()->WriteProfileInt("Settings", "59a", 50);      // 1434, metronome
    // The default is off, so a stored 1 shows whether the profile is consulted: the option must
    // still read false after registration.
    AfxGetApp()->WriteProfileInt("Settings", "223", 1);       // 547, a recognition option
    // 0 differs from the default of 100, so the document's later check would notice if this entry
    // were picked up.
    AfxGetApp()->WriteProfileInt("Settings", "2050", 0);      // 8272, "Dynamics" size
    AfxGetApp()->WriteProfileInt("Settings", "2030", 1);      // 8240, part names
    IPropertiesOwner owner;
    RegisterProgramOptions(owner);
    // The stored 50 replaces the table's default of 42.
    EXPECT_EQ(owner.GetInt(1434), 50);
    EXPECT_FALSE(owner.GetBool(547));
    EXPECT_EQ(owner.GetPrefSet()->Find(8272, 'i'), nullptr) << "the document's own option";
    EXPECT_EQ(owner.GetPrefInt(8240), 1);

    IPropertiesOwner document;
    RegisterDocumentOptions(document);
    EXPECT_EQ(document.GetPrefInt(8240), 1);      // the program's value starts the document
    // The stored 0 is ignored and the document starts at the table's 100.
    EXPECT_EQ(document.GetPrefInt(8272), 100);
    // GetInt reads the main set, whereas the document's other options here are read from the
    // preference set.
    EXPECT_EQ(document.GetInt(optionMeasureNumbersWhileOff), 2);
}

TEST_F(OptionTablesTest, DocumentOptionsStartAtTheirDefaultsAndStayOutOfTheProfile)
{
    IPropertiesOwner document;
    RegisterDocumentOptions(document);
    for (const OptionTablesRow& row : DocumentOptionRows())
        ExpectOptionDefault(document, row);
    // A kind 'c' option again, checked for presence because the rows cannot express its value.
    EXPECT_NE(document.GetPrefSet()->Find(8292, 'c'), nullptr);
    // One item is all the document may put in its main set; an addition there has to change this
    // number.
    EXPECT_EQ(document.GetMainSet()->m_items.size(), 1u);
    document.SetPrefInt(8240, 3);
    // The fixture emptied the section, so an entry could come only from the document. Getting back
    // the fallback -7, which is neither the default 5 nor the new value 3, shows that none was
    // written.
    EXPECT_EQ(AfxGetApp()->GetProfileInt("Settings", "2030", -7), -7);
}

} // namespace
} // namespace jx
