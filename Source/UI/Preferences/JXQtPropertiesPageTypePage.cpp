/*
 * Builds two groups one above the other: two lists for the default page type and orientation, and
 * a check box for centring music. The three inputs carry the consecutive ids 50, 51 and 52. The
 * constructor adds no list entries and makes no connections; it only creates, names, tags and
 * places the controls.
 */
#include "JXQtPropertiesPageTypePage.h"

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

// The context matches the page's object name, and translations are looked up under it; changing
// the string would leave the texts untranslated.
QString PageTypeText(const char* text) { return QCoreApplication::translate("PropertiesPageTypePage", text); }

} // namespace

JXQtPropertiesPageTypePage::JXQtPropertiesPageTypePage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesPageTypePage"));
    resize(664, 473);
    setWindowTitle(PageTypeText("Form"));
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));

    auto* defaults = new QGroupBox(PageTypeText("Page type default settings"), this);
    defaults->setObjectName(QStringLiteral("groupBox"));
    auto* grid = new QGridLayout(defaults);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto* typeLabel = new QLabel(PageTypeText("Default page type"), defaults);
    typeLabel->setObjectName(QStringLiteral("label"));
    grid->addWidget(typeLabel, 0, 0);
    // Separates labels from lists. It stands in row 0 only, yet the orientation row below lines up
    // with it, because both rows share the grid's columns.
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    auto* type = new QComboBox(defaults);
    type->setObjectName(QStringLiteral("cbPageType"));
    SetControlID(type, 50, 0);
    grid->addWidget(type, 0, 2);
    auto* orientationLabel = new QLabel(PageTypeText("Default page orientation"), defaults);
    orientationLabel->setObjectName(QStringLiteral("label_2"));
    grid->addWidget(orientationLabel, 1, 0);
    auto* orientation = new QComboBox(defaults);
    orientation->setObjectName(QStringLiteral("cbPageOrientation"));
    SetControlID(orientation, 51, 0);
    grid->addWidget(orientation, 1, 2);
    column->addWidget(defaults);

    auto* printing = new QGroupBox(PageTypeText("Printing and MusicXML output"), this);
    printing->setObjectName(QStringLiteral("groupBox_2"));
    // A single check box needs no grid, so this group uses a plain column.
    auto* printingColumn = new QVBoxLayout(printing);
    auto* centre = new QCheckBox(PageTypeText("Center music on page"), printing);
    centre->setObjectName(QStringLiteral("chBoxCenterMusic"));
    SetControlID(centre, 52, 0);
    printingColumn->addWidget(centre);
    column->addWidget(printing);
    // Absorbs the height left over, so the two groups keep their natural size at the top of the
    // page.
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

} // namespace jx
