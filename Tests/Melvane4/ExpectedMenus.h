// The menus as they must read, written in the notation of the menu design:
// entries separated by "," or "|" (a separator), a sub-menu as its title with
// its entries in brackets (or "[context menu N]" for a pop-up menu's
// content), an item as its command id and text ("About" for the About item).
#pragma once

#include <utility>
#include <vector>

namespace jx::test {

// One menu bar with its expected texts. ExpectedMenuBars fills the two members by position, so
// their order here matters: swapping them would break each initialiser. The struct points to text
// and owns none of it; copying a bar copies the pointers, which stay usable because string
// literals live until the program ends.
struct ExpectedMenuBar {
    // Tells the bars apart. The values in use are 128, 129, 130, 20753 and 271, in no sorted
    // order, so look a bar up by this value and not by its position. Command ids are not kept here
    // but inside the texts, where they can need more than 16 bits, as 648007 does.
    unsigned id;
    // One string for each top-level menu, beginning with the quoted title and a colon, after which
    // the entries follow. The order is part of the expectation: bar 129 has Playback before
    // Window, while bar 130 has Window before Playback. Compare the strings by content, since ==
    // on two const char pointers compares addresses.
    std::vector<const char*> menus;
};

// Returns a reference to a static inside an inline function, so the sources that include this
// header share one object, built at the first call and constant from then on. Menus that look
// alike differ in detail: command 64526 reads "Reset to Factory Settings..." in bar 128 and
// "Revert to Factory Settings..." in the other four, and 32869 is "Play-Pause" in bar 129 but
// "&Play" in 20753 and 271. Check each bar on its own before carrying a change from one to
// another.
inline const std::vector<ExpectedMenuBar>& ExpectedMenuBars()
{
    // The texts are raw strings, so quotes need no escape and \t stays a backslash followed by a
    // t; whatever is compared with them must write a tab in the same way. The sequence )" ends
    // such a string, so a text containing it would need a delimiter after the R". Commas and
    // colons also occur inside quotes, as in "Rewind\t," and "Measure:Beat:Tick", so a reader must
    // take a quoted text as one unit before it splits at the separators.
    static const std::vector<ExpectedMenuBar> bars = {
        {128,
         {
             R"("&File": "&New" [57600 "New L&NF...", 32923 "New &MIDI"], 57601 "&Open...", 32899 "Task Window..." | "&Scan Music" [32867 "&Acquire...", 32868 "&Select Scanner..."], 32863 "&Recognize..." | 57616 "Recent LNF Files" | 57665 "Quit Melvane 64")",
             R"("&Edit": 35023 "Program Preferences...")",
             R"("Playback": 22433 "Playback &Setup...", 22444 "MIDI Panic" | 22445 "Jukebox...")",
             R"("&Help": "Melvane Online Help" [648007 "Table of Contents", 648008 "Search by keyword", 648009 "Index", 648010 "Keyboard shortcuts", 648011 "Getting started"], 336 "Check for &Updates..." | 64526 "Reset to Factory Settings...", 57664 About)",
         }},
        {129,
         {
             R"("&File": "&New" [57600 "New L&NF...", 32923 "New &MIDI"], 57601 "&Open...", 57602 "&Close", 57603 "&Save", 57604 "Save &As...", 32925 "Save as MusicXML...", 34106 "Save as PDF...", 64719 "Save as MP3...", 32899 "Task Window..." | "&Scan Music" [32867 "&Acquire...", 32868 "&Select Scanner..."], 32863 "&Recognize..." | 32818 "&Page Setup...", 57607 "&Print...", 34109 "Print Preview" | 57616 "Recent LNF Files" | 57665 "Quit Melvane 64")",
             R"("&Edit": 57643 "&Undo", 57644 "&Redo" | 57635 "Cu&t", 57634 "&Copy", 57637 "&Paste", 57639 "Paste &Replace", 57632 "&Delete", 57642 "Select &All" | 32821 "Score Properties...", 32947 "&Format Score...", 35025 "Staff Spacing...", 33212 "Text Styles...", 32939 "Part &Linking...", 32819 "System &Manager..." | 32816 "&Instrument Templates...", "&Bracketing" [32951 "&None", 32952 "&Brace", 32953 "&Grand Staff", 32945 "&Options..."], 906 "Add empty pages...", 32853 "&Unify Signatures...\tU" | 32892 "Restore Defa&ult Voices", 32888 "Score &Header...", 32889 "Default &Tempo...", 33174 "Automatic Drum Track..." | 32851 "&Transpose...", "Edit &Mode" [375 "&Zoom", 32855 "S&elect\tO", 32834 "&Insert\tC", 32836 "Delete by &Group\tX", 33186 "&Properties\tEsc", 33207 "&Hand\tShift+H", 32957 "Nudge mode\tShift" | 63505 "Auto-Spacing", 63506 "Auto-Beaming"], "&Special" [63545 "Apply Auto-Spacing\tShift+A", 63546 "Apply Auto-Beaming" | 32776 "&Beam Notes\tB", 63547 "Change Half-beam Direction\tF", 32901 "&Vertical Alignment\tY", 32936 "Split Voices\tH", 32837 "&Flip Stem\tS", 32900 "&Delete Selected Articulations\tG", 63502 "&Swap Stems\tL"] | 35024 "Document Preferences...", 35023 "Program Preferences...")",
             R"("&View": "Show" [32918 "Active Staff", 32960 "Error Measures", "Part Names" [63585 "1st System Abbreviations", 63580 "Part Names and Abbreviations", 63581 "Part Names Only", 63582 "Part Abbreviations Only", 63583 "Part Numbers", 63584 "Do Not Show"], 63591 "Measure Numbers", 64310 "Margins", 33159 "&Hidden Symbols"] | 32814 "&Associate Image Files...", 32815 "Image &Information...", "View Mode" [904 "Horizontal", 905 "Vertical", 903 "Facing", 902 "Long View"] | 32808 "&Next Page", 32807 "&Previous Page", 32876 "&Go To..." | "&Zoom" [context menu 63577] | 33133 "&Overview", 33131 "&Piano Roll", 33132 "&Event List")",
             R"("&Playback": 32881 "Set Play &Range..." | 32869 "Play-Pause\tSpace", 32870 "Stop", 32871 "Rewind\t," | 32872 "Playback Console...", 32935 "Floating &Mini-Console..." | 22433 "Playback &Setup...", 22446 "Percussion Map...", 22444 "MIDI Panic" | 22445 "Jukebox..." | 32800 "Ra&ndomizer", 32794 "S&wing", 32770 "Play as written" | 32988 "&Velocity", 32991 "&Reset Velocity", "&Normalize Velocity" [33140 "&20%", 33141 "&40%", 33142 "&60%", 33143 "&80%"], 32989 "Ru&bato", 32992 "R&eset Rubato")",
             R"("&Window": 32899 "Task Window..." | "Scan View Window" [context menu 380], "View Panes" [33218 "View TIFF and LNF", 33219 "View LNF only", 33220 "View TIFF only"], "Split screen" [852 "Horizontal", 853 "Vertical"] | 57650 "&Cascade", "&Tile" [57651 "&Horizontally", 57652 "&Vertically", 57649 "&Smart"], 64309 "Tabbed View")",
             R"("&Help": "Melvane Online Help" [648007 "Table of Contents", 648008 "Search by keyword", 648009 "Index", 648010 "Keyboard shortcuts", 648011 "Getting started"], 336 "Check for &Updates..." | 64526 "Revert to Factory Settings...", 57664 About)",
         }},
        {130,
         {
             R"("&File": "&New" [57600 "New L&NF...", 32923 "New &MIDI"], 57601 "&Open...", 57602 "&Close", 57603 "&Save", 57604 "Save &As...", 34106 "Save as PDF...", 32899 "Task Window..." | "&Scan Music" [32867 "&Acquire...", 32868 "&Select Scanner..."], 32863 "&Recognize..." | 57607 "&Print..." | 57616 "Recent LNF Files" | 57665 "Quit Melvane 64")",
             R"("&Edit": 57643 "&Undo", 57644 "&Redo" | 57635 "Cu&t", 57634 "&Copy", 57637 "&Paste", 57632 "&Delete", 57642 "Select &All" | 32805 "&Crop", 32771 "&Invert", "&Rotate" [142 "&Left", 143 "&Right", 141 "&Any..."], 365 "Delete Pa&ge" | 371 "&Selection", 372 "&Line", 373 "&Brush", 374 "&Deskew" | "Selection &Mode" [32801 "&Opaque", 32797 "&Transparent"], "&Pen Color" [32798 "&Black", 32802 "&White"] | 34107 "Convert To B/W")",
             R"("&View": 32815 "Image &Information..." | 32808 "&Next Page", 32807 "&Previous Page" | "&Zoom" [40270 "8%", 40271 "10%", 40272 "12%", 40273 "14%", 40274 "16%", 40275 "20%", 40276 "25%", 40277 "33%", 40278 "50%", 40279 "100%", 40280 "200%", 40281 "400%"])",
             R"("&Window": 32899 "Task Window..." | 57650 "&Cascade", "&Tile" [57651 "&Horizontally", 57652 "&Vertically", 57649 "&Smart"], 64309 "Tabbed View")",
             R"("Playback": 22433 "Playback &Setup...", 22444 "MIDI Panic" | 22445 "Jukebox...")",
             R"("&Help": "Melvane Online Help" [648007 "Table of Contents", 648008 "Search by keyword", 648009 "Index", 648010 "Keyboard shortcuts", 648011 "Getting started"], 336 "Check for &Updates..." | 64526 "Revert to Factory Settings...", 57664 About)",
         }},
        {20753,
         {
             R"("&File": "&New" [57600 "New L&NF...", 32923 "New &MIDI"], 57601 "&Open...", 57602 "&Close", 57603 "&Save", 57604 "Save &As...", 32899 "Task Window..." | 57616 "Recent LNF Files" | 57665 "Quit Melvane 64")",
             R"("&Edit": 57643 "&Undo", 57644 "&Redo" | 22458 "S&elect...", 57642 "Select A&ll", 57635 "Cu&t", 57634 "&Copy", 57637 "&Paste", 22457 "Paste &Special...", 57632 "&Delete", 22460 "Delete &Track" | 22465 "&Velocity/Duration...", "Durations" [22416 "Tick Number", 22417 "Measure:Beat:Tick"], "Velocities" [22414 "Value 0-127", 22415 "Percent"] | 22464 "Pro&gram Change...", 22466 "Create &Automatic Drum Track Pattern" | 32890 "Convert MIDI to &LNF...")",
             R"("&View": 32940 "Show &Track 0", 22400 "Sync&hronize", 33216 "Show Actual Playback" | 33224 "LNF View" | 33133 "&Overview", 33131 "&Piano Roll", 33132 "&Event List", 33134 "&Karaoke")",
             R"("&Options": "&Snap to" [22401 "Nothing", 22402 "Whole", 22403 "Half", 22406 "Quarter", 22404 "Eighth", 22405 "Eighth Triplet", 22407 "Sixteenth", 22408 "Sixteenth Triplet", 22409 "32nd", 22410 "32nd Triplet"], 22418 "&File Settings...", 32924 "S&huttle on")",
             R"("&Playback": 32881 "Set Play &Range..." | 32869 "&Play\tSpace", 32870 "&Stop", 32871 "&Rewind\t," | 32872 "&Playback console...", 32935 "Floating &Mini-Console...", 22433 "Playback &Setup...", 22444 "MIDI Panic" | 22445 "Jukebox...")",
             R"("&Window": 32899 "Task Window..." | 57650 "&Cascade", "&Tile" [57651 "&Horizontally", 57652 "&Vertically", 57649 "&Smart"], 64309 "Tabbed View")",
             R"("&Help": "Melvane Online Help" [648007 "Table of Contents", 648008 "Search by keyword", 648009 "Index", 648010 "Keyboard shortcuts", 648011 "Getting started"], 336 "Check for &Updates..." | 64526 "Revert to Factory Settings...", 57664 About)",
         }},
        {271,
         {
             R"("&File": "&New" [57600 "New L&NF...", 32923 "New &MIDI"], 57601 "&Open...", 57602 "&Close", 57603 "&Save", 57604 "Save &As...", 64719 "Save as MP3...", 32899 "Task Window..." | 57616 "Recent LNF Files" | 57665 "Quit Melvane 64")",
             R"("&View": 22400 "Sync&hronize" | 33133 "&Overview", 33131 "&Piano Roll", 33132 "&Event List")",
             R"("&Options": "&Colors" [57406 "&Background...", 57407 "&Current lyric...", 57408 "&Lyric text..."], "&Text size" [57394 "Lar&gest", 57395 "&Larger", 57396 "&Medium", 57397 "&Smaller", 57398 "Sm&allest"], "&Ball frequency" [57399 "Quarter", 57400 "Eighth", 57401 "Sixteenth"], "&Scrolling" [57403 "&Lyrics...", 57404 "&Ball"], 57402 "Show &dashes")",
             R"("Playback": 32881 "Set Play &Range..." | 32869 "&Play\tSpace", 32870 "&Stop", 32871 "&Rewind\t," | 32872 "&Playback console...", 32935 "Floating &Mini-Console...", 22433 "Playback &Setup...", 22444 "MIDI Panic" | 22445 "Jukebox...")",
             R"("&Window": 32899 "Task Window..." | 57650 "&Cascade", "&Tile" [57651 "&Horizontally", 57652 "&Vertically", 57649 "&Smart"], 64309 "Tabbed View")",
             R"("&Help": "Melvane Online Help" [648007 "Table of Contents", 648008 "Search by keyword", 648009 "Index", 648010 "Keyboard shortcuts", 648011 "Getting started"], 336 "Check for &Updates..." | 64526 "Revert to Factory Settings...", 57664 About)",
         }},
    };
    // The reference stays valid until static objects are destroyed at exit, so a caller can keep
    // pointers to single bars without copying the list.
    return bars;
}

// Pop-up menus as pairs of menu id and text, with one string each since a pop-up has a single
// title. Bar 129 refers to two of them by id: the Zoom sub-menu of its View menu is [context menu
// 63577], and Scan View Window in its Window menu is [context menu 380]. Both ids must stay in
// this list for those references to resolve. Like the bars, the list is a shared static that is
// built once.
inline const std::vector<std::pair<unsigned, const char*>>& ExpectedContextMenus()
{
    // Zoom occurs in two lengths: 63577 has 16 items, up to 1600% and the two page fits, while bar
    // 130 spells out 12 items up to 400%, so a changed zoom step may concern both. A menu id can
    // equal a command id: 64754 is the Set Voice menu and also its item Voice 1. Texts do not
    // follow from ids: in menu 847, 954 gives 5 but 955 gives 7. The doubled ampersand in
    // "&Barlines && Repeats" stands for a literal one; a single one marks the key letter.
    static const std::vector<std::pair<unsigned, const char*>> menus = {
        {22502, R"("001": 35025 "Line/Staff Spacing...", 35027 "Staff Properties", "&Bracketing" [32951 "None", 32952 "Brace", 32953 "Grand Staff", 32945 "&Options..."], 32939 "Part &Linking..." | 906 "Add empty pages...", "System" [32827 "Insert above", 32830 "Insert below", 32833 "Remove"], "Staff / Part" [64774 "Insert above", 64775 "Insert below", 32921 "Remove"], "Ossia" [33213 "Insert above", 33214 "Insert below", 33215 "Remove"] | 32876 "Go To...")"},
        {63576, R"("&Palettes": 16384 "&Notes\tF2", 16387 "&Articulations\tF3", 16386 "&Clefs and signatures\tF4", 16385 "&Barlines && Repeats\tF5", 16389 "&Tempo\tF6", 16390 "Text and Too&ls\tF7", 16388 "&Dynamics\tF8" | 32897 "Sh&ow All", 32898 "&Hide All", 32877 "R&eset", 99 "Rec&ycle")"},
        {63577, R"("&Zoom": 40270 "8%", 40271 "10%", 40272 "12%", 40273 "14%", 40274 "16%", 40275 "20%", 40276 "25%", 40277 "33%", 40278 "50%", 40279 "100%", 40280 "200%", 40281 "400%", 40282 "800%", 40283 "1600%", 40284 "Fit page width", 40285 "Fit page height")"},
        {64754, R"("&Set Voice": 64754 "Voice 1", 64755 "Voice 2", 64756 "Voice 3", 64757 "Voice 4")"},
        {847, R"("&Line Width": 950 "1", 951 "2", 952 "3", 953 "4", 954 "5", 955 "7", 956 "10", 957 "15", 958 "20", 959 "30", 960 "50")"},
        {64332, R"("Reset Palettes": 64313 "Default", 64314 "State 1", 64315 "State 2", 64316 "State 3", 64317 "State 4", 64318 "State 5", 64319 "State 6", 64320 "State 7", 64321 "State 8", 64322 "State 9", 64323 "State 10" | 64311 "&Save current state...", 64312 "&Manage states...")"},
        {64758, R"("&Symbol Locator": 64268 "Add New Images...", 64269 "Open...", 64270 "Remove..." | 64271 "Sync Now" | "Local Database" [64272 "Clean Up...\tCtrl+N", 64273 "Delete..."], 64275 "Help")"},
        {380, R"("Scan View Window": 288 "&Show" | 64776 "&Image View", 64777 "&Lnf View" | 285 "Zoom &Normal", 286 "Zoom &50%", 287 "Zoom &25%")"},
    };
    return menus;
}

} // namespace jx::test
