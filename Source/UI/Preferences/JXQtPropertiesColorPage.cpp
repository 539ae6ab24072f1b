/*
 * Builds a settings page from a table: each entry yields a label, a button and a swatch, placed in
 * one of two blocks side by side. Button and swatch are paired by id, the swatch's being the
 * option id plus kPropLinkedFlag. A click passes the option id to the manager, and nothing here
 * changes a colour itself. A second group below holds the check box for printing in colour.
 */
#include "JXQtPropertiesColorPage.h"

#include "CDialogPropertiesManager.h"
#include "ControlID.h"
#include "Controls/JXQtStaticColor.h"
#include "Options/CPropertyLayout.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace jx {

namespace {

QString ColorPageText(const char* text) { return QCoreApplication::translate("PropertiesColorPage", text); }

// Describes one colour option. An added entry needs an option id not yet used and a free row in
// its block, since two entries with the same row and side would lie on top of each other.
struct ColorPageRow {
    int option;
    const char* label;
    const char* name;   // the button is "btn" + name, the swatch "color" + name
    // Row of the grid, which both blocks share. Row 4 holds the 12 pixel spacer and row 5 stays
    // empty, so entries keep clear of both.
    int row;
    bool right;
};

// Left block rows 0 to 3 and 6 to 10, right block rows 0 to 3 and 6 to 11.
constexpr ColorPageRow kColorPageRows[] = {
    {1552, "Default color", "DefColor", 0, false},
    {1553, "Error", "Error", 1, false},
    {1554, "1st voice", "1Voice", 2, false},
    {1555, "2nd voice", "2Voice", 3, false},
    {1556, "3rd voice", "3Voice", 6, false},
    {1557, "4th voice", "4Voice", 7, false},
    {1558, "Hidden symbol", "HiddenSymbol", 8, false},
    {1569, "Margins", "Margins", 9, false},
    {1570, "Slurs (Legatos)", "Slurs", 10, false},
    {1559, "1st hidden voice", "1HiddenVoice", 0, true},
    {1560, "2nd hidden voice", "2HiddenVoice", 1, true},
    {1562, "3rd hidden voice", "3HiddenVoice", 2, true},
    {1563, "4th hidden voice", "4HiddenVoice", 3, true},
    {1564, "Selected", "Selected", 6, true},
    {1568, "Selected measure", "SelectedMeasure", 7, true},
    {1565, "Highlighted", "Highlighted", 8, true},
    {1567, "Highlighted Vert. Event", "HighlightedEvent", 9, true},
    {1566, "LNF page background", "LnfBackground", 10, true},
    {1561, "Image page background", "ImageBackground", 11, true},
};

constexpr int kColorPagePrintColors = 1539;

} // namespace

JXQtPropertiesColorPage::JXQtPropertiesColorPage(CDialogPropertiesManager* manager, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesColorPage"));
    resize(634, 483);
    setWindowTitle(ColorPageText("Form"));
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout_2"));

    auto* colours = new QGroupBox(ColorPageText("Score colors"), this);
    colours->setObjectName(QStringLiteral("groupBox_2"));
    auto* grid = new QGridLayout(colours);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    for (const ColorPageRow& entry : kColorPageRows) {
        // The left block uses columns 0, 2 and 3, the right one 5, 7 and 8. The entry for 1564,
        // for example, has row 6 on the right: its label goes to column 5, btnSelected to column 7
        // and colorSelected to column 8.
        const int first = entry.right ? 5 : 0;
        auto* label = new QLabel(ColorPageText(entry.label), colours);
        grid->addWidget(label, entry.row, first);
        auto* button = new QPushButton(ColorPageText("Change"), colours);
        button->setObjectName(QStringLiteral("btn") + QLatin1String(entry.name));
        // The button may grow to fill its cell but does not shrink below its size hint, so a
        // longer translated text still fits.
        button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
        SetControlID(button, entry.option, 0);
        grid->addWidget(button, entry.row, first + 2);
        auto* swatch = new JXQtStaticColor(colours);
        swatch->setObjectName(QStringLiteral("color") + QLatin1String(entry.name));
        swatch->setFrameShape(QFrame::StyledPanel);
        swatch->setMinimumSize(30, 25);
        SetControlID(swatch, entry.option + kPropLinkedFlag, 0);
        grid->addWidget(swatch, entry.row, first + 3);
        if (manager != nullptr) {
            // Captured by value, because the click comes long after this pass of the loop has
            // ended.
            const UINT option = static_cast<UINT>(entry.option);
            connect(button, &QPushButton::clicked, this, [manager, option] { manager->OnItemCommand(option); });
        }
    }
    // The gaps between the blocks and between the rows 3 and 6.
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 1);
    // Column 4 takes the spare width and so keeps the blocks apart, while the gaps in columns 1
    // and 6 are fixed at 20 pixels.
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 4);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum), 0, 6);
    grid->addItem(new QSpacerItem(20, 12, QSizePolicy::Minimum, QSizePolicy::Fixed), 4, 0);
    column->addWidget(colours);

    auto* printing = new QGroupBox(ColorPageText("Printing"), this);
    printing->setObjectName(QStringLiteral("groupBox"));
    auto* printingColumn = new QVBoxLayout(printing);
    printingColumn->setObjectName(QStringLiteral("verticalLayout"));
    auto* printColors = new QCheckBox(ColorPageText("Print colors"), printing);
    printColors->setObjectName(QStringLiteral("chBoxPrintColors"));
    // Unlike the colour buttons, the check box is not connected to the manager and is known by its
    // id alone.
    SetControlID(printColors, kColorPagePrintColors, 0);
    printingColumn->addWidget(printColors);
    column->addWidget(printing);
    // Takes the spare height, so that both groups stay at the top of the page.
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

} // namespace jx
