/*
 * Builds the widgets of the document page setup dialog in code, on a grid of two columns. The left
 * column holds the combo boxes for margins, type, orientation and layouts above the dialog
 * buttons; the right one holds the list of available layouts with its own buttons. Widgets are
 * given object names, and those with a control id are tied to the constants of
 * CDialogDocumentPageSetup, through which the dialog's code can address them. No behaviour is
 * attached here: the combo boxes and the list start empty, and no signals are connected.
 */
#include "DocumentPageSetupForm.h"

#include "CDialogDocumentPageSetup.h"
#include "ControlID.h"
#include "Controls/JXQtUI.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace jx {

namespace {

using SetupIds = CDialogDocumentPageSetup;

class DocumentPageSetupForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        widget->setObjectName(QStringLiteral("CDialogDocumentPageSetup"));
        widget->resize(588, 462);
        widget->setWindowTitle(Tr("Document Page Setup"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));

        // Puts one titled combo box into the left column at the given grid row. The group box and
        // its combo box get separate ids, so either can be addressed alone.
        const auto comboGroup = [&](const char* groupName, const char* title, int groupId, const char* comboName,
                                    int comboId, int row) {
            auto* group = new QGroupBox(Tr(title), widget);
            group->setObjectName(QLatin1String(groupName));
            auto* layout = new QVBoxLayout(group);
            auto* combo = new QComboBox(group);
            combo->setObjectName(QLatin1String(comboName));
            layout->addWidget(combo);
            grid->addWidget(group, row, 0);
            SetControlID(group, groupId, kKindGroupBox);
            SetControlID(combo, comboId, kKindComboBox);
        };
        comboGroup("groupBoxMargins", "Page Margins", SetupIds::kMarginsGroupId, "comboBoxMargins", SetupIds::kModeComboId, 0);
        comboGroup("groupBoxTypes", "Page Types", SetupIds::kTypesGroupId, "comboBoxTypes", SetupIds::kTypeComboId, 1);
        comboGroup("groupBoxOrientation", "Page Orientation", SetupIds::kOrientationGroupId, "comboBoxOrientation",
                   SetupIds::kOrientationComboId, 2);

        auto* layoutGroup = new QGroupBox(Tr("Page Layout"), widget);
        layoutGroup->setObjectName(QStringLiteral("groupBoxLayoutsForDocument"));
        SetControlID(layoutGroup, SetupIds::kLayoutGroupId, kKindGroupBox);
        grid->addWidget(layoutGroup, 3, 0);
        auto* pairs = new QGridLayout(layoutGroup);
        pairs->setObjectName(QStringLiteral("gridLayoutDefaults"));
        // One entry per label and combo box pair; the loop below turns the order here into the
        // order on screen.
        const struct {
            const char* label;
            const char* text;
            int labelId;
            const char* combo;
            int comboId;
        } kPairs[] = {{"labelFront", "Front Page", SetupIds::kFrontLabelId, "comboBoxFront", SetupIds::kFrontComboId},
                      {"labelLeft", "Left Page", SetupIds::kLeftLabelId, "comboBoxLeft", SetupIds::kLeftComboId},
                      {"labelRight", "Right Page", SetupIds::kRightLabelId, "comboBoxRight", SetupIds::kRightComboId},
                      {"labelCenter", "Page Alignment", SetupIds::kCenterLabelId, "comboBoxCenter", SetupIds::kCenterComboId}};
        int row = 0;
        for (const auto& pair : kPairs) {
            auto* label = new QLabel(Tr(pair.text), layoutGroup);
            label->setObjectName(QLatin1String(pair.label));
            auto* combo = new QComboBox(layoutGroup);
            combo->setObjectName(QLatin1String(pair.combo));
            // Sizes the box by its minimum contents length and not by its longest entry, so that a
            // long layout name cannot widen the dialog.
            combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            pairs->addWidget(label, row, 0);
            pairs->addWidget(combo, row + 1, 0);
            // A label and its combo box take two grid rows, so the four pairs start at rows 0, 2,
            // 4 and 6.
            row += 2;
            SetControlID(label, pair.labelId, kKindStatic);
            SetControlID(combo, pair.comboId, kKindComboBox);
        }
        // The empty row 4 takes up the spare height, which keeps the group boxes above it compact
        // and the buttons at the bottom.
        grid->setRowStretch(4, 1);

