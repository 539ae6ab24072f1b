/*
 * Builds four groups of notification settings, stacked in one column. Two of them, part linking
 * and MIDI writing, have the same shape and come from NotificationsListBox; the score editing and
 * score structure groups hold check boxes alone and are put together in the constructor.
 * NotificationsCheck creates each check box and gives it its id. The page connects no signals and
 * sets no values, so an id is what ties a control to its setting.
 */
#include "JXQtPropertiesNotificationsPage.h"

#include "ControlID.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace jx {

namespace {

QString NotificationsText(const char* text)
{
    return QCoreApplication::translate("PropertiesNotificationsPage", text);
}

// Creates the check box under the given parent and returns it without placing it; the caller has
// to add it to a layout.
QCheckBox* NotificationsCheck(QWidget* parent, const char* text, const char* name, int controlId)
{
    auto* check = new QCheckBox(NotificationsText(text), parent);
    check->setObjectName(QLatin1String(name));
    SetControlID(check, controlId, 0);
    return check;
}

// A box with a labelled list in its first row and a check box below.
QGroupBox* NotificationsListBox(QWidget* parent, const char* title, const char* boxName, const char* label,
                                const char* labelName, const char* listName, int listId, QCheckBox* check)
{
    // The list and its caption share row 0, with a stretch between them that keeps the list at the
    // right edge.
    auto* box = new QGroupBox(NotificationsText(title), parent);
    box->setObjectName(QLatin1String(boxName));
    auto* grid = new QGridLayout(box);
    auto* caption = new QLabel(NotificationsText(label), box);
    caption->setObjectName(QLatin1String(labelName));
    grid->addWidget(caption, 0, 0);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    auto* list = new QComboBox(box);
    list->setObjectName(QLatin1String(listName));
    SetControlID(list, listId, 0);
    grid->addWidget(list, 0, 2);
    // The caller had to create the check box before this box existed, so it arrives as a child of
    // the page. From here on the box owns it, and it is shown and deleted with the box.
    check->setParent(box);
    // Spans the three columns, so a long text does not widen the caption's column.
    grid->addWidget(check, 1, 0, 1, 3);
    return box;
}

} // namespace

JXQtPropertiesNotificationsPage::JXQtPropertiesNotificationsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesNotificationsPage"));
    resize(597, 515);
    setWindowTitle(NotificationsText("Form"));
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));

    // The check box is built as an argument, with the page as its first parent. The list gets id
    // 769 and the check box the next one, 770.
    QGroupBox* linking = NotificationsListBox(
        this, "System Manager and Part Linking", "groupBox", "When any 'prev'or 'next' button is selected", "label_2",
        "cbOnBtnSelected", 769,
        NotificationsCheck(this, "Show warning when data can be lost", "chBoxShowWarning", 770));
    column->addWidget(linking);

    auto* editing = new QGroupBox(NotificationsText("Score Editing"), this);
    editing->setObjectName(QStringLiteral("groupBox_2"));
    auto* editingColumn = new QVBoxLayout(editing);
    editingColumn->addWidget(
        NotificationsCheck(editing, "Show paste options dialog before pasting", "chBoxShowPasteOptions", 80));
    editingColumn->addWidget(
        NotificationsCheck(editing, "Show notification for hidden symbols", "chBoxShowNotification", 1061));
    // A small fixed gap sets the staff warning apart from the two display options above it.
    editingColumn->addItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Fixed));
    editingColumn->addWidget(NotificationsCheck(editing, "Notify if changing staff properties will cause losing data",
                                                "chBoxNotifyOnChangingStaff", 1063));
    column->addWidget(editing);

    // Same pattern as the part linking group: 1442 for the list and 1443 for its check box.
    QGroupBox* midi = NotificationsListBox(
        this, "Midi writing", "groupBox_3", "Write midi", "label", "cbWriteMidi", 1442,
        NotificationsCheck(this, "Ask about midi writing format", "chBoxAskAboutMidiFormat", 1443));
    column->addWidget(midi);

    auto* structure = new QGroupBox(NotificationsText("Score structure"), this);
    structure->setObjectName(QStringLiteral("groupBox_4"));
    auto* structureColumn = new QVBoxLayout(structure);
    // The id 81 follows the paste option's 80 although the two sit in different groups, so ids
    // here cannot be derived from the position on the page.
    structureColumn->addWidget(NotificationsCheck(structure, "Warn while trying to move voice from one part to another",
                                                  "chBoxWarnWhileMovingVoice", 81));
    column->addWidget(structure);
    // Takes up the spare height, so that the groups stay together at the top when the dialog is
    // taller.
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

} // namespace jx
