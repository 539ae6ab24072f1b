#include "Options/OptionTables.h"

#include "AppFolders.h"
#include "Options/IPropertiesOwner.h"
#include "TextTable.h"

#include <array>

namespace jx {

namespace {

struct ProgramColourOption {
    UINT id;
    DWORD defaultValue;
};

// The score colours, in the order of their page.
constexpr ProgramColourOption kProgramScoreColours[] = {
    {1552, 0x000000}, {1553, 0xCCFFFF}, {1554, 0x000000}, {1555, 0x0000CC}, {1556, 0x00CC00},
    {1557, 0xCC0000}, {1558, 0x999999}, {1569, 0x86C888}, {1570, 0xA44142}, {1559, 0x999999},
    {1560, 0x9999FF}, {1562, 0x99FF99}, {1563, 0xFF9999}, {1564, 0x0BADBF}, {1568, 0xF9EDD7},
    {1565, 0x6DA4F4}, {1567, 0x0AD500}, {1566, 0xFFFFFF}, {1561, 0xC0FFFF},
};

// MIDI channels 1 to 16.
constexpr std::array<DWORD, 16> kProgramChannelColours = {
    0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x0080FF,
    0x808080, 0x000080, 0x008000, 0x800000, 0x808000, 0x800080, 0x008080, 0xC0C0C0,
};

// Default velocities of the dynamic marks 0 to 15.
constexpr std::array<int, 16> kProgramDynamicVelocities = {0,  0,   0,   40,  50,  60, 70,  80,
                                                           90, 100, 110, 110, 110, 30, 120, 75};

// Instrument template per staff for one to four parts per system.
constexpr std::array<int, 10> kProgramInstrumentDefaults = {9, 0, 1, 24, 0, 1, 66, 67, 0, 1};

void RegisterProgramPreferences(IPropertiesOwner& o)
{
    // User Interface
    o.AddBool(83, true, false);
    o.AddBool(8366, true, false);
    o.AddInt(8372, true, 1);
    o.AddInt(8373, true, 0);
    o.AddBool(65, true, false);
    o.AddBool(66, true, false);
    o.AddBool(73, true, true);
    o.AddBool(8377, true, false);
    o.AddBool(67, true, true);
    o.AddBool(69, true, true);
    o.AddBool(8249, true, true);
    o.AddBool(8250, true, true);
    o.AddBool(530, true, true);
    o.AddBool(8393, true, false);
    // Page Type & Printing
    o.AddInt(50, true, 0);
    o.AddInt(51, true, 0);
    o.AddBool(52, true, true);
    // Units & zoom
    o.AddInt(48, true, 0);
    o.AddDouble(49, true, 4.3);
    // Color settings
    for (const ProgramColourOption& colour : kProgramScoreColours)
        o.AddDWord(colour.id, true, colour.defaultValue);
    o.AddBool(optionPrintColors, true, false);
    // Midi
    for (std::size_t i = 0; i < kProgramInstrumentDefaults.size(); ++i)
        o.AddInt(static_cast<UINT>(1872 + i), true, kProgramInstrumentDefaults[i]);
    for (std::size_t i = 0; i < kProgramChannelColours.size(); ++i)
        o.AddDWord(static_cast<UINT>(1284 + i), true, kProgramChannelColours[i]);
    // Autosave
    o.AddInt(112, true, 0);
    o.AddInt(116, true, 5);
    o.AddInt(118, true, 30);
    // Notifications
    o.AddInt(769, true, 0);
    o.AddBool(770, true, true);
    o.AddBool(539, true, true);
    o.AddBool(80, true, true);
    o.AddBool(1061, true, true);
    o.AddBool(1063, true, true);
    o.AddInt(1442, true, 1);
    o.AddBool(1443, true, true);
    o.AddBool(81, true, true);
    // Scanning: the button that selects the scanner.
    o.AddCommand(217, 32868);
    // MP3 Export
    o.AddInt(8368, true, 2);
    o.AddInt(8369, true, 1);
    o.AddInt(8370, true, 1);
    o.AddDouble(8371, true, 0.4);
    // Dynamics
    for (std::size_t i = 0; i < kProgramDynamicVelocities.size(); ++i)
        o.AddInt(static_cast<UINT>(1031 + i), true, kProgramDynamicVelocities[i]);
    o.AddInt(1028, true, 70);
    o.AddInt(1029, true, 130);
    o.AddInt(1023, true, 70);
    o.AddInt(1024, true, 130);
}

void RegisterProgramMainSet(IPropertiesOwner& o)
{
    o.AddInt(146, true, 0);
    o.AddString(147, true, "", false);
    o.AddDWord(optionVoiceColours, true, 1);
    o.AddInt(177, true, 0);
    o.AddDWord(178, true, 0);
    o.AddBool(96, true, true);
    o.AddInt(224, true, 0);
    o.AddInt(225, true, 2);
    o.AddInt(226, true, 3);
    o.AddInt(230, true, 4);
    o.AddInt(227, true, 317);
    o.AddInt(228, true, 400);
    o.AddInt(229, true, 50);
    // Image editor
    o.AddInt(193, true, 0);
    o.AddInt(194, true, 1);
    o.AddInt(195, true, 1);
    o.AddDWord(197, true, 0);
    o.AddDWord(196, true, 0xCC0020);
    // Scanning
    o.AddDWord(208, true, 0x196);
    o.AddString(8344, true, "", false);
    o.AddString(8389, true, "", false);
    o.AddString(8390, true, "", false);
    o.AddInt(209, true, 300);
    o.AddInt(210, true, -25);
    o.AddInt(213, true, 0);
    o.AddBool(214, true, true);
    o.AddBool(215, true, true);
    o.AddInt(216, true, 8);
    // Recognition: chosen afresh at every start, except 519.
    o.AddInt(513, false, 0);
    o.AddInt(525, false, 1);
    o.AddInt(8359, false, 0);
    o.AddBool(515, false, true);
    o.AddBool(8391, false, false);
    o.AddBool(517, false, true);
    o.AddBool(533, false, true);
    o.AddBool(547, false, false);
    o.AddBool(522, false, false);
    o.AddBool(520, false, false);
    o.AddBool(523, false, false);
    o.AddInt(524, false, 0);
    o.AddBool(529, false, false);
    o.AddBool(519, true, false);
    o.AddBool(544, true, false);
    o.AddBool(545, true, true);
    o.AddBool(82, true, true);
    // Editing
    o.AddInt(1027, true, 25);
    o.AddInt(1047, true, 100);
    o.AddInt(1048, true, 150);
    o.AddInt(1049, true, 100);
    o.AddInt(1050, true, 35);
    o.AddInt(1030, true, 8);
    o.AddInt(1051, true, 100);
    o.AddInt(1052, true, 50);
    constexpr std::array<int, 8> kEditingSteps = {60, 70, 80, 90, 120, 110, 180, 210};
    for (std::size_t i = 0; i < kEditingSteps.size(); ++i)
        o.AddInt(static_cast<UINT>(1053 + i), true, kEditingSteps[i]);
    o.AddInt(1067, true, 0);
    o.AddInt(1062, true, 32);
    o.AddInt(1068, true, 50);
    o.AddInt(1064, true, 30);
    o.AddInt(1065, true, 15);
    o.AddInt(1066, true, 50);
    // MIDI views
    o.AddInt(1280, true, 100);
    o.AddInt(1281, true, 100);
    o.AddInt(1282, true, 0);
    o.AddInt(1283, true, 1);
    // MIDI thru and metronome
    o.AddBool(1429, true, true);
    o.AddBool(1430, true, false);
    o.AddBool(1431, true, true);
    o.AddBool(1432, true, true);
    o.AddBool(1433, true, true);
    o.AddInt(1434, true, 42);
    o.AddInt(1435, true, 42);
    o.AddInt(1436, true, 120);
    o.AddInt(1437, true, 90);
    o.AddInt(1438, true, 0);
    o.AddInt(1439, true, 9);
    o.AddBool(1440, true, false);
    o.AddInt(1441, true, 2);
    o.AddBool(1444, true, false);
    o.AddInt(784, true, 6);
    o.AddInt(785, true, 1);
    o.AddInt(786, true, 2);
    o.AddInt(787, true, 0);
    o.AddInt(788, true, 0);
    o.AddInt(789, true, 0);
    o.AddInt(1536, true, 0);
    o.AddInt(1537, true, 0);
    // Folders
    const CString documents = GetStandardFolder(STANDARD_FOLDER_DOCUMENTS);
    o.AddString(265, true, "", false);
    o.AddString(266, true, documents, false);
    o.AddString(267, true, documents, false);
    o.AddString(268, true, documents, false);
    o.AddString(269, true, GetStandardFolderPath(GetTextTableEntry(63539), STANDARD_FOLDER_DOCUMENTS), false);
    // Windows
    o.AddBool(1809, true, true);
    o.AddBool(8345, true, true);
    o.AddBinary(8346, true, {});
    o.AddBool(8347, true, true);
    o.AddBool(8348, true, true);
    o.AddBool(8350, true, false);
    o.AddInt(8376, true, 0);
    o.AddBool(8360, true, true);
    o.AddBinary(8361, true, {});
    o.AddBool(8362, true, false);
    o.AddBool(8365, true, true);
    o.AddBinary(8378, true, {});
    // Instrument plug-ins: empty until the playback side searches for them.
    o.AddString(optionVstPluginsInUse, true, "", false);
    o.AddString(optionVstPluginLibrary, true, "", false);
    o.AddBool(1825, true, false);
    o.AddBool(1827, true, true);
}

} // namespace

void RegisterProgramOptions(IPropertiesOwner& owner)
{
    owner.CreatePrefSet(true);
    owner.SetPrefTitle(GetTextTableEntry(54017));
    RegisterProgramPreferences(owner);
    RegisterDocumentOptionItems(owner);
    owner.CreateMainSet(true);
    RegisterProgramMainSet(owner);
}

} // namespace jx
