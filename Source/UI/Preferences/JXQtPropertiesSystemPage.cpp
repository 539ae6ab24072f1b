/*
 * Builds a preferences page as a grid of group boxes whose lists, check boxes and edit carry
 * numeric control ids. The helpers translate a text, name the widget and register its id, and the
 * constructor puts the results into the grid. No setting is read or stored here: the lists start
 * without entries, the check boxes start unchecked and no signal is connected. Widgets get their
 * parent on creation, so Qt deletes the whole tree together with the page.
 */
#include "JXQtPropertiesSystemPage.h"

#include "ControlID.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace jx {

namespace {

// The source text is the lookup key within this context, and Qt hands it back unchanged when no
// translation is loaded for it. Rewording a text or the context therefore cuts it off from its
// translations.
QString SystemPageText(const char* text) { return QCoreApplication::translate("PropertiesSystemPage", text); }

// Returns the widget it was given, with its own type, so that a caller can create, name and
// register it inside one addWidget or addRow call. An id of 0 means "no id": the widget is named
// but SetControlID is not called.
template <class W>
W* SystemPageWidget(W* widget, const char* name, int controlId)
{
    widget->setObjectName(QLatin1String(name));
    if (controlId != 0)
        SetControlID(widget, controlId, 0);
    return widget;
}

// Passes 0 on as the id, so a group box has an object name but no control id.
QGroupBox* SystemPageBox(QWidget* parent, const char* title, const char* name)
{
    return SystemPageWidget(new QGroupBox(SystemPageText(title), parent), name, 0);
}

// A box holding one labelled list.
QGroupBox* SystemPageListBox(QWidget* parent, const char* title, const char* boxName, const char* layoutName,
                             const char* label, const char* listName, int listId)
{
    QGroupBox* box = SystemPageBox(parent, title, boxName);
    auto* form = new QFormLayout(box);
    form->setObjectName(QLatin1String(layoutName));
    // Given a text, addRow makes the caption label itself and ties it to the list as its buddy, so
    // there is no label to create or name here.
    form->addRow(SystemPageText(label), SystemPageWidget(new QComboBox(box), listName, listId));
    return box;
}

} // namespace

// The boxes sit in columns 0 and 2 of the grid and nothing is placed in column 1. Rows 1 and 2
// hold two boxes side by side, while rows 0, 3 and 5 use column 0 alone.
JXQtPropertiesSystemPage::JXQtPropertiesSystemPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesSystemPage"));
    resize(538, 447);
    setWindowTitle(SystemPageText("Form"));
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));

    QGroupBox* partNames = SystemPageBox(this, "Part names", "groupBox");
    auto* partGrid = new QGridLayout(partNames);
    partGrid->setObjectName(QStringLiteral("gridLayout_2"));
    partGrid->addWidget(new QLabel(SystemPageText("Show part names:"), partNames), 0, 0);
    partGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    partGrid->addWidget(SystemPageWidget(new QComboBox(partNames), "cbPartNames", 8240), 0, 2);
    grid->addWidget(partNames, 0, 0);

    QGroupBox* numbers = SystemPageBox(this, "Measure numbers", "groupBox_2");
    auto* numberForm = new QFormLayout(numbers);
    numberForm->setObjectName(QStringLiteral("formLayout_2"));
    numberForm->addRow(SystemPageWidget(new QCheckBox(SystemPageText("Number first measure"), numbers),
                                        "chBoxNumberFirstMeasure", 8241));
    numberForm->addRow(SystemPageText("Starting number"),
                       SystemPageWidget(new QLineEdit(numbers), "lineEditStartNumber", 8242));
    numberForm->addRow(SystemPageText("Appearance"),
                       SystemPageWidget(new QComboBox(numbers), "cbMeasureAppearance", 8243));
    grid->addWidget(numbers, 1, 0);

    // Created without a parent, because addLayout below hands it to the grid, which then owns it.
    // The clef box is a child of the page, not of this layout.
    auto* clefColumn = new QVBoxLayout;
    clefColumn->setObjectName(QStringLiteral("verticalLayout"));
    clefColumn->addWidget(
        SystemPageListBox(this, "Clefs", "groupBox_5", "formLayout", "Show clefs", "cbShowClefs", 8254));
    // Takes up the spare height of row 1, so that the clef box keeps its own height beside the
    // measure numbers with their three rows.
    clefColumn->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    grid->addLayout(clefColumn, 1, 2);

    grid->addWidget(SystemPageListBox(this, "Lyric", "groupBox_3", "formLayout_3", "Lyric Appearance",
                                      "cbLyricAppearance", 8247),
                    2, 0);
    grid->addWidget(SystemPageListBox(this, "Cross-staff voicing", "groupBox_6", "formLayout_4", "Line style",
                                      "cbLineStyle", 8248),
                    2, 2);

    QGroupBox* spacing = SystemPageBox(this, "Auto-spacing", "groupBox_7");
    auto* spacingColumn = new QVBoxLayout(spacing);
    spacingColumn->setObjectName(QStringLiteral("verticalLayout_3"));
    spacingColumn->addWidget(SystemPageWidget(new QCheckBox(SystemPageText("Constrain measure widths"), spacing),
                                              "checkBoxMeasureWidths", 8352));
    grid->addWidget(spacing, 3, 0);

    // Row 4 holds this spacer alone, so extra page height goes into a gap above the editing box.
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 4, 0);

    QGroupBox* editing = SystemPageBox(this, "Editing", "groupBox_4");
    auto* editingColumn = new QVBoxLayout(editing);
    editingColumn->setObjectName(QStringLiteral("verticalLayout_2"));
    editingColumn->addWidget(SystemPageWidget(new QCheckBox(SystemPageText("Minimize reformating"), editing),
                                              "chBoxMinimizeReformating", 8251));
    editingColumn->addWidget(SystemPageWidget(new QCheckBox(SystemPageText("Display Rhythmic Errors"), editing),
                                              "chBoxDisplayRhythmicErr", 8252));
    editingColumn->addWidget(SystemPageWidget(new QCheckBox(SystemPageText("Suggest Auto-tuplets"), editing),
                                              "chBoxAutotuplets", 8253));
    grid->addWidget(editing, 5, 0);
}

} // namespace jx
