/*
 * Registers the program's and a document's options and checks the pages that result, first as
 * plain data and then through real widgets. The data tests walk from set to page, box, item and
 * control and compare what they find with groups written out by hand. The last test binds a small
 * Qt form to a set, edits it, saves, and registers the options anew to see which values persist.
 * Its calls have a fixed order: ExchangeAll(false) before the controls are filled, then on the way
 * back ExchangeControls, ExchangeAll(true), SaveAll and UnbindControls.
 */
#include "Options/OptionTables.h"

#include "AfxState.h"
#include "CDataExchange.h"
#include "CWinApp.h"
#include "ControlID.h"
#include "FontFamilies.h"
#include "Controls/CListBox.h"
#include "Controls/JXQtStaticColor.h"
#include "Options/CPropertyItem.h"
#include "Options/CPropertyLayout.h"
#include "Options/CPropertySet.h"
#include "Options/IPropertiesOwner.h"
#include "TextTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace jx {
namespace {

// Where an item sits: its page's title id and its box's caption.
struct OptionPagesPlace {
    int page = -1;
    std::string frame;
};

// Turns the nested pages and boxes into one lookup by item id. An id that sat in two boxes would
// keep the later place only.
std::map<UINT, OptionPagesPlace> OptionPagesPlaces(const CPropertySet& set)
{
    std::map<UINT, OptionPagesPlace> places;
    for (const auto& [ordinal, page] : set.m_pages)
        for (const auto& [frameOrdinal, frame] : page->m_frames) {
            // A box is titled either by a text table id or, when that id is 0, by its own string.
            // Both are resolved to text here, so the expected groups can name captions alone.
            const CString caption =
                frame->m_nTitleId != 0 ? GetTextTableEntry(frame->m_nTitleId) : frame->m_strTitle;
            for (const auto& [id, item] : frame->m_items)
                places[id] = {page->m_nTitleId, std::string(caption)};
        }
    return places;
}

// The ids come in the iteration order of m_pages, so comparing the result checks the order of the
// pages as well as their presence.
std::vector<int> OptionPagesTitles(const CPropertySet& set)
{
    std::vector<int> titles;
    for (const auto& [ordinal, page] : set.m_pages)
        titles.push_back(page->m_nTitleId);
    return titles;
}

// The control of the item that the binding ties to it.
const CPropertyControl* OptionPagesOwnControl(const CPropertySet& set, UINT id)
{
    // Labels carry 0 and linked swatches the id plus kPropLinkedFlag, so neither matches. For
    // radio buttons this finds the first one, whose id equals the item's. An id missing from the
    // set throws from at(), while null means that the item has no control under its own id, as
    // with 539.
    for (const auto& control : set.m_items.at(id)->m_controls)
        if (control->m_nControlID == static_cast<int>(id))
            return control.get();
    return nullptr;
}

std::vector<std::string> OptionPagesTexts(const CPropertyControl& control)
{
    return std::vector<std::string>(control.m_texts.begin(), control.m_texts.end());
}

// The expected content of one box. Several groups may share a page, and the order of the ids is
// not compared.
struct OptionPagesGroup {
    int page;
    const char* frame;
    std::vector<UINT> ids;
};

std::vector<UINT> OptionPagesRange(UINT first, UINT count)
{
    // The count is exclusive at the end: first 1872 and count 10 give 1872 to 1881.
    std::vector<UINT> ids;
    for (UINT i = 0; i < count; ++i)
        ids.push_back(first + i);
    return ids;
}

// The document's pages, which the program's preferences carry too.
std::vector<OptionPagesGroup> DocumentPageGroups()
{
    std::vector<UINT> textSymbols;
    // Seven runs of five ids, the first 8256 to 8260. The starts are six apart except for the
    // last, which is 8293, since 8292 is the "Text styles" command appended after the loop.
    for (UINT first : {8256u, 8262u, 8268u, 8274u, 8280u, 8286u, 8293u})
        for (UINT i = 0; i < 5; ++i)
            textSymbols.push_back(first + i);
    textSymbols.push_back(8292);
    return {
        {54005, "Text symbols", textSymbols},
        {53002, "Part names", {8240}},
        {53002, "Measure numbers", {8241, 8242, 8243}},
        {53002, "Clefs", {8254}},
        {53002, "Lyric", {8247}},
        {53002, "Cross-staff voicing", {8248}},
        {53002, "Auto-spacing", {8352}},
        {53002, "Editing", {8251, 8252, 8253}},
        {53001, "Triplet", {8208, 8209}},
        {53001, "Octavas", {8213, 8214}},
        {53001, "Overlap mode", {8225}},
        {54019, "Page numbers", {8244, 8245, 8246, 8300}},
        {53017, "Time Signature", {8321}},
        {53017, "Swing", {8322}},
        {53017, "Randomizer", {8323, 8324, 8326, 8388}},
    };
}

std::vector<OptionPagesGroup> ProgramPageGroups()
{
    // 1031 to 1046 and four ids outside that run. They can be appended in any order, as the groups
    // are looked up by id.
    std::vector<UINT> dynamics = OptionPagesRange(1031, 16);
    dynamics.insert(dynamics.end(), {1028, 1029, 1023, 1024});
    std::vector<OptionPagesGroup> groups = {
        {50002, "Playback", {83, 8366}},
        {50002, "Score editing", {8372, 8373, 65, 66, 73, 8377}},
        {50002, "Starting program", {67, 69}},
        {50002, "Recognition", {8249, 8250, 530, 8393}},
        {50028, "Page type default settings", {50, 51}},
        {50028, "Printing and MusicXML output", {52}},
        {50000, "Display units", {48}},
        {50000, "Zoom calibration", {49}},
        {50001, "Score colors", {1552, 1553, 1554, 1555, 1556, 1557, 1558, 1569, 1570, 1559, 1560, 1562, 1563,
                                 1564, 1568, 1565, 1567, 1566, 1561}},
        {50001, "Printing", {1539}},
        {50005, "MIDI Instrument defaults", OptionPagesRange(1872, 10)},
        {50005, "Channel colors", OptionPagesRange(1284, 16)},
        {50020, "Save rule", {112, 116, 118}},
        {50004, "System Manager and Part Linking", {769, 770, 539}},
        {50004, "Score Editing", {80, 1061, 1063}},
        {50004, "Midi writing", {1442, 1443}},
        {50004, "Score structure", {81}},
        {50037, "Scanning", {217}},
        {64778, "", {8368, 8369, 8370, 8371}},
        {54008, "", dynamics},
    };
    // Pages 54005 and 53017 belong to the document alone. The groups left over are on 53002, 53001
    // and 54019, the last three pages of the program's preferences.
    for (OptionPagesGroup& group : DocumentPageGroups())
        if (group.page != 54005 && group.page != 53017)
            groups.push_back(std::move(group));
    return groups;
}

void ExpectOptionPagesGroups(const CPropertySet& set, const std::vector<OptionPagesGroup>& groups)
{
    // A failed ASSERT leaves only this helper, not the calling test, so the second set is still
    // checked when the first one has an id on no page.
    const std::map<UINT, OptionPagesPlace> places = OptionPagesPlaces(set);
    std::size_t placed = 0;
    for (const OptionPagesGroup& group : groups)
        for (UINT id : group.ids) {
            ++placed;
            const auto found = places.find(id);
            ASSERT_NE(found, places.end()) << id << " is on no page";
            EXPECT_EQ(found->second.page, group.page) << id;
            EXPECT_EQ(found->second.frame, group.frame) << id;
        }
    // The loop above finds missing items but not surplus ones. With every expected id found and
    // none listed twice, equal counts mean that the set holds nothing the groups leave out, so a
    // new option must be added to the groups too.
    EXPECT_EQ(placed, set.m_items.size()) << "every item of the set is on a page";
    EXPECT_EQ(places.size(), set.m_items.size());
}

// Gives each test freshly registered owners. The profile has to be emptied before registration,
// because RegisterProgramOptions takes in stored values and a leftover one would replace a default
// that a test expects.
class OptionPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AfxGetApp()->WriteProfileString("Settings", nullptr, nullptr);
        RegisterProgramOptions(program);
        RegisterDocumentOptions(document);
    }
    void TearDown() override { AfxGetApp()->WriteProfileString("Settings", nullptr, nullptr); }

    IPropertiesOwner program;
    IPropertiesOwner document;
};

