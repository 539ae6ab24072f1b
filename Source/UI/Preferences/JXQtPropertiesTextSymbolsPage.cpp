/*
 * Builds a table of text formats with one grid row for each entry of kTextSymbolsRows. The
 * constructor derives grid positions, object names and control ids from the entry, so a new kind
 * of text needs an entry with six free consecutive ids and no new layout code. A button below the
 * table passes its own id to the manager as a command, which is the page's one call out to the
 * dialog.
 */
#include "JXQtPropertiesTextSymbolsPage.h"

#include "CDialogPropertiesManager.h"
#include "ControlID.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace jx {

namespace {

// Texts are looked up while the page is being built, so an existing page keeps its wording if the
// language changes later.
QString TextSymbolsText(const char* text) { return QCoreApplication::translate("PropertiesTextSymbolsPage", text); }

// The font list's name is stored in full because it does not always follow from name: the Coda
// markings row pairs CodaMarkings with comboBoxCodeMarkings.
struct TextSymbolsRow {
    const char* caption;
    const char* name;       // the widgets' names end in it
    const char* fontName;   // the font list's own name
    int firstId;            // font; bold, italic, underline and size follow
};

// Each row takes six ids from firstId on. For Tuplets, 8262 is the font list, 8263 to 8265 are
// bold, italic and underline, 8266 is the zero-sized edit and 8267 the spin box. Expression ends
// at 8291 and Measure numbers starts at 8293, because 8292 belongs to the styles button.
constexpr TextSymbolsRow kTextSymbolsRows[] = {
    {"Multimeasure rests", "MultimeasureRests", "comboBoxMultimeasureRests", 8256},
    {"Tuplets", "Tuplets", "comboBoxTuplets", 8262},
    {"Dynamics", "Dynamics", "comboBoxDynamics", 8268},
    {"Coda markings", "CodaMarkings", "comboBoxCodeMarkings", 8274},
    {"Tempo", "Tempo", "comboBoxTempo", 8280},
    {"Expression", "Expression", "comboBoxExpression", 8286},
    {"Measure numbers", "MeasureNumbers", "comboBoxMeasureNumbers", 8293},
};

constexpr int kTextSymbolsStylesButton = 8292;
// The headers stand in row 2, so the seven entries fill rows 3 to 9.
constexpr int kTextSymbolsFirstRow = 3;
constexpr int kTextSymbolsFontWidth = 18;   // characters

template <class W>
W* TextSymbolsWidget(W* widget, const QString& name, int controlId)
{
    widget->setObjectName(name);
    if (controlId != 0)
        SetControlID(widget, controlId, 0);
    return widget;
}

} // namespace

JXQtPropertiesTextSymbolsPage::JXQtPropertiesTextSymbolsPage(CDialogPropertiesManager* manager, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesTextSymbolsPage"));
    resize(778, 626);
    setWindowTitle(TextSymbolsText("Form"));
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto* box = TextSymbolsWidget(new QGroupBox(TextSymbolsText("Text symbols"), this), QStringLiteral("groupBox"), 0);
    auto* grid = new QGridLayout(box);
    grid->setObjectName(QStringLiteral("gridLayout"));

    static const char* const kHeaders[][2] = {{"labelFont", "Font name:"},
                                              {"labelBold", "Bold"},
                                              {"labelItalic", "Italic"},
                                              {"labelUnderline", "Underline"},
                                              {"labelSize", "Size (in %)"}};
    // Header k goes into column 3 + k, above the matching widgets: font in 3, the styles in 4 to
    // 6, size in 7. Column 2 has the captions and gets no header.
    for (int k = 0; k < 5; ++k)
        grid->addWidget(
            TextSymbolsWidget(new QLabel(TextSymbolsText(kHeaders[k][1]), box), QLatin1String(kHeaders[k][0]), 0), 2,
            3 + k);

    int row = kTextSymbolsFirstRow;
    for (const TextSymbolsRow& entry : kTextSymbolsRows) {
        const QString name = QLatin1String(entry.name);
        grid->addWidget(
            TextSymbolsWidget(new QLabel(TextSymbolsText(entry.caption), box), QStringLiteral("label") + name, 0), row,
            2);
        auto* font = TextSymbolsWidget(new QComboBox(box), QLatin1String(entry.fontName), entry.firstId);
        // Wide enough for a family name also while none is selected.
        font->setMinimumContentsLength(kTextSymbolsFontWidth);
        // With this policy the width follows the minimum length and not the entries, so a long
        // font name does not widen the column.
        font->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        grid->addWidget(font, row, 3);
        static const char* const kStyles[] = {"Bold", "Italic", "Underline"};
        // Name, id and column all follow k: for Tuplets, k = 1 gives checkBoxTupletsItalic with id
        // 8264 in column 5. The order of kStyles must therefore match both the headers and the
        // ids.
        for (int k = 0; k < 3; ++k)
            grid->addWidget(TextSymbolsWidget(new QCheckBox(box), QStringLiteral("checkBox") + name + kStyles[k],
                                              entry.firstId + 1 + k),
                            row, 4 + k);
        auto* size = TextSymbolsWidget(new QSpinBox(box), QStringLiteral("spinBox") + name, entry.firstId + 5);
        grid->addWidget(size, row, 7);
        auto* mirror = TextSymbolsWidget(new QLineEdit(box), QStringLiteral("lineEdit") + name, entry.firstId + 4);
        // A maximum of zero keeps the edit out of sight while it remains a child of the box with
        // its own id.
        mirror->setMaximumSize(0, 0);
        grid->addWidget(mirror, row, 8);
        // The signal comes on changes only, so the spin box first fills the edit when its text
        // changes. No prefix or suffix is set here, so that text is the bare number.
        connect(size, &QSpinBox::textChanged, mirror, &QLineEdit::setText);
        ++row;
    }
    column->addWidget(box);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    auto* styles = TextSymbolsWidget(new QPushButton(TextSymbolsText("Text styles"), this),
                                     QStringLiteral("btnTextStyles"), kTextSymbolsStylesButton);
    buttons->addWidget(styles);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(buttons);
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Without a manager the button still appears but has no effect. The lambda holds a bare
    // pointer, so the manager must live as long as the button can be clicked; passing this as
    // context ends the connection with the page.
    if (manager != nullptr)
        connect(styles, &QPushButton::clicked, this, [manager] { manager->OnItemCommand(kTextSymbolsStylesButton); });
}

} // namespace jx
