/*
 * Builds a small Qt form with a combo box and OK and Cancel buttons, and runs it through the
 * CDialog data exchange. The exchange finds controls by the ids set in SetupForm, so the combo
 * must carry kTemplateComboId. Each derived dialog loads its own template map and fills the combo
 * from it, and the shared exchange moves the combo's text into m_strName when the dialog is
 * confirmed.
 */
#include "CLoadTemplateDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"
#include "TemplateNameCombo.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QPushButton>

namespace jx {

namespace {

class LoadTemplateForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        widget->setObjectName(QStringLiteral("CLoadTemplateDlg"));
        widget->resize(308, 74);
        widget->setWindowTitle(QCoreApplication::translate("CLoadTemplateDlg", "Select template to load"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));

        auto* combo = new QComboBox(widget);
        combo->setObjectName(QStringLiteral("templateCombo"));
        SetControlID(combo, CLoadTemplateDlg::kTemplateComboId, kKindComboBox);
        grid->addWidget(combo, 0, 0);

        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(box, 1, 0);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CLoadTemplateDlg, CDialog)

CLoadTemplateDlg::CLoadTemplateDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new LoadTemplateForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

void CLoadTemplateDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The combo is bound on the first exchange only; later exchanges find its handle set and just
    // move the text.
    if (m_templateCombo.GetSafeHwnd() == nullptr)
        DDX_Control(pDX, kTemplateComboId, m_templateCombo);
    DDX_CBString(pDX, kTemplateComboId, m_strName);
}

BOOL CCustTabLoadTemplateDlg::OnInitDialog()
{
    // The base call comes first because its exchange binds m_templateCombo, which the fill and the
    // selection below need.
    CDialog::OnInitDialog();
    LoadTabTemplates(m_templates);
    FillTemplateNameCombo(m_templateCombo, m_templates);
    m_templateCombo.SetCurSel(0);
    return TRUE;
}

BOOL CDrumSetLoadTemplateDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    LoadDrumSetTemplates(m_templates);
    FillTemplateNameCombo(m_templateCombo, m_templates);
    m_templateCombo.SetCurSel(0);
    return TRUE;
}

} // namespace jx
