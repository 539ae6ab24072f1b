/*
 * Lays out the system manager form: hidden in-place editors, a list under a column header, a
 * column of buttons, an apply row and a navigation row. It only creates, names and numbers the
 * widgets; no signal is connected and no list row is filled here. Control IDs come mainly from
 * CEMFSystemDlg, so the numbers and kinds set here are the link between the widgets and the dialog
 * code. The order of building matters in places, as the header takes its voice width from an
 * editor made earlier.
 */
#include "JXQtEMFSystemDlg.h"

#include "CEMFSystemDlg.h"
#include "CScrollListBox.h"
#include "ControlID.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace jx {

namespace {

QString SystemFormText(const char* text) { return QCoreApplication::translate("JXQtEMFSystemDlg", text); }

QPushButton* SystemFormButton(QWidget* parent, const char* name, const char* text, int id)
{
    auto* button = new QPushButton(SystemFormText(text), parent);
    button->setObjectName(QLatin1String(name));
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter could then
    // press one of these instead of OK.
    button->setAutoDefault(false);
    SetControlID(button, id, kKindButton);
    return button;
}

QLabel* SystemFormLabel(QWidget* parent, const char* name, const char* text)
{
    auto* label = new QLabel(SystemFormText(text), parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QCheckBox* SystemFormCheck(QWidget* parent, const char* name, const char* text, int id)
{
    auto* box = new QCheckBox(SystemFormText(text), parent);
    box->setObjectName(QLatin1String(name));
    SetControlID(box, id, kKindCheckBox);
    return box;
}

} // namespace

void JXQtEMFSystemDlg::SetupForm(QWidget* widget)
{
    widget->setObjectName(QStringLiteral("JXQtEMFSystemDlg"));
    widget->setWindowTitle(SystemFormText("System Manager"));
    widget->resize(705, 364);
    auto* grid = new QGridLayout(widget);

    // The in-place editors first: the voice header's width follows the
    // voice editor's.
    auto* abbreviation = new QLineEdit(widget);
    abbreviation->setObjectName(QStringLiteral("popupLineEditAbbr"));
    abbreviation->setMaxLength(CEMFSystemDlg::kAbbreviationLimit);
    SetControlID(abbreviation, CEMFSystemDlg::kAbbrEditorId, kKindEdit);
    // Like the other editors below, it is a child of the form but joins no layout, so it takes no
    // room in the grid and can be placed freely.
    abbreviation->hide();
    auto* name = new QComboBox(widget);
    name->setObjectName(QStringLiteral("popupComboBoxPartName"));
    name->setEditable(true);
    // Without this, Enter in the editable box would add the typed name to its drop-down list.
    name->setInsertPolicy(QComboBox::NoInsert);
    // The line edit exists only once the box is editable, so setEditable has to come before.
    name->lineEdit()->setMaxLength(CEMFSystemDlg::kNameLimit);
    SetControlID(name, CEMFSystemDlg::kNameEditorId, kKindEditComboBox);
    name->hide();
    auto* voices = new QComboBox(widget);
    voices->setObjectName(QStringLiteral("popupComboBoxVoices"));
    voices->setMinimumContentsLength(12);
    // With this policy the size hint comes from the 12 characters set above and not from the
    // items, so it is already settled while the box is empty.
    voices->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SetControlID(voices, CEMFSystemDlg::kVoiceEditorId, kKindComboBox);
    voices->hide();
    auto* dummyEdit = new QLineEdit(widget);
    dummyEdit->setObjectName(QStringLiteral("popupLineEditDummy"));
    SetControlID(dummyEdit, CEMFSystemDlg::kDummyEditId, kKindEdit);
    dummyEdit->hide();
    auto* dummyCombo = new QComboBox(widget);
    dummyCombo->setObjectName(QStringLiteral("popupComboBoxDummy"));
    SetControlID(dummyCombo, CEMFSystemDlg::kDummyComboId, kKindComboBox);
    dummyCombo->hide();

    // The list with its header and the voice boxes under its columns.
    auto* listArea = new QWidget(widget);
    listArea->setObjectName(QStringLiteral("widgetList"));
    auto* listGrid = new QGridLayout(listArea);
    listGrid->setContentsMargins(0, 0, 0, 0);
    // No gaps between columns, so that the header cells add up to the width of the list below
    // them.
    listGrid->setHorizontalSpacing(0);
    auto* number = SystemFormLabel(listArea, "labelNo", "");
    number->setFixedWidth(12);
    listGrid->addWidget(number, 0, 0);
    auto* dot = SystemFormLabel(listArea, "labelDot", "");
    dot->setFixedWidth(12);
    listGrid->addWidget(dot, 0, 1);
    listGrid->addWidget(SystemFormLabel(listArea, "labelPartName", "Part Name"), 0, 2);
    listGrid->addWidget(SystemFormLabel(listArea, "labelAbbr", "Abbr"), 0, 3);
    // Read from the hidden voice editor, which is why that is built before the header. A voice
    // column is thus never narrower than the editor's size hint.
    const int voiceWidth = voices->sizeHint().width();
    const char* voiceLabels[][2] = {{"labelVoice1", "Voice 1"}, {"labelVoice2", "Voice 2"},
                                    {"labelVoice3", "Voice 3"}, {"labelVoice4", "Voice 4"}};
    for (int v = 0; v < 4; ++v) {
        QLabel* label = SystemFormLabel(listArea, voiceLabels[v][0], voiceLabels[v][1]);
        label->setMinimumWidth(voiceWidth);
        // Columns 0 to 3 hold number, dot, name and abbreviation, so Voice 1 lands in column 4 and
        // Voice 4 in column 7.
        listGrid->addWidget(label, 0, 4 + v);
    }
    // Only the name and abbreviation columns stretch, with weights of 3 to 1; the minimum widths
    // below keep both usable when the form is narrow.
    listGrid->setColumnStretch(2, 3);
    listGrid->setColumnStretch(3, 1);
    listGrid->setColumnMinimumWidth(2, 130);
    listGrid->setColumnMinimumWidth(3, 64);
    auto* list = new QListWidget(listArea);
    list->setObjectName(QStringLiteral("listWidget"));
    SetControlID(list, CEMFSystemDlg::kListId, kKindListBox);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rows scroll through the dialog's own bar, a row at a time.
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* listLayout = new QHBoxLayout;
    listLayout->setObjectName(QStringLiteral("listWidgetLayout"));
    listLayout->addWidget(list);
    // The list spans the eight header columns, 0 to 7. The scroll bar takes column 8, outside the
    // header, so it does not push the cells out of line.
    listGrid->addLayout(listLayout, 1, 0, 1, 8);
    auto* rows = new QScrollBar(Qt::Vertical, listArea);
    rows->setObjectName(QStringLiteral("scrollBarRows"));
    SetControlID(rows, CScrollListBox::kScrollBarId, kKindScrollBar);
    listGrid->addWidget(rows, 1, 8);
    auto* line = SystemFormLabel(listArea, "label_2", "");
    line->setPixmap(QPixmap(QStringLiteral(":/icons/other/relinkVisibilityLine.svg")));
    auto* under = new QHBoxLayout;
    under->setContentsMargins(0, 0, 0, 0);
    under->addWidget(line);
    under->addWidget(SystemFormLabel(listArea, "label", "Visibility"));
    auto* systemLine = SystemFormLabel(listArea, "labelLine", "");
    systemLine->setPixmap(QPixmap(QStringLiteral(":/icons/other/systemVisibilityLine.svg")));
    under->addWidget(systemLine, 1);
    // The legend covers columns 0 to 3 only, leaving 4 to 7 of the same row for the voice boxes.
    listGrid->addLayout(under, 2, 0, 1, 4);
    const char* voiceChecks[][2] = {{"checkBoxVoice1", "Voice 1"}, {"checkBoxVoice2", "Voice 2"},
                                    {"checkBoxVoice3", "Voice 3"}, {"checkBoxVoice4", "Voice 4"}};
    // The boxes take four consecutive IDs from kVoiceCheckId on, Voice 3 getting kVoiceCheckId +
    // 2, so the three numbers after the first must stay free for them.
    for (int v = 0; v < 4; ++v)
        listGrid->addWidget(SystemFormCheck(listArea, voiceChecks[v][0], voiceChecks[v][1], CEMFSystemDlg::kVoiceCheckId + v),
                            2, 4 + v);
    grid->addWidget(listArea, 0, 0, 2, 1);

    // The buttons on the right.
    auto* side = new QVBoxLayout;
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, widget);
    box->setObjectName(QStringLiteral("buttonBox"));
    // The standard buttons are made by the button box, not by SystemFormButton, so their IDs are
    // set here. They also keep Qt's own auto-default setting.
    SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
    SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
    side->addWidget(box);
    side->addWidget(SystemFormButton(widget, "btnAddPart", "Add Part", CEMFSystemDlg::kAddPartId));
    side->addWidget(SystemFormButton(widget, "btnInstrumentTemplates", "Open Instrument Templates",
                                     CEMFSystemDlg::kInstrumentTemplatesId));
    side->addWidget(SystemFormButton(widget, "btnFormatScore", "Format Score", CEMFSystemDlg::kFormatScoreId));
    side->addWidget(SystemFormButton(widget, "btnInsertAbove", "Insert Above", CEMFSystemDlg::kInsertAboveId));
    side->addWidget(SystemFormButton(widget, "btnInsertBelow", "Insert Below", CEMFSystemDlg::kInsertBelowId));
    side->addWidget(SystemFormButton(widget, "btnRemove", "Remove", CEMFSystemDlg::kRemoveId));
    side->addWidget(SystemFormLabel(widget, "label_10", "Controlling System"));
    auto* controlling = new QComboBox(widget);
    controlling->setObjectName(QStringLiteral("comboBoxControllingSystem"));
    // The items carry no data of their own, so a choice is known by its position: Active is 0,
    // Super is 1.
    controlling->addItems({SystemFormText("Active"), SystemFormText("Super")});
    SetControlID(controlling, CEMFSystemDlg::kControllingId, kKindComboBox);
    side->addWidget(controlling);
    // Takes up the spare height, so the buttons stay together at the top.
    side->addStretch(1);
    grid->addLayout(side, 0, 1, 1, 1);

    auto* applyRow = new QHBoxLayout;
    auto* group = new QGroupBox(SystemFormText("Apply"), widget);
    group->setObjectName(QStringLiteral("groupBox"));
    auto* groupLayout = new QGridLayout(group);
    groupLayout->addWidget(SystemFormCheck(group, "checkBoxVisibility", "Visibility", CEMFSystemDlg::kApplyVisibilityId), 0, 0);
    groupLayout->addWidget(SystemFormCheck(group, "checkBoxPartNames", "Part names", CEMFSystemDlg::kApplyNamesId), 0, 1);
    groupLayout->addWidget(SystemFormCheck(group, "checkBoxVoices", "Voices", CEMFSystemDlg::kApplyVoicesId), 0, 2);
    groupLayout->addWidget(SystemFormLabel(group, "label_9", "Apply To"), 0, 3);
    auto* scope = new QComboBox(group);
    scope->setObjectName(QStringLiteral("comboBoxApplyTo"));
    // The position counts here too, from System at 0 to All at 4; a new scope put in the middle
    // would shift those after it. The doubled backslash shows as one.
    scope->addItems({SystemFormText("System"), SystemFormText("System +"), SystemFormText("Score \\ Part"),
                     SystemFormText("Super System"), SystemFormText("All")});
    SetControlID(scope, CEMFSystemDlg::kApplyToId, kKindComboBox);
    groupLayout->addWidget(scope, 0, 4);
    applyRow->addWidget(group, 1);
    auto* applyButtons = new QVBoxLayout;
    applyButtons->addWidget(SystemFormButton(widget, "btnApply", "Apply", CEMFSystemDlg::kApplyId));
    applyButtons->addWidget(SystemFormButton(widget, "btnApplyToNew", "Apply to New", CEMFSystemDlg::kApplyToNewId));
    applyRow->addLayout(applyButtons);
    // Row 2, because the list area already spans rows 0 and 1; both columns are covered, so the
    // apply buttons end up below the side buttons.
    grid->addLayout(applyRow, 2, 0, 1, 2);

    auto* prevNext = new QHBoxLayout;
    prevNext->setObjectName(QStringLiteral("prevNextBtnLayout"));
    // The navigation widget is not created here, so m_pNavigation must be set before SetupForm
    // runs. Once its row is added to the grid, Qt makes it a child of the form.
    prevNext->addWidget(m_pNavigation);
    prevNext->addStretch(1);
    grid->addLayout(prevNext, 3, 0, 1, 2);
    // Extra width goes to the list column, while the button column keeps to the width it needs.
    grid->setColumnStretch(0, 1);
}

} // namespace jx
