/*
 * Runs preference items through a small dialog built from real Qt widgets. Registration gives
 * items with control descriptions, opening the dialog builds the pages and binds those
 * descriptions to widgets by control id, and values then travel in two steps. ExchangeAll moves
 * them between the stored options and the edit copies, and ExchangeControls between the edit
 * copies and the widgets. Confirming therefore needs the controls read first, then the copies
 * committed, then the set saved. Items outlive the dialog in these tests, so they are unbound
 * before its widgets go.
 */
#include "Options/IPropertiesOwner.h"

#include "AfxState.h"
#include "CDataExchange.h"
#include "CWinApp.h"
#include "ControlID.h"
#include "Controls/CListBox.h"
#include "Controls/JXQtStaticColor.h"
#include "Options/CPropertyItem.h"
#include "Options/CPropertySet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace jx {
namespace {

// The ids are sixteen apart because some items use the ids that follow: the radio buttons take
// 0x130 to 0x132, and the spin box and slider text take their item's id plus one.
constexpr UINT kBindCheckId = 0x120;
constexpr UINT kBindRadioId = 0x130;
constexpr UINT kBindEditId = 0x140;
constexpr UINT kBindComboId = 0x150;
constexpr UINT kBindSliderId = 0x160;
constexpr UINT kBindColourId = 0x170;
constexpr UINT kBindOtherPageId = 0x180;
constexpr int kBindUserInterfacePage = 50002;   // "User Interface"
constexpr int kBindAutosavePage = 50020;        // "Autosave", no designed page

// Program preferences as the application registers them: two pages, frames,
// items with their controls.
std::unique_ptr<IPropertiesOwner> BindingPreferences()
{
    // Each call builds on the one before: a frame belongs to the latest page, an item to the
    // latest frame, and a control to the latest item. Reordering the calls moves controls to other
    // items.
    auto owner = std::make_unique<IPropertiesOwner>();
    // True makes this the program's set, whose values SaveAll writes to the profile and a later
    // owner reads back; a document passes false.
    owner->CreatePrefSet(true);
    const CRect rect(0, 0, 10, 10);
    owner->AddGroup(kBindUserInterfacePage);
    owner->AddFrame(CString("General"), rect);
    owner->AddBool(kBindCheckId, true, false);
    owner->AddCheckBox(CString("Show tips"), rect, kBindOwn);
    owner->AddLabel(CString("hint"), rect, kBindLinked, 3, 4);
    owner->AddInt(kBindRadioId, true, 0);
    // Three buttons share one int, each standing for a value from 0 to 2, and take the item's id
    // plus that value as control id.
    for (int i = 0; i < 3; ++i)
        owner->AddRadioButton(0, rect, kBindOwn, i);
    owner->AddInt(kBindEditId, true, 10);
    owner->AddEdit(rect, kBindOwn, kPropEditWithSpin, 1, 100);
    // This entry has no binding of its own. The page's spin box is reached through the edit box,
    // as the control with the next id.
    owner->AddSpin(rect, kBindNone, 1, 100);
    owner->AddFrame(50001, rect);
    owner->AddString(kBindComboId, true, "cm", false);
    owner->AddComboBox(std::vector<CString>{"inches", "cm", "points"}, rect, kBindOwn, 1);
    owner->AddInt(kBindSliderId, true, 40);
    // The format is printf style, so a value of 40 shows as "40 %" in the label beside the slider.
    owner->AddSlider(rect, 0, 200, kBindOwn, kPropSliderWithText, rect, CString("%d %%"));
    owner->AddDWord(kBindColourId, true, 0x0000FF);
    // The page has no widget for the button itself. The colour shows in the linked label that
    // follows, whose id carries the linked flag.
    owner->AddButton(0, rect, kBindOwn);
    owner->AddLabel(0u, rect, kBindLinked, 0, 0);
    owner->AddGroup(kBindAutosavePage);
    owner->AddInt(kBindOtherPageId, true, 1);   // still in the previous page's frame
    return owner;
}

// The dialog's window over its form: a page list, the stacked pages and one
// designed page holding the controls of the items.
class BindingDialog {
public:
    BindingDialog() : form(std::make_unique<QWidget>())
    {
        list = AddControl(new QListWidget(form.get()), 2039, kKindListBox);
        stack = new QStackedWidget(form.get());
        // Created without a parent, so it belongs to nobody until BuildPages puts it into the
        // stack. Every dialog made here must therefore be opened.
        page = new QWidget;
        check = AddControl(new QCheckBox(page), kBindCheckId);
        for (int i = 0; i < 3; ++i)
            radios[i] = AddControl(new QRadioButton(page), kBindRadioId + i);
        edit = AddControl(new QLineEdit(page), kBindEditId);
        spin = AddControl(new QSpinBox(page), kBindEditId + 1, kKindSpin);
        combo = AddControl(new QComboBox(page), kBindComboId);
        slider = AddControl(new QSlider(Qt::Horizontal, page), kBindSliderId);
        sliderText = AddControl(new QLabel(page), kBindSliderId + 1, kKindStatic);
        swatch = AddControl(new JXQtStaticColor(page), kBindColourId + kPropLinkedFlag, kKindStaticColor);
        // The window wrapper refers to the form but does not own it; the unique_ptr does.
        window.Attach(form.get());
    }
    // Detaching comes first so that the wrapper lets go of the form before the members are
    // destroyed and the form deletes its widgets.
    ~BindingDialog() { window.Detach(); }

