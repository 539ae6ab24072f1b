/*
 * Builds a settings page with two rules that exclude each other, minutes or actions, each with a
 * count of its own. The controls carry option ids: 112 and 113 for the rules, 116 and 118 for the
 * counts. Changes of the radio buttons are passed to the manager, while the counts are not
 * connected here.
 */
#include "JXQtPropertiesAutosavePage.h"

#include "CDialogPropertiesManager.h"
#include "ControlID.h"
#include "Controls/JXQtSpinBox.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace jx {

namespace {

// The page class declares no Q_OBJECT, so a plain tr() would look in the context of QWidget; the
// right context is named here.
QString AutosaveText(const char* text) { return QCoreApplication::translate("PropertiesAutosavePage", text); }

// A count field: the spin box carries the option id + 1, its hidden edit,
// which the dialog exchanges, the option id.
JXQtSpinBox* AutosaveCount(QWidget* parent, const char* name, int optionId)
{
    auto* spin = new JXQtSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    // Option 116 takes the ids 116 and 117, and option 118 takes 118 and 119, so 117 and 119 are
    // not free for other controls.
    SetControlID(spin->GetEdit(), optionId, 0);
    SetControlID(spin, optionId + 1, 0);
    return spin;
}

} // namespace

JXQtPropertiesAutosavePage::JXQtPropertiesAutosavePage(CDialogPropertiesManager* manager, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesAutosavePage"));
    resize(587, 421);
    setWindowTitle(AutosaveText("Form"));
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto* box = new QGroupBox(AutosaveText("Save rule"), this);
    box->setObjectName(QStringLiteral("groupBox"));
    auto* grid = new QGridLayout(box);
    grid->setObjectName(QStringLiteral("gridLayout"));

    // Both radio buttons have the group box as parent, which makes them exclusive without a
    // QButtonGroup.
    auto* everyMinutes = new QRadioButton(AutosaveText("Every"), box);
    everyMinutes->setObjectName(QStringLiteral("radioBtnEveryMins"));
    SetControlID(everyMinutes, 112, 0);
    grid->addWidget(everyMinutes, 2, 0);
    grid->addWidget(AutosaveCount(box, "spinBoxSaveEveryMins", 116), 2, 1);
    auto* minutes = new QLabel(AutosaveText("mins"), box);
    minutes->setObjectName(QStringLiteral("label_2"));
    grid->addWidget(minutes, 2, 2);
    grid->addItem(new QSpacerItem(169, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 2, 3);

    auto* everyActions = new QRadioButton(AutosaveText("Every"), box);
    everyActions->setObjectName(QStringLiteral("radioBtnEveryActions"));
    SetControlID(everyActions, 113, 0);
    grid->addWidget(everyActions, 3, 0);
    grid->addWidget(AutosaveCount(box, "spinBoxSaveEveryActions", 118), 3, 1);
    auto* actions = new QLabel(AutosaveText("actions"), box);
    actions->setObjectName(QStringLiteral("label"));
    grid->addWidget(actions, 3, 2);

    column->addWidget(box);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // toggled fires for the button that goes off as well as for the one that goes on, so one
    // switch reports both ids. Setting a button from code reports as well. The manager is held as
    // a plain pointer and must be alive whenever a button changes.
    if (manager != nullptr) {
        connect(everyMinutes, &QRadioButton::toggled, this, [manager] { manager->OnItemClicked(112); });
        connect(everyActions, &QRadioButton::toggled, this, [manager] { manager->OnItemClicked(113); });
    }
}

} // namespace jx
