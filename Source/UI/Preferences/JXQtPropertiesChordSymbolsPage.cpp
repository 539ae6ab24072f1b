/*
 * Builds a settings page of two groups, one for general chord symbol options and one for the look
 * of the chord name. Its controls are made through ChordPageWidget, which names them and ties them
 * to their option ids. Each of the two spin boxes feeds a zero-sized line edit, whose id is one
 * below that of the spin box. The colour button is the one control wired to the manager.
 */
#include "JXQtPropertiesChordSymbolsPage.h"

#include "CDialogPropertiesManager.h"
#include "ControlID.h"
#include "Controls/JXQtStaticColor.h"
#include "Options/CPropertyLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace jx {

namespace {

QString ChordPageText(const char* text) { return QCoreApplication::translate("PropertiesChordSymbolsPage", text); }

// Returns the same pointer with its own type, so that creation, naming and id fit into one
// expression. A control id of 0 means that the widget gets none, as with the labels and group
// boxes.
template <class W>
W* ChordPageWidget(W* widget, const char* name, int controlId)
{
    widget->setObjectName(QLatin1String(name));
    if (controlId != 0)
        SetControlID(widget, controlId, 0);
    return widget;
}

QLabel* ChordPageLabel(QWidget* parent, const char* text, const char* name)
{
    return ChordPageWidget(new QLabel(ChordPageText(text), parent), name, 0);
}

// The zero-sized edit a spin box's text is copied into.
QLineEdit* ChordPageMirror(QWidget* parent, const char* name, int controlId, QSpinBox* spin)
{
    auto* edit = ChordPageWidget(new QLineEdit(parent), name, controlId);
    // The edit is not hidden; it stays in the layout but has no area to show.
    edit->setMaximumSize(0, 0);
    // The copy goes one way and happens when the spin box's text changes; text set in the edit
    // does not reach the spin box. textChanged carries any prefix and suffix along with the
    // number.
    QObject::connect(spin, &QSpinBox::textChanged, edit, &QLineEdit::setText);
    return edit;
}

// Used as the button's id, as the base of the swatch's id and as the argument of OnItemCommand,
// which have to agree.
constexpr int kChordPageColorButton = 8193;

} // namespace

JXQtPropertiesChordSymbolsPage::JXQtPropertiesChordSymbolsPage(CDialogPropertiesManager* manager, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesChordSymbolsPage"));
    resize(880, 598);
    setWindowTitle(ChordPageText("Form"));
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));

    auto* general = ChordPageWidget(new QGroupBox(ChordPageText("General"), this), "groupBox", 0);
    auto* generalGrid = new QGridLayout(general);
    generalGrid->addWidget(ChordPageLabel(general, "Chord Symbol Appearance:", "label"), 0, 0);
    generalGrid->addWidget(ChordPageWidget(new QComboBox(general), "comboBoxAppearance", 8194), 0, 1);
    generalGrid->addWidget(
        ChordPageWidget(new QCheckBox(ChordPageText("Long tonality chord names"), general),
                        "checkBoxLongTonalityNames", 8196),
        1, 0);
    // Created ahead of its place in the grid, because the mirror needs an existing spin box to
    // connect to.
    auto* scale = ChordPageWidget(new QSpinBox(general), "spinBoxGuitarScale", 8204);
    generalGrid->addWidget(ChordPageMirror(general, "lineEditGuitarScale", 8203, scale), 1, 2);
    generalGrid->addWidget(ChordPageLabel(general, "Guitar chords scale (in %)", "label_2"), 2, 0);
    generalGrid->addWidget(scale, 2, 1);
    column->addWidget(general);

    auto* name = ChordPageWidget(new QGroupBox(ChordPageText("Chord name"), this), "groupBox_2", 0);
    auto* nameGrid = new QGridLayout(name);
    auto* size = ChordPageWidget(new QSpinBox(name), "spinBoxSize", 8202);
    nameGrid->addWidget(ChordPageMirror(name, "lineEditSize", 8201, size), 0, 0);
    nameGrid->addWidget(ChordPageLabel(name, "Font name", "label_3"), 1, 1);
    nameGrid->addWidget(ChordPageLabel(name, "Bold", "label_4"), 1, 4);
    nameGrid->addWidget(ChordPageLabel(name, "Italic", "label_5"), 1, 5);
    nameGrid->addWidget(ChordPageLabel(name, "Size (in %)", "label_6"), 1, 6);
    nameGrid->addWidget(ChordPageWidget(new QComboBox(name), "comboBoxFontName", 8197), 2, 1);
    auto* colorButton =
        ChordPageWidget(new QPushButton(ChordPageText("Color"), name), "btnColor", kChordPageColorButton);
    nameGrid->addWidget(colorButton, 2, 2);
    // The flag added to the button's id pairs the swatch with the button and still keeps the two
    // ids distinct.
    auto* swatch = ChordPageWidget(new JXQtStaticColor(name), "colorFrame", kChordPageColorButton + kPropLinkedFlag);
    swatch->setMinimumSize(30, 25);
    nameGrid->addWidget(swatch, 2, 3);
    nameGrid->addWidget(ChordPageWidget(new QCheckBox(name), "checkBoxBold", 8200), 2, 4);
    nameGrid->addWidget(ChordPageWidget(new QCheckBox(name), "checkBoxItalic", 8198), 2, 5);
    nameGrid->addWidget(size, 2, 6);
    column->addWidget(name);

    // Without a manager the page is still built in full, but a click on the button has no effect.
    if (manager != nullptr)
        connect(colorButton, &QPushButton::clicked, this,
                [manager] { manager->OnItemCommand(kChordPageColorButton); });
}

} // namespace jx