    template <class W>
    W* AddControl(W* widget, int id, UINT kind = 0)
    {
        // Lookup by number through the window depends on this id; the kind tells which sort of
        // control the widget stands for.
        SetControlID(widget, id, kind);
        return widget;
    }

    // What the preferences dialog does when it opens.
    void Open(CPropertySet& set)
    {
        // Fills the edit copies from the stored values. It has to come before the final Exchange,
        // which shows the copies and not the options themselves.
        set.ExchangeAll(false);
        auto* pageList = static_cast<CListBox*>(window.GetDlgItem(2039));
        set.BuildPages(pageList, stack, {{kBindUserInterfacePage, page}});
        for (auto& [id, item] : set.m_items)
            item->BindControls(&window);
        set.RefreshLinkedControls(&window);
        Exchange(set, FALSE);
    }

    // TRUE carries the controls' state into the edit copies, FALSE shows the copies in the
    // controls. Neither direction touches the stored options.
    void Exchange(CPropertySet& set, BOOL save)
    {
        CDataExchange dx(&window, save);
        set.ExchangeControls(&dx);
    }

    // Owns every widget once the page is in the stack; the raw pointers below are valid only as
    // long as it lives.
    std::unique_ptr<QWidget> form;
    CWnd window;
    QListWidget* list;
    QStackedWidget* stack;
    QWidget* page;
    QCheckBox* check;
    QRadioButton* radios[3];
    QLineEdit* edit;
    QSpinBox* spin;
    QComboBox* combo;
    QSlider* slider;
    QLabel* sliderText;
    JXQtStaticColor* swatch;
};

class PropertyBindingTest : public ::testing::Test {
protected:
    // Starts from an empty section, as registration would otherwise take up values that the
    // round-trip test saved.
    void SetUp() override { AfxGetApp()->WriteProfileString("Settings", nullptr, nullptr); }
    void TearDown() override { AfxGetApp()->WriteProfileString("Settings", nullptr, nullptr); }
};

TEST_F(PropertyBindingTest, RegistrationGivesPagesFramesAndControlIds)
{
    const auto owner = BindingPreferences();
    CPropertySet& set = *owner->GetPrefSet();
    ASSERT_EQ(set.m_pages.size(), 2u);
    EXPECT_EQ(set.m_pages.begin()->first, 0);
    // Numbers are handed out in order of registration: first page 0, its frames 1 and 2, second
    // page 3. That is why the frames are looked up under 1 and 2.
    EXPECT_EQ(set.m_pages.rbegin()->first, 3) << "pages and frames share one counter";
    const CPropertyGroup& first = *set.m_pages.begin()->second;
    ASSERT_EQ(first.m_frames.size(), 2u);
    const CPropertyFrame& general = *first.m_frames.at(1);
    EXPECT_STREQ(general.m_strTitle, "General");
    // The check box, radio and edit items; the combo box came after the second frame was begun.
    EXPECT_EQ(general.m_items.size(), 3u);
    EXPECT_EQ(first.m_frames.at(2)->m_nTitleId, 50001);
    EXPECT_EQ(first.m_frames.at(2)->m_items.count(kBindOtherPageId), 1u);
    EXPECT_EQ(set.m_items.at(kBindOtherPageId)->m_pOwnerFrame, first.m_frames.at(2).get());

    const CPropertyItem& checked = *set.m_items.at(kBindCheckId);
    EXPECT_EQ(checked.m_nMainKind, kPropCheckBox);
    ASSERT_EQ(checked.m_controls.size(), 2u);
    EXPECT_EQ(checked.m_controls[0]->m_nControlID, static_cast<int>(kBindCheckId));
    // A linked control takes the item's id plus 0x4000, here 0x120 + 0x4000 = 0x4120, which keeps
    // it clear of the plain ids.
    EXPECT_EQ(checked.m_controls[1]->m_nControlID, static_cast<int>(kBindCheckId) + 0x4000);
    EXPECT_EQ(checked.m_controls[1]->m_nContainer, 1);

    const CPropertyItem& radio = *set.m_items.at(kBindRadioId);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(radio.m_controls[i]->m_nControlID, static_cast<int>(kBindRadioId) + i);
    EXPECT_EQ(set.m_items.at(kBindEditId)->m_controls[1]->m_nControlID, 0xFFFF) << "no binding";
    EXPECT_EQ(set.m_items.at(kBindColourId)->m_controls[1]->m_nControlID, static_cast<int>(kBindColourId) + 0x4000);
    // The button decides the main kind; the label added after it does not replace it.
    EXPECT_EQ(set.m_items.at(kBindColourId)->m_nMainKind, kPropButton);

    // A linked radio button counts as unbound; a label without binding is 0.
    IPropertiesOwner other;
    other.CreatePrefSet(false);
    other.AddLabel(0u, CRect(), kBindLinked, 0, 0);   // no current item: nothing
    other.AddInt(0x10, false, 0);
    other.AddRadioButton(0, CRect(), kBindLinked, 1);
    other.AddLabel(0u, CRect(), kBindNone, 0, 0);
    const CPropertyItem& loose = *other.GetPrefSet()->m_items.at(0x10);
    // Two and not three: the label added before there was an item has been dropped, not kept for
    // the next one.
    ASSERT_EQ(loose.m_controls.size(), 2u);
    EXPECT_EQ(loose.m_controls[0]->m_nControlID, 0xFFFF);
    EXPECT_EQ(loose.m_controls[1]->m_nControlID, 0);
    EXPECT_EQ(loose.m_controls[0]->m_nContainer, -1);
    // Neither an unbound radio button nor a label gives the item a main kind.
    EXPECT_EQ(loose.m_nMainKind, 0);
}

TEST_F(PropertyBindingTest, OpeningBuildsPagesConfiguresAndShowsTheEditCopies)
{
    const auto owner = BindingPreferences();
    CPropertySet& set = *owner->GetPrefSet();
    BindingDialog dialog;
    dialog.Open(set);

    ASSERT_EQ(dialog.list->count(), 2);
    EXPECT_EQ(dialog.list->item(0)->text(), QStringLiteral("User Interface"));
    EXPECT_EQ(dialog.list->item(1)->text(), QStringLiteral("Autosave"));
    ASSERT_EQ(dialog.stack->count(), 2);
    EXPECT_EQ(dialog.stack->widget(0), dialog.page);
    EXPECT_NE(dialog.stack->widget(1), nullptr) << "an empty page stands in";

    // The range comes from the registration, 1 to 100, and replaces the 0 to 99 a QSpinBox starts
    // with.
    EXPECT_EQ(dialog.spin->minimum(), 1);
    EXPECT_EQ(dialog.spin->maximum(), 100);
    EXPECT_EQ(dialog.spin->value(), 10) << "the spin mirrors the edit box";
    EXPECT_EQ(dialog.edit->text(), QStringLiteral("10"));
    EXPECT_EQ(set.m_items.at(kBindEditId)->m_boundControls.size(), 2u) << "edit box and its spin";
    EXPECT_EQ(dialog.combo->count(), 3);
    // The entry is chosen by its text, since the option stores "cm" and not a position.
    EXPECT_EQ(dialog.combo->currentText(), QStringLiteral("cm"));
    EXPECT_EQ(dialog.slider->maximum(), 200);
    EXPECT_EQ(dialog.slider->value(), 40);
    EXPECT_EQ(dialog.sliderText->text(), QStringLiteral("40 %"));
    EXPECT_TRUE(dialog.radios[0]->isChecked());
    EXPECT_FALSE(dialog.check->isChecked());
    // The DWORD holds red in its lowest byte, so 0x0000FF is pure red and not blue.
    EXPECT_EQ(dialog.swatch->palette().color(QPalette::Window), QColor(255, 0, 0));

    // The owner is declared before the dialog and so is destroyed after it. Unbinding here keeps
    // the items from holding on to controls whose widgets are already gone.
    set.UnbindControls();
    for (auto& [id, item] : set.m_items)
        EXPECT_TRUE(item->m_boundControls.empty()) << id;
}

TEST_F(PropertyBindingTest, RadioIndexCountsTheBoundRadioButtons)
{
    const auto owner = BindingPreferences();
    CPropertySet& set = *owner->GetPrefSet();
    BindingDialog dialog;
    dialog.Open(set);
    CPropertyItem& radio = *set.m_items.at(kBindRadioId);
    // Acts on the bound buttons directly, so no exchange is needed for the change to show.
    radio.SetRadioIndex(1);
    EXPECT_FALSE(dialog.radios[0]->isChecked());
    EXPECT_TRUE(dialog.radios[1]->isChecked());
    EXPECT_EQ(radio.GetRadioIndex(), 1);
    // Qt does not let the checked button of an exclusive group be unchecked, so exclusivity is
    // switched off to reach the state with none checked.
    dialog.radios[1]->setAutoExclusive(false);
    dialog.radios[1]->setChecked(false);
    // The index is the number of buttons passed before a checked one. With three bound and none
    // checked that gives 3, one past the last valid index.
    EXPECT_EQ(radio.GetRadioIndex(), 3) << "none checked";
    set.UnbindControls();
    // With no buttons to pass the count is 0, which is also the index of the first button, so the
    // result means little unless the item is bound.
    EXPECT_EQ(radio.GetRadioIndex(), 0) << "nothing bound";
}

// A stored text the list does not hold (a font family the machine lacks)
// selects no entry, and confirming keeps the text rather than storing the
// entry a filled list would start on.
TEST_F(PropertyBindingTest, ATextTheListLacksSelectsNothingAndConfirmingKeepsIt)
{
    const auto owner = BindingPreferences();
    CPropertySet& set = *owner->GetPrefSet();
    // Set before opening, so that the edit copy taken there already holds the unlisted text.
    owner->SetPrefString(kBindComboId, "furlongs");
    BindingDialog dialog;
    dialog.Open(set);
    EXPECT_EQ(dialog.combo->count(), 3);
    // QComboBox selects its first entry by itself when an empty box is filled, so -1 shows that
    // the selection was cleared on purpose.
    EXPECT_EQ(dialog.combo->currentIndex(), -1);
    // With no entry selected, reading the control must leave the edit copy as it is; committing
    // then writes "furlongs" back over itself.
    dialog.Exchange(set, TRUE);
    set.ExchangeAll(true);
    EXPECT_STREQ(owner->GetPrefString(kBindComboId), "furlongs");
    dialog.combo->setCurrentIndex(0);
    dialog.Exchange(set, TRUE);
    set.ExchangeAll(true);
    EXPECT_STREQ(owner->GetPrefString(kBindComboId), "inches") << "a choice is stored";
    set.UnbindControls();
}

// The user changes every control and confirms: the values take the edit
// copies and the program's set writes them to the profile; a second owner
// reads them back.
TEST_F(PropertyBindingTest, ConfirmingRoundTripsApplicationOptionsThroughThePage)
{
    {
        // The inner block destroys the dialog and this owner before the next one registers, so the
        // values read afterwards can have come only from the profile.
        const auto owner = BindingPreferences();
        CPropertySet& set = *owner->GetPrefSet();
        BindingDialog dialog;
        dialog.Open(set);
        dialog.check->setChecked(true);
        dialog.radios[2]->setChecked(true);
        dialog.edit->setText("64");
        dialog.combo->setCurrentIndex(2);
        dialog.slider->setValue(150);
        dialog.Exchange(set, TRUE);
        EXPECT_FALSE(owner->GetPrefBool(kBindCheckId)) << "only edit copies change before confirming";
        // Commits the edit copies and must come before SaveAll, which would otherwise write the
        // old values.
        set.ExchangeAll(true);
        set.SaveAll();
        set.UnbindControls();
    }
    const auto reopened = BindingPreferences();
    EXPECT_TRUE(reopened->GetPrefBool(kBindCheckId));
    EXPECT_EQ(reopened->GetPrefInt(kBindRadioId), 2);
    EXPECT_EQ(reopened->GetPrefInt(kBindEditId), 64);
    // The third entry was picked by position, but its text is what gets stored.
    EXPECT_STREQ(reopened->GetPrefString(kBindComboId), "points");
    EXPECT_EQ(reopened->GetPrefInt(kBindSliderId), 150);

    // A document's set keeps its values to itself.
    IPropertiesOwner document;
    // The document uses the same id as the program's edit item. Had SaveAll written this set, the
    // last check would read 5 instead of 64.
    document.CreatePrefSet(false);
    document.AddInt(kBindEditId, false, 3);
    document.SetPrefInt(kBindEditId, 5);
    document.GetPrefSet()->SaveAll();
    const auto again = BindingPreferences();
    EXPECT_EQ(again->GetPrefInt(kBindEditId), 64);
}

} // namespace
} // namespace jx
