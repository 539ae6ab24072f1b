/*
 * Lays out the page margins dialog: the four margin fields stand around a page preview, with the
 * name, page size, type and orientation in a column to the right. Margins and page size share one
 * building block, Value, which makes a field, its arrows and a unit label and registers their ids;
 * the callers only decide where the three go. No signal is connected and no number is put into a
 * field here. What the dialog does with the controls rests on the ids from CPageTemplateSettings
 * and on the unit label ids given in place.
 */
#include "PageTemplateSettingsForm.h"

#include "CPageTemplateSettings.h"
#include "ControlID.h"
#include "Controls/JXQtPaintFrame.h"
#include "Controls/JXQtUI.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace jx {

namespace {

using MarginIds = CPageTemplateSettings;

// One value's widgets: its field, its spin box (arrows only) and its unit.
struct MarginsValue {
    QLineEdit* edit;
    QSpinBox* spin;
    QLabel* unit;
};

// Holds no data of its own: the widgets belong to their Qt parents, and the pointers to them are
// dropped when SetupForm returns.
class PageTemplateSettingsForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        widget->setObjectName(QStringLiteral("CPageTemplateSettings"));
        widget->resize(588, 346);
        widget->setWindowTitle(Tr("Page Margins"));
        auto* outer = new QHBoxLayout(widget);
        outer->setObjectName(QStringLiteral("horizontalLayout"));

        auto* margins = new QGroupBox(Tr("Margins"), widget);
        margins->setObjectName(QStringLiteral("groupBox"));
        // The stretch of 1 gives extra dialog width to the margins group; the right column is
        // added without one and keeps its natural width.
        outer->addWidget(margins, 1);
        auto* grid = new QGridLayout(margins);
        grid->setObjectName(QStringLiteral("gridLayoutMargins"));

        // Puts a value on one line for the top and bottom margins, centred by a stretch at either
        // end. The layout is returned without a parent, so the caller must add it to another
        // layout, which then owns it.
        const auto sideRow = [&](const char* labelName, const char* text, int id, const char* editName,
                                 const char* spinName, const char* unitName, int unitId) {
            auto* row = new QHBoxLayout;
            row->addStretch();
            row->addWidget(Label(margins, labelName, text));
            const MarginsValue value = Value(margins, id, editName, spinName, unitName, unitId);
            row->addWidget(value.edit);
            row->addWidget(value.spin);
            row->addWidget(value.unit);
            row->addStretch();
            return row;
        };
        // Stacks label, field and unit for the left and right margins, which keeps these columns
        // narrow and leaves the width to the preview. The stretches centre the stack vertically
        // beside it.
        const auto sideColumn = [&](const char* labelName, const char* text, int id, const char* editName,
                                    const char* spinName, const char* unitName, int unitId) {
            auto* column = new QVBoxLayout;
            column->addStretch();
            column->addWidget(Label(margins, labelName, text));
            const MarginsValue value = Value(margins, id, editName, spinName, unitName, unitId);
            auto* fieldRow = new QHBoxLayout;
            fieldRow->addWidget(value.edit);
            fieldRow->addWidget(value.spin);
            column->addLayout(fieldRow);
            column->addWidget(value.unit);
            column->addStretch();
            return column;
        };
        // The margins grid has three rows and three columns: top at 0, 1, left at 1, 0, preview at
        // 1, 1, right at 1, 2 and bottom at 2, 1. The corners stay empty.
        grid->addLayout(sideRow("label", "Top:", MarginIds::kTopId, "lineEditTopMargin", "spinBoxTopMargin",
                                "labelUnitTopMargin", 1088),
                        0, 1);
        grid->addLayout(sideColumn("label_8", "Left:", MarginIds::kLeftId, "lineEditLeftMargin", "spinBoxLeftMargin",
                                   "labelUnitLeftMargin", 1093),
                        1, 0);
        // The form only places the frame and gives it an id; it sets no page picture.
        auto* preview = new JXQtPaintFrame(margins);
        preview->setObjectName(QStringLiteral("framePagePreview"));
        preview->setFrameShape(QFrame::Panel);
        preview->setFrameShadow(QFrame::Raised);
        preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        grid->addWidget(preview, 1, 1);
        SetControlID(preview, MarginIds::kPreviewId, kKindStatic);
        grid->addLayout(sideColumn("label_5", "Right:", MarginIds::kRightId, "lineEditRightMargin", "spinBoxRightMargin",
                                   "labelUnitRightMargin", 1089),
                        1, 2);
        grid->addLayout(sideRow("label_4", "Bottom:", MarginIds::kBottomId, "lineEditBottomMargin",
                                "spinBoxBottomMargin", "labelUnitBottomMargin", 1092),
                        2, 1);
        // Only the middle row and column stretch, so a larger dialog enlarges the preview while
        // the fields keep their size.
        grid->setRowStretch(1, 1);
        grid->setColumnStretch(1, 1);

        auto* side = new QVBoxLayout;
        side->setObjectName(QStringLiteral("verticalLayout"));
        outer->addLayout(side);
        // The starting name is translated, so it differs by language and should not be compared
        // with the English text.
        auto* name = new QLineEdit(Tr("New Layout"), widget);
        name->setObjectName(QStringLiteral("lineEditName"));
        side->addWidget(name);
        SetControlID(name, MarginIds::kNameId, kKindEdit);