TEST_F(OptionPagesTest, PagesComeInOrderAndEveryItemSitsInItsGroup)
{
    const std::vector<int> documentPages = {54005, 53002, 53001, 54019, 53017};
    const std::vector<int> programPages = {50002, 50028, 50000, 50001, 50005, 50020, 50004,
                                           50037, 64778, 54008, 53002, 53001, 54019};
    EXPECT_EQ(OptionPagesTitles(*program.GetPrefSet()), programPages);
    EXPECT_EQ(OptionPagesTitles(*document.GetPrefSet()), documentPages);
    EXPECT_STREQ(program.GetPrefSet()->m_strTitle, "Program Preferences");

    ExpectOptionPagesGroups(*program.GetPrefSet(), ProgramPageGroups());
    ExpectOptionPagesGroups(*document.GetPrefSet(), DocumentPageGroups());
}

TEST_F(OptionPagesTest, ListsCarryTheirEntriesInOrder)
{
    struct Row {
        UINT id;
        std::vector<std::string> entries;
    };
    const Row rows[] = {
        {8372, {"Horizontal", "Vertical", "Facing", "Long View"}},
        {50, {"Letter (8.5 x 11 in.)", "A4 (210 x 297 mm)", "Legal (8.5 x 14 in.)"}},
        {51, {"Portrait", "Landscape"}},
        {1442, {"without articulations (for notation programs)", "with articulations (for playback)"}},
        {8240, {"Names and abbreviations", "Names only", "Abbreviations only", "Abbreviate only 1st system",
                "Part numbers", "Don't show"}},
        {8245, {"Left", "Right", "Middle", "Inside", "Outside"}},
    };
    const CPropertySet& set = *program.GetPrefSet();
    for (const Row& row : rows) {
        // The entries are compared as a whole, order included, because the stored value is the
        // index of the entry: "Long View" in list 8372 is 3.
        const CPropertyControl* list = OptionPagesOwnControl(set, row.id);
        ASSERT_NE(list, nullptr) << row.id;
        EXPECT_EQ(list->m_nKind, kPropComboBox) << row.id;
        EXPECT_EQ(OptionPagesTexts(*list), row.entries) << row.id;
    }
    // A list's label is a control the binding passes over.
    const CPropertyControl& label = *set.m_items.at(8240)->m_controls.front();
    EXPECT_EQ(label.m_nKind, kPropLabel);
    EXPECT_STREQ(label.m_texts.at(0), "Show part names:");
    EXPECT_EQ(label.m_nControlID, 0);

    // The save rule: four radio buttons, values 0 to 3, ids 112 to 115.
    const CPropertyItem& rule = *set.m_items.at(112);
    // One item owns the whole run of ids, each button's id being 112 plus its index. The next item
    // of the box is 116, so 113 to 115 cannot be given to other options.
    ASSERT_EQ(rule.m_controls.size(), 4u);
    const char* const captions[] = {"Every", "Every", "What is first", "Never"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rule.m_controls[i]->m_nKind, kPropRadioButton);
        EXPECT_EQ(rule.m_controls[i]->m_nIndex, i);
        EXPECT_EQ(rule.m_controls[i]->m_nControlID, 112 + i);
        EXPECT_STREQ(rule.m_controls[i]->m_texts.at(0), captions[i]);
    }

    // Face names come from the installed Latin families, in both sets.
    std::vector<CString> families;
    // The expected names are taken from the machine at run time, so the test holds on any system
    // with at least one such family.
    FillFontFamilyList(families);
    ASSERT_FALSE(families.empty());
    EXPECT_EQ(OptionPagesOwnControl(*program.GetPrefSet(), 8213)->m_texts, families);
    for (UINT id : {8213u, 8256u, 8293u})
        EXPECT_EQ(OptionPagesOwnControl(*document.GetPrefSet(), id)->m_texts, families) << id;
}

