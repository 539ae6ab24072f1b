/*
 * Builds the page number form: three combo boxes made from a table, followed by a spin box for the
 * first page's number. The lists each carry one id, while the spin box needs two, one for itself
 * and one for the edit inside it. Nothing is filled in or connected here.
 */
#include "JXQtPropertiesPageNumPage.h"

#include "ControlID.h"
#include "Controls/JXQtSpinBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace jx {

namespace {

QString PageNumText(const char* text) { return QCoreApplication::translate("PropertiesPageNumPage", text); }

struct PageNumList {
    const char* label;
    const char* name;
    int controlId;
};

// Each entry becomes one grid row, in this order. The label goes to column 0 and the list to
// column 2.
constexpr PageNumList kPageNumLists[] = {
    {"Show", "cbShow", 8244},
    {"Horizontal position", "cbHorizontalPos", 8245},
    {"Vertical position", "cbVerticalPos", 8246},
};

// The edit the dialog exchanges; its spin box carries the id + 1.
constexpr int kPageNumFirstNumber = 8300;

} // namespace

JXQtPropertiesPageNumPage::JXQtPropertiesPageNumPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesPageNumPage"));
    resize(555, 391);
    setWindowTitle(PageNumText("Form"));
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto* box = new QGroupBox(PageNumText("Page numbers"), this);
    box->setObjectName(QStringLiteral("groupBox"));
    auto* grid = new QGridLayout(box);
    grid->setObjectName(QStringLiteral("gridLayout"));
    int row = 0;
    for (const PageNumList& entry : kPageNumLists) {
        grid->addWidget(new QLabel(PageNumText(entry.label), box), row, 0);
        auto* list = new QComboBox(box);
        list->setObjectName(QLatin1String(entry.name));
        SetControlID(list, entry.controlId, 0);
        grid->addWidget(list, row, 2);
        ++row;
    }
    // Added once, in row 0, but it widens column 1 for the whole grid.
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    // The loop leaves row at 3, so the number goes directly below the lists.
    grid->addWidget(new QLabel(PageNumText("Set beginning page number"), box), row, 0);
    auto* first = new JXQtSpinBox(box);
    first->setObjectName(QStringLiteral("spinBoxBeginningPageNum"));
    // The inner edit gets 8300 and the spin box around it 8301. Exchanging the two would make the
    // dialog meet the spin box where it expects the edit.
    SetControlID(first->GetEdit(), kPageNumFirstNumber, 0);
    SetControlID(first, kPageNumFirstNumber + 1, 0);
    grid->addWidget(first, row, 2);
    column->addWidget(box);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

} // namespace jx
