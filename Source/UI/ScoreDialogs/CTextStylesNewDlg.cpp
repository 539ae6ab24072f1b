/*
 * Builds a small form with one line edit and exchanges its text with m_strName. The control ID
 * given to the edit in SetupForm is what DoDataExchange uses to find it, so both must use kNameId.
 */
#include "CTextStylesNewDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtUI.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace jx {

namespace {

class TextStylesNewForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CTextStylesNewDlg", text); };
        widget->setObjectName(QStringLiteral("CTextStylesNewDlg"));
        widget->resize(352, 97);
        widget->setWindowTitle(tr("Dialog"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        auto* label = new QLabel(tr("Please enter the name of the new style:"), widget);
        label->setObjectName(QStringLiteral("label"));
        grid->addWidget(label, 0, 0, 1, 2);
        auto* edit = new QLineEdit(widget);
        edit->setObjectName(QStringLiteral("lineEdit"));
        SetControlID(edit, CTextStylesNewDlg::kNameId, kKindEdit);
        grid->addWidget(edit, 1, 0, 1, 2);
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        // The standard IDs tie the Qt buttons to the dialog's OK and Cancel handling.
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
        grid->addWidget(box, 2, 1);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CTextStylesNewDlg, CDialog)

CTextStylesNewDlg::CTextStylesNewDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    // The owner is looked up when the factory runs, not at construction; without one the Qt dialog
    // gets a null parent.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new TextStylesNewForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

void CTextStylesNewDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // Works both ways: a name already in m_strName fills the edit, and the typed text comes back
    // on OK. No validation follows, so an empty name reaches the caller as it is.
    DDX_Text(pDX, kNameId, m_strName);
}

} // namespace jx