TEST_F(OptionPagesTest, ControlsBindByTheirItemIds)
{
    const CPropertySet& set = *program.GetPrefSet();
    struct Row {
        UINT id;
        int mainKind;
    };
    const Row rows[] = {
        {65, kPropCheckBox}, {8372, kPropComboBox}, {112, kPropRadioButton}, {116, kPropEdit},
        {49, kPropEdit}, {1552, kPropButton}, {217, kPropButton}, {8213, kPropComboBox},
        {1031, kPropSpin}, {8371, kPropDoubleSpin},
    };
    // The main kind is that of the control carrying the value, not of its companions: 116 counts
    // as an edit field although a spin control sits beside it, and 1552 as a button although such
    // items also have a label.
    for (const Row& row : rows)
        EXPECT_EQ(set.m_items.at(row.id)->m_nMainKind, row.mainKind) << row.id;

    // Every item but 539 has its own control; labels are 0, swatches linked.
    for (const auto& [id, item] : set.m_items) {
        if (id == 539) {
            EXPECT_TRUE(item->m_controls.empty());
            continue;
        }
        EXPECT_NE(item->m_nMainKind, 0) << id;
        for (const auto& control : item->m_controls) {
            // The index is the control's offset from the item's id. The edit field of 116 has
            // offset 0 and its spin control, 117, offset 1.
            const int controlId = control->m_nControlID;
            if (control->m_nKind == kPropLabel)
                EXPECT_TRUE(controlId == 0 || controlId == static_cast<int>(id) + kPropLinkedFlag) << id;
            else
                EXPECT_EQ(controlId, static_cast<int>(id) + control->m_nIndex) << id;
        }
    }
    const CPropertyItem& colour = *set.m_items.at(1555);
    EXPECT_EQ(colour.m_controls.back()->m_nControlID, 1555 + kPropLinkedFlag);
    EXPECT_STREQ(colour.m_controls[0]->m_texts.at(0), "2nd voice");
    // Captions count channels from 1 and ids from 0, so 1284 + 11 is "Channel 12".
    EXPECT_STREQ(set.m_items.at(1284 + 11)->m_controls[0]->m_texts.at(0), "Channel 12");

    // The command items are buttons that carry their commands.
    const CPropertySet& documentSet = *document.GetPrefSet();
    // Both tuples must deduce to the same type for the braced list to compile, hence the u on both
    // ids and the const reference to each set.
    for (const auto& [owner, id, command, caption] :
         {std::tuple{&set, 217u, 32868, "Select Scanner Driver"}, std::tuple{&documentSet, 8292u, 33212, "Text styles"}}) {
        // The cast is unchecked and holds only because 217 and 8292 are command items. An id of
        // another kind must not be added to this list.
        const auto& item = static_cast<const CPropertyItem_command&>(*owner->m_items.at(id));
        EXPECT_EQ(item.m_nCommand, command);
        const CPropertyControl* button = OptionPagesOwnControl(*owner, id);
        ASSERT_NE(button, nullptr) << id;
        EXPECT_EQ(button->m_nKind, kPropButton);
        EXPECT_STREQ(button->m_texts.at(0), caption);
    }

    const CPropertyControl& edit = *OptionPagesOwnControl(set, 8300);
    EXPECT_EQ(edit.m_nStyle, kPropEditWithSpin);
    EXPECT_EQ(edit.m_nMin, 1);
    EXPECT_EQ(edit.m_nMax, 10000);
    const CPropertyControl& slider = *OptionPagesOwnControl(documentSet, 8326);
    EXPECT_EQ(slider.m_nMin, 1);
    EXPECT_EQ(slider.m_nMax, 50);
    EXPECT_EQ(slider.m_nStyle, kPropSliderWithText);
    // The last text of the slider is a printf format for its value label; 5 shows as "5%", which
    // the round-trip test reads from the label.
    EXPECT_STREQ(slider.m_texts.back(), "%d%%");
    EXPECT_DOUBLE_EQ(OptionPagesOwnControl(set, 8371)->m_dMax, 10.0);
}

