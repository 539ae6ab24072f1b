/*
 * Keeps one count in step between the spin box, m_nCount and the palette. The same class serves
 * modally and modelessly, and only the palette's own instance feeds the palette.
 */
#include "CPalCustomRestDlg.h"

#include "CPaletteManager.h"
#include "CDataExchange.h"
#include "ControlID.h"
#include "Controls/JXQtDialog.h"
#include "Controls/JXQtSignalBlocker.h"
#include "PalCustomForms.h"

#include <QSpinBox>

namespace jx {

IMPLEMENT_DYNAMIC(CPalCustomRestDlg, CDialog)

CPalCustomRestDlg::CPalCustomRestDlg(CWnd* pParentWnd) : CDialog(kTemplateId, pParentWnd)
{
    SetUIFactory([this](UINT) {
        CWnd* owner = CWnd::GetSafeOwner(m_pParentWnd);
        auto* widget = new JXQtDialog(MakePalCustomRestForm(m_bModal), owner != nullptr ? owner->HandleWidget() : nullptr, this);
        if (auto* spin = widget->findChild<QSpinBox*>(QStringLiteral("scrollBar1")))
            connect(spin, &QSpinBox::valueChanged, this, [this] { OnCountChanged(); });
        return widget;
    });
}

INT_PTR CPalCustomRestDlg::DoModal()
{
    // The factory reads this flag when it makes the form, so it must be set before the base call
    // creates the window, and cleared afterwards for a later modeless use.
    m_bModal = true;
    const INT_PTR result = CDialog::DoModal();
    m_bModal = false;
    return result;
}

BOOL CPalCustomRestDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_pWindowWidget->setWindowFlag(Qt::Tool);
    m_spin.SetRange(1, 127);
    m_spin.SetBuddy(GetDlgItem(kPalCustomFirstEdit));
    return TRUE;
}

void CPalCustomRestDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    if (m_spin.GetSafeHwnd() == nullptr)
        DDX_Control(pDX, kPalCustomFirstSpin, m_spin);
    // Without this, writing the count would run OnCountChanged in the middle of the exchange.
    JXQtSignalBlocker blocker{m_spin.HandleWidget()};
    DDX_Text(pDX, kPalCustomFirstEdit, m_nCount);
    // The edit is written quietly: the spin box follows it here.
    if (!pDX->m_bSaveAndValidate)
        m_spin.SetPos(m_nCount);
}

void CPalCustomRestDlg::OnCountChanged()
{
    UpdateData(TRUE);
    CPaletteManager& palette = CPaletteManager::Instance();
    if ((palette.GetMode() & modeRestoring) != 0)
        return;
    // The count comes from the palette's dialog, not from this one: if that holds 4 and a modal
    // instance is set to 9, the palette stays at 4.
    if (auto* dialog = dynamic_cast<CPalCustomRestDlg*>(palette.GetCustomDialog(customDialogRest)))
        palette.m_nMultiRestCount = static_cast<std::uint16_t>(dialog->m_nCount);
}

} // namespace jx
