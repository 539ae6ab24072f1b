/*
 * Builds the ratio and hiding controls as Qt widgets and exchanges their values with the dialog's
 * members by control ID. The constructor only hands over a factory; the widgets and their IDs come
 * into being when it runs, and OnInitDialog and DoDataExchange then find the controls by number.
 * The exchange also binds the two spin wrappers on its first pass, and OnInitDialog relies on them
 * for range and buddy.
 */
#include "CTupletPropertiesDlg.h"

#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtSignalBlocker.h"
#include "Controls/JXQtSpinBox.h"
#include "Controls/JXQtUI.h"
#include "SymbolPropertyForms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace jx {

IMPLEMENT_DYNAMIC(CTupletPropertiesDlg, CDialog)

namespace {

class TupletPropertiesForm : public JXQtUI {
protected:
    void SetupForm(QWidget* widget) override
    {
        using Dlg = CTupletPropertiesDlg;
        const SymbolFormBuilder form(widget, "CTupletPropertiesDlg", 270, 227, "Tuplet Properties");
        auto* grid = new QGridLayout(widget);
        grid->setObjectName(QStringLiteral("gridLayout_2"));
        grid->addWidget(form.Label(widget, "static3", "Division"), 0, 0);
        grid->addWidget(form.Label(widget, "static4", "Value"), 0, 3);
        // One widget answers to two IDs: its inner edit to editId for the text exchange, the box
        // itself to spinId for the spin wrapper. DoDataExchange looks up both.
        const auto spin = [&](const char* name, int spinId, int editId, int column) {
            auto* box = new JXQtSpinBox(widget);
            box->setObjectName(QLatin1String(name));
            box->setRange(Dlg::kMinimum, Dlg::kMaximum);
            SetControlID(box->GetEdit(), editId, kKindEdit);
            SetControlID(box, spinId, kKindSpin);
            grid->addWidget(box, 1, column);
        };
        spin("spin1", Dlg::kDivisionSpinId, Dlg::kDivisionEditId, 0);
        QLabel* colon = form.Label(widget, "static0", ":");
        colon->setAlignment(Qt::AlignCenter);
        grid->addWidget(colon, 1, 2);
        spin("spin2", Dlg::kValueSpinId, Dlg::kValueEditId, 3);

        auto* hide = new QGroupBox(form.Tr("Hide"), widget);
        hide->setObjectName(QStringLiteral("static1"));
        auto* inner = new QGridLayout(hide);
        inner->setObjectName(QStringLiteral("gridLayout"));
        inner->addWidget(form.Label(hide, "static2", "Apply to:"), 0, 1);
        inner->addWidget(form.Check(hide, "check1", "Value Number", Dlg::kHideNumberId), 1, 0);
        inner->addWidget(form.Combo(hide, "combo1", Dlg::kNumberScopeId, {"Only this symbol", "All symbols"}), 1, 1);
        inner->addWidget(form.Check(hide, "check2", "Symbol", Dlg::kHideSymbolId), 2, 0);
        inner->addWidget(
            form.Combo(hide, "combo6", Dlg::kSymbolScopeId, {"Only this symbol", "All subsequent symbols"}), 2, 1);
        grid->addWidget(hide, 2, 0, 1, 4);
        grid->addWidget(form.OkCancel(widget), 3, 0, 1, 4);
    }
};

} // namespace

CTupletPropertiesDlg::CTupletPropertiesDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    // The owner is looked up when the factory runs, not at construction; without one the Qt dialog
    // gets no parent widget.
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        return new JXQtDialog(new TupletPropertiesForm, owner != nullptr ? owner->HandleWidget() : nullptr, this);
    });
}

BOOL CTupletPropertiesDlg::OnInitDialog()
{
    // Must come first: as in MFC, the base call runs the data exchange, which binds the spin
    // wrappers used below.
    CDialog::OnInitDialog();
    m_divisionSpin.SetRange32(kMinimum, kMaximum);
    m_divisionSpin.SetBuddy(GetDlgItem(kDivisionEditId));
    m_valueSpin.SetRange32(kMinimum, kMaximum);
    m_valueSpin.SetBuddy(GetDlgItem(kValueEditId));
    return TRUE;
}

void CTupletPropertiesDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The wrappers are bound once; later exchanges find them attached and go straight to the
    // values.
    if (m_divisionSpin.GetSafeHwnd() == nullptr) {
        DDX_Control(pDX, kDivisionSpinId, m_divisionSpin);
        DDX_Control(pDX, kValueSpinId, m_valueSpin);
    }
    DDX_Text(pDX, kDivisionEditId, m_nDivision);
    DDX_Text(pDX, kValueEditId, m_nValue);
    // The edits are written quietly: the spin boxes follow them here.
    if (!pDX->m_bSaveAndValidate) {
        // Without the blockers SetPos could signal a change as if the user had made it. They last
        // to the end of this block.
        JXQtSignalBlocker division{m_divisionSpin.HandleWidget()};
        JXQtSignalBlocker value{m_valueSpin.HandleWidget()};
        m_divisionSpin.SetPos(m_nDivision);
        m_valueSpin.SetPos(m_nValue);
    }
    DDX_Check(pDX, kHideNumberId, m_bHideNumber);
    DDX_Check(pDX, kHideSymbolId, m_bHideSymbol);
    // Scopes travel as list positions, so the item order in the form counts: 0 is this symbol
    // only, 1 the wider reach.
    DDX_CBIndex(pDX, kNumberScopeId, m_nNumberScope);
    DDX_CBIndex(pDX, kSymbolScopeId, m_nSymbolScope);
}

} // namespace jx