        auto* layout = new QGroupBox(Tr("Page Layout"), widget);
        layout->setObjectName(QStringLiteral("groupBox_2"));
        side->addWidget(layout);
        auto* form = new QGridLayout(layout);
        form->setObjectName(QStringLiteral("gridLayoutPage"));
        // Captions take the even rows across all three columns. Page width and height have field,
        // arrows and unit side by side in rows 1 and 3; the two lists below span the full width in
        // rows 5 and 7.
        form->addWidget(Label(layout, "label_9", "Page Width:"), 0, 0, 1, 3);
        const MarginsValue width =
            Value(layout, MarginIds::kWidthId, "lineEditPageWidth", "spinBoxPageWidth", "labelUnitPageWidth", 1094);
        form->addWidget(width.edit, 1, 0);
        form->addWidget(width.spin, 1, 1);
        form->addWidget(width.unit, 1, 2);
        form->addWidget(Label(layout, "label_11", "Page Height:"), 2, 0, 1, 3);
        const MarginsValue height =
            Value(layout, MarginIds::kHeightId, "lineEditPageHeight", "spinBoxPageHeight", "labelUnitPageHeight", 1090);
        form->addWidget(height.edit, 3, 0);
        form->addWidget(height.spin, 3, 1);
        form->addWidget(height.unit, 3, 2);
        form->addWidget(Label(layout, "label_13", "Type of Page:"), 4, 0, 1, 3);
        auto* type = new QComboBox(layout);
        type->setObjectName(QStringLiteral("comboBoxType"));
        // The order fixes the indexes: Letter 0, A4 1, Legal 2, Custom 3. As the texts are
        // translated, the index is the steadier way to tell them apart. Letter is current at
        // first, being the first item added.
        type->addItems({Tr("Letter (8.5 x 11 in.)"), Tr("A4 (210 x 297 mm)"), Tr("Legal (8.5 x 14 in.)"),
                        Tr("Custom")});
        form->addWidget(type, 5, 0, 1, 3);
        SetControlID(type, MarginIds::kTypeId, kKindComboBox);
        form->addWidget(Label(layout, "label_14", "Orientation:"), 6, 0, 1, 3);
        auto* orientation = new QComboBox(layout);
        orientation->setObjectName(QStringLiteral("comboBoxOrientation"));
        // Portrait is index 0 and current at first, Landscape is index 1.
        orientation->addItems({Tr("Portrait"), Tr("Landscape")});
        form->addWidget(orientation, 7, 0, 1, 3);
        SetControlID(orientation, MarginIds::kOrientationId, kKindComboBox);

        // Pushes OK and Cancel down to the lower edge of the right column.
        side->addStretch();
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        buttons->setObjectName(QStringLiteral("buttonBox"));
        buttons->setCenterButtons(true);
        side->addWidget(buttons);
        SetControlID(buttons->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(buttons->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
    }

private:
    // The context must stay the same as in the translation files; a text without a translation is
    // shown as written.
    static QString Tr(const char* text) { return QCoreApplication::translate("CPageTemplateSettings", text); }

    static QLabel* Label(QWidget* parent, const char* name, const char* text)
    {
        auto* label = new QLabel(Tr(text), parent);
        label->setObjectName(QLatin1String(name));
        return label;
    }

    // Makes the three widgets as children of parent but puts them into no layout, since rows,
    // columns and the page grid arrange them differently. The unit's id is passed separately
    // because it does not follow from the field's: top has 1088, right 1089, left 1093.
    MarginsValue Value(QWidget* parent, int id, const char* editName, const char* spinName, const char* unitName,
                       int unitId)
    {
        // Braced initialisers run from left to right, so the field is created before its spin box
        // and comes first in the default Tab order. The unit label starts out as "inches" in
        // translation.
        MarginsValue value{new QLineEdit(parent), new QSpinBox(parent), Label(parent, unitName, "inches")};
        value.edit->setObjectName(QLatin1String(editName));
        value.edit->setMaximumWidth(64);
        value.spin->setObjectName(QLatin1String(spinName));
        // The spin box only lends its arrows: the field shows the value.
        value.spin->setMaximumWidth(15);
        // Equal minimum and maximum fix the width at 15 pixels, so no layout can stretch the box
        // and uncover its number part.
        value.spin->setMinimumWidth(15);
        SetControlID(value.edit, id, kKindEdit);
        // The spin box's id is derived from the field's by a fixed offset, so one can be computed
        // from the other. A new field id must leave id + kSpinOffset free as well.
        SetControlID(value.spin, id + MarginIds::kSpinOffset, kKindSpin);
        // The label has an id of its own, so its text can be addressed separately from the field
        // and the arrows.
        SetControlID(value.unit, unitId, kKindStatic);
        return value;
    }
};

} // namespace

// Each call creates a separate form and hands the pointer to the caller; nothing here deletes it.
JXQtUI* MakePageTemplateSettingsForm() { return new PageTemplateSettingsForm; }

} // namespace jx
