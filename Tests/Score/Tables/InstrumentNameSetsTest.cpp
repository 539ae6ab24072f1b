/*
 * Looks up program and drum names by number and name set, covering the fixed sets, the custom
 * tables filled from a text file and their defaults. Sets 6 and 12 read the CInstrumentNames
 * passed in, so a lookup there depends on what ReadFile or FillDefaults put into it.
 */
#include "Tables/InstrumentNameSets.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace jx {
namespace {

// Truncating lets one test call this twice with the same directory without leftovers of the first
// text. The file is closed before ReadFile so that buffered bytes have reached it.
CInstrumentNames InstrumentNamesFromFile(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath("names.txt");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    CInstrumentNames names;
    EXPECT_TRUE(names.ReadFile(CString(path)));
    return names;
}

std::string ProgramName(int program, int set, const CInstrumentNames& names)
{
    return std::string(GetMidiProgramName(program, set, names));
}

TEST(InstrumentNameSets, NamesAndNumbersOfTheFixedSets)
{
    const CInstrumentNames none;
    struct Case {
        int program;
        int set;
        const char* name;
    };
    // A number without a name, or an unknown set such as 99, falls back to the number plus one
    // between dashes: 200 gives 201 and -1 gives 0.
    const Case cases[] = {
        {0, 0, "Grand Piano"},         {5, 0, "Chorused E. Piano"}, {127, 0, "Gun Shot"},
        {0, 1, "Acou Piano 1"},        {127, 1, "Jungle Tune"},     {5, 2, "Chorused E. Piano"},
        {127, 4, " - 128 - "},         {0, 4, " - 1 - "},           {5, 5, "FM Electric  Piano"},
        {0, 5, "Stereo Grand"},        {34, 8, " - 35 - "},         {35, 8, "Acou Bass Drum"},
        {81, 10, "Open Triangle"},     {82, 9, " - 83 - "},         {36, 7, " - 37 - "},
        {200, 0, " - 201 - "},         {5, 99, " - 6 - "},          {-1, 0, " - 0 - "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramName(c.program, c.set, none), c.name) << c.program << " in " << c.set;
    EXPECT_EQ(std::string(GetMidiDrumName(35, 8, none)), "Acou Bass Drum");
    EXPECT_EQ(GetGeneralUserProgramNames().size(), 128u);
    EXPECT_EQ(std::string(GetNameSetLabel(5)), "GeneralUser GS");
    EXPECT_EQ(std::string(GetNameSetLabel(8)), "General Midi Drums");
    EXPECT_EQ(std::string(GetNameSetLabel(13)), "");
}

TEST(InstrumentNameSets, NamesFileFillsTheCustomTables)
{
    QTemporaryDir dir;
    const CInstrumentNames lone = InstrumentNamesFromFile(dir, "0 = Lone Piano\n");
    EXPECT_EQ(ProgramName(0, 6, lone), "Lone Piano");
    EXPECT_EQ(ProgramName(5, 6, lone), "");
    EXPECT_EQ(ProgramName(5, 0, lone), "Chorused E. Piano");

    // Spaces around key and value are trimmed, and the keys 00, 128 and -1 are refused. Section
    // names are case-sensitive: [drumnames] switches nothing, so 9 still lands among the programs.
    // An index the file leaves out reads as empty, not as a number.
    const CInstrumentNames names = InstrumentNamesFromFile(dir,
        "  7=Clav  \r\n"
        "00=Refused\n"
        "128=Refused\n"
        "-1=Refused\n"
        "; a comment\n"
        "[drumnames]\n"
        "9=Still a program\n"
        "[DrumNames]\n"
        "36 = Kick\n"
        "[InstrumentNames]\n"
        "127=Last\n");
    EXPECT_EQ(ProgramName(7, 6, names), "Clav");
    EXPECT_EQ(ProgramName(0, 6, names), "");
    EXPECT_EQ(ProgramName(9, 6, names), "Still a program");
    EXPECT_EQ(ProgramName(127, 6, names), "Last");
    EXPECT_EQ(std::string(GetMidiDrumName(36, 12, names)), "Kick");
    EXPECT_EQ(ProgramName(36, 12, names), "Kick");
    EXPECT_EQ(std::string(GetMidiDrumName(37, 12, names)), "");

    CInstrumentNames missing;
    EXPECT_FALSE(missing.ReadFile(CString(dir.filePath("absent.txt"))));
}

TEST(InstrumentNameSets, DefaultCustomTablesNameEveryIndex)
{
    CInstrumentNames names;
    names.FillDefaults();
    EXPECT_EQ(ProgramName(5, 6, names), "Chorused E. Piano");
    // Unlike a table read from a file, the default drum table gives unnamed indexes their numbered
    // text.
    EXPECT_EQ(std::string(GetMidiDrumName(0, 12, names)), " - 1 - ");
    EXPECT_EQ(std::string(GetMidiDrumName(34, 12, names)), " - 35 - ");
    EXPECT_EQ(std::string(GetMidiDrumName(35, 12, names)), "Acou Bass Drum");
    EXPECT_EQ(std::string(GetMidiDrumName(82, 12, names)), " - 83 - ");
}

} // namespace
} // namespace jx
