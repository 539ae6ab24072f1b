/*
 * Builds a settings page of spin boxes for the start and end of hairpins and for the value of each
 * dynamics mark. The hairpin boxes are linked in pairs, so that a crescendo does not end below its
 * start and a decrescendo does not end above it. The marks come from a table that gives their
 * text, names, option id and place. The page takes no manager; its boxes carry option ids, and the
 * pair links are its only connections.
 */
#include "JXQtPropertiesDynamicsPage.h"

#include "ControlID.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace jx {

namespace {

QString DynamicsPageText(const char* text) { return QCoreApplication::translate("PropertiesDynamicsPage", text); }

struct DynamicsPageMark {
    const char* label;
    const char* labelName;   // null: no object name of its own
    const char* spinName;
    // Control id of the spin box, and the value that kDynamicsPageHiddenMarks is compared with.
    int option;
    int row;
    // Picks the block: false starts at grid column 0, true at column 4.
    bool right;
};

constexpr DynamicsPageMark kDynamicsPageMarks[] = {
    {"pppp", nullptr, "spinBoxPPPP", 1044, 1, false}, {"ppp", nullptr, "spinBoxPPP", 1034, 2, false},
    {"pp", nullptr, "spinBoxPP", 1035, 3, false},     {"p", nullptr, "spinBoxP", 1036, 4, false},
    {"mp", nullptr, "spinBoxMP", 1037, 5, false},     {"fp", nullptr, "spinBoxFP", 1046, 6, false},
    {"mf", nullptr, "spinBoxMF", 1038, 7, false},     {"f", nullptr, "spinBoxF", 1039, 1, true},
    {"ff1", nullptr, "spinBoxFF", 1040, 2, true},     {"fff", nullptr, "spinBoxFFF", 1041, 3, true},
    {"ffff", nullptr, "spinBoxFFFF", 1045, 4, true},  {"sfp", nullptr, "spinBoxSFP", 1042, 5, true},
    {"sfz", nullptr, "spinBoxSFZ", 1043, 6, true},    {"cresc", "labelCresc", "spinBoxCresc", 1032, 7, true},
    {"decresc", "labelDecresc", "spinBoxDecresc", 1033, 8, true},
    {"hidden", "labelHidden", "spinBoxHidden", 1031, 9, true},
};

// The marks of these options have no strength of their own to set.
constexpr int kDynamicsPageHiddenMarks[] = {1031, 1032, 1033};

// No range is set here, so a box has the QSpinBox default of 0 to 99 until a range is given to it.
QSpinBox* DynamicsPageSpin(QWidget* parent, const char* name, int option)
{
    auto* spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    SetControlID(spin, option, 0);
    return spin;
}

QLabel* DynamicsPageLabel(QWidget* parent, const char* text, const char* name)
{
    auto* label = new QLabel(DynamicsPageText(text), parent);
    if (name != nullptr)
        label->setObjectName(QLatin1String(name));
    return label;
}

// `lower` must never exceed `upper`: raising `lower` lifts `upper`,
// lowering `upper` pulls `lower` down.
void DynamicsPageLink(QSpinBox* lower, QSpinBox* upper)
{
    // With 50 and 80, raising the lower box to 90 sets the upper one to 90. That change runs the
    // second handler, which finds 90 not above 90 and stops, so the two do not call each other
    // endlessly. setValue clamps to the box's range, so the rule needs both boxes to have the same
    // range.
    QObject::connect(lower, &QSpinBox::valueChanged, upper, [upper](int value) {
        if (upper->value() < value)
            upper->setValue(value);
    });
    // With 50 and 80, lowering the upper box to 40 pulls the lower one to 40. A pair that already
    // obeys the rule can be set from code in either order and arrives unchanged.
    QObject::connect(upper, &QSpinBox::valueChanged, lower, [lower](int value) {
        if (lower->value() > value)
            lower->setValue(value);
    });
}

} // namespace

JXQtPropertiesDynamicsPage::JXQtPropertiesDynamicsPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PropertiesDynamicsPage"));
    resize(559, 603);
    setWindowTitle(DynamicsPageText("Form"));
    auto* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));

    auto* hairpins = new QGroupBox(DynamicsPageText("Hairpins"), this);
    hairpins->setObjectName(QStringLiteral("groupBox"));
    auto* grid = new QGridLayout(hairpins);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->addWidget(DynamicsPageLabel(hairpins, "Start", "label_2"), 0, 2);
    grid->addWidget(DynamicsPageLabel(hairpins, "End", "label_3"), 0, 3);
    grid->addWidget(DynamicsPageLabel(hairpins, "Crescendo", "label_4"), 1, 0);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 1);
    QSpinBox* crescendoStart = DynamicsPageSpin(hairpins, "spinBoxCrescendoStart", 1028);
    QSpinBox* crescendoEnd = DynamicsPageSpin(hairpins, "spinBoxCrescendoEnd", 1029);
    grid->addWidget(crescendoStart, 1, 2);
    grid->addWidget(crescendoEnd, 1, 3);
    grid->addWidget(DynamicsPageLabel(hairpins, "Decrescendo", "label_5"), 2, 0);
    QSpinBox* decrescendoStart = DynamicsPageSpin(hairpins, "spinBoxDecrescendoStart", 1024);
    QSpinBox* decrescendoEnd = DynamicsPageSpin(hairpins, "spinBoxDecrescendoEnd", 1023);
    grid->addWidget(decrescendoStart, 2, 2);
    grid->addWidget(decrescendoEnd, 2, 3);
    column->addWidget(hairpins);
    DynamicsPageLink(crescendoStart, crescendoEnd);
    // A decrescendo falls, so its end is the lower box and its start the upper one, the reverse of
    // the crescendo.
    DynamicsPageLink(decrescendoEnd, decrescendoStart);

    auto* marks = new QGroupBox(DynamicsPageText("Dynamics Marks"), this);
    marks->setObjectName(QStringLiteral("groupBox_2"));
    auto* markGrid = new QGridLayout(marks);
    markGrid->setObjectName(QStringLiteral("gridLayout_2"));
    markGrid->addWidget(DynamicsPageLabel(marks, "Value", "label_7"), 0, 2);
    markGrid->addWidget(DynamicsPageLabel(marks, "Value", "label_19"), 0, 6);
    // The spacers in columns 1, 3 and 5 share the spare width, which keeps labels, boxes and the
    // two blocks apart.
    markGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 1);
    markGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 3);
    markGrid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 5);
    for (const DynamicsPageMark& mark : kDynamicsPageMarks) {
        // The label goes to the first column of the block and the box two further, under the Value
        // heading in column 2 or 6. Option 1040, for example, has row 2 on the right: label in
        // column 4, box in column 6.
        const int first = mark.right ? 4 : 0;
        QLabel* label = DynamicsPageLabel(marks, mark.label, mark.labelName);
        QSpinBox* spin = DynamicsPageSpin(marks, mark.spinName, mark.option);
        markGrid->addWidget(label, mark.row, first);
        markGrid->addWidget(spin, mark.row, first + 2);
        // Hidden marks still get their label and their box with its id, so a lookup by id finds
        // them. The explicit hide lasts when the page is shown. Rows 8 and 9 hold nothing else and
        // take up no height for widgets, while row 7 still shows mf on the left.
        for (int hidden : kDynamicsPageHiddenMarks)
            if (hidden == mark.option) {
                label->hide();
                spin->hide();
            }
    }
    column->addWidget(marks);
    // Takes the spare height, so that the groups are not pulled apart in a tall window.
    column->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
}

} // namespace jx
