/*
 * Checks which widgets give and take text through GetWindowText and SetWindowText. A table runs
 * one widget of each sort through both calls, with Shown reading the result straight from Qt. Not
 * every sort takes part: some can only be written, some only read, and the rest are left alone in
 * both directions. Further tests cover a real window's title, signals during a write and a window
 * without a widget.
 */
#include "CWnd.h"

#include "CString.h"
#include "ControlID.h"
#include "Controls/JXQtFormWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>

namespace jx {
namespace {

// What a control shows, as the user sees it.
QString Shown(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        return group->title();
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    // Frames and spin boxes end up here. Their window title shows whether SetWindowText touched a
    // widget it should leave alone.
    return widget->windowTitle();
}

TEST(CWndText, ByControlKind)
{
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget*)> make;   // shows "Before"
        bool read;                                // GetWindowText gives "Before"
        bool written;                             // SetWindowText shows "After"
    };
    // The first item added becomes the current one, so the box shows "Before". As "After" is in
    // the list too, a write that merely selected a matching item would show up in the drop-down
    // case.
    const auto combo = [](QComboBox* box) {
        box->addItems({"Before", "After"});
        return box;
    };
    const Case cases[] = {
        {"push button", [](QWidget* p) { return new QPushButton("Before", p); }, true, true},
        {"check box", [](QWidget* p) { return new QCheckBox("Before", p); }, false, true},
        {"radio button", [](QWidget* p) { return new QRadioButton("Before", p); }, false, false},
        {"drop-down combo", [&](QWidget* p) { return combo(new QComboBox(p)); }, true, false},
        {"editable combo",
         [&](QWidget* p) {
             auto* box = new JXQtEditComboBox(p);
             box->setEditable(true);
             return combo(box);
         },
         true, true},
        {"line edit", [](QWidget* p) { return new QLineEdit("Before", p); }, true, true},
        {"group box", [](QWidget* p) { return new QGroupBox("Before", p); }, true, true},
        {"label", [](QWidget* p) { return new QLabel("Before", p); }, true, true},
        {"frame",
         [](QWidget* p) {
             auto* frame = new QFrame(p);
             frame->setWindowTitle("Before");
             return frame;
         },
         false, false},
        {"spin box",
         [](QWidget* p) {
             auto* spin = new QSpinBox(p);
             spin->setWindowTitle("Before");
             return spin;
         },
         false, false},
    };
    for (const Case& c : cases) {
        QWidget form;
        QWidget* widget = c.make(&form);
        // The kind is 0 in every case, so only the Qt class of the widget can tell the cases
        // apart.
        SetControlID(widget, 1, 0);
        CWnd control(widget);

        // The starting text tells a string left alone from one that was emptied.
        CString text("unchanged");
        control.GetWindowText(text);
        EXPECT_STREQ(text, c.read ? "Before" : "unchanged") << c.name;

        control.SetWindowText("After");
        EXPECT_EQ(Shown(widget), c.written ? "After" : "Before") << c.name;
        control.Detach();
    }
}

TEST(CWndText, RealWindowUsesItsTitle)
{
    QWidget widget;
    CWnd window(&widget);
    // The literal is split before the "e" because a hex escape takes in every hex digit that
    // follows it.
    window.SetWindowText("Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(widget.windowTitle(), QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e"));
    CString text;
    window.GetWindowText(text);
    EXPECT_STREQ(text, "Gr\xC3\xBC\xC3\x9F" "e");
}

TEST(CWndText, SettingTextBlocksTheWidgetsSignals)
{
    QWidget form;
    auto* edit = new QLineEdit(&form);
    SetControlID(edit, 1, 0);
    int changes = 0;
    QObject::connect(edit, &QLineEdit::textChanged, [&] { ++changes; });
    CWnd control(edit);
    control.SetWindowText("typed by the program");
    EXPECT_EQ(edit->text(), "typed by the program");
    EXPECT_EQ(changes, 0);
    // The block must end with the call, or later edits by the user would go unnoticed.
    EXPECT_FALSE(edit->signalsBlocked());
}

TEST(CWndText, UnboundWindowLeavesTheString)
{
    CWnd window;
    CString text("kept");
    window.GetWindowText(text);
    EXPECT_STREQ(text, "kept");
    window.SetWindowText("ignored");
}

} // namespace
} // namespace jx