// Boxes stack down the 500-unit page without overlapping, and every control
// with a place lies inside its box; the dynamics page places its own.
TEST_F(OptionPagesTest, ControlsLieInsideTheirStackedBoxes)
{
    const CPropertySet& set = *program.GetPrefSet();
    for (const auto& [ordinal, page] : set.m_pages) {
        // Starts again for each page. A box may touch the one above it, as its top is compared
        // with greater-or-equal, but may not begin higher than that box ends.
        int bottom = 0;
        for (const auto& [frameOrdinal, frame] : page->m_frames) {
            const CRect box = frame->m_rect;
            if (page->m_nTitleId == 54008) {
                // An empty rectangle means that the tables give no place. On this page both boxes
                // and controls must have none, so the containment checks are skipped for it.
                EXPECT_TRUE(box.IsRectEmpty());
            } else {
                EXPECT_GE(box.top, bottom) << page->m_nTitleId;
                EXPECT_GE(box.left, 0);
                EXPECT_LE(box.right, 500);
                bottom = box.bottom;
            }
            for (const auto& [id, item] : frame->m_items)
                for (const auto& control : item->m_controls) {
                    const CRect rect = control->m_rect;
                    if (page->m_nTitleId == 54008) {
                        EXPECT_TRUE(rect.IsRectEmpty()) << id;
                        continue;
                    }
                    EXPECT_FALSE(rect.IsRectEmpty()) << id;
                    EXPECT_TRUE(rect.left >= box.left && rect.right <= box.right && rect.top >= box.top &&
                                rect.bottom <= box.bottom)
                        << id;
                }
        }
    }
}

