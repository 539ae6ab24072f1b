/*
 * Builds the window for editing instrument templates: a colour strip and a list under column
 * labels, buttons at the side and a check box below. The cell editors are created once, hidden, as
 * children of the list's container, so they share the list's coordinates. The form connects no
 * signals; it lays out widgets and gives them the names and control ids they are known by. The
 * window itself calls its owner when it is resized.
 */
#include "InstrumentTemplatesForm.h"

#include "CInstrumentTemplatesDialog.h"
#include "ControlID.h"
#include "Controls/JXQtPaintFrame.h"
#include "Controls/JXQtUI.h"
#include "FormButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace jx {

namespace {

// Serves as minimum and maximum alike, so the strip keeps its width when the window grows.
constexpr int kTemplateColourColumnWidth = 30;

// The list fills its container whatever size the container takes.
class TemplateListContainer : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // No layout manages the list, since the editors in the same container have to lie over it.
        // A resize may come before the list exists, and the search then finds nothing. The name
        // must match the one SetupForm gives the list, or the list stops following the container.
        if (auto* list = findChild<QListWidget*>(QStringLiteral("listWidget"), Qt::FindDirectChildrenOnly))
            list->setGeometry(rect());
    }
};

class InstrumentTemplatesForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        using Dlg = CInstrumentTemplatesDialog;
        // A translation is found only under this context and the exact source text; otherwise the
        // source text itself is shown.
        const auto tr = [](const char* text) {
            return QCoreApplication::translate("CInstrumentTemplatesDlg", text);
        };
        widget->setObjectName(QStringLiteral("CInstrumentTemplatesDlg"));
        widget->resize(700, 412);
        widget->setMinimumWidth(700);
        widget->setWindowTitle(tr("Instrument Templates"));
        auto* outer = new QGridLayout(widget);

        auto* inner = new QGridLayout;
        inner->setContentsMargins(0, 10, 0, 0);
        // Over the list only: the rows are drawn in the columns the labels give.
        auto* headers = new QHBoxLayout;
        struct Header {
            const char* name;
            const char* text;
            int id;
        };
        constexpr Header kHeaders[] = {{"labelName", "Name", Dlg::kNameLabelId},
                                       {"labelAbbr", "Abbr", Dlg::kAbbrLabelId},
                                       {"labelInstrument", "Instrument", Dlg::kInstrumentLabelId},
                                       {"labelTranspose", "Transpose", Dlg::kTransposeLabelId}};
        // One stretch for each header, in the same order. Apart from spacing and minimum widths,
        // 410 pixels are shared out as 160, 80, 110 and 60.
        constexpr int kStretches[] = {16, 8, 11, 6};
        for (std::size_t i = 0; i < std::size(kHeaders); ++i) {
            auto* label = new QLabel(tr(kHeaders[i].text), widget);
            label->setObjectName(QLatin1String(kHeaders[i].name));
            SetControlID(label, kHeaders[i].id, kKindStatic);
            headers->addWidget(label, kStretches[i]);
        }
        inner->addLayout(headers, 0, 1);

        auto* colours = new JXQtPaintFrame(widget);
        colours->setObjectName(QStringLiteral("colorsFrame"));
        colours->setMaximumWidth(kTemplateColourColumnWidth);
        colours->setMinimumWidth(kTemplateColourColumnWidth);
        colours->setFrameShape(QFrame::StyledPanel);
        colours->setFrameShadow(QFrame::Raised);
        SetControlID(colours, Dlg::kColorsId, kKindStatic);
        inner->addWidget(colours, 1, 0);

        auto* container = new TemplateListContainer(widget);
        container->setObjectName(QStringLiteral("listContainer"));
        auto* list = new QListWidget(container);
        list->setObjectName(QStringLiteral("listWidget"));
        // Mouse events pass by the viewport as if it were not there, so the list does not select
        // or scroll rows by itself on a click or drag.
        list->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
        SetControlID(list, Dlg::kListId, kKindListBox);
        inner->addWidget(container, 1, 1);
        inner->setRowStretch(1, 1);

        auto* text = new QLineEdit(container);
        text->setObjectName(QStringLiteral("hiddenEdt2"));
        SetControlID(text, Dlg::kTextEditorId, kKindEdit);
        // An explicit hide lasts when the window is shown; without it the editor would appear
        // together with its parent.
        text->hide();
        HiddenCombo(container, "hiddenCmb2", Dlg::kInstrumentEditorId);
        HiddenCombo(container, "hiddenCmb9", Dlg::kDrumEditorId);
        QComboBox* transpose = HiddenCombo(container, "hiddenCmb7", Dlg::kTransposeEditorId);
        // The highest value comes first, so the index of t is kTranspositionRange - t: the top
        // value has index 0, and a transposition of 0 has index kTranspositionRange.
        for (int t = Dlg::kTranspositionRange; t >= -Dlg::kTranspositionRange; --t)
            transpose->addItem(QString::number(t));
        outer->addLayout(inner, 0, 0);

        auto* side = new QVBoxLayout;
        // The stretch stands before the buttons and so pushes them to the bottom of the side
        // column.
        side->addStretch();
        side->addWidget(FormPushButton(widget, "btnAdd", tr("Add"), Dlg::kAddId));
        side->addWidget(FormPushButton(widget, "btnDefault", tr("Default"), Dlg::kDefaultId));
        side->addWidget(FormPushButton(widget, "btnResetDefault", tr("Reset Default"), Dlg::kResetDefaultId));
        side->addWidget(FormOkCancelBox(widget, Qt::Vertical));
        outer->addLayout(side, 0, 1);

        auto* below = new QVBoxLayout;
        auto* programSets = new QComboBox(widget);
        programSets->setObjectName(QStringLiteral("comboBoxInstrument"));
        SetControlID(programSets, Dlg::kProgramSetId, kKindComboBox);
        programSets->hide();
        below->addWidget(programSets);
        auto* drumSets = new QComboBox(widget);
        drumSets->setObjectName(QStringLiteral("hiddenCmb8"));
        // None gets index 0 and Custom index 5; a name inserted between them shifts the index of
        // those after it.
        for (const char* name : {"None", "GM", "RolandGS", "YamahaXG", "Numeric", "Custom"})
            drumSets->addItem(tr(name));
        SetControlID(drumSets, Dlg::kDrumSetId, kKindComboBox);
        drumSets->hide();
        auto* future = new QCheckBox(tr("Apply these settings for all future files"), widget);
        future->setObjectName(QStringLiteral("checkBoxApplySettings"));
        SetControlID(future, Dlg::kApplyToFutureId, kKindCheckBox);
        below->addWidget(future);
        outer->addLayout(below, 1, 0);
        // Spare height goes to the row with the list and the buttons, while the row below keeps
        // its natural height.
        outer->setRowStretch(0, 1);
    }

