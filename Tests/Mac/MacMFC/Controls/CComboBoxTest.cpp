/*
 * Checks the combo box control over a QComboBox: editing the list, data kept per item, selection,
 * exact search and copying text into C buffers. The fixture holds one form with one combo box and
 * counts currentIndexChanged, because changes made through the control must stay silent. Failures
 * are told by CB_ERR rather than by an exception. The last tests cover boxes without strings, the
 * editable form combo box, and Create.
 */
#include "Controls/CComboBox.h"

#include "CString.h"
#include "ControlTestForm.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtFormWidgets.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace jx {
namespace {

// A form combo box with its items and a counter of the owner's handler.
class CComboBoxTest : public ::testing::Test {
protected:
    // Connected last, so the counter sees only what a test does. A failed ASSERT in SetUp keeps
    // the test body from running with a null combo.
    void SetUp() override
    {
        widget = form.Add<QComboBox>(4);
        combo = static_cast<CComboBox*>(form.window.GetDlgItem(4));
        ASSERT_NE(combo, nullptr);
        QObject::connect(widget, &QComboBox::currentIndexChanged, [this] { ++notified; });
    }

    void Fill(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts)
            combo->AddString(text);
    }

    // Declared before the two pointers below, which own nothing and point into it.
    ControlTestForm form;
    QComboBox* widget = nullptr;
    CComboBox* combo = nullptr;
    int notified = 0;
};

TEST_F(CComboBoxTest, InsertStringTakesIndexesFromZeroToTheCount)
{
    Fill({"a", "b"});
    // With two items the valid positions are 0 to 2, where 2 appends.
    EXPECT_EQ(combo->InsertString(-1, "x"), CB_ERR);
    EXPECT_EQ(combo->InsertString(3, "x"), CB_ERR);
    EXPECT_EQ(combo->InsertString(2, "c"), 2);
    EXPECT_EQ(combo->InsertString(0, "z"), 0);
    EXPECT_EQ(combo->GetCount(), 4);
    CString text;
    // Inserting z at 0 moved c from 2 to 3.
    combo->GetLBText(3, text);
    EXPECT_EQ(text, "c");
    // An index past the end empties the string instead of leaving the old text in it.
    combo->GetLBText(4, text);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(combo->DeleteString(4), CB_ERR);
    // The result is the number of items left, not the deleted index.
    EXPECT_EQ(combo->DeleteString(0), 3);
    // Qt selects the first item added to an empty box and signals it, so a count of 0 needs the
    // signals held back during these edits.
    EXPECT_EQ(notified, 0);
}

TEST_F(CComboBoxTest, ItemDataStaysWithItsItem)
{
    Fill({"a", "b", "c", "d"});
    ASSERT_EQ(combo->SetItemData(2, 0xC0), 1);
    ASSERT_EQ(combo->SetItemData(3, 0xD0), 1);
    // With four items the index 4 would still be taken, as shown further down; 5 is the first one
    // too far.
    EXPECT_EQ(combo->SetItemData(5, 1), CB_ERR);
    EXPECT_EQ(combo->SetItemData(-1, 1), CB_ERR);

    EXPECT_EQ(combo->DeleteString(0), 3);   // c moves to 1, d to 2
    EXPECT_EQ(combo->GetItemData(1), 0xC0u);
    EXPECT_EQ(combo->GetItemData(2), 0xD0u);
    // The result is unsigned and has to be cast before it can be compared with the negative
    // CB_ERR. Item b never had data.
    EXPECT_EQ(static_cast<int>(combo->GetItemData(0)), CB_ERR);

    combo->InsertString(1, "new");   // c and d move on again
    EXPECT_EQ(combo->GetItemData(2), 0xC0u);
    EXPECT_EQ(combo->GetItemData(3), 0xD0u);
    EXPECT_EQ(static_cast<int>(combo->GetItemData(1)), CB_ERR);

    // Data set for the index one past the end belongs to the next item added.
    ASSERT_EQ(combo->SetItemData(4, 0xE0), 1);
    // The waiting value cannot be read until its item exists.
    EXPECT_EQ(static_cast<int>(combo->GetItemData(4)), CB_ERR);
    combo->AddString("e");
    EXPECT_EQ(combo->GetItemData(4), 0xE0u);

    combo->ResetContent();
    combo->AddString("fresh");
    EXPECT_EQ(static_cast<int>(combo->GetItemData(0)), CB_ERR);
    // Missing data answers the 32-bit pattern, not -1 widened to the size of a pointer.
    EXPECT_EQ(combo->GetItemData(0), 0xFFFFFFFFu);
}

TEST_F(CComboBoxTest, SelectionIsSetQuietlyWithinTheList)
{
    Fill({"X", "Y", "Z"});
    EXPECT_EQ(combo->SetCurSel(1), 1);
    EXPECT_EQ(combo->GetCurSel(), 1);
    // Clearing the selection returns -1, the same value as CB_ERR, so only the widget's index
    // shows that it worked.
    EXPECT_EQ(combo->SetCurSel(-1), -1);
    EXPECT_EQ(widget->currentIndex(), -1);
    EXPECT_EQ(combo->SetCurSel(3), CB_ERR);
    EXPECT_EQ(combo->SetCurSel(-2), CB_ERR);
    EXPECT_EQ(combo->SelectString(1, "Y"), 1);   // searched 2, 0, 1
    EXPECT_EQ(widget->currentIndex(), 1);
    // A start equal to the count is refused rather than wrapped. In the next line the start is
    // valid, but the search minds case.
    EXPECT_EQ(combo->SelectString(3, "Y"), CB_ERR);
    EXPECT_EQ(combo->SelectString(-1, "y"), CB_ERR);
    combo->ResetContent();
    EXPECT_EQ(combo->GetCount(), 0);
    EXPECT_EQ(notified, 0);
}

