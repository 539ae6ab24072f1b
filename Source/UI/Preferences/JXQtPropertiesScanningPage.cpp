/*
 * Builds a single button and hands its click to the manager. The same number, 217, serves as the
 * button's control id and as the command sent, so the page needs no knowledge of what the command
 * does.
 */
#include "JXQtPropertiesScanningPage.h"

#include "CDialogPropertiesManager.h"
#include "ControlID.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace jx {

namespace {

QString ScanningPageText(const char* text) { return QCoreApplication::translate("PropertiesScanningPage", text); }

// The command option whose button selects the scanner.
constexpr int kScanningPageSelect = 217;

} // namespace

JXQtPropertiesScanningPage::JXQtPropertiesScanningPage(CDialogPropertiesManager* manager, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesScanningPage"));
    resize(616, 396);
    setWindowTitle(ScanningPageText("Form"));
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto* box = new QGroupBox(ScanningPageText("Scanning"), this);
    box->setObjectName(QStringLiteral("groupBox"));
    auto* grid = new QGridLayout(box);
    grid->setObjectName(QStringLiteral("gridLayout"));
    auto* select = new QPushButton(ScanningPageText("Select Scanner Driver"), box);
    select->setObjectName(QStringLiteral("btnSelectScanner"));
    SetControlID(select, kScanningPageSelect, 0);
    grid->addWidget(select, 0, 0);
    // Keeps the button at its natural width on the left by taking the rest of the row.
    grid->addItem(new QSpacerItem(412, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    column->addWidget(box);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // With no manager the button is shown but has no effect. The lambda holds the bare pointer, so
    // the manager must outlive the last possible click.
    if (manager != nullptr)
        connect(select, &QPushButton::clicked, this, [manager] { manager->OnItemCommand(kScanningPageSelect); });
}

} // namespace jx
