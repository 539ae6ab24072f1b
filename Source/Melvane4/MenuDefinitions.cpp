/*
 * Holds the menu bars and pop-up menus as trees of menu records and turns them into CMenu objects
 * on request. Small builder functions make commands, separators and sub-menus, shared functions
 * make the menus that several bars repeat, and one function per bar puts the pieces together. Bars
 * and pop-ups live in two function-local static tables filled on first use, so the translations
 * must be loaded before the first request. GetMenuTable installs the pop-up table in the class
 * library, looks up a bar and builds one CMenu per top-level record, while GetContextMenuRecord
 * hands out a pop-up as plain data.
 */
#include "MenuDefinitions.h"

#include "AppIdentity.h"
#include "CMenu.h"

#include <QCoreApplication>

#include <map>
#include <vector>

namespace jx {

namespace {

// Put straight into the record by MdAbout, which cannot go through MdItem because its text is
// composed and not a single literal to translate.
constexpr UINT kMdAboutCommand = 57664;

// Texts are translated when a table is built, in the language loaded at
// start-up.
CString MdText(const char* literal) { return CString(QCoreApplication::translate("MenuDefinitions", literal)); }

// The literal is both the English text and the key of the translation, so rewording it also needs
// a new translation entry. In Qt menu texts "&" marks the letter that selects the entry, "&&"
// shows a plain ampersand, and what follows a tab is shown as the shortcut: "S&elect\tO" is picked
// with E and shows O on the right.
TMenuRecord MdItem(UINT id, const char* text)
{
    TMenuRecord record;
    record.kind = TMenuRecord::kCommand;
    record.value = id;
    record.text = MdText(text);
    return record;
}

// Only "&About " is translated. The product title and the dots are appended afterwards, so
// translators never see the name and it stays the same in each language.
TMenuRecord MdAbout()
{
    // Composed on the first call and kept, so the bars, which get this entry through MdHelpMenu,
    // share one text in the language of that first call.
    static const CString text = CString(QCoreApplication::translate("MenuDefinitions", "&About ")) +
                                CString(kProductTitle) + CString(" ...");
    // The kind is not set here, so this entry takes the default kind of TMenuRecord. Changing that
    // default would change the About entry, while the other builders set their kind themselves.
    TMenuRecord record;
    record.value = kMdAboutCommand;
    record.text = text;
    return record;
}

// A separator carries neither text nor id. Its kind alone marks it, so code that walks the records
// must test the kind before it uses the value.
TMenuRecord MdSep()
{
    TMenuRecord record;
    record.kind = TMenuRecord::kSeparator;
    return record;
}

// Menus are written inside out: the braces at the call make the child records first, and the
// finished list is then passed in by value. The value of the record is left alone, which tells
// GetMenuTable that the content is in the children and not in a pop-up table.
TMenuRecord MdSub(const char* title, std::vector<TMenuRecord> children)
{
    TMenuRecord record;
    record.kind = TMenuRecord::kSubMenu;
    // A null title gives an empty text and skips the translation.
    record.text = title != nullptr ? MdText(title) : CString();
    // The list is already this function's own copy, so moving it avoids copying the whole nested
    // tree once more at each level.
    record.children = std::move(children);
    return record;
}

// A sub-menu whose content (title included) is the pop-up menu of the id.
TMenuRecord MdSubFrom(UINT contextId)
{
    // The value has two meanings: a command id in a command record, a pop-up id in a sub-menu
    // record. Only the id is stored here and the content is looked up when a menu is built, so the
    // bar tables do not depend on the pop-up table being filled first. The id must be non-zero and
    // a key of MdBuildContextMenus, as 63577 and 380 are.
    TMenuRecord record;
    record.kind = TMenuRecord::kSubMenu;
    record.value = contextId;
    return record;
}

// Shared by the File menus of all five bars, so an entry added here appears in each of them.
TMenuRecord MdNewMenu() { return MdSub("&New", {MdItem(57600, "New L&NF..."), MdItem(32923, "New &MIDI")}); }

// Part of the File menu in the main, score and image bars. The MIDI and karaoke bars leave it out,
// together with the Recognize entry that follows it elsewhere.
TMenuRecord MdScanMenu()
{
    return MdSub("&Scan Music", {MdItem(32867, "&Acquire..."), MdItem(32868, "&Select Scanner...")});
}

// Ends each bar. The caller chooses the wording of the reset entry: the main bar says "Reset", the
// other four say "Revert", but the command id 64526 is the same, so one handler can serve both
// texts.
TMenuRecord MdHelpMenu(const char* resetText)
{
    return MdSub("&Help", {MdSub("Melvane Online Help", {MdItem(648007, "Table of Contents"),
                                                         MdItem(648008, "Search by keyword"), MdItem(648009, "Index"),
                                                         MdItem(648010, "Keyboard shortcuts"),
                                                         MdItem(648011, "Getting started")}),
                           MdItem(336, "Check for &Updates..."), MdSep(), MdItem(64526, resetText), MdAbout()});
}

// Used by the image, MIDI and karaoke bars. The score bar has a longer Window menu of its own that
// repeats these entries, so a change here usually has to be made in MdScoreBar too.
TMenuRecord MdWindowMenu()
{
    return MdSub("&Window", {MdItem(32899, "Task Window..."), MdSep(), MdItem(57650, "&Cascade"),
                             MdSub("&Tile", {MdItem(57651, "&Horizontally"), MdItem(57652, "&Vertically"),
                                             MdItem(57649, "&Smart")}),
                             MdItem(64309, "Tabbed View")});
}

// For the main and image bars: set-up, panic and jukebox only, without the range, play, stop and
// rewind commands that the score, MIDI and karaoke bars offer.
TMenuRecord MdShortPlaybackMenu()
{
    return MdSub("Playback",
                 {MdItem(22433, "Playback &Setup..."), MdItem(22444, "MIDI Panic"), MdSep(), MdItem(22445, "Jukebox...")});
}

// The Playback menu of the MIDI and karaoke frames.
TMenuRecord MdMidiPlaybackMenu(const char* title)
{
    // The title is a parameter because the MIDI bar passes "&Playback" with a selection letter and
    // the karaoke bar plain "Playback". The score bar lists its own entries, and the same id can
    // have another text there: 32869 is "&Play" here and "Play-Pause" in MdScoreBar.
    return MdSub(title, {MdItem(32881, "Set Play &Range..."), MdSep(), MdItem(32869, "&Play\tSpace"),
                         MdItem(32870, "&Stop"), MdItem(32871, "&Rewind\t,"), MdSep(),
                         MdItem(32872, "&Playback console..."), MdItem(32935, "Floating &Mini-Console..."),
                         MdItem(22433, "Playback &Setup..."), MdItem(22444, "MIDI Panic"), MdSep(),
                         MdItem(22445, "Jukebox...")});
}

// The smallest bar, with four menus. It offers no close, save, view or window commands, only those
// for opening, scanning, recognizing and settings.
std::vector<TMenuRecord> MdMainBar()
{
    return {MdSub("&File", {MdNewMenu(), MdItem(57601, "&Open..."), MdItem(32899, "Task Window..."), MdSep(),
                            MdScanMenu(), MdItem(32863, "&Recognize..."), MdSep(), MdItem(57616, "Recent LNF Files"),
                            MdSep(), MdItem(57665, "Quit Melvane 64")}),
            MdSub("&Edit", {MdItem(35023, "Program Preferences...")}), MdShortPlaybackMenu(),
            MdHelpMenu("Reset to Factory Settings...")};
}

// The order of the records is the order of the menus on the bar, here File, Edit, View, Playback,
// Window and Help. GetMenuTable keeps that order in its list, so moving a record moves the menu
// for a caller that picks menus by position.
std::vector<TMenuRecord> MdScoreBar()
{
    // An id may occur more than once: 32899, the task window, is in both File and Window and means
    // the same command in both. The zoom menu and the scan view menu are references by id, 63577
    // and 380, so their titles and entries are edited in MdBuildContextMenus.
    return {
        MdSub("&File",
              {MdNewMenu(), MdItem(57601, "&Open..."), MdItem(57602, "&Close"), MdItem(57603, "&Save"),
               MdItem(57604, "Save &As..."), MdItem(32925, "Save as MusicXML..."), MdItem(34106, "Save as PDF..."),
               MdItem(64719, "Save as MP3..."), MdItem(32899, "Task Window..."), MdSep(), MdScanMenu(),
               MdItem(32863, "&Recognize..."), MdSep(), MdItem(32818, "&Page Setup..."), MdItem(57607, "&Print..."),
               MdItem(34109, "Print Preview"), MdSep(), MdItem(57616, "Recent LNF Files"), MdSep(),
               MdItem(57665, "Quit Melvane 64")}),
        MdSub("&Edit",
              {MdItem(57643, "&Undo"), MdItem(57644, "&Redo"), MdSep(), MdItem(57635, "Cu&t"), MdItem(57634, "&Copy"),
               MdItem(57637, "&Paste"), MdItem(57639, "Paste &Replace"), MdItem(57632, "&Delete"),
               MdItem(57642, "Select &All"), MdSep(), MdItem(32821, "Score Properties..."),
               MdItem(32947, "&Format Score..."), MdItem(35025, "Staff Spacing..."), MdItem(33212, "Text Styles..."),
               MdItem(32939, "Part &Linking..."), MdItem(32819, "System &Manager..."), MdSep(),
               MdItem(32816, "&Instrument Templates..."),
               MdSub("&Bracketing", {MdItem(32951, "&None"), MdItem(32952, "&Brace"), MdItem(32953, "&Grand Staff"),
                                     MdItem(32945, "&Options...")}),
               MdItem(906, "Add empty pages..."), MdItem(32853, "&Unify Signatures...\tU"), MdSep(),
               MdItem(32892, "Restore Defa&ult Voices"), MdItem(32888, "Score &Header..."),
               MdItem(32889, "Default &Tempo..."), MdItem(33174, "Automatic Drum Track..."), MdSep(),
               MdItem(32851, "&Transpose..."),
               MdSub("Edit &Mode", {MdItem(375, "&Zoom"), MdItem(32855, "S&elect\tO"), MdItem(32834, "&Insert\tC"),
                                    MdItem(32836, "Delete by &Group\tX"), MdItem(33186, "&Properties\tEsc"),
                                    MdItem(33207, "&Hand\tShift+H"), MdItem(32957, "Nudge mode\tShift"), MdSep(),
                                    MdItem(63505, "Auto-Spacing"), MdItem(63506, "Auto-Beaming")}),
               MdSub("&Special",
                     {MdItem(63545, "Apply Auto-Spacing\tShift+A"), MdItem(63546, "Apply Auto-Beaming"), MdSep(),
                      MdItem(32776, "&Beam Notes\tB"), MdItem(63547, "Change Half-beam Direction\tF"),
                      MdItem(32901, "&Vertical Alignment\tY"), MdItem(32936, "Split Voices\tH"),
                      MdItem(32837, "&Flip Stem\tS"), MdItem(32900, "&Delete Selected Articulations\tG"),
                      MdItem(63502, "&Swap Stems\tL")}),
               MdSep(), MdItem(35024, "Document Preferences..."), MdItem(35023, "Program Preferences...")}),
        MdSub("&View",
              {MdSub("Show", {MdItem(32918, "Active Staff"), MdItem(32960, "Error Measures"),
                              MdSub("Part Names", {MdItem(63585, "1st System Abbreviations"),
                                                   MdItem(63580, "Part Names and Abbreviations"),
                                                   MdItem(63581, "Part Names Only"),
                                                   MdItem(63582, "Part Abbreviations Only"),
                                                   MdItem(63583, "Part Numbers"), MdItem(63584, "Do Not Show")}),
                              MdItem(63591, "Measure Numbers"), MdItem(64310, "Margins"),
                              MdItem(33159, "&Hidden Symbols")}),
               MdSep(), MdItem(32814, "&Associate Image Files..."), MdItem(32815, "Image &Information..."),
               MdSub("View Mode", {MdItem(904, "Horizontal"), MdItem(905, "Vertical"), MdItem(903, "Facing"),
                                   MdItem(902, "Long View")}),
               MdSep(), MdItem(32808, "&Next Page"), MdItem(32807, "&Previous Page"), MdItem(32876, "&Go To..."),
               MdSep(), MdSubFrom(63577), MdSep(), MdItem(33133, "&Overview"), MdItem(33131, "&Piano Roll"),
               MdItem(33132, "&Event List")}),
        MdSub("&Playback",
              {MdItem(32881, "Set Play &Range..."), MdSep(), MdItem(32869, "Play-Pause\tSpace"), MdItem(32870, "Stop"),
               MdItem(32871, "Rewind\t,"), MdSep(), MdItem(32872, "Playback Console..."),
               MdItem(32935, "Floating &Mini-Console..."), MdSep(), MdItem(22433, "Playback &Setup..."),
               MdItem(22446, "Percussion Map..."), MdItem(22444, "MIDI Panic"), MdSep(), MdItem(22445, "Jukebox..."),
               MdSep(), MdItem(32800, "Ra&ndomizer"), MdItem(32794, "S&wing"), MdItem(32770, "Play as written"),
               MdSep(), MdItem(32988, "&Velocity"), MdItem(32991, "&Reset Velocity"),
               MdSub("&Normalize Velocity", {MdItem(33140, "&20%"), MdItem(33141, "&40%"), MdItem(33142, "&60%"),
                                             MdItem(33143, "&80%")}),
               MdItem(32989, "Ru&bato"), MdItem(32992, "R&eset Rubato")}),
        MdSub("&Window",
              {MdItem(32899, "Task Window..."), MdSep(), MdSubFrom(380),
               MdSub("View Panes", {MdItem(33218, "View TIFF and LNF"), MdItem(33219, "View LNF only"),
                                    MdItem(33220, "View TIFF only")}),
               MdSub("Split screen", {MdItem(852, "Horizontal"), MdItem(853, "Vertical")}), MdSep(),
               MdItem(57650, "&Cascade"),
               MdSub("&Tile", {MdItem(57651, "&Horizontally"), MdItem(57652, "&Vertically"), MdItem(57649, "&Smart")}),
               MdItem(64309, "Tabbed View")}),
        MdHelpMenu("Revert to Factory Settings...")};
}

// Here Window comes before Playback, unlike in the score, MIDI and karaoke bars, so a menu
// position taken from another bar does not fit this one.
std::vector<TMenuRecord> MdImageBar()
{
    // The zoom list is written out and not taken from pop-up 63577, because it is shorter: it ends
    // at 400% (40281), while the pop-up goes on with 800%, 1600% and the two page fits. The steps
    // that both have use the same ids and must stay in step.
    return {
        MdSub("&File", {MdNewMenu(), MdItem(57601, "&Open..."), MdItem(57602, "&Close"), MdItem(57603, "&Save"),
                        MdItem(57604, "Save &As..."), MdItem(34106, "Save as PDF..."), MdItem(32899, "Task Window..."),
                        MdSep(), MdScanMenu(), MdItem(32863, "&Recognize..."), MdSep(), MdItem(57607, "&Print..."),
                        MdSep(), MdItem(57616, "Recent LNF Files"), MdSep(), MdItem(57665, "Quit Melvane 64")}),
        MdSub("&Edit",
              {MdItem(57643, "&Undo"), MdItem(57644, "&Redo"), MdSep(), MdItem(57635, "Cu&t"), MdItem(57634, "&Copy"),
               MdItem(57637, "&Paste"), MdItem(57632, "&Delete"), MdItem(57642, "Select &All"), MdSep(),
               MdItem(32805, "&Crop"), MdItem(32771, "&Invert"),
               MdSub("&Rotate", {MdItem(142, "&Left"), MdItem(143, "&Right"), MdItem(141, "&Any...")}),
               MdItem(365, "Delete Pa&ge"), MdSep(), MdItem(371, "&Selection"), MdItem(372, "&Line"),
               MdItem(373, "&Brush"), MdItem(374, "&Deskew"), MdSep(),
               MdSub("Selection &Mode", {MdItem(32801, "&Opaque"), MdItem(32797, "&Transparent")}),
               MdSub("&Pen Color", {MdItem(32798, "&Black"), MdItem(32802, "&White")}), MdSep(),
               MdItem(34107, "Convert To B/W")}),
        MdSub("&View",
              {MdItem(32815, "Image &Information..."), MdSep(), MdItem(32808, "&Next Page"),
               MdItem(32807, "&Previous Page"), MdSep(),
               MdSub("&Zoom", {MdItem(40270, "8%"), MdItem(40271, "10%"), MdItem(40272, "12%"), MdItem(40273, "14%"),
                               MdItem(40274, "16%"), MdItem(40275, "20%"), MdItem(40276, "25%"), MdItem(40277, "33%"),
                               MdItem(40278, "50%"), MdItem(40279, "100%"), MdItem(40280, "200%"),
                               MdItem(40281, "400%")})}),
        MdWindowMenu(), MdShortPlaybackMenu(), MdHelpMenu("Revert to Factory Settings...")};
}

// The longest bar, with seven menus, as it has both an Edit and an Options menu.
std::vector<TMenuRecord> MdMidiBar()
{
    // The snap ids do not follow the order on screen: after Half (22403) comes Quarter (22406),
    // then Eighth (22404) and Eighth Triplet (22405). A note value must therefore be looked up by
    // id and cannot be worked out from the position in the menu.
    return {
        MdSub("&File", {MdNewMenu(), MdItem(57601, "&Open..."), MdItem(57602, "&Close"), MdItem(57603, "&Save"),
                        MdItem(57604, "Save &As..."), MdItem(32899, "Task Window..."), MdSep(),
                        MdItem(57616, "Recent LNF Files"), MdSep(), MdItem(57665, "Quit Melvane 64")}),
        MdSub("&Edit",
              {MdItem(57643, "&Undo"), MdItem(57644, "&Redo"), MdSep(), MdItem(22458, "S&elect..."),
               MdItem(57642, "Select A&ll"), MdItem(57635, "Cu&t"), MdItem(57634, "&Copy"), MdItem(57637, "&Paste"),
               MdItem(22457, "Paste &Special..."), MdItem(57632, "&Delete"), MdItem(22460, "Delete &Track"), MdSep(),
               MdItem(22465, "&Velocity/Duration..."),
               MdSub("Durations", {MdItem(22416, "Tick Number"), MdItem(22417, "Measure:Beat:Tick")}),
               MdSub("Velocities", {MdItem(22414, "Value 0-127"), MdItem(22415, "Percent")}), MdSep(),
               MdItem(22464, "Pro&gram Change..."), MdItem(22466, "Create &Automatic Drum Track Pattern"), MdSep(),
               MdItem(32890, "Convert MIDI to &LNF...")}),
        MdSub("&View", {MdItem(32940, "Show &Track 0"), MdItem(22400, "Sync&hronize"),
                        MdItem(33216, "Show Actual Playback"), MdSep(), MdItem(33224, "LNF View"), MdSep(),
                        MdItem(33133, "&Overview"), MdItem(33131, "&Piano Roll"), MdItem(33132, "&Event List"),
                        MdItem(33134, "&Karaoke")}),
        MdSub("&Options",
              {MdSub("&Snap to", {MdItem(22401, "Nothing"), MdItem(22402, "Whole"), MdItem(22403, "Half"),
                                  MdItem(22406, "Quarter"), MdItem(22404, "Eighth"), MdItem(22405, "Eighth Triplet"),
                                  MdItem(22407, "Sixteenth"), MdItem(22408, "Sixteenth Triplet"),
                                  MdItem(22409, "32nd"), MdItem(22410, "32nd Triplet")}),
               MdItem(22418, "&File Settings..."), MdItem(32924, "S&huttle on")}),
        MdMidiPlaybackMenu("&Playback"), MdWindowMenu(), MdHelpMenu("Revert to Factory Settings...")};
}

// This bar has no Edit menu, so File is followed directly by View.
std::vector<TMenuRecord> MdKaraokeBar()
{
    // The text size ids run against the size: 57394 is the largest and 57398 the smallest, so a
    // higher id means smaller text.
    return {
        MdSub("&File", {MdNewMenu(), MdItem(57601, "&Open..."), MdItem(57602, "&Close"), MdItem(57603, "&Save"),
                        MdItem(57604, "Save &As..."), MdItem(64719, "Save as MP3..."), MdItem(32899, "Task Window..."),
                        MdSep(), MdItem(57616, "Recent LNF Files"), MdSep(), MdItem(57665, "Quit Melvane 64")}),
        MdSub("&View", {MdItem(22400, "Sync&hronize"), MdSep(), MdItem(33133, "&Overview"),
                        MdItem(33131, "&Piano Roll"), MdItem(33132, "&Event List")}),
        MdSub("&Options",
              {MdSub("&Colors", {MdItem(57406, "&Background..."), MdItem(57407, "&Current lyric..."),
                                 MdItem(57408, "&Lyric text...")}),
               MdSub("&Text size", {MdItem(57394, "Lar&gest"), MdItem(57395, "&Larger"), MdItem(57396, "&Medium"),
                                    MdItem(57397, "&Smaller"), MdItem(57398, "Sm&allest")}),
               MdSub("&Ball frequency",
                     {MdItem(57399, "Quarter"), MdItem(57400, "Eighth"), MdItem(57401, "Sixteenth")}),
               MdSub("&Scrolling", {MdItem(57403, "&Lyrics..."), MdItem(57404, "&Ball")}),
               MdItem(57402, "Show &dashes")}),
        MdMidiPlaybackMenu("Playback"), MdWindowMenu(), MdHelpMenu("Revert to Factory Settings...")};
}

// The returned reference stays valid until the program ends, and callers may keep pointers into
// the records because nothing changes the map after it is built.
const std::map<UINT, std::vector<TMenuRecord>>& MdMenuBars()
{
    // The first call builds all five bars, whichever one is asked for, and fixes their texts in
    // the language of that moment. The keys must differ from one another: the map would keep the
    // first of two equal keys and drop the other without notice.
    static const std::map<UINT, std::vector<TMenuRecord>> bars = {
        {kMenuBarMain, MdMainBar()},   {kMenuBarScore, MdScoreBar()},     {kMenuBarImage, MdImageBar()},
        {kMenuBarMidi, MdMidiBar()},   {kMenuBarKaraoke, MdKaraokeBar()},
    };
    return bars;
}

// The key is the id under which a pop-up is requested, and the title of its record becomes the
// title of the sub-menu when a bar refers to it through MdSubFrom.
MenuTable MdBuildContextMenus()
{
    MenuTable table;
    // Several commands are also in the score bar under slightly different texts: 35025 is
    // "Line/Staff Spacing..." here and "Staff Spacing..." there. The id decides what is meant, so
    // a new command needs an id of its own even if its text is new.
    table[22502] = MdSub(
        "001", {MdItem(35025, "Line/Staff Spacing..."), MdItem(35027, "Staff Properties"),
                MdSub("&Bracketing", {MdItem(32951, "None"), MdItem(32952, "Brace"), MdItem(32953, "Grand Staff"),
                                      MdItem(32945, "&Options...")}),
                MdItem(32939, "Part &Linking..."), MdSep(), MdItem(906, "Add empty pages..."),
                MdSub("System", {MdItem(32827, "Insert above"), MdItem(32830, "Insert below"), MdItem(32833, "Remove")}),
                MdSub("Staff / Part",
                      {MdItem(64774, "Insert above"), MdItem(64775, "Insert below"), MdItem(32921, "Remove")}),
                MdSub("Ossia", {MdItem(33213, "Insert above"), MdItem(33214, "Insert below"), MdItem(33215, "Remove")}),
                MdSep(), MdItem(32876, "Go To...")});
    // The ids do not follow the function keys: F2 is 16384, F3 is 16387 and F5 is 16385.
    // Reordering the entries is harmless as long as each id stays with its own text.
    table[63576] = MdSub("&Palettes", {MdItem(16384, "&Notes\tF2"), MdItem(16387, "&Articulations\tF3"),
                                       MdItem(16386, "&Clefs and signatures\tF4"),
                                       MdItem(16385, "&Barlines && Repeats\tF5"), MdItem(16389, "&Tempo\tF6"),
                                       MdItem(16390, "Text and Too&ls\tF7"), MdItem(16388, "&Dynamics\tF8"), MdSep(),
                                       MdItem(32897, "Sh&ow All"), MdItem(32898, "&Hide All"), MdItem(32877, "R&eset"),
                                       MdItem(99, "Rec&ycle")});
    // The View menu of the score bar shows this same record, so an added step appears there as
    // well, but not in the separate list of MdImageBar.
    table[63577] = MdSub(
        "&Zoom", {MdItem(40270, "8%"), MdItem(40271, "10%"), MdItem(40272, "12%"), MdItem(40273, "14%"),
                  MdItem(40274, "16%"), MdItem(40275, "20%"), MdItem(40276, "25%"), MdItem(40277, "33%"),
                  MdItem(40278, "50%"), MdItem(40279, "100%"), MdItem(40280, "200%"), MdItem(40281, "400%"),
                  MdItem(40282, "800%"), MdItem(40283, "1600%"), MdItem(40284, "Fit page width"),
                  MdItem(40285, "Fit page height")});
    // The pop-up and its first entry share the number 64754. This does not clash, because one is a
    // table key and the other a command id, and the kind of the record tells which is meant.
    table[64754] = MdSub("&Set Voice", {MdItem(64754, "Voice 1"), MdItem(64755, "Voice 2"), MdItem(64756, "Voice 3"),
                                        MdItem(64757, "Voice 4")});
    // The ids are consecutive but the widths are not: 954 stands for 5, 955 for 7 and 956 for 10.
    // The width must come from a lookup and not from the distance to 950.
    table[847] = MdSub("&Line Width", {MdItem(950, "1"), MdItem(951, "2"), MdItem(952, "3"), MdItem(953, "4"),
                                       MdItem(954, "5"), MdItem(955, "7"), MdItem(956, "10"), MdItem(957, "15"),
                                       MdItem(958, "20"), MdItem(959, "30"), MdItem(960, "50")});
    // The numbered states are 64313 plus the state number, so State 1 is 64314 and State 10 is
    // 64323, with Default at 64313 itself. The range is full, since the ids just below it belong
    // to the save and manage commands.
    table[64332] = MdSub("Reset Palettes",
                         {MdItem(64313, "Default"), MdItem(64314, "State 1"), MdItem(64315, "State 2"),
                          MdItem(64316, "State 3"), MdItem(64317, "State 4"), MdItem(64318, "State 5"),
                          MdItem(64319, "State 6"), MdItem(64320, "State 7"), MdItem(64321, "State 8"),
                          MdItem(64322, "State 9"), MdItem(64323, "State 10"), MdSep(),
                          MdItem(64311, "&Save current state..."), MdItem(64312, "&Manage states...")});
    table[64758] = MdSub("&Symbol Locator",
                         {MdItem(64268, "Add New Images..."), MdItem(64269, "Open..."), MdItem(64270, "Remove..."),
                          MdSep(), MdItem(64271, "Sync Now"), MdSep(),
                          MdSub("Local Database", {MdItem(64272, "Clean Up...\tCtrl+N"), MdItem(64273, "Delete...")}),
                          MdItem(64275, "Help")});
    // Nested in the Window menu of the score bar through MdSubFrom, so this title is also the one
    // seen there.
    table[380] = MdSub("Scan View Window", {MdItem(288, "&Show"), MdSep(), MdItem(64776, "&Image View"),
                                            MdItem(64777, "&Lnf View"), MdSep(), MdItem(285, "Zoom &Normal"),
                                            MdItem(286, "Zoom &50%"), MdItem(287, "Zoom &25%")});
    return table;
}

// Built once, then handed to the class library, whose CMenu::LoadMenu reads
// it for every pop-up menu.
const MenuTable& MdContextMenus()
{
    // Must be static: the next line hands out its address, which has to stay valid for as long as
    // menus are loaded. It also has to come first, so that the table is complete when it is
    // installed.
    static const MenuTable table = MdBuildContextMenus();
    // The comma expression makes the call and yields true, which lets the initialisation of a
    // static run SetMenuTables exactly once, on the first pass through here, however many menus
    // are requested later.
    static const bool installed = (SetMenuTables(&table), true);
    (void)installed;
    return table;
}

} // namespace

// Gives one new CMenu per top-level record, in bar order, so the MIDI bar yields seven. Each call
// builds a fresh set and no pointer is kept here, so the menus are the caller's to place and
// manage. An unknown id yields an empty list and not an error.
QList<CMenu*> GetMenuTable(UINT menuId)
{
    // Called for its effect, not its result: the pop-up table must be installed before the loop,
    // or menus that refer to a pop-up by id would find no content.
    MdContextMenus();
    QList<CMenu*> menus;
    const auto& bars = MdMenuBars();
    const auto found = bars.find(menuId);
    if (found == bars.end())
        return menus;
    for (const TMenuRecord& record : found->second) {
        auto* menu = new CMenu;
        // Null when the value does not hold a UINT. The test below also needs the kind, since a
        // command record holds a non-zero number too: the command 64754, "Voice 1", would
        // otherwise be taken for the pop-up with that number. A sub-menu without an id is built
        // from its own children.
        const UINT* contextId = std::get_if<UINT>(&record.value);
        if (record.kind == TMenuRecord::kSubMenu && contextId != nullptr && *contextId != 0)
            menu->LoadMenu(*contextId);
        else
            CMenu::BuildMenu(menu, record);
        menus.append(menu);
    }
    return menus;
}

// For callers that want the records themselves and not a CMenu. It takes pop-up ids only, so the
// id of a menu bar is not looked up here. As a side effect, the first call also installs the
// pop-up table.
std::optional<TMenuRecord> GetContextMenuRecord(UINT menuId)
{
    const MenuTable& table = MdContextMenus();
    const auto found = table.find(menuId);
    if (found == table.end())
        return std::nullopt;
    // Returns a copy with all its children, so the caller can change it freely while the shared
    // table stays as it was. For 847 that is the line width menu with its eleven entries.
    return found->second;
}

} // namespace jx