private:
    // The combo box comes back hidden and empty. SetupForm fills the transposition one and leaves
    // the other two without items.
    static QComboBox* HiddenCombo(QWidget* parent, const char* name, int id)
    {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QLatin1String(name));
        SetControlID(combo, id, kKindComboBox);
        combo->hide();
        return combo;
    }
};

} // namespace

// The base gets the form and the owner; m_pTemplates keeps the same owner under its full type, so
// that CommitEdit can be called on it.
JXQtInstrumentTemplatesDialog::JXQtInstrumentTemplatesDialog(QWidget* parent, CInstrumentTemplatesDialog* owner)
    : JXQtDialog(new InstrumentTemplatesForm, parent, owner), m_pTemplates(owner)
{
}

void JXQtInstrumentTemplatesDialog::resizeEvent(QResizeEvent* event)
{
    JXQtDialog::resizeEvent(event);
    // An editor laid over a cell may no longer fit it after the resize, so its value is committed
    // now. A null owner is skipped.
    if (m_pTemplates != nullptr)
        m_pTemplates->CommitEdit();
}

JXQtDialog* MakeInstrumentTemplatesDialog(QWidget* parent, CInstrumentTemplatesDialog* owner)
{
    return new JXQtInstrumentTemplatesDialog(parent, owner);
}

} // namespace jx
