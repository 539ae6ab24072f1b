/*
 * Registers the program's own options with their ids, kinds and defaults: a preferences set shown
 * on pages, then a main set without controls. The page functions add an item to the owner and then
 * its control through the page builder, where a control belongs to the item registered last;
 * swapping the two would attach it to the item before. The row count given to a frame has to cover
 * the rows its controls take. RegisterProgramOptions runs the whole sequence and so decides which
 * set is current when each part registers.
 */
#include "Options/OptionTables.h"

#include "AppFolders.h"
#include "Options/CPropertyLayout.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionPageBuilder.h"
#include "TextTable.h"

#include <array>
#include <iterator>
#include <utility>
#include <vector>

namespace jx {

namespace {

// One colour item and its row on the colour page. The page takes its order from the table, so ids
// need not ascend, as 1569 after 1558 shows.
struct ProgramColourOption {
    UINT id;
    DWORD defaultValue;
    const char* label;
};

// The score colours, in the order of their page.
constexpr ProgramColourOption kProgramScoreColours[] = {
    {1552, 0x000000, "Default color"},
    {1553, 0xCCFFFF, "Error"},
    {1554, 0x000000, "1st voice"},
    {1555, 0x0000CC, "2nd voice"},
    {1556, 0x00CC00, "3rd voice"},
    {1557, 0xCC0000, "4th voice"},
    {1558, 0x999999, "Hidden symbol"},
    {1569, 0x86C888, "Margins"},
    {1570, 0xA44142, "Slurs (Legatos)"},
    {1559, 0x999999, "1st hidden voice"},
    {1560, 0x9999FF, "2nd hidden voice"},
    {1562, 0x99FF99, "3rd hidden voice"},
    {1563, 0xFF9999, "4th hidden voice"},
    {1564, 0x0BADBF, "Selected"},
    {1568, 0xF9EDD7, "Selected measure"},
    {1565, 0x6DA4F4, "Highlighted"},
    {1567, 0x0AD500, "Highlighted Vert. Event"},
    {1566, 0xFFFFFF, "LNF page background"},
    {1561, 0xC0FFFF, "Image page background"},
};

// MIDI channels 1 to 16.
constexpr std::array<DWORD, 16> kProgramChannelColours = {
    0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF, 0x0080FF,
    0x808080, 0x000080, 0x008000, 0x800000, 0x808000, 0x800080, 0x008080, 0xC0C0C0,
};

// Default velocities of the dynamic marks 0 to 15.
constexpr std::array<int, 16> kProgramDynamicVelocities = {0,  0,   0,   40,  50,  60, 70,  80,
                                                           90, 100, 110, 110, 110, 30, 120, 75};

// Instrument template per staff for one to four parts per system, row by
// row: 1872 for one part, 1873 and 1874 for two, and so on.
constexpr std::array<int, 10> kProgramInstrumentDefaults = {9, 0, 1, 24, 0, 1, 66, 67, 0, 1};

constexpr int kProgramSelectScannerCommand = 32868;
// Length in pixels of the line the screen is calibrated with.
constexpr int kProgramCalibrationLine = 440;

// Each frame here asks for as many rows as it has controls, for example six for the two lists and
// four check boxes of the second box. A control added to a box must raise that number, since rows
// past it fall below the box.
void RegisterProgramUserInterfacePage(OptionPageBuilder& page)
{
    IPropertiesOwner& o = page.Owner();
    page.Page(50002);
    page.Frame(53017, 2);
    o.AddBool(83, true, false);
    page.CheckBox(64219u);
    // The page words this one itself.
    o.AddBool(8366, true, false);
    page.CheckBox(CString());
    page.Frame(52029, 6);
    // A list stores the index of the chosen entry, so the default 1 selects "Vertical". Reordering
    // the entries would change what stored values mean.
    o.AddInt(8372, true, 1);
    page.List(CString(), std::vector<CString>{"Horizontal", "Vertical", "Facing", "Long View"});
    o.AddInt(8373, true, 0);
    page.List(CString(), std::vector<CString>{"View TIFF and LNF", "View TIFF only", "View LNF only"});
    o.AddBool(65, true, false);
    page.CheckBox("Show active staff");
    o.AddBool(66, true, false);
    page.CheckBox("Show margins");
    o.AddBool(73, true, true);
    page.CheckBox("Always use LNF-TIFF Overlay");
    o.AddBool(8377, true, false);
    page.CheckBox(CString());
    page.Frame(52035, 2);
    o.AddBool(67, true, true);
    page.CheckBox("Show Task Window on Start");
    o.AddBool(69, true, true);
    page.CheckBox("Open recognized scores in the notation program");
    page.Frame(54050, 4);
    o.AddBool(8249, true, true);
    page.CheckBox("Show summary after recognition");
    o.AddBool(8250, true, true);
    page.CheckBox("Show 'Save as' dialog after recognition");
    o.AddBool(530, true, true);
    page.CheckBox("Launch Raziv Ozara after Recognition");
    o.AddBool(8393, true, false);
    page.CheckBox(CString());
}

void RegisterProgramPageTypePage(OptionPageBuilder& page)
{
    IPropertiesOwner& o = page.Owner();
    page.Page(50028);
    page.Frame(50029, 2);
    o.AddInt(50, true, 0);
    // The stored value is the position in this list, not the text id: 0 stands for text 46008
    // although 46007 is the lower id.
    page.List("Default page type", std::vector<UINT>{46008, 46007, 46009});
    o.AddInt(51, true, 0);
    page.List("Default page orientation", std::vector<UINT>{46005, 46006});
    page.Frame(50066, 1);
    o.AddBool(52, true, true);
    page.CheckBox("Center music on page");
}

void RegisterProgramUnitsPage(OptionPageBuilder& page)
{
    IPropertiesOwner& o = page.Owner();
    page.Page(50000);
    page.Frame(51000, 1);
    o.AddInt(48, true, 0);
    page.List("Page units", std::vector<UINT>{52000, 52001});
    // The reference line the user measures on the screen, the instruction,
    // then the measured length typed in the page's unit.
    page.Frame(51001, 4);
    // Registered before the line, the instruction and the edit field, so that all three attach to
    // this item.
    o.AddDouble(49, true, 4.3);
    const CRect line = page.Row();
    o.AddLabel(0u, CRect(line.left, line.top, line.left + kProgramCalibrationLine, line.top + 3), kBindLinked, 0, 0);
    // The instruction covers two rows: the union of rows 1 and 2 runs from 104 to 148 on this
    // page. Both calls to Row are needed, since they also move the edit field on to row 3.
    CRect instruction = page.Row();
    instruction |= page.Row();
    o.AddLabel(52003u, instruction, kBindNone, 0, 0);
    o.AddEdit(page.Row(), kBindOwn, 0, 0, 100);
}

void RegisterProgramColourPage(OptionPageBuilder& page)
{
    IPropertiesOwner& o = page.Owner();
    page.Page(50001);
    // The box is sized from the table, so a new colour only needs a new entry: 19 entries give 16
    // + 19 * 24 + 8 = 480 units.
    page.Frame(51002, static_cast<int>(std::size(kProgramScoreColours)));
    for (const ProgramColourOption& colour : kProgramScoreColours) {
        o.AddDWord(colour.id, true, colour.defaultValue);
        page.Colour(colour.label);
    }
    page.Frame(52042, 1);
    o.AddBool(optionPrintColors, true, false);
    page.CheckBox("Print colors");
}

void RegisterProgramMidiPage(OptionPageBuilder& page)
{
    IPropertiesOwner& o = page.Owner();
    page.Page(50005);
    // A grid: a header row, then one row per number of parts with a list
    // per staff. The instrument templates are named by the score layer:
    // the application fills the lists once these are registered.
    page.Frame(12001, 5);
    static const char* const kHeader[] = {"Staves per system", "Top staff", "2nd staff", "3rd staff", "4th staff"};
    static const char* const kRowCaptions[] = {"1 part / system", "2 parts / system", "3 parts / system",
                                               "4 parts / system"};
    const CRect header = page.Row();
    // Runs on across the rows and gives both the id and the default: with 3 parts, staff index 1
    // follows 1 + 2 + 1 cells, so it is cell 4, id 1876, default 0. The loops visit ten cells, the
    // exact size of the defaults table, so a further row needs more defaults.
    std::size_t cell = 0;
    for (int parts = 1; parts <= 4; ++parts) {
        const CRect row = page.Row();
        for (int staff = 0; staff < parts; ++staff, ++cell) {
            o.AddInt(static_cast<UINT>(1872 + cell), true, kProgramInstrumentDefaults[cell]);
            // The header's row is taken before the loop, but its labels wait for the first item,
            // because a label needs a registered item to attach to.
            if (cell == 0)
                for (int column = 0; column < 5; ++column)
                    o.AddLabel(CString(kHeader[column]), OptionPageBuilder::Column(header, column, 5), kBindNone, 0,
                               0);
            // The caption fills column 0, which is why the list of staff 0 stands in column 1.
            if (staff == 0)
                o.AddLabel(CString(kRowCaptions[parts - 1]), OptionPageBuilder::Column(row, 0, 5), kBindNone, 0, 0);
            o.AddComboBox(std::vector<CString>(), OptionPageBuilder::Column(row, staff + 1, 5), kBindOwn, 1);
        }
    }
    page.Frame(51005, static_cast<int>(kProgramChannelColours.size()));
    for (std::size_t i = 0; i < kProgramChannelColours.size(); ++i) {
        o.AddDWord(static_cast<UINT>(1284 + i), true, kProgramChannelColours[i]);
        CString caption;
        // Format takes variable arguments, where a 64-bit size_t would not match the unsigned
        // conversion, hence the cast. Captions count from 1, so item 1284 is channel 1 and item
        // 1299 is channel 16.
        caption.Format(51006u, static_cast<unsigned>(i + 1));   // "Channel %2u"
        page.Colour(caption);
    }
}

// Four radio buttons share one item and use up the box's rows. The two counts are items of their
// own, placed back into rows 0 and 1 through RowAt, because Row would by then hand out a fifth row
// below the box.
void RegisterProgramAutosavePage(OptionPageBuilder& page)
{
    IPropertiesOwner& o = page.Owner();
    page.Page(50020);
    // "Every" n minutes, "Every" n actions, "What is first", "Never"; the
    // two counts stand beside the first two buttons.
    page.Frame(50021, 4);
    o.AddInt(112, true, 0);
    constexpr UINT kRuleCaptions[] = {50022, 50022, 50025, 50026};
    for (int value = 0; value < 4; ++value)
        o.AddRadioButton(kRuleCaptions[value], OptionPageBuilder::Column(page.Row(), 0, 3), kBindOwn, value);
    const auto countRow = [&page](int index) {
        const CRect row = page.RowAt(index);
        // Starts at the second third and runs to the row's end: 172 to 484 for a row from 16,
        // clear of the button that ends at 170. Number then splits this narrower row, with its
        // field starting at 296.
        return CRect(OptionPageBuilder::Column(row, 1, 3).left, row.top, row.right, row.bottom);
    };
    o.AddInt(116, true, 5);
    page.Number("mins", 1, 100, countRow(0));
    o.AddInt(118, true, 30);
    page.Number("actions", 1, 100, countRow(1));
}

void RegisterProgramNotificationsPage(OptionPageBuilder& page)
{
    IPropertiesOwner& o = page.Owner();
    page.Page(50004);
    page.Frame(51004, 2);
    o.AddInt(769, true, 0);
    page.List("When any 'prev' or 'next' button is selected",
              std::vector<CString>{"ask for applying changes", "apply changes", "discard changes"});
    o.AddBool(770, true, true);
    page.CheckBox("Show warning when data can be lost");
    // No control follows this item, so it takes no row and the box above needs only two.
    o.AddBool(539, true, true);
    page.Frame(50003, 3);
    o.AddBool(80, true, true);
    page.CheckBox("Show paste options dialog before pasting");
    o.AddBool(1061, true, true);
    page.CheckBox("Show notification for hidden symbols");
    o.AddBool(1063, true, true);
    page.CheckBox("Notify if changing staff properties will cause losing data");
    page.Frame(50007, 2);
    o.AddInt(1442, true, 1);
    page.List("Write midi", std::vector<CString>{"without articulations (for notation programs)",
                                                 "with articulations (for playback)"});
    o.AddBool(1443, true, true);
    page.CheckBox("Ask about midi writing format");
    page.Frame(50027, 1);
    o.AddBool(81, true, true);
    page.CheckBox("Warn while trying to move voice from one part to another");
}

void RegisterProgramScanningPage(OptionPageBuilder& page)
{
    page.Page(50037);
    page.Frame(50037, 1);
    // The item carries a command id where other items have a default, and the button below
    // attaches to it.
    page.Owner().AddCommand(217, kProgramSelectScannerCommand);
    page.Button(50068);   // "Select Scanner Driver"
}

void RegisterProgramMp3Page(OptionPageBuilder& page)
{
    IPropertiesOwner& o = page.Owner();
    page.Page(64778);
    // An untitled box keeps these on their page.
    page.Frame(0, 4);
    // The defaults are positions in the lists: "Joint Stereo" here, then 224 kbit/s and the middle
    // quality entry. The labels are empty, but the fields still stay in the right-hand part of
    // their rows.
    o.AddInt(8368, true, 2);
    page.List(CString(), std::vector<CString>{"Mono", "Stereo", "Joint Stereo"});
    o.AddInt(8369, true, 1);
    page.List(CString(), std::vector<CString>{"192 kbit/s (Common, high quality)", "224 kbit/s (High quality)",
                                              "256 kbit/s (Highest)"});
    o.AddInt(8370, true, 1);
    page.List(CString(), std::vector<CString>{"OK quality, really fast", "Good quality, fast",
                                              "Near-best quality, not too slow"});
    o.AddDouble(8371, true, 0.4);
    page.Fraction(CString(), 0.0, 10.0);
}

void RegisterProgramDynamicsPage(OptionPageBuilder& page)
{
    IPropertiesOwner& o = page.Owner();
    page.Page(54008);
    // The page lays its spin boxes out itself: an untitled box without rows.
    page.Frame(0, 0);
    // Ids follow the index, so marks 0 to 15 use 1031 to 1046. The main set has 1047, so a
    // seventeenth mark would run into that id.
    for (std::size_t i = 0; i < kProgramDynamicVelocities.size(); ++i) {
        o.AddInt(static_cast<UINT>(1031 + i), true, kProgramDynamicVelocities[i]);
        o.AddSpin(CRect(), kBindOwn, 10, 200);
    }
    constexpr std::pair<UINT, int> kVelocityLimits[] = {{1028, 70}, {1029, 130}, {1023, 70}, {1024, 130}};
    for (const auto& [id, value] : kVelocityLimits) {
        o.AddInt(id, true, value);
        o.AddSpin(CRect(), kBindOwn, 10, 200);
    }
}

// One builder serves the pages in turn; each function starts with Page, which resets the layout,
// so no position carries over. The order of the calls is the order in which the pages are
// registered.
void RegisterProgramPreferences(IPropertiesOwner& owner)
{
    OptionPageBuilder page(owner);
    RegisterProgramUserInterfacePage(page);
    RegisterProgramPageTypePage(page);
    RegisterProgramUnitsPage(page);
    RegisterProgramColourPage(page);
    RegisterProgramMidiPage(page);
    RegisterProgramAutosavePage(page);
    RegisterProgramNotificationsPage(page);
    RegisterProgramScanningPage(page);
    RegisterProgramMp3Page(page);
    RegisterProgramDynamicsPage(page);
}

// These items get no controls, so no builder is needed. Ids should stay unique across both sets:
// GetProgramOption and SetProgramOption search the preferences set first and would not reach a
// switch or number here whose id is also used there.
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
    // The eight values take ids 1053 to 1060. Id 1061 is already a check box in the preferences,
    // so a ninth value would collide with it.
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
    // Karaoke view: dashes, scrolling mode, ball frequency and text size
    // indexes.
    o.AddBool(1448, true, false);
    o.AddInt(1449, true, 0);
    o.AddInt(1451, true, 0);
    o.AddInt(1452, true, 2);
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
    // The default holds no bytes, so a reader has to cope with an empty value until something is
    // stored.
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

void RegisterProgramOptions(IPropertiesOwner& owner, const OptionRegistration& extra)
{
    owner.CreatePrefSet(true);
    owner.SetPrefTitle(GetTextTableEntry(54017));
    // Calling an empty std::function throws, and the default argument is empty. The extras run
    // before the first Page call, so they land on no page.
    if (extra)
        extra(owner);
    RegisterProgramPreferences(owner);
    // The shared document pages only: text symbols and playback are the
    // document's own and are never listed in the program's preferences.
    RegisterSharedDocumentPages(owner);
    // The shared pages register into the current set, so this call has to follow them; moved up,
    // it would send their items into the main set.
    owner.CreateMainSet(true);
    RegisterProgramMainSet(owner);
}

} // namespace jx