// A form with one widget of every control kind, made as the preferences
// dialog's designed pages would make them.
class OptionPagesDialog {
public:
    OptionPagesDialog() : form(std::make_unique<QWidget>())
    {
        list = Add(new QListWidget(form.get()), 2039, kKindListBox);
        stack = new QStackedWidget(form.get());
        // Created without a parent: Open hands it to BuildPages, which puts it in the stack, and
        // the stack then owns it.
        page = new QWidget;
        check = Add(new QCheckBox(page), 65);
        layout = Add(new QComboBox(page), 8372);
        for (int i = 0; i < 4; ++i)
            rule[i] = Add(new QRadioButton(page), 112 + i);
        minutes = Add(new QLineEdit(page), 116);
        minutesSpin = Add(new QSpinBox(page), 117, kKindSpin);
        // Items 49, 8213 and 1555 belong to other pages than 50002, yet their widgets sit on this
        // one page. Binding goes by control id across the whole window, so they are filled all the
        // same.
        zoom = Add(new QLineEdit(page), 49);
        face = Add(new QComboBox(page), 8213);
        start = Add(new QSlider(Qt::Horizontal, page), 8324);
        startText = Add(new QLabel(page), 8325, kKindStatic);
        swatch = Add(new JXQtStaticColor(page), 1555 + kPropLinkedFlag, kKindStaticColor);
        window.Attach(form.get());
    }
    // The form is owned by the unique_ptr. In MFC a CWnd destroyed while attached takes its window
    // with it, so the wrapper lets go first.
    ~OptionPagesDialog() { window.Detach(); }

    template <class W>
    W* Add(W* widget, int id, UINT kind = 0)
    {
        // Returns the widget in its own type, so the constructor can store it without a cast.
        SetControlID(widget, id, kind);
        return widget;
    }

    // The designed page stands for the page of that title.
    void Open(CPropertySet& set, int pageTitle = 50002)
    {
        // The steps build on each other: the pages must exist before BindControls can look up
        // their controls in the window, and the controls must be bound before linked swatches are
        // refreshed and values are moved into them.
        set.ExchangeAll(false);
        set.BuildPages(static_cast<CListBox*>(window.GetDlgItem(2039)), stack, {{pageTitle, page}});
        for (auto& [id, item] : set.m_items)
            item->BindControls(&window);
        set.RefreshLinkedControls(&window);
        Exchange(set, FALSE);
    }

    void Exchange(CPropertySet& set, BOOL save)
    {
        // TRUE carries values from the controls into the set and FALSE from the set into the
        // controls, as in MFC's dialog data exchange.
        CDataExchange dx(&window, save);
        set.ExchangeControls(&dx);
    }

    // Declared before window, so it is destroyed after it. The plain pointers below own nothing;
    // their widgets go with the form.
    std::unique_ptr<QWidget> form;
    CWnd window;
    QListWidget* list;
    QStackedWidget* stack;
    QWidget* page;
    QCheckBox* check;
    QComboBox* layout;
    QRadioButton* rule[4];
    QLineEdit* minutes;
    QSpinBox* minutesSpin;
    QLineEdit* zoom;
    QComboBox* face;
    QSlider* start;
    QLabel* startText;
    JXQtStaticColor* swatch;
};

