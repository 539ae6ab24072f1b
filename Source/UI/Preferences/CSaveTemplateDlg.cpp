/*
 * Asks for a template name through an editable combo box that a form class builds in code and data
 * exchange binds to m_nameCombo and m_strName. The base dialog holds the form, the exchange and
 * the check on OK; its two subclasses differ only in which store supplies the names. They fill the
 * list after the base OnInitDialog, because the combo box must be attached by then.
 */
#include "CSaveTemplateDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtFormWidgets.h"
#include "Controls/JXQtUI.h"
#include "DrumSetTemplateStore.h"
#include "TabTemplateStore.h"
#include "TemplateNameCombo.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace jx {

namespace {

class SaveTemplateForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CSaveTemplateDlg", text); };
        widget->setObjectName(QStringLiteral("CSaveTemplateDlg"));
        widget->resize(411, 132);
        widget->setWindowTitle(tr("Save as template"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));

        auto* label = new QLabel(tr("New template name:"), widget);
        label->setObjectName(QStringLiteral("static0"));
        grid->addWidget(label, 0, 0);

        auto* combo = new JXQtEditComboBox(widget);
        combo->setObjectName(QStringLiteral("newTemplateName"));
        combo->setEditable(true);
        // The typed name is the answer; it never joins the list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // This id is what DoDataExchange uses to reach the combo box, so the two must stay the
        // same.
        SetControlID(combo, CSaveTemplateDlg::kNameComboId, kKindEditComboBox);
        grid->addWidget(combo, 0, 1);

        auto* note = new QLabel(tr("NOTE: Saving a template will overwrite any existing template with the same name."),
                                widget);
        note->setObjectName(QStringLiteral("static1"));
        note->setWordWrap(true);
        grid->addWidget(note, 1, 0, 1, 2);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        box->setCenterButtons(false);
        // With the standard IDs the box's buttons can act as the dialog's OK and Cancel.
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(box, 2, 0, 1, 2);
    }
};

// A template because the tab and drum set stores use different map types.
template <class TemplateMap>
void ListSaveTemplateNames(CComboBox& combo, const TemplateMap& templates)
{
    FillTemplateNameCombo(combo, templates);
    // Nothing chosen: the name field starts empty.
    combo.SetCurSel(-1);
}

} // namespace

IMPLEMENT_DYNAMIC(CSaveTemplateDlg, CDialog)

CSaveTemplateDlg::CSaveTemplateDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    // The same kind tag that SetupForm gives the combo box widget.
    m_nameCombo.m_nKindTag = kKindEditComboBox;
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new SaveTemplateForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

void CSaveTemplateDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The exchange runs again on each UpdateData, OnOK included, so the control is attached only
    // the first time; the text below is exchanged every time.
    if (m_nameCombo.GetSafeHwnd() == nullptr)
        DDX_Control(pDX, kNameComboId, m_nameCombo);
    DDX_CBString(pDX, kNameComboId, m_strName);
}

void CSaveTemplateDlg::OnOK()
{
    // Fetches the typed text into m_strName, which the check below depends on.
    UpdateData(TRUE);
    // Only a copy is trimmed, so " A " is accepted and handed on with its blanks, while a name of
    // blanks alone returns before the base class can close the dialog.
    CString trimmed = m_strName;
    trimmed.TrimRight();
    trimmed.TrimLeft();
    if (trimmed.IsEmpty())
        return;
    CDialog::OnOK();
}

BOOL CCustTabSaveTemplateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Needed only to list the names, so the map lives no longer than this call.
    CTabTemplateMap templates;
    LoadTabTemplates(templates);
    ListSaveTemplateNames(m_nameCombo, templates);
    return TRUE;
}

BOOL CDrumSetSaveTemplateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CDrumSetTemplateMap templates;
    LoadDrumSetTemplates(templates);
    ListSaveTemplateNames(m_nameCombo, templates);
    return TRUE;
}

} // namespace jx