        auto* buttons =
            new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, widget);
        buttons->setObjectName(QStringLiteral("buttonBox"));
        buttons->setCenterButtons(true);
        grid->addWidget(buttons, 5, 0);
        SetControlID(buttons->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(buttons->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        auto* allParts = new QCheckBox(Tr("Set these settings in all score-parts"), widget);
        allParts->setObjectName(QStringLiteral("checkBoxAllParts"));
        grid->addWidget(allParts, 6, 0);
        SetControlID(allParts, SetupIds::kAllPartsId, kKindCheckBox);

        auto* available = new QGroupBox(Tr("Available Page Layouts"), widget);
        available->setObjectName(QStringLiteral("groupBoxAvailableLayouts"));
        SetControlID(available, SetupIds::kAvailableGroupId, kKindGroupBox);
        // Spans rows 0 to 4, stretch row included, so the list grows with the dialog and ends
        // level with the left column.
        grid->addWidget(available, 0, 1, 5, 1);
        auto* availableLayout = new QVBoxLayout(available);
        auto* list = new QListWidget(available);
        list->setObjectName(QStringLiteral("listWidget"));
        availableLayout->addWidget(list, 1);
        SetControlID(list, SetupIds::kListId, kKindListBox);
        // Made without a parent; addLayout below hands it to the group's layout, which then owns
        // it.
        auto* listButtons = new QHBoxLayout;
        listButtons->addStretch();
        const struct {
            const char* name;
            const char* text;
            int id;
        } kListButtons[] = {{"btnAdd", "Add", SetupIds::kAddId}, {"btnEdit", "Edit", SetupIds::kEditId},
                            {"btnRemove", "Remove", SetupIds::kRemoveId}};
        for (const auto& entry : kListButtons) {
            auto* button = new QPushButton(Tr(entry.text), available);
            button->setObjectName(QLatin1String(entry.name));
            // Push buttons in a QDialog are auto-default, so Enter could press this one when it
            // has the focus; switched off, Enter is left to the dialog's default button.
            button->setAutoDefault(false);
            listButtons->addWidget(button);
            SetControlID(button, entry.id, kKindButton);
        }
        // With a stretch at each end the three buttons stay centred; the row of two further down
        // has only the leading one and so sits at the right.
        listButtons->addStretch();
        availableLayout->addLayout(listButtons);

        auto* side = new QHBoxLayout;
        side->addStretch();
        // std::pair deduces both literals as const char*, so entries of different lengths share
        // one type and can stand in the same list.
        for (const auto& entry : {std::pair{"btnFitToPage", "Fit to Page"}, std::pair{"btnFormatScore", "Format Score"}}) {
            auto* button = new QPushButton(Tr(entry.second), widget);
            button->setObjectName(QLatin1String(entry.first));
            button->setAutoDefault(false);
            side->addWidget(button);
        }
        grid->addLayout(side, 5, 1);
        // Equal factors share any spare width evenly between the two columns.
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
    }

private:
    // The context is the dialog's name, not this class's; translations are looked up under it, and
    // a text without an entry comes back unchanged.
    static QString Tr(const char* text) { return QCoreApplication::translate("CDialogDocumentPageSetup", text); }
};

} // namespace

// Returns a new form with each call, and the caller takes it over; the class itself stays private
// to this source.
JXQtUI* MakeDocumentPageSetupForm() { return new DocumentPageSetupForm; }

} // namespace jx
