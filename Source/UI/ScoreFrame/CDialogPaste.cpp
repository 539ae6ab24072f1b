/*
 * Shows the paste options as a Qt form and writes the choices into the clipboard's options. The
 * form gives its widgets control ids, and OnInitDialog uses those ids to set the initial state and
 * connect the click handlers. Each handler updates the checks and the options at once, without
 * waiting for OK. RunFor reports whether the paste was confirmed.
 */
#include "CDialogPaste.h"

#include "ControlID.h"
#include "Controls/ControlStyles.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "Operations/CScoreClipboard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>

namespace jx {

namespace {

// Builds the widgets only; the state and the handlers come from CDialogPaste::OnInitDialog.
class DialogPasteForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        // The lookup needs this exact context string, since translations are stored by context and
        // source text.
        const auto tr = [](const char* text) { return QCoreApplication::translate("CDialogPaste", text); };
        widget->setObjectName(QStringLiteral("CDialogPaste"));
        widget->resize(405, 206);
        widget->setWindowTitle(tr("Paste options dialog"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));

        struct Choice {
            const char* name;
            const char* text;
            int id;
            bool indented;
        };
        // The table order is the row order on the form. Indented entries are the barline sides,
        // which belong to Insert and go into the second group.
        static constexpr Choice kChoices[] = {
            {"radioButtonMerge", "Merge with existing bars", CDialogPaste::kMergeId, false},
            {"radioButtonInsert", "Insert new bars", CDialogPaste::kInsertId, false},
            {"radioButtonPasteBefore", "Paste before the barline", CDialogPaste::kBeforeBarlineId, true},
            {"radioButtonPasteAfter", "Paste after barline", CDialogPaste::kAfterBarlineId, true},
            {"radioButtonReplace", "Replace existing bars", CDialogPaste::kReplaceId, false},
        };
        // The dialog unchecks the radios of a group itself.
        auto* modes = new QButtonGroup(widget);
        modes->setObjectName(QStringLiteral("buttonGroup"));
        modes->setExclusive(false);
        auto* sides = new QButtonGroup(widget);
        sides->setObjectName(QStringLiteral("buttonGroup_2"));
        sides->setExclusive(false);
        int row = 0;
        for (const Choice& choice : kChoices) {
            auto* radio = new QRadioButton(tr(choice.text), widget);
            radio->setObjectName(QLatin1String(choice.name));
            // Radio buttons under one parent exclude each other by default, but these five share
            // the form and hold two separate choices.
            radio->setAutoExclusive(false);
            (choice.indented ? sides : modes)->addButton(radio);
            if (choice.indented)
                radio->setContentsMargins(20, 0, 0, 0);
            grid->addWidget(radio, row++, 0, 1, 1, choice.indented ? Qt::AlignRight : Qt::AlignLeft);
            // The id and kind must match the entries in OnInitDialog, or the button is not found
            // there and stays without a handler.
            SetControlID(radio, choice.id, kKindRadioButton);
        }
        auto* show = new QCheckBox(tr("Show this dialog before each paste"), widget);
        show->setObjectName(QStringLiteral("checkBoxShowBefore"));
        grid->addWidget(show, row, 0);
        SetControlID(show, CDialogPaste::kShowBeforeId, kKindCheckBox);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        // After the five radios row is 5, the check box's row, so the button box spans 6 rows
        // beside them.
        grid->addWidget(box, 0, 2, row + 1, 1, Qt::AlignTop);
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        // This matches slots to children by object name, so it has to follow the creation and
        // naming of the widgets.
        QMetaObject::connectSlotsByName(widget);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CDialogPaste, CDialog)

CDialogPaste::CDialogPaste(CScoreClipboard& clipboard, CWnd* pParentWnd)
    : CDialog(kTemplateId, pParentWnd), m_clipboard(clipboard)
{
    // The owner is looked up when the factory runs; without one the dialog gets no parent widget.
    // The lambda captures this, so it must not be run after the dialog is gone.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new DialogPasteForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

// True means OK; any other way of closing gives false. Options already changed by clicks are not
// put back here.
bool CDialogPaste::RunFor(CScoreClipboard& clipboard)
{
    CDialogPaste dialog(clipboard, nullptr);
    return dialog.DoModal() == IDOK;
}

BOOL CDialogPaste::OnInitDialog()
{
    CDialog::OnInitDialog();
    const PasteOptions& options = m_clipboard.Options();
    // Insert wins if both flags are set, and merge is what remains when neither is.
    CheckMode(options.insertBars ? kInsertId : options.replaceExisting ? kReplaceId : kMergeId);
    EnableBarlineChoice(options.insertBars);
    SetChecked(kBeforeBarlineId, options.beforeBarline);
    SetChecked(kAfterBarlineId, !options.beforeBarline);
    // The box starts checked without asking the clipboard; a click then passes the new state on.
    SetChecked(kShowBeforeId, true);

    const struct {
        int id;
        UINT kind;
        void (CDialogPaste::*handler)();
    } kHandlers[] = {
        {kMergeId, kKindRadioButton, &CDialogPaste::OnMerge},
        {kInsertId, kKindRadioButton, &CDialogPaste::OnInsert},
        {kReplaceId, kKindRadioButton, &CDialogPaste::OnReplace},
        {kBeforeBarlineId, kKindRadioButton, &CDialogPaste::OnBeforeBarline},
        {kAfterBarlineId, kKindRadioButton, &CDialogPaste::OnAfterBarline},
        {kShowBeforeId, kKindCheckBox, &CDialogPaste::OnShowBefore},
    };
    // The clicked signal follows a user's click and not a setChecked call, so it does not fire for
    // state set that way.
    for (const auto& entry : kHandlers) {
        QWidget* found = nullptr;
        FindChildByControlID(m_pWindowWidget, ControlID{entry.id, entry.kind}, found);
        // A control that is missing or is no button gives null here and is skipped. The lambda
        // copies the handler because the table is local to this method.
        if (auto* button = qobject_cast<QAbstractButton*>(found))
            QObject::connect(button, &QAbstractButton::clicked, this, [this, handler = entry.handler] {
                (this->*handler)();
            });
    }
    return TRUE;
}

void CDialogPaste::OnMerge()
{
    // The merge mode has no flag of its own: it is stored as both flags false.
    CheckMode(kMergeId);
    m_clipboard.Options().insertBars = false;
    m_clipboard.Options().replaceExisting = false;
    EnableBarlineChoice(false);
}

void CDialogPaste::OnInsert()
{
    CheckMode(kInsertId);
    m_clipboard.Options().insertBars = true;
    m_clipboard.Options().replaceExisting = false;
    // The barline sides apply only to inserted bars, so this is the one mode that enables them.
    EnableBarlineChoice(true);
}

void CDialogPaste::OnReplace()
{
    CheckMode(kReplaceId);
    m_clipboard.Options().insertBars = false;
    m_clipboard.Options().replaceExisting = true;
    EnableBarlineChoice(false);
}

void CDialogPaste::OnBeforeBarline()
{
    // With exclusivity off, a click on a checked radio unchecks it, so the handler sets both sides
    // again rather than only clearing the other.
    SetChecked(kBeforeBarlineId, true);
    SetChecked(kAfterBarlineId, false);
    m_clipboard.Options().beforeBarline = true;
}

void CDialogPaste::OnAfterBarline()
{
    SetChecked(kBeforeBarlineId, false);
    SetChecked(kAfterBarlineId, true);
    m_clipboard.Options().beforeBarline = false;
}

void CDialogPaste::OnShowBefore()
{
    // Qt changes the check state before it emits clicked, so this reads the new state.
    m_clipboard.SetShowDialog(IsChecked(kShowBeforeId));
}

void CDialogPaste::SetChecked(int id, bool checked)
{
    CheckDlgButton(id, checked ? BST_CHECKED : BST_UNCHECKED);
}

bool CDialogPaste::IsChecked(int id)
{
    return IsDlgButtonChecked(id) == BST_CHECKED;
}

void CDialogPaste::EnableBarlineChoice(bool enable)
{
    // Disabling leaves the checks and beforeBarline alone, so going from Insert to Merge and back
    // keeps the side chosen earlier.
    for (int id : {kBeforeBarlineId, kAfterBarlineId})
        if (CWnd* item = GetDlgItem(id))
            item->EnableWindow(enable ? TRUE : FALSE);
}

void CDialogPaste::CheckMode(int id)
{
    // Every mode is written, the clicked one too, so that exactly one ends up checked even after a
    // second click on the same radio.
    for (int mode : {kMergeId, kInsertId, kReplaceId})
        SetChecked(mode, mode == id);
}

} // namespace jx
