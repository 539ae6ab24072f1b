/*
 * Checks the identity, a number plus a kind, that is kept on a Qt object and used to find controls
 * in a form. The tests go from the identity itself (stored, missing, or inferred from the Qt
 * class) to the window style that comes with it, and then to the searches that walk a widget tree
 * for it. The functions that return a status answer 0 for success and 1 for nothing found. The
 * search over several kinds is held against repeated searches for a single kind, so the two have
 * to change together.
 */
#include "ControlID.h"

#include "Controls/JXQtFormWidgets.h"
#include "WinApi/WinApiWindows.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <memory>

namespace jx {
namespace {

TEST(ControlID, KindTagsPutTheFirstCharacterHighest)
{
    // The bytes from the top down are 45 64 69 74, the characters E, d, i, t.
    EXPECT_EQ(kKindEdit, 0x45646974u);
    EXPECT_EQ(kKindView, 0x56696577u);
    EXPECT_EQ(kKindButton, 0x42746F6Eu);
}

TEST(ControlID, MissingOrForeignPropertyIsNoIdentity)
{
    QObject object;
    ControlID out{5, 5};
    EXPECT_EQ(GetControlID(&object, out), 1);
    EXPECT_EQ(GetControlID(nullptr, out), 1);

    // A property that holds a bare int is not a ControlID, so it must be reported like a missing
    // one. The store below succeeds on the same object all the same.
    object.setProperty("WPID", 1001);   // a real window's plain number
    EXPECT_EQ(GetControlID(&object, out), 1);

    EXPECT_EQ(StoreControlID(&object, ControlID{1001, kKindEdit}), 0);
    EXPECT_EQ(GetControlID(&object, out), 0);
    EXPECT_EQ(out, (ControlID{1001, kKindEdit}));
}

TEST(ControlID, KindZeroIsInferredFromTheQtClass)
{
    struct Case {
        // A function rather than a widget, so that each object is made and destroyed within its
        // own pass of the loop.
        std::function<QObject*()> make;
        UINT kind;
        const char* what;
    };
    // Some of these classes derive from others in the table, so the inference has to try the
    // derived class first. A QListWidget is also a QFrame, for example, and would come out as
    // kKindStatic if QFrame were tried before it.
    const Case cases[] = {
        {[] { return new QLineEdit; }, kKindEdit, "line edit"},
        {[] { return new QLabel; }, kKindStatic, "label"},
        {[] { return new JXQtEditComboBox; }, kKindEditComboBox, "form combo box"},
        {[] { return new QComboBox; }, kKindComboBox, "combo box"},
        {[] { return new QCheckBox; }, kKindCheckBox, "check box"},
        {[] { return new QPushButton; }, kKindButton, "push button"},
        {[] { return new QSpinBox; }, kKindSpin, "spin box"},
        {[] { return new QDoubleSpinBox; }, kKindDoubleSpin, "double spin box"},
        {[] { return new QProgressBar; }, kKindProgressBar, "progress bar"},
        {[] { return new QToolButton; }, kKindButton, "tool button"},
        {[] { return new QTabWidget; }, kKindTabs, "tab widget"},
        {[] { return new QListWidget; }, kKindListBox, "list widget"},
        {[] { return new QTreeWidget; }, kKindTreeCtrl, "tree widget"},
        {[] { return new QTableWidget; }, kKindListCtrl, "table widget"},
        {[] { return new QScrollBar; }, kKindScrollBar, "scroll bar"},
        {[] { return new JXQtScrollBar; }, kKindScrollBar, "form scroll bar (a slider)"},
        {[] { return new QSlider; }, kKindSlider, "slider"},
        {[] { return new QFrame; }, kKindStatic, "frame"},
        {[] { return new QRadioButton; }, kKindRadioButton, "radio button"},
        {[] { return new QGroupBox; }, kKindGroupBox, "group box"},
        {[] { return new QWidget; }, kKindWidget, "plain widget"},
        {[] { return new QObject; }, 0u, "non-widget"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QObject> object(c.make());
        // Kind 0 asks for the inference. A plain QObject keeps kind 0, but its identity is stored
        // and can be read back.
        SetControlID(object.get(), 42, 0);
        ControlID identity;
        ASSERT_EQ(GetControlID(object.get(), identity), 0) << c.what;
        EXPECT_EQ(identity, (ControlID{42, c.kind})) << c.what;
    }
}

TEST(ControlID, CombosAndListsGetTheirStyle)
{
    QComboBox combo;
    SetControlID(&combo, 1, 0);
    EXPECT_EQ(GetWindowLongA(&combo, GWL_STYLE), 0x200);

    // A plain QWidget with an explicit kind: the style follows the kind, not the widget's class.
    QWidget list;
    SetControlID(&list, 2, kKindListBox);
    EXPECT_EQ(GetWindowLongA(&list, GWL_STYLE), 0x40);

    QLineEdit edit;
    SetControlID(&edit, 3, 0);
    EXPECT_EQ(GetWindowLongA(&edit, GWL_STYLE), static_cast<LONG>(WS_CHILD));
}

TEST(ControlID, FindChildSearchesDepthFirstInChildOrder)
{
    QWidget form;
    auto* group = new QGroupBox(&form);
    auto* nested = new QLineEdit(group);
    auto* later = new QLineEdit(&form);
    SetControlID(nested, 7, kKindEdit);
    SetControlID(later, 7, kKindEdit);

    // Starts on the wrong widget, so the checks see a hit replace the pointer and a miss set it to
    // null.
    QWidget* found = later;
    EXPECT_EQ(FindChildByControlID(&form, ControlID{7, kKindEdit}, found), 0);
    // The nested edit lies deeper, but its group is the form's first child, and that subtree is
    // finished before the later edit is reached.
    EXPECT_EQ(found, nested);
    EXPECT_EQ(FindChildByControlID(&form, ControlID{7, kKindButton}, found), 1);
    EXPECT_EQ(found, nullptr);
}

// One walk gives what trying the kinds in turn gives: the earliest kind any
// widget has wins, even below a widget of a later kind, and among widgets
// of one kind the first in walking order.
TEST(ControlID, FindAmongKindsPrefersTheEarlierKindThenWalkingOrder)
{
    QWidget form;
    auto* button = new QPushButton(&form);
    auto* editInButton = new QLineEdit(button);
    auto* firstBox = new QCheckBox(&form);
    auto* secondBox = new QCheckBox(&form);
    SetControlID(button, 7, kKindButton);
    SetControlID(editInButton, 7, kKindEdit);
    SetControlID(firstBox, 9, kKindCheckBox);
    SetControlID(secondBox, 9, kKindCheckBox);
    // Shares id 9 with the two check boxes, so the list of kinds alone decides which widget is
    // found.
    auto* lastButton = new QPushButton(&form);
    SetControlID(lastButton, 9, kKindButton);

    const UINT kinds[] = {kKindEdit, kKindCheckBox, kKindButton};
    struct Case {
        int id;
        std::span<const UINT> kinds;
        QWidget* expected;
        size_t matched;
    };
    // The matched number is an index into the list passed in, not into the full one. With the
    // first two kinds cut off, the button kind is at 0 instead of 2.
    const Case cases[] = {
        {7, kinds, editInButton, 0},
        {7, std::span(kinds).subspan(1), button, 1},
        {9, kinds, firstBox, 1},
        {9, std::span(kinds).subspan(2), lastButton, 0},
    };
    for (const Case& c : cases) {
        QWidget* sequential = nullptr;
        size_t sequentialRank = 0;
        // The reference result: one full walk for each kind, stopping at the first hit. A miss
        // leaves the pointer null, which keeps the loop going.
        for (size_t rank = 0; rank < c.kinds.size() && sequential == nullptr; ++rank) {
            if (FindChildByControlID(&form, ControlID{c.id, c.kinds[rank]}, sequential) == 0)
                sequentialRank = rank;
        }
        // No list here has 99 kinds, so the checks pass only if the search writes the index.
        size_t matched = 99;
        QWidget* found = FindChildByControlIDAmong(&form, c.id, c.kinds, &matched);
        EXPECT_EQ(found, c.expected) << c.id;
        EXPECT_EQ(found, sequential) << c.id;
        EXPECT_EQ(matched, c.matched) << c.id;
        EXPECT_EQ(matched, sequentialRank) << c.id;
    }
    // The index argument may be left out, and an id that no widget has gives null.
    EXPECT_EQ(FindChildByControlIDAmong(&form, 8, kinds), nullptr);
}

} // namespace
} // namespace jx
