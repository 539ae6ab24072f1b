/*
 * Runs the DDX and DDV functions directly against a hidden window whose controls are found by
 * their numeric ids. A CDataExchange made with FALSE copies members into controls, one made with
 * TRUE copies them back. The fixture attaches the window and puts its own message box handler in
 * place, so a failed check is recorded in g_choiceBoxes instead of waiting for a user. TearDown
 * restores the handler and detaches the window again.
 */
#include "CDataExchange.h"

#include "AfxMessageBox.h"
#include "CException.h"
#include "CString.h"
#include "CWnd.h"
#include "ControlID.h"
#include "Controls/CButton.h"
#include "Controls/CEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jx {
namespace {

// The handler is a plain function without an object, so it records here. SetUp empties the list,
// which keeps boxes of an earlier test out of the counts.
std::vector<std::string> g_choiceBoxes;

int ChoiceTestMessageBox(const char* text, UINT /*type*/, UINT helpId)
{
    // The help id goes in front of the text, so a test can tell which message was raised without
    // knowing its full wording.
    g_choiceBoxes.push_back(std::to_string(helpId) + " " + text);
    return IDOK;
}

// A window with one control of each choice kind, exchanged directly.
class DataExchangeChoicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        combo = new QComboBox(&widget);
        combo->addItems({"a", "b", "c"});
        check = new QCheckBox(&widget);
        check->setTristate(true);
        radio = new QRadioButton(&widget);
        slider = new QSlider(&widget);
        slider->setRange(0, 100);
        edit = new QLineEdit(&widget);
        SetControlID(combo, 10, 0);
        SetControlID(check, 11, 0);
        SetControlID(radio, 12, 0);
        SetControlID(slider, 13, 0);
        SetControlID(edit, 14, 0);
        window.Attach(&widget);
        previousBox = AfxSetMessageBoxHandler(ChoiceTestMessageBox);
        g_choiceBoxes.clear();
    }
    void TearDown() override
    {
        AfxSetMessageBoxHandler(previousBox);
        window.Detach();
    }

    // This widget is the parent of the controls and deletes them; the raw pointers below own
    // nothing.
    QWidget widget;
    CWnd window;
    QComboBox* combo = nullptr;
    QCheckBox* check = nullptr;
    QRadioButton* radio = nullptr;
    QSlider* slider = nullptr;
    QLineEdit* edit = nullptr;
    AfxMessageBoxHandler previousBox = nullptr;
};

TEST_F(DataExchangeChoicesTest, ValuesGoIntoTheControlsAndComeBack)
{
    int index = 2;
    CString text = "b";
    int checkState = 2;
    int radioState = 1;
    int position = 40;
    CDataExchange load(&window, FALSE);
    DDX_CBIndex(&load, 10, index);
    EXPECT_EQ(combo->currentIndex(), 2);
    // This addresses the same combo box as the index before it, so finding the entry "b" moves the
    // selection from row 2 to row 1.
    DDX_CBString(&load, 10, text);
    EXPECT_EQ(combo->currentText(), "b");
    // The member counts 1 as checked and 2 as partly checked, while Qt's enum has them the other
    // way round, so the value has to be translated and not cast.
    DDX_Check(&load, 11, checkState);
    EXPECT_EQ(check->checkState(), Qt::PartiallyChecked);
    // The member holds 1 or 0 for this single button, not the index of the chosen button in a
    // group as in MFC.
    DDX_Radio(&load, 12, radioState);
    EXPECT_TRUE(radio->isChecked());
    DDX_Slider(&load, 13, position);
    EXPECT_EQ(slider->value(), 40);

    // Each control now differs from what was loaded, so a member that the save skipped would show
    // its old value.
    combo->setCurrentIndex(0);
    check->setCheckState(Qt::Checked);
    radio->setChecked(false);
    slider->setValue(7);
    CDataExchange save(&window, TRUE);
    DDX_CBIndex(&save, 10, index);
    DDX_CBString(&save, 10, text);
    DDX_Check(&save, 11, checkState);
    DDX_Radio(&save, 12, radioState);
    DDX_Slider(&save, 13, position);
    EXPECT_EQ(index, 0);
    EXPECT_STREQ(text, "a");
    EXPECT_EQ(checkState, 1);
    EXPECT_EQ(radioState, 0);
    EXPECT_EQ(position, 7);

    // An out-of-range check value is reset in the member and unchecks.
    int wild = 7;
    DDX_Check(&load, 11, wild);
    EXPECT_EQ(wild, 0);
    EXPECT_EQ(check->checkState(), Qt::Unchecked);
    // A missing control leaves the member alone.
    int untouched = 5;
    DDX_Slider(&save, 99, untouched);
    EXPECT_EQ(untouched, 5);
}

