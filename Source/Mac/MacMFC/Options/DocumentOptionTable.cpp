/*
 * Registers the options that a score document carries and describes the dialog pages that edit
 * them. An option is registered as an item first and its controls follow at once, because a
 * control attaches to the item registered last, so the order of the calls is part of the layout.
 * RegisterDocumentOptions creates the preferences set, fills it through
 * RegisterDocumentOptionItems, and only then creates the main set for one further option. The
 * text-symbol page is generated from a table of rows, while the other pages are written out call
 * by call.
 */
#include "Options/OptionTables.h"

#include "FontFamilies.h"
#include "Options/CPropertyLayout.h"
#include "Options/IPropertiesOwner.h"
#include "Options/OptionPageBuilder.h"
#include "TextTable.h"

#include <iterator>
#include <vector>

namespace jx {

namespace {

// One row of the text-symbol page: face, bold, italic, underline, size.
struct DocumentTextSymbolRow {
    // Start of a run of five ids: face, bold, italic, underline, size. "Tuplets" uses 8262 to
    // 8266, so another run or option must stay outside that range.
    UINT firstId;
    const char* caption;
    const char* face;
    bool bold;
    bool italic;
};

// The runs must overlap neither each other nor the command item: "Expression" takes 8286 to 8290,
// the command 8292, and "Measure numbers" 8293 to 8297. With a repeated id the first item is kept
// and the later controls attach to it.
constexpr DocumentTextSymbolRow kDocumentTextSymbolRows[] = {
    {8256, "Multimeasure rests", "Times New Roman", true, true},
    {8262, "Tuplets", "Times New Roman", true, true},
    {8268, "Dynamics", "Times New Roman", true, true},
    {8274, "Coda markings", "Times New Roman", true, true},
    {8280, "Tempo", "Times New Roman", true, true},
    {8286, "Expression", "Times New Roman", false, true},
    {8293, "Measure numbers", "Arial", false, false},
};

constexpr int kDocumentTextStylesCommand = 33212;
// Column 0 holds the symbol's caption; columns 1 to 5 hold face, bold, italic, underline and size.
constexpr int kDocumentTextSymbolColumns = 6;

std::vector<CString> DocumentFontFamilies()
{
    std::vector<CString> families;
    FillFontFamilyList(families);
    return families;
}

// A table: the column captions, then per kind of text symbol its caption,
// face list, three style boxes and size.
void RegisterDocumentTextSymbols(OptionPageBuilder& page)
{
    IPropertiesOwner& owner = page.Owner();
    page.Page(54005);
    // Seven symbols plus two give 9 rows: one for the column captions, seven from the loop, and
    // one left for the button.
    page.Frame(54005, static_cast<int>(std::size(kDocumentTextSymbolRows)) + 2);
    const std::vector<CString> families = DocumentFontFamilies();
    static const char* const kColumnCaptions[] = {"Font name:", "Bold", "Italic", "Underline", "Size (in %)"};
    // Taken before the loop so that the captions get the top row, although their labels are added
    // later.
    const CRect header = page.Row();
    const auto cell = [](const CRect& row, int column) {
        return OptionPageBuilder::Column(row, column, kDocumentTextSymbolColumns);
    };
    bool first = true;
    for (const DocumentTextSymbolRow& symbol : kDocumentTextSymbolRows) {
        const CRect row = page.Row();
        owner.AddString(symbol.firstId, false, symbol.face, false);
        // A label needs a current item, so the column captions wait until the first face is
        // registered. They start at column 1, above the face lists.
        if (first)
            for (int column = 0; column < 5; ++column)
                owner.AddLabel(CString(kColumnCaptions[column]), cell(header, column + 1), kBindNone, 0, 0);
        first = false;
        owner.AddLabel(CString(symbol.caption), cell(row, 0), kBindNone, 0, 0);
        owner.AddComboBox(families, cell(row, 1), kBindOwn, 1);
        owner.AddBool(symbol.firstId + 1, false, symbol.bold);
        owner.AddCheckBox(CString(), cell(row, 2), kBindOwn);
        owner.AddBool(symbol.firstId + 2, false, symbol.italic);
        owner.AddCheckBox(CString(), cell(row, 3), kBindOwn);
        // The table has no underline field: underlining starts off for each symbol.
        owner.AddBool(symbol.firstId + 3, false, false);
        owner.AddCheckBox(CString(), cell(row, 4), kBindOwn);
        owner.AddInt(symbol.firstId + 4, false, 100);
        owner.AddEdit(cell(row, 5), kBindOwn, kPropEditWithSpin, 10, 300);
    }
    // The button below attaches to this item. Without it, the button would join the size item of
    // the last symbol.
    owner.AddCommand(8292, kDocumentTextStylesCommand);
    page.Button(46033);   // "Text styles"
}

void RegisterDocumentPlayback(OptionPageBuilder& page)
{
    IPropertiesOwner& owner = page.Owner();
    page.Page(53017);
    page.Frame("Time Signature", 1);
    owner.AddInt(8321, false, 0);
    page.List("Lock to Time Signature:",
              std::vector<CString>{"Lock to Time Signature", "Play all measures as written"});
    page.Frame("Swing", 1);
    owner.AddBool(optionSwing, false, false);
    page.CheckBox("Swing pairs of beamed notes");
    page.Frame("Randomizer", 4);
    owner.AddBool(optionRandomizer, false, false);
    page.CheckBox("Modify start time and velocity randomly");
    owner.AddInt(optionRandomStart, false, 5);
    // The format turns the default 5 into "5%".
    page.Slider("Start time:", 1, 50, "%d%%");
    owner.AddInt(optionRandomVelocity, false, 15);
    page.Slider("Velocity:", 1, 50, "%d%%");
    // The playback page words this box itself.
    owner.AddBool(8388, false, false);
    page.CheckBox(CString());
}

} // namespace

// Unlike the text symbols and playback options, these register with load true: the profile
// supplies the starting value, and the default given here applies when it has none. A set must
// have been created beforehand, or the items are dropped.
void RegisterSharedDocumentPages(IPropertiesOwner& owner)
{
    OptionPageBuilder page(owner);
    page.Page(53002);   // "Systems"
    page.Frame("Part names", 1);
    // Counted from 0, the default 5 is the last of the six texts, "Don't show".
    owner.AddInt(optionPartNames, true, 5);
    page.List("Show part names:", std::vector<CString>{"Names and abbreviations", "Names only", "Abbreviations only",
                                                       "Abbreviate only 1st system", "Part numbers", "Don't show"});
    page.Frame("Measure numbers", 3);
    owner.AddBool(8241, true, true);
    page.CheckBox("Number first measure");
    owner.AddInt(8242, true, 1);
    page.Number("Starting number", 0, 100);
    owner.AddInt(optionMeasureNumberAppearance, true, 2);
    page.List("Appearance", std::vector<CString>{"None", "Every staff", "Every measure"});
    page.Frame("Clefs", 1);
    owner.AddInt(8254, true, 0);
    page.List("Show clefs", std::vector<CString>{"in all systems.", "in first system only."});
    page.Frame("Lyric", 1);
    owner.AddInt(8247, true, 0);
    page.List("Lyric Appearance", std::vector<CString>{"Show and Print", "Don't show or print"});
    page.Frame("Cross-staff voicing", 1);
    owner.AddInt(8248, true, 0);
    page.List("Line style:", std::vector<CString>{"Solid", "Dotted"});
    page.Frame("Auto-spacing", 1);
    owner.AddBool(8352, true, true);
    page.CheckBox("Constrain measure widths");
    page.Frame("Editing", 3);
    owner.AddBool(8251, true, true);
    page.CheckBox("Minimize reformating");
    owner.AddBool(8252, true, true);
    page.CheckBox("Display Rhythmic Errors");
    owner.AddBool(8253, true, true);
    page.CheckBox("Suggest Auto-tuplets");

    page.Page(53001);   // "Score symbols"
    page.Frame("Triplet", 2);
    owner.AddInt(8208, true, 0);
    page.List("Triplet Angle", std::vector<CString>{"Flat", "Beamed", "Round", "None"});
    owner.AddBool(8209, true, false);
    page.CheckBox("Inside Bracket");
    page.Frame("Octavas", 2);
    // The final false keeps an empty face name found in the profile instead of replacing it with
    // the default.
    owner.AddString(8213, true, "Times New Roman", false);
    page.List("Font name:", DocumentFontFamilies());
    owner.AddInt(8214, true, 100);
    page.Number("Size (in %)", 10, 300);
    page.Frame("Overlap mode", 1);
    owner.AddBool(8225, true, true);
    page.CheckBox("Overlap notes");

    page.Page(54019);   // "Page numbers"
    page.Frame("Page numbers", 4);
    owner.AddInt(8244, true, 2);
    page.List("Show:", std::vector<CString>{"All pages", "Without first page", "None"});
    owner.AddInt(8245, true, 2);
    page.List("Horizontal position:", std::vector<CString>{"Left", "Right", "Middle", "Inside", "Outside"});
    owner.AddInt(8246, true, 1);
    page.List("Vertical position:", std::vector<CString>{"Top", "Bottom"});
    owner.AddInt(8300, true, 1);
    page.Number("Set beginning page number:", 1, 10000);
}

void RegisterDocumentOptions(IPropertiesOwner& owner)
{
    // A document's changes travel in its file, never to the program's
    // profile.
    owner.CreatePrefSet(false);
    // Must follow CreatePrefSet: without a preferences set the title is dropped, and a newly
    // created set would not have it.
    owner.SetPrefTitle(GetTextTableEntry(54016));
    RegisterDocumentOptionItems(owner);
    // Redirects registration to the main set, so it has to come after the preference items; placed
    // earlier, it would receive them itself.
    owner.CreateMainSet(false);
    owner.AddInt(optionMeasureNumbersWhileOff, false, 2);
}

// The call order is the page order: text symbols, systems, score symbols, page numbers, playback.
// The shared pages use a second builder on the same owner, so their items still land in the same
// set.
void RegisterDocumentOptionItems(IPropertiesOwner& owner)
{
    OptionPageBuilder page(owner);
    RegisterDocumentTextSymbols(page);
    RegisterSharedDocumentPages(owner);
    RegisterDocumentPlayback(page);
}

} // namespace jx
