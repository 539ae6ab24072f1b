/*
 * Shows two spin boxes and hands their numbers back through the dialog's fields. The constructor
 * registers a factory that builds the Qt form, whose widgets get control ids so that the data
 * exchange can find them. DoDataExchange moves the numbers between the edits and the fields and
 * attaches the spin controls the first time it runs. OnInitDialog lets the base do that before it
 * sets ranges and buddies, since the spin controls are unusable until attached.
 */
#include "CAddEmptyPagesDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtSpinBox.h"
#include "Controls/JXQtUI.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace jx {

namespace {

class AddEmptyPagesForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        const auto tr = [](const char* text) { return QCoreApplication::translate("CAddEmptyPagesDlg", text); };
        widget->setObjectName(QStringLiteral("CAddEmptyPagesDlg"));
        widget->resize(293, 107);
        widget->setWindowTitle(tr("Add empty pages"));
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout"));
        // One entry per grid row. The button box below sits in the fixed row 2, so a third entry
        // would need it moved.
        const struct {
            const char* labelName;
            const char* text;
            const char* spinName;
            int editId;
            int spinId;
        } kRows[] = {{"label_2", "Number of systems", "spinBoxNSystems", CAddEmptyPagesDlg::kSystemsEditId,
                      CAddEmptyPagesDlg::kSystemsSpinId},
                     {"label", "Number of measures per system", "spinBoxNMeasures", CAddEmptyPagesDlg::kMeasuresEditId,
                      CAddEmptyPagesDlg::kMeasuresSpinId}};
        int row = 0;
        for (const auto& entry : kRows) {
            auto* label = new QLabel(tr(entry.text), widget);
            label->setObjectName(QLatin1String(entry.labelName));
            grid->addWidget(label, row, 0);
            auto* spin = new JXQtSpinBox(widget);
            spin->setObjectName(QLatin1String(entry.spinName));
            grid->addWidget(spin, row, 1);
            // The spin box and its inner edit get separate ids: the number is exchanged through
            // the edit, the range is set through the spin control.
            SetControlID(spin, entry.spinId, kKindSpin);
            SetControlID(spin->GetEdit(), entry.editId, kKindEdit);
            ++row;
        }
        auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, widget);
        box->setObjectName(QStringLiteral("buttonBox"));
        box->setCenterButtons(true);
        grid->addWidget(box, 2, 0, 1, 2);
        SetControlID(box->button(QDialogButtonBox::Ok), IDOK, kKindButton);
        SetControlID(box->button(QDialogButtonBox::Cancel), IDCANCEL, kKindButton);
    }
};

} // namespace

IMPLEMENT_DYNAMIC(CAddEmptyPagesDlg, CDialog)

CAddEmptyPagesDlg::CAddEmptyPagesDlg(CWnd* parent) : CDialog(kTemplateId, parent)
{
    // The factory runs later than the constructor and captures this, so it reads the parent window
    // when the form is built. Without an owner the form gets a null parent.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new AddEmptyPagesForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

CAddEmptyPagesDlg::~CAddEmptyPagesDlg() = default;

void CAddEmptyPagesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kSystemsEditId, m_nSystems);
    DDX_Text(pDX, kMeasuresEditId, m_nMeasures);
    // Attached only once, because later exchanges find the control already bound to its window.
    if (m_systemsSpin.GetSafeHwnd() == nullptr)
        DDX_Control(pDX, kSystemsSpinId, m_systemsSpin);
    if (m_measuresSpin.GetSafeHwnd() == nullptr)
        DDX_Control(pDX, kMeasuresSpinId, m_measuresSpin);
}

BOOL CAddEmptyPagesDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Together the limits allow at most 100 times 10, or 1000, measures.
    m_systemsSpin.SetRange(1, 100);
    m_measuresSpin.SetRange(1, 10);
    m_systemsSpin.SetBuddy(GetDlgItem(kSystemsEditId));
    m_measuresSpin.SetBuddy(GetDlgItem(kMeasuresEditId));
    // The numbers were loaded before the ranges existed; within the ranges
    // now, they are shown again.
    m_systemsSpin.SetPos(m_nSystems);
    m_measuresSpin.SetPos(m_nMeasures);
    return TRUE;
}

} // namespace jx
