/*
 * Builds the window around the form a derived class passes in and sends each spin box's change to
 * that class's handler. ExchangePair moves the numbers between controls and members and is meant
 * to be called from the derived DoDataExchange.
 */
#include "CPalCustomPairDlg.h"

#include "CDataExchange.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtSignalBlocker.h"
#include "PalCustomForms.h"

#include <QSpinBox>

namespace jx {

IMPLEMENT_DYNAMIC(CPalCustomPairDlg, CDialog)

CPalCustomPairDlg::CPalCustomPairDlg(UINT nIDTemplate, CWnd* pParentWnd, JXQtUI* (*makeForm)())
    : CDialog(nIDTemplate, pParentWnd)
{
    // The parent is looked up when the factory runs, not at construction; without an owner the
    // window has no parent widget.
    SetUIFactory([this, makeForm](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(makeForm(), owner != nullptr ? owner->HandleWidget() : nullptr, this);
        if (auto* first = widget->findChild<QSpinBox*>(QStringLiteral("scrollBar1")))
            connect(first, &QSpinBox::valueChanged, this, [this](int value) { OnFirstChanged(value); });
        if (auto* second = widget->findChild<QSpinBox*>(QStringLiteral("scrollBar2")))
            connect(second, &QSpinBox::valueChanged, this, [this](int value) { OnSecondChanged(value); });
        return widget;
    });
}

BOOL CPalCustomPairDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pWindowWidget->setWindowFlag(Qt::Tool);
    m_spinFirst.SetRange(1, 64);
    m_spinSecond.SetRange(1, 64);
    m_spinFirst.SetBuddy(GetDlgItem(kPalCustomFirstEdit));
    m_spinSecond.SetBuddy(GetDlgItem(kPalCustomSecondEdit));
    return TRUE;
}

void CPalCustomPairDlg::ExchangePair(CDataExchange* pDX, int& first, int& second, bool validate)
{
    CDialog::DoDataExchange(pDX);
    // Bound at the first exchange only; later ones find the handle set.
    if (m_spinFirst.GetSafeHwnd() == nullptr)
        DDX_Control(pDX, kPalCustomFirstSpin, m_spinFirst);
    if (m_spinSecond.GetSafeHwnd() == nullptr)
        DDX_Control(pDX, kPalCustomSecondSpin, m_spinSecond);
    // Writing to a spin box would otherwise call the change handler, which may start another
    // exchange inside this one. The widgets exist only after the binding above.
    JXQtSignalBlocker blocker{m_spinFirst.HandleWidget(), m_spinSecond.HandleWidget()};
    // Local copies, so that a check that breaks off the exchange at the second number does not
    // leave the first one changed.
    int newFirst = first;
    int newSecond = second;
    DDX_Text(pDX, kPalCustomFirstEdit, newFirst);
    if (validate)
        DDV_MinMaxInt(pDX, newFirst, 1, 64);
    DDX_Text(pDX, kPalCustomSecondEdit, newSecond);
    if (validate)
        DDV_MinMaxInt(pDX, newSecond, 1, 64);
    first = newFirst;
    second = newSecond;
    // The edits are written quietly: the spin boxes follow them here.
    if (!pDX->m_bSaveAndValidate) {
        m_spinFirst.SetPos(first);
        m_spinSecond.SetPos(second);
    }
}

} // namespace jx