TEST_F(OptionPagesTest, BuiltPagesRoundTripOneValueOfEachControlKind)
{
    CPropertySet& set = *program.GetPrefSet();
    std::vector<CString> families;
    FillFontFamilyList(families);
    // The test picks the family at index 1, so a single installed family is not enough.
    ASSERT_GE(families.size(), 2u);
    {
        OptionPagesDialog dialog;
        dialog.Open(set);
        // One list row for each of the program's 13 pages, in the same order as the page titles
        // checked above.
        ASSERT_EQ(dialog.list->count(), 13);
        EXPECT_EQ(dialog.list->item(0)->text(), QStringLiteral("User Interface"));
        EXPECT_EQ(dialog.list->item(12)->text(), QStringLiteral("Page numbers"));
        EXPECT_EQ(dialog.stack->widget(0), dialog.page);

        EXPECT_EQ(dialog.layout->count(), 4);
        EXPECT_EQ(dialog.layout->currentIndex(), 1);
        EXPECT_TRUE(dialog.rule[0]->isChecked());
        EXPECT_EQ(dialog.minutes->text(), QStringLiteral("5"));
        EXPECT_EQ(dialog.minutesSpin->maximum(), 100);
        // The double is shown with two decimals, matching the hundredths in which it is stored.
        EXPECT_EQ(dialog.zoom->text(), QStringLiteral("4.30"));
        EXPECT_EQ(dialog.face->count(), static_cast<int>(families.size()));
        EXPECT_EQ(dialog.swatch->palette().color(QPalette::Window), QColor(0xCC, 0, 0));

        // The new values differ from the defaults just checked: layout 1 to 3, rule 0 to 2,
        // minutes 5 to 12, zoom 4.30 to 5.5. A save that did nothing would therefore show up after
        // reopening.
        dialog.check->setChecked(true);
        dialog.layout->setCurrentIndex(3);
        // Radio buttons under one parent exclude each other in Qt, so this also unchecks rule[0].
        dialog.rule[2]->setChecked(true);
        dialog.minutes->setText("12");
        dialog.zoom->setText("5.5");
        dialog.face->setCurrentIndex(1);
        dialog.Exchange(set, TRUE);
        set.ExchangeAll(true);
        set.SaveAll();
        // The set outlives the dialog, so its items must give up their widgets before the closing
        // brace deletes them.
        set.UnbindControls();
    }
    {
        // A slider of the document's playback page: its value text follows,
        // and the value stays with the document.
        CPropertySet& own = *document.GetPrefSet();
        OptionPagesDialog dialog;
        dialog.Open(own, 53017);
        EXPECT_EQ(dialog.start->value(), 5);
        EXPECT_EQ(dialog.startText->text(), QStringLiteral("5%"));
        dialog.start->setValue(20);
        // The same closing sequence as for the program's set, SaveAll included, so the check on
        // the other document below shows that this set writes nothing even when told to save.
        dialog.Exchange(own, TRUE);
        own.ExchangeAll(true);
        own.SaveAll();
        own.UnbindControls();
        EXPECT_EQ(document.GetPrefInt(8324), 20);
    }

    // Registration alone brings the values back, as at the next start of the program.
    IPropertiesOwner reopened;
    RegisterProgramOptions(reopened);
    EXPECT_TRUE(reopened.GetPrefBool(65));
    EXPECT_EQ(reopened.GetPrefInt(8372), 3);
    EXPECT_EQ(reopened.GetPrefInt(112), 2);
    EXPECT_EQ(reopened.GetPrefInt(116), 12);
    EXPECT_DOUBLE_EQ(reopened.GetPrefDouble(49), 5.5);
    // The face is stored by name and not by list index, so the choice doesn't depend on the order
    // of the installed families.
    EXPECT_STREQ(reopened.GetPrefString(8213), families[1]);
    // Page 53017 is not among the program's preferences, so the slider's id is unknown to that
    // set.
    EXPECT_EQ(reopened.GetPrefSet()->Find(8324, 'i'), nullptr);
    IPropertiesOwner otherDocument;
    RegisterDocumentOptions(otherDocument);
    EXPECT_EQ(otherDocument.GetPrefInt(8324), 5) << "never stored in the profile";
}

} // namespace
} // namespace jx
