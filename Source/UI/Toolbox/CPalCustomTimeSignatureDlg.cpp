/*
 * Supplies the form and the two members to the pair dialog, evens out the denominator and passes
 * changes on to the palette.
 */
#include "CPalCustomTimeSignatureDlg.h"

#include "CPaletteManager.h"
#include "PalCustomForms.h"

#include <QSpinBox>

namespace jx {

IMPLEMENT_DYNAMIC(CPalCustomTimeSignatureDlg, CPalCustomPairDlg)

CPalCustomTimeSignatureDlg::CPalCustomTimeSignatureDlg(CWnd* pParentWnd)
    : CPalCustomPairDlg(kTemplateId, pParentWnd, &MakePalCustomTimeSignatureForm)
{
}

void CPalCustomTimeSignatureDlg::DoDataExchange(CDataExchange* pDX)
{
    ExchangePair(pDX, m_nNumerator, m_nDenominator, false);
}

void CPalCustomTimeSignatureDlg::OnFirstChanged(int /*value*/) { TakeValues(); }

void CPalCustomTimeSignatureDlg::OnSecondChanged(int value)
{
    // m_nDenominator still holds the value before the change. From 4, a step up gives 5 and goes
    // on to 6; a step down gives 3 and goes on to 2. setValue calls this handler again with the
    // even value, which then stores it.
    if (value % 2 != 0 && value != 1)
        if (auto* spin = dynamic_cast<QSpinBox*>(m_spinSecond.HandleWidget()))
            spin->setValue(value < m_nDenominator ? value - 1 : value + 1);
    TakeValues();
}

void CPalCustomTimeSignatureDlg::TakeValues()
{
    UpdateData(TRUE);
    CPaletteManager& palette = CPaletteManager::Instance();
    if ((palette.GetMode() & modeRestoring) != 0)
        return;
    if (auto* dialog = dynamic_cast<CPalCustomTimeSignatureDlg*>(palette.GetCustomDialog(customDialogTimeSignature))) {
        palette.m_nCustomNumerator = static_cast<std::uint16_t>(dialog->m_nNumerator);
        palette.m_nCustomDenominator = static_cast<std::uint16_t>(dialog->m_nDenominator);
    }
}

} // namespace jx