TEST_F(DataExchangeChoicesTest, ScrollPositionsGoThroughTheChildWindowOfTheirId)
{
    auto* bar = new QScrollBar(Qt::Horizontal, &widget);
    bar->setRange(0, 100);
    SetControlID(bar, 15, 0);
    int moves = 0;
    QObject::connect(bar, &QScrollBar::valueChanged, [&moves] { ++moves; });

    int position = 30;
    CDataExchange load(&window, FALSE);
    // The planted id differs from the bar's 15, so recording the bar would be noticed.
    load.m_idLastControl = 14;
    DDX_Scroll(&load, 15, position);
    EXPECT_EQ(bar->value(), 30);
    EXPECT_EQ(moves, 0) << "loading does not notify";
    EXPECT_EQ(load.m_idLastControl, 14) << "the scroll bar is not recorded";

    bar->setValue(12);
    CDataExchange save(&window, TRUE);
    DDX_Scroll(&save, 15, position);
    EXPECT_EQ(position, 12);
    int untouched = 5;
    DDX_Scroll(&save, 98, untouched);
    EXPECT_EQ(untouched, 5);
}

TEST_F(DataExchangeChoicesTest, TextsLongerThanTheLimitFailWithTheLengthMessage)
{
    edit->setText("hello");
    CDataExchange save(&window, TRUE);
    CString text;
    DDX_Text(&save, 14, text);
    // The limit is inclusive: five characters pass a limit of 5 and fail a limit of 4.
    DDV_MaxChars(&save, text, 5);
    EXPECT_TRUE(g_choiceBoxes.empty());
    bool failed = false;
    // A failed check shows its message first and then leaves by an exception thrown as a pointer,
    // which the catcher has to delete.
    try {
        DDV_MaxChars(&save, text, 4);
    } catch (CUserException* e) {
        e->Delete();
        failed = true;
    }
    EXPECT_TRUE(failed);
    ASSERT_EQ(g_choiceBoxes.size(), 1u);
    EXPECT_EQ(g_choiceBoxes[0].substr(0, 6), "61716 ");
    // The id in front contains no 4, so the digit must come from the message text, which names the
    // limit.
    EXPECT_NE(g_choiceBoxes[0].find('4'), std::string::npos);

    // Loading an edit through DDX_Text lets the limit stop the typing; a
    // text already longer is kept whole, and OK then asks to shorten it.
    CDataExchange load(&window, FALSE);
    CString shortText("hi"), longText("hello");
    // DDV_MaxChars is given no control id. It relies on the DDX_Text call just before it to have
    // named the edit in the exchange object, so the two must stay together.
    DDX_Text(&load, 14, shortText);
    DDV_MaxChars(&load, shortText, 3);
    EXPECT_EQ(edit->maxLength(), 3);
    DDX_Text(&load, 14, longText);
    DDV_MaxChars(&load, longText, 3);
    EXPECT_EQ(edit->text(), QString("hello"));
    // QLineEdit cuts its text when a shorter maximum is set. The limit is therefore raised to the
    // text's length, 5 for "hello", instead of the 3 asked for.
    EXPECT_EQ(edit->maxLength(), 5);
}

TEST_F(DataExchangeChoicesTest, ControlObjectsAreBoundToTheWidgetOfTheirIdAndKind)
{
    auto* push = new QPushButton(&widget);
    SetControlID(push, 20, 0);
    CButton button;
    CEdit wrongKind;
    CDataExchange load(&window, FALSE);
    DDX_Control(&load, 20, button);
    // The id exists but belongs to a push button, so the edit object stays unbound and no error is
    // raised.
    DDX_Control(&load, 20, wrongKind);
    EXPECT_EQ(button.m_hWnd, push);
    EXPECT_EQ(button.m_pParentWnd, &window);
    EXPECT_EQ(window.FindDlgItem(20), &button);
    EXPECT_EQ(wrongKind.m_hWnd, nullptr);
    // TearDown detaches the window once more, so Detach has to accept a window that no longer
    // holds a widget.
    window.Detach();
    button.Detach();
}

} // namespace
} // namespace jx