TEST_F(CComboBoxTest, FindStringExactSearchesAfterTheStartWithoutWrapping)
{
    Fill({"X", "Y", "Z", "Y"});
    struct Case {
        int start;
        const char* text;
        int expected;
    };
    // The search begins one after the start: from 1 it looks at 2 and 3 and finds 3, and from 3
    // nothing is left. A start of -1 covers the whole list, while -2 and a null text are refused.
    const Case cases[] = {{-1, "Y", 1}, {1, "Y", 3}, {3, "Y", CB_ERR}, {-1, "y", CB_ERR},
                          {-2, "Y", CB_ERR}, {0, nullptr, CB_ERR}, {-1, "X", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(combo->FindStringExact(c.start, c.text), c.expected) << c.start << " " << (c.text ? c.text : "null");
}

TEST_F(CComboBoxTest, GetLBTextFillsABufferOfGivenSizeWithoutSplittingCharacters)
{
    Fill({"abcdef", "\xC3\xA4\xC3\xB6"});   // "äö": 4 bytes, 2 UTF-16 units
    struct Case {
        int index;
        int size;
        int expected;
        const char* text;
    };
    // The size includes the terminating null. For the second item, size 4 leaves room for 3 bytes:
    // the first character takes 2, the next would need 2 more, so only one is copied and the
    // result is 2.
    const Case cases[] = {{0, 10, 6, "abcdef"}, {0, 7, 6, "abcdef"}, {0, 4, 3, "abc"}, {0, 1, 0, ""},
                          {1, 5, 4, "\xC3\xA4\xC3\xB6"}, {1, 4, 2, "\xC3\xA4"}, {1, 2, 0, ""}};
    for (const Case& c : cases) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(combo->GetLBText(c.index, buffer, c.size), c.expected) << c.index << "/" << c.size;
        EXPECT_STREQ(buffer, c.text);
        // The largest size used is 10, so this index stays inside the 16 bytes.
        EXPECT_EQ(buffer[c.size], '#');   // nothing written past the buffer
    }
    char buffer[4];
    EXPECT_EQ(combo->GetLBText(2, buffer, 4), CB_ERR);
    // Size 0 has no room even for the terminating null, so it is an error and not an empty text.
    EXPECT_EQ(combo->GetLBText(0, buffer, 0), CB_ERR);
    // Counted in UTF-8 bytes without the terminating null, so a buffer for this item needs 5.
    EXPECT_EQ(combo->GetLBTextLen(1), 4);
}

// An item object of an owner that keeps no strings in the style.
class ComboIcon : public CComboBox::Item {
public:
    void InsertInto(QComboBox* target, int index) override { target->insertItem(index, "icon"); }
};

TEST_F(CComboBoxTest, WithoutStringsTheItemObjectInsertsItselfAndBecomesTheData)
{
    // Has to come before AddString: without this style bit the argument is taken as a pointer to
    // an Item, not as text.
    combo->ModifyStyle(CBS_HASSTRINGS, 0);
    ComboIcon icon;
    EXPECT_EQ(combo->AddString(reinterpret_cast<LPCTSTR>(&icon)), 0);
    EXPECT_EQ(widget->itemText(0), "icon");
    // The data is the address itself, so the owner must keep the object alive as long as the item
    // is used.
    EXPECT_EQ(combo->GetItemData(0), reinterpret_cast<DWORD_PTR>(&icon));
}

TEST(CComboBoxKinds, EditableFormComboBoxAnswersTheKeptSelection)
{
    ControlTestForm form;
    auto* widget = form.Add<JXQtEditComboBox>(6, kKindEditComboBox);
    widget->addItems({"a", "b"});
    widget->setCurrentIndex(1);
    auto* combo = static_cast<CComboBox*>(form.window.GetDlgItem(6));
    ASSERT_NE(combo, nullptr);
    // The widget's own index is 1, but for this kind the answer comes from m_nKeptSelection, which
    // says -1 until it is set.
    EXPECT_EQ(combo->GetCurSel(), -1);
    combo->m_nKeptSelection = 0;
    EXPECT_EQ(combo->GetCurSel(), 0);
}

TEST(CComboBoxKinds, CreateMakesAComboBoxWithStrings)
{
    ControlTestForm form;
    CComboBox combo;
    ASSERT_TRUE(combo.Create(0, ControlTestForm::kRect, &form.window, 8));
    // Create was given style 0, so it adds this bit itself, and AddString can then take plain
    // text.
    EXPECT_NE(combo.GetStyle() & CBS_HASSTRINGS, 0u);
    EXPECT_EQ(combo.AddString("one"), 0);
    EXPECT_FALSE(combo.LimitText(3));
    CComboBox orphan;
    // Without a parent window Create fails and returns FALSE.
    EXPECT_FALSE(orphan.Create(0, ControlTestForm::kRect, nullptr, 8));
}

} // namespace
} // namespace jx
