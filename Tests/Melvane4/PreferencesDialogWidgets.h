// Reaching into a running preferences dialog the way a user would: its page
// list, its pages' widgets by object name, its buttons and the colour
// dialog a swatch opens.
#pragma once

#include "Controls/CDialog.h"
#include "Controls/JXQtStaticColor.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace jx::test {

template <class W>
W* PrefsWidget(CDialog& dialog, const char* name)
{
    W* found = dialog.m_pWindowWidget->findChild<W*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// The titles of the page list, top to bottom.
inline std::vector<std::string> PrefsRows(CDialog& dialog)
{
    std::vector<std::string> rows;
    auto* list = PrefsWidget<QListWidget>(dialog, "listWidget");
    for (int k = 0; list != nullptr && k < list->count(); ++k)
        rows.push_back(list->item(k)->text().toStdString());
    return rows;
}

// Selects the page with that title, as a click on its row would.
inline void PrefsShowPage(CDialog& dialog, const char* title)
{
    auto* list = PrefsWidget<QListWidget>(dialog, "listWidget");
    const auto found = list->findItems(QLatin1String(title), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << title;
    list->setCurrentItem(found.front());
    EXPECT_EQ(PrefsWidget<QLabel>(dialog, "label")->text(), QLatin1String(title));
}

inline void PrefsClickBox(CDialog& dialog, QDialogButtonBox::StandardButton button)
{
    PrefsWidget<QDialogButtonBox>(dialog, "buttonBox")->button(button)->click();
}

inline QColor PrefsSwatch(CDialog& dialog, const char* name)
{
    return PrefsWidget<JXQtStaticColor>(dialog, name)->palette().color(QPalette::Window);
}

// The colour dialog the next click opens: accepted with the colour, or
// cancelled when it is invalid.
inline void PrefsAnswerColourDialog(const QColor& colour)
{
    QTimer::singleShot(0, [colour] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no colour dialog";
        if (!colour.isValid()) {
            dialog->reject();
            return;
        }
        dialog->setCurrentColor(colour);
        dialog->accept();
    });
}

} // namespace jx::test
